// WRITE ATTRIBUTE in the Brix personality of the VRK-M2: WriteattribM2ScsiBrix over the generation-3 Brix
// class and WriteattribM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/writeattrib.h"
#include "compliance/tests/oem/plain.h"

class WriteattribM2ScsiBrix : public brix::ScsiLayer<WriteattribVrk3Brix, brix::kVrk2Brix> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kAttributeLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 ListLength(ui16 n) override {
        return m2::Run(Context(), n, m2::kListLengthLines,
                       [](Steps& s) { attributes::ListLengthBody(s, kWriteAttributeForm, m2::kM2ListLengths); });
    }
};

class WriteattribM2SataBrix : public WriteattribM2Sata<WriteattribM2ScsiBrix> {};
