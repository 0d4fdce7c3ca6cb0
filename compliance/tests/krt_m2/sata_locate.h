// LOCATE in the KRT personality of the VRK-M2 over SATA: LocateM2SataKrt, the native SATA layer
// over LocateM2ScsiKrt; its immediate bit test says the drive is busy locating.
#pragma once

#include "compliance/tests/krt_m2/locate.h"

class LocateM2SataKrt : public LocateM2Sata<LocateM2ScsiKrt> {
public:
    i16 ImmediateBit(ui16 n) override {
        return m2::Run(Context(), n, m2::kImmediateLines, [](Steps& s) { m2::LocateImmediateBody(s, m2::kBusyLocating); });
    }
};
