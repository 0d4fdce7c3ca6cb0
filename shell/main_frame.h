// The main frame: toolbar, status bar and the dialog bar (device caption, progress, Stop Test), the
// two timers (log lines every 1000 ms, transfer rate every 3000 ms), the private messages of the
// workers, and every menu and toolbar command with its enabling rule (command_table.h).
#pragma once

#include "platform/afx/ui/afxext.h"
#include "shell/command_table.h"

class CKestrelixDoc;
class CKestrelixView;

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    void StartTimers();
    void SetDeviceCaption(CString caption);
    // The state the enabling rules look at.
    CommandState GetCommandState() const;
    // Opens the command dialog of a dialog command modally (CommandAction::Dialog).
    void OpenCommandDialog(UINT nID);

    // The dialog shown for each dialog-opening command (slot 0: the connection dialog), or null.
    CDialog* m_pActiveDialog[kActiveDialogSlots] = {};

    CToolBar& GetToolBar() { return m_wndToolBar; }
    CStatusBar& GetStatusBar() { return m_wndStatusBar; }
    CDialogBar& GetDialogBar() { return m_wndDlgBar; }
    const CString& GetStatusText() const { return m_strStatusText; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    // Worker messages.
    afx_msg LRESULT OnWorkerProgress(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWorkerStarted(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWorkerFinished(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetDeviceCaption(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHideStopButton(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSosDisable(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSosEnable(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetStatusText(WPARAM wParam, LPARAM lParam);

    // Commands of the frame itself.
    afx_msg void OnConnection();
    afx_msg void OnFontLarger();
    afx_msg void OnFontSmaller();
    afx_msg void OnTestUnitReady();
    afx_msg void OnRequestSense();
    afx_msg void OnReadBlockLimits();
    afx_msg void OnQuickInquiry();
    afx_msg void OnQuickRewind();
    afx_msg void OnUnload();
    afx_msg void OnAbout();
    afx_msg void OnWebTool();
    // Commands whose work a later subsystem registers (command_registry.h).
    afx_msg void OnAtaDeviceReset();
    afx_msg void OnIdentifyDevice();
    afx_msg void OnIdentifyPacketDevice();
    afx_msg void OnReadAnyTape();
    afx_msg void OnDeviceReporter();
    afx_msg void OnDriveTest();
    // Dialog bar.
    afx_msg void OnStopTest();
    afx_msg void OnSosSend();
    afx_msg void OnLogAllToggle();
    afx_msg void OnUpdateStatusPane(CCmdUI* pCmdUI);
    // The enabling rule of a command of the table.
    void OnUpdateCommand(CCmdUI* pCmdUI, const CommandInfo& command);

private:
    CKestrelixView* ActiveLogView() const;
    void RunRegistered(UINT nID);
    // Whether a command of the table may run now: its rule, the edition, and something registered
    // for dialog and registered commands.
    bool MayRun(const CommandInfo& command) const;
    void ApplyLogFont();

    CString m_strStatusText;
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CDialogBar m_wndDlgBar;
    UINT_PTR m_nDocTimer = 0;
    UINT_PTR m_nThroughputTimer = 0;
    BOOL m_bClosing = FALSE;  // a close is waiting for a worker to end

    DECLARE_MESSAGE_MAP()
};
