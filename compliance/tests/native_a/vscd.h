// The vendor-specific attribute commands 0xCD (write attributes) and 0xCC (read attribute values):
// VscdVrk3Morvale, a generation-3-only class. Its eleven guarded sub-tests are those of WRITE
// ATTRIBUTE with the 12-byte layout of the vendor commands, whose rejections carry no sense-key
// specific bytes.
#pragma once

#include "compliance/tests/native_a/native_test.h"

class VscdVrk3Morvale : public NativeTest {
public:
    VscdVrk3Morvale() : VscdVrk3Morvale(0) {}
    explicit VscdVrk3Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedA, Helper::LinkedE}) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Vscd"); }
    // The generation-3-only classes print the generation-2 personality line.
    CString PrintHeader() override { return NativeHeader("vscdVrk3.exe", 2); }
    const char* GetValidationFileName() override { return "vscdVrk3Morvale.val"; }

    // Sub-tests in slot order (run numbers 1 to 11), all guarded.
    virtual i16 ProperLun(ui16 n);
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 FlushData(ui16 n);
    virtual i16 VolumeNumber(ui16 n);
    virtual i16 PartitionNumber(ui16 n);
    virtual i16 ListLength(ui16 n);
    virtual i16 ListOutOfOrder(ui16 n);
    virtual i16 UnsupportedAttributes(ui16 n);
    virtual i16 ReadOnlyAttributes(ui16 n);

protected:
    static const SubTest<VscdVrk3Morvale> kRunOrder[11];
};
