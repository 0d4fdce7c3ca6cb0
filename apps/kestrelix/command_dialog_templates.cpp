/*
 * Fills one resource set by passing the same r to seven functions in turn, each declared in its
 * own header. A further group of templates needs both its include and its call here to reach the
 * resources.
 */
#include "apps/kestrelix/command_dialog_templates.h"

#include "apps/kestrelix/canned_testing.h"
#include "apps/kestrelix/shell_dialog_templates.h"
#include "apps/kestrelix/tool_templates_read.h"
#include "apps/kestrelix/tool_templates_write.h"
#include "apps/kestrelix/tool_templates_engineering.h"
#include "apps/kestrelix/tool_templates_update.h"
#include "apps/kestrelix/suites.h"

using namespace afx::ui::rc;

void AddCommandDialogTemplates(afx::ui::ResourceSet& r) {
    // The command dialogs' templates join here as their dialogs are built.
    AddShellDialogTemplates(r);
    AddCannedTestingTemplate(r);
    AddWriteToolTemplates(r);
    AddEngineeringToolTemplates(r);
    AddReadToolTemplates(r);
    AddUpdateToolTemplates(r);
    AddSuiteTemplates(r);
}
