#include "compliance/tests/m2native/misc.h"

#include "compliance/tests/native_b/attribute_bodies.h"

namespace m2 {

// 0x18, 0x39 and 0x3A are never sent.
void MiscUnsupportedBody(Steps& s, int commandSet) { ::MiscUnsupportedBody(s, commandSet, {0x18, 0x39, 0x3A}); }

void DegaussedAttributesBody(Steps& s, bool device) { attr::DegaussedBody(s, attr::kVendorAttribute, device); }

}  // namespace m2
