// READ ATTRIBUTE: every sub-test is AttributeReadTest's (attribute_bodies.cpp) over the 16-byte CDB.
#include "compliance/tests/native_b/readattrib.h"
