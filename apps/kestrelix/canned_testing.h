// The Canned Testing dialog: its template in Kestrelix's resources and its menu command.
#pragma once

#include "platform/afx/ui/resources.h"

void AddCannedTestingTemplate(afx::ui::ResourceSet& r);
void RegisterCannedTesting();
