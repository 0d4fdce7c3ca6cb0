#include "shell/kestrelix_doc.h"

#include <algorithm>

#include "log/log_buffer.h"
#include "platform/afx/core/afxcontext.h"
#include "platform/win32/files.h"
#include "shell/file_beside.h"

IMPLEMENT_DYNCREATE(CKestrelixDoc, CRichEditDoc)

BEGIN_MESSAGE_MAP(CKestrelixDoc, CRichEditDoc)
END_MESSAGE_MAP()

CKestrelixDoc::CKestrelixDoc() {
    if (!g_pLogBuffer) g_pLogBuffer = new CLogBuffer;
}

CKestrelixDoc::~CKestrelixDoc() {
    // A worker that still runs writes its last lines here; the buffer stays for it.
    if (g_pLogBuffer && afx::context().runningThreads() == 0) {
        delete g_pLogBuffer;
        g_pLogBuffer = nullptr;
    }
}

BOOL CKestrelixDoc::OnNewDocument() {
    if (!CRichEditDoc::OnNewDocument()) return FALSE;
    m_LineWindow.RemoveAll();
    m_nLineCursor = 0;
    return TRUE;
}

BOOL CKestrelixDoc::OnSaveDocument(LPCTSTR lpszPathName) {
    // The log goes into a new file beside the one named, which takes that file's place only once
    // it is whole and on the disk: whatever ends the save, the name gives the log saved there
    // before or the new one, whole. What is there but no file of a disk (a device) is written as
    // the framework writes, in place.
    const CString strFile = FileToReplace(lpszPathName);
    CFile held;
    CFileException fe;
    const DWORD attributes = ::GetFileAttributesA(strFile);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // Also a name that is a link to a folder: no file to write, whatever its permissions.
        CString text;
        text.Format("Unable to write to %s, it is a folder.", lpszPathName);
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // Opened as the framework opens the file it writes, so that a read-only file or one that
        // another program has open is refused as ever; held until the new file replaces it.
        if (!held.Open(strFile, CFile::modeReadWrite | CFile::shareExclusive, &fe)) {
            ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_INVALID_FILENAME);
            return FALSE;
        }
        if (::GetFileType(held.m_hFile) != FILE_TYPE_DISK) {
            held.Abort();
            return CRichEditDoc::OnSaveDocument(lpszPathName);
        }
    }
    CString strNew;
    DWORD error = 0;
    // The new file has the old one's mode, owner and group from the start, as far as this program
    // may give them.
    HANDLE h = CreateFileBeside(strFile, held.m_hFile, strNew, error);
    if (h == INVALID_HANDLE_VALUE) {
        // Every name beside it taken: no reason of the file's own.
        const int cause = error == ERROR_FILE_EXISTS
                              ? CFileException::genericException
                              : CFileException::OsErrorToException(static_cast<LONG>(error));
        CFileException cannot(cause, static_cast<LONG>(error), lpszPathName);
        ReportSaveLoadException(lpszPathName, &cannot, TRUE, AFX_IDP_INVALID_FILENAME);
        return FALSE;
    }
    CFile file(h);
    file.SetFilePath(strNew);
    try {
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
        // On the disk before it takes the old file's place: room the system only promised runs
        // out here, not later unseen.
        file.Flush();
        file.Close();
    } catch (CException* e) {
        file.Abort();
        DeleteFileBeside(strNew);
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    held.Abort();
    // The rename parts the file from a second link, whose name keeps the log saved before.
    if (!::MoveFileExA(strNew, strFile, MOVEFILE_REPLACE_EXISTING)) {
        const auto moveError = static_cast<LONG>(::GetLastError());
        DeleteFileBeside(strNew);
        CFileException cannot(CFileException::OsErrorToException(moveError), moveError, lpszPathName);
        ReportSaveLoadException(lpszPathName, &cannot, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

CRichEditCntrItem* CKestrelixDoc::CreateClientItem(REOBJECT* preo) const {
    return new CKestrelixCntrItem(preo, const_cast<CKestrelixDoc*>(this));
}

void CKestrelixDoc::PullLogLines() {
    if (!g_pLogBuffer || !g_pLogBuffer->IsDirty()) return;
    m_LineWindow.Append(g_pLogBuffer->FetchNewLines());
    INT_PTR count = m_LineWindow.GetSize();
    m_nDroppedChars = m_nDroppedBreaks = 0;
    if (count > kWindowLines) {
        // Line breaks as the rich-edit control counts them: "\r\n", "\r" and "\n" each end a line.
        bool afterCr = false;
        for (INT_PTR i = 0; i < count - kWindowLines; ++i) {
            const CString& line = m_LineWindow.GetAt(i);
            m_nDroppedChars += line.GetLength();
            const char* p = line.GetString();
            for (int k = 0; k < line.GetLength(); ++k) {
                if (p[k] == '\n' && !afterCr) ++m_nDroppedBreaks;
                if (p[k] == '\r') ++m_nDroppedBreaks;
                afterCr = p[k] == '\r';
            }
        }
        m_LineWindow.RemoveAt(0, count - kWindowLines);
    }
    UpdateAllViews(nullptr, 0, nullptr);
    m_nDroppedChars = m_nDroppedBreaks = 0;  // told to this update of the views alone
    g_pLogBuffer->ClearNewLines();
}

CString CKestrelixDoc::GetNextLine() {
    if (m_nLineCursor >= m_LineWindow.GetSize()) return CString();
    return m_LineWindow.GetAt(m_nLineCursor++);
}

void CKestrelixDoc::Serialize(CArchive& ar) {
    if (!ar.IsStoring()) {
        // Opening a file shows nothing of it: the window is emptied and nothing is read.
        m_LineWindow.RemoveAll();
        m_nLineCursor = 0;
        return;
    }
    if (!g_pLogBuffer) return;
    // The end is looked at again after every line, so lines logged during the save are written
    // too; and when a trim drops the oldest lines meanwhile, the save follows the lines it has not
    // written yet to their new places instead of skipping over them.
    LONGLONG dropped = 0;
    CString line;
    for (int i = 0; g_pLogBuffer->GetLineFollowingTrims(i, dropped, line); ++i) {
        CString out;
        for (int k = 0; k < line.GetLength(); ++k) {
            if (line[k] == '\n')
                out += "\r\n";
            else
                out += line[k];
        }
        ar.WriteString(out);
    }
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CKestrelixView, CRichEditView)

BEGIN_MESSAGE_MAP(CKestrelixView, CRichEditView)
END_MESSAGE_MAP()

CKestrelixView::~CKestrelixView() { delete m_pLogFont; }

CKestrelixDoc* CKestrelixView::GetDocument() const { return dynamic_cast<CKestrelixDoc*>(m_pDocument); }

void CKestrelixView::OnInitialUpdate() {
    CRichEditView::OnInitialUpdate();
    // Page margins for printing: half an inch (720 twips) on every side.
    SetMargins(CRect(720, 720, 720, 720));
    GetRichEditCtrl().SetOptions(ECOOP_OR, ECO_READONLY | ECO_AUTOVSCROLL);

    HFONT previous = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    delete m_pLogFont;
    m_pLogFont = new CFont;
    CDC* pDC = GetDC();
    m_pLogFont->CreatePointFont(120, "Courier New", pDC);
    ReleaseDC(pDC);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(*m_pLogFont)), TRUE);
    // The font the control used before goes; a stock font stays, as stock objects always do.
    if (previous && previous != static_cast<HFONT>(*m_pLogFont) && previous != ::GetStockObject(DEFAULT_GUI_FONT))
        ::DeleteObject(previous);
}

bool CKestrelixView::FollowsTheEnd() const {
    // The last line shows, or the view is no higher than where following the end puts it.
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    if (!GetScrollInfo(SB_VERT, &si, SIF_ALL)) return true;
    return si.nPos + std::max<int>(static_cast<int>(si.nPage), 10) > si.nMax;
}

void CKestrelixView::OnUpdate(CView*, LPARAM, CObject*) {
    CKestrelixDoc* doc = GetDocument();
    if (!doc) return;
    CString text;
    doc->ResetLineCursor();
    for (CString line = doc->GetNextLine(); !line.IsEmpty(); line = doc->GetNextLine()) text += line;

    const bool follow = FollowsTheEnd();
    const int readFrom = static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE));
    const LONG length = static_cast<LONG>(GetWindowTextLength());
    CHARRANGE was{0, 0};
    SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&was));

    CHARRANGE all{0, -1};
    SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.GetString()));
    // What they selected (a found text, where Find Next goes on from) stays on its text, though
    // the oldest lines went; a caret at the end stays at the end, where the replacement left it.
    if (was.cpMin != was.cpMax || was.cpMax < length) {
        const int dropped = doc->GetDroppedChars();
        CHARRANGE keep{std::max<LONG>(0, was.cpMin - dropped), std::max<LONG>(0, was.cpMax - dropped)};
        SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&keep));
    }
    int lines = static_cast<int>(SendMessage(EM_GETLINECOUNT));
    int first = static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE));
    if (follow) {
        // The tenth line from the end becomes the first visible line.
        SendMessage(EM_LINESCROLL, 0, lines - first - 10);
        return;
    }
    // Scrolled up: the text they read stays where it was.
    SendMessage(EM_LINESCROLL, 0, std::max(0, readFrom - doc->GetDroppedLineBreaks()) - first);
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CKestrelixCntrItem, CRichEditCntrItem, 0)

CKestrelixCntrItem::CKestrelixCntrItem(REOBJECT* preo, CKestrelixDoc* pContainer) : CRichEditCntrItem(preo, pContainer) {}
