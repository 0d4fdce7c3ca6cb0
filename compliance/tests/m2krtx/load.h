// LOAD UNLOAD in the KRTX personality of the VRK-M2: LoadM2ScsiKrtx over the native SCSI class and
// LoadM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/load.h"

class LoadM2ScsiKrtx : public krtx::ScsiLayer<LoadM2ScsiMorvale, "loadVrk3KRTX.val"> {};

class LoadM2SataKrtx : public LoadM2Sata<LoadM2ScsiKrtx> {};
