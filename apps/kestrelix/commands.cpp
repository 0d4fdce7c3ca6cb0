#include "apps/kestrelix/commands.h"

#include "apps/kestrelix/canned_testing.h"
#include "apps/kestrelix/commands_shell_dialogs.h"
#include "apps/kestrelix/commands_tools_read.h"
#include "apps/kestrelix/commands_tools_write.h"
#include "apps/kestrelix/commands_tools_engineering.h"
#include "apps/kestrelix/commands_tools_update.h"
#include "apps/kestrelix/suites.h"

#include "shell/command_registry.h"
#include "shell/resource.h"

void RegisterKestrelixCommands() {
    // The single-command dialogs, the tools and the suites register here as they are built, e.g.
    //   RegisterCommandDialog<CErase>(ID_SCSI_ERASE);
    //   RegisterCommandHandler(ID_TOOLS_DEVICE_REPORTER, [](CMainFrame&) { (new CDeviceReporter)->Start(); });
    RegisterShellDialogs();
    RegisterCannedTesting();
    RegisterWriteTools();
    RegisterEngineeringTools();
    RegisterReadTools();
    RegisterUpdateTools();
    RegisterSuites();
}
