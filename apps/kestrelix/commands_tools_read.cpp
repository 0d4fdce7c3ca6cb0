#include "apps/kestrelix/commands_tools_read.h"

#include "shell/command_registry.h"
#include "shell/resource.h"
#include "tools/load_unload_test.h"
#include "tools/read_a_file.h"
#include "tools/read_any_tape.h"
#include "tools/read_tape.h"

void RegisterReadTools() {
    RegisterCommandDialog<CReadTape>(ID_TOOLS_READ_TAPE);
    RegisterCommandDialog<CReadAFile>(ID_TOOLS_READ_A_FILE);
    RegisterCommandDialog<CLoadUnloadTest>(ID_TESTING_LOAD_UNLOAD);
    // No dialog: the walk starts at once.
    RegisterCommandHandler(ID_TOOLS_READ_ANY_TAPE, [](CMainFrame&) { CReadAnyTape().Start(); });
}
