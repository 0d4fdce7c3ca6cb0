#include "compliance/tests/native_a/generic_kinds.h"

#include <string>

#include "compliance/tests/native_a/tape_steps.h"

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
i16 runKind(const SubTestContext& c, Frame frame, ui16 number, const Lines& lines, const Extra& extra, Body body) {
    return RunFramed(c, frame, number, lines.view(), [&](Steps& s) {
        if (extra.before) extra.before(s);
        body(s);
        if (extra.after) extra.after(s);
    });
}

Cdb withLun(const Cdb& cdb, const Row& row, const SubTestContext& c) {
    Cdb out = cdb;
    if (!row.noLunBits) out[1] = static_cast<ui8>(out[1] | c.lunBits);
    return out;
}

// The operations of the tester card's stand-ins that the LUN and the flag & link kinds use. Every one
// raises on the simulated tester, as does a class without the object (it has no linked commands
// either); what follows the first of them is what a tester card would carry on with.
[[noreturn]] void noStub() { zedaz::linkedCommandNotOffered(); }

// The linked issue of a CDB (LinkedA6 to LinkedA9 by its length).
i16 linkedCdb(const SubTestContext& c, const Cdb& cdb) {
    if (!c.linkedA) noStub();
    const ui8* b = cdb.bytes;
    switch (cdb.length) {
        case 6: return c.linkedA->LinkedA6(b[0], b[1], b[2], b[3], b[4], b[5]);
        case 10: return c.linkedA->LinkedA7(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9]);
        case 12:
            return c.linkedA->LinkedA8(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11]);
        default:
            return c.linkedA->LinkedA9(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12],
                                       b[13], b[14], b[15]);
    }
}

// Operation `op` of the row's stub object (linkedB ... linkedE), with the arguments given.
#define GENERIC_STUB_CALL(op, ...)                                   \
    switch (l.stub) {                                                \
        case Stub::B: if (c.linkedB) return c.linkedB->LinkedB##op(__VA_ARGS__); break; \
        case Stub::C: if (c.linkedC) return c.linkedC->LinkedC##op(__VA_ARGS__); break; \
        case Stub::D: if (c.linkedD) return c.linkedD->LinkedD##op(__VA_ARGS__); break; \
        case Stub::E: if (c.linkedE) return c.linkedE->LinkedE##op(__VA_ARGS__); break; \
        case Stub::None: break;                                      \
    }                                                                \
    noStub();

// FIRST with its three selectors (the operations 3 take the first two).
i16 stubFirst(const SubTestContext& c, const Linked& l, Cdb& cdb, ui8 a, ui8 b, ui8 d) {
    static ui8 data[1024];
    const ui8 lun = c.lunBits;
    if (l.first == 1) {
        GENERIC_STUB_CALL(1, a, b, d, cdb.bytes, lun, l.dataLength, data)
    }
    if (l.first == 2) {
        GENERIC_STUB_CALL(2, a, b, d, cdb.bytes, lun, l.dataLength, data)
    }
    if (l.first == 3) {
        GENERIC_STUB_CALL(3, a, b, lun)
    }
    GENERIC_STUB_CALL(5, a, b, d, lun, cdb.bytes)
}

i16 stubThird(const SubTestContext& c, const Linked& l, ui8 a, ui8 b) { GENERIC_STUB_CALL(3, a, b, c.lunBits) }

i16 stubLast(const SubTestContext& c, const Linked& l, ui8 a, ui8 b, ui32 t) { GENERIC_STUB_CALL(4, a, b, t) }

#undef GENERIC_STUB_CALL

void flushMarks(Steps& s) {
    log_msg(" - Flush data to tape");
    s.pass(write_fm(0, 0, 0));
}

void prepare(Steps& s, const HardReset& r) {
    switch (r.prep) {
        case HardReset::Rewind:
            RewindToBot(s);
            break;
        case HardReset::WriteAndFlush:
            log_msg(" - Write data to tape, but it will be buffered");
            s.pass(write6(65536));
            flushMarks(s);
            break;
        case HardReset::RewindAndWrite:
            RewindToBot(s);
            setfill_buf("W");
            fill_blk_word32(0, 1, 0, 65536);
            dmarst("A");
            log_msg(" - Write data to tape, but it will be buffered");
            s.pass(write6(65536));
            break;
        case HardReset::RewindWriteAndFlush:
            RewindToBot(s);
            log_msg(" - Write data to tape, but it will be buffered");
            s.pass(write6(65536));
            flushMarks(s);
            break;
        case HardReset::None: break;
    }
}

}  // namespace

Cdb Template(const Row& row, const SubTestContext& c) { return withLun(row.cdb, row, c); }

// ---------------------------------------------------------------------------------------------

void ProperLunBody(Steps& s, const Row& row) {
    const SubTestContext& c = s.ctx;
    // Read before the loop, as the tester wants them; only a tester card reaches the steps that use
    // them (changeTheLun raises on the simulated one).
    const ui8 iid = static_cast<ui8>(get_g_info("iid"));  // NOLINT(clang-analyzer-deadcode.DeadStores)
    const ui8 tid = static_cast<ui8>(get_g_info("tid"));  // NOLINT(clang-analyzer-deadcode.DeadStores)
    s.options(kGood, row.timeout);
    if (row.lunLoop) {
        for (ui8 lun = 0; lun < 8; ++lun) {
            log_msg(" - LUN = %d should be ignored", lun);
            Cdb cdb = row.cdb;
            cdb[1] = static_cast<ui8>((cdb[1] & 0x1F) | lun << 5);
            s.pass(SendCdb(cdb));
        }
    }
    log_msg("%s", row.improperLine ? row.improperLine : " - Issue improper LUN's in the identify message");
    const bool down = row.improper == ImproperLuns::SevenDown;
    for (int i = 0; i < 8; ++i) {
        const ui8 lun = static_cast<ui8>(down ? 7 - i : i);
        if (!down && static_cast<ui8>(lun << 5) == c.lunBits) continue;
        // The identify message needs a tester card: the simulated tester raises here.
        c.test->changeTheLun(static_cast<ui8>(lun << 5));
        log_msg(" - LUN = %d should be rejected", lun);
        dmarst("A");
        s.pass(arb1(iid));
        forceattn(1);
        s.pass(sel3(tid));
        if (!c.linkedA) noStub();
        s.pass(c.linkedA->LinkedA4(static_cast<ui8>(0x80 | lun)));
        s.pass(linkedCdb(c, Template(row, c)));
        s.pass(c.linkedA->LinkedA5(2, 250));
        s.pass(c.linkedA->LinkedA3(0));
        s.pass(c.senseCheck->FetchSense());
        if (c.senseCheck->CheckSenseFields(0x05, 0x2500, 0) == 1) s.fail(" - Sense data is not reporting proper invalid LUN");
    }
    c.test->changeTheLun(0);
}

i16 ProperLun(const SubTestContext& c, ui16 number, const Row& row, Frame frame) {
    const Lines l = linesOf(row, row.lunTexts, "Validating proper LUN operating test",
                            " - Passed validation of proper LUN operating test",
                            " - Failed validation of proper LUN operating test");
    return runKind(c, frame, number, l, row.lunExtra, [&](Steps& s) { ProperLunBody(s, row); });
}

void ReservedFieldsBody(Steps& s, const Row& row) {
    const Cdb base = Template(row, s.ctx);
    // One reserved bit set: refused with 05/24/00 pointing at it (or taken, leaving no sense).
    auto reservedBit = [&](ui8 byte, ui8 bit) {
        s.options(row.reservedTaken ? kGood : kCheckCondition, row.timeout);
        Cdb cdb = base;
        cdb[byte] = static_cast<ui8>(cdb[byte] | 1u << bit);
        s.pass(SendCdb(cdb));
        s.options(kGood, row.timeout);
        if (row.reservedTaken) {
            s.sense(0x00, 0x0000);
            return;
        }
        s.sense(0x05, 0x2400);
        if (row.noSksv) s.noSksv();
        else s.fieldPointer(byte, bit);
    };
    for (ui8 bit = 0; bit < 8; ++bit) {
        if (!(row.leadBit.mask & (1u << bit))) continue;
        s.failureValue = row.leadBit.byte;
        reservedBit(row.leadBit.byte, bit);
    }
    for (const ReservedByte& r : row.reserved) {
        s.failureValue = r.byte;
        for (ui8 bit = 0; bit < 8; ++bit) {
            if (!(r.mask & (1u << bit))) continue;
            log_msg(" - Issue cmd; set byte #%d, reserved bit pos. #%d", r.byte, bit);
            reservedBit(r.byte, bit);
        }
    }
    if (row.beforeControl) row.beforeControl(s);
    const ui8 control = static_cast<ui8>(base.length - 1);
    for (ui8 bit = 0; bit < 8; ++bit) {
        if (!(row.takenControlBits & (1u << bit))) continue;
        s.failureValue = control;
        log_msg(" - Issue cmd; set byte #%d, reserved bit pos. #%d", control, bit);
        s.options(kGood, row.timeout);
        Cdb cdb = base;
        cdb.control() = static_cast<ui8>(1u << bit);
        s.pass(SendCdb(cdb));
    }
}

i16 ReservedFields(const SubTestContext& c, ui16 number, const Row& row, Frame frame) {
    const Lines l = linesOf(row, row.reservedTexts, "Validating reserved fields permutation test",
                            " - Passed validation of reserved fields test",
                            " - Failed validation of reserved fields test", "; byte #%d");
    return runKind(c, frame, number, l, row.reservedExtra, [&](Steps& s) { ReservedFieldsBody(s, row); });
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
    return runKind(c, frame, number, l, row.unusedExtra, [&](Steps& s) { UnusedBitsBody(s, row); });
}

void FlagLinkBody(Steps& s, const Row& row) {
    const SubTestContext& c = s.ctx;
    const Linked& l = row.linked;
    Cdb cdb = Template(row, c);
    log_msg(" - Issue 1st linked command satisfying flag=0, link=1");
    cdb.control() = static_cast<ui8>(cdb.control() | 0x01);
    s.hold(stubFirst(c, l, cdb, 1, 0, 0) != 1);
    log_msg(" - Issue 2nd linked command satisfying flag=0, link=0");
    cdb.control() = static_cast<ui8>(cdb.control() & 0xFE);
    s.hold(stubFirst(c, l, cdb, 0, 1, 0) != 1);
    log_msg(" - Issue 1st linked command satisfying flag=1, link=1");
    cdb.control() = static_cast<ui8>(cdb.control() | 0x03);
    s.hold(stubFirst(c, l, cdb, 1, 0, 0) != 1);
    log_msg(" - Issue 2nd linked command satisfying flag=0, link=0");
    cdb.control() = static_cast<ui8>(cdb.control() & 0xFC);
    s.hold(stubFirst(c, l, cdb, 0, 1, 1) != 1);
    log_msg(" - Issue 1st linked command satisfying flag=1, link=0");
    cdb.control() = static_cast<ui8>(cdb.control() | 0x02);
    s.hold(stubThird(c, l, 1, 0) != 1);
    s.options(kGood, row.timeout);
    s.pass(linkedCdb(c, cdb));
    s.hold(stubLast(c, l, 1, 2, 250) != 1);
    s.pass(c.senseCheck->FetchSense());
    s.hold(c.senseCheck->CheckSenseFields(0x05, 0x2400, 0) != 1);
}

i16 FlagLink(const SubTestContext& c, ui16 number, const Row& row, Frame frame) {
    const Lines l = linesOf(row, row.linkTexts, "Validating flag & link bits test",
                            " - Passed validation of flag & link bits test",
                            " - Failed validation of flag & link bits test");
    return runKind(c, frame, number, l, row.linkExtra, [&](Steps& s) { FlagLinkBody(s, row); });
}

void WriteOneBufferedBlock(Steps& s, ui16 timeout) {
    s.options(kGood, timeout);
    set_fixed(0);
    RewindToBot(s);
    log_msg(" - Write data to tape, but it will be buffered");
    s.pass(write6(65536));
    log_msg(" - Verify that the data is buffered");
    if (s.bufferedBlocks() != 1) s.fail(" - Could not get a block of data to store in buffer");
}

void FlushDataBody(Steps& s, const Row& row) {
    WriteOneBufferedBlock(s, row.timeout);
    const Cdb command = withLun(row.flush.command ? *row.flush.command : row.cdb, row, s.ctx);
    auto issue = [&] {
        if (row.flush.issue) row.flush.issue(s);
        else s.pass(SendCdb(command));
    };
    if (row.flush.kind != Flush::Must) {
        log_msg(" - Issue command should not flush buffered data to tape");
        issue();
        log_msg(" - Verify that the data is still buffered");
        if (s.bufferedBlocks() != 1) s.fail(" - Bufferred data flushed when not suppose to be");
        return;
    }
    if (row.flush.issueLine) log_msg("%s", row.flush.issueLine);
    issue();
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
    return runKind(c, frame, number, l, row.flushExtra, [&](Steps& s) { FlushDataBody(s, row); });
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
    return runKind(c, frame, number, l, row.resetExtra, [&](Steps& s) { HardResetBody(s, row); });
}

}  // namespace generic
