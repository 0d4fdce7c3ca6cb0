// WRITE(6) in the KRT personality of the VRK-M2: WriteM2ScsiKrt over WriteVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/write.h"
#include "compliance/tests/oem/plain.h"

class WriteM2ScsiKrt : public m2::WriteM2Overrides<krt::ScsiLayer<WriteVrk3Krt>> {};
