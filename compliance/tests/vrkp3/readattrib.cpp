/*
 * Sets the run order of the READ ATTRIBUTE sub-tests and forwards all but FlagLink to the p3
 * attribute bodies. RunList picks an entry by number, and the entry passes Context() and that
 * number on. The object owns one attrListSizer for its lifetime, and the bodies that work with
 * list lengths share it.
 */
#include "compliance/tests/vrkp3/readattrib.h"

#include "compliance/tests/vrkp3/attribute_bodies.h"
#include "compliance/tests/vrkp3/kinds.h"

using C = ReadattribP3Morvale;
const C::SubTest<C> C::kRunList[16] = {
    &C::ProperLun,     &C::ReservedFields,  &C::ControlVendorBits, &C::FlagLink,
    &C::FlushData,     &C::ServiceAction,   &C::VolumeNumber,      &C::PartitionNumber,
    &C::VolumeList,    &C::PartitionList,   &C::AttributeList,     &C::AttributeValues,
    &C::AllocationLength, &C::UnsupportedAttribute, &C::DeviceAttributes, &C::MediumAttributes,
};

// The sizer works on the utilitiesHvrk the layer put into utils.
ReadattribP3Morvale::ReadattribP3Morvale() : attrSizer(utils ? new attrListSizer(utils) : nullptr) {}
// A null sizer, left when utils was null, is harmless to delete. This body runs before the base
// destructors, so the sizer goes while the base part it was built on is still whole.
ReadattribP3Morvale::~ReadattribP3Morvale() { delete attrSizer; }

i16 C::ProperLun(ui16 n) { return p3::NoLunField(Context(), n); }
i16 C::ReservedFields(ui16 n) { return p3::ReservedFields(Context(), n, p3::kReservedReadattrib); }
i16 C::FlushData(ui16 n) { return p3::FlushReadAttribute(Context(), n); }
i16 C::ServiceAction(ui16 n) { return p3::ServiceAction(Context(), n, p3::kServiceReadattrib); }
i16 C::VolumeNumber(ui16 n) { return p3::ReadattribVolumeNumber(Context(), n); }
i16 C::PartitionNumber(ui16 n) { return p3::ReadattribPartitionNumber(Context(), n); }
i16 C::VolumeList(ui16 n) { return p3::ReadattribVolumeList(Context(), n); }
i16 C::PartitionList(ui16 n) { return p3::ReadattribPartitionList(Context(), n); }
i16 C::AttributeList(ui16 n) { return p3::ReadattribAttributeList(Context(), n); }
// The sizer goes in as a pointer here and in the device and medium tests, so it can arrive null.
i16 C::AttributeValues(ui16 n) { return p3::ReadattribAttributeValues(Context(), n, attrSizer); }
i16 C::AllocationLength(ui16 n) { return p3::ReadattribAllocation(Context(), n, *attrSizer); }
i16 C::UnsupportedAttribute(ui16 n) { return p3::ReadattribUnsupported(Context(), n); }
i16 C::DeviceAttributes(ui16 n) { return p3::ReadattribDeviceAttributes(Context(), n, attrSizer); }
i16 C::MediumAttributes(ui16 n) { return p3::ReadattribMediumAttributes(Context(), n, attrSizer); }
i16 C::ControlVendorBits(ui16 n) { return p3::ControlVendorBits(Context(), n, p3::kVendorReadattrib); }
