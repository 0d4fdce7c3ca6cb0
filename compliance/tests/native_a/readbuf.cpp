/*
 * Checks READ BUFFER in its five supported modes: which modes, offsets and buffer ids the drive
 * accepts, how many bytes it returns and whether they match what was written. Bodies send commands
 * through readBuffer and writeBuffer, and pass cases that must fail to refusedRead with the byte
 * and bit the drive should point at. Data tests fill "W", write it to the drive, read into "R" and
 * compare. The fill target chosen by setfill_buf persists between calls, as does the expected
 * status. The bodies with external linkage take flags for bridges and generations, and the methods
 * at the end choose them.
 */
#include "compliance/tests/native_a/readbuf.h"

#include "compliance/tests/native_a/generic_kinds.h"

namespace {

constexpr ui32 kBuffer0 = 8192;       // the capacity of buffer 0
constexpr ui32 kReportedSize = 0x2000;  // the size line prints it as it stands
// The descriptor gives the boundary as an exponent: 2 to the power of 2 is 4, so offsets 0, 4 and
// 8 are valid and 5 is not.
constexpr ui32 kOffsetBoundary = 4;   // 2 to the power of the descriptor's boundary 2

// The values go into the low four bits of byte 1 as they stand. modeBitsBody expects every other
// value from 0x00 to 0x0F to be refused.
enum Mode : ui8 { kHeaderData = 0x00, kData = 0x02, kDescriptor = 0x03, kEcho = 0x0A, kEchoDescriptor = 0x0B };

// Byte 1 has one reserved bit, 0x10, between the three LUN bits and the four mode bits.
const generic::Row kReadbuf{
    .cdb = Cdb{10, {0x3C}},
    .reserved = {{1, 0x10}, {9, 0x3C}},
    .linked = {generic::Stub::C, 5},
    .flush = {generic::Flush::MustNot},
};

const SubTestLines kModeBits = VRK_SUB_TEST_LINES("mode bits");
const SubTestLines kBufferOffset = VRK_SUB_TEST_LINES("buffer offset");
const SubTestLines kAllocationLength = VRK_SUB_TEST_LINES("allocation length");
const SubTestLines kHeaderDataLines = VRK_SUB_TEST_LINES("combined head & data mode");
const SubTestLines kDataMode = VRK_SUB_TEST_LINES("data mode");
const SubTestLines kDescriptorMode = VRK_SUB_TEST_LINES("descriptor mode");
const SubTestLines kEchoMode = VRK_SUB_TEST_LINES("echo buffer mode");
const SubTestLines kEchoDescriptorMode = VRK_SUB_TEST_LINES("echo buffer desc. mode");
const SubTestLines kSos{"Validating of SOS test", " - Passed validation of SOS test", " - Failed validation of SOS test"};

// READ BUFFER and WRITE BUFFER with the LUN bits, the mode, the buffer id, the 24-bit offset and the
// 24-bit allocation or parameter list length.
i16 buffer(const Steps& s, ui8 opcode, ui8 mode, ui8 id, ui32 offset, ui32 length) {
    // Offset and length are sent high byte first in bytes 3 to 5 and 6 to 8: offset 0x2400 becomes
    // 00 24 00 and length 8192 becomes 00 20 00. Bits above the 24th are dropped by the casts.
    return cdb10(opcode, s.lun(mode), id, static_cast<ui8>(offset >> 16), static_cast<ui8>(offset >> 8),
                 static_cast<ui8>(offset), static_cast<ui8>(length >> 16), static_cast<ui8>(length >> 8),
                 static_cast<ui8>(length), 0);
}
i16 readBuffer(const Steps& s, ui8 mode, ui8 id, ui32 offset, ui32 length) {
    return buffer(s, 0x3C, mode, id, offset, length);
}
i16 writeBuffer(const Steps& s, ui8 mode, ui8 id, ui32 offset, ui32 length) {
    return buffer(s, 0x3B, mode, id, offset, length);
}

// byte and bit are where the sense data must point, which is the top bit of the refused field and
// not always the bit that was set.
void refusedRead(Steps& s, ui8 mode, ui8 id, ui32 offset, ui32 length, ui8 byte, ui8 bit) {
    s.invalidField([&] { return readBuffer(s, mode, id, offset, length); }, byte, bit);
}

// The echo buffer's size from its descriptor.
ui32 echoSize(Steps& s) {
    log_msg(" - Get the size of each echo buffer");
    s.pass(readBuffer(s, kEchoDescriptor, 0, 0, 4));
    // The size is a 13-bit number in bytes 2 and 3 of the descriptor, hence the 0x1F mask. The
    // descriptor 01 00 01 00 gives 1 * 256 + 0 = 256 bytes.
    return (get_byte("R", 2) & 0x1Fu) * 256u + get_byte("R", 3);
}

void zeroReadBuffer() {
    // This leaves "R" as the fill target, so a caller that fills "W" afterwards must first call
    // setfill_buf("W").
    setfill_buf("R");
    fill_const(0, 0, kBuffer0);
}

// "R" from 0 must hold expected(i) for i below count.
template <class Expected>
void compareRead(Steps& s, ui32 count, Expected expected) {
    // Nothing is compared when count is 0. i is also the address in "R", so a caller reading from
    // an offset in the drive's buffer has to add that offset inside expected.
    for (ui32 i = 0; i < count; ++i) {
        const ui8 want = expected(i);
        const ui8 got = get_byte("R", i);
        if (got == want) continue;
        log_msg(" - Read buffer failed at address = 0x%06X", i);
        log_msg(" - Data expected = 0x%02X, actual data = 0x%02X", want, got);
        s.fail();
    }
}

void fillBuffer0(Steps& s) {
    log_msg(" - Fill buffer ID #0 with a pattern of data");
    // Sends the first 8192 bytes of "W", so the pattern must be in place before the call.
    s.pass(write_buffer(kData, 0, 0, kBuffer0), " - Couldn't fill the drive's buffer with data");
}

// Header-and-data mode refuses every bit of the offset (bytes 5, 4, 3).
void offsetBitsRefused(Steps& s, ui32 length) {
    for (ui8 byte = 5; byte >= 3; --byte) {
        // mask is 32 bits wide so that the loop ends: after 0x80 it becomes 0x100, where a ui8
        // would wrap to 0 and never exceed 0x80.
        for (ui32 mask = 0x01; mask <= 0x80; mask <<= 1) {
            log_msg(" - Issue cmd setting byte #%d, bit mask = 0x%02X", byte, mask);
            // Byte 5 is the low byte of the offset, so it is not shifted, while byte 3 is shifted
            // by 16: mask 0x80 there gives 0x800000. Whichever of the 24 bits is set, the drive
            // must point at byte 3, bit 7, the start of the offset field.
            refusedRead(s, kHeaderData, 0, mask << (8 * (5 - byte)), length, 3, 7);
        }
    }
}

void lengthHeading(const char* heading, ui8 mode, const char* name) {
    log_msg("%s", heading);
    log_msg(" - Reported buffer size is 0x%06X", kReportedSize);
    log_msg(" - Test with mode bits = 0x%02X (%s)", mode, name);
}

// ---- sub-tests ------------------------------------------------------------------------------------

void modeBitsBody(Steps& s) {
    // Covers all sixteen values of the mode field: five are accepted and eleven refused with the
    // pointer at byte 1, bit 3, the top of the field. The length is 0, so an accepted command
    // moves no data.
    for (ui8 mode = 0x00; mode <= 0x0F; ++mode) {
        switch (mode) {
            case kHeaderData:
            case kData:
            case kDescriptor:
            case kEchoDescriptor:
                s.options(kGood);
                log_msg(" - Mode bits = 0x%02X, should be accepted", mode);
                s.pass(readBuffer(s, mode, 0, 0, 0));
                break;
            case kEcho: {
                // The echo buffer is read only after a write (of whatever "W" holds).
                s.options(kGood);
                dmarst("A");
                // Asking the drive for the size keeps the write within its echo buffer.
                const ui32 size = echoSize(s);
                s.pass(writeBuffer(s, kEcho, 0, 0, size));
                log_msg(" - Mode bits = 0x%02X, should be accepted", mode);
                s.pass(readBuffer(s, kEcho, 0, 0, 0));
                break;
            }
            default:
                log_msg(" - Mode bits = 0x%02X, should be rejected", mode);
                refusedRead(s, mode, 0, 0, 0, 1, 3);
        }
    }
}

}  // namespace

// Offsets in multiples of the boundary, the data found at them and the counts returned there;
// generation 3 adds offsets past the buffer.
void BufferOffsetBody(Steps& s, bool gen3, bool countsOverSata) {
    s.options(kGood);
    dmarst("A");
    setfill_buf("W");
    // The words change along the buffer, so data returned from the wrong offset does not match.
    fill_blk_word32(0, 4, 0, kBuffer0);
    fillBuffer0(s);

    log_msg(" - Run through various contiguous buf offset values");
    // Of these 256 offsets the 64 multiples of 4 must be accepted and the other 192 refused.
    for (ui32 offset = 0; offset <= 255; ++offset) {
        log_msg(" - Issue cmd with buffer offset = 0x%06X", offset);
        if (offset % kOffsetBoundary == 0) {
            log_msg(" - This buffer offset should be accepted");
            // From any offset above 0 this asks for more than the buffer still holds, and the
            // command must succeed all the same; the returned counts are checked further down.
            s.pass(readBuffer(s, kData, 0, offset, 0x002000));
        } else {
            log_msg(" - This buffer offset should be rejected");
            refusedRead(s, kData, 0, offset, 0x002000, 3, 7);
        }
    }

    log_msg(" - Run through some allowable buf offset values");
    // Visits 4, 16, 64, 256, 1024 and 4096. The next step, 16384, is past the limit, so the length
    // below stays above zero.
    for (ui32 offset = kOffsetBoundary; offset <= kBuffer0; offset *= 4) {
        log_msg(" - Issue cmd with buffer offset = 0x%06X", offset);
        log_msg(" - This buffer offset should be accepted");
        dmarst("A");
        // Clears what the previous read left in "R", so old data cannot pass for new.
        zeroReadBuffer();
        dmarst("A");
        s.options(kGood);
        s.pass(readBuffer(s, kData, 0, offset, kBuffer0 - offset));
        // Byte i of the read came from buffer address i + offset, and "W" still holds what was
        // written there.
        compareRead(s, kBuffer0 - offset, [&](ui32 i) { return get_byte("W", i + offset); });
    }

    log_msg(" - Request more data than the size of the buffer");
    dmarst("A");
    zeroReadBuffer();
    for (ui32 offset = kOffsetBoundary; offset <= kBuffer0; offset *= 4) {
        // The full 8192 bytes are requested, but only those after the offset can come back: 8188
        // from offset 4, and 4096 from offset 4096.
        s.pass(readBuffer(s, kData, 0, offset, 0x002000));
        // The command itself has still been issued and its status checked; only the byte count is
        // passed over.
        if (!countsOverSata && s.ctx.hostInterface == 1) continue;
        log_msg(" - Should have received 0x%06X bytes", kBuffer0 - offset);
        const ui32 got = get_f_stats("BR");
        if (got != kBuffer0 - offset) {
            log_msg(" - Received 0x%06X bytes", got);
            s.fail();
        }
    }
    if (!gen3) return;

    log_msg(" - Request buffer offset larger than supported");
    dmarst("A");
    // Ten offsets, all multiples of 4, so the boundary rule cannot be what refuses them: each one
    // lies past the 0x2000 bytes of the buffer.
    for (ui32 offset = 0x2400; offset <= 0x4800; offset += 0x400) refusedRead(s, kData, 0, offset, 0x002000, 3, 7);
}

namespace {

void bufferOffsetBody(Steps& s, bool gen3) { BufferOffsetBody(s, gen3, true); }

void allocationLengthBody(Steps& s) {
    s.options(kGood);
    dmarst("A");
    // Reads at each length from first to last inclusive and checks the byte count. Below the
    // limits the drive must return just what was asked for, including 0 bytes for length 0.
    auto walk = [&](ui8 mode, ui32 first, ui32 last, ui32 step) {
        for (ui32 length = first; length <= last; length += step) {
            s.pass(readBuffer(s, mode, 0, 0, length));
            // The limit differs by mode. For length 0x2200 data mode returns 8192 bytes, while
            // this mode returns 8196. At 0x2000 it still returns 8192, which is the header and the
            // first 8188 data bytes.
            if (mode == kHeaderData && length > kBuffer0) {
                // Header and data: the four header bytes come with the whole buffer.
                if (get_f_stats("BR") != kBuffer0 + 4) fail("as follows...");
                continue;
            }
            s.received(mode == kData && length > kBuffer0 ? kBuffer0 : length);
        }
    };
    lengthHeading(" - Issue various values for the alloc. len field", kData, "DATA");
    // 0x200 steps reach 0x2000, the exact size, and then 0x2200, the one length that is larger
    // than the buffer.
    walk(kData, 0, 0x2200, 0x200);
    lengthHeading(" - Issue various values for the alloc. len field", kHeaderData, "HEADER & DATA");
    walk(kHeaderData, 0, 0x2200, 0x200);
    lengthHeading(" - Issue even & odd values for the alloc. len.", kHeaderData, "HEADER & DATA");
    walk(kHeaderData, 0, 256, 1);
    lengthHeading(" - Issue even & odd values for the alloc. len.", kData, "DATA");
    walk(kData, 0, 256, 1);
    lengthHeading(" - Issue even & odd values for the alloc. len.", kDescriptor, "DESCRIPTOR");
    walk(kDescriptor, 0, 4, 1);
}

void headerDataBody(Steps& s) {
    s.options(kGood);
    dmarst("A");
    log_msg(" - Transmit the CDB to a drive");
    s.pass(readBuffer(s, kHeaderData, 0, 0, 0x00FF00));
    // The header's last three bytes are the capacity, 0x002000 or 8192.
    s.readBytes({0x00, 0x00, 0x20, 0x00});
    log_msg(" - Verify the buf offset is res. for mode = 0x00 (HDR & DATA)");
    offsetBitsRefused(s, 0x00FF00);
    log_msg(" - Verify the buffer ID is res. for mode = 0x00 (HDR & DATA)");
    for (ui32 mask = 0x01; mask <= 0x80; mask <<= 1) {
        log_msg(" - Issue cmd setting byte #2, bit mask = 0x%02X", mask);
        // Each single bit of the buffer id must be refused, with the pointer at the top of byte 2
        // whichever bit was set.
        refusedRead(s, kHeaderData, static_cast<ui8>(mask), 0, 0x00FF00, 2, 7);
    }
}

void dataModeBody(Steps& s) {
    s.options(kGood);
    log_msg(" - Filling buffer, please wait...");
    zeroReadBuffer();
    // Needed because zeroReadBuffer has just made "R" the fill target.
    setfill_buf("W");
    dmarst("A");
    // Writes one byte per call, giving 00 to FF repeated 32 times across the buffer.
    for (ui32 i = 0; i < kBuffer0; ++i) fill_const(static_cast<ui8>(i % 256), i, 1);
    fillBuffer0(s);
    dmarst("A");
    log_msg(" - Retrieve the pre-written data from buffer ID #0");
    s.pass(readBuffer(s, kData, 0, 0, 0x002000));
    compareRead(s, kBuffer0, [](ui32 i) { return static_cast<ui8>(i % 256); });
}

// The buffer ids the generation-3 drives describe; every other id has an all-zero descriptor.
bool describedId(ui32 id) {
    // 17 ids are described, which leaves 239 whose descriptor must be zero. An id missing from
    // this list makes descriptorModeBody fail on a drive that describes it.
    switch (id) {
        case 0x00: case 0x03: case 0x04: case 0x07: case 0x08: case 0x10: case 0x11: case 0x30: case 0x31:
        case 0x80: case 0xDD:
            return true;
        default:
            return id >= 0x33 && id <= 0x38;
    }
}

void descriptorModeBody(Steps& s, bool gen3) {
    const ui32 length = gen3 ? 0x0000FF : 0x00FF00;
    s.options(kGood);
    dmarst("A");
    log_msg(" - Transmit the CDB to a drive");
    s.pass(readBuffer(s, kDescriptor, 0, 0, length));
    // Boundary exponent 2, then the capacity 0x002000: the same figures as kOffsetBoundary and
    // kBuffer0.
    s.readBytes({0x02, 0x00, 0x20, 0x00});
    log_msg(" - Verify the buf ID is ignored for mode = 0x03 (DESCRIPTOR)");
    log_msg(" - Mode bits = 0x03 (Descriptor mode)");
    auto fourBytes = [&] {
        const ui32 got = get_f_stats("BR");
        if (got != 4) {
            log_msg(" - Received 0x%06X bytes", got);
            s.fail();
        }
    };
    // Only the status and the count of four bytes are checked here, since the values depend on the
    // id.
    for (ui32 id = 0; id <= 0xFF; ++id) {
        log_msg(" - Buffer ID = 0x%02X should be ignored", id);
        s.pass(readBuffer(s, kDescriptor, static_cast<ui8>(id), 0, 4));
        log_msg(" - Verify reception of 4 bytes, ignore thier values");
        fourBytes();
    }
    log_msg(" - Verify the buf offset is res. for mode = 0x00 (HEADER & DATA)");
    offsetBitsRefused(s, length);
    if (!gen3) return;

    log_msg(" - Test there are 0's in desc. for unsupported buffer ID's");
    // A second pass over the ids, for generation 3 only, which looks at the contents: all four
    // bytes must be zero for an id that is not described.
    for (ui32 id = 0; id <= 0xFF; ++id) {
        if (describedId(id)) continue;
        dmarst("A");
        log_msg(" - Buffer ID = 0x%02X is not supported", id);
        s.pass(readBuffer(s, kDescriptor, static_cast<ui8>(id), 0, 4));
        log_msg(" - Verify reception of 4 bytes, values must be all zero");
        fourBytes();
        for (ui32 b = 0; b < 4; ++b) {
            if (get_byte("R", b) == 0) continue;
            log_msg(" - Validating byte #%d = 0x00", b);
            log_msg(" - Drive is reporting = 0x%02X", get_byte("R", b));
            s.fail();
        }
    }
}

// One echo-buffer round: the word pattern from the initiator id written, then read back under the
// hardware compare (which looks at READ(6) only, so the read's status is what counts) with the
// offset or the buffer id that the drive must ignore.
void echoRound(Steps& s, ui32 initiator, ui32 size, bool offsetWalk, ui8 readId, ui32 readOffset) {
    log_msg(" - Write unique inc. word pattern in echo buffer");
    log_msg(" - Start data pattern with 0x%04X", initiator);
    // Fills whichever buffer setfill_buf chose last, so the caller must have selected "W".
    fill_blk_word32(initiator, 4, 0, size);
    dmarst("A");
    if (offsetWalk) log_msg(" - Test with buffer offset = 0x%06X", readOffset);
    // The write uses id 0 and offset 0 in every round. Only the read varies them, so a drive that
    // ignores both returns the same data each time.
    s.pass(writeBuffer(s, kEcho, 0, 0, size));
    log_msg(" - Read back unique inc. word pattern from echo buffer");
    log_msg(" - Expect data pattern to start with 0x%04X", initiator);
    // Opened after the write and held to the end of the function, so the compare covers the read
    // alone.
    CompareScope compare(s.ctx);
    dmarst("A");
    log_msg(" - Verify buffer offset was ignored");
    s.pass(readBuffer(s, kEcho, readId, readOffset, size));
}

}  // namespace

// Steps 1 to 6 (and the generation-3 sections and repeated reads); the closing initiator change
// follows outside.
void EchoBufferModeBody(Steps& s, const EchoForm& form, ui32& initiator) {
    const bool gen3 = form.gen3;
    s.options(kGood);
    // Stored before the first command, because the caller passes it to iid after this function, in
    // generation 3 even when a later step has failed inside the guard.
    initiator = get_g_info("iid");
    const ui32 pattern = form.fixedPattern ? form.patternStart : initiator;
    setfill_buf("W");
    dmarst("A");
    const ui32 size = echoSize(s);
    log_msg(" - The echo buffer size = %d(0x%02X)", size, size);

    if (gen3) log_msg(" - VERIFY BUFFER OFFSET IGNORED");
    // Declared outside the loop because the repeated reads at the end use its final value. For an
    // echo buffer of 256 bytes the loop runs offsets 0 to 272 and leaves 273.
    ui32 offset = 0;
    for (; offset <= size + 16; ++offset) echoRound(s, pattern, size, true, 0, offset);
    if (gen3) log_msg(" - VERIFY BUFFER ID IGNORED");
    for (ui32 id = 0; id <= 0xFF; ++id) {
        log_msg(" - Test with buffer ID = 0x%02X", id);
        echoRound(s, pattern, size, false, static_cast<ui8>(id), 0);
    }
    if (gen3) log_msg(" - ECHO BUFFER (ODD XFERS)");
    lengthHeading(" - Issue even & odd values for the alloc. len.", kEcho, "ECHO BUFFER");
    // The echo buffer still holds the data of the last round, so these reads need no new write.
    for (ui32 length = 0; length <= size; ++length) {
        if (form.skipOne && length == 1) continue;
        s.pass(readBuffer(s, kEcho, 0, 0, length));
        if (!form.evenTransfers) {
            s.received(length);
            continue;
        }
        // A bridge that moves even counts: an odd length comes back one byte short; over SATA the
        // count is not read.
        if (s.ctx.hostInterface == 1) continue;
        if (length & 1) log_msg(" - Anticipate rounding down of allocation length");
        // Clearing the lowest bit rounds down to an even count: 5 becomes 4, 1 becomes 0, and 4
        // stays 4.
        s.received(length & ~1u);
    }

    // After a reset the echo buffer must be written before it is read.
    bus_reset();
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
    if (gen3) log_msg(" - READ BUFFER BEFORE SENDING WRITE BUFFER");
    log_msg(" - Issueing ECHO BUFFER DESC mode won't be rejected");
    // The descriptor can be read without a preceding write; only the echo data itself depends on
    // one.
    s.pass(readBuffer(s, kEchoDescriptor, 0, 0, size));
    log_msg(" - Issueing ECHO BUFFER mode should be rejected");
    s.options(kCheckCondition);
    s.pass(readBuffer(s, kEcho, 0, 0, size));
    s.options(kGood);
    // ILLEGAL REQUEST with COMMAND SEQUENCE ERROR: the command is well formed but came before the
    // write it needs. The expected status is already back to good for the steps that follow.
    s.sense(0x05, 0x2C00);
    if (!gen3) return;

    log_msg(" - 1 write buffer, followed by many read buffers is OK");
    s.pass(writeBuffer(s, kEcho, 0, 0, size));
    for (int i = 0; i < 10; ++i) {
        dmarst("A");
        log_msg(" - Multiple read echo buffers are allowed, iteration #%d", i);
        // One write serves all ten reads. The offset is the value left by the walk above, past the
        // end of the echo buffer, and must again be ignored.
        s.pass(readBuffer(s, kEcho, 0, offset, size));
    }
}

void EchoDescriptorModeBody(Steps& s, bool skipOne) {
    s.options(kGood);
    dmarst("A");
    for (ui8 byte = 3; byte <= 5; ++byte) {
        for (ui8 bit = 0; bit < 8; ++bit) {
            log_msg(" - Under echo buffer descriptor mode the...");
            log_msg("   ...buffer offset field becomes reserved");
            log_msg(" - Issue cmd; set byte #%d, bit pos. #%d", byte, bit);
            // Bit 0 of byte 3 is 1 << 16 in the offset, and bit 0 of byte 5 is 1 << 0. All 24
            // single bits must be refused at the top of the field.
            refusedRead(s, kEchoDescriptor, 0, 1u << (bit + 8 * (5 - byte)), 4, 3, 7);
        }
    }
    lengthHeading(" - Issue even & odd values for the alloc. len.", kEchoDescriptor, "ECHO BUFFER DESC.");
    // The descriptor is four bytes long, so this covers every length up to the whole of it, with 0
    // returning nothing.
    for (ui32 length = 0; length <= 4; ++length) {
        if (skipOne && length == 1) continue;
        s.pass(readBuffer(s, kEchoDescriptor, 0, 0, length));
        s.received(length);
    }
    dmarst("A");
    log_msg(" - Verify the returned target data");
    s.pass(readBuffer(s, kEchoDescriptor, 0, 0, 4));
    // Bytes 2 and 3 give 256 bytes, the size that echoSize works out.
    s.readBytes({0x01, 0x00, 0x01, 0x00});
}

namespace {

void echoDescriptorBody(Steps& s) { EchoDescriptorModeBody(s, false); }

void sosBody(Steps& s) {
    s.options(kGood);
    log_msg(" - Need to issue a command that attempts odd transfer lengths");
    s.pass(s.ctx.utils->SendSosCommand("Kestrelix", 1));
}

}  // namespace

const ReadbufVrk2Morvale::SubTest<ReadbufVrk2Morvale> ReadbufVrk2Morvale::kRunOrder[13] = {
    &ReadbufVrk2Morvale::ProperLun,        &ReadbufVrk2Morvale::ReservedFields,
    &ReadbufVrk2Morvale::UnusedBits,       &ReadbufVrk2Morvale::FlagLink,
    &ReadbufVrk2Morvale::FlushData,        &ReadbufVrk2Morvale::ModeBits,
    &ReadbufVrk2Morvale::BufferOffset,     &ReadbufVrk2Morvale::AllocationLength,
    &ReadbufVrk2Morvale::HeaderDataMode,   &ReadbufVrk2Morvale::DataMode,
    &ReadbufVrk2Morvale::DescriptorMode,   &ReadbufVrk2Morvale::EchoBufferMode,
    &ReadbufVrk2Morvale::EchoDescriptorMode,
};

// The same thirteen sub-tests in the same order, followed by Sos, which only this table lists. A
// change to the shared order has to be made in both tables.
const ReadbufVrk3Morvale::SubTest<ReadbufVrk3Morvale> ReadbufVrk3Morvale::kRunOrder3[14] = {
    &ReadbufVrk3Morvale::ProperLun,        &ReadbufVrk3Morvale::ReservedFields,
    &ReadbufVrk3Morvale::UnusedBits,       &ReadbufVrk3Morvale::FlagLink,
    &ReadbufVrk3Morvale::FlushData,        &ReadbufVrk3Morvale::ModeBits,
    &ReadbufVrk3Morvale::BufferOffset,     &ReadbufVrk3Morvale::AllocationLength,
    &ReadbufVrk3Morvale::HeaderDataMode,   &ReadbufVrk3Morvale::DataMode,
    &ReadbufVrk3Morvale::DescriptorMode,   &ReadbufVrk3Morvale::EchoBufferMode,
    &ReadbufVrk3Morvale::EchoDescriptorMode, &ReadbufVrk3Morvale::Sos,
};

i16 ReadbufVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 ReadbufVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder3, index, true); }

i16 ReadbufVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, kReadbuf); }
i16 ReadbufVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kReadbuf); }
i16 ReadbufVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kReadbuf); }
i16 ReadbufVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kReadbuf); }
i16 ReadbufVrk2Morvale::FlushData(ui16 n) { return generic::FlushData(Context(), n, kReadbuf); }

i16 ReadbufVrk2Morvale::ModeBits(ui16 n) { return Chained(n, kModeBits, modeBitsBody); }
i16 ReadbufVrk2Morvale::BufferOffset(ui16 n) {
    // Generation 2 stops before the offsets past the end of the buffer.
    return Chained(n, kBufferOffset, [](Steps& s) { bufferOffsetBody(s, false); });
}
i16 ReadbufVrk2Morvale::AllocationLength(ui16 n) { return Chained(n, kAllocationLength, allocationLengthBody); }
i16 ReadbufVrk2Morvale::HeaderDataMode(ui16 n) { return Chained(n, kHeaderDataLines, headerDataBody); }
i16 ReadbufVrk2Morvale::DescriptorMode(ui16 n) {
    return Chained(n, kDescriptorMode, [](Steps& s) { descriptorModeBody(s, false); });
}
i16 ReadbufVrk2Morvale::DataMode(ui16 n) { return Chained(n, kDataMode, dataModeBody); }
i16 ReadbufVrk2Morvale::EchoBufferMode(ui16 n) {
    return Chained(n, kEchoMode, [](Steps& s) {
        ui32 initiator = 0;
        // A default EchoForm is used here; the body fills in initiator, which the closing iid call
        // then takes.
        EchoBufferModeBody(s, EchoForm{}, initiator);
        iid(0, initiator);
    });
}
i16 ReadbufVrk2Morvale::EchoDescriptorMode(ui16 n) { return Chained(n, kEchoDescriptorMode, echoDescriptorBody); }

i16 ReadbufVrk3Morvale::BufferOffset(ui16 n) {
    return Guarded(n, kBufferOffset, [](Steps& s) { bufferOffsetBody(s, true); });
}
i16 ReadbufVrk3Morvale::DescriptorMode(ui16 n) {
    return Guarded(n, kDescriptorMode, [](Steps& s) { descriptorModeBody(s, true); });
}
// Guarded but for the closing initiator change, which still ends the run.
i16 ReadbufVrk3Morvale::EchoBufferMode(ui16 n) {
    return Chained(n, kEchoMode, [](Steps& s) {
        ui32 initiator = 0;
        // The guard covers the body only. The iid call has to stay outside it, or the initiator
        // change would be guarded too.
        s.guard([&] { EchoBufferModeBody(s, EchoForm{.gen3 = true}, initiator); });
        iid(0, initiator);
    });
}
i16 ReadbufVrk3Morvale::Sos(ui16 n) { return Guarded(n, kSos, sosBody); }
