// ERASE in the KRT personality of the VRK-M2: EraseM2ScsiKrt over EraseVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/erase.h"
#include "compliance/tests/oem/plain.h"

class EraseM2ScsiKrt : public m2::EraseM2Overrides<krt::ScsiLayer<EraseVrk3Krt>> {};
