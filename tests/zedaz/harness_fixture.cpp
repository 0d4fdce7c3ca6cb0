/*
 * Runs the harness on a platform context without a drive and records what it shows. SetUp builds
 * the context through configure, which also registers the program's version data and the message
 * box handler, and then resets the harness's global state; TearDown undoes this in the opposite
 * direction. Changing the settings or the program data mid-test reinstalls the handler, while the
 * recorded boxes carry over because they live in a shared list.
 */
#include "tests/zedaz/harness_fixture.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "device/pass_through.h"
#include "platform/win32/system.h"
#include "platform/win32/version.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessMain.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"

namespace vrktest {

void HarnessFixture::SetUp() {
    char buf[4096];
    // Noted before the platform set-up so that TearDown can return there; an empty text means the
    // folder could not be read and skips the return.
    cwd_ = ::getcwd(buf, sizeof buf) ? buf : "";
    PlatformFixture::SetUp();
    configure("");
    log_ = std::make_unique<LogCapture>();
    g_bUserAbort = 0;
    g_nMaxTransferLength = 0x10000;
    SetDefaults();
    SetTesterType(HBAZedaz);
}

void HarnessFixture::TearDown() {
    CdbLog.Close();
    StandardLog.Close();
    g_bUserAbort = 0;
    g_nMaxTransferLength = 0x10000;
    boxHandler_.reset();
    log_.reset();
    if (!cwd_.empty() && ::chdir(cwd_.c_str()) != 0) ADD_FAILURE() << "cannot restore the current folder";
    PlatformFixture::TearDown();
}

void HarnessFixture::configure(const std::string& extraSettings) {
    // The handler goes before the context is replaced and is installed again on the new one.
    boxHandler_.reset();
    // The log opener runs and succeeds unless a test names another.
    useSettings("desktop.opener = true\n" + extraSettings);
    installProgramAndHandlers();
}

void HarnessFixture::registerProgram(const std::string& copyright, bool console) {
    copyright_ = copyright;
    console_ = console;
    installProgramAndHandlers();
}

void registerKestrelixProgram(const std::string& copyright, bool console) {
    pf::win32::setModuleName("Kestrelix.exe");
    pf::win32::VersionInfo v =
        pf::win32::buildVersionInfo("Kestrelix.exe", "Kestrelix tape drive diagnostics", "Kestrelix", copyright);
    v.console = console;
    pf::win32::registerVersionInfo(v);
}

int runHarnessWith(const std::vector<std::string>& arguments) {
    // The array points into the caller's strings, which have to outlive the run. One ini path
    // gives an argc of 2.
    std::vector<const char*> argv{"Kestrelix"};
    for (const auto& a : arguments) argv.push_back(a.c_str());
    return HarnessMain(static_cast<int>(argv.size()), argv.data(), 0);
}

void HarnessFixture::installProgramAndHandlers() {
    registerKestrelixProgram(copyright_, console_);
    boxHandler_.reset();
    // The handler holds its own share of the list, so it does not depend on the fixture's pointer.
    auto boxes = boxes_;
    boxHandler_ = std::make_unique<afx::ScopedMessageBoxHandler>([boxes](const char* text, UINT type, UINT) {
        boxes->push_back({text ? text : "", type});
        return IDOK;
    });
}

std::string HarnessFixture::writeFile(const std::string& name, const std::string& bytes) {
    tmp().write(name, bytes);
    return tmp().file(name);
}

std::string HarnessFixture::readFile(const std::string& name) const {
    std::ifstream f(const_cast<HarnessFixture*>(this)->tmp().file(name), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

int HarnessFixture::runHarness(const std::vector<std::string>& arguments) { return runHarnessWith(arguments); }

int HarnessFixture::initializeWith(const std::string& iniText, const char* version) {
    writeFile("run.ini", iniText);
    SetDefaults();
    SetTesterType(HBAZedaz);
    return Initialize("C:\\run.ini", version, false);
}

std::string HarnessFixture::versionText() {
    return std::string("Kestrelix tape drive diagnostics Version ") + pf::win32::buildVersionText() +
           " Copyright \xA9 2026 Morvale Data Systems.";
}

}  // namespace vrktest
