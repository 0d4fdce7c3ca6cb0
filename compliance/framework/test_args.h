// The command line of a compliance run. The suite runners build it ("Kestrelix", "-index=%d",
// "-val=%s") and publish it in g_pTestArgs; the tests ask it for option values by prefix and for the
// drive personality they must test.
#pragma once

#include "platform/afx/core/afxstr.h"

class testArgs {
public:
    // Keeps the vector by reference: the object does not own argv.
    testArgs(int argc, char** argv, int extra);
    virtual ~testArgs();

    // The text after prefix in the first entry from the second on that begins with it (letter case
    // significant), or an empty text.
    CString GetArgValue(CString prefix);
    // "-person=": 0 native stand-alone (also when absent or empty), 1 and 2 native libraries, 3 VQ,
    // 4 KRT, 5 Brix, 6 and 7 Brix libraries, 8 the first-generation drive, 9 anything else.
    int GetPersonality();
    // "-depth=": "UNIT" 0, "UNIT_HUMAN" 1, "UNIT_HUMAN_SYSTEM" 2, anything else 3.
    int GetDepth();

    int argc;
    char** argv;
    int extra;
};

// The current run's arguments, set by a suite runner before it runs its tests.
extern testArgs* g_pTestArgs;
