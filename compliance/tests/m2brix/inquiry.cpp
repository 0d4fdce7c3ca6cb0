/*
 * Holds the single definition of the form that parameterises InquiryM2SataBrix.
 */
#include "compliance/tests/m2brix/inquiry.h"

namespace brix {

const m2::InquirySataForm kInquirySata{.pageLength = kBrixPage00, .defaultResponse = Frame::Chained};

}  // namespace brix
