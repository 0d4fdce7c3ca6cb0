// What the engineering tools' menu commands open.
#pragma once

void RegisterEngineeringTools();
