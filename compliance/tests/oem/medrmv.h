// PREVENT ALLOW MEDIUM REMOVAL in the OEM layers: the KRT class's prevent bit test catches the user
// exception of its initiator switch.
#pragma once

#include "compliance/tests/native_b/medrmv.h"
#include "compliance/tests/oem/commands.h"

class MedrmvVrk3Krt : public oem::Krt<MedrmvVrk3Morvale, oem::kMedrmv> {
public:
    i16 PreventBit(ui16 n) override;
};

using MedrmvVrk3Vq = oem::Vq<MedrmvVrk3Morvale, oem::kMedrmv>;
using MedrmvVrk3Brix = oem::Brix<MedrmvVrk3Morvale, oem::kMedrmv>;
