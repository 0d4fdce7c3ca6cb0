// Kestrelix, the windowed diagnostics, firmware-update and compliance-test program.
#include "apps/kestrelix/commands.h"
#include "apps/kestrelix/program_end.h"
#include "apps/kestrelix/resources.h"
#include "platform/afx/qt/afxqt.h"
#include "platform/afx/ui/model.h"
#include "platform/base/context.h"
#include "platform/win32/storage/configured.h"
#include "platform/win32/system.h"
#include "platform/win32/version.h"

namespace {

// The application (InitInstance, then its loop) in real windows drawn by Qt; the tapes are saved
// before the windows go, so that a save that fails is shown.
int RunUserInterface(int argc, char** argv) {
    return afx::qt::runApplication(argc, argv, SaveTapesBeforeTheWindowsGo);
}

}  // namespace

int main(int argc, char** argv) {
    // SIGTERM, SIGHUP and SIGINT end the program as File > Exit does: the loop closes the windows
    // and the tapes are saved. Taken first, before the settings file is read (the platform's state
    // comes from it) and before the drives come, so that no signal finds them unsaved and a stop
    // during a long read is taken too.
    pf::win32::endProgramOnSignals([](int) { afx::ui::ui().requestEnd(); });
    pf::win32::setModuleName("Kestrelix.exe");
    pf::win32::registerVersionInfo(pf::win32::buildVersionInfo(
        "Kestrelix.exe", "Kestrelix tape drive diagnostics", "Kestrelix", "Copyright (C) Morvale Data Systems"));

    // The drives the platform settings attach; closed (tape images saved) when the program ends.
    const auto started = pf::win32::storage::startProgramStack();
    // A stop while the settings file was read leaves the program without its settings (its
    // registry file among them): it ends before its windows come, as File > Exit ends it.
    if (pf::settings().readStopped()) return EndKestrelix(0);
    ShowPlatformProblems(started.problems);

    afx::ui::installResources(KestrelixResources());
    RegisterKestrelixCommands();
    return EndKestrelix(RunUserInterface(argc, argv));
}
