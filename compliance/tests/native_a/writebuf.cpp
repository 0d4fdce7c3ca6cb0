#include "compliance/tests/native_a/writebuf.h"

#include <cmath>

#include "compliance/tests/native_a/generic_kinds.h"

namespace {

// The device buffer under test (a constant of the sub-tests, not read from the drive).
constexpr ui32 kBufferSize = 8192;
constexpr ui32 kHeaderBytes = 4;  // of the combined header and data mode

const generic::Row kWritebuf{
    .cdb = Cdb{10, {0x3B}},
    .reserved = {{1, 0x10}, {9, 0x3C}},
    .linked = {generic::Stub::C, 5},
    .flush = {generic::Flush::MustNot},
};

Cdb bufferCdb(const Steps& s, ui8 opcode, ui8 mode, ui32 offset, ui32 length) {
    return Cdb{10,
               {opcode, s.lun(mode), 0x00, static_cast<ui8>(offset >> 16), static_cast<ui8>(offset >> 8),
                static_cast<ui8>(offset), static_cast<ui8>(length >> 16), static_cast<ui8>(length >> 8),
                static_cast<ui8>(length), 0x00}};
}

// WRITE BUFFER with the LUN bits, mode, buffer 0, offset and length.
Cdb writeBuffer(const Steps& s, ui8 mode, ui32 offset, ui32 length) {
    return bufferCdb(s, 0x3B, mode, offset, length);
}

// CHECK CONDITION, then 05/24/00 pointing at the byte and bit.
void rejected(Steps& s, const Cdb& cdb, ui8 byte, ui8 bit) {
    s.options(kCheckCondition);
    s.pass(SendCdb(cdb));
    s.options(kGood);
    s.sense(0x05, 0x2400);
    s.fieldPointer(byte, bit);
}

void clearHeader() {
    setfill_buf("W");
    for (ui32 i = 0; i < kHeaderBytes; ++i) put_byte("W", i, 0);
}

void modeBitsBody(Steps& s) {
    for (ui8 m = 0; m <= 0x0F; ++m) {
        if (m == 0x00 || m == 0x02 || m == 0x0A) {
            s.options(kGood);
            log_msg(" - Mode bits = 0x%02X, should be accepted", m);
            s.pass(SendCdb(writeBuffer(s, m, 0, 0)));
        } else if (m == 0x04 || m == 0x05) {
            log_msg(" - Mode = 0x%02X, would corrupt the firmware", m);
            log_msg(" - Microcode programming will not be tested");
        } else {
            log_msg(" - Mode bits = 0x%02X, should be rejected", m);
            rejected(s, writeBuffer(s, m, 0, 0), 1, 3);
        }
    }
}

void bufferOffsetBody(Steps& s) {
    s.options(kGood);
    dmarst("A");
    const ui32 g = static_cast<ui32>(std::pow(2.0, 2));
    setfill_buf("W");
    fill_blk_word32(0, 4, 0, kBufferSize);

    log_msg(" - Run through various contiguous buf offset values");
    for (ui32 o = 0; o <= 255; ++o) {
        log_msg(" - Issue cmd with buffer offset = 0x%06X", o);
        const Cdb cdb = writeBuffer(s, 0x02, o, kBufferSize - o);
        if (o % g == 0) {
            log_msg(" - This buffer offset should be accepted");
            s.options(kGood);
            s.pass(SendCdb(cdb));
        } else {
            log_msg(" - This buffer offset should be rejected");
            rejected(s, cdb, 3, 7);
        }
    }

    log_msg(" - Run through some allowable buf offset values");
    for (ui32 o = g; o <= kBufferSize; o *= g) {
        log_msg(" - Issue cmd with buffer offset = 0x%06X", o);
        log_msg(" - This buffer offset should be accepted");
        dmaset("W", o);
        dmarst("R");
        setfill_buf("R");
        fill_const(0, 0, kBufferSize);
        s.options(kGood);
        s.pass(SendCdb(writeBuffer(s, 0x02, o, kBufferSize - o)));
        s.pass(SendCdb(bufferCdb(s, 0x3C, 0x02, o, kBufferSize - o)));
        for (ui32 i = 0; i < kBufferSize - o; ++i) {
            const ui8 expected = get_byte("W", o + i), actual = get_byte("R", i);
            if (expected == actual) continue;
            log_msg(" - Read buffer failed at address = 0x%06X", i);
            log_msg(" - Data expected = 0x%02X, actual data = 0x%02X", expected, actual);
            s.fail();
        }
    }

    log_msg(" - Issue buf offset larger than the size of the buffer");
    s.options(kCheckCondition);
    s.pass(SendCdb(writeBuffer(s, 0x02, kBufferSize + 1, kBufferSize)));
    s.options(kGood);
    // The sense kept from that command, without a REQUEST SENSE.
    s.pass(s.ctx.senseCheck->CheckSenseFields(0x05, 0x2400, 0));
    s.fieldPointer(3, 7);
}

void lengthHeadings(const char* first, const char* modeLine) {
    log_msg("%s", first);
    log_msg(" - Reported buffer size is 0x%06X", kBufferSize);
    log_msg("%s", modeLine);
}

// WRITE BUFFER of the mode with the lengths from `first` to `last`: those up to `limit` are taken,
// longer ones point at byte 6 bit 7.
void lengthWalk(Steps& s, ui8 mode, ui32 first, ui32 last, ui32 step, ui32 limit) {
    for (ui32 n = first; n <= last; n += step) {
        const bool taken = n <= limit;
        s.options(taken ? kGood : kCheckCondition);
        dmarst("A");
        s.pass(SendCdb(writeBuffer(s, mode, 0, n)));
        if (taken) continue;
        s.options(kGood);
        s.sense(0x05, 0x2400);
        s.fieldPointer(6, 7);
    }
}

// Lengths up to the buffer (mode 2) and up to the buffer and its header (mode 0) are taken.
void lengthSteps(Steps& s) {
    lengthHeadings(" - Issue various values for the param list len field", " - Test with mode bits = 0x02 (DATA)");
    lengthWalk(s, 0x02, 0, 8704, 512, kBufferSize);
    lengthHeadings(" - Issue various values for the param list len field",
                   " - Test with mode bits = 0x00 (HEADER & DATA)");
    clearHeader();
    lengthWalk(s, 0x00, 7680, 8704, 4, kBufferSize + kHeaderBytes);
}

void oddLengthSteps(Steps& s) {
    lengthHeadings(" - Issue odd byte values for the param list len field",
                   " - Test with mode bits = 0x00 (HEADER & DATA)");
    clearHeader();
    for (ui32 n = 3; n <= 511; n += 2) {
        dmarst("A");
        rejected(s, writeBuffer(s, 0x00, 0, n), 6, 7);
    }
}

void headerAndDataBody(Steps& s) {
    s.options(kGood);
    setfill_buf("W");
    const Cdb cdb = writeBuffer(s, 0x00, 0, 256);
    for (ui8 h = 0; h < kHeaderBytes; ++h) {
        for (ui8 p = 0; p < 8; ++p) {
            const ui8 mask = static_cast<ui8>(1u << p);
            log_msg(" - Verify the header is res. for mode = 0x00 (HDR & DATA)");
            log_msg(" - Issue cmd setting header byte #%d, bit mask = 0x%02X", h, mask);
            for (ui8 i = 0; i < kHeaderBytes; ++i) put_byte("W", i, i == h ? mask : 0);
            dmarst("A");
            s.options(kCheckCondition);
            s.pass(SendCdb(cdb));
            s.options(kGood);
            // The header is parameter data: C/D 0.
            s.sense(0x05, 0x2600);
            s.pass(s.ctx.senseCheck->ValidateKeySpecific(0, 1, p, h));
        }
    }
    for (ui8 byte : {5, 4, 3}) {
        for (ui8 p = 0; p < 8; ++p) {
            const ui8 mask = static_cast<ui8>(1u << p);
            dmarst("A");
            log_msg(" - Verify the buf offset is res. for mode = 0x00 (HDR & DATA)");
            log_msg(" - Issue cmd setting byte #%d, bit mask = 0x%02X", byte, mask);
            Cdb offset = cdb;
            offset[byte] = mask;
            rejected(s, offset, 3, 7);
        }
    }
}

void dataModeBody(Steps& s) {
    setfill_buf("W");
    fill_blk_word32(0, 4, 0, kBufferSize);
    dmarst("A");
    s.options(kGood);
    log_msg(" - Write a incrementing pattern to the target's memory");
    s.pass(SendCdb(writeBuffer(s, 0x02, 0, kBufferSize)));
    log_msg(" - Modify the data in buffer on Z-Edaz hardware");
    fill_blk_word32(0, 2, 0, kBufferSize);
    dmarst("A");
    log_msg(" - Write 0 bytes of a inc. pattern to the target's memory");
    s.pass(SendCdb(writeBuffer(s, 0x02, 0, 0)));
    log_msg(" - Verify that we never wrote to target on the 2nd attempt");
    dmarst("A");
    fill_blk_word32(0, 4, 0, kBufferSize);
    // The test's own transfer mode returns when the scope ends, on the failure path too.
    CompareScope compare(s.ctx);
    log_msg(" - Read back what we attempted to prev. write to target");
    s.pass(SendCdb(bufferCdb(s, 0x3C, 0x02, 0, kBufferSize)));
}

void echoBufferBody(Steps& s) {
    s.options(kGood);
    const ui32 own = get_g_info("iid");
    get_g_info("tid");
    setfill_buf("W");
    dmarst("A");
    log_msg(" - Get the size of each echo buffer");
    s.pass(SendCdb(bufferCdb(s, 0x3C, 0x0B, 0, 4)));
    const ui32 size = (get_byte("R", 2) & 0x1Fu) * 256 + get_byte("R", 3);
    log_msg(" - The echo buffer size = %d(0x%02X)", size, size);
    ui32 other = 0;
    while (other < 15 && other == own) ++other;
    log_msg(" - The present initiator is #%d", other);
    // Another initiator needs a tester card: the simulated tester raises here.
    iid(0, other);
}

const SubTestLines kModeBits{"Validating mode bits test", " - Passed validation of mode bits test",
                             " - Failed validation of mode bits test"};
const SubTestLines kBufferOffset{"Validating buffer offset test", " - Passed validation of buffer offset test",
                                 " - Failed validation of buffer offset test"};
const SubTestLines kLength{"Validating param list length test", " - Passed validation of param list length test",
                           " - Failed validation of param list length test"};
// Generation 3 dumps the failed command and logs no failure line.
const SubTestLines kLength3{"Validating param list length test", " - Passed validation of param list length test",
                            ""};
const SubTestLines kHeaderAndData{"Validating combined head & data mode test",
                                  " - Passed validation of combined head & data mode test",
                                  " - Failed validation of combined head & data mode test"};
const SubTestLines kDataMode{"Validating data mode test", " - Passed validation of data mode test",
                             " - Failed validation of data mode test"};
const SubTestLines kEcho{"Validating echo buffer mode test", " - Passed validation of echo buffer mode test",
                         " - Failed validation of echo buffer mode test"};
const SubTestLines kServiceTag{"Validating service tag test", " - Passed validation of service tag test",
                               " - Failed validation of service tag test"};

}  // namespace

const WritebufVrk2Morvale::SubTest<WritebufVrk2Morvale> WritebufVrk2Morvale::kRunOrder[12] = {
    &WritebufVrk2Morvale::ProperLun,     &WritebufVrk2Morvale::ReservedFields,  &WritebufVrk2Morvale::UnusedBits,
    &WritebufVrk2Morvale::FlagLink,      &WritebufVrk2Morvale::FlushData,       &WritebufVrk2Morvale::ModeBits,
    &WritebufVrk2Morvale::BufferOffset,  &WritebufVrk2Morvale::ParamListLength, &WritebufVrk2Morvale::HeaderAndData,
    &WritebufVrk2Morvale::DataMode,      &WritebufVrk2Morvale::EchoBuffer,      &WritebufVrk2Morvale::ServiceTag,
};

i16 WritebufVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 WritebufVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 WritebufVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, kWritebuf); }
i16 WritebufVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kWritebuf); }
i16 WritebufVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kWritebuf); }
i16 WritebufVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kWritebuf); }
i16 WritebufVrk2Morvale::FlushData(ui16 n) { return generic::FlushData(Context(), n, kWritebuf); }

i16 WritebufVrk2Morvale::ModeBits(ui16 n) { return Chained(n, kModeBits, modeBitsBody); }
i16 WritebufVrk2Morvale::BufferOffset(ui16 n) { return Chained(n, kBufferOffset, bufferOffsetBody); }
i16 WritebufVrk2Morvale::ParamListLength(ui16 n) { return Chained(n, kLength, lengthSteps); }
i16 WritebufVrk3Morvale::ParamListLength(ui16 n) {
    return Guarded(n, kLength3, [](Steps& s) {
        lengthSteps(s);
        oddLengthSteps(s);
    });
}
i16 WritebufVrk2Morvale::HeaderAndData(ui16 n) { return Chained(n, kHeaderAndData, headerAndDataBody); }
i16 WritebufVrk2Morvale::DataMode(ui16 n) { return Chained(n, kDataMode, dataModeBody); }
i16 WritebufVrk2Morvale::EchoBuffer(ui16 n) { return Chained(n, kEcho, echoBufferBody); }
i16 WritebufVrk2Morvale::ServiceTag(ui16 n) {
    return Chained(n, kServiceTag, [](Steps& s) {
        s.options(kGood);
        log_msg(" - Feature not supported for present personality");
    });
}
