// Documents, views and document templates, and the rich-edit document and view.
#include <algorithm>

#include "platform/afx/ui/afxdlgs.h"
#include "platform/afx/ui/afxrich.h"
#include "platform/win32/files.h"

using afx::ui::ui;

// ---------------------------------------------------------------------------------------------
// Documents.

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

// The remaining views forget the document, or ~CView would call RemoveView on freed memory. The
// template drops its pointer for the same reason.
CDocument::~CDocument() {
    for (CView* v : m_viewList) v->m_pDocument = nullptr;
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

// A frame shows the document's title in its caption, so the frame of each view is told to build it
// again.
void CDocument::SetTitle(LPCTSTR lpszTitle) {
    m_strTitle = lpszTitle;
    for (CView* v : m_viewList)
        if (CFrameWnd* f = v->GetParentFrame()) f->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL) {
    m_strPathName = lpszPathName;
    // Paths may mix both separators, so the later one counts: "C:\docs/a.txt" gives index 7 and
    // the title "a.txt". Without a separator both searches give -1 and the whole name is used.
    int slash = std::max(m_strPathName.ReverseFind('\\'), m_strPathName.ReverseFind('/'));
    SetTitle(m_strPathName.Mid(slash + 1));
}

BOOL CDocument::IsModified() { return m_bModified; }
void CDocument::SetModifiedFlag(BOOL bModified) { m_bModified = bModified; }

void CDocument::AddView(CView* pView) {
    // Adding a view twice changes nothing, so the list holds each view once.
    if (std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end()) return;
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

// Taking out the last view may close and delete this document through OnChangedViewList. That call
// therefore comes last, and a caller must not use the document afterwards unless m_bAutoDelete is
// off.
void CDocument::RemoveView(CView* pView) {
    auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
    if (it == m_viewList.end()) return;
    m_viewList.erase(it);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::OnChangedViewList() {
    // A document whose last view went away closes itself.
    if (m_viewList.empty() && m_bAutoDelete) OnCloseDocument();
}

POSITION CDocument::GetFirstViewPosition() const {
    // A position is the index plus one, which leaves null free to mean the end.
    return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(1));
}

CView* CDocument::GetNextView(POSITION& rPosition) const {
    // A null position becomes 0 - 1, which wraps to the largest size_t and is caught by the test
    // below. With two views the positions run 1, 2 and then null.
    auto i = static_cast<size_t>(reinterpret_cast<INT_PTR>(rPosition)) - 1;
    if (i >= m_viewList.size()) {
        rPosition = nullptr;
        return nullptr;
    }
    rPosition = i + 1 < m_viewList.size() ? reinterpret_cast<POSITION>(static_cast<INT_PTR>(i + 2)) : nullptr;
    return m_viewList[i];
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    // Works on a copy, because an OnUpdate that adds or removes a view would change the list under
    // the loop.
    std::vector<CView*> views = m_viewList;
    for (CView* v : views)
        if (v != pSender) v->OnUpdate(pSender, lHint, pHint);
}

// The object is emptied and used again, not replaced, so a derived class must bring all its data
// back to the starting state in DeleteContents or in its own override.
BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
    CFile file;
    CFileException fe;
    // The file is opened before anything is thrown away, so a path that cannot be opened leaves
    // the old contents and the modified flag as they were.
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    // CSingleDocTemplate::OpenDocumentFile clears the flag before it calls here and reads it after
    // a failure; a flag that is set there means that the old contents are gone.
    SetModifiedFlag(TRUE);
    try {
        // With bNoFlushOnDelete the archive's destructor does not flush while an exception
        // unwinds, so the success path has to call Close itself.
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        // Gives objects that are being read a way to the document they belong to.
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        // Abort closes the file without throwing, which matters inside a handler. What was half
        // loaded is then dropped.
        file.Abort();
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        // Framework exceptions are thrown as pointers and freed with Delete, here after the report
        // has read the cause.
        e->Delete();
        return FALSE;
    }
    file.Close();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
    CFile file;
    CFileException fe;
    if (!file.Open(lpszPathName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe)) {
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_INVALID_FILENAME);
        return FALSE;
    }
    try {
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
        // Closing is part of the try block because the last writes may fail there. The modified
        // flag is cleared after it, so a save that fails keeps the document marked as changed.
        file.Close();
    } catch (CException* e) {
        file.Abort();
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Chooses the message by the cause stored in the exception; a cause that is not listed keeps
// nIDPDefault.
void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) {
    if (e && e->IsKindOf(RUNTIME_CLASS(CUserException))) return;  // already reported
    UINT prompt = nIDPDefault;
    if (auto* fe = dynamic_cast<CFileException*>(e)) {
        switch (fe->m_cause) {
            case CFileException::fileNotFound:
            case CFileException::badPath: prompt = AFX_IDP_FAILED_INVALID_PATH; break;
            case CFileException::diskFull: prompt = AFX_IDP_FAILED_DISK_FULL; break;
            case CFileException::accessDenied:
            case CFileException::sharingViolation:
            case CFileException::lockViolation: prompt = bSaving ? AFX_IDP_FAILED_ACCESS_WRITE : AFX_IDP_FAILED_ACCESS_READ; break;
            case CFileException::hardIO:
            case CFileException::badSeek:
            case CFileException::endOfFile: prompt = bSaving ? AFX_IDP_FAILED_IO_ERROR_WRITE : AFX_IDP_FAILED_IO_ERROR_READ; break;
            default: break;
        }
    } else if (auto* ae = dynamic_cast<CArchiveException*>(e)) {
        // When loading, these causes mean that the file's contents do not make sense to this
        // program, not that the disk failed. When saving, the default prompt stays.
        if (!bSaving && (ae->m_cause == CArchiveException::endOfFile || ae->m_cause == CArchiveException::badIndex ||
                         ae->m_cause == CArchiveException::badClass || ae->m_cause == CArchiveException::badSchema))
            prompt = AFX_IDP_FAILED_INVALID_FORMAT;
    }
    CString fmt, text;
    fmt.LoadString(prompt);
    text = fmt;
    text.Replace("%1", lpszPathName ? lpszPathName : "");
    AfxMessageBox(text, MB_ICONEXCLAMATION, prompt);
}

// Closes the frames of all views, empties the document and, with m_bAutoDelete on, deletes it. A
// caller must therefore not touch the document after this returns.
void CDocument::OnCloseDocument() {
    // The views' end must not end the document while it closes them.
    BOOL autoDelete = m_bAutoDelete;
    // With the flag down, the removal of the last view does not start this method a second time
    // through OnChangedViewList.
    m_bAutoDelete = FALSE;
    while (!m_viewList.empty()) {
        CView* v = m_viewList.front();
        // One round may take several views away, as a frame can hold more than one, so the list is
        // read afresh each time and not iterated.
        size_t before = m_viewList.size();
        if (CFrameWnd* f = v->GetParentFrame())
            f->DestroyWindow();
        else
            v->DestroyWindow();
        // A view that is still at the front was not removed by the end of its window; it is taken
        // out by hand, or the loop would not end.
        if (m_viewList.size() == before && !m_viewList.empty() && m_viewList.front() == v) RemoveView(v);
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    // With m_bAutoDelete off, the document remains, empty and without views, ready to be used
    // again.
    if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd*) { return SaveModified(); }

// TRUE means that the caller may go on: nothing had changed, the save worked, or the user chose
// not to save. FALSE means Cancel or a save that did not succeed.
BOOL CDocument::SaveModified() {
    if (!IsModified()) return TRUE;
    CString name;
    // The prompt names the file without its folder; a document without a path is named by its
    // title, or by the stock text for untitled ones.
    if (m_strPathName.IsEmpty()) {
        name = m_strTitle;
        if (name.IsEmpty()) name.LoadString(AFX_IDS_UNTITLED);
    } else {
        int slash = std::max(m_strPathName.ReverseFind('\\'), m_strPathName.ReverseFind('/'));
        name = m_strPathName.Mid(slash + 1);
    }
    CString fmt, prompt;
    fmt.LoadString(AFX_IDP_ASK_TO_SAVE);
    prompt = fmt;
    prompt.Replace("%1", name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
        case IDCANCEL: return FALSE;
        // A save that fails, or whose file name prompt is cancelled, returns FALSE, so the caller
        // does not discard the changes.
        case IDYES: return DoFileSave();
        default: return TRUE;
    }
}

// An empty or null path makes this ask for one. With bReplace the document takes on the new name
// afterwards; without it a copy is written and the document keeps its own name.
BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
    CString newName = lpszPathName ? lpszPathName : "";
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        if (bReplace && newName.IsEmpty()) {
            newName = m_strTitle;
            // A title is cut at the first character that a file name should not start with here.
            int bad = newName.FindOneOf(" #%;/\\");
            if (bad >= 0) newName = newName.Left(bad);
            CString ext;
            if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) newName += ext;
        }
        CWinApp* app = AfxGetApp();
        // The prompt starts from newName and puts the user's choice back into it; a cancelled
        // prompt ends the save.
        if (!app || !app->DoPromptFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                           OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, FALSE,
                                           m_pDocTemplate))
            return FALSE;
    }
    CWaitCursor wait;
    // A failed save leaves whatever file was there: nothing is removed afterwards.
    if (!OnSaveDocument(newName)) return FALSE;
    // The new name is taken after the save has worked, so a failure leaves the old path and title.
    if (bReplace) SetPathName(newName);
    return TRUE;
}

BOOL CDocument::DoFileSave() {
    DWORD attrib = m_strPathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(m_strPathName);
    // INVALID_FILE_ATTRIBUTES has all bits set and would look read-only, so it is ruled out first.
    // A file that has vanished is thus written again under its old path, while a read-only one
    // makes the user choose another name.
    if (m_strPathName.IsEmpty() || (attrib != INVALID_FILE_ATTRIBUTES && (attrib & FILE_ATTRIBUTE_READONLY)))
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

void CDocument::Serialize(CArchive& ar) { CObject::Serialize(ar); }

// Part of the command route: a view passes on what it does not handle to its document, and the
// document to its template.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocTemplate ? m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

void CDocument::OnFileClose() {
    if (!SaveModified()) return;
    // Must be the last statement, as it may delete this object.
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }

// ---------------------------------------------------------------------------------------------
// Views.

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNCREATE(CCtrlView, CView)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_MESSAGE(WM_INITIALUPDATE, &CView::OnInitialUpdateMsg)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CCtrlView, CView)
ON_WM_PAINT()
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView() {
    // Removing the last view here may also close and delete the document.
    if (m_pDocument) m_pDocument->RemoveView(this);
}

// The stock class name is filled in just when none was chosen; CCtrlView sets its control's class
// before it calls this.
BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) cs.lpszClass = "AfxFrameOrView";
    cs.style |= WS_CLIPSIBLINGS;
    return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    // The creation parameter is read as a CCreateContext without a check, so code that makes a
    // view must pass such a context or null.
    auto* ctx = static_cast<CCreateContext*>(lpcs ? lpcs->lpCreateParams : nullptr);
    // The view joins its document as its window is made, before the initial update, so
    // OnInitialUpdate can use the document.
    if (ctx && ctx->m_pCurrentDoc) ctx->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy() {
    // PostNcDestroy deletes the view, so the frame must let go of its pointer now.
    if (CFrameWnd* f = GetParentFrame())
        if (f->GetActiveView() == this) f->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

// Views have to be made with new. This delete runs ~CView, which takes the view out of its
// document, and that is how the loop in OnCloseDocument makes progress.
void CView::PostNcDestroy() { delete this; }

void CView::OnPaint() {
    // The paint context also validates the damaged area; without it WM_PAINT would keep coming,
    // even for a view that draws nothing.
    CPaintDC dc(this);
    OnDraw(&dc);
}

LRESULT CView::OnInitialUpdateMsg(WPARAM, LPARAM) {
    OnInitialUpdate();
    return 0;
}

// The first update goes through OnUpdate with no sender and no hint, so a view that overrides
// OnUpdate needs no separate code for its first display.
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }
void CView::OnActivateView(BOOL, CView*, CView*) {}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocument ? m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

// Names the control's window class first, because the base class fills in its own where none is
// set.
BOOL CCtrlView::PreCreateWindow(CREATESTRUCT& cs) {
    cs.lpszClass = m_strClass;
    cs.style |= m_dwDefaultStyle;
    return CView::PreCreateWindow(cs);
}

// The control draws itself, so WM_PAINT goes to its own window procedure. CView::OnPaint would
// validate the area before the control had drawn anything.
void CCtrlView::OnPaint() { Default(); }

// ---------------------------------------------------------------------------------------------
// Document templates.

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate() {
    // Loads the strings once; GetDocString reads just this copy and finds nothing until it has
    // been loaded.
    if (m_strDocStrings.IsEmpty()) m_strDocStrings.LoadString(m_nIDResource);
}

// The resource holds fields separated by line feeds and counted from 0. From "A\nB\nC", index 1
// gives "B", index 2 gives "C" and index 3 returns FALSE. An empty field still returns TRUE, so
// callers test for an empty string as well.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
    rString.Empty();
    int start = 0;
    for (int i = 0; i < static_cast<int>(index); ++i) {
        int nl = m_strDocStrings.Find('\n', start);
        if (nl < 0) return FALSE;
        start = nl + 1;
    }
    int nl = m_strDocStrings.Find('\n', start);
    rString = nl < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, nl - start);
    return TRUE;
}

CDocument* CDocTemplate::CreateNewDocument() {
    if (!m_pDocClass) return nullptr;
    CObject* obj = m_pDocClass->CreateObject();
    // The runtime class may turn out not to be a document; the object is then freed and the caller
    // gets null.
    auto* doc = dynamic_cast<CDocument*>(obj);
    if (!doc) {
        delete obj;
        return nullptr;
    }
    // A virtual call: CSingleDocTemplate also remembers the document as its only one.
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    // The context travels through LoadFrame to the new view's OnCreate, which joins the document
    // named in it. It lives on the stack, so it must not be kept after creation.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (!m_pFrameClass) return nullptr;
    CObject* obj = m_pFrameClass->CreateObject();
    auto* frame = dynamic_cast<CFrameWnd*>(obj);
    if (!frame) {
        delete obj;
        return nullptr;
    }
    // A frame whose creation fails frees itself.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// The base class keeps just the link from the document to the template; a derived template has to
// store its documents itself.
void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }
void CDocTemplate::RemoveDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = nullptr; }

// Stops at the first document that answers no. Documents asked before it may have been saved by
// then.
BOOL CDocTemplate::SaveAllModified() {
    POSITION pos = GetFirstDocPosition();
    while (pos)
        if (CDocument* d = GetNextDoc(pos); d && !d->SaveModified()) return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    POSITION pos = GetFirstDocPosition();
    // The documents are gathered first, because closing one may delete it and so change what
    // GetNextDoc walks over.
    std::vector<CDocument*> docs;
    while (pos)
        if (CDocument* d = GetNextDoc(pos)) docs.push_back(d);
    for (CDocument* d : docs) d->OnCloseDocument();
}

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    // The document may live longer than the template, and its destructor would otherwise call
    // RemoveDocument on a freed object.
    if (m_pOnlyDoc) m_pOnlyDoc->m_pDocTemplate = nullptr;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    // Compared first, so that a document which is no longer the current one does not wipe out its
    // successor.
    if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const {
    // There is at most one document, so 1 is just a mark that is not null; GetNextDoc sets it back
    // to null after one step.
    return m_pOnlyDoc ? reinterpret_cast<POSITION>(static_cast<INT_PTR>(1)) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
    CDocument* d = rPos ? m_pOnlyDoc : nullptr;
    rPos = nullptr;
    return d;
}

// A null path starts a new document; any other path is loaded. Returns null when the user cancels
// the save of the old document, when the document or frame cannot be made, or when the contents
// cannot be set up.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* doc = nullptr;
    CFrameWnd* frame = nullptr;
    bool created = false;
    if (m_pOnlyDoc) {
        // The one document is reused: first it may be saved.
        doc = m_pOnlyDoc;
        if (!doc->SaveModified()) return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        // The frame that already shows the document is used again. If the document has no view,
        // frame stays null and a new one is made below.
        if (CView* v = doc->GetNextView(pos)) frame = v->GetParentFrame();
    } else {
        doc = CreateNewDocument();
        created = true;
    }
    if (!doc) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    if (!frame) {
        // A frame that fails takes its view with it, and an empty view list would make the
        // document close and delete itself while it is still in use here.
        BOOL autoDelete = doc->m_bAutoDelete;
        doc->m_bAutoDelete = FALSE;  // the document survives a frame that fails
        frame = CreateNewFrame(doc, nullptr);
        doc->m_bAutoDelete = autoDelete;
        if (!frame) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            // A document that was there before this call is kept, although it has no frame.
            if (created) delete doc;
            return nullptr;
        }
    }
    if (!lpszPathName) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            // Destroying the frame ends its view, and the document then deletes itself if
            // m_bAutoDelete is on, so there is no delete here.
            if (created) frame->DestroyWindow();
            return nullptr;
        }
    } else {
        CWaitCursor wait;
        BOOL wasModified = doc->IsModified();
        // Cleared so that the flag can tell, after a failure, whether OnOpenDocument had already
        // begun to replace the contents.
        doc->SetModifiedFlag(FALSE);
        if (!doc->OnOpenDocument(lpszPathName)) {
            if (created) {
                frame->DestroyWindow();
            } else if (!doc->IsModified()) {
                // The old contents were not touched, so the document gets back the modified state
                // it had before the attempt.
                doc->SetModifiedFlag(wasModified);
            } else {
                // The old contents are lost, so the reused document goes on as a new, empty one
                // under the default title.
                SetDefaultTitle(doc);
                doc->OnNewDocument();
            }
            return nullptr;
        }
        // Set after the load has worked, so a failed attempt does not put its path on the
        // document.
        doc->SetPathName(lpszPathName);
    }
    if (created) {
        CWinApp* app = AfxGetApp();
        // The first frame becomes the main window; one that the application has already set is
        // left in place.
        if (app && !app->m_pMainWnd) app->m_pMainWnd = frame;
    }
    // Comes after the contents are in place, so the views' first update shows the finished
    // document.
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString name;
    // Falls back to the stock name both when the field is missing and when it is empty.
    if (!GetDocString(name, docName) || name.IsEmpty()) name.LoadString(AFX_IDS_UNTITLED);
    pDocument->SetTitle(name);
}

// ---------------------------------------------------------------------------------------------
// Rich edit.

IMPLEMENT_DYNCREATE(CRichEditView, CCtrlView)
IMPLEMENT_SERIAL(CRichEditCntrItem, CObject, 0)
IMPLEMENT_DYNAMIC(CRichEditDoc, CDocument)

BEGIN_MESSAGE_MAP(CRichEditView, CCtrlView)
ON_WM_CREATE()
ON_COMMAND(ID_EDIT_COPY, &CRichEditView::OnEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CRichEditView::OnUpdateNeedSel)
ON_COMMAND(ID_EDIT_SELECT_ALL, &CRichEditView::OnEditSelectAll)
ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, &CRichEditView::OnUpdateNeedText)
ON_COMMAND(ID_EDIT_FIND, &CRichEditView::OnEditFind)
ON_COMMAND(ID_EDIT_REPEAT, &CRichEditView::OnEditRepeat)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CRichEditView::CRichEditView()
    : CCtrlView(RICHEDIT_CLASS, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL | ES_AUTOVSCROLL |
                                    ES_MULTILINE | ES_NOHIDESEL),
      m_rectMargin(1800, 1440, 1800, 1440) {}

// m_ctrl merely borrows the view's handle. It is cleared so that the destructor of m_ctrl does not
// treat the view's window as its own.
CRichEditView::~CRichEditView() { m_ctrl.m_hWnd = nullptr; }

CRichEditCtrl& CRichEditView::GetRichEditCtrl() const {
    // The handle is copied on each call, so the wrapper follows the view's window from before
    // creation until after its end. Code should come through here and not use m_ctrl directly.
    m_ctrl.m_hWnd = m_hWnd;
    return m_ctrl;
}

CRichEditDoc* CRichEditView::GetDocument() const { return dynamic_cast<CRichEditDoc*>(m_pDocument); }

int CRichEditView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CCtrlView::OnCreate(lpcs) == -1) return -1;
    // A rich edit control sends none of these notifications until its event mask asks for them.
    GetRichEditCtrl().SetEventMask(ENM_SELCHANGE | ENM_CHANGE | ENM_SCROLL);
    return 0;
}

void CRichEditView::OnInitialUpdate() { CCtrlView::OnInitialUpdate(); }

void CRichEditView::DeleteContents() {
    SetWindowText("");
    // Done after the text is cleared, so that emptying the view does not leave it marked as
    // changed.
    GetRichEditCtrl().SetModify(FALSE);
}

BOOL CRichEditView::IsModified() const { return GetRichEditCtrl().GetModify(); }
void CRichEditView::SetModifiedFlag(BOOL bModified) { GetRichEditCtrl().SetModify(bModified); }
void CRichEditView::OnEditCopy() { GetRichEditCtrl().Copy(); }
void CRichEditView::OnEditSelectAll() { GetRichEditCtrl().SetSel(0, -1); }

void CRichEditView::OnUpdateNeedSel(CCmdUI* pCmdUI) {
    CHARRANGE cr{};
    GetRichEditCtrl().GetSel(cr);
    // Equal ends mean a bare caret with nothing selected, so there is nothing to copy.
    pCmdUI->Enable(cr.cpMin != cr.cpMax);
}

void CRichEditView::OnUpdateNeedText(CCmdUI* pCmdUI) { pCmdUI->Enable(GetWindowTextLength() != 0); }

void CRichEditView::OnEditFind() { OpenFindDialog(); }

void CRichEditView::OnEditRepeat() {
    // Without an earlier search text there is nothing to repeat, so the command opens the dialog
    // instead.
    if (m_strFind.IsEmpty()) {
        OpenFindDialog();
        return;
    }
    if (!FindText(m_strFind, m_bCase, m_bWord, m_bNext)) OnTextNotFound(m_strFind);
}

void CRichEditView::OpenFindDialog() {
    // One find dialog serves the view: if it is still open, it is brought back instead of making a
    // second.
    if (m_pFindDialog && m_pFindDialog->m_hWnd) {
        m_pFindDialog->ShowWindow(SW_SHOW);
        m_pFindDialog->SetFocus();
        return;
    }
    // A selection within one line is what the person means to look for; else the last text.
    CString what = m_strFind;
    CString selected = GetRichEditCtrl().GetSelText();
    if (!selected.IsEmpty() && selected.FindOneOf("\r\n") < 0) what = selected;
    auto* dlg = new CFindReplaceDialog;
    // The dialog opens with the choices of the last search, which OnFindReplaceCmd stored in the
    // members.
    DWORD flags = (m_bNext ? FR_DOWN : 0) | (m_bCase ? FR_MATCHCASE : 0) | (m_bWord ? FR_WHOLEWORD : 0);
    if (!dlg->Create(TRUE, what, nullptr, flags, this)) {
        delete dlg;
        return;
    }
    // From here on the dialog frees itself when it closes; the view keeps a pointer that
    // OnFindReplaceCmd clears when the dialog reports its end.
    m_pFindDialog = dlg;
}

LRESULT CRichEditView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The number of a registered message is handed out at run time, from 0xC000 up. The first test
    // spares ordinary messages the lookup by name.
    if (message >= 0xC000 && message == ::RegisterWindowMessageA(FINDMSGSTRING))
        return OnFindReplaceCmd(lParam);
    return CCtrlView::WindowProc(message, wParam, lParam);
}

LRESULT CRichEditView::OnFindReplaceCmd(LPARAM lParam) {
    CFindReplaceDialog* dlg = CFindReplaceDialog::GetNotifier(lParam);
    if (!dlg) return 0;
    // The dialog is about to go away, so the pointer is dropped before OpenFindDialog or OnDestroy
    // could use it.
    if (dlg->IsTerminating()) {
        if (dlg == m_pFindDialog) m_pFindDialog = nullptr;
        return 0;
    }
    // The choices are copied out of the dialog because OnEditRepeat needs them after it has
    // closed.
    m_strFind = dlg->GetFindString();
    m_bCase = dlg->MatchCase();
    m_bWord = dlg->MatchWholeWord();
    m_bNext = dlg->SearchDown();
    if (dlg->FindNext() && !FindText(m_strFind, m_bCase, m_bWord, m_bNext)) OnTextNotFound(m_strFind);
    return 0;
}

// Selects the next match and wraps once. In "abcabc" with 0 to 3 selected, a search down for "abc"
// starts at 3 and finds 3 to 6; the next one finds nothing from 6 on, starts again at 0 and finds
// 0 to 3.
BOOL CRichEditView::FindText(LPCTSTR lpszFind, BOOL bCase, BOOL bWord, BOOL bNext) {
    if (!lpszFind || !*lpszFind) return FALSE;
    CRichEditCtrl& c = GetRichEditCtrl();
    CHARRANGE sel{};
    c.GetSel(sel);
    FINDTEXTEX ft{};
    ft.lpstrText = lpszFind;
    DWORD flags = (bCase ? FR_MATCHCASE : 0) | (bWord ? FR_WHOLEWORD : 0) | (bNext ? FR_DOWN : 0);
    // Down from the end of the selection (past what was found last), up from its start.
    ft.chrg = bNext ? CHARRANGE{sel.cpMax, -1} : CHARRANGE{sel.cpMin, 0};
    if (c.FindText(flags, &ft) < 0) {
        // Round from the other end.
        ft.chrg = bNext ? CHARRANGE{0, -1} : CHARRANGE{c.GetTextLength(), 0};
        // This second pass covers the whole text, so a single match that is already selected is
        // found again and not reported as missing.
        if (c.FindText(flags, &ft) < 0) return FALSE;
    }
    // The control returns the match in chrgText. Selecting it also sets the place where the next
    // search starts.
    c.SetSel(ft.chrgText);
    c.SendMessage(EM_SCROLLCARET);
    return TRUE;
}

void CRichEditView::OnTextNotFound(LPCTSTR) { ::MessageBeep(MB_ICONHAND); }

void CRichEditView::OnDestroy() {
    // The find dialog goes with the view it looks in.
    if (CFindReplaceDialog* dlg = m_pFindDialog) {
        // Cleared before the window is destroyed, as the dialog may report its end during that
        // call and is gone after it.
        m_pFindDialog = nullptr;
        if (dlg->m_hWnd) dlg->DestroyWindow();
    }
    CCtrlView::OnDestroy();
}

CRichEditCntrItem::CRichEditCntrItem(REOBJECT*, CRichEditDoc* pContainer) : m_pDocument(pContainer) {}

CRichEditDoc::CRichEditDoc() = default;
CRichEditDoc::~CRichEditDoc() = default;

// Null before the view has joined and after it has left, so each caller tests the result.
CRichEditView* CRichEditDoc::GetView() const {
    for (CView* v : m_viewList)
        if (auto* r = dynamic_cast<CRichEditView*>(v)) return r;
    return nullptr;
}

// Once the view has a window, the control's own flag counts, because it follows the typing; until
// then the document's flag is used.
BOOL CRichEditDoc::IsModified() {
    CRichEditView* v = GetView();
    return v && v->m_hWnd ? v->IsModified() : CDocument::IsModified();
}

void CRichEditDoc::SetModifiedFlag(BOOL bModified) {
    // Both flags are set, so the document's own one still has this value when there is no view to
    // ask.
    CDocument::SetModifiedFlag(bModified);
    if (CRichEditView* v = GetView(); v && v->m_hWnd) v->SetModifiedFlag(bModified);
}

void CRichEditDoc::DeleteContents() {
    if (CRichEditView* v = GetView(); v && v->m_hWnd) v->DeleteContents();
}

BOOL CRichEditDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

// The text lives in the control and not in the document, so loading and saving need a view with a
// window. That is why the template makes the frame before it calls OnOpenDocument.
void CRichEditDoc::Serialize(CArchive& ar) {
    CRichEditView* v = GetView();
    if (!v || !v->m_hWnd) return;
    if (ar.IsStoring()) {
        CString t;
        v->GetWindowText(t);
        ar.WriteString(t);
    } else {
        // ReadString drops the line end, so one is put back after each line. The control is filled
        // once at the end and not line by line.
        CString all, line;
        while (ar.ReadString(line)) all += line + "\n";
        v->SetWindowText(all);
    }
}
