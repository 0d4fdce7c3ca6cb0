/*
 * Builds a small document/view program whose windows read their settings from one installed setup
 * and record what happens to them in one installed trace. InitInstance registers the document
 * template and processes the command line, which by default creates the document, frame and view;
 * the frame's OnCreate builds its bars and starts the timers. Command handlers append a word to
 * the trace, so a test can tell which object a routed command reached. Both pointers must be
 * installed before the windows are made.
 */
#include "tests/support/test_windows.h"

#include "platform/afx/ui/driver.h"
#include "platform/afx/ui/model.h"

namespace testwindows {

namespace {
// Borrowed from the test, which must keep both alive while the windows may still handle messages.
TestWindowsSetup* gSetup = nullptr;
TestWindowsTrace* gTrace = nullptr;
}  // namespace

void Install(TestWindowsSetup* setup, TestWindowsTrace* trace) {
    gSetup = setup;
    gTrace = trace;
}

// ---- the document ---------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CTestDoc, CRichEditDoc)
BEGIN_MESSAGE_MAP(CTestDoc, CRichEditDoc)
ON_COMMAND(ID_CMD_DOC, &CTestDoc::OnDoc)
ON_COMMAND(ID_CMD_VIEW, &CTestDoc::OnViewInDoc)
END_MESSAGE_MAP()

CRichEditCntrItem* CTestDoc::CreateClientItem(REOBJECT* preo) const {
    return new CRichEditCntrItem(preo, const_cast<CTestDoc*>(this));
}

// Loading leaves the document as it is, and storing ignores the view's text.
void CTestDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) ar.WriteString("line one\r\nline two\r\n");
}

void CTestDoc::OnDoc() { gTrace->calls.push_back("doc"); }
void CTestDoc::OnViewInDoc() { gTrace->calls.push_back("doc-view"); }

// ---- the view -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CTestView, CRichEditView)
BEGIN_MESSAGE_MAP(CTestView, CRichEditView)
ON_COMMAND(ID_CMD_VIEW, &CTestView::OnView)
END_MESSAGE_MAP()

void CTestView::OnInitialUpdate() {
    CRichEditView::OnInitialUpdate();
    // ECOOP_OR adds to the options the control has, so an option missing from the setup is not
    // cleared.
    GetRichEditCtrl().SetOptions(ECOOP_OR, gSetup->viewOptions);
    // The size is in tenths of a point, so 120 is 12 points. The font is a member because the
    // control uses its handle without owning it.
    m_font.CreatePointFont(120, "Courier New");
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_font)), TRUE);
}

void CTestView::Append(const char* text) {
    CRichEditCtrl& c = GetRichEditCtrl();
    c.SetSel(-1, -1);
    // Both ends lie at the text length, so the selection is empty and ReplaceSel inserts there
    // rather than overwrites.
    c.SetSel(c.GetTextLength(), c.GetTextLength());
    c.ReplaceSel(text);
}

void CTestView::OnView() { gTrace->calls.push_back("view"); }

// ---- the frame ------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_TIMER()
ON_COMMAND(ID_CMD_RUN, &CTestFrame::OnRun)
ON_COMMAND(ID_CMD_FRAME, &CTestFrame::OnFrame)
ON_COMMAND(ID_CMD_VIEW, &CTestFrame::OnFrame)
ON_COMMAND(ID_APP_ABOUT, &CTestFrame::OnAboutFrame)
ON_COMMAND(ID_CMD_READY, &CTestFrame::OnReady)
ON_UPDATE_COMMAND_UI(ID_CMD_READY, &CTestFrame::OnUpdateReady)
ON_UPDATE_COMMAND_UI(ID_PANE, &CTestFrame::OnUpdatePane)
ON_BN_CLICKED(1506, &CTestFrame::OnStop)
ON_MESSAGE(WM_PROGRESS, &CTestFrame::OnProgress)
END_MESSAGE_MAP()

CTestFrame::CTestFrame() : m_pane(gSetup->pane) {}

// Returning -1 makes the creation of the frame fail, so a missing toolbar or dialog bar resource
// ends the start.
int CTestFrame::OnCreate(LPCREATESTRUCT lpcs) {
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS) ||
        !m_wndToolBar.LoadToolBar(IDR_MAIN))
        return -1;
    const std::vector<UINT>& indicators = gSetup->indicators;
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(indicators.data(), static_cast<int>(indicators.size())))
        return -1;
    if (gSetup->dockableToolbar) m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    if (!m_wndDlgBar.Create(this, IDD_BAR, gSetup->dialogBarStyle, 104)) return -1;
    DockControlBar(&m_wndDlgBar);
    if (gSetup->stopIcon)
        m_wndDlgBar.GetDlgItem(1506)->SendMessage(BM_SETIMAGE, IMAGE_ICON,
                                                   reinterpret_cast<LPARAM>(AfxGetApp()->LoadIcon(gSetup->stopIcon)));
    // Read before the first SetTimer, so that tick times can be measured from a point no later
    // than the start of the timers.
    gTrace->timerSet = afx::ui::ui().clock().nowMs();
    for (const auto& [id, period] : gSetup->timers) SetTimer(id, period, nullptr);
    return 0;
}

void CTestFrame::OnTimer(UINT nIDEvent) {
    if (nIDEvent == 3) ++gTrace->ticks3;
    if (nIDEvent == 4) ++gTrace->ticks4;
    // Counted apart from the two counters above: with the default setup a tick of timer 3 raises
    // both ticks3 and ticks.
    if (nIDEvent == gSetup->tracedTimer) {
        ++gTrace->ticks;
        gTrace->tickTimes.push_back(afx::ui::ui().clock().nowMs());
    }
    CFrameWnd::OnTimer(nIDEvent);
}

void CTestFrame::OnRun() { gTrace->calls.push_back("run"); }
void CTestFrame::OnFrame() { gTrace->calls.push_back("frame"); }
void CTestFrame::OnAboutFrame() { gTrace->calls.push_back("frame-about"); }
void CTestFrame::OnReady() { gTrace->calls.push_back("ready"); }
void CTestFrame::OnUpdateReady(CCmdUI* pCmdUI) { pCmdUI->Enable(gTrace->ready); }

void CTestFrame::OnUpdatePane(CCmdUI* pCmdUI) {
    pCmdUI->Enable();
    // Shows the frame's own copy, made in the constructor; later changes to the setup's pane do
    // not reach it.
    pCmdUI->SetText(m_pane);
}

void CTestFrame::OnStop() { gTrace->calls.push_back("stop"); }

LRESULT CTestFrame::OnProgress(WPARAM wParam, LPARAM) {
    gTrace->progress = static_cast<int>(wParam);
    gTrace->progressThread = std::this_thread::get_id();
    static_cast<CProgressCtrl*>(m_wndDlgBar.GetDlgItem(1505))->SetPos(static_cast<int>(wParam));
    return 0;
}

// ---- the application ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, &CTestApp::OnAbout)
ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
END_MESSAGE_MAP()

BOOL CTestApp::InitInstance() {
    // Noted first, so the trace has it even when the start fails below.
    gTrace->driver = afx::ui::ui().driver().name();
    if (!AfxOleInit()) {
        AfxMessageBox("OLE initialization failed.  Make sure that the OLE libraries are the correct version.");
        return FALSE;
    }
    AfxEnableControlContainer();
    SetRegistryKey("Morvale Test Application");
    LoadStdProfileSettings(0);
    AddDocTemplate(new CSingleDocTemplate(IDR_MAIN, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                          RUNTIME_CLASS(CTestView)));
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    // Needs the template added above: an empty command line asks for a new file, and that creates
    // the main window used below.
    if (!ProcessShellCommand(cmdInfo)) return FALSE;
    const RECT& at = gSetup->placement;
    // The setup gives edges but SetWindowPos takes a size: 25, 25, 925, 725 becomes 900 by 700 at
    // 25, 25.
    m_pMainWnd->SetWindowPos(&CWnd::wndTop, at.left, at.top, at.right - at.left, at.bottom - at.top, 0);
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    if (onInit) onInit();
    return TRUE;
}

void CTestApp::OnAbout() { gTrace->calls.push_back("app-about"); }

// ---- the splash window ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSplash, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_TIMER()
END_MESSAGE_MAP()

BOOL CSplash::Create(CWnd* pParent) {
    // Loaded before the window exists, as the bitmap's size becomes the window's size.
    if (!m_bitmap.LoadBitmap(IDB_SPLASH)) return FALSE;
    BITMAP bm;
    m_bitmap.GetBitmap(&bm);
    const LPCTSTR windowClass = gSetup->splashArrowCursor
                                    ? AfxRegisterWndClass(0, AfxGetApp()->LoadStandardCursor(IDC_ARROW))
                                    : AfxRegisterWndClass(0);
    return CreateEx(0, windowClass, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, bm.bmWidth, bm.bmHeight,
                    pParent->GetSafeHwnd(), nullptr);
}

int CSplash::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    CenterWindow();
    SetTimer(1, gSetup->splashMs, nullptr);
    return 0;
}

void CSplash::OnPaint() {
    CPaintDC dc(this);
    CDC dcImage;
    dcImage.CreateCompatibleDC(&dc);
    BITMAP bm;
    m_bitmap.GetBitmap(&bm);
    CBitmap* old = dcImage.SelectObject(&m_bitmap);
    dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &dcImage, 0, 0, SRCCOPY);
    // Put back so that the bitmap is no longer selected when dcImage is destroyed.
    dcImage.SelectObject(old);
}

// The first tick closes the window, so the timer acts once.
void CSplash::OnTimer(UINT) { DestroyWindow(); }

}  // namespace testwindows
