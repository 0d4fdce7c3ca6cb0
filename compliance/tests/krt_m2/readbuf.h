// READ BUFFER in the KRT personality of the VRK-M2: ReadbufM2ScsiKrt over ReadbufVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/readbuf.h"
#include "compliance/tests/oem/plain.h"

class ReadbufM2ScsiKrt : public m2::ReadbufM2Overrides<krt::ScsiLayer<ReadbufVrk3Krt>> {};
