// The vendor-specific attribute commands 0xCD (write attributes) and 0xCC (read attribute values):
// VscdVrk3Morvale, a generation-3-only class. Its eleven guarded sub-tests are those of WRITE
// ATTRIBUTE (AttributeTest) with the 12-byte layout of the vendor commands, whose rejections carry
// no sense-key specific bytes.
#pragma once

#include "compliance/tests/native_a/writeattrib.h"

extern const attributes::Form kVendorAttributeForm;

class VscdVrk3Morvale : public AttributeTest {
public:
    VscdVrk3Morvale() : VscdVrk3Morvale(0) {}
    explicit VscdVrk3Morvale(ui8 lunBits) : AttributeTest(lunBits, {Helper::LinkedA, Helper::LinkedE}, kVendorAttributeForm) {}

    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Vscd"); }
    // The generation-3-only classes print the generation-2 personality line.
    CString PrintHeader() override { return NativeHeader("vscdVrk3.exe", 2); }
    const char* GetValidationFileName() override { return "vscdVrk3Morvale.val"; }
};
