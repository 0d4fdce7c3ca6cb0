// The application: its loops, the command line, the profile and the global accessors.
#include <algorithm>

#include "platform/afx/core/afxcontext.h"
#include "platform/afx/ui/afxdlgs.h"
#include "platform/afx/ui/afxwin.h"
#include "platform/afx/ui/driver.h"
#include "platform/win32/registry.h"

using afx::ui::ui;
using afx::ui::UiContext;
using afx::ui::Window;

// Registers one application object in the shared context and drives it from start to exit.
// AfxWinMain hands it the command line, binds the UI thread, calls InitInstance and then Run,
// whose loop goes through the driver. The loop functions in afx::ui take messages from UiContext,
// offer them to PreTranslateMessage before dispatch, run idle work when nothing waits, and close
// modal windows and the main window once an end is requested. Profile calls map a section to a
// registry key and depend on SetRegistryKey having run first.
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        // The pointer refers to the string's own buffer, so whoever changes the string must assign
        // the pointer again. The other name and pointer pairs in this class follow the same rule.
        m_pszAppName = m_strAppName;
    }
    afx::context().setApp(this);
}

CWinApp::~CWinApp() {
    // The application owns its templates from AddDocTemplate on, so a template must not be added
    // twice or deleted elsewhere.
    for (CDocTemplate* t : m_templates) delete t;
    m_templates.clear();
    // Unregisters only itself; if a later application object has taken the slot, that one stays
    // registered.
    if (afx::context().app() == this) afx::context().setApp(nullptr);
}

namespace {
// Fills the name only while it is empty, so a name given to the constructor wins and repeated
// calls do no harm. If neither title nor program name is known, the pointer is left as it was.
void resolveAppName(CWinApp& app, CString& name, LPCTSTR& ptr, const CString& exe) {
    if (!name.IsEmpty()) return;
    // The application's name is its title string, else the program's name.
    if (!name.LoadString(AFX_IDS_APP_TITLE)) name = exe;
    if (!name.IsEmpty()) ptr = name;
    (void)app;
}
}  // namespace

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
    UiContext& u = ui();
    u.bindUiThread();
    // Without a main window there is nothing whose closing would end the loop, so the quit is
    // posted before the loop starts.
    if (!m_pMainWnd) AfxPostQuitMessage(0);
    u.driver().runMessageLoop(this);
    return ExitInstance();
}

int CWinApp::ExitInstance() { return ui().quitCode(); }

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
    // From the message's window up its parents and owners to the main window.
    HWND stop = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    // GetParent yields the owner for a popup window, so a message in an owned dialog also climbs
    // to the main window. Only windows with a permanent CWnd are asked, and the first that returns
    // TRUE ends the walk.
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        if (CWnd* w = CWnd::FromHandlePermanent(h))
            if (w->PreTranslateMessage(pMsg)) return TRUE;
        // The main window has just been asked at this point; returning here keeps it from being
        // offered the same message again below.
        if (h == stop) return FALSE;
    }
    // A window outside the main window's tree still passes the main window's accelerators.
    if (m_pMainWnd && m_pMainWnd->m_hWnd && pMsg->hwnd) {
        CWnd* w = CWnd::FromHandle(pMsg->hwnd);
        if (w && w->GetTopLevelParent() != m_pMainWnd) return m_pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinApp::OnIdle(LONG lCount) {
    // Command state is refreshed on the first pass of an idle round only. SendMessageToDescendants
    // does not reach the main window itself, hence the separate SendMessage.
    if (lCount <= 0) {
        CWnd* main = m_pMainWnd;
        if (main && main->m_hWnd && main->IsWindowVisible()) {
            main->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    }
    // Count 0 returns TRUE and count 1 returns FALSE, so runIdle makes two passes unless an
    // override asks for more.
    return lCount < 1;
}

// A paint does not start a new idle round; otherwise idle work that causes a repaint would keep
// triggering itself.
BOOL CWinApp::IsIdleMessage(MSG* pMsg) { return pMsg->message != WM_PAINT && pMsg->message != WM_NULL; }

CWnd* CWinApp::GetMainWnd() { return m_pActiveWnd ? m_pActiveWnd : m_pMainWnd; }

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    // The template loads its resources before it joins the list. The first template added is the
    // one that OpenDocumentFile and OnFileNew use.
    pTemplate->LoadTemplate();
    m_templates.push_back(pTemplate);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
    return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(lpszFileName);
}

BOOL CWinApp::SaveAllModified() {
    // The first template that refuses ends the query, and the later ones are not asked.
    for (CDocTemplate* t : m_templates)
        if (!t->SaveAllModified()) return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    // Iterates over a copy, so a change to m_templates while documents close cannot invalidate the
    // loop.
    std::vector<CDocTemplate*> templates = m_templates;
    for (CDocTemplate* t : templates) t->CloseAllDocuments(bEndSession);
}

void CWinApp::HideApplication() {}

// Builds the filter from the given template, or from all of them when it is null, and runs the
// dialog. fileName is both the initial name and the result, and is overwritten even when the user
// cancels, so callers must test the return value.
BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog, CDocTemplate* pTemplate) {
    CString filter, defExt, title, allFilter;
    std::vector<CDocTemplate*> templates;
    if (pTemplate)
        templates.push_back(pTemplate);
    else
        templates = m_templates;
    for (CDocTemplate* t : templates) {
        CString ext, name;
        // A template lacking an extension or a filter name adds no entry.
        if (t->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty() && t->GetDocString(name, CDocTemplate::filterName) &&
            !name.IsEmpty()) {
            // Name "Text" with extension ".txt" adds "Text|*.txt|". The first usable template also
            // sets the default extension, stored without its dot as "txt".
            filter += name + "|*" + ext + "|";
            if (defExt.IsEmpty()) defExt = ext.Left(1) == "." ? ext.Mid(1) : ext;
        }
    }
    allFilter.LoadString(AFX_IDS_ALLFILTER);
    // The double bar ends the whole filter list, so this entry has to come last.
    filter += allFilter + "|*.*||";
    CFileDialog dlg(bOpenFileDialog, defExt.IsEmpty() ? nullptr : defExt.GetString(), fileName, lFlags, filter);
    title.LoadString(nIDSTitle);
    // Only a pointer is stored here, so title must stay alive and unchanged until DoModal returns.
    dlg.m_ofn.lpstrTitle = title;
    INT_PTR r = dlg.DoModal();
    fileName = dlg.GetPathName();
    return r == IDOK;
}

void CWinApp::SetCommandLine(int argc, const char* const* argv) {
    m_arguments.clear();
    // Starts at 1 because argv[0] is the program's path, which is handled separately below.
    for (int i = 1; i < argc; ++i) m_arguments.emplace_back(argv[i]);
    if (argc > 0 && argv[0]) {
        CString exe = argv[0];
        // For "C:\bin\edit.exe" the last slash is at 6, leaving "edit.exe"; the dot at 4 then
        // leaves "edit". With no slash both searches give -1 and Mid(0) keeps everything.
        int slash = std::max(exe.ReverseFind('\\'), exe.ReverseFind('/'));
        exe = exe.Mid(slash + 1);
        int dot = exe.ReverseFind('.');
        // A dot at position 0 is not an extension, so a name such as ".tool" is kept whole.
        if (dot > 0) exe = exe.Left(dot);
        m_strExeName = exe;
        m_pszExeName = m_strExeName;
    }
    resolveAppName(*this, m_strAppName, m_pszAppName, m_strExeName);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    // Strips one leading '-' or '/' and marks the rest as a flag. The last argument is announced
    // so that ParseParam can settle the command; with no arguments it is not called and the
    // command keeps its initial value.
    for (size_t i = 0; i < m_arguments.size(); ++i) {
        const CString& a = m_arguments[i];
        bool flag = a.GetLength() > 0 && (a[0] == '-' || a[0] == '/');
        CString param = flag ? a.Mid(1) : a;
        rCmdInfo.ParseParam(param, flag, i + 1 == m_arguments.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    switch (rCmdInfo.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            // The command goes through the message map first, so a handler for ID_FILE_NEW takes
            // precedence over OnFileNew. Success is judged by whether a main window exists
            // afterwards.
            if (!OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr)) OnFileNew();
            return m_pMainWnd != nullptr;
        case CCommandLineInfo::FileOpen: return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
        case CCommandLineInfo::FileNothing: return TRUE;
        default: return FALSE;  // printing and registration end the program
    }
}

// ---------------------------------------------------------------------------------------------
// Profile: HKEY_CURRENT_USER\Software\<registry key>\<application>\<section>.

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    // The profile name is a copy of the application name, so that name must be settled first.
    // Changing the application name later does not move the profile.
    resolveAppName(*this, m_strAppName, m_pszAppName, m_strExeName);
    // A null key becomes an empty one, which turns the profile off: reads give their defaults and
    // writes return FALSE.
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
    m_pszRegistryKey = m_strRegistryKey;
    m_strProfileName = m_strAppName;
    m_pszProfileName = m_strProfileName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
    CString key;
    key.LoadString(nIDRegistryKey);
    SetRegistryKey(key);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) { m_nMaxMRU = nMaxMRU; }

namespace {
// The key of a profile section, created when `create`; null without a registry key.
HKEY sectionKey(const CString& regKey, const CString& profile, LPCTSTR section, bool create) {
    if (regKey.IsEmpty() || !section) return nullptr;
    CString path = "Software\\" + regKey + "\\" + profile + "\\" + section;
    HKEY k = nullptr;
    LONG r = create ? RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                                      nullptr, &k, nullptr)
                    : RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &k);
    return r == 0 ? k : nullptr;
}
}  // namespace

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    HKEY k = sectionKey(m_strRegistryKey, m_strProfileName, lpszSection, false);
    if (!k) return static_cast<UINT>(nDefault);
    DWORD type = 0, value = 0, size = sizeof value;
    LONG r = RegQueryValueExA(k, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(k);
    // Only a four-byte REG_DWORD counts; a missing value or one of another type gives the default.
    // A default of -1 comes back as 4294967295, which casts back to -1.
    return (r == 0 && type == REG_DWORD && size == sizeof value) ? value : static_cast<UINT>(nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    HKEY k = sectionKey(m_strRegistryKey, m_strProfileName, lpszSection, true);
    if (!k) return FALSE;
    DWORD v = static_cast<DWORD>(nValue);
    LONG r = RegSetValueExA(k, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    RegCloseKey(k);
    return r == 0;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
    CString def = lpszDefault ? lpszDefault : "";
    HKEY k = sectionKey(m_strRegistryKey, m_strProfileName, lpszSection, false);
    if (!k) return def;
    DWORD type = 0, size = 0;
    // The first query fetches only type and size, the second the data. REG_EXPAND_SZ is accepted,
    // but its variables are returned unexpanded.
    LONG r = RegQueryValueExA(k, lpszEntry, nullptr, &type, nullptr, &size);
    if (r != 0 || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        RegCloseKey(k);
        return def;
    }
    // Registry strings may be stored without a terminator; the extra zero byte guarantees one.
    std::vector<char> buf(size + 1, 0);
    r = RegQueryValueExA(k, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(buf.data()), &size);
    RegCloseKey(k);
    return r == 0 ? CString(buf.data()) : def;
}

// Null arguments select a deletion: a null entry removes the section with everything below it, a
// null value removes that entry. Deleting something absent returns FALSE.
BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    if (m_strRegistryKey.IsEmpty() || !lpszSection) return FALSE;
    if (!lpszEntry) {
        // No entry: the whole section goes.
        CString path = "Software\\" + m_strRegistryKey + "\\" + m_strProfileName + "\\" + lpszSection;
        return RegDeleteTreeA(HKEY_CURRENT_USER, path) == 0;
    }
    HKEY k = sectionKey(m_strRegistryKey, m_strProfileName, lpszSection, true);
    if (!k) return FALSE;
    LONG r;
    if (!lpszValue) {
        r = RegDeleteValueA(k, lpszEntry);
    } else {
        CString v = lpszValue;
        // The stored size includes the terminator, so "abc" is written as 4 bytes.
        r = RegSetValueExA(k, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.GetString()),
                           static_cast<DWORD>(v.GetLength() + 1));
    }
    RegCloseKey(k);
    return r == 0;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const { return ::LoadIconA(nullptr, MAKEINTRESOURCE(nIDResource)); }
HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const { return ::LoadIconA(nullptr, lpszResourceName); }
HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const { return ::LoadIconA(nullptr, lpszIconName); }
HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return ::LoadCursorA(nullptr, MAKEINTRESOURCE(nIDResource)); }
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursorA(nullptr, lpszCursorName); }

// Only the sign of nCode matters: 5 adds one, 0 changes nothing. The count is shared with
// CWaitCursor, so uses nest, and it does not drop below zero here.
void CWinApp::DoWaitCursor(int nCode) {
    UiContext& u = ui();
    if (nCode > 0)
        ++u.waitCursor;
    else if (nCode < 0 && u.waitCursor > 0)
        --u.waitCursor;
}

BOOL CWinApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CWinApp::OnFileNew() {
    if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    CString name;
    if (!DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) return;
    OpenDocumentFile(name);
}

void CWinApp::OnAppExit() {
    // Exit asks the main window to close instead of posting a quit, so the window's own WM_CLOSE
    // handling decides.
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

// ---------------------------------------------------------------------------------------------

CCommandLineInfo::CCommandLineInfo() : m_nShellCommand(FileNew) {}

// Called once per argument, in order. Flags match without regard to case, and unknown ones are
// ignored.
void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
    CString p = pszParam ? pszParam : "";
    if (bFlag) {
        if (p.CompareNoCase("p") == 0) m_nShellCommand = FilePrint;
        else if (p.CompareNoCase("pt") == 0) m_nShellCommand = FilePrintTo;
        else if (p.CompareNoCase("dde") == 0) m_nShellCommand = FileDDE;
        else if (p.CompareNoCase("regserver") == 0 || p.CompareNoCase("register") == 0) m_nShellCommand = AppRegister;
        else if (p.CompareNoCase("unregserver") == 0 || p.CompareNoCase("unregister") == 0) m_nShellCommand = AppUnregister;
        else if (p.CompareNoCase("embedding") == 0) m_bRunEmbedded = TRUE, m_bShowSplash = FALSE;
        else if (p.CompareNoCase("automation") == 0) m_bRunAutomated = TRUE, m_bShowSplash = FALSE;
    } else if (m_strFileName.IsEmpty()) {
        // The first plain argument is the file. Further ones count only after "pt": "/pt a.txt P D
        // L" sets printer P, driver D and port L.
        m_strFileName = p;
    } else if (m_nShellCommand == FilePrintTo) {
        if (m_strPrinterName.IsEmpty()) m_strPrinterName = p;
        else if (m_strDriverName.IsEmpty()) m_strDriverName = p;
        else if (m_strPortName.IsEmpty()) m_strPortName = p;
    }
    // A file name alone means open, but an explicit command stays: "a.txt" gives FileOpen, while
    // "/p a.txt" remains FilePrint.
    if (bLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
}

// ---------------------------------------------------------------------------------------------

CWinApp* AfxGetApp() { return dynamic_cast<CWinApp*>(afx::context().app()); }

CWnd* AfxGetMainWnd() {
    // The current thread's own window comes first; the application's is used when the thread has
    // none. In both cases an active window is preferred to the main one.
    CWinThread* t = AfxGetThread();
    if (t && t->m_pMainWnd) return t->m_pActiveWnd ? t->m_pActiveWnd : t->m_pMainWnd;
    CWinApp* app = AfxGetApp();
    return app ? app->GetMainWnd() : nullptr;
}

LPCTSTR AfxGetAppName() {
    CWinApp* app = AfxGetApp();
    return app && app->m_pszAppName ? app->m_pszAppName : "";
}

HINSTANCE AfxGetInstanceHandle() { return nullptr; }
HINSTANCE AfxGetResourceHandle() { return nullptr; }
void AfxPostQuitMessage(int nExitCode) { ::PostQuitMessage(nExitCode); }

int AfxWinMain(int argc, const char* const* argv) {
    CWinApp* app = AfxGetApp();
    // The application object must already have been constructed, since its constructor is what
    // registers it.
    if (!app) return -1;
    // Must precede InitInstance, which may parse the arguments or set the registry key and then
    // needs the program's name.
    app->SetCommandLine(argc, argv);
    ui().bindUiThread();
    if (!app->InitInstance()) {
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}

BOOL AfxOleInit() {
    // An unset hook counts as success, so a program without OLE support still starts.
    auto& f = ui().oleInit;
    return f ? f() : TRUE;
}

void AfxEnableControlContainer() {
    auto& f = ui().enableControlContainer;
    if (f) f();
}

CWaitCursor::CWaitCursor() { ++ui().waitCursor; }
CWaitCursor::~CWaitCursor() {
    if (ui().waitCursor > 0) --ui().waitCursor;
}
void CWaitCursor::Restore() {}

// ---------------------------------------------------------------------------------------------
// The loops.

namespace afx::ui {

// Returns false for WM_QUIT only; a message consumed by PreTranslateMessage still returns true.
bool processMessage(CWinThread* thread, MSG& msg) {
    if (msg.message == WM_QUIT) return false;
    if (msg.message == WM_NULL && !msg.hwnd) return true;  // a call of another thread ran
    CWinApp* app = thread ? dynamic_cast<CWinApp*>(thread) : AfxGetApp();
    BOOL handled = FALSE;
    if (app) {
        handled = app->PreTranslateMessage(&msg);
    } else {
        // Taken when there is no CWinApp to ask, also for a thread that is not one; the walk then
        // goes up to the last parent or owner.
        for (HWND h = msg.hwnd; h && !handled; h = ::GetParent(h))
            if (CWnd* w = CWnd::FromHandlePermanent(h)) handled = w->PreTranslateMessage(&msg);
    }
    if (!handled) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return true;
}

void runIdle() {
    if (CWinApp* app = AfxGetApp()) {
        // The cap of 16 keeps an OnIdle that always wants more from holding up messages.
        for (LONG n = 0; n < 16; ++n)
            if (!app->OnIdle(n)) break;
    }
}

// Winds the program down over several calls, since each nested modal loop has to return before the
// main window may close.
void serviceEndRequest() {
    UiContext& u = ui();
    if (!u.endRequested() || !u.isUiThread()) return;
    // Iterates over a copy because ending a modal loop may alter the list.
    for (CWnd* w : std::vector<CWnd*>(u.modalWindows))
        if (w->ContinueModal()) w->EndModalLoop(IDCANCEL);
    // While a modal window or box is still open, a later call tries again. The flag lets the close
    // be posted only once.
    if (!u.modalWindows.empty() || u.openBoxes > 0 || u.endCloseSent) return;
    // Before the main window exists (the request came during the start) this waits for it.
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->m_hWnd) return;
    u.endCloseSent = true;
    ::PostMessage(main->m_hWnd, WM_CLOSE, 0, 0);
}

int endingAnswer(UINT type) {
    // The mask drops icon and default-button bits, so MB_YESNO | MB_ICONQUESTION gives IDNO. Types
    // with a cancel button answer IDCANCEL, and a plain OK box falls through to IDOK.
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
        case MB_RETRYCANCEL:
        case MB_CANCELTRYCONTINUE: return IDCANCEL;
        case MB_YESNO: return IDNO;
        case MB_ABORTRETRYIGNORE: return IDABORT;
    }
    return IDOK;
}

// Handles messages until nextMessage has none left and returns how many there were.
int pumpPending() {
    UiContext& u = ui();
    int n = 0;
    MSG m;
    while (u.nextMessage(m, false)) {
        processMessage(nullptr, m);
        ++n;
    }
    serviceEndRequest();
    return n;
}

int runMessageLoop(CWinThread* thread) {
    UiContext& u = ui();
    u.bindUiThread();
    CWinApp* app = thread ? dynamic_cast<CWinApp*>(thread) : AfxGetApp();
    // Starts true so that command state is brought up to date before the first wait.
    bool idle = true;
    for (;;) {
        serviceEndRequest();
        if (idle && !u.hasWork()) {
            runIdle();
            idle = false;
        }
        MSG m;
        bool quit = false;
        if (!u.nextMessage(m, true, std::nullopt, &quit)) {
            if (quit) break;
            continue;
        }
        processMessage(thread, m);
        // WM_NULL rearms idle although IsIdleMessage rejects it, because the other thread's call
        // may have changed what the interface shows.
        if (m.message == WM_NULL || !app || app->IsIdleMessage(&m)) idle = true;
    }
    // Read the code before clearing. The quit is cleared so that it does not end a loop started
    // later.
    int code = u.quitCode();
    u.clearQuit();
    return code;
}

// Pumps messages until pred holds, and returns whether it did. Unlike runMessageLoop it leaves a
// quit pending, so the enclosing loop ends as well.
bool runUntil(const std::function<bool()>& pred, std::optional<pf::Ns> until) {
    UiContext& u = ui();
    bool idle = true;
    while (!pred()) {
        serviceEndRequest();
        // pred is tested again after each step that can run program code; without this the loop
        // could wait for a message although the condition already holds.
        if (pred()) return true;
        if (idle && !u.hasWork()) {
            runIdle();
            idle = false;
            if (pred()) return true;
        }
        MSG m;
        bool quit = false;
        if (!u.nextMessage(m, true, until, &quit)) {
            if (quit) return pred();
            // The deadline is checked only when nextMessage yields nothing. pred has the last
            // word, so a condition met just at the deadline still counts.
            if (until && u.clock().now() >= *until) return pred();
            continue;
        }
        processMessage(nullptr, m);
        idle = true;
    }
    return true;
}

}  // namespace afx::ui
