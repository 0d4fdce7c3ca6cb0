// WRITE FILEMARKS in the Brix personality of the VRK-M2: WriteflmrkM2ScsiBrix over the generation-3 Brix
// class and WriteflmrkM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/writeflmrk.h"
#include "compliance/tests/oem/plain.h"

class WriteflmrkM2ScsiBrix : public brix::ScsiLayer<WriteflmrkVrk3Brix> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kWriteflmrkLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
};

class WriteflmrkM2SataBrix : public WriteflmrkM2Sata<WriteflmrkM2ScsiBrix> {};
