// READ ATTRIBUTE in the VQ personality of the VRK-M2: ReadattribM2ScsiVq over ReadattribVrk3Vq, and
// ReadattribM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/readattrib.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class ReadattribM2ScsiVq : public vq::ScsiLayer<ReadattribVrk3Vq, vq::kVrk2Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kAttributeLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

class ReadattribM2SataVq : public ReadattribM2Sata<ReadattribM2ScsiVq, m2::PartitionLine::Named> {};
