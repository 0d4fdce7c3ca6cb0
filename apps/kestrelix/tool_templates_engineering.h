// The templates of the engineering tools: 5163 CAM Test, Convert CAM Files, Schematic to UCF, EV
// Dump, EV Dump Decrypt, Domain Validation and Glacet Media.
#pragma once

#include "platform/afx/ui/resources.h"

void AddEngineeringToolTemplates(afx::ui::ResourceSet& r);
