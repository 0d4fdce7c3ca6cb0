#include "apps/kestrelix/commands_tools_write.h"

#include "shell/command_registry.h"
#include "shell/resource.h"
#include "tools/write.h"
#include "tools/write_a_file.h"
#include "tools/write_filemarks.h"
#include "tools/write_read_pattern.h"
#include "tools/write_read_tape.h"
#include "tools/write_tape.h"

void RegisterWriteTools() {
    RegisterCommandDialog<CWrite>(ID_SCSI_WRITE);
    RegisterCommandDialog<CWriteFilemarks>(ID_SCSI_WRITE_FILEMARKS);
    RegisterCommandDialog<CWriteReadTape>(ID_TOOLS_WRITE_READ_TAPE);
    RegisterCommandDialog<CWriteTape>(ID_TOOLS_WRITE_TAPE);
    RegisterCommandDialog<CWriteAFile>(ID_TOOLS_WRITE_A_FILE);
    RegisterCommandDialog<WrPattern>(ID_TOOLS_WRITE_READ_PATTERN);
}
