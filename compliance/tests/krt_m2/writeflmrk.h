// WRITE FILEMARKS in the KRT personality of the VRK-M2: WriteflmrkM2ScsiKrt over WriteflmrkVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/writeflmrk.h"
#include "compliance/tests/oem/plain.h"

class WriteflmrkM2ScsiKrt : public m2::WriteflmrkM2Overrides<krt::ScsiLayer<WriteflmrkVrk3Krt>> {};
