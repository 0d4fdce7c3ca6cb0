/*
 * Tests a tape drive's MODE SENSE(6) and MODE SENSE(10) replies: malformed CDB fields must be
 * refused, and headers, block descriptors and page bytes must hold expected values. The test steps
 * sit in free body functions, which get the CDB size as a flag and, where pages matter, a Pages
 * object telling which pages exist and how long a reply is. A reply lands in buffer "R"; bodies
 * that change the drive copy it to "W", edit it there and send it with MODE SELECT, so read, copy,
 * edit and select must keep that order. The members of the two generation classes wrap these
 * bodies, or the shared generic kinds, with their log lines, and the run tables fix the order in
 * which they are run.
 */
#include "compliance/tests/native_pages/modesense.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_pages/mode_steps.h"

// ---- the mode parameter data checks -------------------------------------------------------------

namespace modedata {

namespace {

// Values accepted in the medium type byte, which is header byte 1 for CDB-6 and byte 2 for CDB-10.
// A reply with another value fails the header check.
constexpr ui8 kMediumTypes[] = {0x00, 0x81, 0x85, 0x90};
// Write protect on or off, buffered mode 0 or 1, speed 0.
constexpr ui8 kDeviceSpecific[] = {0x00, 0x10, 0x80, 0x90};
// The codes 0x98 and 0x99 are also the ones pcChange writes for generation 2, with compression off
// and on respectively, so a header check after such a change still finds its density here.
constexpr ui8 kGen2Densities[] = {0x00, 0x40, 0x50, 0x98, 0x99};
constexpr ui8 kGen3Densities[] = {0x00, 0x40, 0x50, 0x51};

// The array is taken by reference, so its length N is deduced and a value added to one of the
// tables above needs no count changed elsewhere.
template <size_t N>
bool in(const ui8 (&set)[N], ui8 v) {
    return std::find(std::begin(set), std::end(set), v) != std::end(set);
}

// One header or descriptor byte: 0 when it passes, else its line and 1.
ui16 equals(ui32 at, ui8 expected) {
    // Zero means a match, so the validators can join these calls with ||: the first bad byte ends
    // the check and is the one byte logged.
    if (get_byte("R", at) == expected) return 0;
    log_msg(" - Mode sense data header byte #%d(0x%04X) != 0x%02X", at, at, expected);
    return 1;
}

template <size_t N>
ui16 oneOf(ui32 at, const ui8 (&set)[N]) {
    if (in(set, get_byte("R", at))) return 0;
    log_msg(" - Mode sense data header byte #%d(0x%04X) is invalid", at, at);
    return 1;
}

// Turns the collected result into the validators' return value, 0 for passed and 1 for failed. The
// failure dump comes before the closing line.
ui16 outcome(utilities* utils, bool failed, const char* passLine, const char* failLine) {
    if (!failed) {
        log_msg("%s", passLine);
        return 0;
    }
    utils->DumpFailedTest();
    log_msg("%s", failLine);
    return 1;
}

}  // namespace

ui16 CheckReadBufferByte(ui8 expected, ui16 offset) {
    if (get_byte("R", offset) == expected) return 0;
    log_msg(" - Read buffer byte #%d(0x%04X) != 0x%02X", offset, offset, expected);
    return 1;
}

// The length argument is what byte 0 must hold: the reply size without that byte itself, so a
// 12-byte reply is checked with 11. A nonzero descriptor argument asks for a block descriptor
// length of 8, zero for a header that stands alone.
ui16 ValidateModeDataHeader6(utilities* utils, ui8 length, int descriptor) {
    log_msg(" - Validating the data header (CDB-6)");
    const bool failed = equals(0, length) || oneOf(1, kMediumTypes) || oneOf(2, kDeviceSpecific) ||
                        equals(3, descriptor ? 8 : 0);
    return outcome(utils, failed, " - Passed validation of the data header (CDB-6)",
                   " - Failed validation of the data header (CDB-6)");
}

// The data length takes two bytes here, high byte first: 0x0102 must show as 0x01 in byte 0 and
// 0x02 in byte 1. That moves the medium type and device-specific bytes one place on from the CDB-6
// header, and the descriptor length to byte 7.
ui16 ValidateModeDataHeader10(utilities* utils, ui16 length, int descriptor) {
    log_msg(" - Validating the data header (CDB-10)");
    const bool failed = equals(0, static_cast<ui8>(length >> 8)) || equals(1, static_cast<ui8>(length)) ||
                        oneOf(2, kMediumTypes) || oneOf(3, kDeviceSpecific) || equals(4, 0) || equals(5, 0) ||
                        equals(6, 0) || equals(7, descriptor ? 8 : 0);
    return outcome(utils, failed, " - Passed validation of the data header (CDB-10)",
                   " - Failed validation of the data header (CDB-10)");
}

// The descriptor follows the header directly, at byte 4 for CDB-6 and byte 8 for CDB-10. Its
// density code and the four bytes behind it are checked; the three block length bytes that end it
// are left to blockLengthBody, since their value can be changed.
ui16 ValidateBlockDescriptor(utilities* utils, int header10, Densities densities) {
    log_msg(" - Validating the block descriptor");
    const ui32 start = header10 ? 8 : 4;
    bool failed = densities == Densities::Gen2 ? oneOf(start, kGen2Densities) : oneOf(start, kGen3Densities);
    // With a CDB-6 header this covers bytes 5 to 8. The test of failed stops the loop at the first
    // wrong byte, and skips it when the density was already refused.
    for (ui32 at = start + 1; !failed && at <= start + 4; ++at) failed = equals(at, 0);
    return outcome(utils, failed, " - Passed validation of the block descriptor",
                   " - Failed validation of the block descriptor");
}

}  // namespace modedata

// ---- the sub-tests ------------------------------------------------------------------------------

namespace {

using namespace modesteps;

// Generation 3 by the class a body is written for: its checks are that class's members.
template <class T>
constexpr bool kGen3 = std::is_base_of_v<ModesenseVrk3Morvale, T>;

// Page code 0 with room for just header and descriptor: 4 + 8 = 12 (0x0C) bytes here, and 8 + 8 =
// 16 (0x10) in the ten-byte form below.
constexpr Cdb kSense6Cdb = MakeCdb6(0x1A, 0, 0x00, 0, 0x0C, 0);
constexpr Cdb kSense10Cdb = Cdb{10, {0x5A, 0, 0x00, 0, 0, 0, 0, 0, 0x10, 0}};
// The page control field is the top two bits of CDB byte 2: current, changeable and default
// values. The page code uses the low six bits, so the two can be joined with |. The fourth value,
// 0xC0, is left out because pcFieldBody expects the drive to refuse it.
constexpr ui8 kPageControls[] = {0x00, 0x40, 0x80};

// Byte 1 bit 4 comes first in the reserved-fields walks, without an issue line of its own.
void reservedBit4(Steps& s, Cdb cdb) {
    s.failureValue = 1;
    s.options(kCheckCondition);
    // The CDB is passed by value, so setting the bit here leaves the row's own template unchanged
    // for the steps that follow.
    cdb[1] = s.lun(0x10);
    s.pass(SendCdb(cdb));
    // The expected status goes back to GOOD before the sense data is looked at: the refusal was
    // expected of the MODE SENSE alone.
    s.options(kGood);
    s.sense(0x05, 0x2400);
    s.fieldPointer(1, 4);
}

// The reserved entries pair a CDB byte with a mask of its reserved bits. For byte 1 the mask 0x07
// leaves out bit 3, which is DBD and legal to set, and bit 4, which reservedExtra handles. Mask
// 0x3C keeps the two lowest and two highest bits of the control byte out of the walk.
const generic::Row kSense6{
    .cdb = kSense6Cdb,
    .tag = " (CDB-6)",
    .reserved = {{1, 0x07}, {3, 0xFF}, {5, 0x3C}},
    .linked = {generic::Stub::B, 1, 12},
    .lunTexts = ProperLunTexts(false),
    .reservedTexts = ReservedFieldsTexts(false),
    .reservedExtra = {[](Steps& s) { reservedBit4(s, kSense6Cdb); }, nullptr},
};

// Bytes 3 to 6 are reserved as a whole in the ten-byte CDB. Bytes 7 and 8 are absent from the list
// because they carry the allocation length, and the control byte has moved to byte 9.
const generic::Row kSense10{
    .cdb = kSense10Cdb,
    .tag = " (CDB-10)",
    .reserved = {{1, 0x07}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}, {9, 0x3C}},
    .linked = {generic::Stub::C, 1, 16},
    .lunTexts = ProperLunTexts(true),
    .reservedTexts = ReservedFieldsTexts(true),
    .reservedExtra = {[](Steps& s) { reservedBit4(s, kSense10Cdb); }, nullptr},
};

// The flush kind with MODE SENSE(10) as the command under test, under its untagged lines.
const generic::Row kSenseFlush{.cdb = kSense10Cdb, .flush = {generic::Flush::MustNot}};

const SubTestLines kPc6 = VRK_SUB_TEST_LINES("PC field (CDB-6)");
const SubTestLines kPc10 = VRK_SUB_TEST_LINES("PC field (CDB-10)");
const SubTestLines kPageCode6 = VRK_SUB_TEST_LINES("page code (CDB-6)");
const SubTestLines kPageCode10 = VRK_SUB_TEST_LINES("page code (CDB-10)");
const SubTestLines kAllocation6 = VRK_SUB_TEST_LINES("allocation length (CDB-6)");
const SubTestLines kAllocation10 = VRK_SUB_TEST_LINES("allocation length (CDB-10)");
const SubTestLines kDbd6 = VRK_SUB_TEST_LINES("DBD bit (CDB-6)");
const SubTestLines kDbd10 = VRK_SUB_TEST_LINES("DBD bit (CDB-10)");
const SubTestLines kBuffered6 = VRK_SUB_TEST_LINES("buff. mode (CDB-6)");
const SubTestLines kBuffered10 = VRK_SUB_TEST_LINES("buff. mode (CDB-10)");
const SubTestLines kBlockLength = VRK_SUB_TEST_LINES("block length");
const SubTestLines kRecovery = VRK_SUB_TEST_LINES("read/write recovery");
const SubTestLines kDisconnect = VRK_SUB_TEST_LINES("disconnect/reconnect");
const SubTestLines kPeripheral = VRK_SUB_TEST_LINES("peripheral dev.");
const SubTestLines kControl = VRK_SUB_TEST_LINES("page control");
const SubTestLines kComparison = VRK_SUB_TEST_LINES("data comparison");
const SubTestLines kConfig = VRK_SUB_TEST_LINES("device config");
const SubTestLines kPartition = VRK_SUB_TEST_LINES("medium part.");
const SubTestLines kTapeAlert = VRK_SUB_TEST_LINES("tape alert");
const SubTestLines kZunt = VRK_SUB_TEST_LINES("Zunt");
const SubTestLines kDataSecurity{"Validating mode sense data security page test",
                                 " - Passed validation mode sense data security page test",
                                 " - Failed validation mode sense data security page test"};

// Page byte p at offset 12 + p or 16 + p of "R" must be v.
void pageBytes(Steps& s, ui32 pageAt, const std::vector<std::pair<ui8, ui8>>& bytes) {
    // CheckReadBufferByte gives 1 on a mismatch, so the comparison with 1 hands hold a true value
    // for a good byte. Page byte 2 of a CDB-10 reply, for example, is looked up at 16 + 2 = 18.
    for (const auto& [p, v] : bytes) s.hold(modedata::CheckReadBufferByte(v, static_cast<ui16>(pageAt + p)) != 1);
}

// Page bytes first..last all holding v.
void span(std::vector<std::pair<ui8, ui8>>& out, ui8 first, ui8 last, ui8 v) {
    // Entries are appended, so a list for a new page must first be assigned afresh, as the callers
    // do. The int counter ends even for last = 0xFF, where a ui8 counter would wrap to 0 and go
    // on.
    for (int p = first; p <= last; ++p) out.emplace_back(static_cast<ui8>(p), v);
}

// ---- sub-tests 10 and 11: the page control field ----

struct PcStage {
    // One round of pcFieldBody. With an empty changeable list the round checks the header and
    // descriptor but no page bytes.
    ui8 page;
    const char* name;
    std::vector<std::pair<ui8, ui8>> changeable;  // page byte, value
    bool select;                                   // a MODE SELECT, and the unit attention after it
};

// The peripheral device page of a drive that keeps one (page length 0x0E; byte 13 not checked).
constexpr ui8 kPeripheralPage = 0x09;

// configMask: the changeable bits of the device configuration page byte 10 (none on this drive).
std::vector<PcStage> pcStages(const Pages& pages, ui8 configMask) {
    // The lists describe a reply with changeable values: page bytes 0 and 1 are still the page
    // code and page length, and behind them a 1 bit marks a parameter bit that may be changed.
    // Page 0x01 shows 0x04 in byte 2, and that is the bit pcChange flips. The two tables must
    // therefore be altered together.
    std::vector<PcStage> v;
    v.push_back({0x00, "no requested page", {}, true});
    std::vector<std::pair<ui8, ui8>> b{{0, 0x01}, {1, 0x0A}, {2, 0x04}};
    span(b, 3, 11, 0x00);
    v.push_back({0x01, "error recovery page", b, true});
    // Page bytes 2 to 9 are not in this list, so whatever the drive reports there is accepted.
    b = {{0, 0x02}, {1, 0x0E}, {10, 0xFF}, {11, 0xFF}, {12, 0x03}};
    span(b, 13, 15, 0x00);
    v.push_back({0x02, "discon/recon page", b, true});
    if (pages.Implemented(kPeripheralPage)) {
        b = {{0, 0x09}, {1, 0x0E}};
        span(b, 2, 12, 0x00);
        b.emplace_back(14, 0xFF);
        b.emplace_back(15, 0x05);
        v.push_back({kPeripheralPage, "peripheral dev. page", b, true});
    }
    b = {{0, 0x0A}, {1, 0x0A}, {2, 0x01}};
    span(b, 3, 11, 0x00);
    v.push_back({0x0A, "control mode page", b, true});
    b = {{0, 0x0F}, {1, 0x0E}, {2, 0x80}};
    span(b, 3, 15, 0x00);
    v.push_back({0x0F, "data compression page", b, true});
    b = {{0, 0x10}, {1, 0x0E}, {6, 0xFF}, {7, 0xFF}};
    span(b, 8, 13, 0x00);
    // The span above has already entered byte 10 as 0x00; the loop replaces that entry, so a
    // configMask of 0x01 makes the expected pair {10, 0x01}. A second entry for byte 10 would
    // instead demand two values of the same byte.
    for (auto& e : b)
        if (e.first == 10) e.second = configMask;
    b.emplace_back(14, 0x01);
    b.emplace_back(15, 0x00);
    v.push_back({0x10, "device config. page", b, true});
    b = {{0, 0x11}, {1, 0x06}};
    span(b, 2, 7, 0x00);
    // Its parameter bytes are expected to be zero in the changeable reply, so there is nothing to
    // select, and afterwards no unit attention may appear.
    v.push_back({0x11, "medium partition page", b, false});
    b = {{0, 0x1C}, {1, 0x0A}, {2, 0x0C}, {3, 0x0F}};
    span(b, 4, 7, 0x00);
    span(b, 8, 11, 0xFF);
    v.push_back({0x1C, "tape alert page", b, true});
    v.push_back({0x3F, "all pages page", {}, false});
    return v;
}

// Flipping bits changes the parameter whatever its present value, so the select that follows
// carries a real change. It works on "W", which must already hold the copied reply.
void xorByte(ui32 at, ui8 mask) { put_byte("W", at, get_byte("W", at) ^ mask); }

// "Modify those changeable parameters": the stage's change of the copy in "W".
void pcChange(Steps& s, const PcStage& st, bool ten, const Pages& pages, ui8 configMask) {
    const bool gen3 = pages.gen3;
    // Offsets in the two reply forms: the page starts behind header and descriptor (4 + 8 or 8 +
    // 8), the density code is the first descriptor byte, and the low block length byte is the last
    // one before the page.
    const ui32 page = ten ? 16 : 12;
    const ui32 deviceSpecific = ten ? 3 : 2, density = ten ? 8 : 4, lengthLow = ten ? 15 : 11;
    const char* modify = " - Modify those changeable parameters";
    switch (st.page) {
        case 0x00:
            log_msg("%s", modify);
            xorByte(deviceSpecific, 0x10);
            // 0x7F is not among the generation 3 densities the validator accepts. The drive is
            // expected to keep its former code, which pcFieldBody puts back into "W" before the
            // comparison.
            put_byte("W", density, gen3 ? 0x7F : 0x99);
            put_byte("W", lengthLow, (get_byte("W", lengthLow) + 2) & 0xFF);
            break;
        case 0x01:
            log_msg("%s", modify);
            xorByte(page + 2, 0x04);
            break;
        case 0x02: {
            const ui32 low = page + 11;
            if (!gen3) {
                log_msg("%s", modify);  // the high byte of the burst size stays
                log_msg("%s", modify);
                // Together with the step below this changes the three highest and lowest bits
                // tried in the low byte: 0x80 first becomes 0x00 and then, as its two low bits are
                // clear, 0x03.
                xorByte(low, 0x80);
                log_msg("%s", modify);
                const ui8 b = get_byte("W", low);
                put_byte("W", low, b & 0x03 ? b & ~0x03 : b | 0x03);
                break;
            }
            // Generation 3: a burst size above the maximum must be rounded first.
            log_msg(" - Create an illegal value");
            // The high byte is kept because the illegal value is for one select only. With a low
            // byte of 0x80 the drive is sent 0x0180, and the sense must be 01/37/00, a recovered
            // error for a rounded parameter.
            const ui8 kept = get_byte("W", page + 10);
            put_byte("W", page + 10, 0x01);
            log_msg(" - Verify response from setting an illegal value");
            s.options(kCheckCondition);
            dmarst("A");
            s.pass(ModeSelect(ten, s.lun(0x10), pages.ReplyLength(st.page, ten)));
            s.options(kGood);
            s.sense(0x01, 0x3700);
            log_msg(" - Restore the original value");
            // Without the high byte back in place the select in pcFieldBody would carry the
            // illegal size again and not end with GOOD.
            put_byte("W", page + 10, kept);
            log_msg(" - Create legal changed value");
            const ui8 b = get_byte("W", low);
            // Unlike generation 2, the upper bits go as well when the two low ones are clear: 0x80
            // becomes 0x03, while 0x83 becomes 0x80. With the restored high byte the result
            // differs from the original value in both cases.
            put_byte("W", low, b & 0x03 ? b & ~0x03 : 0x03);
            break;
        }
        case kPeripheralPage: {
            log_msg("%s", modify);
            put_byte("W", page + 14, ten ? 0x0A : 0x05);
            const ui8 b = get_byte("W", page + 15);
            // Both bits of the mask 0x05 are treated as one: if either is set both are cleared,
            // else both are set. So 0x04 becomes 0x00, and 0x00 becomes 0x05.
            put_byte("W", page + 15, b & 0x05 ? b & ~0x05 : b | 0x05);
            break;
        }
        case 0x0A:
            log_msg("%s", modify);
            xorByte(page + 2, 0x01);
            break;
        case 0x0F: {
            log_msg("%s", modify);
            // The old state must be read before the flip. For generation 2 the density follows
            // compression: a page byte of 0xC0 becomes 0x40 and the density 0x98, while 0x40
            // becomes 0xC0 with density 0x99.
            const bool wasSet = get_byte("W", page + 2) & 0x80;
            xorByte(page + 2, 0x80);
            if (!gen3) put_byte("W", density, wasSet ? 0x98 : 0x99);
            break;
        }
        case 0x10: {
            log_msg("%s", modify);
            put_byte("W", page + 6, 0);
            // The subtraction is kept to one byte without a borrow from the high byte, which was
            // just set to 0. For generation 2 a low byte of 50 becomes 50 - 100 = -50, that is
            // 206.
            put_byte("W", page + 7, (get_byte("W", page + 7) - (gen3 ? 2 : 100)) & 0xFF);
            if (configMask != 0) xorByte(page + 10, 0x01);
            // Byte 14 is handled like the compression bit of page 0x0F: a nonzero value goes to 0
            // and 0 to 1, and for generation 2 the density changes with it.
            const bool set = get_byte("W", page + 14) != 0;
            put_byte("W", page + 14, set ? 0 : 1);
            if (!gen3) put_byte("W", density, set ? 0x98 : 0x99);
            break;
        }
        case 0x1C:
            log_msg("%s", modify);
            put_byte("W", page + 2, 0x0C);  // DExcpt and Test
            put_byte("W", page + 3, 0x04);  // MRIE 4
            // The flag number fills page bytes 8 to 11. The drive is not expected to report it
            // back, nor the Test bit, so pcFieldBody corrects both in "W" after the select.
            put_long("W", page + 8, 0x00007FFF);
            break;
        default: break;
    }
}

// Every other initiator must see the unit attention of a changed page; none where nothing changed.
// The tester acts as one initiator only: the first switch ends the sub-test here. Without the walk
// only the own initiator is asked, which must see nothing of its own change.
void attentionCheck(Steps& s, bool changed, ui32 own, ui32 target, bool walk) {
    // Here the result expected is the same whether or not the stage changed something: no sense
    // data for the initiator that sent the select.
    if (!walk) {
        log_msg(changed ? " - Get expected unit atten. for initiator #%d" : " - Expect NO unit atten. for initiator #%d",
                own);
        s.options(kGood);
        s.sense(0x00, 0x0000);
        return;
    }
    for (ui32 id = 0; id < 16; ++id) {
        // The drive's own ID cannot act as an initiator, so it is passed over.
        if (id == target) continue;
        log_msg(changed ? " - Get expected unit atten. for initiator #%d" : " - Expect NO unit atten. for initiator #%d",
                id);
        s.pass(iid(0, id));
        s.options(kGood);
        s.pass(s.ctx.senseCheck->FetchSense());
        // 06/2A/01 is the unit attention for changed mode parameters. With own = 7 and target = 0,
        // a changed page must give it to IDs 1 to 6 and 8 to 15, while ID 7 must see nothing.
        if (changed && id != own) s.hold(s.ctx.senseCheck->CheckSenseFields(0x06, 0x2A01, 0) != 1);
        else s.hold(s.ctx.senseCheck->CheckSenseFields(0, 0, 0) != 1);
    }
    // The next stage sends its commands as the tester's own initiator, so the walk has to end on
    // that ID.
    s.pass(iid(0, own));
}

// The peripheral device page keeps saved parameters: its defaults are written back.
void restorePeripheral(Steps& s, bool ten, const Pages& pages) {
    const ui16 length = pages.ReplyLength(kPeripheralPage, ten);
    log_msg(" - Peripheral dev. page has saved params...");
    log_msg("   ...thus restore default values for that page");
    log_msg(" - Get default values on peripheral dev. page");
    // Page control 0x80 asks for the default values. They are read afresh here since "W" still
    // holds the changed page from the stages.
    s.hold(GetModePage(s.ctx.utils, ten, 0x80, kPeripheralPage, length) != 1);
    log_msg(" - Copy these parameters to write buffer");
    DataCopy(ten, length);
    log_msg(" - Restore default params to peripheral dev. page");
    dmarst("A");
    s.options(kGood);
    s.pass(ModeSelect(ten, s.lun(0x10), length));
}

// Runs in four parts: page control 0x03 must be refused, each stage's changes must be accepted and
// seen, the peripheral page is put back where it exists, and after a reset the current values must
// equal the defaults. The initiator ID is handed out through own, because the walk in
// attentionCheck switches it and the caller has to switch back.
template <class T>
void pcFieldBody(Steps& s, T& t, bool ten, ui32& own, bool walk = true, ui8 configMask = 0,
                 const Pages& pages = Pages(kGen3<T>)) {
    utilities* u = s.ctx.utils;
    const ui32 page = ten ? 16 : 12;
    bus_reset();
    s.hold(u->WaitMediaReady(300000, 0, 1) != 1);
    // Taken before the first stage, so that own is known by the time an initiator switch can take
    // place.
    own = get_g_info("iid");
    const ui32 target = get_g_info("tid");

    log_msg(" - Page control = 0x03 should produce a check cond.");
    s.options(kCheckCondition);
    // 0xC0 sets both page control bits. The refusal must be 05/39/00, with the field pointer on
    // bit 7 of CDB byte 2, the top bit of that field.
    s.pass(ModeSense(ten, s.lun(), 0xC0, ten ? 0x10 : 0x0C));
    s.options(kGood);
    s.sense(0x05, 0x3900);
    s.fieldPointer(2, 7);

    const bool gen3 = pages.gen3;
    for (const PcStage& st : pcStages(pages, configMask)) {
        const ui16 length = pages.ReplyLength(st.page, ten);
        log_msg(" - Get changeable values on %s", st.name);
        s.hold(GetModePage(u, ten, 0x40, st.page, length) != 1);
        HeaderAndDescriptor(s, t, ten, length);
        pageBytes(s, page, st.changeable);
        if (st.select) {
            // At this point "R" holds masks of changeable bits, not parameters. Other pages are
            // read again with current values, so that their select changes just the bits pcChange
            // touches.
            if (st.page != 0x00) {
                // Stage 1 sends the changeable values of the header and block descriptor.
                log_msg(" - Get current values on %s", st.name);
                s.hold(GetModePage(u, ten, 0x00, st.page, length) != 1);
            }
            log_msg(" - Copy these parameters to write buffer");
            DataCopy(ten, length);
            pcChange(s, st, ten, pages, configMask);
            dmarst("A");
            s.options(kGood);
            s.pass(ModeSelect(ten, s.lun(0x10), length));
            if (gen3 && st.page == 0x00) {
                log_msg(" - The density code must revert back to original value");
                // "R" still holds the reply read before the select, so this one byte brings the
                // former density into the expected data.
                copybuf("RW", ten ? 8 : 4, 1);
            }
            log_msg(" - Execute hardware compare upon current values");
            // "W" now holds what the drive should report; the tester compares READ(6) data only,
            // so the read counts by its status.
            CompareScope compare(s.ctx);
            // The data length field does not count itself: a 24-byte CDB-6 reply carries 23 and a
            // 28-byte CDB-10 reply 26. It has to be filled in after the select, because there "W"
            // was a parameter list and here it stands for a reply.
            PutModeDataLength(ten, static_cast<ui16>(length - (ten ? 2 : 1)));
            if (st.page == 0x1C) {
                put_byte("W", page + 2, 0x08);  // Test cleared by the drive
                put_long("W", page + 8, 0);     // and the report count
            }
            s.hold(GetModePage(u, ten, 0x00, st.page, length) != 1);
        }
        attentionCheck(s, st.select, own, target, walk);
    }
    // This must come before the reset below. Saved values outlast a reset, so a changed page would
    // come back as current and differ from the defaults in the last comparison.
    if (pages.Implemented(kPeripheralPage)) restorePeripheral(s, ten, pages);

    log_msg(" - Verify current values = default values after reset");
    bus_reset();
    s.hold(u->WaitMediaReady(300000, 0, 1) != 1);
    const ui16 all = pages.ReplyLength(0x3F, ten);
    log_msg(" - Get default values on all pages page");
    s.hold(GetModePage(u, ten, 0x80, 0x3F, all) != 1);
    HeaderAndDescriptor(s, t, ten, all);
    log_msg(" - Copy these parameters to write buffer");
    // The whole reply is copied as it stands, length field included, because no select follows:
    // "W" serves purely as the expected data for the read of current values.
    copybuf("RW", 0, all);
    dmarst("A");
    CompareScope compare(s.ctx);
    log_msg(" - Execute hardware compare upon current values");
    log_msg(" - Get current values on all pages page");
    s.hold(GetModePage(u, ten, 0x00, 0x3F, all) != 1);
    HeaderAndDescriptor(s, t, ten, all);
}

// ---- sub-tests 12 to 17 ----

void pageCodeBody(Steps& s, bool ten, const Pages& pages) {
    // Codes the drive implements are skipped. For the rest the refusal must hold under the three
    // valid page controls, and its field pointer must name byte 2, bit 5, where the six-bit page
    // code begins.
    for (ui8 code = 0; code <= 0x3F; ++code) {
        if (pages.Implemented(code)) continue;
        for (ui8 pc : kPageControls) {
            log_msg(" - Issue cmd with page code = 0x%02X", code);
            log_msg(" - Issue cmd with PC = 0x%02X", pc);
            s.options(kCheckCondition);
            // The largest allocation length and a valid page control leave the page code as the
            // one field to be refused.
            s.pass(ModeSense(ten, s.lun(), pc | code, ten ? 0xFFFF : 0xFF));
            s.options(kGood);
            s.sense(0x05, 0x2400);
            s.fieldPointer(2, 5);
        }
    }
}

// The pages of a walk, with those the personality's drive adds, in ascending order.
std::vector<ui8> walkedPages(std::initializer_list<ui8> native, const Pages& pages) {
    // The personality's codes are appended behind the native ones, so the sort is what gives the
    // ascending order. A code present in both lists would be walked twice.
    std::vector<ui8> v(native);
    for (const Pages::Walked& w : pages.walked) v.push_back(w.code);
    std::sort(v.begin(), v.end());
    return v;
}

void allocationBody(Steps& s, bool ten, const Pages& pages) {
    s.options(kGood);
    const ui16 step = ten ? 15 : 5, last = ten ? 240 : 250;
    for (ui8 page : walkedPages({0x00, 0x01, 0x02, 0x0A, 0x0F, 0x10, 0x11, 0x1C, 0x3D, 0x3F}, pages)) {
        // CDB-6 tries 0, 5, ... 250, which is 51 lengths, and CDB-10 tries 0, 15, ... 240, which
        // is 17, with three page controls for each. The expected status stays GOOD throughout: a
        // length of 0 or one that cuts the reply short is no error.
        for (ui16 allocation = 0; allocation <= last; allocation = static_cast<ui16>(allocation + step)) {
            for (ui8 pc : kPageControls) {
                log_msg(" - Issue cmd with page code = 0x%02X", page);
                log_msg(" - Issue cmd with PC = 0x%02X", pc);
                log_msg(" - Issue cmd with alloc. len = 0x%04X", allocation);
                s.pass(ModeSense(ten, s.lun(), pc | page, allocation));
            }
        }
    }
}

// Setting DBD removes the 8-byte block descriptor and nothing else. A 24-byte reply must shrink to
// 16 bytes, with a data length of 15 and a descriptor length of 0.
template <class T>
void dbdBody(Steps& s, T& t, bool ten, const Pages& pages) {
    for (ui8 page : walkedPages({0x00, 0x01, 0x02, 0x0A, 0x0F, 0x10, 0x11, 0x1C, 0x3F}, pages)) {
        const ui16 full = pages.ReplyLength(page, ten);
        for (bool dbd : {false, true}) {
            for (ui8 pc : kPageControls) {
                dmarst("A");
                log_msg(" - Issue cmd with page code = 0x%02X", page);
                log_msg(" - Issue cmd with PC = 0x%02X", pc);
                log_msg(dbd ? " - Issue cmd with DBD bit SET" : " - Issue cmd with DBD bit RESET");
                s.options(kGood);
                // The allocation length is the largest the CDB can hold, so the byte count
                // compared below is the drive's full reply and not a shortened one.
                s.pass(ModeSense(ten, s.lun(dbd ? 0x08 : 0), pc | page, ten ? 0xFFFF : 0xFF));
                const ui16 expected = static_cast<ui16>(dbd ? full - 8 : full);
                if (get_f_stats("BR") != expected) {
                    log_msg(" - The number of bytes xfer'd does not = 0x%02X", expected);
                    s.fail();
                }
                if (dbd) {
                    Header(s, t, ten, static_cast<ui16>(expected - (ten ? 2 : 1)), 0);
                } else {
                    HeaderAndDescriptor(s, t, ten, full);
                }
            }
        }
    }
}

// ---- sub-tests 18 to 20 ----

struct BufferPhase {
    // One write under one buffering setting; bufferedModeBody lists the combinations.
    const char* force;
    ui8 keep;  // the device-specific parameter: (value & keep) | set
    ui8 set;
    const char* write;
    bool filemarks;  // generation 3: WRITE FILEMARKS with IMMED after the write
    // Blocks the drive should still hold in its buffer afterwards; 0 means that the data must have
    // left it.
    ui32 blocks;
};

void bufferPhase(Steps& s, bool ten, const BufferPhase& p) {
    const ui16 length = ten ? 16 : 12;
    const ui32 deviceSpecific = ten ? 3 : 2;
    s.options(kGood);
    set_fixed(0);
    dmarst("A");
    s.pass(ModeSense(ten, s.lun(), 0x80, ten ? 16 : 0xFF));
    log_msg(" - Copy these parameters to write buffer");
    copybuf("RW", 0, length);
    log_msg("%s", p.force);
    // In a MODE SELECT parameter list the data length is reserved, so the value copied from the
    // reply is zeroed.
    PutModeDataLength(ten, 0);
    // Mask 0x8F clears bits 4 to 6, the buffered mode, and keeps write protect and speed: 0x10
    // becomes 0x00, or stays 0x10 when set is 0x10. The byte is taken from "R", the default values
    // just read.
    put_byte("W", deviceSpecific, (get_byte("R", deviceSpecific) & p.keep) | p.set);
    s.pass(ModeSelect(ten, s.lun(0x10), length));
    log_msg(" - Rewind to BOT");
    s.pass(rewind_tape(0));
    log_msg("%s", p.write);
    s.pass(write6(65536));
    if (p.filemarks && p.blocks == 0) {
        log_msg(" - Write filemark w. immed. & no buffering, causes data flush");
        s.pass(cdb6(0x10, s.lun(0x01), 0, 0, 1, 0));
    }
    if (p.filemarks && p.blocks != 0) {
        // A count of 0 writes no mark, and a count of 1 writes one. With IMMED set neither may
        // flush, so the data block and the single mark make up the 2 blocks this phase expects.
        for (ui8 count = 0; count <= 1; ++count) {
            log_msg(" - Write filemark with immediate, cause no data flush");
            s.pass(cdb6(0x10, s.lun(0x01), 0, 0, count, 0));
        }
    }
    if (p.blocks == 0) {
        log_msg(" - Verify that the data is not buffered");
        const ui32 n = s.bufferedBlocks();
        if (n == 0) return;
        log_msg(" - The data is still buffered, it should not be");
        log_msg(" - Target reports 0x%08X blocks still in buffer", n);
        s.fail();
    }
    log_msg(" - Verify that the data is buffered");
    const ui32 n = s.bufferedBlocks();
    if (n == p.blocks) return;
    if (p.filemarks) {
        log_msg(" - The data & filemarks are not buffered, it should be");
        // The text names 2 because the one buffered phase with filemarks expects that count.
        log_msg(" - Number of blks reported in buffer != 2, rather = %d", n);
    } else {
        log_msg(" - The data is not buffered, it should be");
    }
    s.fail();
}

// Generation 2 compares an unbuffered write with a buffered one. Generation 3 runs the unbuffered
// write, repeats it with a filemark behind it, and then expects a buffered write to stay in the
// buffer despite two filemark commands.
void bufferedModeBody(Steps& s, bool ten, bool gen3) {
    constexpr const char* kNoBuffering = " - Force no buffering of data";
    constexpr const char* kUnbufferedWrite = " - Write data to tape, and it shouldn't be buffered";
    constexpr const char* kBufferedWrite = " - Write data to tape, but it will be buffered";
    bufferPhase(s, ten, {kNoBuffering, 0x8F, 0x00, kUnbufferedWrite, false, 0});
    if (!gen3) {
        bufferPhase(s, ten, {" - Force buffering of data", 0x8F, 0x10, kBufferedWrite, false, 1});
        return;
    }
    bufferPhase(s, ten, {kNoBuffering, 0x8F, 0x00, kUnbufferedWrite, true, 0});
    bufferPhase(s, ten, {" - Force buffering of data", 0x9F, 0x10, kBufferedWrite, true, 2});
}

template <class T>
void blockLengthBody(Steps& s, T& t) {
    s.options(kGood);
    // One bit wanders through the 24-bit block length field: 24 values, of which just the first,
    // 1, is odd and must be refused.
    for (ui32 b = 1; b <= 0x800000; b <<= 1) {
        dmarst("A");
        log_msg(" - Retrieve the present value of the block length");
        s.pass(SendCdb(Template(kSense6, s.ctx)));
        dmarst("A");
        log_msg(" - Set the block length = 0x%06X", b);
        copybuf("RW", 0, 12);
        // Bytes 0 and 1, the data length and medium type of the copied reply, go out as zero in
        // the parameter list.
        put_byte("W", 0, 0);
        put_byte("W", 1, 0);
        put_byte("W", 9, b >> 16 & 0xFF);
        put_byte("W", 10, b >> 8 & 0xFF);
        put_byte("W", 11, b & 0xFF);
        const bool odd = b & 1;
        if (odd) log_msg(" - Odd values of block length should be rejected");
        s.options(odd ? kCheckCondition : kGood);
        s.pass(ModeSelect(false, s.lun(0x10), 12));
        if (odd) {
            s.options(kGood);
            s.sense(0x05, 0x2600);
            // The key-specific bytes must point into the parameter list, not the CDB: bit 7 of
            // byte 9, where the block length begins.
            s.pass(s.ctx.senseCheck->ValidateKeySpecific(0, 1, 7, 9));
            // A refused length has not been set, so there is nothing to read back in this round.
            continue;
        }
        dmarst("A");
        log_msg(" - Retrieve the present value of the block length");
        s.pass(SendCdb(Template(kSense6, s.ctx)));
        Header(s, t, false, 11, 1);
        for (ui16 at = 9; at <= 11; ++at) {
            // Picks the bytes high to low: the shift is 16 for byte 9, 8 for byte 10 and 0 for
            // byte 11. For b = 0x800000 they must read 0x80, 0x00, 0x00.
            const ui8 expected = static_cast<ui8>(b >> (8 * (11 - at)));
            if (t.CheckReadBufferByte(expected, at) == 0) continue;
            log_msg(" - The block length was not properly changed");
            log_msg(" - Byte #%d(0x%02X) != 0x%02X", at, at, expected);
            s.fail();
        }
    }
}

// ---- sub-tests 21 to 30: the default values of each page ----

struct DefaultPage {
    ui8 page;
    std::vector<std::pair<ui8, ui8>> bytes;
};

// These are parameter values, not the changeable masks of pcStages. A page byte without an entry
// is not compared, such as bytes 2 to 9 of page 0x02. An unlisted page code gives an empty list,
// which leaves just the header and descriptor checks.
DefaultPage defaultsOf(ui8 page, const Pages& pages) {
    std::vector<std::pair<ui8, ui8>> b;
    switch (page) {
        case 0x01:
            b = {{0, 0x01}, {1, 0x0A}, {2, 0x08}, {3, 0x20}};
            span(b, 4, 7, 0x00);
            b.emplace_back(8, 0x0F);
            span(b, 9, 11, 0x00);
            break;
        case 0x02:
            b = {{0, 0x02}, {1, 0x0E}};
            // Whether the burst size has a known default depends on the drive; without this flag
            // bytes 10 and 11 go unchecked.
            if (pages.burstDefaults) b.insert(b.end(), {{10, 0x00}, {11, 0x80}});
            span(b, 12, 15, 0x00);
            break;
        case 0x0A:
            b = {{0, 0x0A}, {1, 0x0A}};
            span(b, 2, 11, 0x00);
            break;
        case 0x0F:
            b = {{0, 0x0F}, {1, 0x0E}, {2, 0xC0}, {3, 0x80}};
            span(b, 4, 6, 0x00);
            b.emplace_back(7, 0x10);
            span(b, 8, 10, 0x00);
            b.emplace_back(11, 0x10);
            span(b, 12, 15, 0x00);
            break;
        case 0x10:
            // The write delay differs between drives and comes from pages, split high byte first:
            // 150 would be expected as 0x00 in byte 6 and 0x96 in byte 7.
            b = {{0, 0x10},
                 {1, 0x0E},
                 {6, static_cast<ui8>(pages.writeDelay >> 8)},
                 {7, static_cast<ui8>(pages.writeDelay)},
                 {8, 0x40},
                 {9, 0x00},
                 {10, 0x18}};
            span(b, 11, 13, 0x00);
            b.emplace_back(14, 0x01);
            b.emplace_back(15, 0x00);
            break;
        // Byte 4 has no entry and may hold any value.
        case 0x11: b = {{0, 0x11}, {1, 0x06}, {2, 0x00}, {3, 0x00}, {5, 0x01}, {6, 0x00}, {7, 0x00}}; break;
        case 0x1C:
            b = {{0, 0x1C}, {1, 0x0A}, {2, 0x08}, {3, 0x03}};
            span(b, 4, 11, 0x00);
            break;
        case 0x26:
            // Page bytes 19 to 35 are not looked at.
            b = {{0, 0x26}, {1, 0x22}};
            span(b, 2, 18, 0x00);
            break;
        default: break;
    }
    return {page, b};
}

// Uses the ten-byte command for every page, hence the fixed page offset of 16 (8 header bytes and
// 8 descriptor bytes). If the caller gives no pages, the generation follows from the class of t.
template <class T>
void defaultPageBody(Steps& s, T& t, ui8 page, const Pages& pages = Pages(kGen3<T>)) {
    const ui16 length = pages.ReplyLength(page, true);
    s.options(kGood);
    s.hold(s.ctx.utils->GetModePage10(0x80, page, length) != 1);
    HeaderAndDescriptor(s, t, true, length);
    log_msg(" - Verify the contents of the returned page");
    pageBytes(s, 16, defaultsOf(page, pages).bytes);
}

// Holds the place of a sub-test whose page this personality does not have. It compares nothing,
// but the number stays in the run order and the log tells why.
void notSupportedBody(Steps& s) {
    s.options(kGood);
    log_msg(" - Feature not supported for present personality");
}

}  // namespace

// ---- the bodies over a personality's pages, for the layers ---------------------------------------

namespace modesense {

// The references lead to constants of this file that live until the program ends, so a caller may
// keep them.
const SubTestLines& Lines(Test which) {
    switch (which) {
        case Test::PageCode6: return kPageCode6;
        case Test::PageCode10: return kPageCode10;
        case Test::Allocation6: return kAllocation6;
        case Test::Allocation10: return kAllocation10;
        case Test::Dbd6: return kDbd6;
        case Test::Dbd10: return kDbd10;
        case Test::Disconnect: return kDisconnect;
        case Test::Peripheral: return kPeripheral;
        case Test::Config: return kConfig;
        case Test::Zunt: return kZunt;
    }
    // Reached just by a value outside the listed ones, and gives the function a result on that
    // path too.
    return kZunt;
}

void PageCodeBody(Steps& s, bool ten, const Pages& pages) { pageCodeBody(s, ten, pages); }
void AllocationBody(Steps& s, bool ten, const Pages& pages) { allocationBody(s, ten, pages); }
// The body is a template over the test class; naming the generation 3 class here fixes which
// header and descriptor checks it uses, while pages supplies the drive's own set of pages.
void DbdBody(Steps& s, ModesenseVrk3Morvale& t, bool ten, const Pages& pages) { dbdBody(s, t, ten, pages); }
void DefaultPageBody(Steps& s, ModesenseVrk3Morvale& t, ui8 page, const Pages& pages) {
    defaultPageBody(s, t, page, pages);
}

}  // namespace modesense

// ---- the run tables -----------------------------------------------------------------------------

const ModesenseVrk2Morvale::SubTest<ModesenseVrk2Morvale> ModesenseVrk2Morvale::kRunOrder[29] = {
    &ModesenseVrk2Morvale::ProperLun6,          &ModesenseVrk2Morvale::ProperLun10,
    &ModesenseVrk2Morvale::ReservedFields6,     &ModesenseVrk2Morvale::ReservedFields10,
    &ModesenseVrk2Morvale::UnusedBits6,         &ModesenseVrk2Morvale::UnusedBits10,
    &ModesenseVrk2Morvale::FlagLink6,           &ModesenseVrk2Morvale::FlagLink10,
    &ModesenseVrk2Morvale::FlushData,           &ModesenseVrk2Morvale::PcField6,
    &ModesenseVrk2Morvale::PcField10,           &ModesenseVrk2Morvale::PageCode6,
    &ModesenseVrk2Morvale::PageCode10,          &ModesenseVrk2Morvale::AllocationLength6,
    &ModesenseVrk2Morvale::AllocationLength10,  &ModesenseVrk2Morvale::DbdBit6,
    &ModesenseVrk2Morvale::DbdBit10,            &ModesenseVrk2Morvale::BufferedMode6,
    &ModesenseVrk2Morvale::BufferedMode10,      &ModesenseVrk2Morvale::BlockLength,
    &ModesenseVrk2Morvale::ReadWriteRecovery,   &ModesenseVrk2Morvale::DisconnectReconnect,
    &ModesenseVrk2Morvale::PeripheralDevice,    &ModesenseVrk2Morvale::ControlPage,
    &ModesenseVrk2Morvale::DataCompression,     &ModesenseVrk2Morvale::DeviceConfiguration,
    &ModesenseVrk2Morvale::MediumPartition,     &ModesenseVrk2Morvale::TapeAlert,
    &ModesenseVrk2Morvale::Zunt,
};

// A member's place in the table gives its position in the run. The first 29 entries name the same
// sub-tests as the generation 2 table, and the data security page is added at the end so that
// their positions stay the same.
const ModesenseVrk3Morvale::SubTest<ModesenseVrk3Morvale> ModesenseVrk3Morvale::kRunOrder3[30] = {
    &ModesenseVrk3Morvale::ProperLun6,          &ModesenseVrk3Morvale::ProperLun10,
    &ModesenseVrk3Morvale::ReservedFields6,     &ModesenseVrk3Morvale::ReservedFields10,
    &ModesenseVrk3Morvale::UnusedBits6,         &ModesenseVrk3Morvale::UnusedBits10,
    &ModesenseVrk3Morvale::FlagLink6,           &ModesenseVrk3Morvale::FlagLink10,
    &ModesenseVrk3Morvale::FlushData,           &ModesenseVrk3Morvale::PcField6,
    &ModesenseVrk3Morvale::PcField10,           &ModesenseVrk3Morvale::PageCode6,
    &ModesenseVrk3Morvale::PageCode10,          &ModesenseVrk3Morvale::AllocationLength6,
    &ModesenseVrk3Morvale::AllocationLength10,  &ModesenseVrk3Morvale::DbdBit6,
    &ModesenseVrk3Morvale::DbdBit10,            &ModesenseVrk3Morvale::BufferedMode6,
    &ModesenseVrk3Morvale::BufferedMode10,      &ModesenseVrk3Morvale::BlockLength,
    &ModesenseVrk3Morvale::ReadWriteRecovery,   &ModesenseVrk3Morvale::DisconnectReconnect,
    &ModesenseVrk3Morvale::PeripheralDevice,    &ModesenseVrk3Morvale::ControlPage,
    &ModesenseVrk3Morvale::DataCompression,     &ModesenseVrk3Morvale::DeviceConfiguration,
    &ModesenseVrk3Morvale::MediumPartition,     &ModesenseVrk3Morvale::TapeAlert,
    &ModesenseVrk3Morvale::Zunt,                &ModesenseVrk3Morvale::DataSecurity,
};

i16 ModesenseVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 ModesenseVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder3, index, true); }

// ---- generation 2 ---------------------------------------------------------------------------------

i16 ModesenseVrk2Morvale::ProperLun6(ui16 n) { return generic::ProperLun(Context(), n, kSense6); }
// The first eight sub-tests hand the generic kinds one of two rows, so a change to kSense6 or
// kSense10 reaches four of them at once.
i16 ModesenseVrk2Morvale::ProperLun10(ui16 n) { return generic::ProperLun(Context(), n, kSense10); }
i16 ModesenseVrk2Morvale::ReservedFields6(ui16 n) { return generic::ReservedFields(Context(), n, kSense6); }
i16 ModesenseVrk2Morvale::ReservedFields10(ui16 n) { return generic::ReservedFields(Context(), n, kSense10); }
i16 ModesenseVrk2Morvale::UnusedBits6(ui16 n) { return generic::UnusedBits(Context(), n, kSense6); }
i16 ModesenseVrk2Morvale::UnusedBits10(ui16 n) { return generic::UnusedBits(Context(), n, kSense10); }
i16 ModesenseVrk2Morvale::FlagLink6(ui16 n) { return generic::FlagLink(Context(), n, kSense6); }
i16 ModesenseVrk2Morvale::FlagLink10(ui16 n) { return generic::FlagLink(Context(), n, kSense10); }
i16 ModesenseVrk2Morvale::FlushData(ui16 n) { return generic::FlushData(Context(), n, kSenseFlush); }

// The body reports the tester's own ID through own, and the sub-test goes back to that ID once the
// body is done, so that later sub-tests do not run as another initiator.
i16 ModesenseVrk2Morvale::PcField6(ui16 n) {
    ui32 own = 0;
    return Chained(n, kPc6, [&](Steps& s) {
        pcFieldBody(s, *this, false, own);
        iid(0, own);
    });
}
i16 ModesenseVrk2Morvale::PcField10(ui16 n) {
    ui32 own = 0;
    return Chained(n, kPc10, [&](Steps& s) {
        pcFieldBody(s, *this, true, own);
        iid(0, own);
    });
}
i16 ModesenseVrk2Morvale::PageCode6(ui16 n) {
    return Chained(n, kPageCode6, [](Steps& s) { pageCodeBody(s, false, Pages(false)); });
}
i16 ModesenseVrk2Morvale::PageCode10(ui16 n) {
    return Chained(n, kPageCode10, [](Steps& s) { pageCodeBody(s, true, Pages(false)); });
}
i16 ModesenseVrk2Morvale::AllocationLength6(ui16 n) {
    return Chained(n, kAllocation6, [](Steps& s) { allocationBody(s, false, Pages(false)); });
}
i16 ModesenseVrk2Morvale::AllocationLength10(ui16 n) {
    return Chained(n, kAllocation10, [](Steps& s) { allocationBody(s, true, Pages(false)); });
}
i16 ModesenseVrk2Morvale::DbdBit6(ui16 n) {
    return Chained(n, kDbd6, [&](Steps& s) { dbdBody(s, *this, false, Pages(false)); });
}
i16 ModesenseVrk2Morvale::DbdBit10(ui16 n) {
    return Chained(n, kDbd10, [&](Steps& s) { dbdBody(s, *this, true, Pages(false)); });
}
i16 ModesenseVrk2Morvale::BufferedMode6(ui16 n) {
    return Chained(n, kBuffered6, [](Steps& s) { bufferedModeBody(s, false, false); });
}
i16 ModesenseVrk2Morvale::BufferedMode10(ui16 n) {
    return Chained(n, kBuffered10, [](Steps& s) { bufferedModeBody(s, true, false); });
}
i16 ModesenseVrk2Morvale::BlockLength(ui16 n) {
    return Chained(n, kBlockLength, [&](Steps& s) { blockLengthBody(s, *this); });
}
// From here the page code is the one thing that differs between the page sub-tests. No Pages
// object is passed: the type of *this selects the generation 2 defaults.
i16 ModesenseVrk2Morvale::ReadWriteRecovery(ui16 n) {
    return Chained(n, kRecovery, [&](Steps& s) { defaultPageBody(s, *this, 0x01); });
}
i16 ModesenseVrk2Morvale::DisconnectReconnect(ui16 n) {
    return Chained(n, kDisconnect, [&](Steps& s) { defaultPageBody(s, *this, 0x02); });
}
i16 ModesenseVrk2Morvale::PeripheralDevice(ui16 n) { return Chained(n, kPeripheral, notSupportedBody); }
i16 ModesenseVrk2Morvale::ControlPage(ui16 n) {
    return Chained(n, kControl, [&](Steps& s) { defaultPageBody(s, *this, 0x0A); });
}
i16 ModesenseVrk2Morvale::DataCompression(ui16 n) {
    return Chained(n, kComparison, [&](Steps& s) { defaultPageBody(s, *this, 0x0F); });
}
i16 ModesenseVrk2Morvale::DeviceConfiguration(ui16 n) {
    return Chained(n, kConfig, [&](Steps& s) { defaultPageBody(s, *this, 0x10); });
}
i16 ModesenseVrk2Morvale::MediumPartition(ui16 n) {
    return Chained(n, kPartition, [&](Steps& s) { defaultPageBody(s, *this, 0x11); });
}
i16 ModesenseVrk2Morvale::TapeAlert(ui16 n) {
    return Chained(n, kTapeAlert, [&](Steps& s) { defaultPageBody(s, *this, 0x1C); });
}
i16 ModesenseVrk2Morvale::Zunt(ui16 n) { return Chained(n, kZunt, notSupportedBody); }

// ---- generation 3 ---------------------------------------------------------------------------------

i16 ModesenseVrk3Morvale::PcField6(ui16 n) {
    ui32 own = 0;
    // The change back to the tester's own initiator lies after the handler.
    return Chained(n, kPc6, [&](Steps& s) {
        // The guard encloses the body alone, and own is declared outside it. The switch on the
        // next line thus also runs when the body is broken off in the middle of the initiator
        // walk.
        s.guard([&] { pcFieldBody(s, *this, false, own); });
        iid(0, own);
    });
}
i16 ModesenseVrk3Morvale::PcField10(ui16 n) {
    ui32 own = 0;
    return Chained(n, kPc10, [&](Steps& s) {
        s.guard([&] { pcFieldBody(s, *this, true, own); });
        iid(0, own);
    });
}
// For a caller that must stay with a single initiator: the walk is off, so no ID is switched and
// own needs no switching back afterwards. The mask and pages describe the caller's drive instead
// of the generation's defaults.
void modesense::OwnInitiatorPcFieldBody(Steps& s, ModesenseVrk3Morvale& t, bool ten, ui8 configMask,
                                        const modesteps::Pages& pages) {
    ui32 own = 0;
    pcFieldBody(s, t, ten, own, false, configMask, pages);
}

// Runs the same body as generation 2; Pages(true) brings in the generation 3 set of pages, and
// with it a different choice of codes to be refused.
i16 ModesenseVrk3Morvale::PageCode6(ui16 n) {
    return Guarded(n, kPageCode6, [](Steps& s) { pageCodeBody(s, false, Pages(true)); });
}
i16 ModesenseVrk3Morvale::PageCode10(ui16 n) {
    return Guarded(n, kPageCode10, [](Steps& s) { pageCodeBody(s, true, Pages(true)); });
}
i16 ModesenseVrk3Morvale::DbdBit6(ui16 n) {
    return Guarded(n, kDbd6, [&](Steps& s) { dbdBody(s, *this, false, Pages(true)); });
}
i16 ModesenseVrk3Morvale::DbdBit10(ui16 n) {
    return Guarded(n, kDbd10, [&](Steps& s) { dbdBody(s, *this, true, Pages(true)); });
}
// The last argument selects the three generation 3 phases, with their filemark commands.
i16 ModesenseVrk3Morvale::BufferedMode6(ui16 n) {
    return Guarded(n, kBuffered6, [](Steps& s) { bufferedModeBody(s, false, true); });
}
i16 ModesenseVrk3Morvale::BufferedMode10(ui16 n) {
    return Guarded(n, kBuffered10, [](Steps& s) { bufferedModeBody(s, true, true); });
}
// Here *this is the generation 3 class, so defaultPageBody builds its default Pages for generation
// 3, although the call reads the same as in the generation 2 member.
i16 ModesenseVrk3Morvale::ReadWriteRecovery(ui16 n) {
    return Guarded(n, kRecovery, [&](Steps& s) { defaultPageBody(s, *this, 0x01); });
}
i16 ModesenseVrk3Morvale::DisconnectReconnect(ui16 n) {
    return Guarded(n, kDisconnect, [&](Steps& s) { defaultPageBody(s, *this, 0x02); });
}
i16 ModesenseVrk3Morvale::ControlPage(ui16 n) {
    return Guarded(n, kControl, [&](Steps& s) { defaultPageBody(s, *this, 0x0A); });
}
i16 ModesenseVrk3Morvale::DataCompression(ui16 n) {
    return Guarded(n, kComparison, [&](Steps& s) { defaultPageBody(s, *this, 0x0F); });
}
i16 ModesenseVrk3Morvale::DeviceConfiguration(ui16 n) {
    return Guarded(n, kConfig, [&](Steps& s) { defaultPageBody(s, *this, 0x10); });
}
i16 ModesenseVrk3Morvale::MediumPartition(ui16 n) {
    return Guarded(n, kPartition, [&](Steps& s) { defaultPageBody(s, *this, 0x11); });
}
i16 ModesenseVrk3Morvale::TapeAlert(ui16 n) {
    return Guarded(n, kTapeAlert, [&](Steps& s) { defaultPageBody(s, *this, 0x1C); });
}
// Page 0x26 has no counterpart in the generation 2 table. Its code, its length byte 0x22 and 17
// zero bytes behind them are compared.
i16 ModesenseVrk3Morvale::DataSecurity(ui16 n) {
    return Guarded(n, kDataSecurity, [&](Steps& s) { defaultPageBody(s, *this, 0x26); });
}
