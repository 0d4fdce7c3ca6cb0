#include "compliance/tests/native_a/persisresin.h"

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/persisresout.h"

namespace {

using persistent::Cleanup;
using persistent::kK1;
using persistent::kNone;
using persistent::List;

constexpr ui8 kWriteExclusive = 1;

ui32 generation(Steps& s) {
    PersResKeyList keys{};
    s.hold(s.ctx.utils->PersResInReadKeys(&keys) != 1);
    return keys.generation;
}

void readKeysIssue(Steps& s) { generation(s); }

const generic::Row kPri{
    .cdb = Cdb{10, {0x5E, 0, 0, 0, 0, 0, 0, 0x00, 0x88, 0}},
    .noLunBits = true,
    .reserved = {{1, 0xE0}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}, {9, 0x3C}},
    .flush = {.kind = generic::Flush::MustNot, .issue = readKeysIssue},
    .reservedExtra = {nullptr, Cleanup},
    .unusedExtra = {nullptr, Cleanup},
    .flushExtra = {nullptr, Cleanup},
};

const SubTestLines kFlagLink = VRK_SUB_TEST_LINES("flag & link bits");
const SubTestLines kServiceAction = VRK_SUB_TEST_LINES("service action");
const SubTestLines kAllocationLength = VRK_SUB_TEST_LINES("alloc. length");
const SubTestLines kGeneration = VRK_SUB_TEST_LINES("generation");
const SubTestLines kReadKeysLength = VRK_SUB_TEST_LINES("add. len. read keys");
const SubTestLines kReservationDescriptor = VRK_SUB_TEST_LINES("res. desc. block");

// The linked pairs of READ KEYS (allocation length 8) that a tester card sends; the first stand-in
// raises on the simulated tester.
void flagLinkBody(Steps& s) {
    const SubTestContext& c = s.ctx;
    Cleanup(s);
    struct Step {
        const char* line;
        ui8 flag, link;  // the selectors of LinkedC3
        ui8 control;
        ui8 lastA, lastB;  // LinkedC4
    };
    static const Step kSteps[] = {
        {" - Issue 1st linked command satisfying flag=0, link=1", 1, 0, 0x01, 0, 0x10},
        {" - Issue 2nd linked command satisfying flag=0, link=0", 0, 0, 0x00, 1, 0},
        {" - Issue 1st linked command satisfying flag=1, link=1", 1, 0, 0x03, 0, 0x10},
        {" - Issue 2nd linked command satisfying flag=0, link=0", 0, 1, 0x00, 1, 0},
        {" - Issue 1st linked command satisfying flag=1, link=0", 1, 0, 0x02, 1, 2},
    };
    int i = 0;
    for (const Step& step : kSteps) {
        log_msg("%s", step.line);
        if (!c.linkedC || !c.linkedA) zedaz::linkedCommandNotOffered();
        s.hold(c.linkedC->LinkedC3(step.flag, step.link, c.lunBits) != 1);
        s.options(kGood);
        dmarst("A");
        s.pass(c.linkedA->LinkedA7(0x5E, 0, 0, 0, 0, 0, 0, 0, 8, step.control));
        if (++i <= 4) {
            s.options(kGood);
            s.pass(c.linkedA->LinkedA1(8, 0));
        }
        s.hold(c.linkedC->LinkedC4(step.lastA, step.lastB, 250) != 1);
    }
    s.pass(c.senseCheck->FetchSense());
    s.hold(c.senseCheck->CheckSenseFields(0x05, 0x2400, 0) != 1);
    Cleanup(s);
}

void serviceActionBody(Steps& s) {
    for (ui8 sa = 2; sa <= 0x1F; ++sa) {
        log_msg(" - Issue cmd with service action = 0x%02X", sa);
        s.invalidField([&] { return cdb10(0x5E, sa, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0); }, 1, 4);
    }
    Cleanup(s);
}

// Without registrations and reservations both service actions return the 8-byte header alone.
void allocationLengthBody(Steps& s) {
    s.options(kGood);
    auto one = [&](ui8 sa, ui32 length) {
        log_msg(" - Issue cmd with alloc. len. = 0x%04X", length);
        log_msg(" - Issue cmd with service action = 0x%02X", sa);
        s.pass(cdb10(0x5E, sa, 0, 0, 0, 0, 0, static_cast<ui8>(length >> 8), static_cast<ui8>(length), 0));
        const ui32 got = get_f_stats("BR");
        const ui32 expected = length < 8 ? length : 8;
        if (got != expected) {
            log_msg(" - Receive %d bytes, and expected %d(0x%02X) bytes", got, expected, expected);
            s.fail();
        }
    };
    for (ui8 sa = 0; sa <= 1; ++sa) {
        for (ui32 length = 0; length <= 254; length += 2) one(sa, length);
        for (ui32 length = 256; length <= 32768; length *= 2) one(sa, length);
    }
    Cleanup(s);
}

// REGISTER and CLEAR move the generation on by one; RESERVE and RELEASE leave it.
void generationBody(Steps& s) {
    s.options(kGood);
    const ui32 initiator = get_g_info("iid") & 0xFF;
    get_g_info("tid");
    const ui32 g = generation(s);
    auto verify = [&](ui32 d) {
        log_msg(" - Verify the generation field = %d", g + d);
        const ui32 found = generation(s);
        if (found == g + d) return;
        log_msg(" - Generation field != %d", g + d);
        log_msg(" - Target reporting 0x%08X", found);
        s.fail();
    };
    auto step = [&](const char* line, ui8 sa, ui8 type) {
        log_msg(line, initiator);
        if (sa == 0) List(s, kNone, kK1);
        else List(s, kK1, kK1);
        s.pass(s.ctx.utils->PersResOut(sa, 0, type));
    };
    step(" - Register initiator %d", 0, 0);
    verify(1);
    step(" - Reserve for initiator %d", 1, kWriteExclusive);
    verify(1);
    step(" - Release for initiator %d", 2, kWriteExclusive);
    verify(1);
    step(" - Reserve for initiator %d", 1, kWriteExclusive);
    verify(1);
    step(" - Clear for initiator %d", 3, kWriteExclusive);
    verify(2);
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
    List(s, kNone, kK1);
    s.pass(s.ctx.utils->PersResOut(0, 0, 1));
    verify(3);
    iid(0, initiator + 1);
}

void readKeysLengthBody(Steps& s) {
    s.options(kGood);
    get_g_info("iid");
    const ui32 tid = get_g_info("tid");
    for (ui32 n = 0; n <= 15; ++n) {
        if (n == tid) continue;
        log_msg(" - Setting initiator ID = %d", n);
        iid(0, n);
    }
}

void reservationDescriptorBody(Steps& s) {
    s.options(kGood);
    const ui32 initiator = get_g_info("iid");
    const ui32 g = generation(s);
    log_msg(" - Register initiator %d", initiator);
    List(s, kNone, kK1);
    s.pass(s.ctx.utils->PersResOut(0, 0, 0));

    PersResReservation r{};
    s.hold(s.ctx.utils->PersResInReadRes(&r) != 1);
    if (r.generation == g) {
        log_msg(" - Generation field != %d", g);
        log_msg(" - Target reporting 0x%08X", r.generation);
        s.fail();
    }
    if (r.additionalLength != 0) {
        log_msg(" - Expecting 0 reservations reported by target");
        log_msg(" - Target is reporting %d reservation(s)", r.additionalLength / 16);
        s.fail();
    }

    log_msg(" - Reserve for initiator %d", initiator);
    List(s, kK1, kK1);
    s.pass(s.ctx.utils->PersResOut(1, 0, kWriteExclusive));
    s.hold(s.ctx.utils->PersResInReadRes(&r) != 1);
    auto differs = [&](const char* want, ui32 wantValue, const char* found, ui32 foundValue) {
        log_msg(want, wantValue);
        log_msg(found, foundValue);
        s.fail();
    };
    if (r.generation != g + 1) differs(" - Generation field != %d", g + 1, " - Target reporting 0x%08X", r.generation);
    if (r.additionalLength != 16) {
        differs(" - Expecting 1 reservations reported by target", 0, " - Target is reporting %d reservation(s)",
                r.additionalLength / 16);
    }
    if (r.keyHigh != kK1.high) differs(" - MSB of res. key != 0x%08X", kK1.high, " - Target is reporting 0x%08X", r.keyHigh);
    if (r.keyLow != kK1.low) differs(" - LSB of res. key != 0x%08X", kK1.low, " - Target is reporting 0x%08X", r.keyLow);
    if (r.scopeAddress != 0)
        differs(" - Scope spec. addr. != 0x00000000", 0, " - Target is reporting 0x%08X", r.scopeAddress);
    if (r.reserved != 0) differs(" - Reserved field != 0x00", 0, " - Target is reporting 0x%02X", r.reserved);
    if (r.scopeAndType != kWriteExclusive)
        differs(" - Scope field != 0x%02X", kWriteExclusive, " - Target is reporting 0x%02X", r.scopeAndType);
    if (r.extent != 0) differs(" - Obsolete field != 0x0000", 0, " - Target is reporting 0x%04X", r.extent);
    iid(0, initiator);
}

}  // namespace

using Pri2 = PersisresinVrk2Morvale;

const Pri2::SubTest<Pri2> Pri2::kRunOrder[9] = {
    &Pri2::ReservedFields,   &Pri2::UnusedBits, &Pri2::FlagLink,       &Pri2::FlushData,
    &Pri2::ServiceAction,    &Pri2::AllocationLength, &Pri2::Generation, &Pri2::ReadKeysLength,
    &Pri2::ReservationDescriptor,
};

i16 Pri2::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 PersisresinVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 Pri2::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kPri); }
i16 Pri2::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kPri); }
i16 Pri2::FlagLink(ui16 n) { return Chained(n, kFlagLink, flagLinkBody); }
i16 Pri2::FlushData(ui16 n) { return generic::FlushData(Context(), n, kPri); }
i16 Pri2::ServiceAction(ui16 n) { return Chained(n, kServiceAction, serviceActionBody); }
i16 Pri2::AllocationLength(ui16 n) { return Chained(n, kAllocationLength, allocationLengthBody); }
i16 Pri2::Generation(ui16 n) { return Chained(n, kGeneration, generationBody); }
i16 Pri2::ReadKeysLength(ui16 n) { return Chained(n, kReadKeysLength, readKeysLengthBody); }
i16 Pri2::ReservationDescriptor(ui16 n) { return Chained(n, kReservationDescriptor, reservationDescriptorBody); }
