// SEND DIAGNOSTIC in the KRT personality of the VRK-M2: SenddiagM2ScsiKrt over SenddiagVrk3Krt,
// which keeps the KRT service bit test (8).
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/senddiag.h"
#include "compliance/tests/oem/senddiag.h"

class SenddiagM2ScsiKrt : public m2::SenddiagM2Overrides<krt::ScsiLayer<SenddiagVrk3Krt>> {};
