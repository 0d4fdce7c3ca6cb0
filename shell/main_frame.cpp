/*
 * Joins the menu, toolbar and dialog bar to the current device. Commands pass through OnCmdMsg,
 * which checks them against the command registry and the connection, busy and edition state before
 * a dialog factory or the message map takes them. Workers report back by posted messages, whose
 * handlers update the dialog bar and g_bBusy, while two timers pull new log lines into the
 * document and have the device report its throughput. OnCreate opens the posting path, OnClose
 * waits for running workers, and OnDestroy closes the path again.
 */
#include "shell/main_frame.h"

#include "log/log_buffer.h"
#include "platform/afx/core/afxcontext.h"
#include "platform/afx/ui/afxcmn.h"
#include "platform/afx/ui/model.h"
#include "shell/SettingsStore.h"
#include "shell/command_registry.h"
#include "shell/connection.h"
#include "shell/kestrelix_doc.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "shell/settings/font.h"
#include "shell/splash.h"
#include "shell/web_tool.h"

namespace {

// How long closing the program waits for a worker it asked to stop.
constexpr DWORD kWorkerEndWaitMs = 30000;
constexpr UINT kDocumentTimer = 3;
constexpr UINT kThroughputTimer = 4;
// The nominal period told to the device at each tick, not a measured time. StartTimers writes the
// same 3000 ms out again, so the two must be changed together.
constexpr DWORD kThroughputInterval = 3000;

// A plain function, so that its address fits g_pfnPostToMainWindow and OnDestroy can tell whether
// the hook is still this one.
BOOL postToFrame(UINT message, WPARAM wParam, LPARAM lParam) { return PostToMainWindow(message, wParam, lParam); }

// The second pane shows m_strStatusText, which OnUpdateStatusPane puts there.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CUSTOM};

// Runs a dialog modally in its slot and deletes it afterwards.
void runInSlot(CDialog*& slot, CDialog* dialog) {
    if (!dialog) return;
    slot = dialog;
    dialog->DoModal();
    // DoModal handles messages while the dialog is open, so the slot may have been emptied
    // meanwhile; testing it again avoids a second delete.
    if (slot) {
        delete slot;
        slot = nullptr;
    }
}
}  // namespace

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_MESSAGE(WM_WORKER_PROGRESS, &CMainFrame::OnWorkerProgress)
ON_MESSAGE(WM_WORKER_STARTED, &CMainFrame::OnWorkerStarted)
ON_MESSAGE(WM_WORKER_FINISHED, &CMainFrame::OnWorkerFinished)
ON_MESSAGE(WM_SET_DEVICE_CAPTION, &CMainFrame::OnSetDeviceCaption)
ON_MESSAGE(WM_HIDE_STOP_BUTTON, &CMainFrame::OnHideStopButton)
ON_MESSAGE(WM_SOS_DISABLE, &CMainFrame::OnSosDisable)
ON_MESSAGE(WM_SOS_ENABLE, &CMainFrame::OnSosEnable)
ON_MESSAGE(WM_SET_STATUS_TEXT, &CMainFrame::OnSetStatusText)
ON_COMMAND(ID_SETUP_CONNECTION, &CMainFrame::OnConnection)
ON_COMMAND(ID_TB_SCAN, &CMainFrame::OnConnection)
ON_COMMAND(ID_FONT_LARGER, &CMainFrame::OnFontLarger)
ON_COMMAND(ID_FONT_SMALLER, &CMainFrame::OnFontSmaller)
ON_COMMAND(ID_SCSI_TEST_UNIT_READY, &CMainFrame::OnTestUnitReady)
ON_COMMAND(ID_TB_TEST_UNIT_READY, &CMainFrame::OnTestUnitReady)
ON_COMMAND(ID_SCSI_REQUEST_SENSE, &CMainFrame::OnRequestSense)
ON_COMMAND(ID_TB_REQUEST_SENSE, &CMainFrame::OnRequestSense)
ON_COMMAND(ID_SCSI_READ_BLOCK_LIMITS, &CMainFrame::OnReadBlockLimits)
ON_COMMAND(ID_TB_INQUIRY, &CMainFrame::OnQuickInquiry)
ON_COMMAND(ID_TB_REWIND, &CMainFrame::OnQuickRewind)
ON_COMMAND(ID_TB_UNLOAD, &CMainFrame::OnUnload)
ON_COMMAND(ID_APP_ABOUT, &CMainFrame::OnAbout)
ON_COMMAND(ID_HELP_WEB_TOOL, &CMainFrame::OnWebTool)
ON_COMMAND(ID_TB_WEB_TOOL, &CMainFrame::OnWebTool)
ON_COMMAND(ID_ATA_DEVICE_RESET, &CMainFrame::OnAtaDeviceReset)
ON_COMMAND(ID_ATA_IDENTIFY_DEVICE, &CMainFrame::OnIdentifyDevice)
ON_COMMAND(ID_ATA_IDENTIFY_PACKET_DEVICE, &CMainFrame::OnIdentifyPacketDevice)
ON_COMMAND(ID_TOOLS_READ_ANY_TAPE, &CMainFrame::OnReadAnyTape)
ON_COMMAND(ID_TOOLS_DEVICE_REPORTER, &CMainFrame::OnDeviceReporter)
ON_COMMAND(ID_TESTING_DRIVE_TEST, &CMainFrame::OnDriveTest)
ON_BN_CLICKED(IDC_STOP_TEST, &CMainFrame::OnStopTest)
ON_BN_CLICKED(IDC_SOS_EXECUTE, &CMainFrame::OnSosSend)
ON_BN_CLICKED(IDC_LOG_ALL, &CMainFrame::OnLogAllToggle)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_CUSTOM, &CMainFrame::OnUpdateStatusPane)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() {
    // A worker still inside a device command (one that outlived the wait at close) returns into
    // the device object and goes on to the log: both are left to it and end with the process.
    if (g_pCurrentDevice && afx::context().runningThreads() == 0) {
        delete g_pCurrentDevice;
        g_pCurrentDevice = nullptr;
    }
    // The log view's font: the view went with the frame, and the settings record only points at it.
    CFontSettings* font = g_Settings.m_pFontSettings;
    // Deleting null does nothing, so this also holds when no font was ever made. The pointer is
    // cleared because the settings record outlives this frame.
    delete font->m_pFont;
    font->m_pFont = nullptr;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // A result of -1 makes the framework give up the window, so a bar that cannot be created ends
    // the start here.
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // Workers and the device layer post to this window from now on.
    SetMainWindow(m_hWnd);
    g_pfnPostToMainWindow = &postToFrame;

    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                   CBRS_SIZE_DYNAMIC,
                               CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, 2))
        return -1;
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    // The bar and the frame must both allow docking before DockControlBar is called.
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);

    if (!m_wndDlgBar.Create(this, IDD_DIALOGBAR, CBRS_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_HIDE_INPLACE,
                            ID_VIEW_DIALOGBAR))
        return -1;
    // Unlike the toolbar, this bar docks only at the top or the bottom.
    m_wndDlgBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndDlgBar);

    HICON stop = AfxGetApp() ? AfxGetApp()->LoadIcon(IDI_STOP_TEST) : nullptr;
    m_wndDlgBar.GetDlgItem(IDC_STOP_TEST)->SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(stop));

    // The idle look, the same one OnWorkerFinished restores: progress greyed and Stop Test hidden.
    // The raw console's button and the log override start hidden as well.
    m_wndDlgBar.GetDlgItem(IDC_PROGRESS_LABEL)->EnableWindow(FALSE);
    m_wndDlgBar.GetDlgItem(IDC_PROGRESS)->EnableWindow(FALSE);
    m_wndDlgBar.GetDlgItem(IDC_STOP_TEST)->ShowWindow(SW_HIDE);
    m_wndDlgBar.GetDlgItem(IDC_SOS_EXECUTE)->ShowWindow(SW_HIDE);
    m_wndDlgBar.GetDlgItem(IDC_LOG_ALL)->ShowWindow(SW_HIDE);
    m_wndDlgBar.GetDlgItem(IDC_VERBOSITY_LABEL)->ShowWindow(SW_HIDE);
    m_wndDlgBar.GetDlgItem(IDC_LOG_ALL)->SetWindowText("Override");

    StartTimers();
    g_Settings.Load();
    // A settings path that is no file (a FIFO, a folder) is told in the log, as the other
    // problems of the start are: the user's settings will not last.
    if (const CString why = g_Settings.GetProblem(); !why.IsEmpty()) LogToDocument(why + "\n");
    SetDeviceCaption("No device");
    CSplashWnd::ShowSplashScreen(this);
    m_wndDlgBar.GetDlgItem(IDC_SOS_LABEL)->ShowWindow(SW_HIDE);
    m_wndDlgBar.GetDlgItem(IDC_SOS_COMMAND)->ShowWindow(SW_HIDE);

    RecordOsVersion();
    return 0;
}

void CMainFrame::StartTimers() {
    // The returned ids are kept because OnTimer needs them to stop the timers.
    m_nDocTimer = SetTimer(kDocumentTimer, 1000, nullptr);
    m_nThroughputTimer = SetTimer(kThroughputTimer, 3000, nullptr);
}

void CMainFrame::SetDeviceCaption(CString caption) { m_wndDlgBar.SetDlgItemText(IDC_HOST_NAME, caption); }

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
    CView* view = GetActiveView();
    if (!view) {
        // Without a view there is nothing to show: both timers stop for good.
        KillTimer(m_nDocTimer);
        KillTimer(m_nThroughputTimer);
        return;
    }
    if (nIDEvent == kDocumentTimer) {
        // With a document of another type the cast gives null and the tick pulls nothing.
        if (auto* doc = dynamic_cast<CKestrelixDoc*>(view->GetDocument())) doc->PullLogLines();
        CFrameWnd::OnTimer(nIDEvent);
    } else if (nIDEvent == kThroughputTimer) {
        if (g_pCurrentDevice) g_pCurrentDevice->ReportThroughput(kThroughputInterval);
        CFrameWnd::OnTimer(nIDEvent);
    }
}

void CMainFrame::OnClose() {
    // A second close while this one waits (the user presses the close box again) is the same
    // request: taken twice, the window would be destroyed under the waiting one.
    if (m_bClosing) return;
    // A worker that still runs would go on using the device and the log after they are gone: it
    // is asked to stop, as Stop Test asks it, and given a while to end.
    if (afx::context().runningThreads() > 0) {
        m_bClosing = TRUE;
        g_bUserAbort = 1;
        // Messages are still handled during this wait, so what the workers post keeps arriving. It
        // ends when no thread runs or after 30 s, and the close goes on either way; if a thread is
        // still running then, the destructor leaves the device alone.
        afx::ui::runUntil([] { return afx::context().runningThreads() == 0; },
                          pf::clock().now() + pf::Ms(kWorkerEndWaitMs));
        m_bClosing = FALSE;
    }
    // The log is never offered for saving at exit.
    if (CView* view = GetActiveView())
        if (CDocument* doc = view->GetDocument()) doc->SetModifiedFlag(FALSE);
    // Stored before the base class handles the close, which destroys the window.
    g_Settings.Store();
    CFrameWnd::OnClose();
}

void CMainFrame::OnDestroy() {
    // Each registration is cleared only if it is still this frame's own, so one that has replaced
    // it stays in force.
    if (g_pfnPostToMainWindow == &postToFrame) g_pfnPostToMainWindow = nullptr;
    if (GetMainWindowHandle() == m_hWnd) SetMainWindow(nullptr);
    CFrameWnd::OnDestroy();
}

// ---------------------------------------------------------------------------------------------
// Worker messages.

LRESULT CMainFrame::OnWorkerProgress(WPARAM wParam, LPARAM) {
    // The position is passed on unchanged, so the sender must keep it within the bar's range.
    m_wndDlgBar.SendDlgItemMessage(IDC_PROGRESS, PBM_SETPOS, wParam, 0);
    return 0;
}

LRESULT CMainFrame::OnWorkerStarted(WPARAM, LPARAM) {
    m_wndDlgBar.GetDlgItem(IDC_PROGRESS_LABEL)->EnableWindow(TRUE);
    m_wndDlgBar.GetDlgItem(IDC_PROGRESS)->EnableWindow(TRUE);
    m_wndDlgBar.GetDlgItem(IDC_STOP_TEST)->ShowWindow(SW_SHOW);
    // GetCommandState reads this flag, so the command rules see a running worker from the moment
    // this message is handled, not from the moment the thread starts. Each start needs its finish
    // message, or the program stays marked busy.
    g_bBusy = 1;
    return 0;
}

LRESULT CMainFrame::OnWorkerFinished(WPARAM, LPARAM) {
    m_wndDlgBar.GetDlgItem(IDC_PROGRESS_LABEL)->EnableWindow(FALSE);
    m_wndDlgBar.GetDlgItem(IDC_PROGRESS)->EnableWindow(FALSE);
    m_wndDlgBar.GetDlgItem(IDC_STOP_TEST)->ShowWindow(SW_HIDE);
    g_bBusy = 0;
    return 0;
}

LRESULT CMainFrame::OnSetDeviceCaption(WPARAM wParam, LPARAM) {
    // The sender allocates the string with new and gives it up with the message, since a posted
    // message can outlive the sender's own variables. It is deleted here, so the sender must not
    // touch it after posting; null is ignored.
    auto* text = reinterpret_cast<CString*>(wParam);
    if (text) {
        SetDeviceCaption(*text);
        delete text;
    }
    return 0;
}

LRESULT CMainFrame::OnHideStopButton(WPARAM, LPARAM) {
    m_wndDlgBar.GetDlgItem(IDC_STOP_TEST)->ShowWindow(SW_HIDE);
    return 0;
}

LRESULT CMainFrame::OnSosDisable(WPARAM, LPARAM) {
    m_wndDlgBar.GetDlgItem(IDC_SOS_LABEL)->EnableWindow(FALSE);
    m_wndDlgBar.GetDlgItem(IDC_SOS_COMMAND)->EnableWindow(FALSE);
    return 0;
}

LRESULT CMainFrame::OnSosEnable(WPARAM, LPARAM) {
    // Enabling depends on the console being available, while OnSosDisable greys the controls
    // unconditionally.
    if (g_bSosAvailable) {
        m_wndDlgBar.GetDlgItem(IDC_SOS_LABEL)->EnableWindow(TRUE);
        m_wndDlgBar.GetDlgItem(IDC_SOS_COMMAND)->EnableWindow(TRUE);
    }
    return 0;
}

LRESULT CMainFrame::OnSetStatusText(WPARAM wParam, LPARAM) {
    // Owned as in OnSetDeviceCaption: copied, then deleted here. The pane changes only when the
    // framework next asks OnUpdateStatusPane.
    auto* text = reinterpret_cast<CString*>(wParam);
    if (text) {
        m_strStatusText = *text;
        delete text;
    }
    return 0;
}

void CMainFrame::OnUpdateStatusPane(CCmdUI* pCmdUI) {
    // A disabled pane draws no text, so it is enabled each time.
    pCmdUI->Enable();
    pCmdUI->SetText(m_strStatusText);
}

// ---------------------------------------------------------------------------------------------
// Enabling and dispatch.

CommandState CMainFrame::GetCommandState() const {
    // Built afresh on each call, so a change of connection, worker or font size counts at the very
    // next check.
    CommandState s;
    s.connected = g_bConnected != 0;
    s.busy = g_bBusy != 0;
    s.edition = BuildEdition();
    s.fontPointSize = g_Settings.m_pFontSettings->GetFontSize();
    return s;
}

// The rules are asked first, then whether there is anything to run. A Dialog command with no
// registered factory stays greyed even when the rules allow it, and so does a Registered one
// without a handler. The remaining actions, None apart, pass on the rules alone.
bool CMainFrame::MayRun(const CommandInfo& command) const {
    if (!IsCommandEnabled(command, GetCommandState())) return false;
    switch (command.action) {
        case CommandAction::Dialog: return static_cast<bool>(FindCommandDialog(command.id));
        case CommandAction::Registered: return static_cast<bool>(FindCommandHandler(command.id));
        case CommandAction::None: return false;
        default: return true;
    }
}

void CMainFrame::OnUpdateCommand(CCmdUI* pCmdUI, const CommandInfo& command) { pCmdUI->Enable(MayRun(command)); }

// The framework calls this to update a menu item or button, to run a command, and, with
// pHandlerInfo set, to ask whether a handler exists. TRUE means the command is dealt with and no
// other target is tried. For example, a Dialog command that the rules grey gets Enable(FALSE) on
// update, and a CN_COMMAND for it returns TRUE at the MayRun test without opening anything. Ids
// outside the registry go straight to the base class.
BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (const CommandInfo* c = FindCommand(nID)) {
        if (c->action == CommandAction::None) return FALSE;  // no handler: the framework greys it
        if (c->rule != CommandRule::Framework) {
            if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
                if (pExtra) OnUpdateCommand(static_cast<CCmdUI*>(pExtra), *c);
                return TRUE;
            }
            // The dispatcher refuses what the rules grey (the edition included), however the
            // command arrives.
            if (nCode == CN_COMMAND && !pHandlerInfo && !MayRun(*c)) return TRUE;
        }
        if (c->action == CommandAction::Dialog && nCode == CN_COMMAND) {
            // A query must open nothing, so it only tells whether a dialog is registered.
            if (pHandlerInfo) return static_cast<BOOL>(static_cast<bool>(FindCommandDialog(nID)));
            OpenCommandDialog(nID);
            return TRUE;
        }
    }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMainFrame::OpenCommandDialog(UINT nID) {
    const CommandInfo* c = FindCommand(nID);
    // dialogSlot indexes m_pActiveDialog, so only 0 to kActiveDialogSlots - 1 may pass.
    if (!c || c->action != CommandAction::Dialog || c->dialogSlot < 0 || c->dialogSlot >= kActiveDialogSlots) return;
    CommandDialogFactory factory = FindCommandDialog(nID);
    if (!factory) return;
    runInSlot(m_pActiveDialog[c->dialogSlot], factory(this));
}

void CMainFrame::RunRegistered(UINT nID) {
    const CommandInfo* c = FindCommand(nID);
    // Checked here as well, so a handler called by another way than OnCmdMsg is held to the same
    // rules.
    if (!c || !MayRun(*c)) return;
    if (CommandHandler handler = FindCommandHandler(nID)) handler(*this);
}

// Null when no view is active or the active one is of another class; callers must test for it.
CKestrelixView* CMainFrame::ActiveLogView() const { return dynamic_cast<CKestrelixView*>(GetActiveView()); }

// ---------------------------------------------------------------------------------------------
// Commands.

void CMainFrame::ApplyLogFont() {
    CFontSettings* font = g_Settings.m_pFontSettings;
    // Handing the record its own stored face and size changes neither value, but makes it build
    // the font and set it on the view.
    font->SetFontFace(font->GetFontFace(), GetActiveView());
    font->SetFontSize(font->GetFontSize(), GetActiveView());
}

void CMainFrame::OnConnection() {
    // Done only while no device is connected, so opening the dialog during a connection leaves the
    // view's font alone.
    if (!g_bConnected) ApplyLogFont();
    runInSlot(m_pActiveDialog[kConnectionDialogSlot], new CConnection(this));
}

void CMainFrame::OnFontLarger() {
    CFontSettings* font = g_Settings.m_pFontSettings;
    // The new size is stored even without a view, and the command rules see it at their next
    // check.
    font->SetFontSize(font->GetFontSize() + 1, GetActiveView());
}

void CMainFrame::OnFontSmaller() {
    CFontSettings* font = g_Settings.m_pFontSettings;
    font->SetFontSize(font->GetFontSize() - 1, GetActiveView());
}

void CMainFrame::OnTestUnitReady() {
    if (g_pCurrentDevice) g_pCurrentDevice->TestUnitReady(0, 30);
}

void CMainFrame::OnRequestSense() {
    BYTE sense[252] = {};
    // The sense bytes are not read here and go away with the call.
    if (g_pCurrentDevice) g_pCurrentDevice->RequestSense(sizeof sense, sense, 0, 30);
}

void CMainFrame::OnReadBlockLimits() {
    // The call takes no length, so the array itself must hold the 6 bytes that READ BLOCK LIMITS
    // returns.
    BYTE limits[6] = {};
    if (g_pCurrentDevice) g_pCurrentDevice->ReadBlockLimits(limits, 0, 30);
}

void CMainFrame::OnQuickInquiry() {
    BYTE data[58] = {};
    // The length comes from sizeof, so the buffer and the requested size change together.
    if (g_pCurrentDevice) g_pCurrentDevice->Inquiry(0, 0, 0, sizeof data, data, 0, 300);
}

void CMainFrame::OnQuickRewind() {
    if (!g_pCurrentDevice) return;
    // The wait cursor lasts until the function returns, when its destructor restores the old one.
    // The call is made directly from this handler, without a worker, so it posts no start or
    // finish message here.
    CWaitCursor wait;
    g_pCurrentDevice->Rewind(0, 0, 1200);
}

void CMainFrame::OnUnload() {
    if (!g_pCurrentDevice) return;
    CWaitCursor wait;
    g_pCurrentDevice->LoadUnload(0, 0, 0, 0, 0, 300);
}

void CMainFrame::OnAbout() {
    CAboutLimitedRelease* about = new CAboutLimitedRelease(this);
    about->DoModal();
    delete about;
}

void CMainFrame::OnWebTool() {
    // Tested here too, so the edition holds even if the handler is reached without the
    // dispatcher's check.
    if (BuildEdition() == Edition::Limited) return;
    OpenWebTool();
}

// These six only pass their id on: the work is in handlers registered under it, and without one
// nothing happens.
void CMainFrame::OnAtaDeviceReset() { RunRegistered(ID_ATA_DEVICE_RESET); }
void CMainFrame::OnIdentifyDevice() { RunRegistered(ID_ATA_IDENTIFY_DEVICE); }
void CMainFrame::OnIdentifyPacketDevice() { RunRegistered(ID_ATA_IDENTIFY_PACKET_DEVICE); }
void CMainFrame::OnReadAnyTape() { RunRegistered(ID_TOOLS_READ_ANY_TAPE); }
void CMainFrame::OnDeviceReporter() { RunRegistered(ID_TOOLS_DEVICE_REPORTER); }
void CMainFrame::OnDriveTest() { RunRegistered(ID_TESTING_DRIVE_TEST); }

// Only raises the flag. The button stays visible until the worker's finish message or
// WM_HIDE_STOP_BUTTON hides it.
void CMainFrame::OnStopTest() { g_bUserAbort = 1; }

void CMainFrame::OnSosSend() {
    // The raw console is an engineering tool: the limited edition never sends it.
    if (!g_bConnected || !g_pCurrentDevice || BuildEdition() == Edition::Limited) return;
    CString text;
    m_wndDlgBar.GetDlgItemText(IDC_SOS_COMMAND, text);
    CByteArray answer;
    // The reply collected in `answer` is not read here; the input field is then emptied for the
    // next command.
    g_pCurrentDevice->SendSosCommand(text, 0, &answer, 1, 0);
    m_wndDlgBar.SetDlgItemText(IDC_SOS_COMMAND, "");
}

void CMainFrame::OnLogAllToggle() {
    if (!g_bConnected || !g_pCurrentDevice || BuildEdition() == Edition::Limited) return;
    // The caption is chosen from the value before the flip, so this line must stay ahead of it.
    // With g_bLogAll at 1 the button reads "Override" and the flag becomes 0; with 0 it reads
    // "Default" and the flag becomes 1. That fits the "Override" set in OnCreate for a flag of 0.
    m_wndDlgBar.SetDlgItemText(IDC_LOG_ALL, g_bLogAll ? "Override" : "Default");
    g_pCurrentDevice->ToggleLogAll();
    g_bLogAll = g_bLogAll != 1 ? 1 : 0;
}
