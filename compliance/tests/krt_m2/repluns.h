// REPORT LUNS in the KRT personality of the VRK-M2: ReplunsM2ScsiKrt over ReplunsVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/repluns.h"
#include "compliance/tests/oem/plain.h"

class ReplunsM2ScsiKrt : public m2::ReplunsM2Overrides<krt::ScsiLayer<ReplunsVrk3Krt>> {};
