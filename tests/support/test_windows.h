// A small document/view application of the window model for the tests of the frame under any
// driver (the scripted one, Qt): a rich-edit document and view, a frame with a toolbar, a status
// bar and a dialog bar, the application object that makes them, and a splash window. What differs
// between the tests (the placement, the panes, the timers, the bars' styles) is a TestWindowsSetup;
// what the windows did goes into a TestWindowsTrace. A fixture installs both while it lives:
//
//     testwindows::TestWindowsSetup setup;            // its fields as the test wants them
//     testwindows::TestWindowsTrace trace;
//     testwindows::Install(&setup, &trace);           // before the application starts
//     auto app = std::make_unique<testwindows::CTestApp>();
//     ... app->InitInstance() ...
//     testwindows::Install(nullptr, nullptr);
//
// The resources (menus, toolbar, strings, dialog bar, bitmaps) are each test's own, with the ids
// below.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/afx/ui/afxext.h"
#include "platform/afx/ui/afxrich.h"

namespace testwindows {

enum : UINT {
    IDR_MAIN = 128,
    ID_CMD_VIEW = 32780,       // the view's, then the document's and the frame's
    ID_CMD_FRAME = 32781,      // the frame's
    ID_CMD_DOC = 32782,        // the document's
    ID_CMD_READY = 32783,      // the frame's, enabled once the trace says ready
    ID_CMD_NOHANDLER = 32784,  // nobody's
    ID_CMD_RUN = 32785,        // the frame's
    ID_PANE = 32925,           // the status bar's indicator pane
    IDD_BAR = 103,             // the dialog bar's template (its id in the frame is 104)
    IDB_SPLASH = 105,
    WM_PROGRESS = WM_USER + 1,  // a worker's progress for the dialog bar's progress control 1505
};

struct TestWindowsSetup {
    RECT placement{25, 25, 925, 725};  // the main window after the start
    DWORD viewOptions = ECO_READONLY | ECO_AUTOVSCROLL;  // the rich-edit view's options
    std::vector<UINT> indicators{ID_SEPARATOR, ID_PANE};
    CString pane;  // what the pane's update handler shows (the frame's m_pane)
    // (timer id, period in ms) of the frame; the ticks of `tracedTimer` go into the trace's
    // ticks and tickTimes.
    std::vector<std::pair<UINT, UINT>> timers{{3, 1000}};
    UINT tracedTimer = 3;
    bool dockableToolbar = false;             // EnableDocking on the toolbar itself
    DWORD dialogBarStyle = CBRS_BOTTOM;
    UINT stopIcon = 0;                        // an icon for the dialog bar's button 1506 (0: none)
    UINT splashMs = 750;                      // the splash window's time on the screen
    bool splashArrowCursor = false;           // its window class has the arrow cursor
};

struct TestWindowsTrace {
    std::vector<std::string> calls;  // the command handlers in the order they ran
    bool ready = false;              // ID_CMD_READY is enabled
    int ticks3 = 0, ticks4 = 0;      // ticks of the frame's timers 3 and 4
    int ticks = 0;                   // and of the traced one, with their platform times
    std::vector<int64_t> tickTimes;
    int64_t timerSet = -1;  // platform time just before the frame set its timers
    int progress = -1;      // the last WM_PROGRESS value and the thread that handled it
    std::thread::id progressThread;
    std::string driver;  // the window model's driver when the application started
};

// The setup and trace the windows use from now on (null: none; the windows need both).
void Install(TestWindowsSetup* setup, TestWindowsTrace* trace);

class CTestDoc : public CRichEditDoc {
    DECLARE_DYNCREATE(CTestDoc)
public:
    CRichEditCntrItem* CreateClientItem(REOBJECT* preo) const override;
    // Saves two fixed lines.
    void Serialize(CArchive& ar) override;
    void OnDoc();
    void OnViewInDoc();
    DECLARE_MESSAGE_MAP()
};

// In 12-point Courier New, with the setup's options.
class CTestView : public CRichEditView {
    DECLARE_DYNCREATE(CTestView)
public:
    void OnInitialUpdate() override;
    // Puts the text at the end, as a log view does.
    void Append(const char* text);
    void OnView();
    CFont m_font;
    DECLARE_MESSAGE_MAP()
};

class CTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestFrame)
public:
    CTestFrame();
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    CDialogBar m_wndDlgBar;
    CString m_pane;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnTimer(UINT nIDEvent);
    void OnRun();
    void OnFrame();
    void OnAboutFrame();
    void OnReady();
    void OnUpdateReady(CCmdUI* pCmdUI);
    void OnUpdatePane(CCmdUI* pCmdUI);
    void OnStop();
    LRESULT OnProgress(WPARAM wParam, LPARAM);
    DECLARE_MESSAGE_MAP()
};

// Starts as a document/view program does: OLE (a failure says so in a box and ends the start),
// the registry key, one document template of the classes above, the command line, the placement.
class CTestApp : public CWinApp {
public:
    BOOL InitInstance() override;
    void OnAbout();
    // Called at the end of a good start.
    std::function<void()> onInit;
    DECLARE_MESSAGE_MAP()
};

// The splash bitmap over the screen (centred over its owner) until its time is up.
class CSplash : public CWnd {
public:
    CBitmap m_bitmap;
    BOOL Create(CWnd* pParent);

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnPaint();
    void OnTimer(UINT);
    DECLARE_MESSAGE_MAP()
};

}  // namespace testwindows
