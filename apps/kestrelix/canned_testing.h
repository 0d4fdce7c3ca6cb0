// The Canned Testing dialog: its template (and that of the seek time test's parameters dialog,
// which a run opens) in Kestrelix's resources, and its menu command.
#pragma once

#include "platform/afx/ui/resources.h"

void AddCannedTestingTemplate(afx::ui::ResourceSet& r);
void RegisterCannedTesting();
