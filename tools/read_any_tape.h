// Read Any Tape: maps an unknown tape. It rewinds and reads the whole tape in variable mode,
// learning each block's length from the incorrect-length reads, and logs the tape as runs of
// equal-sized data blocks and runs of filemarks with their start positions, then the totals. It
// has no dialog and no parameters.
#pragma once

#include "platform/afx/core/afx.h"

UINT ReadAnyTapeThread(LPVOID pParam);

class CReadAnyTape {
public:
    // Starts ReadAnyTapeThread (no parameter, normal priority); 0.
    int Start();
};
