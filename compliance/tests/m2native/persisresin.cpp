#include "compliance/tests/m2native/persisresin.h"

namespace m2 {

namespace {

constexpr ui32 kKeyHigh = utilities::kTestKeyHigh;
constexpr ui32 kKeyLow = utilities::kTestKeyLow;

// Service actions of PERSISTENT RESERVE OUT; scope 0 (logical unit) with type 1 (write exclusive).
enum : ui8 { kRegister = 0, kReserve = 1, kRelease = 2, kClear = 3 };

void out(Steps& s, ui8 action, ui32 keyHigh, ui32 keyLow, ui32 saHigh, ui32 saLow, ui8 type) {
    s.options(kGood);
    s.ctx.utils->PreparePersResOutList(keyHigh, keyLow, saHigh, saLow, 0);
    s.hold(s.ctx.utils->PersResOut(action, 0, type) != 1);
}
void registerKey(Steps& s, ui8 type) { out(s, kRegister, 0, 0, kKeyHigh, kKeyLow, type); }
void withKey(Steps& s, ui8 action) { out(s, action, kKeyHigh, kKeyLow, kKeyHigh, kKeyLow, 1); }

PersResKeyList readKeys(Steps& s) {
    PersResKeyList keys{};
    s.options(kGood);
    s.hold(s.ctx.utils->PersResInReadKeys(&keys) != 1);
    return keys;
}

PersResReservation readReservation(Steps& s) {
    PersResReservation r{};
    s.options(kGood);
    s.hold(s.ctx.utils->PersResInReadRes(&r) != 1);
    return r;
}

void generationIs(Steps& s, ui32 expected) {
    log_msg(" - Verify the generation field = %d", expected);
    const ui32 got = readKeys(s).generation;
    if (got == expected) return;
    log_msg(" - Generation field != %d", expected);
    log_msg(" - Target reporting 0x%08X", got);
    s.fail();
}

// Every registration and the reservation removed, and the drive ready again.
void clearAll(Steps& s) {
    s.options(kGood);
    s.hold(s.ctx.utils->PersResClearAll() != 1);
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
}

}  // namespace

void GenerationBody(Steps& s, const char* secondRegisterLine) {
    s.options(kGood);
    const ui32 own = get_g_info("iid");
    const ui32 g = readKeys(s).generation;
    log_msg(" - Register initiator %d", own);
    registerKey(s, 0);
    generationIs(s, g + 1);
    log_msg(" - Reserve for initiator %d", own);
    withKey(s, kReserve);
    generationIs(s, g + 1);
    log_msg(" - Release for initiator %d", own);
    withKey(s, kRelease);
    generationIs(s, g + 1);
    log_msg(" - Reserve for initiator %d", own);
    withKey(s, kReserve);
    generationIs(s, g + 1);
    log_msg(" - Clear for initiator %d", own);
    withKey(s, kClear);
    generationIs(s, g + 2);
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
    log_msg(secondRegisterLine, own);
    registerKey(s, 1);
    generationIs(s, g + 3);
    clearAll(s);
}

void ReadKeysLengthBody(Steps& s) {
    s.options(kGood);
    const ui32 own = get_g_info("iid");
    log_msg(" - Setting initiator ID = %d", own);
    log_msg(" - Register initiator %d", own);
    registerKey(s, 0);
    log_msg(" - Was the additional length updated");
    // The one host initiator registered one key: 8 bytes. The failure line names the length of a
    // key for each initiator up to the own one, which a single registration cannot meet.
    constexpr ui32 kOneKey = 8;
    const ui32 got = readKeys(s).additionalLength;
    if (got != kOneKey) {
        log_msg(" - Expecting additional length = 0x%08X", 8 * (own + 1));
        log_msg(" - Target reporting 0x%08X", got);
        s.fail();
    }
    clearAll(s);
}

void ReservationDescriptorBody(Steps& s) {
    // This sub-test names initiator 7 whatever the simulated one is.
    constexpr ui32 kNamed = 7;
    s.options(kGood);
    const ui32 g = readKeys(s).generation;
    log_msg(" - Register initiator %d", kNamed);
    registerKey(s, 0);
    PersResReservation r = readReservation(s);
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
    log_msg(" - Reserve for initiator %d", kNamed);
    withKey(s, kReserve);
    r = readReservation(s);
    auto mismatch = [&](bool bad, auto&& expectation, const char* reporting, ui32 got) {
        if (!bad) return;
        expectation();
        log_msg(reporting, got);
        s.fail();
    };
    mismatch(r.generation != g + 1, [&] { log_msg(" - Generation field != %d", g + 1); }, " - Target reporting 0x%08X",
             r.generation);
    mismatch(r.additionalLength != 16, [] { log_msg(" - Expecting 1 reservations reported by target"); },
             " - Target is reporting %d reservation(s)", r.additionalLength / 16);
    mismatch(r.keyHigh != kKeyHigh, [] { log_msg(" - MSB of res. key != 0x%08X", kKeyHigh); },
             " - Target is reporting 0x%08X", r.keyHigh);
    mismatch(r.keyLow != kKeyLow, [] { log_msg(" - LSB of res. key != 0x%08X", kKeyLow); },
             " - Target is reporting 0x%08X", r.keyLow);
    mismatch(r.scopeAddress != 0, [] { log_msg(" - Scope spec. addr. != 0x00000000"); }, " - Target is reporting 0x%08X",
             r.scopeAddress);
    mismatch(r.reserved != 0, [] { log_msg(" - Reserved field != 0x00"); }, " - Target is reporting 0x%02X", r.reserved);
    mismatch(r.scopeAndType != 0x01, [] { log_msg(" - Scope field != 0x%02X", 1); }, " - Target is reporting 0x%02X",
             r.scopeAndType);
    mismatch(r.extent != 0, [] { log_msg(" - Obsolete field != 0x0000"); }, " - Target is reporting 0x%04X", r.extent);
    clearAll(s);
}

}  // namespace m2
