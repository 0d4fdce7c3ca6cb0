// WRITE ATTRIBUTE in the KRTX personality of the VRK-M2: WriteattribM2ScsiKrtx over the native SCSI
// class and WriteattribM2SataKrtx, the native SATA layer over it. The attribute commands keep the
// generation-2 configuration line.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/writeattrib.h"

class WriteattribM2ScsiKrtx
    : public krtx::ScsiLayer<WriteattribM2ScsiMorvale, "writeattribVrk3KRTX.val", krtx::kVrk2Krtx> {};

class WriteattribM2SataKrtx : public WriteattribM2Sata<WriteattribM2ScsiKrtx> {};
