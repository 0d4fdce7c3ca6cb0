/*
 * Exercises the drive's echo buffer with WRITE BUFFER and reads it back under a compare. The body
 * first asks the drive for the buffer's capacity, and that value bounds the later loops over
 * offsets, list lengths and buffer ids. Each accepted write is followed by a compared read, which
 * needs the expected pattern in the write buffer beforehand.
 */
#include "compliance/tests/m2native/writebuf.h"

#include "compliance/tests/m2native/allocation_walk.h"

namespace m2 {

const ProperLunRow kWritebufLun{.cdb = Cdb{10, {0x3B}}};
const generic::Row kWritebufSataReserved{.cdb = Cdb{10, {0x3B}}, .reserved = {{1, 0x10}}};

namespace {

constexpr ui8 kEcho = 0x0A;
constexpr ui8 kEchoDescriptor = 0x0B;

// WRITE BUFFER or READ BUFFER: the LUN bits and mode, buffer id, offset, length.
Cdb bufferCdb(const Steps& s, ui8 opcode, ui8 mode, ui8 id, ui32 offset, ui32 length) {
    // The offset fills bytes 3 to 5 and the length bytes 6 to 8.
    return WithLength(WithLength(Cdb{10, {opcode, s.lun(mode), id}}, 3, 3, offset), 6, 3, length);
}

void fillPattern(ui32 start, ui32 size) {
    setfill_buf("W");
    fill_blk_word32(start, 4, 0, size);
}

void writeLines(ui32 start) {
    log_msg(" - Write unique inc. word pattern in echo buffer");
    log_msg(" - Start data pattern with 0x%04X", start);
}

void readBackLines(ui32 start) {
    log_msg(" - Read back unique inc. word pattern from echo buffer");
    log_msg(" - Expect data pattern to start with 0x%04X", start);
}

// READ BUFFER of the echo buffer under the hardware compare (status only for READ BUFFER); the
// test's own transfer mode returns afterwards, also when it fails.
void comparedRead(Steps& s, ui32 length) {
    CompareScope compare(s.ctx);
    dmarst("A");
    s.pass(SendCdb(bufferCdb(s, 0x3C, kEcho, 0, 0, length)));
}

}  // namespace

void WritebufEchoBody(Steps& s) {
    s.options(kGood);
    // The pattern starts at the initiator's number, so data left by an initiator with another
    // number would not match.
    const ui32 initiator = get_g_info("iid") & 0xFF;
    setfill_buf("W");
    dmarst("A");
    log_msg(" - Get the size of each echo buffer");
    s.pass(SendCdb(bufferCdb(s, 0x3C, kEchoDescriptor, 0, 0, 4)));
    // The capacity is 13 bits wide: the low five bits of byte 2, then byte 3. Bytes 0x01 and 0x00
    // give 256; the largest value is 8191.
    const ui32 capacity = (get_byte("R", 2) & 0x1Fu) * 256 + get_byte("R", 3);
    log_msg(" - The echo buffer size = %d(0x%02X)", capacity, capacity);

    log_msg(" - The present initiator is #%d", initiator);
    writeLines(initiator);
    fillPattern(initiator, capacity);
    dmarst("A");
    s.pass(SendCdb(bufferCdb(s, 0x3B, kEcho, 0, 0, capacity)));
    log_msg(" - The present initiator is #%d", initiator);
    readBackLines(initiator);
    fillPattern(initiator, capacity);
    log_msg(" - Verify echo buffer contents per initiator");
    comparedRead(s, capacity);

    // The offsets run past the end of the buffer: a capacity of 256 tries 0 to 272. The full
    // capacity is sent each time, so the write passes only if the drive ignores the offset.
    for (ui32 offset = 0; offset <= capacity + 16; ++offset) {
        writeLines(initiator);
        fillPattern(initiator, capacity);
        dmarst("A");
        log_msg(" - Test with buffer offset = 0x%06X", offset);
        s.pass(SendCdb(bufferCdb(s, 0x3B, kEcho, 0, offset, capacity)));
        readBackLines(initiator);
        log_msg(" - Verify buffer offset was ignored");
        comparedRead(s, capacity);
    }

    // Zero counts as a multiple of 4, so an empty write and an empty read must both succeed.
    // Length 1 is left out.
    for (ui32 n = 0; n <= capacity; ++n) {
        if (n == 1) continue;
        writeLines(initiator);
        fillPattern(initiator, capacity);
        log_msg(" - Test with param. list len. = 0x%06X", n);
        log_msg(" - Verify param. list len. is 4-byte aligned");
        if (n % 4 != 0) {
            s.options(kCheckCondition);
            log_msg(" - This param. list len. is illegal");
            dmarst("A");
            s.pass(SendCdb(bufferCdb(s, 0x3B, kEcho, 0, 0, n)));
            // Good status is expected again before the sense checks, because the check condition
            // was meant for the write alone.
            s.options(kGood);
            s.sense(0x05, 0x2400);
            // Byte 6, bit 7 is the top of the length field, so the drive must blame the length for
            // the refusal.
            s.fieldPointer(6, 7);
            continue;
        }
        s.options(kGood);
        log_msg(" - This param. list len. is allowed");
        dmarst("A");
        s.pass(SendCdb(bufferCdb(s, 0x3B, kEcho, 0, 0, n)));
        readBackLines(initiator);
        fillPattern(initiator, capacity);
        // Only the n bytes just written are compared.
        comparedRead(s, n);
    }

    log_msg(" - Test with param. list len. = 0x%06X", capacity + 4);
    log_msg(" - The echo buffer size = %d(0x%02X)", capacity, capacity);
    log_msg(" - Verify param. list len. is rejected");
    s.options(kCheckCondition);
    dmarst("A");
    // With a capacity that is a multiple of 4, this length is aligned too, so the refusal must
    // come from its size.
    s.pass(SendCdb(bufferCdb(s, 0x3B, kEcho, 0, 0, capacity + 4)));
    s.options(kGood);
    s.sense(0x05, 0x2400);
    s.fieldPointer(6, 7);

    // The counter is wider than the id byte: a ui8 would wrap from 255 to 0 and the loop would
    // never end.
    for (ui32 id = 0; id <= 0xFF; ++id) {
        log_msg(" - Test with buffer ID = 0x%02X", id);
        writeLines(initiator);
        fillPattern(initiator, capacity);
        dmarst("A");
        s.pass(SendCdb(bufferCdb(s, 0x3B, kEcho, static_cast<ui8>(id), 0, capacity)));
        readBackLines(initiator);
        log_msg(" - Verify buffer offset was ignored");
        comparedRead(s, capacity);
    }
}

}  // namespace m2
