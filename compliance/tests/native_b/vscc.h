// The vendor-specific attribute command (0xCC): VsccVrk3Morvale, generation 3 only: the sixteen
// sub-tests of READ ATTRIBUTE through the 12-byte CDB, whose refusals carry no field pointer. Its
// banner names generation 2 in line 3.
#pragma once

#include "compliance/tests/native_b/attribute_bodies.h"

class VsccVrk3Morvale : public AttributeReadTest {
public:
    VsccVrk3Morvale() : VsccVrk3Morvale(0) {}
    explicit VsccVrk3Morvale(ui8 lunBits)
        : AttributeReadTest(lunBits, {Helper::LinkedA, Helper::LinkedE}, attr::kVendorAttribute, generic::Stub::E) {}

    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Vscc"); }
    CString PrintHeader() override { return NativeHeader("vsccVrk3.exe", 2); }
    const char* GetValidationFileName() override { return "vsccVrk3Morvale.val"; }

protected:
    std::vector<generic::ReservedByte> ReservedBits() const override { return {{1, 0xE0}, {10, 0xFF}, {11, 0x3C}}; }
};
