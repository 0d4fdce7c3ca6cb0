// READ POSITION in the VQ personality of the VRK-M2: ReadposM2ScsiVq over ReadposVrk3Vq, and
// ReadposM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/readpos.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class ReadposM2ScsiVq : public vq::ScsiLayer<ReadposVrk3Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kReadposLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

class ReadposM2SataVq : public ReadposM2Sata<ReadposM2ScsiVq> {};
