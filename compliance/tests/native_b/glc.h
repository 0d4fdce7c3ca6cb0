// WORM media: GlcVrk3Morvale, generation 3 only. Creating WORM cartridges through the MEDIUM TYPE
// attribute and when that must be refused, what a WORM cartridge accepts and refuses, its TapeAlert
// flag 0x3C, reading it back, a tampered WORM cartridge and appending to a new one. The sub-tests
// turn degaussed cartridges into WORM cartridges for good: they run on a drive whose operator
// supplies them (the virtual drive in the tests).
#pragma once

#include "compliance/tests/native_a/native_test.h"
#include "compliance/tests/native_b/attribute_bodies.h"

class GlcVrk3Morvale : public NativeTest {
public:
    GlcVrk3Morvale() : GlcVrk3Morvale(0) {}
    explicit GlcVrk3Morvale(ui8 lunBits) : NativeTest(lunBits, {}) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Glc"); }
    CString PrintHeader() override { return NativeHeader("glcVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "glcVrk3Morvale.val"; }

    virtual i16 CreatingWorm(ui16 n);
    virtual i16 AccessOperations(ui16 n);
    virtual i16 ReadWorm(ui16 n);
    virtual i16 TamperedWorm(ui16 n);
    virtual i16 DegaussedAppend(ui16 n);

protected:
    static const SubTest<GlcVrk3Morvale> kRunOrder[5];
    // The attribute command pair the sub-tests read and write the medium type with.
    virtual const attr::Command& AttributeCommand() const { return attr::kReadAttribute; }
};
