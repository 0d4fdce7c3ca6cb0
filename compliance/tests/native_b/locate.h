// LOCATE(10): LocateVrk2Morvale and LocateVrk3Morvale. Five generic sub-tests, the hard reset, and
// the immediate bit, BT bit, partition, block address and past-EOD tests; generation 3 runs the
// same sub-tests under its exclusion file.
#pragma once

#include "compliance/tests/native_a/native_test.h"

// The BT bit: three blocks and two filemarks written from BOT, then LOCATE to the last block with
// BT 0 and with BT 1. Generation 2 writes blocks of 1, 2 and 3 times 64 KiB; equalBlocks writes
// three of 64 KiB and locates under the options the position query left (the VRK-M2 form).
void BtBitBody(Steps& s, bool equalBlocks);

class LocateVrk2Morvale : public NativeTest {
public:
    LocateVrk2Morvale() : LocateVrk2Morvale(0) {}
    explicit LocateVrk2Morvale(ui8 lunBits)
        : NativeTest(lunBits, {Helper::LinkedC, Helper::Watchdog, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("locateVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "locateVrk2Morvale.val"; }

    // Sub-tests in slot order; the run order puts the hard reset (slot 7) at number 6 and the
    // immediate bit test (slot 6) at number 10.
    virtual i16 ProperLun(ui16 n);
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 FlushData(ui16 n);
    virtual i16 ImmediateBit(ui16 n);
    virtual i16 HardReset(ui16 n);
    virtual i16 BtBit(ui16 n);
    virtual i16 Partition(ui16 n);
    virtual i16 BlockAddress(ui16 n);
    virtual i16 PastEod(ui16 n);

protected:
    static const SubTest<LocateVrk2Morvale> kRunOrder[11];
};

class LocateVrk3Morvale : public LocateVrk2Morvale {
public:
    LocateVrk3Morvale() : LocateVrk2Morvale(0) {}
    explicit LocateVrk3Morvale(ui8 lunBits) : LocateVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Locate"); }
    CString PrintHeader() override { return NativeHeader("locateVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "locateVrk3Morvale.val"; }
};
