// The VRK-P3 layer's own sub-tests of the identity and state commands: the unit attention after a
// reset (TEST UNIT READY), the parameter list lengths of SET DEVICE IDENTIFIER, the default answer
// of READ BLOCK LIMITS, REPORT DENSITY SUPPORT with the Media bit reset, and the INQUIRY sub-tests
// (page codes, EVPD, the standard data and the six vital product data pages against the class's
// validation file). Each takes the test's context and its number and returns 0 (pass) or 1 (fail).
#pragma once

#include "compliance/tests/native_a/sub_test_frame.h"

namespace p3 {

// TEST UNIT READY 5: OPERATION IN PROGRESS while the reset runs (at most 300 s of clock), then 6/29/03.
i16 TurUnitAttention(const SubTestContext& c, ui16 n);
// SET DEVICE IDENTIFIER 6: lengths 0 and 2 to 64 taken and kept through a reset, 65 to 69 and the
// powers of two from 128 up to the adapter's (and the tester buffer's) limit refused at byte 6.
i16 SetdevidListLength(const SubTestContext& c, ui16 n);
// READ BLOCK LIMITS 6: 00 FFFFFC 0004.
i16 ReadblkDefaultResponse(const SubTestContext& c, ui16 n);
// REPORT DENSITY SUPPORT 6: the 160 bytes of the three densities.
i16 RepdensityMediaBit(const SubTestContext& c, ui16 n);
// The expected REPORT DENSITY SUPPORT answer (header and three descriptors).
const ui8* RepdensityExpected();
inline constexpr ui32 kRepdensityLength = 160;

// INQUIRY, by number: 4 page codes, 7 bit field, 9 default response, 10 to 15 the pages 0x00,
// 0x80, 0x83, 0xB0, 0xC0 and 0xC1. The validation values come from the test's valMap.
i16 InquiryPageCodes(const SubTestContext& c, ui16 n);
i16 InquiryBitField(const SubTestContext& c, ui16 n);
i16 InquiryDefaultResponse(const SubTestContext& c, ui16 n);
i16 InquiryPage00(const SubTestContext& c, ui16 n);
i16 InquiryPage80(const SubTestContext& c, ui16 n);
i16 InquiryPage83(const SubTestContext& c, ui16 n);
i16 InquiryPageB0(const SubTestContext& c, ui16 n);
i16 InquiryPageC0(const SubTestContext& c, ui16 n);
i16 InquiryPageC1(const SubTestContext& c, ui16 n);

// The six vital product data pages of the drive.
inline constexpr ui8 kVpdPages[] = {0x00, 0x80, 0x83, 0xB0, 0xC0, 0xC1};

// A validation value read as the C library's base-16 conversion reads it (blanks, a sign, "0x"),
// but only when the whole text is such a number; false for any other text.
bool ParseHex(const char* text, long long* value);

}  // namespace p3
