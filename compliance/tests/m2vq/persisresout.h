// PERSISTENT RESERVE OUT in the VQ personality of the VRK-M2: PersisresoutM2ScsiVq over PersisresoutVrk3Vq, and
// PersisresoutM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/persisresout.h"
#include "compliance/tests/krt_m2/sata_persisresout.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/persisresout.h"

class PersisresoutM2ScsiVq
    : public m2::PersisresoutM2Overrides<vq::ScsiLayer<PersisresoutVrk3Vq, vq::kVrk3Vq, m2::kScsiExeProgram>> {};

// Over SATA the class only waits for the drive; its banner names the maker's personality, as the
// KRT one's does.
class PersisresoutM2SataVq : public krt::NativeBanner<PersisresoutM2Sata<PersisresoutM2ScsiVq>> {};
