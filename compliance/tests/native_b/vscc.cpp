// The vendor-specific attribute command: every sub-test is AttributeReadTest's (attribute_bodies.cpp)
// over the 12-byte CDB.
#include "compliance/tests/native_b/vscc.h"
