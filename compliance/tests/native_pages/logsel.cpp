/*
 * Tests LOG SELECT in eighteen sub-tests: generic CDB checks over one row, resets by PCR, page
 * control and hard reset, then walks over the parameter list. The reset tests give the log values
 * non-default patterns, cause a reset and compare the pages, with a sweep over the initiators for
 * the unit attention a change leaves. The block walks start from a valid block, change it step by
 * step, send it under page controls 0 to 3 and expect either a refusal at a given bit and byte or
 * an acceptance. The bodies take the page layout as an argument, and the class members bind them
 * to the native one.
 */
#include "compliance/tests/native_pages/logsel.h"

#include <iterator>
#include <vector>

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_pages/log_blocks.h"

using namespace logblocks;

namespace logsel {

const SubTestLines kPcrBit = VRK_SUB_TEST_LINES("PCR bit");
const SubTestLines kSpBit = VRK_SUB_TEST_LINES("SP bit");
const SubTestLines kPcField = VRK_SUB_TEST_LINES("PC field");
const SubTestLines kHardReset = VRK_SUB_TEST_LINES("hard reset");
const SubTestLines kListLength{"Validating parameter list length test",
                               " - Passed validation of parameter list length test",
                               " - Failed validation parameter list length test"};

// Adjacent string literals are joined, so the argument must itself be a literal: "page code" gives
// "Validating param. blk. page code test".
#define VRK_BLOCK_LINES(what)                                                                            \
    SubTestLines {                                                                                       \
        "Validating param. blk. " what " test", " - Passed validation of param. blk. " what " test",   \
            " - Failed validation log param. blk. " what " test"                                         \
    }
const SubTestLines kBlockReserved = VRK_BLOCK_LINES("res. fields");
const SubTestLines kBlockPageCode = VRK_BLOCK_LINES("page code");
const SubTestLines kBlockPageLength = VRK_BLOCK_LINES("page length");
const SubTestLines kBlockParamCode = VRK_BLOCK_LINES("param. code");
const SubTestLines kBlockBitField = VRK_BLOCK_LINES("bit field");
const SubTestLines kBlockParamLength = VRK_BLOCK_LINES("param. len.");
const SubTestLines kBlockParamValue = VRK_BLOCK_LINES("param. value");
const SubTestLines kBlockAscending = VRK_BLOCK_LINES("ascend order");
#undef VRK_BLOCK_LINES

}  // namespace logsel

using namespace logsel;

namespace {

// PCR with no parameter list: every log parameter reset.
const generic::Row kLogsel{
    .cdb = Cdb{10, {0x4C, 0x02}},
    .reserved = {{1, 0x1C}, {2, 0x3F}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}, {9, 0x3C}},
    .linked = {generic::Stub::C, 5},
    .flush = {generic::Flush::MustNot},
};

// Page 0x02 comes before page 0x03. The walks that carry a block over to the next step rely on
// this order, since they go on with the block built for page 0x03.
constexpr ui8 kErrorPages[2] = {kWriteErrors, kReadErrors};

ui8 ownInitiator() { return static_cast<ui8>(get_g_info("iid")); }
ui8 target() { return static_cast<ui8>(get_g_info("tid")); }

// PCR set, no list: every log parameter back to the drive's defaults.
i16 resetAll(const Steps& s) {
    dmarst("A");
    // The list length has to stay 0: PcrBitBody expects PCR with a length of 1 or more to be
    // refused.
    return cdb10(0x4C, s.lun(0x02), 0, 0, 0, 0, 0, 0, 0, 0);
}

// Goes through log_select, which takes PCR and SP as arguments, where ListRejected sends the raw
// CDB. The pointers are reset on each call, so a caller can write W once and send it many times,
// as lengthWalk does.
void selectRejected(Steps& s, ui8 pcr, ui8 sp, ui8 pc, ui16 length, ui16 ascAscq, Pointer p) {
    dmarst("A");
    Rejected(s, [&] { return log_select(pcr, sp, pc, length); }, ascAscq, p);
}

// A result of 1 from the setter means failure. Every reset check needs this step first: on values
// already at their defaults, a reset that did nothing would pass.
void nonDefault(const Steps& s, const logsel::Pages& p) { s.hold(p.setNonDefault(*s.ctx.utils) != 1); }

// ---- sub-tests 6 to 10 ----------------------------------------------------------------------------

}  // namespace

namespace logsel {

// Wraps the member function in a free one, so that Pages can hold it as a plain function and
// another layout can bring its own setter.
i16 NativeNonDefault(utilities& u) { return u.SetAllPcsNonDefault(); }
const Pages kNativePages{&kNativeErrors, NativeNonDefault};

// Sends PCR with sixteen non-zero list lengths, each a single bit, and expects the refusal to
// point at bit 1 of CDB byte 1, the PCR bit. Then it sends PCR with length 0, which must reset
// both error counter pages and the compression page.
void PcrBitBody(Steps& s, const Pages& pages) {
    s.options(kGood);
    const ui8 own = ownInitiator(), tid = target();
    // The counter is 32 bits wide so that the shift after 0x8000 gives 0x10000 and ends the loop;
    // in 16 bits it would become 0 and never end.
    for (ui32 n = 1; n <= 0x8000; n <<= 1) {
        log_msg(" - Param list length set to 0x%04X, when PCR set", n);
        selectRejected(s, 1, 0, 3, static_cast<ui16>(n), 0x2400, InCdb(1, 1));
    }
    nonDefault(s, pages);
    log_msg(" - Attempt to reset all PC's to default values");
    s.options(kGood);
    s.pass(resetAll(s));
    // The sweep comes right after the reset, while the unit attentions are still pending. Fetching
    // the sense takes each one away, so the page reads that follow do not run into it.
    InitiatorSweep(s, own, tid, true);
    AllDefaultComparisons(s, *pages.errors);
    CompressionPageCheck(s, true);
    // The sweep changed the initiator; the test's own id is put back for whatever runs next.
    s.pass(iid(0, own));
}

}  // namespace logsel

namespace {

// The refusal must point at bit 0 of CDB byte 1, the SP bit, for each of the sixteen single-bit
// lengths. The last command sets PCR as well, with no list, and the pointer must still name SP and
// not PCR.
void spBitBody(Steps& s) {
    for (ui32 n = 1; n <= 0x8000; n <<= 1) {
        log_msg(" - Param list length set to 0x%04X, when SP set", n);
        selectRejected(s, 0, 1, 3, static_cast<ui16>(n), 0x2400, InCdb(0, 1));
    }
    // Nothing is saved, in any form.
    selectRejected(s, 1, 1, 3, 0, 0x2400, InCdb(0, 1));
}

// A LOG SELECT without PCR and with an empty list resets only the kind of value that the page
// control names. The patterns are written again on each call, because the reset before it has
// already put part of them back to defaults.
void resetByPageControl(Steps& s, const logsel::Pages& pages, ui8 pc, const char* line) {
    nonDefault(s, pages);
    log_msg("%s", line);
    dmarst("A");
    s.options(kGood);
    s.pass(log_select(0, 0, pc, 0));
}

}  // namespace

namespace logsel {

// With an empty list, page controls 0 and 1 must be refused at bit 7 of CDB byte 2, the top bit of
// the page control field. Page controls 2 and 3 are accepted, and each is checked from both sides:
// the values it names are back at their defaults, and the other kind still holds its pattern.
void PcFieldBody(Steps& s, const Pages& pages) {
    const ErrorLayout& e = *pages.errors;
    const ui8 own = ownInitiator(), tid = target();
    log_msg(" - Verify page control 0x00 and param list len check cond.");
    selectRejected(s, 0, 0, 0, 0, 0x2400, InCdb(7, 2));
    log_msg(" - Verify page control 0x01 and param list len check cond.");
    selectRejected(s, 0, 0, 1, 0, 0x2400, InCdb(7, 2));

    // Page control 2: the thresholds to their defaults, the cumulative values and page 0x32 kept.
    resetByPageControl(s, pages, 2, " - Reset PC(0x02 & 0x03)'s threshold to def. val.");
    InitiatorSweep(s, own, tid, false);
    // The comparisons below are made from the test's own initiator, so the id is restored before
    // them and not only at the end.
    iid(0, own);
    DefaultComparison(s, kWriteErrors, Values::Threshold, e);
    // Page control 1 reads the current cumulative values. Their base on page 0x02 is 0xFFFFFF1F,
    // so parameter 0 holds that and parameter 1 holds 0xFFFFFE3E.
    PatternComparison(s, kWriteErrors, 1, ErrorPatternBase(kWriteErrors, 1),
                      " - Verifing PC(0x02)'s cumulative values were NOT def'd", e);
    DefaultComparison(s, kReadErrors, Values::Threshold, e);
    // Page 0x03 has its changed digit four places higher: the base for page control 1 is
    // 0xFF1FFFFF. A drive that mixed up the two pages would fail the compare.
    PatternComparison(s, kReadErrors, 1, ErrorPatternBase(kReadErrors, 1),
                      " - Verifing PC(0x03)'s cumulative values were NOT def'd", e);
    // Page 0x32 holds cumulative values only as far as this test goes: page control 2 must leave
    // it alone, page control 3 must clear it.
    CompressionPageCheck(s, false);

    // Page control 3: the cumulative values to their defaults and page 0x32 cleared, the thresholds kept.
    resetByPageControl(s, pages, 3, " - Reset PC(0x02 & 0x03 & 0x32)'s cum. to def. val.");
    InitiatorSweep(s, own, tid, false);
    iid(0, own);
    DefaultComparison(s, kWriteErrors, Values::Cumulative, e);
    // The thresholds are read with page control 0, whose base is 0xFFFFFFF1 here and 0xFFF1FFFF on
    // page 0x03.
    PatternComparison(s, kWriteErrors, 0, ErrorPatternBase(kWriteErrors, 0),
                      " - Verifing PC(0x02)'s threshold values were NOT def'd", e);
    DefaultComparison(s, kReadErrors, Values::Cumulative, e);
    PatternComparison(s, kReadErrors, 0, ErrorPatternBase(kReadErrors, 0),
                      " - Verifing PC(0x03)'s threshold values were NOT def'd", e);
    CompressionPageCheck(s, true);
    iid(0, own);
}

// Pass 0 resets the drive by a bus reset, pass 1 by the BUS DEVICE RESET message.
void HardResetBody(Steps& s, const Pages& pages) {
    const ui8 own = ownInitiator(), tid = target();
    for (int pass = 0; pass < 2; ++pass) {
        s.options(kGood);
        log_msg(" - Attempt to reset all PC's to default values");
        // Each pass needs its own patterns, since the reset of pass 0 leaves only defaults behind.
        nonDefault(s, pages);
        // This sweep comes before the reset. It checks the unit attentions raised by writing the
        // patterns and clears them, so they cannot be taken for an effect of the reset.
        InitiatorSweep(s, own, tid, false);
        iid(0, own);
        if (pass == 0) {
            log_msg(" - A SCSI bus reset is a type of hard reset");
            bus_reset();
        } else {
            // The message is sent by hand: win arbitration, raise attention, then select the
            // target. Attention has to be up by the time of selection, or the target would ask for
            // a command and not for a message. 0x0C is the BUS DEVICE RESET message.
            s.pass(arb1(own));
            forceattn(1);
            s.pass(sel3(tid));
            log_msg(" - Issue SCSI msg presently under test");
            // The linked command helper can be absent from the context, so the pointer is tested
            // before it is used.
            if (!s.ctx.linkedA) zedaz::linkedCommandNotOffered();
            s.pass(s.ctx.linkedA->LinkedA4(0x0C));
            log_msg(" - Verify the bus is free");
            // A target that takes BUS DEVICE RESET releases the bus without sending status, so a
            // free bus is the sign that the message was accepted.
            s.hold(s.ctx.utils->ValidateBusFree() != 1);
        }
        // Both kinds of reset need time before the drive can answer. The log pages are read only
        // after this pause and the wait for ready.
        delay_ms(250);
        s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
        AllDefaultComparisons(s, *pages.errors);
        CompressionPageCheck(s, true);
    }
    iid(0, own);
}

}  // namespace logsel

namespace {

// The list lengths that are sums of distinct whole writable pages (the two error counter pages and
// the compression page).
bool pageBoundary(ui32 n, const ErrorLayout& e) {
    // With the native 64-byte error pages and the 80-byte compression page the sums are 64, 80,
    // 128, 144 and 208. No page counts twice: 160, two compression pages, is not among them.
    const ui32 c = kCompressionLength;
    return n == e.length || n == c || n == 2u * e.length || n == e.length + c || n == 2u * e.length + c;
}

void lengthLines(ui32 n, ui8 page, ui8 pc) {
    log_msg(" - Parameter list len 0x%04X should be rejected", n);
    log_msg(" - The page code = 0x%02X", page);
    log_msg(" - The parameter type is 0x%02X", pc);
}

// Every length from 1 to 0xFF but the block's own: lengths of no whole pages are refused at the
// length field, sums of whole pages that do not parse in the list.
void lengthWalk(Steps& s, const Block& b) {
    utilities& u = *s.ctx.utils;
    Put(u, b);
    // A length past the block sends zeros (an empty page 0x00), not what an earlier test left in "W".
    for (ui32 o = b.length; o <= 0xFF; ++o) put_byte("W", o, 0);
    // The first half covers the lengths below the block's own and the second those above it, up to
    // 0xFF. The exact length is left out because the list would then be valid. For a 64-byte block
    // the halves are 1 to 63 and 65 to 255.
    for (int half = 0; half < 2; ++half) {
        for (ui8 pc = 0; pc < 4; ++pc) {
            const ui32 first = half == 0 ? 1 : b.length + 1;
            const ui32 last = half == 0 ? b.length - 1 : 0xFF;
            for (ui32 n = first; n <= last; ++n) {
                lengthLines(n, b.page(), pc);
                // Only the second half asks for a page boundary. For an error counter block that
                // makes 80, 128, 144 and 208 refusals in the list (0x2600). In the first half of
                // page 0x32's block, 64 is still expected as a refusal of the CDB.
                if (half == 1 && pageBoundary(n, *b.errors)) {
                    log_msg(" - This param. len. is multiple page boundary");
                    // The empty Pointer has given set to false, so only the sense key and the
                    // ASC/ASCQ are checked, not the field pointer.
                    selectRejected(s, 0, 0, pc, static_cast<ui16>(n), 0x2600, {});
                } else {
                    // Bit 7 of byte 7 is the top bit of the CDB's parameter list length, which
                    // takes up bytes 7 and 8.
                    selectRejected(s, 0, 0, pc, static_cast<ui16>(n), 0x2400, InCdb(7, 7));
                }
            }
        }
    }
}

}  // namespace

namespace logsel {

void ListLengthBody(Steps& s, const ErrorLayout& e) {
    utilities& u = *s.ctx.utils;
    s.options(kGood);
    // The values are the page control 0 patterns, where the block walks further down use zeros.
    for (ui8 page : kErrorPages) lengthWalk(s, MakeBlock(u, page, ErrorPatternBase(page, 0), -1, e));
    lengthWalk(s, MakeBlock(u, kCompression, kCompressionBase, -1, e));
}

}  // namespace logsel

namespace {

// ---- sub-tests 11 to 18: the parameter blocks ----------------------------------------------------

void pageLines(ui8 page, ui8 pc) {
    log_msg(" - The present CDB's PC(0x%02X)", page);
    log_msg(" - The present CDB's param. type 0x%02X", pc);
}

// The block written, then refused at the bit and field given, or accepted.
void sendRejected(Steps& s, const Block& b, ui8 pc, ui8 bit, ui16 field) {
    // Put writes the block again before each command, because the walks change it in between, and
    // it also resets the pointers that RawSelect leaves alone.
    Put(*s.ctx.utils, b);
    ListRejected(s, b.length, pc, bit, field);
}
void sendAccepted(Steps& s, const Block& b, ui8 pc) {
    Put(*s.ctx.utils, b);
    ListAccepted(s, b.length, pc);
}

// One reserved byte of a block and its bits walked.
struct ReservedByte {
    // Offset within the block, not within a parameter.
    ui8 byte;
    ui8 mask;
};

// Lists the two top bits of byte 0, all of byte 1 and bit 1 of each tested control byte. The
// control byte is 2 past the parameter's start, so the native error pages give bytes 6, 14, 22,
// 30, 38, 46 and 58, nine entries in all.
std::vector<ReservedByte> reservedBytes(const Block& b) {
    std::vector<ReservedByte> v = {{0, 0xC0}, {1, 0xFF}};
    for (int k = 0; k < b.testedCount(); ++k) v.push_back({static_cast<ui8>(b.params()[k] + 2), 0x02});
    return v;
}

// Sets one reserved bit at a time and clears it after the command, so the next refusal can only
// come from the next bit. Clearing restores the block because these bits are 0 in a freshly built
// one. The pointer must name exactly the bit and byte that were set.
void reservedBitWalk(Steps& s, Block& b, const ReservedByte& r, ui8 page) {
    for (ui8 pc = 0; pc < 4; ++pc) {
        for (ui8 bit = 0; bit < 8; ++bit) {
            const ui8 v = static_cast<ui8>(1u << bit);
            if (!(r.mask & v)) continue;
            b[r.byte] = static_cast<ui8>(b[r.byte] | v);
            pageLines(page, pc);
            log_msg(" - Setting bit #%d in byte #%d(0x%02X) in param. block", bit, r.byte, r.byte);
            sendRejected(s, b, pc, bit, r.byte);
            b[r.byte] = static_cast<ui8>(b[r.byte] & ~v);
        }
    }
}

}  // namespace

namespace logsel {

void BlockReservedBody(Steps& s, const ErrorLayout& layout) {
    utilities& u = *s.ctx.utils;
    Block b;
    // The offsets come from page 0x02's block but serve page 0x03 too, as both pages share one
    // layout.
    const std::vector<ReservedByte> walk = reservedBytes(MakeBlock(u, kWriteErrors, 0, -1, layout));
    for (size_t e = 0; e < walk.size(); ++e) {
        for (ui8 page : kErrorPages) {
            // Built afresh for the first entry; the later ones take page 0x03's with its page code set.
            if (e == 0) b = MakeBlock(u, page, 0, -1, layout);
            else b[0] = page;
            reservedBitWalk(s, b, walk[e], page);
        }
    }
    b = MakeBlock(u, kCompression, 0, -1, layout);
    for (const ReservedByte& r : reservedBytes(b)) reservedBitWalk(s, b, r, kCompression);
}

void BlockPageCodeBody(Steps& s, const ErrorLayout& layout) {
    utilities& u = *s.ctx.utils;
    // Each of the three blocks is sent under the 61 page codes that are not writable, with four
    // page controls each: 732 commands. The rest of the block stays valid, so the code is the one
    // thing to refuse.
    for (ui8 built : {kWriteErrors, kReadErrors, kCompression}) {
        Block b = MakeBlock(u, built, 0, -1, layout);
        for (ui8 code = 0x00; code <= 0x3F; ++code) {
            if (code == kWriteErrors || code == kReadErrors || code == kCompression) continue;
            b[0] = code;
            for (ui8 pc = 0; pc < 4; ++pc) {
                pageLines(code, pc);
                // Bit 5 of byte 0 is the top bit of the 6-bit page code; the pointer names the
                // start of the field, whichever code bits are wrong.
                sendRejected(s, b, pc, 5, 0);
            }
        }
    }
}

}  // namespace logsel

namespace {

// Every bit of byte B of the page length set in turn: byte 2 (high byte 0 already) with byte 3 at
// its normal value, then byte 3 with both at 0.
void pageLengthWalk(Steps& s, std::initializer_list<ui8> pages, const ErrorLayout& layout, bool skip40AtByte3) {
    // In byte 2 a single bit makes the length too large: bit 0 gives 0x013C on a native error
    // page. In byte 3 it replaces the low byte, and no single bit can equal 0x3C or 0x4C, so each
    // length sent is wrong. Both bytes belong to one field, so the refusal points at bit 7 of byte
    // 2 in either case.
    utilities& u = *s.ctx.utils;
    for (ui8 byte = 2; byte <= 3; ++byte) {
        for (ui8 page : pages) {
            Block b = MakeBlock(u, page, 0, -1, layout);
            b[2] = 0;
            if (byte == 3) b[3] = 0;
            for (ui8 pc = 0; pc < 4; ++pc) {
                for (ui8 k = 1; k <= 8; ++k) {
                    const ui8 v = static_cast<ui8>(1u << (k - 1));
                    // On the error counter pages the page length 0x0040 is not sent. The flag
                    // applies to byte 3 alone, so 0x4000 still goes out through byte 2.
                    if (skip40AtByte3 && byte == 3 && v == 0x40) continue;
                    b[byte] = static_cast<ui8>(b[byte] | v);
                    pageLines(page, pc);
                    log_msg(" - Setting bit #%d in byte #%d in param. block", k, byte);
                    sendRejected(s, b, pc, 7, 2);
                    b[byte] = static_cast<ui8>(b[byte] & ~v);
                }
            }
        }
    }
}

}  // namespace

namespace logsel {

void BlockPageLengthBody(Steps& s, const ErrorLayout& layout) {
    pageLengthWalk(s, {kWriteErrors, kReadErrors}, layout, true);
    pageLengthWalk(s, {kCompression}, layout, false);
}

}  // namespace logsel

namespace {

// Sets bits in the high byte of one parameter's code, starting with 0x08. Code 0x0001 becomes
// 0x0801, then 0x1001 and so on up to 0x8001 when five bits are walked. Each must be refused at
// bit 7 of the code's first byte.
void parameterCodeWalk(Steps& s, std::initializer_list<ui8> pages, const ErrorLayout& layout) {
    utilities& u = *s.ctx.utils;
    const Block first = MakeBlock(u, *pages.begin(), 0, -1, layout);
    const int params = first.testedCount();
    // The restore below clears the bit just set, so a walked bit must not be part of the real
    // code. A layout with codes from 0x8000 up has to stop before 0x80, the fifth bit.
    const int bits = first.compression ? 5 : layout.codeBits;
    for (int i = 0; i < params; ++i) {
        for (ui8 page : pages) {
            Block b = MakeBlock(u, page, 0, -1, layout);
            const ui8 at = b.params()[i];
            for (ui8 pc = 0; pc < 4; ++pc) {
                for (ui8 k = 1; k <= bits; ++k) {
                    const ui8 v = static_cast<ui8>(0x08u << (k - 1));
                    b[at] = static_cast<ui8>(b[at] | v);
                    pageLines(page, pc);
                    // The number logged is the step of the walk, not the bit's position: step 1 is
                    // 0x08, which is bit 3.
                    log_msg(" - Setting bit #%d in byte #%d(0x%02X) in param. block", k, at, at);
                    sendRejected(s, b, pc, 7, at);
                    b[at] = static_cast<ui8>(b[at] & ~v);
                }
            }
        }
    }
}

}  // namespace

namespace logsel {

void BlockParameterCodeBody(Steps& s, const ErrorLayout& layout) {
    parameterCodeWalk(s, {kWriteErrors, kReadErrors}, layout);
    parameterCodeWalk(s, {kCompression}, layout);
}

}  // namespace logsel

namespace {

// ---- sub-test 15: the control byte's bits ----

// One command of a walk: its line, the change to the control byte under test, and the outcome on
// the error counter pages and on the compression page (-1 accepted, else the bit refused).
struct BitStep {
    const char* line;
    ui8 keep;  // the control byte becomes (byte & keep) | set
    ui8 set;
    // The number doubles as the bit the field pointer must name, which is the position of the
    // control bit under test: 7 for DU, 6 for DS, 5 for TSD.
    int errorsBit;
    int compressionBit;
};

struct BitWalk {
    std::vector<BitStep> steps;
    ui8 afterKeep;  // after the walk's last step: (byte & afterKeep) | afterSet
    ui8 afterSet;
    bool bothErrorPages;  // the DU and DS walks go through page 0x02 and 0x03, the others 0x03 alone
};

// The steps of a walk build on each other, so their order matters. The TMC steps keep 0xF3 to
// clear both bits first; otherwise 01b followed by 10b would send 11b. DS and TSD end with the bit
// set again, because a block with either one reset is refused and would spoil every later walk.
// The other walks end with their bit clear, the state both kinds of page accept.
const BitWalk kBitWalks[] = {
    {{{" - Issue parameter blk with DU bit set", 0xFF, 0x80, -1, 7},
      {" - Issue parameter blk with DU bit reset", 0x7F, 0x00, -1, -1}},
     0xFF, 0x00, true},
    {{{" - Issue parameter blk with DS bit set", 0xFF, 0x40, -1, -1},
      {" - Issue parameter blk with DS bit reset", 0xBF, 0x00, 6, 6}},
     0xFF, 0x40, true},
    {{{" - Issue parameter blk with TSD bit set", 0xFF, 0x20, -1, -1},
      {" - Issue parameter blk with TSD bit reset", 0xDF, 0x00, 5, 5}},
     0xFF, 0x20, false},
    {{{" - Issue parameter blk with ETC bit set", 0xFF, 0x10, -1, 4},
      {" - Issue parameter blk with ETC bit reset", 0xEF, 0x00, -1, -1}},
     0xFF, 0x00, false},
    {{{" - Issue parameter blk with TMC bits = 00b", 0xF3, 0x00, -1, -1},
      {" - Issue parameter blk with TMC bits = 01b", 0xF3, 0x04, -1, 3},
      {" - Issue parameter blk with TMC bits = 10b", 0xF3, 0x08, -1, 3},
      {" - Issue parameter blk with TMC bits = 11b", 0xF3, 0x0C, -1, 3}},
     0xF3, 0x00, false},
    {{{" - Issue parameter blk with LP bit set", 0xFF, 0x01, 0, 0},
      {" - Issue parameter blk with LP bit reset", 0xFE, 0x00, -1, -1}},
     0xFF, 0x00, false},
};

void bitWalkCommands(Steps& s, Block& b, const BitWalk& w, ui8 at, bool compression) {
    for (ui8 pc = 0; pc < 4; ++pc) {
        for (const BitStep& step : w.steps) {
            b[at] = static_cast<ui8>((b[at] & step.keep) | step.set);
            log_msg("%s", step.line);
            pageLines(b.page(), pc);
            // The pages differ in what they accept: DU, ETC and a TMC other than 00b pass on the
            // error counter pages and are refused on page 0x32.
            const int bit = compression ? step.compressionBit : step.errorsBit;
            if (bit < 0) sendAccepted(s, b, pc);
            else sendRejected(s, b, pc, static_cast<ui8>(bit), at);
        }
        // Applied once for each page control, so the next one starts from an accepted block.
        b[at] = static_cast<ui8>((b[at] & w.afterKeep) | w.afterSet);
    }
}

// The block goes from one command to the next; the DU walk builds it afresh for each parameter
// (and page). On pages 0x02/0x03 the later walks carry page 0x03's block that the DU walk left.
void bitWalks(Steps& s, bool compression, const ErrorLayout& layout) {
    utilities& u = *s.ctx.utils;
    // The block lives across all walks, and what one walk leaves is what the next one sends. On
    // the native page 0x03 the first six parameters start at 0xFC, drop to 0xEC after the ETC walk
    // and to 0xE0 after the TMC walk. The last one also lost DU in the first walk and ends at
    // 0x60. Building the block afresh later on would change the commands sent.
    Block b;
    const int params = MakeBlock(u, compression ? kCompression : kWriteErrors, 0, -1, layout).testedCount();
    for (size_t walk = 0; walk < std::size(kBitWalks); ++walk) {
        const BitWalk& w = kBitWalks[walk];
        for (int i = 0; i < params; ++i) {
            std::vector<ui8> pages;
            if (compression) pages = {kCompression};
            else if (w.bothErrorPages || layout.everyWalkBothPages) pages = {kWriteErrors, kReadErrors};
            else pages = {kReadErrors};
            for (ui8 page : pages) {
                if (walk == 0) b = MakeBlock(u, page, 0, -1, layout);
                else b[0] = page;
                bitWalkCommands(s, b, w, static_cast<ui8>(b.params()[i] + 2), compression);
            }
        }
    }
}

}  // namespace

namespace logsel {

void BlockBitFieldBody(Steps& s, const ErrorLayout& layout) {
    bitWalks(s, false, layout);
    bitWalks(s, true, layout);
}

}  // namespace logsel

namespace {

// ---- sub-tests 16 to 18 ----

void parameterLengthWalk(Steps& s, std::initializer_list<ui8> pages, const ErrorLayout& layout) {
    // Tries the eight lengths that are powers of two from 1 to 0x80, without the parameter's own.
    // A native 4-byte counter gets 1, 2, 8, 16, 32, 64 and 128, while code 5, whose value is 8
    // bytes, gets 4 in place of 8. The block's total length does not change, only the length byte.
    utilities& u = *s.ctx.utils;
    const int params = MakeBlock(u, *pages.begin(), 0, -1, layout).testedCount();
    for (int i = 0; i < params; ++i) {
        for (ui8 page : pages) {
            Block b = MakeBlock(u, page, 0, -1, layout);
            const ui8 at = static_cast<ui8>(b.params()[i] + 3);
            // Read before the loop overwrites the byte; a later read would give the last length
            // tried and the skip would miss.
            const ui8 own = b[at];
            for (ui8 pc = 0; pc < 4; ++pc) {
                for (ui32 length = 1; length <= 0x80; length <<= 1) {
                    // Page 0x32 never hears 4 (nor, its own length, 2 for the two ratios).
                    if (length == own || (page == kCompression && length == 4)) continue;
                    log_msg(" - Issue parameter blk with param. len. 0x%02X", length);
                    b[at] = static_cast<ui8>(length);
                    pageLines(page, pc);
                    // This is the parameter's place in the page. It equals the code only where the
                    // codes count up from 0, as on the native pages.
                    log_msg(" - The present param. code under test 0x%02X", i);
                    sendRejected(s, b, pc, 7, at);
                }
            }
        }
    }
}

}  // namespace

namespace logsel {

void BlockParameterLengthBody(Steps& s, const ErrorLayout& layout) {
    parameterLengthWalk(s, {kWriteErrors, kReadErrors}, layout);
    parameterLengthWalk(s, {kCompression}, layout);
}

}  // namespace logsel

namespace {

// Fills one parameter's value with 0xFF and then with 0x00, and expects both to be accepted under
// each page control. The zeros come last, which brings the block back to the state it was built
// in.
void parameterValueWalk(Steps& s, std::initializer_list<ui8> pages, const ErrorLayout& layout) {
    utilities& u = *s.ctx.utils;
    const int params = MakeBlock(u, *pages.begin(), 0, -1, layout).testedCount();
    for (int i = 0; i < params; ++i) {
        for (ui8 page : pages) {
            Block b = MakeBlock(u, page, 0, -1, layout);
            const ui8 at = static_cast<ui8>(b.params()[i] + 4);
            // The length byte stands just before the value. For code 5 at offset 44 it is 8, so
            // bytes 48 to 55 are filled.
            const ui8 size = b[at - 1];
            for (ui8 pc = 0; pc < 4; ++pc) {
                for (ui8 fill : {ui8{0xFF}, ui8{0x00}}) {
                    const char* line = nullptr;
                    switch (size) {
                        case 2: line = fill ? " - Issue parameter blk with param. value 0xFFFF"
                                            : " - Issue parameter blk with param. value 0x0000"; break;
                        case 8: line = fill ? " - Issue parameter blk with param. value 0xFFFFFFFFFFFFFFFF"
                                            : " - Issue parameter blk with param. value 0x0000000000000000"; break;
                        default: line = fill ? " - Issue parameter blk with param. value 0xFFFFFFFF"
                                             : " - Issue parameter blk with param. value 0x00000000"; break;
                    }
                    log_msg("%s", line);
                    for (ui8 k = 0; k < size; ++k) b[at + k] = fill;
                    pageLines(page, pc);
                    log_msg(" - The present param. code under test 0x%02X", i);
                    sendAccepted(s, b, pc);
                }
            }
        }
    }
}

}  // namespace

namespace logsel {

void BlockParameterValueBody(Steps& s, const ErrorLayout& layout) {
    parameterValueWalk(s, {kWriteErrors, kReadErrors}, layout);
    parameterValueWalk(s, {kCompression}, layout);
}

}  // namespace logsel

namespace {

// A block of zero values with its first codes in the order given and the layout's later codes after
// them, each laid out as in the normal block.
Block orderedBlock(utilities& u, ui8 page, const std::vector<ui16>& first, const ErrorLayout& layout) {
    // The normal block supplies the header and the total length; the parameters are then written
    // over it in the new order.
    Block b = MakeBlock(u, page, 0, -1, layout);
    std::vector<ui16> codes = first;
    for (int k = static_cast<int>(first.size()); k < b.paramCount(); ++k) codes.push_back(b.code(k));
    ui32 at = 4;
    for (ui16 code : codes) {
        u.BuildLogParam(code, page == kCompression ? kCompressionControl : kErrorControl, 0, b.bytes + at, page);
        // Steps over the 4-byte parameter header and the value, whose length BuildLogParam has
        // just written. Offsets therefore follow the codes and not the layout's table: a code 5 in
        // fifth place pushes the next one from 44 to 48.
        at += 4 + b[at + 3];
    }
    return b;
}

struct OrderCase {
    bool compression;
    std::vector<ui16> codes;
    ui16 field;  // the first parameter out of order
};

}  // namespace

namespace logsel {

void BlockAscendingBody(Steps& s, const ErrorLayout& layout) {
    utilities& u = *s.ctx.utils;
    // Each list keeps the page's total size, so the order is the only fault. With 1, 2, 3, 4, 5,
    // 6, 6 the parameters start at 4, 12, 20, 28, 36, 48 and 56, and the second 6 at 56 is
    // refused. Equal codes count as out of order too. A new case needs its field worked out in
    // this way, since nothing computes it.
    const OrderCase kCases[] = {
        {false, {1, 2, 3, 4, 5, 6, 6}, 56},
        {false, {0, 2, 1, 3, 4, 5, 6}, 20},
        {false, {0, 1, 2, 3, 4, 4, 5}, 44},
        {true, {0, 1, 2, 4, 3, 5, 6, 7, 8, 9}, 32},
        {true, {0, 1, 2, 3, 4, 5, 6, 7, 9, 9}, 72},
    };
    for (const OrderCase& c : kCases) {
        std::vector<ui8> pages;
        if (c.compression) pages = {kCompression};
        else pages = {kWriteErrors, kReadErrors};
        for (ui8 page : pages) {
            const Block b = orderedBlock(u, page, c.codes, layout);
            for (ui8 pc = 0; pc < 4; ++pc) {
                log_msg(" - The present CDB's page code = 0x%02X", page);
                log_msg(" - The present CDB's param. type 0x%02X", pc);
                sendRejected(s, b, pc, 7, c.field);
            }
        }
    }
}

}  // namespace

// The place in the table is the sub-test's number, counted from 1: PcrBit is 6 and BlockBitField
// is 15. Moving an entry renumbers the tests.
const LogselVrk2Morvale::SubTest<LogselVrk2Morvale> LogselVrk2Morvale::kRunOrder[18] = {
    &LogselVrk2Morvale::ProperLun,           &LogselVrk2Morvale::ReservedFields,
    &LogselVrk2Morvale::UnusedBits,          &LogselVrk2Morvale::FlagLink,
    &LogselVrk2Morvale::FlushData,           &LogselVrk2Morvale::PcrBit,
    &LogselVrk2Morvale::SpBit,               &LogselVrk2Morvale::PcField,
    &LogselVrk2Morvale::HardReset,           &LogselVrk2Morvale::ListLength,
    &LogselVrk2Morvale::BlockReservedFields, &LogselVrk2Morvale::BlockPageCode,
    &LogselVrk2Morvale::BlockPageLength,     &LogselVrk2Morvale::BlockParameterCode,
    &LogselVrk2Morvale::BlockBitField,       &LogselVrk2Morvale::BlockParameterLength,
    &LogselVrk2Morvale::BlockParameterValue, &LogselVrk2Morvale::BlockAscendingOrder,
};

// Both generations run the same table and differ only in the flag given to RunNative.
i16 LogselVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 LogselVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

// The generic tests know the command only through kLogsel, so a change to that row affects all
// five of them.
i16 LogselVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, kLogsel); }
i16 LogselVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kLogsel); }
i16 LogselVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kLogsel); }
i16 LogselVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kLogsel); }
i16 LogselVrk2Morvale::FlushData(ui16 n) { return generic::FlushData(Context(), n, kLogsel); }
i16 LogselVrk2Morvale::PcrBit(ui16 n) {
    // The lambda captures nothing; it is there to supply the pages argument, which spBitBody does
    // not need and so is passed directly.
    return Chained(n, kPcrBit, [](Steps& s) { PcrBitBody(s, kNativePages); });
}
i16 LogselVrk2Morvale::SpBit(ui16 n) { return Chained(n, kSpBit, spBitBody); }
i16 LogselVrk2Morvale::PcField(ui16 n) {
    return Chained(n, kPcField, [](Steps& s) { PcFieldBody(s, kNativePages); });
}
i16 LogselVrk2Morvale::HardReset(ui16 n) {
    return Chained(n, kHardReset, [](Steps& s) { HardResetBody(s, kNativePages); });
}

// The list length and the parameter block walks over the native error counter pages.
#define VRK_LOGSEL_BLOCK_TEST(Member, lines, Body) \
    i16 LogselVrk2Morvale::Member(ui16 n) {        \
        return Chained(n, lines, [](Steps& s) { Body(s, kNativeErrors); }); \
    }
// These nine bodies take the layout alone and not a Pages, because none of them writes the
// non-default patterns.
VRK_LOGSEL_BLOCK_TEST(ListLength, kListLength, ListLengthBody)
VRK_LOGSEL_BLOCK_TEST(BlockReservedFields, kBlockReserved, BlockReservedBody)
VRK_LOGSEL_BLOCK_TEST(BlockPageCode, kBlockPageCode, BlockPageCodeBody)
VRK_LOGSEL_BLOCK_TEST(BlockPageLength, kBlockPageLength, BlockPageLengthBody)
VRK_LOGSEL_BLOCK_TEST(BlockParameterCode, kBlockParamCode, BlockParameterCodeBody)
VRK_LOGSEL_BLOCK_TEST(BlockBitField, kBlockBitField, BlockBitFieldBody)
VRK_LOGSEL_BLOCK_TEST(BlockParameterLength, kBlockParamLength, BlockParameterLengthBody)
VRK_LOGSEL_BLOCK_TEST(BlockParameterValue, kBlockParamValue, BlockParameterValueBody)
VRK_LOGSEL_BLOCK_TEST(BlockAscendingOrder, kBlockAscending, BlockAscendingBody)
#undef VRK_LOGSEL_BLOCK_TEST
