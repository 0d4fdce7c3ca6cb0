// READ(6): ReadVrk2Morvale (generation 2) and ReadVrk3Morvale (generation 3), the same ten
// sub-tests: four generic ones, reading back twelve written blocks under every combination of write
// scheme, compression, read scheme, SILI and a length two bytes short, exact or long, and the
// filemark, end-of-data and wrong-length reports.
#pragma once

#include "compliance/tests/native_a/native_test.h"

// Twelve blocks of 98, 100 and 102 bytes written fixed and variable, compression off and on, read
// back in both schemes at S - 2, S and S + 2 with SILI clear and set; without siliOverSata the reads
// with SILI set are left out when the run goes over SATA.
void Permutate100Body(Steps& s, bool siliOverSata);

class ReadVrk2Morvale : public NativeTest {
public:
    ReadVrk2Morvale() : ReadVrk2Morvale(0) {}
    // The watchdog is for the derived layers; no READ(6) sub-test starts it.
    explicit ReadVrk2Morvale(ui8 lunBits)
        : NativeTest(lunBits, {Helper::LinkedB, Helper::Watchdog, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("readVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "readVrk2Morvale.val"; }

    // Sub-tests in slot order (run numbers 1 to 10 in both generations).
    virtual i16 ProperLun(ui16 n);
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 Permutate100(ui16 n);
    virtual i16 Permutate64K(ui16 n);
    virtual i16 Permutate512K(ui16 n);
    virtual i16 ReadFilemark(ui16 n);
    virtual i16 ReadEod(ui16 n);
    virtual i16 WrongBlockSize(ui16 n);

protected:
    static const SubTest<ReadVrk2Morvale> kRunOrder[10];
};

class ReadVrk3Morvale : public ReadVrk2Morvale {
public:
    ReadVrk3Morvale() : ReadVrk2Morvale(0) {}
    explicit ReadVrk3Morvale(ui8 lunBits) : ReadVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Read"); }
    CString PrintHeader() override { return NativeHeader("readVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "readVrk3Morvale.val"; }
};
