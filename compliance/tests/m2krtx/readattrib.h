// READ ATTRIBUTE in the KRTX personality of the VRK-M2: ReadattribM2ScsiKrtx over the native SCSI
// class and ReadattribM2SataKrtx, the native SATA layer over it. The attribute commands keep the
// generation-2 configuration line.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/readattrib.h"

class ReadattribM2ScsiKrtx
    : public krtx::ScsiLayer<ReadattribM2ScsiMorvale, "readattribVrk3KRTX.val", krtx::kVrk2Krtx> {};

class ReadattribM2SataKrtx : public ReadattribM2Sata<ReadattribM2ScsiKrtx> {};
