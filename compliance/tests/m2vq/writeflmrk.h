// WRITE FILEMARKS in the VQ personality of the VRK-M2: WriteflmrkM2ScsiVq over WriteflmrkVrk3Vq, and
// WriteflmrkM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/writeflmrk.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class WriteflmrkM2ScsiVq : public vq::ScsiLayer<WriteflmrkVrk3Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kWriteflmrkLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
};

class WriteflmrkM2SataVq : public WriteflmrkM2Sata<WriteflmrkM2ScsiVq> {};
