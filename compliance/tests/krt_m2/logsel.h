// LOG SELECT in the KRT personality of the VRK-M2: LogselM2ScsiKrt over LogselVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/logsel.h"
#include "compliance/tests/oem/logsel.h"

class LogselM2ScsiKrt : public m2::LogselM2Overrides<krt::ScsiLayer<LogselVrk3Krt>> {
public:
    i16 ListLength(ui16 n) override {
        return m2::Run(Context(), n, m2::kLogselListLengthLines, m2::LogselListLengthBody);
    }
};
