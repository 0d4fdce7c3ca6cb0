// SET DEVICE IDENTIFIER in the KRT personality of the VRK-M2: SetdevidM2ScsiKrt over
// SetdevidVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/setdevid.h"
#include "compliance/tests/oem/plain.h"

class SetdevidM2ScsiKrt : public krt::ScsiLayer<SetdevidVrk3Krt> {
public:
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 ParamListLength(ui16 n) override {
        return m2::Run(Context(), n, m2::kSetdevidListLengthLines, [](Steps& s) { m2::SetdevidListLengthBody(s, false); });
    }
};
