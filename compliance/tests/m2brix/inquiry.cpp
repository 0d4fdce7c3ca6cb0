#include "compliance/tests/m2brix/inquiry.h"

i16 InquiryM2SataBrix::DefaultResponse(ui16 n) {
    // The SATA layer's checks (no bus-width, synchronous, linked-command, clocking or QAS bits) in
    // the chained frame.
    return RunFramed(Context(), Frame::Chained, n, VRK_SUB_TEST_LINES("default response"),
                     [this](Steps& s) { DefaultResponseBody(s, 0x00, 0x00); });
}
