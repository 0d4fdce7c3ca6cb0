// READ BLOCK LIMITS in the Brix personality of the VRK-M2: ReadblkM2ScsiBrix over the generation-3 Brix
// class and ReadblkM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/readblk.h"
#include "compliance/tests/oem/plain.h"

class ReadblkM2ScsiBrix : public brix::ScsiLayer<ReadblkVrk3Brix> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kReadblkLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

class ReadblkM2SataBrix : public ReadblkM2Sata<ReadblkM2ScsiBrix> {};
