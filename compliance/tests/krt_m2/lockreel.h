// The lock reel test in the KRT personality of the VRK-M2: LockreelM2ScsiKrt over LockreelVrk3Krt.
// The class has no sub-tests: its run removes the repair code and waits for the drive.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/lockreel.h"
#include "compliance/tests/oem/plain.h"

class LockreelM2ScsiKrt : public krt::ScsiLayer<LockreelVrk3Krt> {};
