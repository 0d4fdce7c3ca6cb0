// LOCATE in the KRT personality of the VRK-M2: LocateM2ScsiKrt over LocateVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/locate.h"
#include "compliance/tests/oem/plain.h"

class LocateM2ScsiKrt : public m2::LocateM2Overrides<krt::ScsiLayer<LocateVrk3Krt>> {};
