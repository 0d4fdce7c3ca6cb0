// The templates of the read tools: Read Tape, Read A File and the Load/Unload test.
#pragma once

#include "platform/afx/ui/resources.h"

void AddReadToolTemplates(afx::ui::ResourceSet& r);
