// WRITE ATTRIBUTE on the VRK-M2: WriteattribM2ScsiMorvale and the SATA layer over it. The attribute
// commands carry no LUN field: the proper LUN sub-test sends nothing.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/writeattrib.h"

namespace m2 {
extern const ProperLunRow kAttributeLun;  // no command
extern const generic::Row kWriteattribSataReserved;
// The lines of the attribute list allocation length sub-tests of 0xCC and READ ATTRIBUTE.
constexpr SubTestLines kAttributeAllocationLines{"Validating alloc. length test", " - Passed validation alloc. length test",
                                                 " - Failed validation alloc. length test"};
// The lines of the attribute sub-tests of the layers.
constexpr SubTestLines kListLengthLines = VRK_SUB_TEST_LINES_PLAIN("param. list length");
constexpr SubTestLines kReadOnlyLines = VRK_SUB_TEST_LINES_PLAIN("read only attributes");
// WRITE ATTRIBUTE over the SATA bridge: its refusals carry no sense-key specific bytes.
const attributes::Form& SataWriteAttributeForm();
// The list lengths the layers try never include 1.
inline constexpr attributes::ListLengthForm kM2ListLengths{.first = 2};
// The SATA layers' partition sweeps of the attribute commands: the native and KRT layers log no line
// for each value, the VQ and Brix layers one that names the partition number.
enum class PartitionLine { None, Named };
constexpr const char* PartitionValueLine(PartitionLine l) {
    return l == PartitionLine::Named ? attributes::kPartitionNumberLine : nullptr;
}

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class WriteattribM2Overrides : public Base {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kAttributeLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 ListLength(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kListLengthLines,
                       [](Steps& s) { attributes::ListLengthBody(s, kWriteAttributeForm, m2::kM2ListLengths); });
    }
};
}  // namespace m2

class WriteattribM2ScsiMorvale
    : public m2::WriteattribM2Overrides<m2::ScsiLayer<WriteattribVrk3Morvale, m2::kVrk2Morvale>> {};

template <class Scsi, m2::PartitionLine kPartitionLine = m2::PartitionLine::None>
class WriteattribM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override {
        return m2::SataReservedFields(this->Context(), n, m2::kWriteattribSataReserved);
    }
    i16 FlagLink(ui16 n) override {
        return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kWriteattribSataReserved));
    }
    i16 VolumeNumber(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("volume number"),
                       [](Steps& s) { attributes::VolumeNumberBody(s, m2::SataWriteAttributeForm()); });
    }
    i16 PartitionNumber(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("partition number"),
                       [](Steps& s) {
                           attributes::PartitionNumberBody(s, m2::SataWriteAttributeForm(),
                                                           m2::PartitionValueLine(kPartitionLine));
                       });
    }
    i16 ListLength(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kListLengthLines, [](Steps& s) {
            attributes::ListLengthBody(s, m2::SataWriteAttributeForm(), m2::kM2ListLengths);
        });
    }
    i16 UnsupportedAttributes(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES_PLAIN("unsupported attributes"),
                       [](Steps& s) { attributes::UnsupportedBody(s, m2::SataWriteAttributeForm()); });
    }
    i16 ReadOnlyAttributes(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kReadOnlyLines,
                       [](Steps& s) { attributes::ReadOnlyBody(s, m2::SataWriteAttributeForm(), true); });
    }
};

class WriteattribM2SataMorvale : public WriteattribM2Sata<WriteattribM2ScsiMorvale> {};
