// The WORM media tests on the VRK-M2: the SCSI layer keeps the generation-3 sub-tests.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_b/glc.h"

class GlcM2ScsiMorvale : public m2::ScsiLayer<GlcVrk3Morvale> {};

template <class Scsi>
class GlcM2Sata : public m2::SataLayer<Scsi> {};

class GlcM2SataMorvale : public GlcM2Sata<GlcM2ScsiMorvale> {};
