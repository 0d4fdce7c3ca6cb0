// The log document and its view. The document keeps a window of the newest 3,000 lines, refreshed
// from the log buffer by the frame's 1000 ms timer; the view (a read-only rich-edit control in a
// fixed-pitch font) shows exactly that window and scrolls to its end, unless the reader scrolled
// up from it: then the view stays on the text they read. Saving writes every line the log buffer
// still holds, as text with "\r\n" line ends.
#pragma once

#include "platform/afx/ui/afxrich.h"

class CKestrelixDoc : public CRichEditDoc {
    DECLARE_DYNCREATE(CKestrelixDoc)
public:
    static constexpr int kWindowLines = 3000;

    CKestrelixDoc();
    ~CKestrelixDoc() override;

    BOOL OnNewDocument() override;
    // Saves the log into a new file that replaces the one named only once it is whole.
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    void Serialize(CArchive& ar) override;
    CRichEditCntrItem* CreateClientItem(REOBJECT* preo = nullptr) const override;

    // Moves the lines logged since the last pull into the window and updates the views.
    void PullLogLines();
    void ResetLineCursor() { m_nLineCursor = 0; }
    // The line at the cursor (the cursor moves on), or an empty text at the end of the window.
    CString GetNextLine();
    int GetWindowLineCount() const { return static_cast<int>(m_LineWindow.GetSize()); }
    // What the last pull dropped from the start of the window: its characters and the line breaks
    // among them, so that a view showing older text can stay on it.
    int GetDroppedChars() const { return m_nDroppedChars; }
    int GetDroppedLineBreaks() const { return m_nDroppedBreaks; }

private:
    CStringArray m_LineWindow;
    int m_nLineCursor = 0;
    int m_nDroppedChars = 0;
    int m_nDroppedBreaks = 0;

    DECLARE_MESSAGE_MAP()
};

class CKestrelixView : public CRichEditView {
    DECLARE_DYNCREATE(CKestrelixView)
public:
    CKestrelixView() = default;
    ~CKestrelixView() override;

    CKestrelixDoc* GetDocument() const;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

private:
    // The reader follows the end of the log unless they scrolled up from it.
    bool FollowsTheEnd() const;

    CFont* m_pLogFont = nullptr;

    DECLARE_MESSAGE_MAP()
};

// The container item of objects embedded in the rich-edit document; it adds nothing.
class CKestrelixCntrItem : public CRichEditCntrItem {
    DECLARE_SERIAL(CKestrelixCntrItem)
public:
    explicit CKestrelixCntrItem(REOBJECT* preo = nullptr, CKestrelixDoc* pContainer = nullptr);
};
