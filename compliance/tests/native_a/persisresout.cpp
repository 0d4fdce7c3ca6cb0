#include "compliance/tests/native_a/persisresout.h"

#include "compliance/framework/test_args.h"
#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/tape_steps.h"

namespace persistent {

void List(Steps& s, Key key, Key serviceActionKey, ui8 aptpl) {
    s.ctx.utils->PreparePersResOutList(key.high, key.low, serviceActionKey.high, serviceActionKey.low, aptpl);
}

void Cleanup(Steps& s) {
    s.pass(s.ctx.utils->PersResClearAll());
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
}

ui32 FirstOtherInitiator() {
    const ui32 tid = get_g_info("tid");
    ui32 n = 0;
    while (n == tid) ++n;
    return n;
}

}  // namespace persistent

namespace {

using persistent::Cleanup;
using persistent::kK1;
using persistent::kK2;
using persistent::kK3;
using persistent::kNone;
using persistent::List;

enum ServiceAction : ui8 { kRegister, kReserve, kRelease, kClear, kPreempt, kPreemptAbort, kRegisterIgnore };
constexpr ui8 kWriteExclusive = 1;
constexpr ui8 kExclusiveAccess = 3;
constexpr ui8 kReservationConflict = 0x18;

i16 out(const Steps& s, ui8 serviceAction, ui8 scope = 0, ui8 type = 0) {
    return s.ctx.utils->PersResOut(serviceAction, scope, type);
}

void registerK1(Steps& s) {
    List(s, kNone, kK1);
    s.pass(out(s, kRegister));
}

void listK1(Steps& s) { List(s, kNone, kK1); }

// K1 registered, and the list that names it as the reservation key.
void registeredK1(Steps& s) {
    s.options(kGood);
    registerK1(s);
    List(s, kK1, kK1);
}

const generic::Row kPro{
    .cdb = Cdb{10, {0x5F, 0, 0, 0, 0, 0, 0, 0, 24, 0}},
    .noLunBits = true,
    .reserved = {{1, 0xE0}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}, {9, 0x3C}},
    .linked = {generic::Stub::C, 3},
    .flush = {.kind = generic::Flush::MustNot, .issue = registerK1},
    .reservedExtra = {nullptr, Cleanup},
    .unusedExtra = {listK1, Cleanup},
    .linkExtra = {registeredK1, nullptr},
    .flushExtra = {nullptr, Cleanup},
};

// ---- CDB and parameter list fields ---------------------------------------------------------------

void allocationLengthBody(Steps& s) {
    s.options(kGood);
    auto refused = [&](ui32 length) {
        s.options(kCheckCondition);
        s.pass(cdb10(0x5F, 0, 0, 0, 0, 0, 0, static_cast<ui8>(length >> 8), static_cast<ui8>(length), 0));
        s.options(kGood);
        s.sense(0x05, 0x1A00);
        s.fieldPointer(7, 7);
    };
    for (ui32 length = 0; length <= 255; ++length)
        if (length != 24) refused(length);
    for (ui32 length = 256; length <= 32768; length *= 2) refused(length);
    Cleanup(s);
}

void serviceActionBody(Steps& s) {
    s.options(kGood);
    for (ui8 sa = 7; sa <= 31; ++sa) s.invalidField([&] { return cdb10(0x5F, sa, 0, 0, 0, 0, 0, 0, 24, 0); }, 1, 4);
    Cleanup(s);
}

// The scope (bits 4-7 of byte 2, type 1) or the type (bits 0-3, scope 0) through every service
// action: REGISTER, CLEAR and REGISTER AND IGNORE take every value, the others only the valid ones.
struct FieldWalk {
    bool scope;
    const char* ignored;
    const char* rejected;
    ui8 bit;  // the pointer of a refusal, into byte 2
    ui8 value(int i) const { return static_cast<ui8>(scope ? i << 4 : i); }
    bool valid(ui8 v) const { return scope ? v == 0 : v == 1 || v == 3 || v == 5 || v == 6; }
    i16 send(const Steps& s, ui8 sa, ui8 v) const { return scope ? out(s, sa, v, kWriteExclusive) : out(s, sa, 0, v); }
};
const FieldWalk kScopeWalk{true, " - A scope value of 0x%02X, should be ignored",
                           " - A scope value of 0x%02X, should be rejected", 7};
const FieldWalk kTypeWalk{false, " - A type value of 0x%02X, should be ignored",
                          " - A type value of 0x%02X, should be rejected", 3};

void fieldWalkBody(Steps& s, const FieldWalk& w) {
    auto everyValue = [&](const char* line, ui8 sa) {
        for (int i = 0; i < 16; ++i) {
            s.options(kGood);
            log_msg("%s", line);
            log_msg(w.ignored, w.value(i));
            s.pass(w.send(s, sa, w.value(i)));
        }
    };
    auto invalidValues = [&](const char* line, ui8 sa) {
        for (int i = 0; i < 16; ++i) {
            const ui8 v = w.value(i);
            if (w.valid(v)) continue;
            log_msg("%s", line);
            log_msg(w.rejected, v);
            s.invalidField([&] { return w.send(s, sa, v); }, 2, w.bit);
        }
    };
    s.options(kGood);
    if (w.scope) log_msg(" - Initially register this initiator");
    registerK1(s);
    List(s, kK1, kK1);
    everyValue(" - The service action is registering", kRegister);
    List(s, kK1, kK1);
    invalidValues(" - The service action is reserving", kReserve);
    List(s, kK1, kK1);
    invalidValues(" - The service action is releasing", kRelease);
    s.options(kGood);
    for (int i = 0; i < 16; ++i) {
        List(s, kK1, kK1);
        s.pass(out(s, kRegister));
        log_msg(" - The service action is clearing");
        log_msg(w.ignored, w.value(i));
        s.pass(w.send(s, kClear, w.value(i)));
        registerK1(s);
    }
    List(s, kK1, kK1);
    s.pass(out(s, kRegister));
    invalidValues(" - The service action is preempting", kPreempt);
    List(s, kK1, kK1);
    s.pass(out(s, kRegister));
    invalidValues(" - The service action is preempting", kPreemptAbort);
    List(s, kK1, kK1);
    everyValue(" - The service action is registering", kRegisterIgnore);
    Cleanup(s);
}

void paramByte(ui32 byte, ui32 value) {
    put_byte("W", byte, value);
    log_msg(" - Param byte #%d(0x%02X) set to 0x%02X", byte, byte, value);
}

// Only APTPL is defined in parameter bytes 20 and 21: every other bit is refused in the list.
void paramListReservedBody(Steps& s) {
    s.options(kGood);
    List(s, kNone, kK1);
    for (ui32 byte : {20u, 21u}) {
        for (ui8 bit = byte == 20 ? 1 : 0; bit < 8; ++bit) {
            paramByte(byte, 1u << bit);
            s.options(kCheckCondition);
            s.pass(out(s, kRegister));
            s.options(kGood);
            s.sense(0x05, 0x2600);
            s.pass(s.ctx.senseCheck->ValidateKeySpecific(0, 1, bit, static_cast<ui16>(byte)));
        }
        put_byte("W", byte, 0);
    }
    Cleanup(s);
}

// Bits the drive must ignore: each byte walks its bits up and keeps 0x80 while the next walk.
void ignoredBytesBody(Steps& s, ui32 first, ui32 last, const char* line) {
    registeredK1(s);
    for (ui32 byte = first; byte <= last; ++byte) {
        for (ui32 mask = 0x01; mask <= 0x80; mask <<= 1) {
            log_msg("%s", line);
            paramByte(byte, mask);
            s.pass(out(s, kRegister));
        }
    }
    Cleanup(s);
}

// ---- registrations and reservations ----------------------------------------------------------------

// After a hard reset the drive still reports the one registration, K1's. A drive that reports a
// unit attention of its own after the reset (VQ) has it cleared first.
void registrationKept(Steps& s, bool clearAttention, bool reservationTexts = false) {
    const SubTestContext& c = s.ctx;
    log_msg(" - A SCSI reset is implemented as a hard reset");
    bus_reset();
    s.hold(c.utils->SleepWhileBusy() != 1);
    if (clearAttention) {
        s.options(kCheckCondition);
        test_unit_ready();
        s.options(kGood);
    }
    log_msg(" - Get the preserved reg. thru hard reset");
    PersResKeyList keys{};
    s.hold(c.utils->PersResInReadKeys(&keys) != 1);
    if (keys.additionalLength != 8) {
        log_msg(reservationTexts ? " - Expecting 1 reservation reported by target"
                                 : " - Expecting 1 registration reported by target");
        log_msg(reservationTexts ? " - Target is reporting %d reservations" : " - Target is reporting %d registration",
                keys.additionalLength / 8);
        s.fail();
    }
    if (keys.keys[0].high != kK1.high) {
        log_msg(" - Expected res. key MSB = 0x%08X", kK1.high);
        log_msg(" - Target is reporting key = 0x%08X", keys.keys[0].high);
        s.fail();
    }
    if (keys.keys[0].low != kK1.low) {
        log_msg(" - Expected res. key LSB = 0x%08X", kK1.low);
        log_msg(" - Target is reporting key = 0x%08X", keys.keys[0].low);
        s.fail();
    }
}

void reserveKeyBody(Steps& s) {
    s.options(kGood);
    const ui32 initiator = get_g_info("iid");
    get_g_info("tid");
    auto conflict = [&](ServiceAction sa, ui8 type) {
        s.options(kReservationConflict);
        s.pass(out(s, sa, 0, type));
    };
    log_msg(" - Register when already registered");
    registerK1(s);
    s.options(kReservationConflict);
    registerK1(s);
    log_msg(" - Correctly change registry");
    s.options(kGood);
    List(s, kK1, kK2);
    s.pass(out(s, kRegister));
    log_msg(" - Incorrectly change registry");
    s.options(kReservationConflict);
    List(s, kK1, kK3);
    s.pass(out(s, kRegister));

    // A stale key conflicts, the current one (K2) is taken.
    const struct {
        const char* bad;
        ServiceAction sa;
        const char* good;
    } kStale[] = {
        {" - Reserve & supply bad reserve key", kReserve, " - Reserve & supply good reserve key"},
        {" - Relese & supply bad reseve key", kRelease, " - Release & supply good reserve key"},
        {" - Clear & supply bad reserve key", kClear, nullptr},
    };
    for (const auto& step : kStale) {
        s.options(kGood);
        log_msg("%s", step.bad);
        List(s, kK1, kK2);
        conflict(step.sa, kWriteExclusive);
        s.options(kGood);
        if (step.good) log_msg("%s", step.good);
        List(s, kK2, kK2);
        s.pass(out(s, step.sa, 0, kWriteExclusive));
    }
    log_msg(" - Re-register to continue testing");
    List(s, kNone, kK2);
    s.pass(out(s, kRegister));
    log_msg(" - Preempt & supply bad reserve key");
    iid(0, initiator - 1);
}

void serviceActionKeyBody(Steps& s) {
    s.options(kGood);
    const ui32 initiator = get_g_info("iid");
    get_g_info("tid");
    log_msg(" - Register with zero serv. act. res. key");
    s.options(kCheckCondition);
    List(s, kNone, kNone);
    s.pass(out(s, kRegister));
    s.options(kGood);
    s.sense(0x05, 0x5504);
    log_msg(" - Register correclty");
    registerK1(s);
    // The service action key is not looked at by these three.
    const struct {
        const char* line;
        ServiceAction sa;
    } kIgnoring[] = {{" - Reserve", kReserve}, {" - Release", kRelease}, {" - Clear", kClear}};
    for (const auto& step : kIgnoring) {
        log_msg("%s", step.line);
        List(s, kK1, kK2);
        s.pass(out(s, step.sa, 0, kWriteExclusive));
    }
    log_msg(" - Re-register to continue testing");
    registerK1(s);
    log_msg(" - Register init. %d", initiator - 1);
    iid(0, initiator - 1);
}

// The start every initiator sub-test shares.
ui32 initiatorStart(Steps& s) {
    s.options(kGood);
    const ui32 initiator = get_g_info("iid");
    get_g_info("tid");
    return initiator;
}

void typeFunctionBody(Steps& s) {
    const ui32 initiator = initiatorStart(s);
    set_fixed(0);
    log_msg(" - Register for initiator %d", initiator);
    registerK1(s);
    log_msg(" - Reserve for initiator %d", initiator);
    List(s, kK1, kNone);
    s.pass(out(s, kReserve, 0, kWriteExclusive));
    RewindToBot(s);
    log_msg(" - Write data to tape, but it will be buffered");
    s.pass(write6(0x10000));
    const ui32 other = persistent::FirstOtherInitiator();
    log_msg(" - This is initiator %d", other);
    iid(0, other);
}

// Register, register & ignore, preempt and preempt & clear: what they check happens under another
// initiator, which is the first step.
void otherInitiatorBody(Steps& s) {
    initiatorStart(s);
    iid(0, persistent::FirstOtherInitiator());
}

void exclusiveAccessBody(Steps& s, bool initiatorLines) {
    const ui32 initiator = initiatorStart(s);
    if (initiatorLines) log_msg(" - Register for initiator %d", initiator);
    else log_msg(" - Register");
    registerK1(s);
    if (initiatorLines) log_msg(" - Reserve for initiator %d", initiator);
    else log_msg(" - Reserve");
    List(s, kK1, kK1);
    s.pass(out(s, kReserve, 0, kExclusiveAccess));
    iid(0, persistent::FirstOtherInitiator());
}

void clearFunctionBody(Steps& s) {
    initiatorStart(s);
    log_msg(" - Clear out all unit attentions before we start");
    Cleanup(s);
    iid(0, persistent::FirstOtherInitiator());
}

// For every opcode the personality's command set lists: register, reserve (Write Exclusive) and
// hand over to another initiator. A personality whose set lists none sends nothing.
void commandsUnderReservationBody(Steps& s, int commandSet) {
    const ui32 initiator = initiatorStart(s);
    const int personality = g_pTestArgs ? g_pTestArgs->GetPersonality() : 0;
    for (int pass = 0; pass < 4; ++pass) {
        for (ui16 opcode = 0; opcode <= 0xFF; ++opcode) {
            if (!s.ctx.utils->ExpectAccepted(opcode, personality, commandSet)) continue;
            s.options(kGood);
            log_msg(" - Register for initiator %d", initiator);
            List(s, kNone, kK1);
            s.pass(out(s, kRegisterIgnore));
            log_msg(" - Reserve for initiator %d", initiator);
            List(s, kK1, kNone);
            s.pass(out(s, kReserve, 0, kWriteExclusive));
            log_msg(" - Reserved under init. %d with type 0x%02X", initiator, kWriteExclusive);
            iid(0, persistent::FirstOtherInitiator());
        }
    }
}

const SubTestLines kAllocationLength = VRK_SUB_TEST_LINES("allocation length");
const SubTestLines kServiceAction = VRK_SUB_TEST_LINES("service action");
const SubTestLines kScope = VRK_SUB_TEST_LINES("scope");
const SubTestLines kType = VRK_SUB_TEST_LINES("type");
const SubTestLines kParamListReserved{"Validating param list res. fields test",
                                      " - Passed validation param list res. fields test",
                                      " - Failed validation param list res. fields test"};
const SubTestLines kScopeSpecificAddress = VRK_SUB_TEST_LINES("scope specific address");
const SubTestLines kObsolete = VRK_SUB_TEST_LINES("obsolete");
const SubTestLines kAptpl = VRK_SUB_TEST_LINES("APTPL");
const SubTestLines kReserveKey = VRK_SUB_TEST_LINES("reserve key");
const SubTestLines kServiceActionKey = VRK_SUB_TEST_LINES("serv. act. res. key");
const SubTestLines kTypeFunction = VRK_SUB_TEST_LINES("type func.");
const SubTestLines kRegisterFunction = VRK_SUB_TEST_LINES("register func.");
const SubTestLines kRegisterIgnoreFunction = VRK_SUB_TEST_LINES("register & ignore func.");
const SubTestLines kReserveFunction = VRK_SUB_TEST_LINES("reserve func.");
const SubTestLines kReleaseFunction = VRK_SUB_TEST_LINES("release func.");
const SubTestLines kClearFunction = VRK_SUB_TEST_LINES("clear func.");
const SubTestLines kPreemptFunction = VRK_SUB_TEST_LINES("preempt func.");
const SubTestLines kPreemptClearFunction = VRK_SUB_TEST_LINES("preempt & clear func.");
const SubTestLines kCommandsUnderReservation = VRK_SUB_TEST_LINES("cmds under res.");

}  // namespace

namespace persistent {

void AptplBody(Steps& s, bool clearAttention) {
    s.options(kGood);
    const ui32 initiator = get_g_info("iid");
    get_g_info("tid");
    log_msg(" - Test the APTPL bit when registering");
    log_msg(" - Register initiator %d", initiator);
    registerK1(s);
    registrationKept(s, clearAttention);
    Cleanup(s);

    log_msg(" - Test the APTPL bit when registering");
    log_msg(" - Register initiator %d", initiator);
    List(s, kNone, kK1, 1);
    s.pass(out(s, kRegister));
    registrationKept(s, clearAttention);

    log_msg(" - Test the APTPL bit when reserving");
    log_msg(" - Reserve for initiator %d", initiator);
    List(s, kK1, kK1);
    s.pass(out(s, kReserve, 0, kWriteExclusive));
    registrationKept(s, clearAttention);

    log_msg(" - Test the APTPL bit when releasing");
    List(s, kK1, kK1);
    s.pass(out(s, kRelease, 0, kWriteExclusive));
    registrationKept(s, clearAttention, true);

    log_msg(" - Test the APTPL bit when clearing...");
    log_msg(" - ...is useless since reservation are cleared");
    log_msg(" - Test the APTPL bit when preempting");
    List(s, kK1, kK1);
    s.pass(out(s, kPreempt, 0, kWriteExclusive));  // its own key: the registration goes
    log_msg(" - Register initiator %d", initiator);
    List(s, kNone, kK1, 1);
    s.pass(out(s, kRegister));
    registrationKept(s, clearAttention);

    log_msg(" - Test the APTPL bit when preempt & clearing");
    iid(0, initiator - 1);
}

}  // namespace persistent

using Pro2 = PersisresoutVrk2Morvale;

const Pro2::SubTest<Pro2> Pro2::kRunOrder[23] = {
    &Pro2::ReservedFields,       &Pro2::UnusedBits,        &Pro2::FlagLink,
    &Pro2::FlushData,            &Pro2::AllocationLength,  &Pro2::ServiceAction,
    &Pro2::Scope,                &Pro2::Type,              &Pro2::ParamListReserved,
    &Pro2::ScopeSpecificAddress, &Pro2::Obsolete,          &Pro2::Aptpl,
    &Pro2::ReserveKey,           &Pro2::ServiceActionKey,  &Pro2::TypeFunction,
    &Pro2::RegisterFunction,     &Pro2::RegisterIgnoreFunction, &Pro2::ReserveFunction,
    &Pro2::ReleaseFunction,      &Pro2::ClearFunction,     &Pro2::PreemptFunction,
    &Pro2::PreemptClearFunction, &Pro2::CommandsUnderReservation,
};

i16 Pro2::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 PersisresoutVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 Pro2::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kPro); }
i16 Pro2::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kPro); }
i16 Pro2::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kPro); }
i16 Pro2::FlushData(ui16 n) { return generic::FlushData(Context(), n, kPro); }

i16 Pro2::AllocationLength(ui16 n) { return Chained(n, kAllocationLength, allocationLengthBody); }
i16 Pro2::ServiceAction(ui16 n) { return Chained(n, kServiceAction, serviceActionBody); }
i16 Pro2::Scope(ui16 n) {
    return Chained(n, kScope, [](Steps& s) { fieldWalkBody(s, kScopeWalk); });
}
i16 Pro2::Type(ui16 n) {
    return Chained(n, kType, [](Steps& s) { fieldWalkBody(s, kTypeWalk); });
}
i16 Pro2::ParamListReserved(ui16 n) { return Chained(n, kParamListReserved, paramListReservedBody); }
i16 Pro2::ScopeSpecificAddress(ui16 n) {
    return Chained(n, kScopeSpecificAddress,
                   [](Steps& s) { ignoredBytesBody(s, 16, 19, " - Setting scope specific field is ignored"); });
}
i16 Pro2::Obsolete(ui16 n) {
    return Chained(n, kObsolete, [](Steps& s) { ignoredBytesBody(s, 22, 23, " - Setting obsolete field is ignored"); });
}
i16 Pro2::Aptpl(ui16 n) {
    return Chained(n, kAptpl, [](Steps& s) { persistent::AptplBody(s, false); });
}
i16 Pro2::ReserveKey(ui16 n) { return Chained(n, kReserveKey, reserveKeyBody); }
i16 Pro2::ServiceActionKey(ui16 n) { return Chained(n, kServiceActionKey, serviceActionKeyBody); }
i16 Pro2::TypeFunction(ui16 n) { return Chained(n, kTypeFunction, typeFunctionBody); }
i16 Pro2::RegisterFunction(ui16 n) { return Chained(n, kRegisterFunction, otherInitiatorBody); }
i16 Pro2::RegisterIgnoreFunction(ui16 n) { return Chained(n, kRegisterIgnoreFunction, otherInitiatorBody); }
i16 Pro2::ReserveFunction(ui16 n) {
    return Chained(n, kReserveFunction, [](Steps& s) { exclusiveAccessBody(s, false); });
}
i16 Pro2::ReleaseFunction(ui16 n) {
    return Chained(n, kReleaseFunction, [](Steps& s) { exclusiveAccessBody(s, true); });
}
i16 Pro2::ClearFunction(ui16 n) { return Chained(n, kClearFunction, clearFunctionBody); }
i16 Pro2::PreemptFunction(ui16 n) { return Chained(n, kPreemptFunction, otherInitiatorBody); }
i16 Pro2::PreemptClearFunction(ui16 n) { return Chained(n, kPreemptClearFunction, otherInitiatorBody); }
i16 Pro2::CommandsUnderReservation(ui16 n) {
    return Chained(n, kCommandsUnderReservation, [](Steps& s) { commandsUnderReservationBody(s, 1); });
}
i16 PersisresoutVrk3Morvale::CommandsUnderReservation(ui16 n) {
    return Guarded(n, kCommandsUnderReservation, [](Steps& s) { commandsUnderReservationBody(s, 3); });
}
