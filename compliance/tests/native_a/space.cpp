#include "compliance/tests/native_a/space.h"

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/tape_steps.h"

namespace {

constexpr ui16 kTimeout = 400;  // every SetCmdOptions of a SPACE sub-test
constexpr ui32 kBlock = 65536;
constexpr ui8 kEomBit = 0x40;
constexpr ui8 kFilemarkBit = 0x80;

const generic::Row kSpace{
    .cdb = MakeCdb6(0x11, 0, 0, 0, 0, 0),
    .timeout = kTimeout,
    .reserved = {{1, 0x18}, {5, 0x3C}},
    .linked = {generic::Stub::B, 5},
    .flush = {generic::Flush::Must, MakeCdb6(0x11, 0x03, 0xFF, 0xFF, 0xFF, 0x00),
              " - Issue command to flush buffered write data to tape", true},
    // Code 1 with a count of 0 stands for the IMMED bit here: it returns at once.
    .reset = {generic::HardReset::WriteAndFlush, MakeCdb6(0x11, 0x01, 0, 0, 0, 0)},
};

// SPACE with the code and a 24-bit two's-complement count; byte 1 holds the LUN bits unless bare.
i16 space(const Steps& s, ui8 code, i32 count, bool bare = false) {
    const ui32 c = static_cast<ui32>(count);
    return cdb6(0x11, bare ? code : s.lun(code), static_cast<ui8>(c >> 16), static_cast<ui8>(c >> 8),
                static_cast<ui8>(c), 0x00);
}

void writeBlocks(Steps& s, int count, const char* line = " - Write 64-default block sizes to tape") {
    log_msg("%s", line);
    for (int i = 0; i < count; ++i) s.pass(write6(kBlock));
}

void writeFilemark(Steps& s) { s.pass(write_fm(0, 0, 1)); }

void expectPosition(Steps& s, ui32 expected) {
    const ui32 p1 = s.position();
    if (p1 == expected) return;
    log_msg(" - Present logical position should be 0x%08X", expected);
    log_msg(" - Present logical position being reported as 0x%08X", p1);
    s.fail();
}

// CHECK CONDITION with NO SENSE, beginning of partition, EOM set and the information field.
void expectPastBot(Steps& s, i32 expected) {
    s.options(kGood, kTimeout);
    s.sense(0x00, 0x0004);
    const i32 info = s.info();
    if (info != expected) {
        log_msg(" - Req. Sense info bytes = %d, not the expected %d", info, expected);
        s.fail();
    }
    if (!(get_byte("S", 2) & kEomBit)) s.fail(" - Req. sense EOM bit not appropriately set");
}

// The count field (the pattern: blocks 0-63, a filemark at 64, blocks 65-128, filemarks 129-131,
// end-of-data at 132). Generation 3 adds the ignored count of a space to end-of-data and a second
// series of checks at BOT.
void countFieldBody(Steps& s, bool gen3) {
    s.options(kGood, kTimeout);
    set_fixed(0);
    RewindToBot(s);
    writeBlocks(s, 64);
    log_msg(" - Write a filemark to tape");
    writeFilemark(s);
    writeBlocks(s, 64);
    for (int i = 0; i < 3; ++i) {
        log_msg(" - Write a filemark to tape");
        writeFilemark(s);
    }
    if (gen3) {
        log_msg(" - Verify space to EOD, count field is ignored");
        RewindToBot(s);
        s.pass(space(s, 0x03, 0x00FFFF));
        RewindToBot(s);
    }

    log_msg(" - Verify forward spacing of blocks");
    RewindToBot(s);
    ui32 p0 = s.position();
    log_msg(" - Space over 32 of the 64 blocks from BOT");
    s.pass(space(s, 0, 32));
    expectPosition(s, p0 + 32);

    log_msg(" - Verify reverse spacing of blocks");
    log_msg(" - Space over 31 of the 32 blocks from present pos.");
    p0 = s.position();
    s.pass(space(s, 0, -31));
    expectPosition(s, p0 - 31);

    log_msg(" - Verify forward spacing of filemarks");
    log_msg(" - Space over 3 of the 4 filemarks from BOT");
    s.pass(rewind_tape(0));
    p0 = s.position();
    s.pass(space(s, 1, 3));
    expectPosition(s, p0 + 131);

    log_msg(" - Verify reverse spacing of filemarks");
    log_msg(" - Space over 2 of the 4 filemarks from present pos.");
    p0 = s.position();
    s.pass(space(s, 1, -2));
    expectPosition(s, p0 - 2);

    log_msg(" - Verify forward spacing of seq. filemarks");
    log_msg(" - Space over 2 seq. filemarks of the last 3 from BOT");
    s.pass(rewind_tape(0));
    p0 = s.position();
    s.pass(space(s, 2, 2));
    expectPosition(s, p0 + 131);

    log_msg(" - Verify reverse spacing of seq. filemarks");
    log_msg(" - Space over 2 of the 4 filemarks from present pos.");
    p0 = s.position();
    s.pass(space(s, 2, -2));
    expectPosition(s, p0 - 2);

    static const char* const kZeroHeadings[] = {
        " - Verify spacing 0 performs no block tape movement",
        " - Verify spacing 0 performs no filemark tape movement",
        " - Verify spacing 0 performs no seq. filemark tape movement",
    };
    for (ui8 code = 0; code < 3; ++code) {
        log_msg("%s", kZeroHeadings[code]);
        log_msg(" - Space over 32 of the 64 blocks from BOT");
        s.pass(rewind_tape(0));
        s.pass(space(s, 0, 32));
        log_msg(" - Spacing 0 does not move tape");
        p0 = s.position();
        s.pass(space(s, code, 0));
        expectPosition(s, p0);
    }

    static const char* const kBotHeadings[] = {
        " - Verify reverse spacing blocks past BOT",
        " - Verify reverse spacing filemarks past BOT",
        " - Verify reverse spacing seq. filemarks past BOT",
    };
    for (ui8 code = 0; code < 3; ++code) {
        log_msg("%s%s", kBotHeadings[code], gen3 ? " (1st case)" : "");
        s.options(kGood, kTimeout);
        s.pass(rewind_tape(0));
        s.options(kCheckCondition, kTimeout);
        s.pass(space(s, code, -100));
        s.options(kGood, kTimeout);
        s.sense(0x00, 0x0004);
        const i32 info = s.info();
        if (info != -100) {
            log_msg(" - Req. Sense info bytes = %d, not the expected -100", info);
            s.fail();
        }
        if (!(get_byte("S", 2) & kEomBit)) s.fail(" - Req. sense EOM bit not appropriately set");
    }

    if (gen3) {
        // Counts past BOT from a position away from it: the information is what was not spaced.
        struct Series {
            const char* heading;
            const char* pastBot;
            ui8 code;
            int first, last;  // the counts, from first down to last
            int passed;       // objects of the code between the position and BOT
        };
        static const Series kSeries[] = {
            {" - Verify reverse spacing blocks past BOT (2nd case)", " - Space past BOT %d blocks", 0, -65, -84, 64},
            {" - Verify reverse spacing filemarks past BOT (2nd case)", " - Space past BOT %d filemarks", 1, -2, -9, 1},
            {" - Verify reverse spacing seq. filemarks past BOT (2nd case)", " - Space past BOT %d filemarks", 2, -5,
             -14, 4},
        };
        for (const Series& r : kSeries) {
            log_msg("%s", r.heading);
            for (int n = r.first; n >= r.last; --n) {
                s.options(kGood, kTimeout);
                s.pass(rewind_tape(0));
                log_msg(" - Space out from BOT 64 logical blocks");
                s.pass(space(s, 0, 64, true));
                if (r.code >= 1) {
                    log_msg(" - Space out 1 more filemark");
                    s.pass(space(s, 1, 1, true));
                }
                if (r.code == 2) {
                    log_msg(" - Space out 64 more logical blocks");
                    s.pass(space(s, 0, 64, true));
                    log_msg(" - Space out 3 more filemark");
                    s.pass(space(s, 1, 3, true));
                }
                s.options(kCheckCondition, kTimeout);
                log_msg(r.pastBot, n);
                s.pass(space(s, r.code, n, true));
                expectPastBot(s, r.passed + n);
            }
        }
    }

    static const char* const kEodHeadings[] = {
        " - Verify forward spacing blocks past EOD",
        " - Verify forward spacing filemarks past EOD",
        " - Verify forward spacing seq. filemarks past EOD",
    };
    for (int check = 0; check < 3; ++check) {
        log_msg("%s", kEodHeadings[check]);
        // To the three filemarks before end-of-data.
        log_msg(" - Space over 64 of the 64 blocks from BOT");
        s.pass(rewind_tape(0));
        s.pass(space(s, 0, 64));
        log_msg(" - Space over 1 filemark from pres. pos.");
        s.pass(space(s, 1, 1));
        log_msg(" - Space over 64 more of the 64 blocks from pres. pos.");
        s.pass(space(s, 0, 64));
        if (check == 0) {
            log_msg(" - Space over 3 filemarks of the remaining 3");
            s.pass(space(s, 1, 3));
            s.options(kCheckCondition, kTimeout);
            log_msg(" - Space over 64 more of the 0 blocks from pres. pos.");
            s.pass(space(s, 0, 64));
        } else {
            s.options(kCheckCondition, kTimeout);
            log_msg(" - Space over 4 filemarks of the remaining 3");
            s.pass(space(s, check == 1 ? 1 : 2, 4));
        }
        s.options(kGood, kTimeout);
        s.sense(0x08, 0x0005);
        if (check == 0) {
            s.hold(s.info() == 64);
        } else if (check == 1) {
            const i32 info = s.info();
            if (info != 1) {
                log_msg(" - Req. Sense info bytes = %d, not the expected 1", info);
                s.fail();
            }
        } else {
            log_msg(" - Expecting Valid bit to be zero");
            ui32 info = 0;
            s.hold(s.ctx.senseCheck->GetInfoBytes(&info) == 1);
        }
    }
}

void codeBitsBody(Steps& s) {
    for (ui8 code = 4; code <= 7; ++code) {
        s.options(kCheckCondition, kTimeout);
        log_msg(" - Does unsupported code 0x%02X cause check condition", code);
        s.pass(space(s, code, 0));
        s.options(kGood, kTimeout);
        s.sense(0x05, 0x2400);
    }
}

void infoBytesBody(Steps& s) {
    s.options(kGood, kTimeout);
    set_fixed(0);
    RewindToBot(s);
    writeBlocks(s, 64);
    log_msg(" - Write a filemark to tape");
    writeFilemark(s);
    writeBlocks(s, 64);
    log_msg(" - Flush data to tape");
    s.pass(write_fm(0, 0, 0));
    RewindToBot(s);
    log_msg(" - Space over 32 of the 64 blocks from BOT");
    s.pass(space(s, 0, 32));
    s.options(kCheckCondition, kTimeout);
    log_msg(" - Space over 64 of the 32 remaining blocks from BOT");
    s.pass(space(s, 0, 64));
    s.options(kGood, kTimeout);
    s.sense(0x00, 0x0001);
    const i32 info = s.info();
    if (info < 0) {
        log_msg(" - Req. Sense info bytes are never to be negative...");
        s.fail(" - ...for an unsuccessful end to the SPACE cmd");
    }
    if (info != 32) {
        log_msg(" - Req. Sense info bytes = %d, not the expected 32", info);
        s.fail();
    }
    if (!(get_byte("S", 2) & kFilemarkBit)) s.fail(" - The req. sense filemark bit not appropriately set");
}

void functionalityBody(Steps& s) {
    s.options(kGood, kTimeout);
    set_fixed(0);
    log_msg(" - 1st Functional test");
    RewindToBot(s);
    for (int n = 0; n < 20; ++n) {
        log_msg(" - Write block #%d to the target", n);
        s.pass(write6(kBlock));
    }
    for (int n = 0; n < 20; ++n) {
        log_msg(" - Write filemark #%d to the target", n);
        writeFilemark(s);
    }
    log_msg(" - Write block #%d to the target", 21);
    s.pass(write6(kBlock));
    log_msg(" - Write filemark #%d to the target", 21);
    writeFilemark(s);
    RewindToBot(s);
    log_msg(" - Space over the previously %d blks", 20);
    s.pass(space(s, 0, 20, true));
    log_msg(" - Space over the previously %d filemarks", 20);
    s.pass(space(s, 2, 20, true));
    log_msg(" - Space over the previously 1 block");
    s.pass(space(s, 0, 1, true));
    log_msg(" - Space over the previously 1 filemark");
    s.pass(space(s, 1, 1, true));

    log_msg(" - 2nd Functional test");
    RewindToBot(s);
    for (int n = 0; n < 20; ++n) {
        log_msg(" - Write block #%d to the target", n);
        s.pass(write6(kBlock));
    }
    RewindToBot(s);
    log_msg(" - Space to just before EOD");
    s.pass(space(s, 0, 20, true));
    s.pass(write6(kBlock));
}

// Five 512-byte blocks of patterns 0 to 4; spaced back from end-of-data and read forward with the
// tester's compare; the count of a space to end-of-data ignored; generation 3: a count of 0 moves
// nothing.
void specialIssuesBody(Steps& s, bool gen3) {
    constexpr ui32 kSmall = 512;
    auto pattern = [](ui32 p) {
        log_msg(" - Filling 512b block with pattern %d", p);
        dmarst("A");
        fill_blk_word32(p, 4, 0, kSmall);
    };
    s.options(kGood, kTimeout);
    set_fixed(0);
    setfill_buf("W");
    log_msg(" - 1st issue: Space back from EOD");
    RewindToBot(s);
    for (ui32 p = 0; p < 5; ++p) {
        pattern(p);
        s.pass(write6(kSmall));
    }
    RewindToBot(s);
    for (int k = 0; k < 5; ++k) {
        log_msg(" - Space to EOD");
        s.pass(space(s, 3, 0, true));
        log_msg(" - Space back %d blocks", -(k + 1));
        s.pass(space(s, 0, -(k + 1), true));
        for (int j = k + 1; j >= 1; --j) {
            log_msg(" - Read verify inner loop");
            pattern(static_cast<ui32>(5 - j));
            CompareScope compare(s.ctx);
            dmarst("A");
            s.pass(read6(kSmall));
        }
    }
    const i32 counts[2] = {1, -1};
    const char* const headings[2] = {" - 2nd issue: +Count while space to EOD", " - 3rd issue: -Count while space to EOD"};
    for (int i = 0; i < 2; ++i) {
        log_msg("%s", headings[i]);
        RewindToBot(s);
        log_msg(" - Space to EOD should ignore the count field");
        s.pass(space(s, 3, counts[i], true));
        log_msg(" - Verify we are actually at EOD");
        const ui32 p = s.position();
        if (p != 5) log_msg(" - EOD should be at pos = %d, drive is reporting %d", 5, p);
    }
    if (!gen3) return;
    log_msg(" - 4th issue: 0 count causes no movement");
    RewindToBot(s);
    ui32 p0 = 0;
    if (s.ctx.utils->GetTapePosition(&p0) != 0) s.fail(" - Cannot retrieve the tape position");
    log_msg(" - Beginning tape position = %d(0x%04X)", p0, p0);
    log_msg(" - Space blocks with 0 count field");
    s.pass(space(s, 0, 0, true));
    log_msg(" - Space filemarks with 0 count field");
    s.pass(space(s, 1, 0, true));
    log_msg(" - Space seq. filemarks with 0 count field");
    s.pass(space(s, 2, 0, true));
    ui32 p1 = 0;
    if (s.ctx.utils->GetTapePosition(&p1) != 0) s.fail(" - Cannot retrieve the tape position");
    log_msg(" - Ending tape position = %d(0x%04X)", p1, p1);
    if (p0 != p1) s.fail(" - spacing 0 entities caused tape movement, this is an error");
}

const SubTestLines kCountField{"Verify count field test", " - Passed validation count field test",
                               " - Failed validation count field test"};
const SubTestLines kCodeBits{"Verify code bits test", " - Passed validation code bits test",
                             " - Failed validation code bits test"};
const SubTestLines kInfoBytes{"Verify request sense info bytes test", " - Passed validation request sense info bytes test",
                              " - Failed validation request sense info bytes test"};
const SubTestLines kFunctionality{"Validating functionality test", " - Passed validation functionality test",
                                  " - Failed validation functionality test"};
const SubTestLines kSpecialIssues{"Validating special space issues test",
                                  " - Passed validation special space issues test",
                                  " - Failed validation special space issues test"};

}  // namespace

const SpaceVrk2Morvale::SubTest<SpaceVrk2Morvale> SpaceVrk2Morvale::kRunOrder[11] = {
    &SpaceVrk2Morvale::ProperLun,     &SpaceVrk2Morvale::ReservedFields, &SpaceVrk2Morvale::UnusedBits,
    &SpaceVrk2Morvale::FlagLink,      &SpaceVrk2Morvale::FlushData,      &SpaceVrk2Morvale::HardReset,
    &SpaceVrk2Morvale::CountField,    &SpaceVrk2Morvale::CodeBits,       &SpaceVrk2Morvale::InfoBytes,
    &SpaceVrk2Morvale::Functionality, &SpaceVrk2Morvale::SpecialIssues,
};

i16 SpaceVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 SpaceVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 SpaceVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, kSpace); }
i16 SpaceVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kSpace); }
i16 SpaceVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kSpace); }
i16 SpaceVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kSpace); }
i16 SpaceVrk2Morvale::FlushData(ui16 n) { return generic::FlushData(Context(), n, kSpace); }
i16 SpaceVrk2Morvale::HardReset(ui16 n) { return generic::HardResetTest(Context(), n, kSpace); }

i16 SpaceVrk2Morvale::CountField(ui16 n) {
    return Chained(n, kCountField, [](Steps& s) { countFieldBody(s, false); });
}
i16 SpaceVrk3Morvale::CountField(ui16 n) {
    return Guarded(n, kCountField, [](Steps& s) { countFieldBody(s, true); });
}
i16 SpaceVrk2Morvale::CodeBits(ui16 n) { return Chained(n, kCodeBits, codeBitsBody); }
i16 SpaceVrk2Morvale::InfoBytes(ui16 n) { return Chained(n, kInfoBytes, infoBytesBody); }
i16 SpaceVrk2Morvale::Functionality(ui16 n) { return Chained(n, kFunctionality, functionalityBody); }
i16 SpaceVrk2Morvale::SpecialIssues(ui16 n) {
    return Chained(n, kSpecialIssues, [](Steps& s) { specialIssuesBody(s, false); });
}
i16 SpaceVrk3Morvale::SpecialIssues(ui16 n) {
    return Guarded(n, kSpecialIssues, [](Steps& s) { specialIssuesBody(s, true); });
}
