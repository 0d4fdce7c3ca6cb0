/*
 * Builds and takes down the program's global state around a test, then drives the application
 * through its own dialogs and menu commands. Setup resets the flags, remakes the settings store in
 * the test folder and registers resources and commands before the application object exists;
 * startApp then creates the windows that connect, closeApp and the text readers work on. Teardown
 * runs the other way: workers, windows, application, driver, log buffer, store. The globals
 * g_Settings, g_pLogBuffer and the main window handle are shared with the program, so a step left
 * out shows up in the next test.
 */
#include "tests/shell/shell_fixture.h"

#include <unistd.h>

#include <fstream>
#include <new>
#include <sstream>

#include "apps/kestrelix/commands.h"
#include "platform/afx/core/afxcontext.h"
#include "apps/kestrelix/resources.h"
#include "platform/win32/storage/configured.h"
#include "platform/win32/storage/storage.h"
#include "shell/SettingsStore.h"
#include "shell/command_registry.h"
#include "shell/connection.h"
#include "log/log_buffer.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "shell/splash.h"

namespace shelltest {

// The global store is destroyed and constructed again at the same address, so pointers to
// g_Settings stay valid. The folder is changed before the destructor runs: a folder that can't be
// entered ends the function with the old store still intact.
void RestartSettingsStoreIn(const std::string& folder) {
    char previous[4096] = {};
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(folder.c_str()), 0) << folder;
    g_Settings.~CSettingsStore();
    new (&g_Settings) CSettingsStore();
    ASSERT_EQ(::chdir(previous), 0);
}

namespace {
void resetShellGlobals() {
    g_bConnected = 0;
    g_bBusy = 0;
    g_bSosAvailable = 0;
    g_bLogAll = 0;
    g_nOsVersion = 0;
    SetMainWindow(nullptr);
}
}  // namespace

void ShellFixture::SetUp() {
    DeviceFixture::SetUp();
    resetShellGlobals();
    RestartSettingsStoreIn(tmp().path());
    afx::ui::installResources(KestrelixResources());
    ClearCommandRegistrations();
    RegisterKestrelixCommands();
    if (scripted_) drv_ = std::make_unique<afx::ui::ScriptedDriver>();
    app_ = std::make_unique<CKestrelixApp>();
}

void ShellFixture::TearDown() {
    // Workers still finishing (their last log line, their end notice) go before the windows do.
    if (drv_) {
        // The driver has to keep running during this wait, because a worker may be handing a
        // message to a window; blocking here could hold up both sides. Without a driver the
        // context's own wait is used.
        EXPECT_TRUE(drv_->runUntil([] { return afx::context().runningThreads() == 0; }, 60000))
            << "a worker thread did not end";
    } else {
        EXPECT_TRUE(afx::context().waitForThreads(60000)) << "a worker thread did not end";
    }
    // The splash and the main window are destroyed while the application object and the driver
    // still exist; both are released just below.
    if (CSplashWnd* splash = CSplashWnd::Current()) splash->DestroyWindow();
    if (app_ && app_->m_pMainWnd) app_->m_pMainWnd->DestroyWindow();
    app_.reset();
    drv_.reset();
    // A log left to a worker that outlived the window.
    delete g_pLogBuffer;
    // Clearing the pointer matters as much as the delete: logText and the next test's program take
    // a non-null value for a live buffer.
    g_pLogBuffer = nullptr;
    ClearCommandRegistrations();
    // The store of the test's folder goes while the test's context still exists (its font belongs
    // to the window model of that context).
    RestartSettingsStoreIn(".");
    resetShellGlobals();
    DeviceFixture::TearDown();
}

std::shared_ptr<devicetest::RecordingDrive> ShellFixture::addDrive(const std::string& profile,
                                                                   const std::function<void(sim::Profile&)>& tweak) {
    auto d = makeDrive(profile, tweak);
    int port = addAdapter();
    attach(port, d);
    // A later drive leaves drive_ alone, so with two drives the recordings read through drive_ are
    // those of the first.
    if (!drive_) drive_ = d;
    return d;
}

void ShellFixture::startApp() {
    const char* argv[] = {"Kestrelix.exe"};
    app_->SetCommandLine(1, argv);
    ASSERT_TRUE(app_->InitInstance());
    ASSERT_NE(frame(), nullptr);
    if (drv_) drv_->pump();
}

void ShellFixture::connect(int row) {
    ASSERT_TRUE(drv_) << "connect() needs the scripted driver";
    // The answers are registered before the command is sent, since the dialog opens while the
    // command runs and needs its script by then.
    drv_->onDialog(IDD_CONNECTION)
        .step("choose the row",
              [row](CWnd& dlg) {
                  auto& c = static_cast<CConnection&>(dlg);
                  return c.GetDeviceList() && afx::ui::userSelect(c.GetDeviceList()->m_hWnd, row);
              })
        .click(IDC_CONNECT);
    ASSERT_TRUE(drv_->command(ID_SETUP_CONNECTION));
    ASSERT_NE(g_pCurrentDevice, nullptr);
}

void ShellFixture::startRunMainDrive(bool defaultCartridge) {
    std::ifstream settings(vrktest::sourceRoot() + "/data/run-main.ini");
    std::stringstream all;
    all << settings.rdbuf();
    const std::string text = all.str();
    // Everything before the first [virtual.*] heading is dropped, so only the drive sections reach
    // the settings parser.
    const size_t from = text.find("[virtual.");
    ASSERT_NE(from, std::string::npos);
    std::string section = text.substr(from);
    if (defaultCartridge) {
        const size_t capacity = section.find("\ncapacity = ");
        ASSERT_NE(capacity, std::string::npos);
        // Erasing starts after the newline found and takes the line's own newline with it. With
        // the match at 10 and the next newline at 30, 20 characters from 11 to 30 go, and the
        // lines around stay separate. On a last line without a newline the count runs past the end
        // and erase stops there.
        section.erase(capacity + 1, section.find('\n', capacity + 1) - capacity);
    }
    auto context = pf::Context::make(pf::Settings::fromText(section, false), ctx().clockPtr());
    auto configured = pf::win32::storage::buildConfiguredStack(*context);
    ASSERT_TRUE(configured.problems.empty()) << configured.problems[0];
    stack_ = configured.stack;
    pf::win32::storage::install(stack_);
    startApp();
    connect();
    tick(2000);
    EXPECT_NE(barControl(IDC_HOST_NAME).text.Find("VRK-M2"), -1);
}

void ShellFixture::closeApp() {
    ASSERT_TRUE(drv_->command(ID_APP_EXIT));
    EXPECT_EQ(app_->m_pMainWnd, nullptr);
}

void ShellFixture::newApp() {
    // The old window goes before its application object, and the flags are reset before the new
    // object is made, so that it finds them as a first start does.
    if (app_ && app_->m_pMainWnd) app_->m_pMainWnd->DestroyWindow();
    app_.reset();
    resetShellGlobals();
    app_ = std::make_unique<CKestrelixApp>();
}

CMainFrame* ShellFixture::frame() const { return app_ ? dynamic_cast<CMainFrame*>(app_->m_pMainWnd) : nullptr; }

CKestrelixView* ShellFixture::view() const {
    CMainFrame* f = frame();
    return f ? dynamic_cast<CKestrelixView*>(f->GetActiveView()) : nullptr;
}

CKestrelixDoc* ShellFixture::doc() const {
    CKestrelixView* v = view();
    return v ? v->GetDocument() : nullptr;
}

std::string ShellFixture::viewText() const {
    CKestrelixView* v = view();
    if (!v) return {};
    CString text;
    v->GetWindowText(text);
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

std::string ShellFixture::logText(int from) const {
    std::string s;
    if (!g_pLogBuffer) return s;
    for (int i = from; i < g_pLogBuffer->GetLineCount(); ++i) {
        CString line = g_pLogBuffer->GetLine(i);
        s.append(line.GetString(), static_cast<size_t>(line.GetLength()));
    }
    return s;
}

afx::ui::ControlState ShellFixture::barControl(int id) const {
    // Needs a started application: frame() is dereferenced without a null check, unlike in
    // viewText.
    return afx::ui::snapshot(::GetDlgItem(frame()->GetDialogBar().m_hWnd, id));
}

std::string ShellFixture::settingsPath() { return tmp().file("Kestrelix.config"); }

ProgressRelay::ProgressRelay(CWnd* frame) : frame_(frame) {
    // A popup of zero size is enough, as the window exists just to have a handle that messages can
    // be sent to.
    CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);
    SetMainWindow(m_hWnd);
}

ProgressRelay::~ProgressRelay() {
    // The frame's handle is put back before this window is destroyed, so workers don't address a
    // dead handle. The frame must therefore outlive the relay.
    SetMainWindow(frame_->m_hWnd);
    DestroyWindow();
}

LRESULT ProgressRelay::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The test relies on the worker messages having consecutive numbers from WM_WORKER_PROGRESS to
    // WM_SET_STATUS_TEXT; other messages get the default handling and don't reach the frame.
    if (message < WM_WORKER_PROGRESS || message > WM_SET_STATUS_TEXT) return CWnd::WindowProc(message, wParam, lParam);
    if (message == WM_WORKER_PROGRESS) progress.push_back(wParam);
    return frame_->SendMessage(message, wParam, lParam);
}

}  // namespace shelltest
