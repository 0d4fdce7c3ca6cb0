// WRITE(6): WriteVrk2Morvale (generation 2) and WriteVrk3Morvale (generation 3), eight sub-tests
// each, all of the generation-2 layer. The generic sub-tests, the drive's write delay (buffered
// data kept for the delay and written within ten seconds after it) and the transfer lengths of
// fixed and variable blocks, each written block read back and compared.
#pragma once

#include "compliance/tests/native_a/native_test.h"

// The transfer lengths of the F-bit tests: after the short lengths, the runs of longer ones end at
// the first length above `limit` (the adapter's maximum transfer, where a layer bounds them); the
// illegal odd variable lengths start at firstOdd; senseLine is logged when the refusal of a fixed
// block of length 0 carries other sense.
struct TransferLengthForm {
    ui32 limit = 0xFFFFFFFF;
    ui32 firstOdd = 1;
    const char* senseLine = nullptr;
};
// The F bit set: one fixed block of each length, written, counted and read back compared.
void FixedLengthBody(Steps& s, const TransferLengthForm& form);
// The F bit clear: the odd lengths refused, then one variable block of each length.
void VariableLengthBody(Steps& s, const TransferLengthForm& form);

class WriteVrk2Morvale : public NativeTest {
public:
    WriteVrk2Morvale() : WriteVrk2Morvale(0) {}
    explicit WriteVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedB, Helper::Watchdog, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("writeVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "writeVrk2Morvale.val"; }

    // Sub-tests in slot order (run numbers 1 to 8 in both generations).
    virtual i16 ProperLun(ui16 n);
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 FlushData(ui16 n);
    virtual i16 HardReset(ui16 n);
    virtual i16 FixedLength(ui16 n);
    virtual i16 VariableLength(ui16 n);

protected:
    static const SubTest<WriteVrk2Morvale> kRunOrder[8];
};

class WriteVrk3Morvale : public WriteVrk2Morvale {
public:
    WriteVrk3Morvale() : WriteVrk2Morvale(0) {}
    explicit WriteVrk3Morvale(ui8 lunBits) : WriteVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Write"); }
    CString PrintHeader() override { return NativeHeader("writeVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "writeVrk3Morvale.val"; }
};
