// ERASE(6): EraseVrk2Morvale (eight sub-tests) and EraseVrk3Morvale (a ninth: the immediate answer
// of a long erase on a degaussed cartridge).
#pragma once

#include "compliance/tests/native_a/native_test.h"

class EraseVrk2Morvale : public NativeTest {
public:
    EraseVrk2Morvale() : EraseVrk2Morvale(0) {}
    explicit EraseVrk2Morvale(ui8 lunBits)
        : NativeTest(lunBits, {Helper::LinkedB, Helper::Watchdog, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("eraseVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "eraseVrk2Morvale.val"; }

    // Slot order; the run order takes the long bit (slot 8) as 5, away from BOT (5) as 6 and the
    // immediate bit (6) as 8.
    virtual i16 ProperLun(ui16 n);
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 AwayFromBot(ui16 n);
    virtual i16 ImmediateBit(ui16 n);
    virtual i16 HardReset(ui16 n);
    virtual i16 LongBit(ui16 n);

protected:
    static const SubTest<EraseVrk2Morvale> kRunOrder[8];
};

class EraseVrk3Morvale : public EraseVrk2Morvale {
public:
    EraseVrk3Morvale() : EraseVrk2Morvale(0) {}
    explicit EraseVrk3Morvale(ui8 lunBits) : EraseVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Erase"); }
    CString PrintHeader() override { return NativeHeader("eraseVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "eraseVrk3Morvale.val"; }

    virtual i16 ImmediateDegaussed(ui16 n);

protected:
    static const SubTest<EraseVrk3Morvale> kRunOrder3[9];
};
