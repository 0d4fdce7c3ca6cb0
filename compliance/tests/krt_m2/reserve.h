// RESERVE in the KRT personality of the VRK-M2: ReserveM2ScsiKrt over ReserveVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/reserve.h"
#include "compliance/tests/oem/plain.h"

class ReserveM2ScsiKrt : public m2::ReserveM2Overrides<krt::ScsiLayer<ReserveVrk3Krt>> {};
