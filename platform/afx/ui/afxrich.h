// The rich-edit document and view: a view that is a rich-edit control, the document whose modified
// state is the control's modification flag, and the container item of embedded objects.
#pragma once

#include "platform/afx/ui/afxcmn.h"

class CRichEditDoc;
class CFindReplaceDialog;

class CRichEditView : public CCtrlView {
    DECLARE_DYNCREATE(CRichEditView)
public:
    CRichEditView();
    ~CRichEditView() override;
    // The control that is this view.
    CRichEditCtrl& GetRichEditCtrl() const;
    CRichEditDoc* GetDocument() const;
    void SetMargins(const CRect& rectMargin) { m_rectMargin = rectMargin; }
    CRect GetMargins() const { return m_rectMargin; }
    void OnInitialUpdate() override;
    virtual void DeleteContents();
    BOOL IsModified() const;
    void SetModifiedFlag(BOOL bModified);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnEditCopy();
    afx_msg void OnEditSelectAll();
    afx_msg void OnUpdateNeedSel(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNeedText(CCmdUI* pCmdUI);
    // Edit > Find (Ctrl+F): the find dialog over the view; Find Next (F3): the last text looked
    // for again, or the find dialog when nothing was looked for yet.
    afx_msg void OnEditFind();
    afx_msg void OnEditRepeat();
    afx_msg void OnDestroy();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Looks for the text from the selection on, down (bNext) or up, and round from the other end
    // once the end is reached; selects what it found and scrolls it into view. FALSE when the
    // text is nowhere.
    virtual BOOL FindText(LPCTSTR lpszFind, BOOL bCase = TRUE, BOOL bWord = TRUE, BOOL bNext = TRUE);
    virtual void OnTextNotFound(LPCTSTR lpszFind);

    CRect m_rectMargin;
    int m_nWordWrap = 0;
    int m_nBulletIndent = 0;

private:
    void OpenFindDialog();
    LRESULT OnFindReplaceCmd(LPARAM lParam);

    mutable CRichEditCtrl m_ctrl;  // an alias of this view's own window
    // The find dialog while it shows, and what was last looked for.
    CFindReplaceDialog* m_pFindDialog = nullptr;
    CString m_strFind;
    BOOL m_bCase = FALSE, m_bWord = FALSE, m_bNext = TRUE;

    DECLARE_MESSAGE_MAP()
};

class CRichEditCntrItem : public CObject {
    DECLARE_SERIAL(CRichEditCntrItem)
public:
    explicit CRichEditCntrItem(REOBJECT* preo = nullptr, CRichEditDoc* pContainer = nullptr);
    ~CRichEditCntrItem() override = default;
    CRichEditDoc* GetDocument() const { return m_pDocument; }

protected:
    CRichEditDoc* m_pDocument;
};

class CRichEditDoc : public CDocument {
    DECLARE_DYNAMIC(CRichEditDoc)
public:
    CRichEditDoc();
    ~CRichEditDoc() override;
    virtual CRichEditCntrItem* CreateClientItem(REOBJECT* preo = nullptr) const = 0;
    // The first view, a rich-edit view.
    virtual CRichEditView* GetView() const;
    // The modified state is the control's modification flag.
    BOOL IsModified() override;
    void SetModifiedFlag(BOOL bModified = TRUE) override;
    // Empties the control.
    void DeleteContents() override;
    BOOL OnNewDocument() override;
    // Reads or writes the control's text.
    void Serialize(CArchive& ar) override;
    BOOL m_bRTF = FALSE;
};
