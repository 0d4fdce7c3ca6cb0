// What the code-update tools' menu commands open.
#pragma once

void RegisterUpdateTools();
