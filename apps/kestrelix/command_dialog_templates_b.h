// The templates of the tape-motion, report, Log Sense, Mode Sense and Read dialogs.
#pragma once

#include "platform/afx/ui/resources.h"

void AddCommandDialogTemplatesB(afx::ui::ResourceSet& r);
