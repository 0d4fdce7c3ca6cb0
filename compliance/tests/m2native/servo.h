// The servo tests on the VRK-M2: both layers keep the generation-3 sub-tests.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/servo.h"

class ServoM2ScsiMorvale : public m2::ScsiLayer<ServoVrk3Morvale> {};

template <class Scsi>
class ServoM2Sata : public m2::SataLayer<Scsi> {};

class ServoM2SataMorvale : public ServoM2Sata<ServoM2ScsiMorvale> {};
