// The rich-edit document and view: a view that is a rich-edit control, the document whose modified
// state is the control's modification flag, and the container item of embedded objects.
#pragma once

#include "platform/afx/ui/afxcmn.h"

class CRichEditDoc;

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

    CRect m_rectMargin;
    int m_nWordWrap = 0;
    int m_nBulletIndent = 0;

private:
    mutable CRichEditCtrl m_ctrl;  // an alias of this view's own window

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
