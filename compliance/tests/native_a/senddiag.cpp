#include "compliance/tests/native_a/senddiag.h"

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/reservation_bodies.h"

namespace {

constexpr ui8 kSelfTest = 0x04;
constexpr ui8 kPageFormat = 0x10;

const generic::Row kSenddiag{
    .cdb = MakeCdb6(0x1D, kSelfTest, 0, 0, 0, 0),
    .reserved = {{1, 0x08}, {2, 0xFF}, {5, 0x3C}},
    .linked = {generic::Stub::B, 5},
};

// Generation 3 drops the loop over LUNs 0 to 7 and goes straight to the identify message.
const generic::Row kSenddiag3 = [] {
    generic::Row r = kSenddiag;
    r.lunLoop = false;
    return r;
}();

const SubTestLines kReservationConflict = VRK_SUB_TEST_LINES("reservation conflict");
const SubTestLines kSelfTestBit = VRK_SUB_TEST_LINES("self test bit");
const SubTestLines kParamListLength = VRK_SUB_TEST_LINES("param. list length");
const SubTestLines kServiceBit = VRK_SUB_TEST_LINES("service bit");

i16 sendDiagnostic(const Steps& s, ui8 bits, ui16 listLength = 0) {
    return cdb6(0x1D, s.lun(bits), 0, static_cast<ui8>(listLength >> 8), static_cast<ui8>(listLength), 0);
}

// One bit combination of byte 1 the drive must refuse, pointing at `bit`.
struct SelfTestCase {
    const char* issue;
    ui8 bits;
    const char* expectation;
    ui8 bit;
};

const SelfTestCase kSelfTest2[] = {
    {" - Issue cmd with bitfield Or'd with mask 0x00", 0x00, " - Expect the self test bit to be flagged as a problem", 2},
    {" - Issue cmd with bitfield Or'd with mask 0x02", 0x02, " - Expect the DEV OFLN bit to be flagged as a problem", 1},
    {" - Issue cmd with bitfield Or'd with mask 0x01", 0x01, " - Expect the UNIT OFLN bit to be flagged as a problem", 0},
};

// The self test with the page-format bit is refused at the page-format bit (4), although its line
// names the self test.
const SelfTestCase kSelfTest3[] = {
    {" - Issue cmd with bitfield Or'd with mask 0x00", 0x00, " - Expect the self test bit to be flagged as a problem", 2},
    {" - Issue cmd with self test and PF bit set", kSelfTest | kPageFormat,
     " - Expect the self test bit to be flagged as a problem", 4},
    {" - Issue cmd with bitfield Or'd with mask 0x01", 0x01, " - Expect the UNIT OFLN bit to be flagged as a problem", 0},
    {" - Issue cmd with bitfield Or'd with mask 0x02", 0x02, " - Expect the DEV OFLN bit to be flagged as a problem", 1},
};

template <size_t N>
void selfTestBody(Steps& s, const SelfTestCase (&cases)[N]) {
    for (const SelfTestCase& c : cases) {
        s.options(kCheckCondition);
        log_msg("%s", c.issue);
        s.pass(sendDiagnostic(s, c.bits));
        log_msg("%s", c.expectation);
        s.options(kGood);
        s.sense(0x05, 0x2400);
        s.fieldPointer(1, c.bit);
    }
}

// The vendor diagnostic page 0x99 with no action requested: page code, a reserved byte, the page
// length 18, and 18 bytes of zero.
constexpr ui16 kPage99Length = 22;

void paramListLengthBody(Steps& s) {
    s.options(kGood);
    log_msg(" - Prepare page 0x99 and perform no action");
    for (ui32 i = 0; i < kPage99Length; ++i) put_byte("W", i, 0);
    put_byte("W", 0, 0x99);
    put_byte("W", 3, kPage99Length - 4);
    // Every length but the page's own is a parameter list length error: 2 to 21, then 32 to 16,384.
    auto illegal = [&](ui32 n) {
        dmarst("A");
        s.options(kCheckCondition);
        log_msg(" - Illegal param. list len = %d (0x%04X)", n, n);
        s.pass(sendDiagnostic(s, kPageFormat, static_cast<ui16>(n)));
        s.options(kGood);
        s.sense(0x05, 0x1A00);
        s.fieldPointer(3, 7);
    };
    for (ui32 n = 2; n < kPage99Length; ++n) illegal(n);
    for (ui32 n = 32; n < 0x8000; n <<= 1) illegal(n);
    // SEND DIAGNOSTIC moves no pointer: the page still lies at the buffer's start.
    s.options(kGood);
    log_msg(" - Legal param. list len = %d (0x%04X), with no action", kPage99Length, kPage99Length);
    s.pass(sendDiagnostic(s, kPageFormat, kPage99Length));
    s.options(kGood);
    log_msg(" - Perform a self test operation");
    s.pass(sendDiagnostic(s, kSelfTest));
}

}  // namespace

const SenddiagVrk2Morvale::SubTest<SenddiagVrk2Morvale> SenddiagVrk2Morvale::kRunOrder[6] = {
    &SenddiagVrk2Morvale::ProperLun, &SenddiagVrk2Morvale::ReservedFields,      &SenddiagVrk2Morvale::UnusedBits,
    &SenddiagVrk2Morvale::FlagLink,  &SenddiagVrk2Morvale::ReservationConflict, &SenddiagVrk2Morvale::SelfTestBit,
};

const SenddiagVrk3Morvale::SubTest<SenddiagVrk3Morvale> SenddiagVrk3Morvale::kRunOrder3[8] = {
    &SenddiagVrk3Morvale::ProperLun,           &SenddiagVrk3Morvale::ReservedFields,
    &SenddiagVrk3Morvale::UnusedBits,          &SenddiagVrk3Morvale::FlagLink,
    &SenddiagVrk3Morvale::ReservationConflict, &SenddiagVrk3Morvale::SelfTestBit,
    &SenddiagVrk3Morvale::ParamListLength,     &SenddiagVrk3Morvale::ServiceBit,
};

i16 SenddiagVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 SenddiagVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder3, index, true); }

i16 SenddiagVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, kSenddiag); }
i16 SenddiagVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kSenddiag); }
i16 SenddiagVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kSenddiag); }
i16 SenddiagVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kSenddiag); }

i16 SenddiagVrk3Morvale::ProperLun(ui16 n) {
    return generic::ProperLun(Context(), n, kSenddiag3, Frame::Guarded);
}
i16 SenddiagVrk3Morvale::ReservedFields(ui16 n) {
    return generic::ReservedFields(Context(), n, kSenddiag, Frame::Guarded);
}

i16 SenddiagVrk2Morvale::ReservationConflict(ui16 n) {
    return Chained(n, kReservationConflict, [](Steps& s) {
        reservation::ReserveForOtherInitiatorBody(s, {.heading = 1, .optionsFirst = true});
    });
}

i16 SenddiagVrk2Morvale::SelfTestBit(ui16 n) {
    return Chained(n, kSelfTestBit, [](Steps& s) { selfTestBody(s, kSelfTest2); });
}
i16 SenddiagVrk3Morvale::SelfTestBit(ui16 n) {
    return Guarded(n, kSelfTestBit, [](Steps& s) { selfTestBody(s, kSelfTest3); });
}

i16 SenddiagVrk3Morvale::ParamListLength(ui16 n) { return Guarded(n, kParamListLength, paramListLengthBody); }

i16 SenddiagVrk3Morvale::ServiceBit(ui16 n) {
    return Guarded(n, kServiceBit, [](Steps& s) {
        s.options(kGood);
        log_msg(" - Feature not supported for present personality");
    });
}
