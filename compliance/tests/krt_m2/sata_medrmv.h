// PREVENT ALLOW MEDIUM REMOVAL in the KRT personality of the VRK-M2 over SATA: MedrmvM2SataKrt, the
// native SATA layer over MedrmvM2ScsiKrt; its prevent bit test is the KRT SCSI class's.
#pragma once

#include "compliance/tests/krt_m2/medrmv.h"

class MedrmvM2SataKrt : public MedrmvM2Sata<MedrmvM2ScsiKrt> {};
