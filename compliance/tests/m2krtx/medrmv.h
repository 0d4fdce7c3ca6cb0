// PREVENT ALLOW MEDIUM REMOVAL in the KRTX personality of the VRK-M2: MedrmvM2ScsiKrtx over the
// native SCSI class and MedrmvM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/medrmv.h"

class MedrmvM2ScsiKrtx : public krtx::ScsiLayer<MedrmvM2ScsiMorvale, "medrmvVrk3KRTX.val"> {};

class MedrmvM2SataKrtx : public MedrmvM2Sata<MedrmvM2ScsiKrtx> {};
