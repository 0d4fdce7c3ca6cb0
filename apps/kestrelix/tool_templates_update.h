// The templates of the code-update tools: Firmware and Create CUP Tape.
#pragma once

#include "platform/afx/ui/resources.h"

void AddUpdateToolTemplates(afx::ui::ResourceSet& r);
