/*
 * Binds twelve menu command ids to dialog classes, one class for each id.
 */
#include "apps/kestrelix/commands_b.h"

#include "shell/command_registry.h"
#include "shell/dialogs_b/log_sense.h"
#include "shell/dialogs_b/mode_sense.h"
#include "shell/dialogs_b/read.h"
#include "shell/dialogs_b/report_dialogs.h"
#include "shell/dialogs_b/tape_motion.h"
#include "shell/resource.h"

// The class is a template argument and the id a plain value, so the compiler does not check that
// the two belong together; a swapped pair would build and open the wrong dialog. The includes
// above supply the class types.
void RegisterCommandDialogsB() {
    RegisterCommandDialog<CErase>(ID_SCSI_ERASE);
    RegisterCommandDialog<CLocate>(ID_SCSI_LOCATE);
    RegisterCommandDialog<CRewind>(ID_SCSI_REWIND);
    RegisterCommandDialog<CInquiry>(ID_SCSI_INQUIRY);
    RegisterCommandDialog<CReadBuffer>(ID_SCSI_READ_BUFFER);
    RegisterCommandDialog<CReadPosition>(ID_SCSI_READ_POSITION);
    RegisterCommandDialog<CReportDensitySupport>(ID_SCSI_REPORT_DENSITY_SUPPORT);
    RegisterCommandDialog<CReportDeviceIdentifier>(ID_SCSI_REPORT_DEVICE_IDENTIFIER);
    RegisterCommandDialog<CReportLuns>(ID_SCSI_REPORT_LUNS);
    RegisterCommandDialog<CLogSense>(ID_SCSI_LOG_SENSE);
    RegisterCommandDialog<CModeSense>(ID_SCSI_MODE_SENSE);
    RegisterCommandDialog<CRead>(ID_SCSI_READ);
}
