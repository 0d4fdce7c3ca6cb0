/*
 * Binds ten menu command ids: seven open a dialog class through RegisterCommandDialog, and three
 * ATA commands run a free function through a handler.
 */
#include "apps/kestrelix/commands_a.h"

#include "shell/command_registry.h"
#include "shell/dialogs_a/ata_task_file.h"
#include "shell/dialogs_a/custom_cdb.h"
#include "shell/dialogs_a/send_diag_pages.h"
#include "shell/dialogs_a/space.h"
#include "shell/dialogs_a/tape_alert_flags.h"
#include "shell/resource.h"

void RegisterCommandDialogsA() {
    RegisterCommandDialog<CCustomCdb>(ID_SCSI_CUSTOM_CDB);
    RegisterCommandDialog<CTapeAlertFlags>(ID_SCSI_TAPE_ALERT_FLAGS);
    RegisterCommandDialog<CSendDiagPage30>(ID_SENDDIAG_PAGE30);
    RegisterCommandDialog<CSendDiagPage98>(ID_SENDDIAG_PAGE98);
    RegisterCommandDialog<CSendDiagPage99>(ID_SENDDIAG_PAGE99);
    RegisterCommandDialog<CSpace>(ID_SCSI_SPACE);
    RegisterCommandDialog<CAtaTaskFile>(ID_ATA_CUSTOM_TASKFILE);
    // These three need no input from the user, so no dialog is opened. The handler signature
    // supplies the main frame, which stays unnamed because it is not used.
    RegisterCommandHandler(ID_ATA_DEVICE_RESET, [](CMainFrame&) { AtaDeviceReset(); });
    RegisterCommandHandler(ID_ATA_IDENTIFY_DEVICE, [](CMainFrame&) { AtaIdentifyDevice(); });
    RegisterCommandHandler(ID_ATA_IDENTIFY_PACKET_DEVICE, [](CMainFrame&) { AtaIdentifyPacketDevice(); });
}
