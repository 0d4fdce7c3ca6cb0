#include "compliance/tests/native_a/vscd.h"

#include "compliance/tests/native_a/writeattrib.h"

namespace {

const attributes::Form kVendorAttribute{
    .row =
        {
            .cdb = Cdb{12, {0xCD}},
            .noLunBits = true,
            .lunLoop = false,
            .reserved = {{1, 0xFF}, {4, 0xFF}, {5, 0xFF}, {10, 0xFF}, {11, 0x3C}},
            .noSksv = true,
            .linked = {generic::Stub::E, 5},
            .flush = {generic::Flush::MustNot},
            .reservedTexts = {.fail = " - Failed validation of reserved fields test"},
        },
    .volumeByte = 2,
    .partitionByte = 3,
    .lengthByte = 6,
    .readOpcode = 0xCC,
    .readIdByte = 4,
    .readLengthByte = 6,
    .noSksv = true,
};

}  // namespace

const VscdVrk3Morvale::SubTest<VscdVrk3Morvale> VscdVrk3Morvale::kRunOrder[11] = {
    &VscdVrk3Morvale::ProperLun,       &VscdVrk3Morvale::ReservedFields,        &VscdVrk3Morvale::UnusedBits,
    &VscdVrk3Morvale::FlagLink,        &VscdVrk3Morvale::FlushData,             &VscdVrk3Morvale::VolumeNumber,
    &VscdVrk3Morvale::PartitionNumber, &VscdVrk3Morvale::ListLength,            &VscdVrk3Morvale::ListOutOfOrder,
    &VscdVrk3Morvale::UnsupportedAttributes, &VscdVrk3Morvale::ReadOnlyAttributes,
};

i16 VscdVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 VscdVrk3Morvale::ProperLun(ui16 n) {
    return generic::ProperLun(Context(), n, kVendorAttribute.row, Frame::Guarded);
}
i16 VscdVrk3Morvale::ReservedFields(ui16 n) {
    return generic::ReservedFields(Context(), n, kVendorAttribute.row, Frame::Guarded);
}
i16 VscdVrk3Morvale::UnusedBits(ui16 n) {
    return generic::UnusedBits(Context(), n, kVendorAttribute.row, Frame::Guarded);
}
i16 VscdVrk3Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kVendorAttribute.row, Frame::Guarded); }
i16 VscdVrk3Morvale::FlushData(ui16 n) {
    return generic::FlushData(Context(), n, kVendorAttribute.row, Frame::Guarded);
}
i16 VscdVrk3Morvale::VolumeNumber(ui16 n) { return attributes::VolumeNumber(Context(), n, kVendorAttribute); }
i16 VscdVrk3Morvale::PartitionNumber(ui16 n) { return attributes::PartitionNumber(Context(), n, kVendorAttribute); }
i16 VscdVrk3Morvale::ListLength(ui16 n) { return attributes::ListLength(Context(), n, kVendorAttribute); }
i16 VscdVrk3Morvale::ListOutOfOrder(ui16 n) { return attributes::ListOutOfOrder(Context(), n); }
i16 VscdVrk3Morvale::UnsupportedAttributes(ui16 n) { return attributes::Unsupported(Context(), n, kVendorAttribute); }
i16 VscdVrk3Morvale::ReadOnlyAttributes(ui16 n) { return attributes::ReadOnly(Context(), n, kVendorAttribute); }
