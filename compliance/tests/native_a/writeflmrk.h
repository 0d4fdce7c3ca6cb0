// WRITE FILEMARKS(6): WriteflmrkVrk2Morvale (generation 2) and WriteflmrkVrk3Morvale (generation 3),
// nine sub-tests each. The generic sub-tests, whether the command flushes buffered data with and
// without the immediate bit, how fast it returns with it, the refused setmark bit and a filemark
// written in the middle of recorded data.
#pragma once

#include "compliance/tests/native_a/native_test.h"

class WriteflmrkVrk2Morvale : public NativeTest {
public:
    WriteflmrkVrk2Morvale() : WriteflmrkVrk2Morvale(0) {}
    explicit WriteflmrkVrk2Morvale(ui8 lunBits)
        : NativeTest(lunBits, {Helper::LinkedB, Helper::Watchdog, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("writeflmrkVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "writeflmrkVrk2Morvale.val"; }

    // Sub-tests in slot order; numbers 6 and 7 run slots 7 and 6.
    virtual i16 ProperLun(ui16 n);
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 FlushData(ui16 n);
    virtual i16 ImmediateBit(ui16 n);
    virtual i16 HardReset(ui16 n);
    virtual i16 WsmkBit(ui16 n);
    virtual i16 DataAppending(ui16 n);

protected:
    static const SubTest<WriteflmrkVrk2Morvale> kRunOrder[9];
};

class WriteflmrkVrk3Morvale : public WriteflmrkVrk2Morvale {
public:
    WriteflmrkVrk3Morvale() : WriteflmrkVrk2Morvale(0) {}
    explicit WriteflmrkVrk3Morvale(ui8 lunBits) : WriteflmrkVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Writeflmrk"); }
    CString PrintHeader() override { return NativeHeader("writeflmrkVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "writeflmrkVrk3Morvale.val"; }

    // Guarded: with IMMED the drive keeps the data buffered; more marks with IMMED.
    i16 FlushData(ui16 n) override;
    i16 ImmediateBit(ui16 n) override;
};
