// The compliance suites: the templates of the regression suite dialogs (220, 221) and of the
// tester-script suite (218) in Kestrelix's resources, and their menu commands with the drive test.
#pragma once

#include "platform/afx/ui/resources.h"

void AddSuiteTemplates(afx::ui::ResourceSet& r);
void RegisterSuites();
