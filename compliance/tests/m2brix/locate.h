// LOCATE in the Brix personality of the VRK-M2: LocateM2ScsiBrix over the generation-3 Brix
// class and LocateM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/locate.h"
#include "compliance/tests/oem/plain.h"

class LocateM2ScsiBrix : public brix::ScsiLayer<LocateVrk3Brix> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kLocateLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
};

class LocateM2SataBrix : public LocateM2Sata<LocateM2ScsiBrix> {};
