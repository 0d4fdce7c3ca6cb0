// INQUIRY in the KRTX personality of the VRK-M2: InquiryM2ScsiKrtx over the native SCSI class and
// InquiryM2SataKrtx, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/inquiry.h"

class InquiryM2ScsiKrtx : public krtx::ScsiLayer<InquiryM2ScsiMorvale, "inquiryVrk3KRTX.val"> {};

class InquiryM2SataKrtx : public InquiryM2Sata<InquiryM2ScsiKrtx> {};
