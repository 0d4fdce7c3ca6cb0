#include "platform/win32/storage/configured.h"

#include <cstdlib>
#include <filesystem>

#include "platform/base/context.h"
#include "platform/win32/storage/iscsi/iscsi_backend.h"
#include "platform/win32/storage/known_settings.h"
#include "platform/win32/storage/sg/sg_backend.h"
#include "platform/win32/storage/virtual/virtual_settings.h"
#include "platform/win32/system.h"

namespace pf::win32::storage {

namespace {

// Each backend's one registration point; ports are numbered in this order.
struct Backend {
    const char* name;
    void (*attach)(Stack&, pf::Context&, pf::ProblemLines&);
};
const Backend kBackends[] = {
    {"virtual", attachVirtualDrives},
    {"iscsi", attachIscsiTargets},
    {"sg", attachSgDevices},
};

// A settings file that the user named but that is not there, or no settings file at all: say
// where the settings were looked for and how a drive is declared.
void checkSettingsFile(const pf::Settings& s, pf::ProblemLines& problems) {
    const std::string& file = s.sourcePath();
    // A stop came while the file was read: nothing is said of what was not read.
    if (s.readStopped()) return;
    if (const std::string& why = s.fileProblem(); !why.empty()) {
        if (why == "is empty")
            problems.add("the settings file \"" + file + "\" is empty; no device is declared");
        else
            problems.add("error: the settings file \"" + file + "\" " + why +
                         "; it is not read, so no device is declared");
        return;
    }
    std::error_code ec;
    if (file.empty() || std::filesystem::exists(file, ec)) {
        // A typo of a key or a section would otherwise do nothing without a word.
        settingsProblems(s, problems);
        return;
    }
    const char* named = std::getenv("VRK_SETTINGS");
    if (named && *named && file == named) {
        problems.add("error: the settings file \"" + file +
                     "\" that VRK_SETTINGS names does not exist; no device is declared");
        return;
    }
    problems.add("no settings file: looked for \"" + file +
                 "\" (or the file VRK_SETTINGS names); declare a virtual drive there with a section "
                 "\"[virtual.m2]\" holding \"profile = VRK-M2\" (see README, \"Which devices exist\")");
}

}  // namespace

ConfiguredStack buildConfiguredStack(pf::Context& ctx) {
    ConfiguredStack r;
    r.stack = Stack::create();
    pf::ProblemLines problems;
    checkSettingsFile(ctx.settings(), problems);
    for (const Backend& b : kBackends) b.attach(*r.stack, ctx, problems);
    r.problems = problems.lines();
    return r;
}

ConfiguredStack installConfiguredStack(pf::Context& ctx) {
    ConfiguredStack r = buildConfiguredStack(ctx);
    install(r.stack, ctx);
    return r;
}

ConfiguredStack installConfiguredStack() { return installConfiguredStack(pf::current()); }

namespace {

// The program's own stack, closed at the process's end. One per process: it belongs to main().
std::weak_ptr<Stack>& programStack() {
    static std::weak_ptr<Stack> stack;
    return stack;
}

void closeProgramStack() {
    if (auto s = programStack().lock()) s->close();
}

}  // namespace

ConfiguredStack startProgramStack() {
    ConfiguredStack r = installConfiguredStack();
    for (const std::string& p : r.problems) pf::win32::diagnostic(p);
    static bool registered = false;
    programStack() = r.stack;
    if (!registered) registered = std::atexit(closeProgramStack) == 0;
    // A stop asked for while the problems were said (to an output nobody reads, it may have waited
    // for it) is taken here, with the drives attached and nothing held, by a program without a
    // loop; one with a loop has been asked to end it.
    pf::win32::programEndPoint();
    return r;
}

bool closeInstalledStack() {
    auto s = installedStack();
    return !s || s->close();
}

}  // namespace pf::win32::storage
