// The templates of the Custom CDB, ATA task file, Send Diagnostics page (0x30, 0x98, 0x99), Space
// and Tape Alert Flags dialogs.
#pragma once

#include "platform/afx/ui/resources.h"

void AddCommandDialogTemplatesA(afx::ui::ResourceSet& r);
