// READ ATTRIBUTE (0x8C): ReadattribVrk3Morvale, generation 3 only: the sixteen attribute sub-tests
// of AttributeReadTest over the 16-byte CDB, refusals with field pointers. Its banner names generation
// 2 in line 3.
#pragma once

#include "compliance/tests/native_b/attribute_bodies.h"

class ReadattribVrk3Morvale : public AttributeReadTest {
public:
    ReadattribVrk3Morvale() : ReadattribVrk3Morvale(0) {}
    explicit ReadattribVrk3Morvale(ui8 lunBits)
        : AttributeReadTest(lunBits, {Helper::LinkedA, Helper::LinkedD}, attr::kReadAttribute, generic::Stub::D) {}

    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Readattrib"); }
    CString PrintHeader() override { return NativeHeader("readattribVrk3.exe", 2); }
    const char* GetValidationFileName() override { return "readattribVrk3Morvale.val"; }

protected:
    std::vector<generic::ReservedByte> ReservedBits() const override {
        return {{1, 0xE0}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {6, 0xFF}, {14, 0xFF}, {15, 0x3C}};
    }
};
