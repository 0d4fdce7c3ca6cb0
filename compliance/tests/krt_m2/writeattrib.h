// WRITE ATTRIBUTE in the KRT personality of the VRK-M2: WriteattribM2ScsiKrt over
// WriteattribVrk3Krt, with the generation-2 configuration line.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/writeattrib.h"
#include "compliance/tests/oem/plain.h"

class WriteattribM2ScsiKrt : public m2::WriteattribM2Overrides<krt::ScsiLayer<WriteattribVrk3Krt, krt::kVrk2Krt>> {};
