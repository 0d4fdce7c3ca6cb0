// The locate module ("LocateRead", one subtest): spaces to the end of data, then locates to random
// objects of the tape, each locate timed, and after a share of them reads up to a hundred blocks;
// optionally rewinds after every so many locates and unloads the tape before and after. "q" on the
// console ends the pass.
#pragma once

#include "zedaz/CommonZedaz/TestModule.h"

class TestLocateRead : public TestModule {
public:
    explicit TestLocateRead(Tester& tester);
    ~TestLocateRead() override = default;

    bool RunSubtest(int index) override;
    CString GetName() override { return "LocateRead"; }
    bool Setup() override { return true; }

    bool Subtest1();
    // `count` locates (0xFFFFFFFF: until stopped); true also when "q" ended it.
    bool LocatePass(DWORD count);
    // The short name of a density code, "Unknown" for any other.
    static const char* DensityName(BYTE code);
};
