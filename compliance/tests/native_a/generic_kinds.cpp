#include "compliance/tests/native_a/generic_kinds.h"

#include <string>

namespace generic {

namespace {

// A kind's lines: its own texts, the row's tag put before their last word, or the row's texts.
struct Lines {
    CString title, pass, fail;
    SubTestLines view() const { return {title, pass, fail}; }
};

CString tagged(const char* text, const char* tag) {
    std::string s = text;
    if (tag) {
        const size_t at = s.rfind(" test");
        s.insert(at == std::string::npos ? s.size() : at, tag);
    }
    return CString(s.c_str());
}

// `failSuffix` follows the failure line of an untagged row.
Lines linesOf(const Row& row, const Texts& own, const char* title, const char* pass, const char* fail,
              const char* failSuffix = "") {
    Lines l;
    l.title = own.title ? CString(own.title) : tagged(title, row.tag);
    l.pass = own.pass ? CString(own.pass) : tagged(pass, row.tag);
    if (own.fail) l.fail = own.fail;
    else l.fail = row.tag ? tagged(fail, row.tag) : CString(fail) + failSuffix;
    return l;
}

template <class Body>
i16 runKind(const SubTestContext& c, Frame frame, ui16 number, const Lines& lines, Body body) {
    return RunFramed(c, frame, number, lines.view(), body);
}

Cdb withLun(const Cdb& cdb, const Row& row, const SubTestContext& c) {
    Cdb out = cdb;
    if (!row.noLunBits) out[1] = static_cast<ui8>(out[1] | c.lunBits);
    return out;
}

// The first operation of a linked pair; every one raises on the simulated tester, as does a class
// without the stub (it has no linked commands either).
[[noreturn]] void firstLinked(const SubTestContext& c, const Linked& l, Cdb& cdb) {
    static ui8 data[1024];
    const ui8 lun = c.lunBits;
    switch (l.stub) {
        case Stub::B:
            if (!c.linkedB) break;
            if (l.first == 5) c.linkedB->LinkedB5(1, 0, 0, lun, cdb.bytes);
            c.linkedB->LinkedB1(1, 0, 0, cdb.bytes, lun, 6, data);
        case Stub::C:
            if (!c.linkedC) break;
            if (l.first == 5) c.linkedC->LinkedC5(1, 0, 0, lun, cdb.bytes);
            c.linkedC->LinkedC1(1, 0, 0, cdb.bytes, lun, 6, data);
        case Stub::D:
            if (!c.linkedD) break;
            if (l.first == 5) c.linkedD->LinkedD5(1, 0, 0, lun, cdb.bytes);
            c.linkedD->LinkedD1(1, 0, 0, cdb.bytes, lun, 6, data);
        case Stub::E:
            if (!c.linkedE) break;
            if (l.first == 5) c.linkedE->LinkedE5(1, 0, 0, lun, cdb.bytes);
            c.linkedE->LinkedE1(1, 0, 0, cdb.bytes, lun, 6, data);
        case Stub::None: break;
    }
    zedaz::linkedCommandNotOffered();
}

void flushMarks(Steps& s) {
    log_msg(" - Flush data to tape");
    s.pass(write_fm(0, 0, 0));
}

void prepare(Steps& s, const HardReset& r) {
    switch (r.prep) {
        case HardReset::Rewind:
            log_msg(" - Rewind to BOT");
            s.pass(rewind_tape(0));
            break;
        case HardReset::WriteAndFlush:
            log_msg(" - Write data to tape, but it will be buffered");
            s.pass(write6(65536));
            flushMarks(s);
            break;
        case HardReset::RewindAndWrite:
            log_msg(" - Rewind to BOT");
            s.pass(rewind_tape(0));
            setfill_buf("W");
            fill_blk_word32(0, 1, 0, 65536);
            dmarst("A");
            log_msg(" - Write data to tape, but it will be buffered");
            s.pass(write6(65536));
            break;
        case HardReset::None: break;
    }
}

}  // namespace

Cdb Template(const Row& row, const SubTestContext& c) { return withLun(row.cdb, row, c); }

// ---------------------------------------------------------------------------------------------

void ProperLunBody(Steps& s, const Row& row) {
    const SubTestContext& c = s.ctx;
    get_g_info("iid");
    get_g_info("tid");
    s.options(kGood, row.timeout);
    if (row.lunLoop) {
        for (ui8 lun = 0; lun < 8; ++lun) {
            log_msg(" - LUN = %d should be ignored", lun);
            Cdb cdb = row.cdb;
            cdb[1] = static_cast<ui8>((cdb[1] & 0x1F) | lun << 5);
            s.pass(SendCdb(cdb));
        }
    }
    log_msg(" - Issue improper LUN's in the identify message");
    ui8 lun = 7;
    if (row.improper == ImproperLuns::FirstOther) {
        lun = 0;
        while (lun < 7 && static_cast<ui8>(lun << 5) == c.lunBits) ++lun;
    }
    // The identify message needs a tester card: the simulated tester raises here.
    c.test->changeTheLun(static_cast<ui8>(lun << 5));
}

i16 ProperLun(const SubTestContext& c, ui16 number, const Row& row, Frame frame) {
    const Lines l = linesOf(row, row.lunTexts, "Validating proper LUN operating test",
                            " - Passed validation of proper LUN operating test",
                            " - Failed validation of proper LUN operating test");
    return runKind(c, frame, number, l, [&](Steps& s) { ProperLunBody(s, row); });
}

void ReservedFieldsBody(Steps& s, const Row& row) {
    const Cdb base = Template(row, s.ctx);
    for (const ReservedByte& r : row.reserved) {
        s.failureValue = r.byte;
        for (ui8 bit = 0; bit < 8; ++bit) {
            if (!(r.mask & (1u << bit))) continue;
            log_msg(" - Issue cmd; set byte #%d, reserved bit pos. #%d", r.byte, bit);
            s.options(kCheckCondition, row.timeout);
            Cdb cdb = base;
            cdb[r.byte] = static_cast<ui8>(cdb[r.byte] | 1u << bit);
            s.pass(SendCdb(cdb));
            s.options(kGood, row.timeout);
            s.sense(0x05, 0x2400);
            if (row.noSksv) s.noSksv();
            else s.fieldPointer(r.byte, bit);
        }
    }
}

i16 ReservedFields(const SubTestContext& c, ui16 number, const Row& row, Frame frame) {
    const Lines l = linesOf(row, row.reservedTexts, "Validating reserved fields permutation test",
                            " - Passed validation of reserved fields test",
                            " - Failed validation of reserved fields test", "; byte #%d");
    return runKind(c, frame, number, l, [&](Steps& s) { ReservedFieldsBody(s, row); });
}

void UnusedBitsBody(Steps& s, const Row& row) {
    s.options(kGood, row.timeout);
    Cdb cdb = Template(row, s.ctx);
    cdb.control() = row.unusedControl;
    s.pass(SendCdb(cdb));
    if (row.unusedChecksErrorCount) s.hold(get_error_count() == 0);
}

i16 UnusedBits(const SubTestContext& c, ui16 number, const Row& row, Frame frame) {
    const Lines l = linesOf(row, row.unusedTexts, "Validating unused bits test",
                            " - Passed validation of unused bits test", " - Failed validation of unused bits test");
    return runKind(c, frame, number, l, [&](Steps& s) { UnusedBitsBody(s, row); });
}

void FlagLinkBody(Steps& s, const Row& row) {
    Cdb cdb = Template(row, s.ctx);
    log_msg(" - Issue 1st linked command satisfying flag=0, link=1");
    cdb.control() = static_cast<ui8>(cdb.control() | 0x01);
    firstLinked(s.ctx, row.linked, cdb);
}

i16 FlagLink(const SubTestContext& c, ui16 number, const Row& row, Frame frame) {
    const Lines l = linesOf(row, row.linkTexts, "Validating flag & link bits test",
                            " - Passed validation of flag & link bits test",
                            " - Failed validation of flag & link bits test");
    return runKind(c, frame, number, l, [&](Steps& s) { FlagLinkBody(s, row); });
}

void WriteOneBufferedBlock(Steps& s, ui16 timeout) {
    s.options(kGood, timeout);
    set_fixed(0);
    log_msg(" - Rewind to BOT");
    s.pass(rewind_tape(0));
    log_msg(" - Write data to tape, but it will be buffered");
    s.pass(write6(65536));
    log_msg(" - Verify that the data is buffered");
    if (s.bufferedBlocks() != 1) s.fail(" - Could not get a block of data to store in buffer");
}

void FlushDataBody(Steps& s, const Row& row) {
    WriteOneBufferedBlock(s, row.timeout);
    const Cdb command = withLun(row.flush.command ? *row.flush.command : row.cdb, row, s.ctx);
    if (row.flush.kind != Flush::Must) {
        log_msg(" - Issue command should not flush buffered data to tape");
        s.pass(SendCdb(command));
        log_msg(" - Verify that the data is still buffered");
        if (s.bufferedBlocks() != 1) s.fail(" - Bufferred data flushed when not suppose to be");
        return;
    }
    if (row.flush.issueLine) log_msg("%s", row.flush.issueLine);
    s.pass(SendCdb(command));
    log_msg(" - Verify that the data is NO longer buffered");
    if (s.bufferedBlocks() != 0) s.fail(" - Command did not flush buffer to tape");
    if (!row.flush.appendCheck) return;
    log_msg(" - Verify appending data operates correctly");
    const ui32 p0 = s.position();
    log_msg(" - Write 1 default blocks to tape");
    s.pass(write6(65536));
    flushMarks(s);
    const ui32 p1 = s.position();
    if (p1 != p0 + 1) {
        log_msg(" - Present logical position should be 0x%08X", p0 + 1);
        log_msg(" - Present logical position being reported as 0x%08X", p1);
        s.fail();
    }
}

i16 FlushData(const SubTestContext& c, ui16 number, const Row& row, Frame frame) {
    const Lines l = linesOf(row, row.flushTexts, "Validating flush data to tape test",
                            " - Passed validation of flush data to tape test",
                            " - Failed validation of flush data to tape test");
    return runKind(c, frame, number, l, [&](Steps& s) { FlushDataBody(s, row); });
}

void HardResetBody(Steps& s, const Row& row) {
    const SubTestContext& c = s.ctx;
    const HardReset& r = row.reset;
    get_g_info("iid");
    get_g_info("tid");
    s.options(kGood, row.timeout);
    set_fixed(0);
    for (int half = 0; half < 2; ++half) {
        if (const char* line = half == 0 ? r.firstHalf : r.secondHalf) log_msg("%s", line);
        prepare(s, r);
        if (r.immediate) {
            log_msg(" - Issue cmd with immediate bit set");
            s.pass(SendCdb(withLun(*r.immediate, row, c)));
        }
        log_msg(" - A SCSI reset is implemented as a hard reset");
        if (half == 1) {
            // A BUS DEVICE RESET message needs a tester card: the simulated tester raises here.
            s.pass(c.utils->SendScsiMsg(1, 0, 0x0C));
            return;
        }
        bus_reset();
        if (r.immediate) log_msg(" - Verify the cmd was aborted, due to hard reset");
        log_msg(" - Is the unit attention correctly reported?");
        s.hold(c.utils->SleepWhileBusy() != 1);
        if (c.senseCheck->CheckSenseFields(0x06, r.attention, 0) != 0) s.fail(" - Hard reset option not properly implemented");
        s.hold(c.utils->WaitMediaReady(300000, 0, 1) != 1);
        if (r.afterReset) r.afterReset(s);
    }
}

i16 HardResetTest(const SubTestContext& c, ui16 number, const Row& row, Frame frame) {
    const Lines l = linesOf(row, row.resetTexts, "Validating hard reset test",
                            " - Passed validation of hard reset test", " - Failed validation of hard reset test");
    return runKind(c, frame, number, l, [&](Steps& s) { HardResetBody(s, row); });
}

}  // namespace generic
