// Kestrelix's resources as declarative data in one place: the menu, toolbar and accelerators of
// the main frame, the string table (every command's status-bar prompt and tooltip), the icons and
// the splash bitmap, and the dialog templates (the dialog bar, the connection dialog, the About box
// and the command dialogs).
//
// The program installs them at start (afx::ui::installResources(KestrelixResources())); the tests
// of the shell and of the command dialogs do the same. A command dialog's template is added to the
// dialog section of resources.cpp with the id its class passes to CCommandDialog.
#pragma once

#include <memory>

#include "platform/afx/ui/resources.h"

std::shared_ptr<afx::ui::ResourceSet> KestrelixResources();
