#include "compliance/tests/native_a/sub_test_frame.h"

void LogSubTestBanner(ui16 number, const char* title) {
    log_msg("\n***************** SUB-TEST (%d) *****************", number);
    log_msg("%s", title);
}

void Steps::options(ui8 expectedStatus, ui16 timeoutSeconds, i16 arming) const {
    ctx.utils->SetCmdOptions("LOGC", "LOGC", arming, timeoutSeconds, expectedStatus, 0);
}

void Steps::fail(const char* reason) const {
    if (reason) log_msg("%s", reason);
    throw StepFailed{};
}

void Steps::sense(ui8 senseKey, ui16 ascAscq, i16 deferred) const {
    pass(ctx.senseCheck->FetchSense());
    pass(ctx.senseCheck->CheckSenseFields(senseKey, ascAscq, deferred));
}

void Steps::fieldPointer(ui8 byte, ui8 bit) const { pass(ctx.senseCheck->ValidateKeySpecific(1, 1, bit, byte)); }

void Steps::noSksv() const {
    log_msg(" - Vendor specific commands implies no SKSV bit support");
    if (get_byte("S", 15) & 0x80) fail(" - The SKSV bit is set, these bytes should not be supported");
}

i32 Steps::info() const {
    ui32 v = 0;
    pass(ctx.senseCheck->GetInfoBytes(&v));
    return static_cast<i32>(v);
}

ui32 Steps::position() const {
    ui32 p = 0;
    pass(ctx.utils->GetTapePosition(&p));
    return p;
}

void Steps::readBytes(std::initializer_list<ui8> expected) const { readBytes(std::vector<ui8>(expected)); }

void Steps::readBytes(const std::vector<ui8>& expected, ui32 from) const {
    for (ui32 at = from; at < expected.size(); ++at) {
        const ui8 got = get_byte("R", at);
        if (got == expected[at]) continue;
        log_msg(" - Validating byte #%d = 0x%02X", at, expected[at]);
        log_msg(" - Drive is reporting = 0x%02X", got);
        fail();
    }
}

void Steps::received(ui32 expected, const char* line) const {
    const ui32 got = get_f_stats("BR");
    if (got == expected) return;
    log_msg(line, got, expected, expected);
    fail();
}

ui32 Steps::bufferedBlocks() const {
    dmarst("A");
    pass(cdb10(0x34, lun(), 0, 0, 0, 0, 0, 0, 0, 0));
    return static_cast<ui32>(get_byte("R", 13)) << 16 | static_cast<ui32>(get_byte("R", 14)) << 8 | get_byte("R", 15);
}

CompareScope::CompareScope(const SubTestContext& c) : c_(c) { xfermode("DMAHC", c_.xferSize); }

CompareScope::~CompareScope() {
    // The test's own mode is one the tester knows; a refusal here must not end the unwinding.
    try {
        xfermode(c_.xferMode, c_.xferSize);
    } catch (CUserException* e) {
        e->Delete();
    }
}

i16 SendCdb(const Cdb& c) {
    const ui8* b = c.bytes;
    switch (c.length) {
        case 6: return cdb6(b[0], b[1], b[2], b[3], b[4], b[5]);
        case 10: return cdb10(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9]);
        case 12: return cdb12(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11]);
        default:
            return cdb16(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                         b[15]);
    }
}
