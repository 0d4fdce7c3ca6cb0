// READ POSITION in the Brix personality of the VRK-M2: ReadposM2ScsiBrix over the generation-3 Brix
// class and ReadposM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/readpos.h"
#include "compliance/tests/oem/plain.h"

class ReadposM2ScsiBrix : public brix::ScsiLayer<ReadposVrk3Brix> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kReadposLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

class ReadposM2SataBrix : public ReadposM2Sata<ReadposM2ScsiBrix> {};
