// The servo test in the KRT personality of the VRK-M2: ServoM2ScsiKrt over ServoVrk3Krt. The KRT
// drive does not answer on the bus while a cartridge calibrates, so its mid-tape load test only says
// why it is not run.
#pragma once

#include "compliance/tests/krt_m2/krt_bodies.h"
#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/servo.h"
#include "compliance/tests/oem/plain.h"

class ServoM2ScsiKrt : public krt::ScsiLayer<ServoVrk3Krt> {
public:
    i16 MidTapeLoad(ui16 n) override { return krt::MidTapeLoadNote(Context(), n); }
};
