// SEND DIAGNOSTIC in the KRT personality of the VRK-M2 over SATA: SenddiagM2SataKrt, the native
// SATA layer over SenddiagM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/senddiag.h"

class SenddiagM2SataKrt : public SenddiagM2Sata<SenddiagM2ScsiKrt> {};
