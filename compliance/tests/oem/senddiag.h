// SEND DIAGNOSTIC in the OEM layers: the KRT drive translates a firmware error code into sense
// data (a repair code), which its service bit test sets, sees and removes.
#pragma once

#include "compliance/tests/native_a/senddiag.h"
#include "compliance/tests/oem/commands.h"

class SenddiagVrk3Krt : public oem::Krt<SenddiagVrk3Morvale, oem::kSenddiag> {
public:
    i16 ServiceBit(ui16 n) override;
};

using SenddiagVrk3Vq = oem::Vq<SenddiagVrk3Morvale, oem::kSenddiag>;
using SenddiagVrk3Brix = oem::Brix<SenddiagVrk3Morvale, oem::kSenddiag>;
