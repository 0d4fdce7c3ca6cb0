// READ(6) in the VQ personality of the VRK-M2: ReadM2ScsiVq over ReadVrk3Vq, and
// ReadM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/read.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class ReadM2ScsiVq : public vq::ScsiLayer<ReadVrk3Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kReadLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 Permutate64K(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::Permutate64K); }
    i16 Permutate512K(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::Permutate512K); }
    i16 ReadEod(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::ReadEod); }
};

class ReadM2SataVq : public ReadM2Sata<ReadM2ScsiVq> {};
