// ERASE in the VQ personality of the VRK-M2: EraseM2ScsiVq over EraseVrk3Vq, and
// EraseM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/erase.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class EraseM2ScsiVq : public vq::ScsiLayer<EraseVrk3Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kEraseLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 ImmediateBit(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::ImmediateBit); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
};

class EraseM2SataVq : public EraseM2Sata<EraseM2ScsiVq> {};
