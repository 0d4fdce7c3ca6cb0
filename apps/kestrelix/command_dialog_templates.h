// The dialog templates of the command dialogs and tool dialogs, added to Kestrelix's resources.
#pragma once

#include "platform/afx/ui/resources.h"

// One template per command dialog, with the id its class passes to CCommandDialog, e.g.
//   r.dialog(165, "Erase", 0, 0, 186, 47).add(DEFPUSHBUTTON("Execute", 1345, 129, 7, 50, 14)) ...
void AddCommandDialogTemplates(afx::ui::ResourceSet& r);
