// The vendor-specific attribute command: every sub-test is AttributeTest's (attribute_bodies.cpp)
// over the 12-byte CDB.
#include "compliance/tests/native_b/vscc.h"
