// SEND DIAGNOSTIC in the KRTX personality of the VRK-M2: SenddiagM2ScsiKrtx over the native SCSI
// class and SenddiagM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/senddiag.h"

class SenddiagM2ScsiKrtx : public krtx::ScsiLayer<SenddiagM2ScsiMorvale, "senddiagVrk3KRTX.val"> {};

class SenddiagM2SataKrtx : public SenddiagM2Sata<SenddiagM2ScsiKrtx> {};
