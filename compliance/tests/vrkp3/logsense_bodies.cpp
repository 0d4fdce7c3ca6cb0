/*
 * Walks LOG SENSE through its fields and judges the replies by status, by hardware compare with
 * the write buffer, by single bytes of the read buffer, or by the sense data of a refusal. The
 * entry points at the end wrap each body in RunFramed, which supplies the Steps object that sets
 * expectations, issues commands and reports failures. The expected status outlives a command, so
 * the page code and pointer walks set CHECK CONDITION before a refusal and refusedAt puts GOOD
 * back.
 */
#include "compliance/tests/vrkp3/logsense_bodies.h"

namespace p3 {

namespace {

constexpr ui16 kAllocation = 0x6200;

// This function hides the type of the same name inside the namespace, hence the ::Frame spelling.
// It takes a plain function pointer, so a body that captures has to call RunFramed itself, as
// LogsensePpcBit does.
i16 Frame(const SubTestContext& c, ui16 n, const SubTestLines& lines, ::Frame frame, void (*body)(Steps&)) {
    return RunFramed(c, frame, n, lines, body);
}

bool supported(ui8 page) {
    for (ui8 p : kLogPages)
        if (p == page) return true;
    return false;
}

// The 64-byte parameter image of page 0x02 or 0x03 under a page control (SetAllPcsNonDefault's).
void buildImage(utilities* u, ui8 page, ui8 pc, ui8* image) {
    for (int i = 0; i < 64; ++i) image[i] = 0;
    image[0] = page;
    image[3] = 0x3C;
    // Each page and page control clears three bits of a different nibble: page 0x02 with PC 0
    // gives 0xFFFFFFF1, page 0x03 with PC 3 gives 0x1FFFFFFF. Values returned for the wrong page
    // control therefore don't match the image.
    const ui32 base = ~(static_cast<ui32>(0xE) << (4 * ((page - 2) * 4 + pc)));
    ui32 at = 4;
    for (ui16 code = 0; code <= 6; ++code) {
        u->BuildLogParam(code, 0xFC, base << code, image + at, page);
        // Code 5 has an 8-byte value and the others 4 bytes, each after a 4-byte header. The codes
        // start at 4, 12, 20, 28, 36, 44 and 56, and the last ends at 64, the size of the image.
        at += code == 5 ? 12 : 8;
    }
}

// "Verify byte" and its mismatch line, as the supported pages and write error sub-tests report.
void verifyByte(Steps& s, ui32 at, ui8 want) {
    log_msg(" - Verify byte #%d = 0x%02X", at, want);
    const ui8 got = get_byte("R", at);
    if (got == want) return;
    log_msg(" - Byte #%d = 0x%02X, instead of 0x%02X", at, got, want);
    s.fail();
}

// The caller still expects CHECK CONDITION, so GOOD is restored before the sense is examined:
// illegal request, invalid field in CDB. The field pointer must name the refused CDB byte, and the
// bit too when bitPointerValid is 1.
void refusedAt(Steps& s, ui8 bitPointerValid, ui8 bit, ui16 field) {
    s.options(kGood);
    s.sense(0x05, 0x2400);
    s.pass(s.ctx.senseCheck->ValidateKeySpecific(1, bitPointerValid, bit, field));
}

void pcFieldBody(Steps& s) {
    s.pass(s.ctx.utils->SetAllPcsNonDefault());
    static const char* const kLines[4] = {
        " - Re-create PC(0x%02X)'s threshold param. to non-zero",
        " - Re-create PC(0x%02X)'s cumulative param. to non-zero",
        " - Re-create PC(0x%02X)'s def. threshold param. to non-zero",
        " - Re-create PC(0x%02X)'s def. cumulative param. to non-zero",
    };
    for (ui8 page : {ui8(0x02), ui8(0x03)}) {
        for (ui8 pc = 0; pc < 4; ++pc) {
            log_msg(kLines[pc], page);
            ui8 image[64];
            buildImage(s.ctx.utils, page, pc, image);
            // The image has to be in the write buffer before the CompareScope opens. The scope
            // closes at the end of each pass, so the next image is prepared outside it.
            s.ctx.utils->PutBytes('W', 64, image);
            dmarst("A");
            CompareScope compare(s.ctx);
            log_msg(" - Execute hardware compare upon re-created values");
            s.pass(log_sense(0, 0, pc, page, 0, kAllocation));
        }
    }
    log_msg(" - Retrieve PC(0x%02X)'s parameter type 0x%02X's data", 0, 0);
    dmarst("A");
    s.pass(log_sense(0, 0, 0, 0x00, 0, kAllocation));
    log_msg(" - Copy these parameters to write buffer");
    copybuf("RW", 0, kAllocation);
    // Opened only after the PC 0 reply has been copied to the write buffer, since that read is the
    // reference for the other three.
    CompareScope compare(s.ctx);
    for (ui8 pc = 1; pc < 4; ++pc) {
        dmarst("A");
        log_msg(" - All PC(0x%02X)'s parameter types are equivalent", 0);
        log_msg(" - Compare parameter type 0x%02X's data with 0x%02X's", pc, 0);
        s.pass(log_sense(0, 0, pc, 0x00, 0, kAllocation));
    }
}

void pageCodeBody(Steps& s) {
    // The page code field is six bits wide; less the nine supported codes, the walk sends 55 x 4 =
    // 220 commands.
    for (ui8 code = 0; code <= 0x3F; ++code) {
        if (supported(code)) continue;
        for (ui8 pc = 0; pc < 4; ++pc) {
            log_msg(" - Issue cmd with page code 0x%02X", code);
            log_msg(" - Issue cmd with PC = 0x%02X", pc);
            s.options(kCheckCondition);
            s.pass(log_sense(0, 0, pc, code, 0, kAllocation));
            refusedAt(s, 1, 5, 2);
        }
    }
}

// One run of the parameter pointer sub-test: a page, its page controls, its pointer ranges and the
// highest code it takes.
struct PointerRun {
    ui8 page;
    ui8 pageControls;  // 1 or 4
    ui32 from1, to1, from2, to2;  // two ascending ranges (the second empty when from2 > to2)
    ui32 highest;                  // 0x10000: every pointer taken
    const char* line;
    bool withPc;
};

// The ranges reach past `highest` so that both answers are tested: page 0x3E takes 0x0000 to
// 0x9005 and has to refuse the 100 pointers 0x9006 to 0x9069. An entry with withPc set needs two
// conversions in its line, otherwise one.
const PointerRun kPointerRuns[] = {
    {0x02, 4, 0x0000, 0x0101, 0x7F00, 0x918F, 0x908F, " - Issue cmd with page code = 0x%02X Page Control = %d", true},
    {0x03, 4, 0x0000, 0x0101, 0x7F00, 0x910F, 0x900F, " - Issue cmd with page code = 0x%02X, Page Control = %d", true},
    {0x0C, 4, 0x0000, 0x0101, 1, 0, 0x0003, " - Issue cmd with page code = 0x%02X", false},
    {0x0D, 4, 0x0000, 0x0010, 1, 0, 0x0001, " - Issue cmd with page code = 0x%02X", false},
    {0x2E, 1, 0x0000, 0x0101, 1, 0, 0x0040, " - Issue cmd with page code = 0x%02X", false},
    {0x33, 1, 0x0000, 0x0101, 1, 0, 0x000F, " - Issue cmd with page code = 0x%02X", false},
    {0x3E, 1, 0x0000, 0x9069, 1, 0, 0x9005, " - Issue cmd with page code = 0x%02X", false},
};

void pointer(Steps& s, ui8 page, ui8 pc, ui32 p, ui32 highest, const char* line, bool withPc) {
    if (withPc)
        log_msg(line, page, pc);
    else
        log_msg(line, page);
    // p is 32 bits wide so that a limit of 0x10000 can sit above each 16-bit pointer. The casts
    // below lose nothing, as the callers stay at or below 0x918F.
    if (p <= highest) {
        s.options(kGood);
        log_msg(" - Param code 0x%02X is supported by this page code", p);
        s.pass(log_sense(0, 0, pc, page, static_cast<ui16>(p), kAllocation));
        return;
    }
    s.options(kCheckCondition);
    log_msg(" - Param code 0x%02X is not supported by this page code", p);
    s.pass(log_sense(0, 0, pc, page, static_cast<ui16>(p), kAllocation));
    refusedAt(s, 0, 0, 5);
}

void pointerBody(Steps& s) {
    for (ui32 p = 1; p <= 0x8000; p <<= 1) pointer(s, 0x00, 0, p, 0x10000, " - Issue cmd with page code = 0x%02X", false);
    for (const PointerRun& r : kPointerRuns)
        for (ui8 pc = 0; pc < r.pageControls; ++pc) {
            for (ui32 p = r.from1; p <= r.to1; ++p) pointer(s, r.page, pc, p, r.highest, r.line, r.withPc);
            for (ui32 p = r.from2; p <= r.to2; ++p) pointer(s, r.page, pc, p, r.highest, r.line, r.withPc);
        }
}

void supportedPagesBody(Steps& s) {
    dmarst("A");
    s.options(kGood);
    // 13 is the 4-byte header plus the nine page codes; the last header byte, 0x09, is that count
    // and changes with kLogPages.
    s.pass(log_sense(0, 0, 0, 0x00, 0, 13));
    const ui8 head[] = {0x00, 0x00, 0x00, 0x09};
    for (ui32 i = 0; i < 4; ++i) verifyByte(s, i, head[i]);
    for (ui32 i = 0; i < kLogPageCount; ++i) verifyByte(s, 4 + i, kLogPages[i]);
}

void writeErrorBody(Steps& s) {
    struct Group {
        ui16 first, last;
        ui32 offset;
    };
    // The offsets run on from group to group: five parameters of 8 bytes from 4 reach 44, and code
    // 5 takes 12 and reaches 56. Code 5 stands alone because the inner loop steps by 8.
    static const Group kGroups[] = {{0x0000, 0x0004, 4}, {0x0005, 0x0005, 44}, {0x0006, 0x0006, 56},
                                    {0x8000, 0x8003, 64}, {0x9000, 0x900F, 96}, {0x9080, 0x9083, 224}};
    for (ui8 pc = 0; pc < 4; ++pc) {
        dmarst("A");
        s.options(kGood);
        log_msg(" - Issue cmd with page control = 0x%02X", pc);
        s.pass(log_sense(0, 0, pc, 0x02, 0, 0x0160));
        const ui8 head[] = {0x02, 0x00, 0x01, 0x5C};
        for (ui32 i = 0; i < 4; ++i) verifyByte(s, i, head[i]);
        for (const Group& g : kGroups)
            for (ui32 code = g.first, at = g.offset; code <= g.last; ++code, at += 8) {
                verifyByte(s, at, static_cast<ui8>(code >> 8));
                verifyByte(s, at + 1, static_cast<ui8>(code));
                log_msg(" - Verify byte #%d", at + 2);
                const ui8 control = get_byte("R", at + 2);
                // The first deviation wins, so a parameter logs at most one control byte message:
                // 0x60 passes, and 0x63 is reported for bit 1 alone. The other bits aren't
                // examined.
                const char* broken = !(control & 0x40)  ? " - Byte #%d is resetting the DS bit"
                                     : !(control & 0x20) ? " - Byte #%d is resetting the TSD bit"
                                     : (control & 0x02)  ? " - Byte #%d is setting the reserved(SCSI-2)/LBIN(SCSI-3) bit"
                                     : (control & 0x01)  ? " - Byte #%d is setting the LP bit"
                                                         : nullptr;
                if (broken) {
                    log_msg(broken, at + 2);
                    s.fail();
                }
                const ui8 length = code == 0x0005 ? 0x08 : 0x04;
                log_msg(" - Verify byte #%d(0x%04X) = 0x%02X", at + 3, at + 3, length);
                const ui8 got = get_byte("R", at + 3);
                if (got != length) {
                    log_msg(" - Byte #%d = 0x%02X, instead of 0x%02X", at + 3, got, length);
                    s.fail();
                }
            }
    }
}

}  // namespace

i16 LogsensePpcBit(const SubTestContext& c, ui16 n, const ui8* pages, ui32 count) {
    return RunFramed(c, ::Frame::Chained, n, VRK_SUB_TEST_LINES("PPC bit"), [&](Steps& s) {
        for (ui32 i = 0; i < count; ++i)
            for (ui8 pc = 0; pc < 4; ++pc) {
                s.options(kCheckCondition);
                log_msg(" - PPC bit set with page control 0x%02X, and PageCode 0x%02X", pc, pages[i]);
                // Only a status other than CHECK CONDITION accepts: a command the pass-through or
                // the tester never completed proves nothing about the drive.
                const i16 r = log_sense(1, 0, pc, pages[i], 0, kAllocation);
                if (r != 1) s.fail();
            }
    });
}
i16 LogsensePcField(const SubTestContext& c, ui16 n) {
    return Frame(c, n, VRK_SUB_TEST_LINES("PC field"), ::Frame::Chained, pcFieldBody);
}
i16 LogsensePageCode(const SubTestContext& c, ui16 n) {
    return Frame(c, n, VRK_SUB_TEST_LINES("page code"), ::Frame::Chained, pageCodeBody);
}
i16 LogsenseParameterPointer(const SubTestContext& c, ui16 n) {
    return Frame(c, n, VRK_SUB_TEST_LINES("parameter pointer"), ::Frame::Guarded, pointerBody);
}
i16 LogsenseSupportedPages(const SubTestContext& c, ui16 n) {
    return Frame(c, n, VRK_SUB_TEST_LINES("supported pages"), ::Frame::Chained, supportedPagesBody);
}
i16 LogsenseWriteError(const SubTestContext& c, ui16 n) {
    return Frame(c, n, VRK_SUB_TEST_LINES("write error"), ::Frame::Chained, writeErrorBody);
}

}  // namespace p3
