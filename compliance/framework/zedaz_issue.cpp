// Command issue of the simulated tester: the CDB issuers, their pre-flight, the translation of the
// device's result code into the tester result, the simulated REQUEST SENSE, the shortcuts and the
// simulated bus reset.
#include <cstring>
#include <iterator>

#include "compliance/framework/zedaz_device.h"
#include "compliance/framework/zedaz_interface.h"
#include "platform/win32/timing.h"

namespace {

// Sense is a read as well, but its data goes to sense_buf instead of the read pointer and its room
// is checked against ZEDAZ_SENSE_SIZE.
enum class Dir { None, In, Out, Sense };

struct Transfer {
    Dir dir = Dir::None;
    ui32 length = 0;
};

// Reads bytes first to last, both included, most significant first: be(c, 7, 8) over 0x01 0x02
// gives 0x0102, or 258. More than four bytes would push the leading ones out of the 32-bit result.
ui32 be(const ui8* p, int first, int last) {
    ui32 v = 0;
    for (int i = first; i <= last; ++i) v = (v << 8) | p[i];
    return v;
}

// Direction and length by opcode, read from the zero-padded copy of the CDB (so a short CDB never
// reads past its bytes). The READ(6)/WRITE(6) length is set by the caller.
Transfer transferOf(const ui8* c) {
    switch (c[0]) {
        case 0x03: return {Dir::Sense, c[4]};
        case 0x05: return {Dir::In, 6};
        case 0x08: return {Dir::In, 0};
        case 0x0A: return {Dir::Out, 0};
        case 0x12: return {Dir::In, c[4]};
        case 0x15: return {Dir::Out, c[4]};
        case 0x1A: return {Dir::In, c[4]};
        case 0x1C: return {Dir::In, be(c, 3, 4)};
        case 0x1D: return {Dir::Out, be(c, 3, 4)};
        // The length of READ POSITION is taken from bit 0x02 of byte 1 and not from a length
        // field: 32 bytes when it is set, otherwise 20.
        case 0x34: return {Dir::In, (c[1] & 0x02) ? 32u : 20u};
        case 0x3B: return {Dir::Out, be(c, 6, 8)};
        case 0x3C: return {Dir::In, be(c, 6, 8)};
        case 0x44: return {Dir::In, be(c, 7, 8)};
        case 0x4C: return {Dir::Out, be(c, 7, 8)};
        case 0x4D: return {Dir::In, be(c, 7, 8)};
        case 0x55: return {Dir::Out, be(c, 7, 8)};
        case 0x56: return {Dir::Out, be(c, 7, 8)};
        case 0x57: return {Dir::Out, be(c, 7, 8)};
        case 0x5A: return {Dir::In, be(c, 7, 8)};
        case 0x5E: return {Dir::In, be(c, 7, 8)};
        case 0x5F: return {Dir::Out, be(c, 7, 8)};
        case 0x8C: return {Dir::In, be(c, 10, 13)};
        case 0x8D: return {Dir::Out, be(c, 10, 13)};
        case 0xA0: return {Dir::In, be(c, 6, 9)};
        case 0xA3: return {Dir::In, be(c, 6, 9)};
        case 0xA4: return {Dir::Out, be(c, 6, 9)};
        case 0xCC: return {Dir::In, be(c, 6, 9)};
        case 0xCD: return {Dir::Out, be(c, 6, 9)};
        // An opcode that is not listed counts as moving no data, so it passes the room check
        // whatever its length bytes hold.
        default: return {Dir::None, 0};
    }
}

// The issuer groups: which CDB length an opcode belongs to (0: none of the shorter groups).
int groupOf(ui8 op) {
    switch (op) {
        case 0x00: case 0x01: case 0x03: case 0x05: case 0x07: case 0x08: case 0x0A: case 0x10: case 0x11:
        case 0x12: case 0x15: case 0x16: case 0x17: case 0x19: case 0x1A: case 0x1B: case 0x1C: case 0x1D:
        case 0x1E:
            return 6;
        case 0x2B: case 0x34: case 0x3B: case 0x3C: case 0x44: case 0x4C: case 0x4D: case 0x55: case 0x56:
        case 0x57: case 0x5A: case 0x5E: case 0x5F:
            return 10;
        case 0xA0: case 0xA3: case 0xA4: case 0xA5: case 0xB8: case 0xCC: case 0xCD:
            return 12;
        default:
            return 0;
    }
}

// The direction in which each issuer sends an opcode it does not pass on.
Dir sendDirection(int issuer, ui8 op) {
    switch (issuer) {
        case 6:
            if (op == 0x03) return Dir::Sense;
            if (op == 0x05 || op == 0x08 || op == 0x12 || op == 0x1A || op == 0x1C) return Dir::In;
            if (op == 0x0A || op == 0x15 || op == 0x1D) return Dir::Out;
            return Dir::None;
        case 10:
            if (op == 0x34 || op == 0x3C || op == 0x44 || op == 0x4D || op == 0x5A || op == 0x5E) return Dir::In;
            if (op == 0x3B || op == 0x4C || op == 0x55 || op == 0x56 || op == 0x57 || op == 0x5F) return Dir::Out;
            return Dir::None;
        case 12:
            if (op == 0xA0 || op == 0xA3 || op == 0xCC) return Dir::In;
            if (op == 0xA4 || op == 0xCD) return Dir::Out;
            return Dir::None;
        default:
            if (op == 0x8C) return Dir::In;
            if (op == 0x8D) return Dir::Out;
            return Dir::None;
    }
}

void logBox(const char* const* lines, size_t n) {
    for (size_t i = 0; i < n; ++i) log_msg("%s", lines[i]);
}

void logAbortBox() {
    static const char* const kBox[] = {
        "******************************************************************",
        "* NOTE: Simulated Zedaz Library has detected that a user chose   *",
        "*       abort all testing immediately. ABORTING...Please wait.   *",
        "******************************************************************",
    };
    logBox(kBox, std::size(kBox));
}

void logNoBlockSizeBox() {
    static const char* const kBox[] = {
        "******************************************************************",
        "* NOTE: Simulated Zedaz Library call identified an issue that is *",
        "*       not handled well under all types of logical SCSI devices *",
        "*       under a Windows environment. Detected a fixed transfer   *",
        "*       was being attempted and the library has no idea of the   *",
        "*       size of each block, thus has no idea of the amount of    *",
        "*       data that will be transferred. Please, for now, modify   *",
        "*       your test code to call a Zedaz library function to avoid *",
        "*       this, i.e. call \"ui32 blk_size(ui32 size)\"               *",
        "******************************************************************",
    };
    logBox(kBox, std::size(kBox));
}

void logNoRoomBox(Dir dir, const ui8* c, ui8 n) {
    log_msg("%s", "*****************************************************************");
    log_msg("%s", "* NOTE: Simulated Zedaz Library has preempted an O.S. generated *");
    log_msg("%s", "*       error, i.e. OUT OF SYSTEM RESOURCES. To avoid this      *");
    if (dir == Dir::Sense)
        log_msg("%s", "*       situation you must call the \"i16 dmarst(\"S\");\"            *");
    else if (dir == Dir::In)
        log_msg("%s", "*       situation you must call the \"i16 dmarst(\"R\");\"          *");
    else
        log_msg("%s", "*       situation you must call the \"i16 dmarst(\"W\");\"          *");
    log_msg("%s", "*       before calling the following CDB in your test code...   *");
    // The caller passes the state's zero-padded 16-byte copy as c, so the last branch may read all
    // 16 bytes whatever n is.
    if (n == 6)
        log_msg("*       %02X %02X %02X %02X %02X %02X                                      *", c[0], c[1], c[2], c[3],
                c[4], c[5]);
    else if (n == 10)
        log_msg("*       %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X                       *", c[0], c[1], c[2],
                c[3], c[4], c[5], c[6], c[7], c[8], c[9]);
    else if (n == 12)
        log_msg("*       %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X                  *", c[0], c[1],
                c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11]);
    else
        log_msg("*       %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X         *",
                c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11], c[12], c[13], c[14],
                c[15]);
    log_msg("%s", "*       Please report \"ITECHLIB_OUT_OF_SYSTEM_RESOURCES\"        *");
    log_msg("%s", "*****************************************************************");
}

void logBufferBugBox() {
    static const char* const kBox[] = {
        "******************************************************************",
        "* NOTE: Simulated Zedaz Library has an internal bug which needs  *",
        "*       attention, this bug will eventually lead to an O.S.      *",
        "*       generated error of OUT OF SYSTEM RESOURCES. Please       *",
        "*       contact the engineering designer of this software layer. *",
        "*       Please report \"ITECHLIB_BUFFER_MANAGEMENT_BUG\"           *",
        "******************************************************************",
    };
    logBox(kBox, std::size(kBox));
}

// Sends a CDB that passed its pre-flight, by direction, at the pointers of the card; returns the
// device's result code (a failed pass-through call when no device is connected).
ui32 send(const ui8* cdb, ui8 n, Dir dir, ui32 length) {
    SimCardState& s = sim_state();
    // The top byte of this code is 0xFF, which map_result turns into ZEDAZ_SYSTEM_FAILURE.
    if (!zedaz::device::present()) return zedaz::device::kNoDeviceResult;
    const bool quiet = !s.verbose;
    switch (dir) {
        case Dir::In:
            return zedaz::device::sendIn(cdb, n, length, s.rd_ptr, quiet, s.ioto, s.force_log, true);
        case Dir::Sense:
            return zedaz::device::sendIn(cdb, n, length, s.sense_buf, quiet, s.ioto, s.force_log, true);
        case Dir::Out:
            return zedaz::device::sendOut(cdb, n, length, s.wrt_ptr, quiet, s.ioto, s.force_log, true);
        default:
            return zedaz::device::sendNoData(cdb, n, quiet, s.ioto, s.force_log);
    }
}

// Pre-flight with the transfer it found.
i16 preflight(const ui8* cdb, ui8 n, Transfer& t) {
    SimCardState& s = sim_state();
    // Tested before anything changes, so a stop leaves last_cdb and the pending sense as the
    // previous command left them.
    if (zedaz::device::userAbort()) {
        logAbortBox();
        AfxThrowUserException();
    }
    // Clearing first keeps bytes of an earlier, longer CDB out of a shorter one. transferOf relies
    // on it, since it may read up to byte 13 of a 6-byte CDB.
    std::memset(s.last_cdb, 0, sizeof s.last_cdb);
    // The saved sense bytes belong to the command just before, so another command makes them
    // stale. issue6 must look at the flag before it calls this function.
    s.rs_pending = false;
    std::memcpy(s.last_cdb, cdb, n < sizeof s.last_cdb ? n : sizeof s.last_cdb);

    const ui8* c = s.last_cdb;
    t = transferOf(c);
    if (c[0] == 0x08 || c[0] == 0x0A) {
        // The one-shot length is taken as a byte count and replaces the count in the CDB. It is
        // not multiplied by the block size, so even a fixed transfer needs no blk_size call here.
        if (s.oneshot_set) {
            t.length = s.oneshot_len;
        } else {
            t.length = be(c, 2, 4);
            // With the fixed bit set the three-byte count is in blocks: a count of 16 with
            // 512-byte blocks gives 8,192 bytes. With the bit clear the count is already in bytes.
            if (c[1] & 0x01) {
                if (!s.blksz_set) {
                    logNoBlockSizeBox();
                    return ZEDAZ_NO_BLOCK_SIZE;
                }
                // A count of blocks whose bytes pass 32 bits can never fit: kept at the largest
                // length, so that the room check refuses it instead of a wrapped, small one.
                const uint64_t bytes = static_cast<uint64_t>(t.length) * s.blksz;
                t.length = bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<ui32>(bytes);
            }
        }
    }

    // Room check: the transfer must end strictly before the buffer's end.
    bool fits = true;
    // Sums are made in 64 bits so that a length of 0xFFFFFFFF cannot wrap around and seem to fit.
    // From the base of a 0x1000000-byte buffer, 0xFFFFFF bytes pass and 0x1000000 are refused. A
    // sense length comes from one CDB byte, so it is at most 255 and stays below the limit of 256.
    // Commands without data are not checked.
    if (t.dir == Dir::Sense)
        fits = t.length < ZEDAZ_SENSE_SIZE;
    else if (t.dir == Dir::In)
        fits = static_cast<uint64_t>(s.rd_ptr - s.rd_base) + t.length < s.bufsz;
    else if (t.dir == Dir::Out)
        fits = static_cast<uint64_t>(s.wrt_ptr - s.wrt_base) + t.length < s.bufsz;
    if (!fits) {
        logNoRoomBox(t.dir, c, n);
        return ZEDAZ_NO_ROOM;
    }
    return 0;
}

// READ(6) and WRITE(6) move their pointer by the bytes transferred and wrap it back to the base
// when the next maximum transfer would reach the buffer's end.
i16 advancePointer(ui8*& ptr, ui8* base, i16 r) {
    SimCardState& s = sim_state();
    ui32 moved = zedaz::device::transferred();
    if (static_cast<uint64_t>(ptr - base) + moved < s.bufsz) {
        ptr += moved;
    } else {
        logBufferBugBox();
        r = ZEDAZ_BUFFER_BUG;
    }
    // Uses the same strict limit as the room check in preflight, so a maximum transfer at the new
    // position will still be accepted. For example, with a 0x1000000-byte buffer and a maximum of
    // 0x10000, a pointer that arrives at offset 0xFF0000 goes back to the base, while one at
    // 0xFEFFFF stays. The test also runs when no bytes were moved.
    if (static_cast<uint64_t>(ptr - base) + zedaz::device::maxTransferLength() >= s.bufsz) ptr = base;
    return r;
}

// Sends an opcode that this issuer does not pass on.
i16 sendOwn(int issuer, const ui8* cdb, ui8 n, const Transfer& t) {
    Dir dir = sendDirection(issuer, cdb[0]);
    // The length is forced to 0 when this issuer sends no data, because transferOf may have found
    // one for an opcode that belongs to another group.
    return map_result(send(cdb, n, dir, dir == Dir::None ? 0 : t.length));
}

i16 issue6(const ui8* cdb) {
    SimCardState& s = sim_state();
    Transfer t;
    if (cdb[0] == 0x03) {
        // A simulated reply returns before preflight, so it sends nothing, leaves last_cdb and the
        // one-shot length alone, and can be given only once. The next REQUEST SENSE goes to the
        // drive.
        if (s.rs_pending) {
            // The sense bytes of the last CHECK CONDITION are already in the sense buffer.
            s.rs_pending = false;
            if (s.verbose) log_msg(" - NOTE: The present request sense command has been simulated");
            return 0;
        }
        if (i16 r = preflight(cdb, 6, t)) return r;
        return map_result(send(cdb, 6, Dir::Sense, t.length));
    }
    if (i16 r = preflight(cdb, 6, t)) return r;
    if (cdb[0] == 0x08) {
        i16 r = map_result(send(cdb, 6, Dir::In, t.length));
        // The compare has to come before advancePointer, since rd_ptr must still stand at the
        // start of the data just read. It is skipped when the status was not the expected one.
        if (r == 0 && s.compare_mode) {
            ui32 n = zedaz::device::transferred();
            // A count above the requested length is cut down to it, so the compare stays inside
            // the range that the room check approved.
            if (n > t.length) n = t.length;
            // The data is compared with the write buffer at the same offset from its base, not at
            // wrt_ptr, which earlier writes have moved. A script must therefore keep both buffers
            // aligned by offset.
            size_t offset = static_cast<size_t>(s.rd_ptr - s.rd_base);
            if (std::memcmp(s.rd_ptr, s.wrt_base + offset, n) != 0) {
                log_msg(" Simulated Zedaz Hardware Compare ERROR");
                log_msg("%s", "******************************************************************");
                log_msg("%s", "* NOTE: Simulated Zedaz Library identified a simulated hardware  *");
                log_msg("*       buffer compare. Comparing (0x%06X) bytes               *", n);
                log_msg("%s", "******************************************************************");
                r = ZEDAZ_COMPARE_ERROR;
            }
        }
        // Runs whatever the result was, so a read that ended with an unexpected status still moves
        // the pointer by the bytes that arrived.
        return advancePointer(s.rd_ptr, s.rd_base, r);
    }
    if (cdb[0] == 0x0A) {
        i16 r = map_result(send(cdb, 6, Dir::Out, t.length));
        return advancePointer(s.wrt_ptr, s.wrt_base, r);
    }
    return sendOwn(6, cdb, 6, t);
}

// The longer issuers: pre-flight with their own length, then pass a shorter group's opcode on
// (its issuer runs the pre-flight again) or send it themselves.
i16 issueLong(const ui8* cdb, ui8 n) {
    // A MODE SENSE opcode 0x5A given to cdb16 shows the path: its group is 10 and n is 16, so the
    // function calls itself with 10; there the group equals n and sendOwn(10) sends it as Dir::In.
    // Each pass lowers n, so the recursion ends.
    Transfer t;
    if (i16 r = preflight(cdb, n, t)) return r;
    int group = groupOf(cdb[0]);
    // issue6 reads only the first six bytes, so the rest of a longer CDB is dropped. READ(6),
    // WRITE(6) and REQUEST SENSE need this route to get their special handling.
    if (group == 6 && n > 6) return issue6(cdb);
    if (group == 10 && n > 10) return issueLong(cdb, 10);
    if (group == 12 && n > 12) return issueLong(cdb, 12);
    // Reached by opcodes of this issuer's own length, by those without a group, and by those of a
    // longer group than n.
    return sendOwn(n, cdb, n, t);
}

}  // namespace

// Sends nothing, but is no pure query: it records the CDB as the last one and drops a pending
// simulated sense. The length pointer may be null, and its target is left untouched on a refusal.
i16 check_cdb(const ui8* cdb, ui8 cdbLength, ui32* length) {
    Transfer t;
    i16 r = preflight(cdb, cdbLength, t);
    if (r == 0 && length) *length = t.length;
    return r;
}

i16 map_result(ui32 rc) {
    SimCardState& s = sim_state();
    i16 result;
    // The device result carries the SCSI status in its top byte: 0x02000000 is CHECK CONDITION. A
    // top byte of 0xFF marks an error of the system rather than a status from the drive.
    const ui8 status = static_cast<ui8>(rc >> 24);
    if (status == 0xFF) {
        // A BUSY expectation also accepts the system's not-ready error, the device layer's busy case.
        result = (s.exp_status == 8 && rc == 0xFF000015) ? 0 : ZEDAZ_SYSTEM_FAILURE;
    } else if (s.exp_status == 8 && status == 0) {
        // A drive that is expected to be BUSY may already have finished, so GOOD is accepted too,
        // without regard to the mask.
        result = 0;
    } else {
        // The mask is applied to the received status only, so an expected status with bits outside
        // the mask can never match. With mask 0xFD and expected status 0, CHECK CONDITION (2) is
        // masked to 0 and counts as a match.
        result = (status & s.status_mask) != s.exp_status ? 1 : 0;
    }
    if (status == 2) {
        // The sense bytes are copied on every CHECK CONDITION, even when the simulation is not
        // armed below. In that case the next REQUEST SENSE still goes to the drive and overwrites
        // them.
        std::memcpy(s.sense_buf, zedaz::device::senseData(), 32);
        if (s.arm_always || s.exp_status == 2 || !(s.status_mask & 0x02)) {
            s.rs_pending = true;
            if (s.verbose) log_msg(" - NOTE: If next cmd is request sense it will be simulated");
        }
    }
    // The one-shot length is used up by whichever command is sent next, not just by a read or
    // write: a test_unit_ready between set_xfer_len and read6 already clears it.
    s.oneshot_set = false;
    return result;
}

i16 cdb6(ui8 b0, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) {
    const ui8 cdb[6] = {b0, b1, b2, b3, b4, b5};
    return issue6(cdb);
}

i16 cdb10(ui8 b0, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9) {
    const ui8 cdb[10] = {b0, b1, b2, b3, b4, b5, b6, b7, b8, b9};
    return issueLong(cdb, 10);
}

i16 cdb12(ui8 b0, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10, ui8 b11) {
    const ui8 cdb[12] = {b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11};
    return issueLong(cdb, 12);
}

i16 cdb16(ui8 b0, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10, ui8 b11,
          ui8 b12, ui8 b13, ui8 b14, ui8 b15) {
    const ui8 cdb[16] = {b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15};
    return issueLong(cdb, 16);
}

// ---------------------------------------------------------------------------------------------
// Shortcuts.

namespace {
// The cast keeps the low eight bits after the shift: byteOf(0x012345, 8) gives 0x23.
ui8 byteOf(ui32 v, int shift) { return static_cast<ui8>(v >> shift); }
}  // namespace

i16 test_unit_ready() { return cdb6(0x00, 0, 0, 0, 0, 0); }

i16 rewind_tape(i16 immed) { return cdb6(0x01, immed ? 1 : 0, 0, 0, 0, 0); }

i16 request_sense(ui16 alloc) { return cdb6(0x03, 0, 0, byteOf(alloc, 8), byteOf(alloc, 0), 0); }

// The count is in blocks in fixed mode and in bytes otherwise. Its bits above the 24 that the CDB
// holds are dropped without notice.
i16 read6(ui32 count) {
    const SimCardState& s = sim_state();
    ui8 b1 = static_cast<ui8>((s.sili ? 2 : 0) + (s.fixed_mode ? 1 : 0));
    return cdb6(0x08, b1, byteOf(count, 16), byteOf(count, 8), byteOf(count, 0), 0);
}

// Has the same count rules as read6, but s.sili plays no part, as that bit applies to reads only.
i16 write6(ui32 count) {
    ui8 b1 = sim_state().fixed_mode ? 1 : 0;
    return cdb6(0x0A, b1, byteOf(count, 16), byteOf(count, 8), byteOf(count, 0), 0);
}

i16 write_fm(ui8 wsmk, ui8 immed, ui32 count) {
    ui8 b1 = static_cast<ui8>((wsmk ? 2 : 0) + (immed ? 1 : 0));
    return cdb6(0x10, b1, byteOf(count, 16), byteOf(count, 8), byteOf(count, 0), 0);
}

i16 inquiry6(ui8 alloc) { return cdb6(0x12, 0, 0, 0, alloc, 0); }

i16 erase_tape(i16 immed, i16 longErase) {
    // The immediate flag is bit 1 here, whereas rewind_tape puts it in bit 0, where ERASE has its
    // long flag.
    return cdb6(0x19, static_cast<ui8>((immed ? 2 : 0) + (longErase ? 1 : 0)), 0, 0, 0, 0);
}

i16 locate10(ui32 block, ui8 immed, ui8 /*unused*/, ui8 bt, ui8 partition) {
    // A nonzero bt decides byte 1 alone: it becomes 4 whatever immed holds.
    ui8 b1 = bt ? 4 : (immed ? 1 : 0);
    return cdb10(0x2B, b1, 0, byteOf(block, 24), byteOf(block, 16), byteOf(block, 8), byteOf(block, 0), 0,
                 partition, 0);
}

// The data is taken from wrt_ptr, which does not move afterwards, so repeated calls send the same
// bytes unless the script moves the pointer. Offset and length are cut to 24 bits each.
i16 write_buffer(ui8 mode, ui8 id, ui32 offset, ui32 len) {
    return cdb10(0x3B, mode, id, byteOf(offset, 16), byteOf(offset, 8), byteOf(offset, 0), byteOf(len, 16),
                 byteOf(len, 8), byteOf(len, 0), 0);
}

i16 log_select(ui8 pcr, ui8 sp, ui8 pc, ui16 len) {
    ui8 b1 = static_cast<ui8>((pcr ? 2 : 0) + (sp ? 1 : 0));
    // Only the low two bits of pc survive the shift and the cast: 1 becomes 0x40, and 4 becomes 0.
    return cdb10(0x4C, b1, static_cast<ui8>(pc << 6), 0, 0, 0, 0, byteOf(len, 8), byteOf(len, 0), 0);
}

i16 log_sense(ui8 ppc, ui8 sp, ui8 pc, ui8 page, ui16 pointer, ui16 alloc) {
    ui8 b1 = static_cast<ui8>((ppc ? 2 : 0) + (sp ? 1 : 0));
    // The mask keeps an oversized page code from spilling into the two pc bits above it: pc 1 with
    // page 0x2E gives 0x6E.
    ui8 b2 = static_cast<ui8>((pc << 6) + (page & 0x3F));
    return cdb10(0x4D, b1, b2, 0, 0, byteOf(pointer, 8), byteOf(pointer, 0), byteOf(alloc, 8), byteOf(alloc, 0), 0);
}

// ---------------------------------------------------------------------------------------------

void bus_reset() {
    log_msg(" - START: Simulated Bus reset via send diagnostics");
    // A missing device and a failed reset both end the calling sub-test by the exception, so the
    // END line appears only after a reset that succeeded. The card's own state, such as its
    // pointers and a pending sense, is not touched.
    if (!zedaz::device::present() || zedaz::device::simulateBusReset() != 0) AfxThrowUserException();
    log_msg(" - END: Simulated Bus reset via send diagnostics");
    // Holds the calling thread for a quarter of a second, so the script's next command is not sent
    // straight after the reset.
    Sleep(250);
}
