/*
 * Binds 22 menu command ids in one pass: 19 open a dialog class, and three ATA commands call a
 * function directly. RegisterKestrelixCommands runs this before the other groups. The calls here
 * only make the table entries; a handler's body runs when its command is chosen.
 */
#include "apps/kestrelix/commands_shell_dialogs.h"

#include "shell/command_registry.h"
#include "shell/dialogs/ata_task_file.h"
#include "shell/dialogs/custom_cdb.h"
#include "shell/dialogs/log_sense.h"
#include "shell/dialogs/mode_sense.h"
#include "shell/dialogs/read.h"
#include "shell/dialogs/report_dialogs.h"
#include "shell/dialogs/send_diag_pages.h"
#include "shell/dialogs/space.h"
#include "shell/dialogs/tape_alert_flags.h"
#include "shell/dialogs/tape_motion.h"
#include "shell/resource.h"

void RegisterShellDialogs() {
    RegisterCommandDialog<CCustomCdb>(ID_SCSI_CUSTOM_CDB);
    RegisterCommandDialog<CTapeAlertFlags>(ID_SCSI_TAPE_ALERT_FLAGS);
    RegisterCommandDialog<CSendDiagPage30>(ID_SENDDIAG_PAGE30);
    RegisterCommandDialog<CSendDiagPage98>(ID_SENDDIAG_PAGE98);
    RegisterCommandDialog<CSendDiagPage99>(ID_SENDDIAG_PAGE99);
    RegisterCommandDialog<CSpace>(ID_SCSI_SPACE);
    RegisterCommandDialog<CAtaTaskFile>(ID_ATA_CUSTOM_TASKFILE);
    // The lambda delays the call: passing the result of AtaDeviceReset() instead would run the
    // command during registration. It captures nothing, so it depends on no object that could go
    // away before the menu item is used.
    RegisterCommandHandler(ID_ATA_DEVICE_RESET, [](CMainFrame&) { AtaDeviceReset(); });
    RegisterCommandHandler(ID_ATA_IDENTIFY_DEVICE, [](CMainFrame&) { AtaIdentifyDevice(); });
    RegisterCommandHandler(ID_ATA_IDENTIFY_PACKET_DEVICE, [](CMainFrame&) { AtaIdentifyPacketDevice(); });
    // From here on each command again has a dialog, where its options are set before Execute.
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
