/*
 * Resets the global wx at both ends of a session and installs a hook in it that throws
 * WexmoorExit, which run catches and turns into a return value, so program code that may exit has
 * to be called inside run.
 */
#include "fuzz/wexmoor_common.h"

#include <cstdio>
#include <cstdlib>

#include "fuzz/support/fuzz_support.h"
#include "platform/win32/console.h"
#include "wexmoor/msgfile.h"
#include "wexmoor/output.h"
#include "wexmoor/port.h"
#include "wexmoor/wxstate.h"

namespace vrkfuzz {

namespace {
[[noreturn]] void throwExit(int code) { throw WexmoorExit{code}; }
}  // namespace

std::string dataFile(const std::string& name) { return std::string(VRK_FUZZ_SOURCE_ROOT) + "/data/" + name; }

WexmoorSession::WexmoorSession() {
    wx_reset();
    pf::win32::console::attachModel(80, 25);
    wx.exit_hook = throwExit;
    wx.errname = WX_PROGNAME;
    port_os_version(&wx.os);
    const std::string log = scratchDir() + "/wexmoor.log";
    std::remove(log.c_str());
    log_set_name(log.c_str());
    log_open();
}

WexmoorSession::~WexmoorSession() {
    log_close();
    // VRK_FUZZ_VERBOSE: what the program logged, to see what an input makes it do.
    if (std::getenv("VRK_FUZZ_VERBOSE")) std::fprintf(stderr, "%s\n", readFile(scratchDir() + "/wexmoor.log").c_str());
    wx_reset();
    pf::win32::console::detach();
}

bool WexmoorSession::loadShippedMessages() {
    // run gives -1 when the load returns; an exit with code 2, say, comes back as 2 and yields
    // false.
    return run([] { msgfile_load(dataFile("Wexmoor.msg").c_str()); }) < 0;
}

void WexmoorSession::useIni(const std::string& path) {
    wx.opt.has_i = true;
    // A path longer than ininame is cut to fit, still null-terminated.
    std::snprintf(wx.opt.ininame, sizeof wx.opt.ininame, "%s", path.c_str());
}

int WexmoorSession::run(const std::function<void()>& fn) {
    // Only WexmoorExit is caught here; other exceptions pass through to the caller.
    try {
        fn();
    } catch (const WexmoorExit& e) {
        return e.code;
    }
    return -1;
}

}  // namespace vrkfuzz
