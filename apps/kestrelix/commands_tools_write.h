// What the write tools' commands open: Write..., Write Filemarks..., Write/Read Tape..., Write
// Entire Tape..., Write A File... and Write/Read Pattern....
#pragma once

void RegisterWriteTools();
