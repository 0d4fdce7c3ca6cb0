// What the read tools' commands open or run: Read Entire Tape..., Read A File..., Read Any Tape and
// TQ Load/Unload....
#pragma once

void RegisterReadTools();
