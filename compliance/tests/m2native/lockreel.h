// The reel lock test on the VRK-M2: no sub-test in either layer (a run only waits for the drive).
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_b/lockreel.h"

class LockreelM2ScsiMorvale : public m2::ScsiLayer<LockreelVrk3Morvale> {};

template <class Scsi>
class LockreelM2Sata : public m2::SataLayer<Scsi> {};

class LockreelM2SataMorvale : public LockreelM2Sata<LockreelM2ScsiMorvale> {};
