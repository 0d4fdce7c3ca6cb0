/*
 * Builds log page images in memory, sends them with LOG SELECT and checks what the drive then
 * reports. MakeBlock fills a Block, Put writes it to the W buffer, and RawSelect issues the
 * command under ListRejected or ListAccepted. The comparisons put the expected page in W first,
 * then read the current page under a CompareScope.
 */
#include "compliance/tests/native_pages/log_blocks.h"

#include <iterator>

namespace logblocks {

const ErrorLayout kNativeErrors{
    .codes = {0, 1, 2, 3, 4, 5, 6},
    .starts = {std::begin(kErrorParams), std::end(kErrorParams)},
    .length = 64,
    .tested = 7,
};

Block MakeBlock(utilities& u, ui8 page, ui32 base, int control, const ErrorLayout& errors) {
    Block b;
    b.errors = &errors;
    b.compression = page != kWriteErrors && page != kReadErrors;
    b.length = b.compression ? kCompressionLength : errors.length;
    // A control of -1 picks the page's own control byte, so a caller can still ask for 0.
    const ui8 c = static_cast<ui8>(control >= 0 ? control : b.compression ? kCompressionControl : kErrorControl);
    b[0] = page;
    // The page length leaves out the 4-byte header: a block of 64 bytes gives 0x003C, one of 80
    // gives 0x004C.
    b[2] = static_cast<ui8>((b.length - 4) >> 8);
    b[3] = static_cast<ui8>(b.length - 4);
    // With base 0xFFFFFF1F, parameter 1 is built with 0xFFFFFE3E.
    for (int k = 0; k < b.paramCount(); ++k) u.BuildLogParam(b.code(k), c, base << k, b.bytes + b.params()[k], page);
    return b;
}

void Put(utilities& u, const Block& b) {
    u.PutBytes('W', b.length, b.bytes);
    dmarst("A");
}

i16 RawSelect(const Steps& s, ui8 pc, ui16 length, ui8 byte1) {
    // The page control lands in bits 7 and 6 of byte 2, so 3 sends 0xC0. The buffer pointers are
    // not reset here; Put must have done it before each call.
    return cdb10(0x4C, s.lun(byte1), static_cast<ui8>(pc << 6), 0, 0, 0, 0, static_cast<ui8>(length >> 8),
                 static_cast<ui8>(length), 0);
}

void ListRejected(Steps& s, ui16 length, ui8 pc, ui8 bit, ui16 field) {
    Rejected(s, [&] { return RawSelect(s, pc, length); }, 0x2600, InList(bit, field));
}

void ListAccepted(Steps& s, ui16 length, ui8 pc) {
    Accepted(s, [&] { return RawSelect(s, pc, length); }, true);
}

void InitiatorSweep(Steps& s, ui8 ownIid, ui8 tid, bool numberSign) {
    for (ui8 i = 0; i < 16; ++i) {
        // The target's own id cannot serve as an initiator. The loop leaves the last id in use, so
        // callers go back to theirs with iid(0, own).
        if (i == tid) continue;
        // Another initiator needs a tester card: the simulated tester raises at the first change.
        s.pass(iid(0, i));
        const bool own = i == ownIid;
        if (own) log_msg(numberSign ? " - Expect no sense to be generated for init. #%d"
                                    : " - Expect no sense to be generated for init. %d", i);
        else log_msg(numberSign ? " - Expect unit atten. to be generated for init. #%d"
                                : " - Expect unit atten. to be generated for init. %d", i);
        s.options(kGood);
        s.pass(s.ctx.senseCheck->FetchSense());
        s.hold(own ? s.ctx.senseCheck->CheckSenseFields(0, 0, 0) != 1
                   : s.ctx.senseCheck->CheckSenseFields(0x06, 0x2A02, 0) != 1);
    }
}

void DefaultComparison(Steps& s, ui8 page, Values kind, const ErrorLayout& errors) {
    const bool threshold = kind == Values::Threshold;
    const char* what = threshold ? "threshold" : "cumulative";
    s.options(kGood);
    log_msg(" - Retrieve PC(0x%02X)'s def. %s parameters", page, what);
    dmarst("A");
    s.pass(log_sense(0, 0, threshold ? 2 : 3, page, 0, errors.length));
    log_msg(" - Copy def. %s parameters to write buffer", what);
    // W must hold the defaults before the compare begins, because the next read is checked against
    // W.
    copybuf("RW", 0, errors.length);
    // The tester's compare is to report current values that differ from the defaults read.
    CompareScope compare(s.ctx);
    log_msg(" - Verifing PC(0x%02X)'s %s values were def'd", page, what);
    dmarst("A");
    s.pass(log_sense(0, 0, threshold ? 0 : 1, page, 0, errors.length));
}

void AllDefaultComparisons(Steps& s, const ErrorLayout& errors) {
    DefaultComparison(s, kWriteErrors, Values::Threshold, errors);
    DefaultComparison(s, kWriteErrors, Values::Cumulative, errors);
    DefaultComparison(s, kReadErrors, Values::Threshold, errors);
    DefaultComparison(s, kReadErrors, Values::Cumulative, errors);
}

void PatternComparison(Steps& s, ui8 page, ui8 pc, ui32 base, const char* line, const ErrorLayout& errors) {
    s.options(kGood);
    log_msg(" - Setup write buffer for hardware compare");
    // The read covers the whole page, so the block's header and control bytes have to match as
    // well as its values.
    Put(*s.ctx.utils, MakeBlock(*s.ctx.utils, page, base, -1, errors));
    CompareScope compare(s.ctx);
    log_msg("%s", line);
    dmarst("A");
    s.pass(log_sense(0, 0, pc, page, 0, errors.length));
}

void CompressionPageCheck(Steps& s, bool expectCleared) {
    ui32 values[10] = {};
    s.hold(s.ctx.utils->GetCompressionStats(values, 0) != 1);
    bool any = false;
    // One non-zero value out of the ten is enough to show that the page was not reset.
    for (ui32 v : values) any = any || v != 0;
    if (expectCleared) {
        log_msg(" - Verify PC(0x32) was reset in previous attempt");
        if (any) s.fail(" - PC(0x32) was NOT reset when it should have been");
    } else {
        log_msg(" - Verify PC(0x32) was NOT reset in previous attempt");
        if (!any) s.fail(" - PC(0x32) was reset when it should NOT have been");
    }
}

}  // namespace logblocks
