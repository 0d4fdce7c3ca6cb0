// WRITE ATTRIBUTE in the VQ personality of the VRK-M2: WriteattribM2ScsiVq over WriteattribVrk3Vq, and
// WriteattribM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/writeattrib.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class WriteattribM2ScsiVq : public vq::ScsiLayer<WriteattribVrk3Vq, vq::kVrk2Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kAttributeLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 ListLength(ui16 n) override {
        return m2::Run(Context(), n, m2::kListLengthLines,
                       [](Steps& s) { attributes::ListLengthBody(s, kWriteAttributeForm, m2::kM2ListLengths); });
    }
};

class WriteattribM2SataVq : public WriteattribM2Sata<WriteattribM2ScsiVq> {};
