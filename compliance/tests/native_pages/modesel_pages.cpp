// MODE SELECT's page sub-tests: the order of the pages in a complete list (18), every field of the
// read-write error recovery (19), disconnect-reconnect (20), control (21), data compression (24),
// device configuration (25), medium partition (26) and informational exceptions (27) pages, the two
// RLEC sub-tests that need another initiator (22, 23), and generation 3's vendor text page (33) and
// data security page (34).
#include <string>

#include "compliance/tests/native_pages/mode_steps.h"
#include "compliance/tests/native_pages/modesel.h"

namespace {

using namespace modesteps;

// Each of these holds a sub-test's start, pass and fail lines in that order. Lines() returns them
// by reference, so they have to stay objects that live for the whole run.
const SubTestLines kOrdering = VRK_SUB_TEST_LINES("all page ordering");
const SubTestLines kRecovery = VRK_SUB_TEST_LINES("read/write recovery");
const SubTestLines kDisconnect = VRK_SUB_TEST_LINES("discon/recon");
const SubTestLines kControl = VRK_SUB_TEST_LINES("page control");
const SubTestLines kRlecComparison{"Validating RLEC bit comparison test", " - Passed val. of RLEC bit comparison test",
                                   " - Failed val. of RLEC bit comparison test"};
const SubTestLines kRlecMax = VRK_SUB_TEST_LINES("RLEC bit max. value");
const SubTestLines kCompression = VRK_SUB_TEST_LINES("data comp.");
const SubTestLines kConfig = VRK_SUB_TEST_LINES("device config.");
const SubTestLines kPartition = VRK_SUB_TEST_LINES("medium part.");
const SubTestLines kTapeAlert{"Validating tape alert param. test", " - Passed val. of tape alert param. test",
                              " - Failed val. of tape alert param. test"};
const SubTestLines kEeprom = VRK_SUB_TEST_LINES("EEPROM page");
const SubTestLines kDataSecurity{"Validating mode sel. data security page test",
                                 " - Passed validation mode sel. data security page test",
                                 " - Failed validation mode sel. data security page test"};

constexpr const char* kLegalValue = " - This bit is legal";
constexpr const char* kReadOnly = " - This bit is read only and should be ignored";

// ---- sub-test 18: the order of the pages ----

void allPageOrderingBody(Steps& s, bool gen3) {
    // 16 bytes of header and block descriptor plus pages of 12, 16, 12, 16, 16, 8 and 12 bytes
    // make 108. Generation 3 adds a 36-byte page, which makes 144. The offsets in the table below
    // rest on the same sum.
    const ui16 total = gen3 ? 144 : 108;
    s.options(kGood);
    log_msg(" - Get all mode pages");
    dmarst("A");
    // Page code 0x3F asks for all pages in one reply, with exactly the expected size as the
    // allocation length.
    s.pass(ModeSense(true, s.lun(), 0x3F, total));
    // Lists are built from this reply alone: one that is short would send what "R" held before.
    const ui32 got = get_f_stats("BR");
    if (got < total) {
        log_msg(" - Target returned 0x%04X bytes of all pages, 0x%04X expected", got, total);
        s.fail();
    }
    // Each case below changes the write buffer in place, so each must start from a fresh copy of
    // the reply or it would inherit the previous case's gap.
    auto recreate = [&] {
        dmarst("A");
        log_msg(" - Re-create all pages in Z-Edaz write buf.");
        DataCopy(true, total);
    };
    // Each page left out in turn: the bytes after it move down by its size.
    const struct {
        const char* line;
        // The rows follow the layout of the reply: offset plus size gives the next row's offset,
        // such as 16 + 12 = 28 and 28 + 16 = 44. A page that changes size therefore moves every
        // later row and the total. The first row removes nothing and sends the complete list.
        ui16 at, size;
        bool gen3Only;
    } kRemovals[] = {
        {nullptr, 0, 0, false},
        {" - Remove error recovery page from data", 16, 12, false},
        {" - Remove discon/recon page from data", 28, 16, false},
        {" - Remove control mode page from data", 44, 12, false},
        {" - Remove data comp. page from data", 56, 16, false},
        {" - Remove device config. page from data", 72, 16, false},
        {" - Remove medium part. page from data", 88, 8, false},
        {" - Remove tape alert page from data", 96, 12, false},
        {" - Remove tape secure tape from data", 108, 36, true},
    };
    for (const auto& r : kRemovals) {
        if (r.gen3Only && !gen3) continue;
        recreate();
        if (r.line) log_msg("%s", r.line);
        // The bytes come from the read buffer, so the move cannot overwrite its own source.
        // Removing 16 bytes at 28 puts byte 44 at 28, and a generation 2 list shrinks from 108 to
        // 92. For the last page, offset plus size equals the total: the loop does not run and the
        // shorter length alone drops the page.
        if (r.size)
            for (ui32 from = r.at + r.size; from < total; ++from) put_byte("W", from - r.size, get_byte("R", from));
        // 0x10 is the PF bit of CDB byte 1, which says that the list is in page format. The length
        // has to shrink with the removed page, or stale bytes at the end would be sent as one more
        // page.
        s.pass(ModeSelect(true, s.lun(0x10), static_cast<ui16>(total - r.size)));
    }
    recreate();
    log_msg(" - Re-arrange pages, to force error condition");
    log_msg(" - Hdr, blk, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X", 0x0A, 0x02, 0x01, 0x0F, 0x10, 0x11,
            0x1C);
    // Pages 0x01 (at 16) and 0x0A (at 44) are both 12 bytes long, so they can trade places without
    // moving the pages between and after them. Two pages of different sizes would need a shift as
    // well.
    for (ui32 k = 0; k < 12; ++k) {
        put_byte("W", 16 + k, get_byte("R", 44 + k));
        put_byte("W", 44 + k, get_byte("R", 16 + k));
    }
    // The swapped list is expected to be taken with good status, whatever the line above says
    // about an error.
    s.options(kGood);
    s.pass(ModeSelect(true, s.lun(0x10), total));
}

// ---- sub-tests 19 to 21 ----

void recoveryBody(Steps& s, const Pages& pages) {
    s.options(kGood);
    PageList list(s, pages);
    // 28 bytes are 8 of header, 8 of block descriptor and the 12 of the page. Page byte n is thus
    // at buffer offset 16 + n, and the bodies below use the same numbering for their pages.
    list.read(0x01, 28, " - Get read/write error recov. page");
    // The page length field does not count the page's first two bytes: 12 - 2 = 0x0A. The other
    // pages follow the same rule, such as 0x0E for 16 bytes and 0x06 for 8.
    list.head(0x0A);
    // Page byte 2: bits 0 and 1 set, EER (bit 3) cleared, bits 4 to 7 set; PER is the host's.
    auto modify = [&](ui8 bit, bool clear) { list.bitProbe(kModifyMask, 18, bit, clear, bit, 18); };
    modify(0, false);
    list.restore(18);
    modify(1, false);
    list.restore(18);
    modify(3, true);
    list.restore(18);
    for (ui8 bit = 4; bit < 8; ++bit) modify(bit, false);
    list.restore(18);
    list.countWalk(19, 19);  // read retry count
    for (ui32 n = 20; n <= 23; ++n) list.bitWalk(n);
    list.countWalk(24, 24);  // write retry count
    for (ui32 n = 25; n <= 27; ++n) list.bitWalk(n);
}

constexpr Rounding kBurstRounding{" - Get discon/recon page", 0x02, " - The target did not actually round byte #%d(0x%02X)"};

void disconnectBody(Steps& s, const Pages& pages) {
    s.options(kGood);
    set_fixed(0);
    PageList list(s, pages);
    list.read(0x02, 32, " - Get discon/recon page");
    list.head(0x0E);
    const struct {
        ui32 at;
        const char* reason;
        // The byte at which the drive must report the error. For a two-byte field it is the first
        // byte, so a bad value in byte 21 is still reported at 20.
        ui16 field;
    } kCounts[] = {
        {18, " - This buffer full ratio is illegal", 18},      {19, " - This buffer empty ratio is illegal", 19},
        {20, " - This bus inactivity limit is illegal", 20},   {21, " - This bus inactivity limit is illegal", 20},
        {22, " - This disconnect time limit is illegal", 22},  {23, " - This disconnect time limit is illegal", 22},
        {24, " - This connect time limit is illegal", 24},     {25, " - This connect time limit is illegal", 24},
    };
    for (const auto& c : kCounts) list.countWalk(c.at, c.field, c.reason);

    log_msg(" - Make sure DTDC = 0x00");
    // DTDC is the low two bits of this byte. It has to be 0 while burst sizes are tried, since a
    // non-zero DTDC with a non-zero burst size is refused, as the loops further down check, and
    // would hide the result of the burst size itself.
    put_byte("W", 28, get_byte("R", 28) & 0xFC);
    // A maximum burst size above 0x0080 is rounded to it.
    const ui8 own = get_byte("R", 26);
    // This is the high byte of the size, so even 0x01 means at least 0x0100 and is above the
    // limit. The counter is an int so that 0x80 << 1 becomes 0x100 and ends the loop; in eight
    // bits it would wrap to 0 and never end.
    for (int v = 0x01; v <= 0x80; v <<= 1) {
        // The value that the drive already reports would be no change, so it is left out.
        if (v == own) continue;
        list.change(kSetCount, 26, static_cast<ui8>(v), static_cast<ui8>(v), " - This max. burst size is illegal");
        list.rounded(kBurstRounding, {{26, 0x00}, {27, 0x80}});
    }
    list.restore(26);
    // Up to 0x0080 the burst size is taken, and a write of v sectors must go out in bursts of it.
    auto dataOut = [&](ui32 bytes, ui32 bound) {
        list.accepted();
        log_msg(" - Rewind to BOT");
        s.pass(rewind_tape(0));
        log_msg(" - Write data to tape to verify data-out phase");
        s.pass(write6(bytes));
        log_msg(" - Verify the data-out phase xfer'd 0x%04X bytes", bound);
        if (get_f_stats("BBE") <= bound) return;
        log_msg(" - Setting max. burst size does not work");
        log_msg(" - Last data-out phase xfer'd 0x%04X", get_f_stats("BBE"));
        s.fail();
    };
    // Steps of 15 give 0 to 120 as legal sizes and 135 to 255 as sizes to be rounded. Treating
    // this byte as the whole size holds only while the high byte is 0x00, the value that the
    // rounding above requires.
    for (int v = 0; v <= 0xFF; v += 15) {
        const bool legal = v <= 0x80;
        list.change(kSetValue, 27, static_cast<ui8>(v), static_cast<ui8>(v),
                    legal ? " - This max. burst size is legal" : " - This max. burst size is illegal");
        // The size counts units of 512 bytes: v = 15 writes 7680 bytes and allows 7680 in one
        // phase. Writing exactly one burst means that a drive that ignores a smaller limit than
        // its own is not hidden by a short transfer, and v = 0 writes nothing.
        if (legal) dataOut(static_cast<ui32>(v) * 512, static_cast<ui32>(v) * 512);
        else list.rounded(kBurstRounding, {{26, 0x00}, {27, 0x80}});
    }
    list.restore(27);
    log_msg(" - Make sure DTDC = orig value");
    put_byte("W", 28, get_byte("R", 28));
    // The mask leaves out the two DTDC bits, which get their own loops because their legality
    // depends on the burst size.
    list.bitWalk(28, 0xFC);
    // DTDC: 2 is reserved; 1 and 3 need a burst size of 0.
    log_msg(" - Set the max. burst size to non-zero value");
    put_byte("W", 27, 0x08);
    for (ui8 d = 1; d <= 3; ++d) {
        // The other six bits come from the read buffer, so only DTDC changes. With the burst size
        // at 8, all three non-zero values must be refused, and the error points to bit 1, the
        // upper bit of the two-bit field.
        list.change(kSetMask, 28, d, static_cast<ui8>((get_byte("R", 28) & 0xFC) | d),
                    " - This DTDC value produces check cond. because...");
        log_msg(" - ...the max. burst size is non-zero");
        list.rejected(1, 28);
    }
    list.restore(28);
    log_msg(" - Set the max. burst size to zero value");
    // With no burst limit, DTDC 1 and 3 become legal and only 2 is still refused. This must follow
    // the non-zero case, because it replaces the burst size in the same write buffer.
    put_byte("W", 27, 0);
    for (ui8 d = 1; d <= 3; ++d) {
        const bool reserved = d == 2;
        list.change(kSetMask, 28, d, static_cast<ui8>((get_byte("R", 28) & 0xFC) | d),
                    reserved ? " - This DTDC value is simply reserved (illegal)" : " - This DTDC value causes no disconnection");
        if (reserved) list.rejected(1, 28);
        else dataOut(0x20000, pages.dataOutBound);
    }
    list.restore(28);
    log_msg(" - Set the max. burst size to orig value");
    put_byte("W", 27, get_byte("R", 27));
    for (ui32 n = 29; n <= 31; ++n) list.bitWalk(n);
}

void controlBody(Steps& s, const Pages& pages) {
    s.options(kGood);
    set_fixed(0);
    PageList list(s, pages);
    list.read(0x0A, 28, " - Get page control page");
    list.head(0x0A);
    // Whole bytes with one bit set; the pointers name the field that holds the bit.
    const struct {
        ui32 at;
        // Byte 18 starts at bit 1 because bit 0 is RLEC, which a host may set. The other bytes are
        // walked from bit 0.
        ui8 firstBit;
        Pointers pointers;
        ui16 field;
    } kValues[] = {
        {18, 1, kOwnBits, 18}, {19, 0, Pointers{0, 1, 2, 3, 7, 7, 7, 7}, 19}, {20, 0, kOwnBits, 20},
        {21, 0, kOwnBits, 21}, {22, 0, Uniform(7), 22},                      {23, 0, Uniform(7), 22},
    };
    // The whole byte is replaced by a single bit, so the drive sees just one illegal bit at a
    // time. In byte 19, bits 4 to 7 form one field and are reported at its top bit: 0x10 must give
    // pointer 7, while 0x04 gives pointer 2.
    for (const auto& v : kValues) {
        for (ui8 bit = v.firstBit; bit < 8; ++bit) {
            const ui8 value = static_cast<ui8>(1u << bit);
            list.change(kSetValue, v.at, value, value, kIllegalBit);
            list.rejected(v.pointers[bit], v.field);
        }
        list.restore(v.at);
    }
}

// Sub-tests 22 and 23 compare the control page as another initiator sees it.
void rlecBody(Steps& s, bool maxValue) {
    s.options(kGood);
    set_fixed(0);
    const ui32 own = get_g_info("iid");
    get_g_info("tid");
    if (maxValue) log_msg(" - Only possible to test param #%d", 5);
    iid(0, own);
}

// The value offset of an error counter parameter by its index (5 holds 8 bytes, from byte 48).
ui32 errorValueAt(int index) { return index == 6 ? 60 : 8 + 8u * static_cast<ui32>(index); }

void pageLine(ui8 page, int index) {
    log_msg(page == 0x02 ? " - Testing only parameter #%d on write error cntr page"
                         : " - Testing only parameter #%d on read error cntr page",
            index);
}

// pc picks the values: 0x00 the thresholds, 0x01 the cumulative counters. The expected status is
// set here on each call because the callers switch it to a check condition between reads.
void readErrorPage(Steps& s, ui8 pc, ui8 page, ui16 length) {
    dmarst("A");
    s.options(kGood);
    s.pass(log_sense(0, 0, pc, page, 0, length));
}

// Sends what the write buffer holds, so the caller must first have copied a page of the same kind
// into it and edited it. The length has to match the one that was read and copied.
void selectErrorPage(Steps& s, ui8 pc, ui16 length) {
    dmarst("A");
    s.options(kGood);
    s.pass(log_select(0, 0, pc, length));
}

// Bytes go in at rising offsets, most significant first, as SCSI fields are stored: 00 00 00 02 is
// the value 2. Copying the page into the write buffer later would undo them.
void putBytes(ui32 at, std::initializer_list<ui8> bytes) {
    for (ui8 b : bytes) put_byte("W", at++, b);
}

// One block written and read back, which runs the threshold comparison; RLEC set in the control
// page; the own initiator sees nothing of its own LOG and MODE SELECTs.
void forceComparison(Steps& s, ui32 own, bool issuerLine = true) {
    log_msg(" - Prepare to force comparison");
    // The write and the read give both the write and the read error counters something to count,
    // so one routine serves pages 0x02 and 0x03.
    s.options(kGood);
    s.pass(write6(65536));
    s.pass(rewind_tape(0));
    s.pass(read6(65536));
    log_msg(" - Get RLEC bit on control mode page");
    s.hold(s.ctx.utils->GetModePage10(0x00, 0x0A, 28) != 1);
    log_msg(" - Copy this data to Z-Edaz write buffer");
    copybuf("RW", 0, 28);
    // The first two bytes hold the mode data length in a MODE SENSE reply, but they are reserved
    // in MODE SELECT and must go back as zero.
    put_byte("W", 0, 0);
    put_byte("W", 1, 0);
    log_msg(" - Set the RLEC bit");
    dmarst("A");
    // Only bit 0 is added; the rest of the control page goes back as it was read.
    put_byte("W", 18, get_byte("W", 18) | 0x01);
    s.options(kGood);
    s.pass(cdb10(0x55, s.lun(0x10), 0, 0, 0, 0, 0, 0, 28, 0));
    // issuerLine governs only this line. The two sense checks after it run in either case, and
    // both expect no sense data.
    if (issuerLine) log_msg(" - Get both expected unit atten's. for initiator #%d", own);
    s.sense(0x00, 0x0000);
    s.sense(0x00, 0x0000);
}

void resetAndWait(Steps& s) {
    s.options(kGood);
    // The reset comes before the wait, so that the following commands, which expect good status,
    // do not meet a drive that is still recovering from it.
    bus_reset();
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
}

}  // namespace

void modesel::OwnInitiatorRlecComparisonWith(Steps& s, ui16 pageLength) {
    s.options(kGood);
    set_fixed(0);
    const ui32 own = get_g_info("iid");
    // Two pages, two comparisons and six parameters give 24 passes, each with its own bus reset,
    // so no pass builds on the thresholds it finds in the buffers of the one before.
    for (ui8 page : {0x02, 0x03}) {
        for (bool greater : {false, true}) {
            // Index 5 is left out: its value is eight bytes wide, while this test writes four. The
            // maximum value test covers it.
            for (int index : {0, 1, 2, 3, 4, 6}) {
                // The page header and the parameter header take 4 bytes each, so index 0 has its
                // value at 8 and index 3 at 32. Index 6 is at 60, not 56, because the value of
                // index 5 is 4 bytes longer than the others.
                const ui32 o = errorValueAt(index);
                resetAndWait(s);
                log_msg(greater ? " - Test cumulative > threshold case" : " - Test cumulative != threshold case");
                log_msg(" - Get threshold parameters");
                pageLine(page, index);
                readErrorPage(s, 0x00, page, pageLength);
                log_msg(" - The parameter value = 0x%08X", get_long("R", o));
                log_msg(" - Copy threshold parameters to Z-Edaz write buf");
                copybuf("RW", 0, pageLength);
                log_msg(" - Force threshold parameter to be 0x00000002");
                putBytes(o, {0x00, 0x00, 0x00, 0x02});
                // The thresholds must be sent before the cumulative page is fetched, since that
                // page then replaces them in both buffers.
                selectErrorPage(s, 0x00, pageLength);
                log_msg(" - Get cumulative parameters");
                pageLine(page, index);
                readErrorPage(s, 0x01, page, pageLength);
                log_msg(" - Copy cumulative parameters to Z-Edaz write buf");
                copybuf("RW", 0, pageLength);
                log_msg(greater ? " - Set cum. val. > thres. val.(0x%08X)" : " - Set cum. val. != thres. val.(0x%08X)", 2);
                // 3 against a threshold of 2 meets both comparisons, being different and greater.
                // The two cases therefore differ only in the TMC bits set below.
                putBytes(o, {0x00, 0x00, 0x00, 0x03});
                // TMC (control byte bits 3-2): 2 not equal, 3 greater than; ETC (bit 4) on.
                log_msg(greater ? " - Set the TMC value to (>) case" : " - Set the TMC value to (!=) case");
                // A parameter header is a two-byte code, the control byte and the length, so the
                // control byte lies two bytes before the value.
                const ui8 control = get_byte("W", o - 2);
                const ui8 tmc = greater ? 0x0C : 0x08;
                log_msg(" - Set the ETC bit to enable threshold compare");
                // The old TMC bits are cleared first: with 0x0C already there, OR-ing in 0x08
                // would leave the greater-than case in place. A control byte of 0x00 becomes 0x18
                // for not equal and 0x1C for greater than.
                put_byte("W", o - 2, static_cast<ui8>((control & ~0x0C) | tmc | 0x10));
                selectErrorPage(s, 0x01, pageLength);
                forceComparison(s, own);
                log_msg(" - Force counter updates");
                pageLine(page, index);
                // This read is still expected to end with good status. The met threshold shows
                // only at the next command, the TEST UNIT READY below.
                readErrorPage(s, 0x01, page, pageLength);
                s.options(kCheckCondition);
                log_msg(" - Next command should generate a check cond.");
                s.pass(test_unit_ready());
                log_msg(" - Expect unit atten. to be generated for init. #%d", own);
                // The expected status goes back to good before the sense data is checked; only
                // TEST UNIT READY was to end with a check condition.
                s.options(kGood);
                // Sense key 0x06 is a unit attention, and 0x5B01 says that a log threshold
                // condition was met.
                s.sense(0x06, 0x5B01);
            }
        }
    }
}

void modesel::OwnInitiatorRlecMaxValueWith(Steps& s, ui16 pageLength, bool firstIssuerLine) {
    s.options(kGood);
    set_fixed(0);
    const ui32 own = get_g_info("iid");
    constexpr int kIndex = 5;
    // The same offset as errorValueAt(5): 8 + 8 * 5. The value fills bytes 48 to 55, so the page
    // length passed in must reach at least 56.
    constexpr ui32 kValue = 48;
    for (ui8 page : {0x02, 0x03}) {
        log_msg(" - Only possible to test param #%d", kIndex);
        resetAndWait(s);
        log_msg(" - Test cumulative == max. value");
        log_msg(" - Get cumulative parameters");
        pageLine(page, kIndex);
        readErrorPage(s, 0x01, page, pageLength);
        log_msg(" - The parameter value = 0x%08X", get_long("R", kValue));
        log_msg(" - Copy cumulative parameters to Z-Edaz write buf");
        copybuf("RW", 0, pageLength);
        // All eight value bytes, whatever the line says.
        log_msg(" - Force cumulative parameter to be 0xFFFFFFFF");
        putBytes(kValue, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
        selectErrorPage(s, 0x01, pageLength);
        // The line is left out only in the pass for page 0x02, and only when firstIssuerLine is
        // false; page 0x03 logs it in either case.
        forceComparison(s, own, firstIssuerLine || page != 0x02);
        log_msg(" - Next command should generate a check cond.");
        pageLine(page, kIndex);
        s.options(kCheckCondition);
        dmarst("A");
        // Sent directly and not through readErrorPage, which would set the expected status back to
        // good. Here the LOG SENSE itself must end with the check condition.
        s.pass(log_sense(0, 0, 1, page, 0, pageLength));
        s.options(kGood);
        log_msg(" - Verify proper sense data for init. #%d", own);
        // Key 0x01 is a recovered error, not the unit attention of the threshold test, and 0x5B02
        // says that a log counter is at its maximum.
        s.sense(0x01, 0x5B02);
    }
}

namespace {

// ---- sub-test 24: the data compression page ----

void compressionBody(Steps& s, const Pages& pages) {
    s.options(kGood);
    set_fixed(0);
    constexpr const char* kWithDescriptor = " - Get data comp. page with blk. desc.";
    PageList list(s, pages);
    list.read(0x0F, 32, kWithDescriptor);
    list.head(0x0E);
    // Page byte 2: bits 0 to 5 must stay clear and DCC (bit 6) set; DCE is the host's.
    for (ui8 bit = 0; bit <= 6; ++bit) list.bitProbe(kSetMask, 18, bit, bit == 6, bit, 18);
    // DCE cleared and set, with and without the block descriptor: compression must follow it.
    for (int cycle = 1; cycle <= 4; ++cycle) {
        const bool withDescriptor = cycle <= 2, enable = cycle % 2 == 0;
        // Page byte 2 is at 8 + 8 + 2 = 18 with the block descriptor and at 8 + 2 = 10 without it.
        // A wrong offset would change another field and leave DCE alone.
        const ui32 dce = withDescriptor ? 18 : 10;
        if (withDescriptor) {
            list.read(0x0F, 32, kWithDescriptor);
        } else {
            log_msg(" - Get data comp. page without blk. desc.");
            dmarst("A");
            // 0x08 is the DBD bit, which leaves the block descriptor out of the reply: 8 header
            // bytes and the 16-byte page make 24.
            s.pass(ModeSense(true, s.lun(0x08), 0x0F, 24));
            list.copy(24);
        }
        log_msg(enable ? " - Set DCE bit on page byte #%d(0x%02X)" : " - Reset DCE bit on page byte #%d(0x%02X)", dce, dce);
        log_msg(enable ? (withDescriptor ? " - Enable compress. with block desc." : " - Enable compress. without block desc.")
                       : (withDescriptor ? " - Disable compress. with block desc." : " - Disable compress. without block desc."));
        const ui8 own = get_byte("R", dce);
        put_byte("W", dce, enable ? own | 0x80 : own & 0x7F);
        log_msg(enable ? " - This value enables compression" : " - This value disables compression");
        list.accepted();
        // Acceptance alone does not show that the bit took effect, so each accepted change is
        // followed by a check of the compression state.
        CompressionCheck(s, enable);
    }
    // Cycles 3 and 4 worked on the layout without a block descriptor. The walks below use offsets
    // from 19 on, which are right only after the page has been read with the descriptor again.
    list.read(0x0F, 32, kWithDescriptor);
    // Page byte 3: DDE (bit 7) must stay set, bits 0 to 6 clear; bits 5 and 6 are one field.
    for (ui8 bit = 0; bit < 8; ++bit) list.bitProbe(kSetMask, 19, bit, bit == 7, bit == 5 || bit == 6 ? 6 : bit, 19);
    list.restore(19);
    // All four bytes belong to one field, so an error in any of them is reported at its first
    // byte: one in byte 22 at 20, and below, one in byte 26 at 24.
    for (ui32 n = 20; n <= 23; ++n) list.countWalk(n, 20);  // compression algorithm
    for (ui32 n = 24; n <= 27; ++n) list.countWalk(n, 24);  // decompression algorithm
    for (ui32 n = 28; n <= 31; ++n) {
        for (ui8 bit = 0; bit < 8; ++bit) {
            const ui8 value = static_cast<ui8>(1u << bit);
            list.change(kSetCount, n, value, value);
            // Unlike the algorithm fields, each of these bytes is reported at its own offset and
            // with the exact bit.
            list.rejected(bit, static_cast<ui16>(n));
        }
        list.restore(n);
    }
}

// ---- sub-tests 25 to 27 ----

constexpr const char* kConfigLine = " - Get device config. page";
constexpr Rounding kConfigRounding{kConfigLine, 0x10, " - The target did not actaully round byte #%d(0x%02X)"};

void configurationBody(Steps& s, const Pages& pages) {
    s.options(kGood);
    set_fixed(0);
    PageList list(s, pages);
    list.read(0x10, 32, kConfigLine);
    list.head(0x0E);
    // Byte 18 is walked in two parts, 0xE0 and 0x1F, which together cover it once. The upper bits
    // are reported one by one, while the five format bits form one field reported at its top bit,
    // 4.
    list.bitWalk(18, 0xE0, kOwnBits, 18, 0, false);  // bits 7-5 (CAP, CAF)
    list.bitWalk(18, 0x1F, Uniform(4), 18);          // the active format
    for (ui32 n = 19; n <= 21; ++n) list.bitWalk(n, 0xFF, Uniform(7));

    // Write delay time: 0x000F to 0x1964, a value outside rounded to the nearer end. One byte is
    // walked at a time: a legal value is taken (the next is one more), another rounded (six more).
    auto delayWalk = [&](ui32 at, bool (*legal)(int), ui8 high, ui8 low) {
        for (int v = 0; v <= 0xFF;) {
            const bool ok = legal(v);
            list.change(kSetValue, at, static_cast<ui8>(v), static_cast<ui8>(v), ok ? kLegalValue : kIllegalBit);
            if (ok) {
                list.accepted();
                ++v;
            } else {
                list.rounded(kConfigRounding, {{22, high}, {23, low}});
                v += 6;
            }
        }
        list.restore(at);
    };
    log_msg(" - Set the LSB of write delay time");
    // The low byte is set to the minimum so that a high byte of 0x00 gives 0x000F and is still
    // legal. At the other end 0x190F is within 0x1964, while 0x1A0F is above it and must come back
    // as 0x1964.
    put_byte("W", 23, 0x0F);
    delayWalk(22, [](int v) { return v <= 0x19; }, 0x19, 0x64);
    // The rounding read the page again: the restores take the values last read.
    log_msg(" - Resore LSB of write delay time");
    put_byte("W", 23, get_byte("R", 23));
    log_msg(" - Zero out the MSB of write delay time");
    // With the high byte at zero, the low byte is the whole delay. The walk tries 0x00, 0x06 and
    // 0x0C, each to be rounded up to 0x000F, and from 0x12 on every value is legal.
    put_byte("W", 22, 0);
    delayWalk(23, [](int v) { return v >= 0x0F; }, 0x00, 0x0F);
    log_msg(" - Resore MSB of write delay time");
    put_byte("W", 22, get_byte("R", 22));

    // Bits 2 and 3 form one field, so both are reported at bit 3.
    list.bitWalk(24, 0xFF, Pointers{0, 1, 3, 3, 4, 5, 6, 7}, 24, 0x40);  // BIS must stay set
    list.bitWalk(25, 0xFF, Uniform(7));
    // EEG and SEW must stay set; the drive may let the host change the bits of configLegalBits.
    list.bitWalk(26, 0xFF, Pointers{0, 1, 2, 3, 4, 7, 7, 7}, 26, 0x18, true, pages.configLegalBits);
    list.bitWalk(27, 0xFF, Uniform(7), 27);                               // buffer size at early warning
    list.bitWalk(28, 0xFF, Uniform(7), 27);
    // The third byte of the field that starts at 27, so errors are still reported there, at bit 7.
    for (int v = 0x01; v <= 0x80; v <<= 1) {
        list.change(kSetValue, 29, static_cast<ui8>(v), static_cast<ui8>(v), kIllegalBit);
        list.rejected(7, 27);
    }
    list.restore(29);

    // Select data compression algorithm: any value but 0 and 1 is rounded to 1.
    for (int mask = 0x02; mask <= 0x80; mask <<= 1) {
        list.change(kSetMask, 30, static_cast<ui8>(mask), static_cast<ui8>(get_byte("R", 30) | mask),
                    " - This is an illegal value");
        list.rounded(kConfigRounding, {{30, 0x01}});
    }
    list.restore(30);
    // The restored page is sent so that the drive no longer works with the last probed value when
    // the compression checks begin.
    s.pass(list.send());

    log_msg(" - Zero page byte #%d(0x%02X)", 30, 30);
    put_byte("W", 30, 0);
    log_msg(" - This value disables compression");
    list.accepted();
    CompressionCheck(s, false);
    // The page is read again after each check, so the next edit starts from the values the drive
    // now reports.
    list.read(0x10, 32, kConfigLine);
    log_msg(" - Set page byte #%d(0x%02X), with 0x01", 30, 30);
    put_byte("W", 30, 1);
    log_msg(" - This value enables compression");
    list.accepted();
    CompressionCheck(s, true);
    list.read(0x10, 32, kConfigLine);

    list.bitWalk(31);
}

void partitionBody(Steps& s, const Pages& pages) {
    s.options(kGood);
    set_fixed(0);
    PageList list(s, pages);
    list.read(0x11, 24);
    list.head(0x06);
    list.countWalk(18, 18);                                    // maximum additional partitions
    list.countWalk(19, 19);                                    // additional partitions defined
    list.bitWalk(20, 0xFF, Pointers{0, 1, 2, 4, 4, 5, 6, 7});  // PSUM is bits 4-3
    list.countWalk(21, 21);                                    // medium format recognition
    list.bitWalk(22);
    list.bitWalk(23);
}

void tapeAlertBody(Steps& s, const Pages& pages) {
    s.options(kGood);
    set_fixed(0);
    bus_reset();
    // The page must be read after the reset and the wait, so that the walks start from the values
    // that hold after the reset.
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
    PageList list(s, pages);
    list.read(0x1C, 28);
    list.head(0x0A);
    list.bitWalk(18, 0xF3);  // DEXCPT and TEST are the host's
    list.bitWalk(19, 0xF0);  // MRIE is bits 3-0
    constexpr const char* kReason = " - Setting this bit is illegal";
    for (ui32 n = 20; n <= 23; ++n) list.countWalk(n, 20, kReason);  // interval timer
    for (ui32 n = 24; n <= 27; ++n) list.countWalk(n, 24, kReason);  // report count / test flag number
}

// ---- sub-tests 33 and 34 ----

template <class T>
void eepromBody(Steps& s, T& t, ui8 pageCode = 0x3E) {
    // The record names the drive's own product: a drive of another product keeps its identity.
    log_msg(" - Get the product identification of the target");
    dmarst("A");
    s.options(kGood);
    // INQUIRY for the 36 bytes of standard data, of which bytes 16 to 31 are the product
    // identification. It is always 16 characters, and the record size below relies on that.
    s.pass(cdb6(0x12, s.lun(), 0, 0, 36, 0));
    std::string product;
    for (ui32 i = 16; i < 32; ++i) product.push_back(static_cast<char>(get_byte("R", i)));
    log_msg(" - Get the header and block descriptor");
    s.hold(s.ctx.utils->GetModePage10(0x40, 0x00, 16) != 1);
    // The mode data length does not count its own two bytes, so a 16-byte reply must state 14.
    s.hold(t.ValidateModeDataHeader10(14, 1) != 1);
    // ValidateBlockDescriptor is hidden by generation 3, not overridden. The static type of t
    // decides which density codes apply, so passing a generation 2 reference would choose the
    // other set.
    s.hold(t.ValidateBlockDescriptor(1) != 1);
    log_msg(" - Copy header & blk desc. to write buffer");
    DataCopy(true, 16);
    const std::string record = "ProductID " + product;
    log_msg(" - Create \"%s\" into write buffer", record.c_str());
    put_byte("W", 16, pageCode);
    // 0x1B is 27: 10 characters of "ProductID ", 16 of the product and the zero at byte 44. With
    // 16 bytes before the page and its 2 leading bytes, the list is 45 bytes long.
    put_byte("W", 17, 0x1B);
    for (ui32 i = 0; i < record.size(); ++i) put_byte("W", 18 + i, static_cast<ui8>(record[i]));
    put_byte("W", 44, 0x00);
    dmarst("A");
    log_msg(" - Alloc len = %d (0x%04X) is odd, should be rejected", 45, 45);
    s.options(kCheckCondition);
    s.pass(ModeSelect(true, s.lun(0x10), 45));
    s.options(kGood);
    // Illegal request with 0x1A00, a parameter list length error: the drive must object to the
    // length and not to the page's content.
    s.sense(0x05, 0x1A00);
    log_msg(" - Redo the operation by padding the page to achieve success");
    // The page length and the list length grow together, to 28 and 46, and the added byte is a
    // zero. Changing only one of them would make the two disagree.
    put_byte("W", 17, 0x1C);
    put_byte("W", 45, 0x00);
    dmarst("A");
    log_msg(" - Alloc len = %d (0x%04X) is padded, should be accepted", 46, 46);
    s.options(kGood);
    s.pass(ModeSelect(true, s.lun(0x10), 46));
}

void dataSecurityBody(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    // The literal true selects the generation 3 pages, since only that generation runs this
    // sub-test.
    PageList list(s, true);
    list.read(0x26, 52);
    list.head(0x22);
    // Only bits 4 to 7 must be refused here. Bits 1 to 3 of the same byte are handled below as
    // ignored, and bit 0 is set by neither loop.
    for (ui8 bit = 4; bit < 8; ++bit) {
        const ui8 value = static_cast<ui8>(1u << bit);
        list.change(kSetValue, 18, value, value, kIllegalBit);
        list.rejected(bit, 18);
    }
    list.restore(18);
    // Bits 1-3 of byte 2 and of bytes 4 to 35 are read-only: the drive ignores them.
    auto readOnly = [&](ui32 n) {
        for (ui8 value : {ui8{0x02}, ui8{0x04}, ui8{0x08}}) {
            list.change(kSetValue, n, value, value, kReadOnly);
            // A read-only bit must not raise an error: the drive is expected to take the list with
            // good status.
            list.accepted();
        }
        list.restore(n);
    };
    readOnly(18);
    for (ui8 bit = 0; bit < 8; ++bit) {
        const ui8 value = static_cast<ui8>(1u << bit);
        list.change(kSetValue, 19, value, value, kIllegalBit);
        list.rejected(bit, 19);
    }
    list.restore(19);
    // Buffer bytes 20 to 51 are page bytes 4 to 35. Three values for each of the 32 bytes give 96
    // lists that must be accepted.
    for (ui32 n = 20; n <= 51; ++n) readOnly(n);
    log_msg(" - Issue IPL, remove any passwords set during testing");
    log_msg(" - No media access cmds sent; thus IPL removes passwords");
    // This has to be the last step, because the accepted lists above may have left a password set,
    // which the restart is there to remove.
    s.ctx.test->power_cycle();
}

}  // namespace

// ---- the bodies over a personality's pages, for the layers -------------------------------------

namespace modesel {

const SubTestLines& Lines(PageTest which) {
    switch (which) {
        case PageTest::Recovery: return kRecovery;
        case PageTest::Disconnect: return kDisconnect;
        case PageTest::Control: return kControl;
        case PageTest::RlecMax: return kRlecMax;
        case PageTest::Compression: return kCompression;
        case PageTest::Configuration: return kConfig;
        case PageTest::Partition: return kPartition;
        case PageTest::TapeAlert: return kTapeAlert;
        case PageTest::Eeprom: return kEeprom;
    }
    // Reached only by a value that is not an enumerator; it gives the caller a valid reference
    // even then.
    return kEeprom;
}

void PageTestBody(Steps& s, PageTest which, const Pages& pages) {
    switch (which) {
        case PageTest::Recovery: recoveryBody(s, pages); break;
        case PageTest::Disconnect: disconnectBody(s, pages); break;
        case PageTest::Control: controlBody(s, pages); break;
        case PageTest::RlecMax: rlecBody(s, true); break;
        case PageTest::Compression: compressionBody(s, pages); break;
        case PageTest::Configuration: configurationBody(s, pages); break;
        case PageTest::Partition: partitionBody(s, pages); break;
        case PageTest::TapeAlert: tapeAlertBody(s, pages); break;
        // Nothing runs here: the vendor text page needs the test object and a page code, which
        // EepromBody takes. The enumerator serves Lines().
        case PageTest::Eeprom: break;
    }
}

// The page code is passed on explicitly; generation 3's own sub-test relies on the default of 0x3E
// instead.
void EepromBody(Steps& s, ModeselVrk3Morvale& t, ui8 pageCode) { eepromBody(s, t, pageCode); }

}  // namespace modesel

// ---- generation 2 ---------------------------------------------------------------------------------

i16 ModeselVrk2Morvale::AllPageOrdering(ui16 n) {
    return Chained(n, kOrdering, [](Steps& s) { allPageOrderingBody(s, false); });
}
i16 ModeselVrk2Morvale::ReadWriteRecovery(ui16 n) {
    // The bool converts to a temporary Pages object for the generation. It lives until the body
    // returns, so a body must not keep the reference any longer.
    return Chained(n, kRecovery, [](Steps& s) { recoveryBody(s, false); });
}
i16 ModeselVrk2Morvale::DisconnectReconnect(ui16 n) {
    return Chained(n, kDisconnect, [](Steps& s) { disconnectBody(s, false); });
}
i16 ModeselVrk2Morvale::ControlPage(ui16 n) {
    return Chained(n, kControl, [](Steps& s) { controlBody(s, false); });
}
i16 ModeselVrk2Morvale::RlecComparison(ui16 n) {
    // Here the bool is maxValue, not the generation, unlike in the neighbouring calls.
    return Chained(n, kRlecComparison, [](Steps& s) { rlecBody(s, false); });
}
i16 ModeselVrk2Morvale::RlecMaxValue(ui16 n) {
    return Chained(n, kRlecMax, [](Steps& s) { rlecBody(s, true); });
}
i16 ModeselVrk2Morvale::DataCompression(ui16 n) {
    return Chained(n, kCompression, [](Steps& s) { compressionBody(s, false); });
}
i16 ModeselVrk2Morvale::DeviceConfiguration(ui16 n) {
    return Chained(n, kConfig, [](Steps& s) { configurationBody(s, false); });
}
i16 ModeselVrk2Morvale::MediumPartition(ui16 n) {
    return Chained(n, kPartition, [](Steps& s) { partitionBody(s, false); });
}
i16 ModeselVrk2Morvale::TapeAlertParams(ui16 n) {
    return Chained(n, kTapeAlert, [](Steps& s) { tapeAlertBody(s, false); });
}

// ---- generation 3 ---------------------------------------------------------------------------------

i16 ModeselVrk3Morvale::AllPageOrdering(ui16 n) {
    return Guarded(n, kOrdering, [](Steps& s) { allPageOrderingBody(s, true); });
}
i16 ModeselVrk3Morvale::ReadWriteRecovery(ui16 n) {
    return Guarded(n, kRecovery, [](Steps& s) { recoveryBody(s, true); });
}
i16 ModeselVrk3Morvale::DisconnectReconnect(ui16 n) {
    return Guarded(n, kDisconnect, [](Steps& s) { disconnectBody(s, true); });
}
i16 ModeselVrk3Morvale::ControlPage(ui16 n) {
    return Guarded(n, kControl, [](Steps& s) { controlBody(s, true); });
}
i16 ModeselVrk3Morvale::RlecComparison(ui16 n) {
    // Again maxValue and not the generation, so false is right for generation 3 too. The maximum
    // value sub-test has no override here and runs in its generation 2 form.
    return Guarded(n, kRlecComparison, [](Steps& s) { rlecBody(s, false); });
}
i16 ModeselVrk3Morvale::DataCompression(ui16 n) {
    return Guarded(n, kCompression, [](Steps& s) { compressionBody(s, true); });
}
i16 ModeselVrk3Morvale::DeviceConfiguration(ui16 n) {
    return Guarded(n, kConfig, [](Steps& s) { configurationBody(s, true); });
}
i16 ModeselVrk3Morvale::MediumPartition(ui16 n) {
    return Guarded(n, kPartition, [](Steps& s) { partitionBody(s, true); });
}
i16 ModeselVrk3Morvale::TapeAlertParams(ui16 n) {
    return Guarded(n, kTapeAlert, [](Steps& s) { tapeAlertBody(s, true); });
}
i16 ModeselVrk3Morvale::EepromPage(ui16 n) {
    // *this has the generation 3 type, which makes the body use the generation 3 density codes.
    return Guarded(n, kEeprom, [&](Steps& s) { eepromBody(s, *this); });
}
i16 ModeselVrk3Morvale::DataSecurity(ui16 n) { return Guarded(n, kDataSecurity, dataSecurityBody); }
