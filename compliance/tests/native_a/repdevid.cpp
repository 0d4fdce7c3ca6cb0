/*
 * Tests opcode 0xA3 with service action 0x05, which reads back a device identifier, and uses
 * opcode 0xA4 to store one first. The generic sub-tests share the row kRepdevid; the other two run
 * bodies that send their own CDBs through maintenance. Both generations use one table, and the
 * AllocLength override selects the finer steps of generation 3.
 */
#include "compliance/tests/native_a/repdevid.h"

#include "compliance/tests/native_a/generic_kinds.h"

namespace {

constexpr ui32 kIdentifierBytes = 64;
constexpr ui32 kReportBytes = 4 + kIdentifierBytes;  // the length header, then the identifier

// The reserved masks leave out the low five bits of byte 1, which hold the service action, and
// bytes 6 to 9, which hold the allocation length.
const generic::Row kRepdevid{
    .cdb = Cdb{12, {0xA3, 0x05}},
    .noLunBits = true,
    .reserved = {{1, 0xE0}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {10, 0xFF}, {11, 0x3C}},
    .linked = {generic::Stub::E, 5},
    .flush = {generic::Flush::MustNot},
};

const SubTestLines kServiceAction = VRK_SUB_TEST_LINES("service action");
const SubTestLines kAllocLength = VRK_SUB_TEST_LINES("alloc. length");

// The length fills bytes 6 to 9, high byte first, so 0x01000000 puts 0x01 in byte 6.
i16 maintenance(ui8 opcode, ui8 serviceAction, ui32 length) {
    return cdb12(opcode, serviceAction, 0, 0, 0, 0, static_cast<ui8>(length >> 24), static_cast<ui8>(length >> 16),
                 static_cast<ui8>(length >> 8), static_cast<ui8>(length), 0, 0);
}
i16 reportIdentifier(ui32 allocation) { return maintenance(0xA3, 0x05, allocation); }
i16 setIdentifier(ui32 length) { return maintenance(0xA4, 0x06, length); }

void serviceActionBody(Steps& s) {
    for (ui8 sa = 0; sa <= 0x1F; ++sa) {
        // Skips the action this command is built on, which leaves 31 of the 32 five-bit values to
        // be refused.
        if (sa == 0x05) continue;
        s.options(kCheckCondition);
        log_msg(" - Issue cmd with service action = 0x%02X", sa);
        s.pass(maintenance(0xA3, sa, 0));
        // Check condition is expected for the refused command alone, so the option goes back to
        // good before the sense data is checked.
        s.options(kGood);
        s.sense(0x05, 0x2400);
        // Bit 4 of byte 1 is the top bit of the service action field, so the pointer is the same
        // for every refused value.
        s.fieldPointer(1, 4);
    }
}

void reportStep(Steps& s, ui32 n) {
    s.pass(reportIdentifier(n));
    // Length 64 expects 64 bytes, without the identifier's last 4 because the header comes first;
    // length 70 expects the full 68.
    s.received(n <= kReportBytes ? n : kReportBytes);
}

// A 64-byte identifier cut to allocation lengths 0 to 70 (generation 2 the even ones) and to the
// powers of two from 128 to 1 GiB; the tester's 16 MiB read buffer refuses lengths from
// 0x01000000 without sending them.
void allocLengthBody(Steps& s, bool gen3) {
    s.options(kGood);
    get_g_info("iid");
    get_g_info("tid");
    setfill_buf("W");
    // With blocks of one byte every word is overwritten by the next block's: 64 zero bytes.
    fill_blk_word32(0, 1, 0, kIdentifierBytes);
    // The buffer must be filled before this call, since the command carries just the length.
    s.pass(setIdentifier(kIdentifierBytes));
    // Both step sizes land on 68, the exact report length, and go past it to 70.
    for (ui32 n = 0; n <= 70; n += gen3 ? 1 : 2) reportStep(s, n);
    for (ui32 n = 128; n <= 0x40000000; n <<= 1) reportStep(s, n);
    log_msg(" - Set ID back to zero");
    s.pass(setIdentifier(0));
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
}

}  // namespace

// Numbers 5 and 6 are slots 6 and 5.
const RepdevidVrk2Morvale::SubTest<RepdevidVrk2Morvale> RepdevidVrk2Morvale::kRunOrder[6] = {
    &RepdevidVrk2Morvale::ReservedFields, &RepdevidVrk2Morvale::UnusedBits,    &RepdevidVrk2Morvale::FlagLink,
    &RepdevidVrk2Morvale::FlushData,      &RepdevidVrk2Morvale::ServiceAction, &RepdevidVrk2Morvale::AllocLength,
};

i16 RepdevidVrk2Morvale::RunSubTests(ui16* index) { return RunWithEmptyIdentifier(kRunOrder, index, false); }
i16 RepdevidVrk3Morvale::RunSubTests(ui16* index) { return RunWithEmptyIdentifier(kRunOrder, index, true); }

i16 RepdevidVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kRepdevid); }
i16 RepdevidVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kRepdevid); }
i16 RepdevidVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kRepdevid); }
i16 RepdevidVrk2Morvale::FlushData(ui16 n) { return generic::FlushData(Context(), n, kRepdevid); }

i16 RepdevidVrk2Morvale::ServiceAction(ui16 n) { return Chained(n, kServiceAction, serviceActionBody); }

i16 RepdevidVrk2Morvale::AllocLength(ui16 n) {
    return Chained(n, kAllocLength, [](Steps& s) { allocLengthBody(s, false); });
}
i16 RepdevidVrk3Morvale::AllocLength(ui16 n) {
    return Guarded(n, kAllocLength, [](Steps& s) { allocLengthBody(s, true); });
}
