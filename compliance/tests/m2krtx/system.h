// The system test in the KRTX personality of the VRK-M2: SystemM2ScsiKrtx over the native SCSI
// class and SystemM2SataKrtx, the native SATA layer over it. Unlike the native SATA class, the KRTX
// one waits for the drive once, in the generation-3 runner.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/system.h"

class SystemM2ScsiKrtx : public krtx::ScsiLayer<SystemM2ScsiMorvale, "systemVrk3KRTX.val"> {};

class SystemM2SataKrtx : public SystemM2Sata<SystemM2ScsiKrtx> {};
