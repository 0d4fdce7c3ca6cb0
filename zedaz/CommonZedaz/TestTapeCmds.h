// The tape-command module ("TapeCmds", two subtests): one block of every size from 4 to 65,791
// bytes written from BOT, then read back with a hardware compare (subtest 1) and verified with
// VERIFY (subtest 2), which writes the blocks itself when no earlier pass did.
#pragma once

#include "zedaz/CommonZedaz/TestModule.h"

class TestTapeCmds : public TestModule {
public:
    explicit TestTapeCmds(Tester& tester);
    ~TestTapeCmds() override = default;

    bool RunSubtest(int index) override;
    CString GetName() override { return "TapeCmds"; }
    // False, after the tester's notice, without a tape.
    bool Setup() override;

    bool ReadAndValidate();
    bool Verify();

    static constexpr DWORD FirstSize = 4;
    static constexpr DWORD SizeLimit = 65792;  // exclusive
    static constexpr DWORD ProgressInterval = 10000;

private:
    DWORD nextSize(DWORD size);
    // Both passes: the read (verify false) or the verify of every block from BOT.
    bool pass(bool verify);
};
