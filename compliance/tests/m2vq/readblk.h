// READ BLOCK LIMITS in the VQ personality of the VRK-M2: ReadblkM2ScsiVq over ReadblkVrk3Vq, and
// ReadblkM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/readblk.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class ReadblkM2ScsiVq : public vq::ScsiLayer<ReadblkVrk3Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kReadblkLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

class ReadblkM2SataVq : public ReadblkM2Sata<ReadblkM2ScsiVq> {};
