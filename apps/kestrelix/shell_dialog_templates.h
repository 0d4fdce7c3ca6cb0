// The templates of the shell's own command dialogs (shell/dialogs/): Custom CDB, ATA task file, the
// Send Diagnostics pages (0x30, 0x98, 0x99), Space, Tape Alert Flags, the tape-motion and report
// dialogs, Log Sense, Mode Sense and Read.
#pragma once

#include "platform/afx/ui/resources.h"

void AddShellDialogTemplates(afx::ui::ResourceSet& r);
