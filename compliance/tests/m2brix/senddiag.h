// SEND DIAGNOSTIC in the Brix personality of the VRK-M2: SenddiagM2ScsiBrix over the generation-3 Brix
// class and SenddiagM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/senddiag.h"
#include "compliance/tests/oem/senddiag.h"

class SenddiagM2ScsiBrix : public m2::SenddiagM2Overrides<brix::ScsiLayer<SenddiagVrk3Brix>> {};

class SenddiagM2SataBrix : public SenddiagM2Sata<SenddiagM2ScsiBrix> {};
