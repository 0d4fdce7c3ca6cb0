// WRITE BUFFER in the KRT personality of the VRK-M2: WritebufM2ScsiKrt over WritebufVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/writebuf.h"
#include "compliance/tests/oem/plain.h"

class WritebufM2ScsiKrt : public m2::WritebufM2Overrides<krt::ScsiLayer<WritebufVrk3Krt>> {};
