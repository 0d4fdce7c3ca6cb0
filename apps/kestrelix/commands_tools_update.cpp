#include "apps/kestrelix/commands_tools_update.h"

#include "shell/command_registry.h"
#include "shell/resource.h"
#include "tools/create_cup_tape.h"
#include "tools/device_reporter.h"
#include "tools/firmware_update.h"

void RegisterUpdateTools() {
    RegisterCommandDialog<CFirmwareUpdate>(ID_TOOLS_FIRMWARE);
    RegisterCommandDialog<CCreateCupTape>(ID_TOOLS_CREATE_CUP_TAPE);
    // No dialog: the report starts at once. The object holds nothing the worker uses, so it need not
    // outlive the call (left on the heap, each report would leak one).
    RegisterCommandHandler(ID_TOOLS_DEVICE_REPORTER, [](CMainFrame&) { CDeviceReporter().Start(); });
}
