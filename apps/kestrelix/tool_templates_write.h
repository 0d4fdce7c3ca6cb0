// The templates of the write tools: Write/Read Tape, Write Tape, Write, Write A File, Write/Read
// Pattern and Write Filemarks.
#pragma once

#include "platform/afx/ui/resources.h"

void AddWriteToolTemplates(afx::ui::ResourceSet& r);
