// SEND DIAGNOSTIC in the VQ personality of the VRK-M2: SenddiagM2ScsiVq over SenddiagVrk3Vq, and
// SenddiagM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/senddiag.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/senddiag.h"

class SenddiagM2ScsiVq : public m2::SenddiagM2Overrides<vq::ScsiLayer<SenddiagVrk3Vq>> {};

class SenddiagM2SataVq : public SenddiagM2Sata<SenddiagM2ScsiVq> {};
