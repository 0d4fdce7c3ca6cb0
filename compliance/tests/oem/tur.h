// TEST UNIT READY in the OEM layers. The VQ class's unit attention test switches the tester back to
// its own initiator in its handler, which the simulated tester refuses again: the exception leaves
// the run without the failure line.
#pragma once

#include "compliance/tests/native_a/tur.h"
#include "compliance/tests/oem/commands.h"

using TurVrk3Krt = oem::Krt<TurVrk3Morvale, oem::kTur>;

class TurVrk3Vq : public oem::Vq<TurVrk3Morvale, oem::kTur> {
public:
    i16 UnitAttentionInitiators(ui16 n) override;
};

using TurVrk3Brix = oem::Brix<TurVrk3Morvale, oem::kTur>;
