// READ ATTRIBUTE in the Brix personality of the VRK-M2: ReadattribM2ScsiBrix over the generation-3 Brix
// class and ReadattribM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/readattrib.h"
#include "compliance/tests/oem/plain.h"

class ReadattribM2ScsiBrix : public brix::ScsiLayer<ReadattribVrk3Brix, brix::kVrk2Brix> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kAttributeLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

class ReadattribM2SataBrix : public ReadattribM2Sata<ReadattribM2ScsiBrix, m2::PartitionLine::Named> {};
