#include "apps/kestrelix/commands_tools_engineering.h"

#include "shell/command_registry.h"
#include "shell/resource.h"
#include "tools/cam_test.h"
#include "tools/convert_cam_files.h"
#include "tools/domain_validation.h"
#include "tools/ev_dump.h"
#include "tools/ev_dump_decrypt.h"
#include "tools/glacet_media.h"
#include "tools/schematic_to_ucf.h"

void RegisterEngineeringTools() {
    RegisterCommandDialog<CCamTest>(ID_TOOLS_CAM_TEST);
    RegisterCommandDialog<CConvertCamFiles>(ID_TOOLS_CONVERT_CAM_FILES);
    RegisterCommandDialog<CSchematicToUcf>(ID_TOOLS_SCHEMATIC_TO_UCF);
    RegisterCommandDialog<CEvDump>(ID_TOOLS_EV_DUMP);
    RegisterCommandDialog<CEvDumpDecrypt>(ID_TOOLS_EV_DUMP_DECRYPT);
    RegisterCommandDialog<CDomainValidation>(ID_TOOLS_DOMAIN_VALIDATION);
    RegisterCommandDialog<CGlacetMedia>(ID_TOOLS_GLACET_MEDIA);
}
