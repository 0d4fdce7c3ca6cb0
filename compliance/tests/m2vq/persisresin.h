// PERSISTENT RESERVE IN in the VQ personality of the VRK-M2: PersisresinM2ScsiVq over PersisresinVrk3Vq, and
// PersisresinM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/persisresin.h"
#include "compliance/tests/krt_m2/sata_persisresout.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class PersisresinM2ScsiVq : public m2::PersisresinM2OemOverrides<vq::ScsiLayer<PersisresinVrk3Vq>> {};

// Over SATA the class only waits for the drive; its banner names the maker's personality, as the
// KRT one's does.
class PersisresinM2SataVq : public krt::NativeBanner<PersisresinM2Sata<PersisresinM2ScsiVq>> {};
