// LOG SENSE and LOG SELECT: the pages by profile, parameter pointers, page controls, the LOG SELECT
// rejection rules and the counters that follow the medium model.
#include <gtest/gtest.h>
#include <string>

#include "sim/log_pages.h"
#include "tests/sim/pages_fixture.h"

namespace {

using namespace sim;
using simtest::HasPointer;
using simtest::IsCheck;
using simtest::IsGood;
using simtest::paramCodes;
using simtest::paramValue;
using Logs = simtest::PagesTest;

// The expected reply is a four-byte header, whose last byte counts the page codes, followed by the
// codes themselves in ascending order. VRK-M2 lists 8 pages, so its reply is 12 bytes long.
TEST_F(Logs, SupportedPagesByProfile) {
    struct Row {
        const char* profile;
        std::vector<uint8_t> pages;
    };
    const Row rows[] = {
        {"VRK-M2", {0x00, 0x02, 0x03, 0x07, 0x2E, 0x32, 0x33, 0x3E}},
        {"VRK-M2/KRT/SATA", {0x00, 0x02, 0x03, 0x07, 0x2E, 0x32, 0x33, 0x3C, 0x3E}},
        {"VRK-M2/KRTX", {0x00, 0x02, 0x03, 0x07, 0x2E, 0x32, 0x33, 0x3C, 0x3E}},
        {"VRK-M2/VQ", {0x00, 0x02, 0x03, 0x07, 0x2E, 0x32, 0x33, 0x3E}},
        {"VRK TQ160", {0x00, 0x02, 0x03, 0x07, 0x2E, 0x32, 0x33, 0x3E}},
        {"VRK-P3", {0x00, 0x02, 0x03, 0x07, 0x0C, 0x0D, 0x2E, 0x33, 0x3E}},
        {"HVRK600", {0x00, 0x02, 0x03, 0x07, 0x0C, 0x0D, 0x2E, 0x32, 0x33, 0x3E}},
    };
    for (const auto& row : rows) {
        makeDrive(row.profile);
        // The count in the header stays the true number of pages even when a padding byte follows.
        // For VRK-M2/KRT/SATA that is 4 + 9 = 13 bytes, sent as 14, with the header still saying
        // 9.
        std::vector<uint8_t> expect{0x00, 0x00, 0x00, uint8_t(row.pages.size())};
        expect.insert(expect.end(), row.pages.begin(), row.pages.end());
        // The SATA bridge moves even lengths: an odd whole response gains a zero byte.
        if (std::string(row.profile).find("SATA") != std::string::npos && (expect.size() & 1)) expect.push_back(0);
        // The page control selects a set of counter values and this page holds none, so all four
        // settings must give the same bytes.
        for (uint8_t pc = 0; pc < 4; ++pc)
            for (uint16_t pointer : {0, 1, 0x8000}) {  // page 0x00 ignores the pointer
                simtest::Reply r = logSense(pc, 0x00, pointer);
                ASSERT_TRUE(IsGood(r.result)) << row.profile;
                EXPECT_EQ(r.data, expect) << row.profile << " pc " << int(pc);
            }
    }
}

// One read of a page from a given parameter pointer, with the size of the complete answer
// including the four-byte page header.
struct LengthRow {
    const char* profile;
    uint8_t page;
    uint16_t pointer;
    size_t length;  // the whole answer from that pointer
};

// The lengths follow from the parameter layout. Page 0x02 of VRK-M2 is a 4-byte header, codes 0 to
// 4 at 8 bytes each, code 5 at 12 (an 8-byte value) and code 6 at 8, which makes 64; from pointer
// 5 only 4 + 12 + 8 = 24 remain. A pointer that falls between two codes selects the next one that
// exists, so 0x6FFF and 0x7000 on page 0x3E give the same 112 bytes.
const LengthRow kLengths[] = {
    {"VRK-M2", 0x02, 0, 64},       {"VRK-M2", 0x02, 1, 56},       {"VRK-M2", 0x02, 5, 24},
    {"VRK-M2", 0x02, 6, 12},       {"VRK-M2", 0x03, 4, 32},       {"VRK-M2", 0x07, 2, 260},
    {"VRK-M2", 0x2E, 0, 324},      {"VRK-M2", 0x2E, 1, 324},      {"VRK-M2", 0x2E, 9, 284},
    {"VRK-M2", 0x2E, 64, 9},       {"VRK-M2", 0x32, 0, 80},       {"VRK-M2", 0x32, 1, 74},
    {"VRK-M2", 0x32, 2, 68},       {"VRK-M2", 0x32, 9, 12},       {"VRK-M2", 0x33, 0, 260},
    {"VRK-M2", 0x3E, 0, 136},      {"VRK-M2", 0x3E, 2, 120},      {"VRK-M2", 0x3E, 3, 112},
    {"VRK-M2", 0x3E, 0x6FFF, 112}, {"VRK-M2", 0x3E, 0x7000, 112}, {"VRK-M2", 0x3E, 0x7001, 100},
    {"VRK-M2", 0x3E, 0x8000, 100}, {"VRK-M2", 0x3E, 0x8005, 60},  {"VRK-M2", 0x3E, 0x8006, 52},
    {"VRK-M2", 0x3E, 0x9001, 44},  {"VRK-M2", 0x3E, 0x9005, 12},  {"VRK TQ160", 0x3E, 0, 28},
    {"VRK TQ160", 0x3E, 2, 12},    {"VRK-M2/VQ", 0x02, 0, 176},   {"VRK-M2/VQ", 0x03, 0x8000, 116},
    {"VRK-M2/VQ", 0x02, 0xA003, 12}, {"VRK-M2/KRT", 0x3C, 1, 174}, {"VRK-M2/KRT", 0x3C, 6, 114},
    {"VRK-M2/KRT", 0x3C, 17, 44},  {"VRK-M2/KRT", 0x3C, 21, 20},  {"VRK-P3", 0x02, 0, 352},
    {"VRK-P3", 0x02, 0x9000, 260}, {"VRK-P3", 0x02, 0x908F, 12},  {"VRK-P3", 0x03, 0, 224},
    {"VRK-P3", 0x0C, 0, 52},       {"VRK-P3", 0x0C, 3, 16},       {"VRK-P3", 0x0D, 0, 16},
    {"VRK-P3", 0x0D, 1, 10},       {"VRK-P3", 0x3E, 0, 244},      {"VRK-P3", 0x3E, 0x7000, 112},
    {"VRK-P3", 0x3E, 0x9005, 12},
};

TEST_F(Logs, ParameterPointersSelectTheParametersFromTheirCodeOn) {
    for (const auto& row : kLengths) {
        makeDrive(row.profile);
        for (uint8_t pc = 0; pc < 4; ++pc) {
            // The largest allocation length gets the whole answer, which then serves as the
            // reference for the shortened reads below.
            simtest::Reply r = logSense(pc, row.page, row.pointer, 0xFFFF);
            SCOPED_TRACE(testing::Message() << row.profile << " page " << int(row.page) << " pointer " << row.pointer);
            ASSERT_TRUE(IsGood(r.result));
            ASSERT_EQ(r.data.size(), row.length);
            EXPECT_EQ(r.data[0], row.page);
            // The page length field leaves out the four header bytes, so a 64-byte answer reports
            // 60.
            EXPECT_EQ(be::get16(r.data.data() + 2), row.length - 4);
            std::vector<uint16_t> codes = paramCodes(r.data);
            // Calling front() on an empty vector is undefined, so the first code is looked at only
            // when there is one.
            if (!codes.empty()) {
                // The first code may be greater than the pointer, because the pointer need not
                // name an existing parameter.
                EXPECT_GE(codes.front(), row.pointer);
            }
            EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
            // Cut to any allocation length, byte for byte the same.
            for (uint16_t n : {uint16_t(0), uint16_t(3), uint16_t(row.length - 1)}) {
                // The cuts fall before the first byte, inside the page header and one byte short
                // of the end. An allocation length of zero is no error and returns no data, and a
                // cut answer keeps the page length of the full one because its bytes must match.
                simtest::Reply cut = logSense(pc, row.page, row.pointer, n);
                ASSERT_EQ(cut.data.size(), n);
                EXPECT_TRUE(std::equal(cut.data.begin(), cut.data.end(), r.data.begin()));
            }
        }
    }
}

TEST_F(Logs, ControlBytesAndParameterLengths) {
    makeDrive("VRK-M2");
    simtest::Reply p2 = logSense(1, 0x02, 0, 64);
    // These are the offsets of the seven parameter headers. They are 8 bytes apart except after
    // 44, where parameter 5 with its longer value takes 12. The control byte is the third byte of
    // a header.
    for (size_t o : {4, 12, 20, 28, 36, 44, 56}) EXPECT_EQ(p2.data[o + 2], 0x60) << o;
    // Byte 47 is the length byte of parameter 5, whose header starts at 44.
    EXPECT_EQ(p2.data[47], 8) << "total bytes processed has an 8-byte value";
    simtest::Reply ta = logSense(0, 0x2E, 0, 324);
    for (int f = 1; f <= 64; ++f) {
        // Each flag takes five bytes, a four-byte header and a one-byte value, after the page
        // header. Flag 1 is therefore at offset 4 and flag 64 at 319, which ends the page at 324.
        size_t o = 5 * f - 1;
        ASSERT_EQ(be::get16(ta.data.data() + o), f);
        ASSERT_EQ(ta.data[o + 2], 0x60);
        ASSERT_EQ(ta.data[o + 3], 1);
    }
    simtest::Reply ds = logSense(0, 0x3E, 0, 136);
    EXPECT_EQ(paramValue(ds.data, 0x0000), 0x00010000);
    // The mask leaves out bits 24 to 26, so those three may have any value while every other bit
    // must be zero.
    EXPECT_EQ(paramValue(ds.data, 0x0001) & 0xF8FFFFFF, 0);
    for (uint16_t c : {0x0002, 0x8000, 0x8003, 0x9000, 0x9003}) EXPECT_NE(paramValue(ds.data, c), 0) << c;
    // Parameters on this page differ in length, so the walk steps by each header's own length byte
    // plus the four header bytes.
    for (size_t o = 4; o < ds.data.size(); o += 4 + ds.data[o + 3]) EXPECT_EQ(ds.data[o + 2], 0x40);
    simtest::Reply wl = logSense(0, 0x33, 0, 260);
    // Page 0x33 holds sixteen entries of 16 bytes after its header: 4 + 16 * 16 = 260.
    for (size_t o = 4; o < 260; o += 16) EXPECT_EQ(wl.data[o + 2], 0x60);
    // The drive usage page: control 0xC0 only where every value byte is 0xFF.
    makeDrive("VRK-M2/KRT");
    simtest::Reply du = logSense(0, 0x3C, 0, 174);
    ASSERT_EQ(du.data.size(), 174u);
    // 0xAA is 170, the 174 bytes of the answer less the page header.
    EXPECT_EQ(du.data[3], 0xAA);
    for (size_t o = 4; o < 174; o += 4 + du.data[o + 3]) EXPECT_EQ(du.data[o + 2], 0x40);
    // The harness's drives: TapeAlert control 0x40, temperature 0x43.
    makeDrive("HVRK600");
    // Byte 6 is the control byte of the first flag, whose header starts at offset 4.
    EXPECT_EQ(logSense(0, 0x2E, 0, 324).data[6], 0x40);
    simtest::Reply tp = logSense(1, 0x0D, 0, 16);
    // Two parameters of six bytes make up the page length of 12. Each holds a two-byte value whose
    // second byte is the temperature: 35 in parameter 0 and 65 in parameter 1.
    EXPECT_EQ(tp.data, (std::vector<uint8_t>{0x0D, 0, 0, 0x0C, 0, 0, 0x43, 2, 0, 35, 0, 1, 0x43, 2, 0, 65}));
}

// The byte counters of page 0x32 count from power-on, whenever the page is first read.
TEST_F(Logs, TheCompressionCountersCountFromPowerOnNotFromTheFirstRead) {
    // No log page is read until all the data has been written, so counters that started only at
    // the first read would show zero here. The 32 blocks of 64 KiB are exactly 2 MiB, and without
    // compression the tape side must show the same amount as the host side.
    makeDrive("VRK-M2");
    drive().setCompression(false);
    for (int i = 0; i < 32; ++i) ASSERT_TRUE(IsGood(writeVariable(65536, i)));
    // Writes are buffered, and the rewind brings them to the medium before the tape counter is
    // checked.
    ASSERT_TRUE(IsGood(rewind()));
    simtest::Reply r = logSense(1, 0x32, 0, 0xFFFF);
    EXPECT_EQ(paramValue(r.data, 6), 2) << "megabytes from the host";
    EXPECT_EQ(paramValue(r.data, 8), 2) << "megabytes to the tape";
}

// Page 0x07 as each family lays out an event: one parameter, a pair (time stamp and text) or a run
// of that pair from a code that is a multiple of 16; 256 bytes an event everywhere.
struct EventRow {
    const char* profile;
    // The control byte expected in every parameter of every event of this profile.
    uint8_t control;
    uint16_t step;                     // codes from one event's first parameter to the next's
    std::vector<uint8_t> lengths;      // the parameters of one event
    // The code of the last parameter once 30 events are held: 29 * step + (parameters per event -
    // 1). That gives 29 = 0x1D for single parameters, 29 * 2 + 1 = 0x3B for pairs and 29 * 16 + 1
    // = 0x1D1 for runs of 16.
    uint16_t maxPointer;
};

// The lengths leave out the four-byte parameter headers. One parameter is 4 + 0xFC = 256 bytes,
// and a pair is (4 + 0x0C) + (4 + 0xEC) = 16 + 240 = 256.
const EventRow kEventRows[] = {
    {"VRK-M2", 0x61, 1, {0xFC}, 0x1D},
    {"VRK TQ160", 0x61, 1, {0xFC}, 0x1D},
    {"UltraVRK1", 0x41, 1, {0xFC}, 0x1D},
    {"HVRK220", 0x41, 2, {0x0C, 0xEC}, 0x3B},
    {"HVRK320", 0x41, 2, {0x0C, 0xEC}, 0x3B},
    {"HVRK600", 0x41, 2, {0x0C, 0xEC}, 0x3B},
    {"VRK-P3", 0x61, 16, {0x0C, 0xEC}, 0x1D1},
};

// The parameters of a page: code, control byte and value text (zero bytes dropped).
struct EventParam {
    uint16_t code;
    uint8_t control;
    // The length from the parameter header, which stays the declared one even when the text is
    // shorter because zero bytes were dropped.
    uint8_t length;
    std::string text;
};
// Splits a page into its parameters, starting after the page header. The loop needs a complete
// parameter header to go on, and each step moves at least four bytes, so it ends even on
// zero-length parameters.
std::vector<EventParam> eventParams(const std::vector<uint8_t>& page) {
    std::vector<EventParam> v;
    for (size_t o = 4; o + 4 <= page.size(); o += 4 + page[o + 3]) {
        EventParam p{be::get16(page.data() + o), page[o + 2], page[o + 3], {}};
        // The second condition stops at the end of the page, so a value that was cut off yields
        // the text that did arrive and nothing is read past the buffer.
        for (size_t i = 0; i < p.length && o + 4 + i < page.size(); ++i)
            if (page[o + 4 + i]) p.text.push_back(static_cast<char>(page[o + 4 + i]));
        v.push_back(p);
    }
    return v;
}

// Checks the page twice: with the three events a fresh drive already holds, then after 33 more,
// when only the newest 30 are kept. Each profile gets its own drive, since both the event history
// and the power-on time start anew with it.
TEST_F(Logs, ErrorEventsAreLaidOutAsEachFamilyLaysThemOut) {
    for (const auto& row : kEventRows) {
        SCOPED_TRACE(row.profile);
        makeDrive(row.profile);
        const size_t perEvent = row.lengths.size();
        simtest::Reply start = logSense(1, 0x07, 0, 0xFFFF);
        ASSERT_EQ(start.data.size(), 4u + 3 * 256) << "the start-up history";
        std::vector<EventParam> params = eventParams(start.data);
        ASSERT_EQ(params.size(), 3 * perEvent);
        for (size_t i = 0; i < params.size(); ++i) {
            // The event number times the step, plus the position within the event. For VRK-P3, i =
            // 3 is the second parameter of event 1, so its code is 16 + 1 = 0x11.
            EXPECT_EQ(params[i].code, (i / perEvent) * row.step + i % perEvent) << i;
            EXPECT_EQ(params[i].control, row.control) << i;
            EXPECT_EQ(params[i].length, row.lengths[i % perEvent]) << i;
        }
        // The text is the event's last parameter; the pair's first holds the power-on time.
        EXPECT_EQ(params[perEvent - 1].text, "Power on");
        if (perEvent == 2) {
            EXPECT_EQ(params[0].text, "00000:00:00 ");
        }

        // Three hours, four minutes and five seconds after power-on, so that each field of the
        // time stamp expected below has a different value and swapped fields would show.
        clock().sleepFor(std::chrono::seconds(3 * 3600 + 4 * 60 + 5));
        // Events go straight into the drive core, without a command that has to fail for each one.
        // The number in the text shows later which events were kept.
        for (int i = 0; i < 33; ++i) drive().withCore([&](DriveCore& c) { addErrorEvent(c, "EVENT " + std::to_string(i)); });
        simtest::Reply r = logSense(1, 0x07, 0, 0xFFFF);
        ASSERT_EQ(r.data.size(), 4u + 30 * 256) << "the last 30 events";
        params = eventParams(r.data);
        ASSERT_EQ(params.size(), 30 * perEvent);
        // With the three start-up events 36 were recorded and 30 are kept. The six that drop out
        // are the start-up events and EVENT 0 to EVENT 2, so EVENT 3 is now the oldest.
        EXPECT_EQ(params[perEvent - 1].text, "EVENT 3") << "oldest first";
        if (perEvent == 2) {
            EXPECT_EQ(params[0].text, "00003:04:05 ");
        }
        // Codes follow an event's place among those kept, not the number ever recorded: the 36th
        // event still ends at the code for place 29.
        EXPECT_EQ(params.back().code, row.maxPointer);

        // A pointer selects the parameters from its code on; past the highest code it is refused.
        simtest::Reply p = logSense(0, 0x07, row.maxPointer, 0xFFFF);
        // A pointer to the highest code returns just that one parameter, so the limit itself is
        // still valid and only the next value is refused.
        ASSERT_EQ(paramCodes(p.data), (std::vector<uint16_t>{row.maxPointer}));
        EXPECT_TRUE(IsCheck(logSense(0, 0x07, static_cast<uint16_t>(row.maxPointer + 1), 0xFFFF).result, key::kIllegalRequest,
                            asc::kInvalidFieldInCdb));
    }
}

// The walk of the harness's log sense module over the HVRK drives' page 0x07: every parameter on a
// 4-byte boundary, control byte 0x41.
TEST_F(Logs, TheHarnessWalksTheHvrkEventPageOnFourByteBoundaries) {
    for (const char* profile : {"HVRK220", "HVRK320", "HVRK600"}) {
        SCOPED_TRACE(profile);
        makeDrive(profile);
        // The text is 17 characters long, which is no multiple of four. The parameters stay
        // aligned because their lengths are fixed at 0x0C and 0xEC and the text is filled up with
        // zero bytes.
        for (int i = 0; i < 5; ++i) drive().withCore([&](DriveCore& c) { addErrorEvent(c, "ODD LENGTH TEXT " + std::to_string(i)); });
        simtest::Reply r = logSense(1, 0x07, 0, 0xFFFF);
        ASSERT_EQ(r.data[0], 0x07);
        ASSERT_EQ(r.data[1], 0x00);
        const size_t pageLength = be::get16(r.data.data() + 2);
        ASSERT_EQ(r.data.size(), pageLength + 4);
        size_t walked = 0;
        for (size_t o = 4; o < pageLength; o += 4 + r.data[o + 3], ++walked) {
            EXPECT_EQ(o % 4, 0u) << "parameter " << be::get16(r.data.data() + o);
            EXPECT_EQ(r.data[o + 2], 0x41) << "parameter " << be::get16(r.data.data() + o);
        }
        // Three start-up events and the five added here, with two parameters each. The count shows
        // that the walk did not stop early and skip the checks inside it.
        EXPECT_EQ(walked, 16u);
    }
}

// The harness's pointer read of a VRK-P3 page 0x07 from parameter pointer 2 must start at code 2
// or 0x10: the first event's run holds codes 0 and 1 only.
TEST_F(Logs, AVrkP3EventReadFromPointerTwoStartsAtTheSecondRun) {
    // A fresh VRK-P3 holds three events, with codes 0x00 and 0x01, 0x10 and 0x11, 0x20 and 0x21.
    // Pointer 2 lies in the gap after the first run and must move on to 0x10, not be refused.
    makeDrive("VRK-P3");
    simtest::Reply r = logSense(0, 0x07, 2, 0xFFFF);
    ASSERT_TRUE(IsGood(r.result));
    // Bytes 4 and 5, the first parameter's code, are read directly below, so the answer must be at
    // least that long.
    ASSERT_GE(r.data.size(), 6u);
    EXPECT_EQ(r.data[4], 0x00);
    EXPECT_EQ(r.data[5], 0x10);
    EXPECT_EQ(paramCodes(r.data), (std::vector<uint16_t>{0x10, 0x11, 0x20, 0x21}));
}

// ---- LOG SENSE refusals -------------------------------------------------------------------------

struct SenseRefusal {
    const char* profile;
    std::vector<uint8_t> cdb;
    int bit;  // -1: no bit pointer
    // The index of the CDB byte that the field pointer in the sense data must name.
    uint16_t field;
};

// The field pointer names the highest bit of the field in error, or the bit itself for a one-bit
// field. The page code takes bits 0 to 5 of byte 2, so a bad page points to bit 5 there; the
// parameter pointer starts in byte 5, so a bad pointer gives bit 7 of byte 5, even when the wrong
// value is in byte 6.
const SenseRefusal kSenseRefusals[] = {
    {"VRK-M2", {0x4D, 0x01, 0x02, 0, 0, 0, 0, 0, 0x40, 0}, 0, 1},      // SP
    {"VRK-M2", {0x4D, 0x02, 0x02, 0, 0, 0, 0, 0, 0x40, 0}, 1, 1},      // PPC
    {"VRK-M2", {0x4D, 0x03, 0x02, 0, 0, 0, 0, 0, 0x40, 0}, 0, 1},      // SP is named first
    {"VRK-M2", {0x4D, 0x00, 0x01, 0, 0, 0, 0, 0, 0x40, 0}, 5, 2},      // unsupported page
    {"VRK-M2", {0x4D, 0x00, 0x3F, 0, 0, 0, 0, 0, 0x40, 0}, 5, 2},
    {"VRK-M2", {0x4D, 0x00, 0x3C, 0, 0, 0, 0, 0, 0x40, 0}, 5, 2},      // drive usage: KRT only
    {"VRK-M2", {0x4D, 0x00, 0x02, 0, 0, 0, 7, 0, 0x40, 0}, 7, 5},      // pointer past parameter 6
    {"VRK-M2", {0x4D, 0x00, 0x3E, 0, 0, 0x90, 0x06, 0, 0x40, 0}, 7, 5},
    {"VRK-M2", {0x4D, 0x00, 0x07, 0, 0, 0, 0x1E, 0, 0x40, 0}, 7, 5},
    {"VRK-M2", {0x4D, 0x04, 0x02, 0, 0, 0, 0, 0, 0x40, 0}, 2, 1},      // reserved
    {"VRK-M2", {0x4D, 0x00, 0x02, 0x01, 0, 0, 0, 0, 0x40, 0}, 0, 3},
    {"VRK-M2", {0x4D, 0x00, 0x02, 0, 0x80, 0, 0, 0, 0x40, 0}, 7, 4},
    {"VRK-M2", {0x4D, 0x00, 0x02, 0, 0, 0, 0, 0, 0x40, 0x20}, 5, 9},   // control byte
    {"VRK-P3", {0x4D, 0x00, 0x02, 0, 0, 0x90, 0x90, 0, 0x40, 0}, -1, 5},  // no bit pointer on VRK-P3
    {"VRK-P3", {0x4D, 0x00, 0x32, 0, 0, 0, 0, 0, 0x40, 0}, 5, 2},
};

// Each command asks for data and must get none. The drive is made anew for each row, so a refused
// command can't affect the next one.
TEST_F(Logs, LogSenseRefusals) {
    for (const auto& row : kSenseRefusals) {
        makeDrive(row.profile);
        std::vector<uint8_t> buf(0x40);
        ScsiResult r = send(row.cdb, DataDirection::In, buf.data(), 0x40);
        SCOPED_TRACE(testing::Message() << row.profile << " byte " << row.field);
        ASSERT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInCdb));
        // The second argument tells where the field pointer leads: true for the CDB, as here, and
        // false for the parameter list, as in the LOG SELECT block tests.
        EXPECT_TRUE(HasPointer(r, true, row.bit, row.field));
        EXPECT_EQ(r.transferred, 0u);
    }
    // VRK-P3 takes PPC; the LUN field and the vendor bits of the control byte are ignored.
    makeDrive("VRK-P3");
    EXPECT_TRUE(IsGood(logSense(0, 0x02, 0, 0x40, true).result));
    makeDrive("VRK-M2");
    std::vector<uint8_t> buf(12);
    // 0xE0 sets the three LUN bits of byte 1 and 0xC0 the top two bits of the control byte. Lower
    // bits of the control byte are not ignored: 0x20 is refused in the table above.
    EXPECT_TRUE(IsGood(send({0x4D, 0xE0, 0, 0, 0, 0, 0, 0, 12, 0xC0}, DataDirection::In, buf.data(), 12)));
}

// The single block must still be in the buffer after each kind of log and mode command, including
// a MODE SELECT with an empty list. A command that wrote the buffer out first would bring the
// count to 0.
TEST_F(Logs, LogCommandsLeaveTheBufferAlone) {
    makeDrive("VRK-M2");
    ASSERT_TRUE(IsGood(writeVariable(65536)));
    ASSERT_EQ(drive().position().buffered, 1u);
    EXPECT_TRUE(IsGood(logSense(0, 0x00, 0, 12).result));
    EXPECT_TRUE(IsGood(logReset()));
    EXPECT_TRUE(IsGood(modeSense(true, 0, 0x00, 16).result));
    EXPECT_TRUE(IsGood(modeSelectLength(true, {}, 0)));
    EXPECT_EQ(drive().position().buffered, 1u);
}

// ---- LOG SELECT: the CDB and the list length ----------------------------------------------------

TEST_F(Logs, LogSelectCdbRules) {
    makeDrive("VRK-M2");
    struct Row {
        bool pcr, sp;
        uint8_t pc;
        size_t length;
        int bit;
        uint16_t field;
    };
    // A list together with PCR is refused at the PCR bit, whatever its length. Without PCR, an
    // empty list is a reset request, which exists only for page controls 2 and 3; with 0 or 1 it
    // is refused at bit 7 of byte 2, the top of the page control field.
    const Row rows[] = {
        {false, true, 3, 2, 0, 1},   {true, true, 3, 0, 0, 1},  // SP, also with PCR and no list
        {true, false, 3, 4, 1, 1},   {true, false, 0, 0x8000, 1, 1},
        {false, false, 0, 0, 7, 2},  {false, false, 1, 0, 7, 2},
    };
    for (const auto& row : rows) {
        ScsiResult r = logSelect(row.pcr, row.sp, row.pc, std::vector<uint8_t>(row.length), row.length);
        ASSERT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInCdb)) << row.field << " " << row.length;
        EXPECT_TRUE(HasPointer(r, true, row.bit, row.field));
    }
    // An empty list with page control 2 or 3 is valid and restores default values, so neither
    // length zero nor a clear PCR is an error in itself.
    EXPECT_TRUE(IsGood(logSelect(false, false, 2, {}, 0)));
    EXPECT_TRUE(IsGood(logSelect(false, false, 3, {}, 0)));
    EXPECT_TRUE(IsGood(logReset()));
    // The reserved fields: byte 1 bits 2-4, byte 2 bits 0-5, bytes 3-6.
    std::vector<std::pair<uint8_t, uint8_t>> reserved = {{1, 0x1C}, {2, 0x3F}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}};
    // Sets one reserved bit at a time, 3 + 6 + 4 * 8 = 41 commands in all, so that every bit must
    // be detected alone and named exactly in the sense data.
    for (auto [byte, mask] : reserved)
        for (int bit = 0; bit < 8; ++bit) {
            if (!(mask & (1 << bit))) continue;
            // The base command has PCR set and an empty list, which is valid without the extra
            // bit. The refusal can then come only from the reserved bit.
            std::vector<uint8_t> cdb{0x4C, 0x02, 0, 0, 0, 0, 0, 0, 0, 0};
            cdb[byte] |= uint8_t(1 << bit);
            ScsiResult r = send(cdb);
            ASSERT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInCdb)) << int(byte) << " " << bit;
            EXPECT_TRUE(HasPointer(r, true, bit, byte));
        }
}

// Lengths that are not sums of whole writable pages, or shorter than the page the list begins
// with, are refused in the CDB; whole-page lengths whose pages do not parse, in the list. Behind the
// SATA bridge, which moves an odd list one byte short, the length is still judged from the CDB.
TEST_F(Logs, WholePageListLengths) {
    struct Profile {
        const char* name;
        // Sums of whole pages. For VRK-M2 these are 0x40 (one error page), 0x50 (page 0x32), 0x80
        // (two error pages), 0x90 (one of each) and 0xD0 (two error pages and page 0x32). On
        // VRK-M2/VQ an error page takes 0xB0, which gives 0xB0, 0x100, 0x160 and 0x1B0 besides
        // 0x50.
        std::vector<size_t> boundaries;
        size_t errorPage;  // the error counter pages' size
    };
    const Profile profiles[] = {{"VRK-M2", {0x40, 0x50, 0x80, 0x90, 0xD0}, 0x40},
                                {"VRK-M2/MORVALE/SATA", {0x40, 0x50, 0x80, 0x90, 0xD0}, 0x40},
                                {"VRK-M2/VQ", {0x50, 0xB0, 0x100, 0x160, 0x1B0}, 0xB0}};
    for (const auto& prof : profiles) {
        makeDrive(prof.name);
        for (bool compressionFirst : {false, true}) {
            // The compliance tests' buffer: the block, then what the last longer block left there.
            std::vector<uint8_t> list = compressionBlock(0xFFFFFF1F);
            if (!compressionFirst) {
                std::vector<uint8_t> e = errorBlock(0x02, 0xFFFFFFF1);
                std::copy(e.begin(), e.end(), list.begin());
            }
            const size_t own = compressionFirst ? 80 : prof.errorPage;
            // The zero bytes behind the first page do not form a writable page, so a longer list
            // of a permitted length gets past the length check and then fails in the list.
            list.resize(0x200, 0);
            for (size_t n = 1; n <= 0x1FF; ++n) {
                // At this length the list can be exactly one whole page, so it is no refusal case
                // and is left out.
                if (n == own) continue;
                // The page control changes with the length, which runs all four values through the
                // checks without a further loop.
                ScsiResult r = logSelect(false, false, uint8_t(n % 4), list, n);
                // Being a page sum is not enough, as the length must also cover the first page.
                // With page 0x32 first, 0x40 is a sum but shorter than the 0x50 bytes that page
                // needs, so it is refused in the CDB.
                bool boundary = std::count(prof.boundaries.begin(), prof.boundaries.end(), n) && n >= own;
                SCOPED_TRACE(testing::Message() << prof.name << " first page " << (compressionFirst ? 0x32 : 0x02)
                                                << " length " << n);
                if (boundary) {
                    ASSERT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInParameterList));
                } else {
                    ASSERT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInCdb));
                    // Byte 7 is the first byte of the parameter list length, and bit 7 its highest
                    // bit.
                    ASSERT_TRUE(HasPointer(r, true, 7, 7));
                }
            }
        }
    }
}

// A list length that is a valid sum of pages but ends inside the second page: the drive reads
// nothing past the list and takes nothing from it.
TEST_F(Logs, ASecondPagePastTheListIsRefused) {
    // The list length 0x80 could be two error pages of 0x40, so it passes as a sum. The second
    // page is 0x32, though, and needs 0x50 bytes where only 0x40 are left.
    makeDrive("VRK-M2");
    std::vector<uint8_t> list = errorBlock(0x02, 7);
    std::vector<uint8_t> c = compressionBlock(0x1234);
    list.insert(list.end(), c.begin(), c.end());  // 0x90 bytes in the buffer
    ScsiResult r = logSelect(false, false, 1, list, 0x80);
    ASSERT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInCdb));
    EXPECT_TRUE(HasPointer(r, true, 7, 7));
    // The first page was complete and valid by itself, yet its value 7 must not have been stored:
    // a list is taken as a whole or not at all.
    EXPECT_EQ(paramValue(logSense(1, 0x02).data, 0x0000), 0);  // nothing applied
    // The same bytes with the full length of 0x90 are accepted, which shows that the length alone
    // caused the refusal.
    EXPECT_TRUE(IsGood(logSelect(false, false, 1, list, 0x90)));
    EXPECT_EQ(paramValue(logSense(1, 0x02).data, 0x0000), 7);
}

// ---- LOG SELECT: the parameter blocks -----------------------------------------------------------

struct BlockRow {
    bool compression;  // the 80-byte page 0x32 block, else the 64-byte page 0x02 block
    // The index of the one byte in an otherwise valid block that is replaced.
    size_t offset;
    uint8_t value;  // the byte becomes this
    int bit;        // -1: accepted
    // The byte the field pointer must name. It can lie before the changed byte: a wrong low byte
    // of the page length at offset 3 is reported at offset 2, where that field starts.
    uint16_t field;
};

// Most rows change a parameter's control byte, found at 6 and 58 on page 0x02 and at 6, 12, 18,
// 26, 34, 42 and 74 on page 0x32. Bits 6 and 5 must be set and bits 1 and 0 clear: 0xBC lacks bit
// 6, 0xDC lacks bit 5. Page 0x02 takes bits 7, 4, 3 and 2 as they come, while page 0x32 refuses
// them. A wrong value in the two-bit field of bits 3 and 2 is reported at bit 3, as for 0x64.
const BlockRow kBlockRows[] = {
    {false, 0, 0x42, 6, 0},     {false, 0, 0x82, 7, 0},     {false, 1, 0x04, 2, 1},   {false, 0, 0x05, 5, 0},
    {false, 0, 0x00, 5, 0},     {false, 0, 0x3F, 5, 0},     {false, 2, 0x01, 7, 2},   {false, 3, 0x3D, 7, 2},
    {false, 4, 0x08, 7, 4},     {false, 56, 0x80, 7, 56},   {false, 6, 0xFE, 1, 6},   {false, 6, 0xBC, 6, 6},
    {false, 58, 0xDC, 5, 58},   {false, 6, 0xFD, 0, 6},     {false, 7, 0x08, 7, 7},   {false, 47, 0x04, 7, 47},
    {false, 6, 0x7C, -1, 0},    {false, 6, 0xE0, -1, 0},    {false, 6, 0xEC, -1, 0},  {false, 8, 0xFF, -1, 0},
    {true, 0, 0x72, 6, 0},      {true, 3, 0x40, 7, 2},      {true, 4, 0x10, 7, 4},    {true, 6, 0xE0, 7, 6},
    {true, 12, 0x20, 6, 12},    {true, 18, 0x40, 5, 18},    {true, 26, 0x70, 4, 26},  {true, 34, 0x64, 3, 34},
    {true, 42, 0x62, 1, 42},    {true, 74, 0x61, 0, 74},    {true, 7, 0x04, 7, 7},    {true, 19, 0x02, 7, 19},
    {true, 20, 0xFF, -1, 0},
};

TEST_F(Logs, ParameterBlockChecks) {
    makeDrive("VRK-M2");
    for (const auto& row : kBlockRows)
        for (uint8_t pc = 0; pc < 4; ++pc) {
            // Starts from a fresh valid block for each command, so the replaced byte is the only
            // thing that can be wrong with it.
            std::vector<uint8_t> block = row.compression ? compressionBlock(0) : errorBlock(0x02, 0);
            block[row.offset] = row.value;
            ScsiResult r = logSelect(false, false, pc, block);
            SCOPED_TRACE(testing::Message() << (row.compression ? "page 0x32" : "page 0x02") << " offset " << row.offset
                                            << " value " << int(row.value) << " pc " << int(pc));
            if (row.bit < 0) {
                ASSERT_TRUE(IsGood(r));
                continue;
            }
            ASSERT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInParameterList));
            EXPECT_TRUE(HasPointer(r, false, row.bit, row.field));
        }
}

// Each code must be greater than the one before it, so a repeated code is as wrong as a smaller
// one. The field pointer names the first byte of the offending parameter.
TEST_F(Logs, ParameterCodesMustAscend) {
    makeDrive("VRK-M2");
    // Builds a complete page from any sequence of codes. Each parameter gets the length that
    // belongs to its code, so the order of the codes is the only thing wrong.
    auto block = [](uint8_t page, std::vector<uint16_t> codes) {
        be::Writer w;
        w.u8(page);
        w.u8(0);
        w.u16(page == 0x32 ? 0x4C : 0x3C);
        for (uint16_t c : codes) {
            // On page 0x32 codes 0 and 1 have two-byte values and the rest four; on the error
            // pages code 5 has eight bytes and the rest four.
            uint8_t len = page == 0x32 ? (c < 2 ? 2 : 4) : (c == 5 ? 8 : 4);
            w.u16(c);
            w.u8(page == 0x32 ? 0x60 : 0xFC);
            w.u8(len);
            w.zeros(len);
        }
        return w.buffer();
    };
    struct Row {
        std::vector<uint8_t> list;
        uint16_t field;
    };
    // The field is the offset of the first code that does not ascend. For codes 0, 2, 1 on page
    // 0x03 the third parameter starts at 4 + 8 + 8 = 20. In the first row the list begins with
    // code 1, but the pointer names the second 6 at offset 56, so a skipped code is not what gets
    // reported.
    const Row rows[] = {
        {block(0x02, {1, 2, 3, 4, 5, 6, 6}), 56},
        {block(0x03, {0, 2, 1, 3, 4, 5, 6}), 20},
        {block(0x02, {0, 1, 2, 3, 4, 4, 5}), 44},
        {block(0x32, {0, 1, 2, 4, 3, 5, 6, 7, 8, 9}), 32},
        {block(0x32, {0, 1, 2, 3, 4, 5, 6, 7, 9, 9}), 72},
    };
    for (const auto& row : rows) {
        // Repeated or swapped codes must still add up to a whole page, otherwise the list would be
        // refused for its length and the order never looked at.
        ASSERT_EQ(row.list.size(), row.list[0] == 0x32 ? 80u : 64u);
        ScsiResult r = logSelect(false, false, 1, row.list);
        ASSERT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInParameterList)) << row.field;
        EXPECT_TRUE(HasPointer(r, false, 7, row.field));
    }
}

TEST_F(Logs, PartialListsOnTheHarnessDrives) {
    makeDrive("HVRK600");
    // A twelve-byte page with one parameter: page header, parameter header and four value bytes. A
    // page length of 8 therefore matches the bytes present, and 100 claims more than the list
    // holds.
    auto block = [](uint8_t page, uint8_t pageLength, uint8_t code, uint8_t control, uint8_t length) {
        return std::vector<uint8_t>{page, 0, 0, pageLength, 0, code, control, length, 0, 0, 0, 8};
    };
    auto two = [&](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Row {
        std::vector<uint8_t> list;
        // The list length put in the CDB. It is kept apart from the list's size so that the last
        // row can announce 11 bytes of a 12-byte page.
        size_t length;
        AscQ code;
    };
    const Row rows[] = {
        {two(block(3, 8, 2, 0x60, 4), block(2, 8, 2, 0x60, 4)), 24, asc::kInvalidFieldInParameterList},  // out of order
        {block(1, 8, 5, 0x60, 8), 12, asc::kInvalidFieldInParameterList},                                  // not writable
        {block(2, 8, 5, 0x20, 8), 12, asc::kInvalidFieldInParameterList},                                  // DS clear
        {block(2, 8, 5, 0x40, 8), 12, asc::kInvalidFieldInParameterList},                                  // TSD clear
        {block(2, 8, 5, 0x61, 8), 12, asc::kInvalidFieldInParameterList},                                  // LP
        {block(2, 100, 5, 0x60, 8), 12, asc::kInvalidFieldInCdb},                                          // page past the list
        {block(2, 8, 7, 0x60, 8), 12, asc::kInvalidFieldInParameterList},                                  // unknown code
        {two(block(2, 20, 2, 0x60, 4), block(2, 8, 0, 0x60, 4)), 24, asc::kInvalidFieldInParameterList},
        {two(block(3, 8, 2, 0x60, 4), block(3, 8, 2, 0x60, 4)), 24, asc::kInvalidFieldInParameterList},  // twice
        {block(2, 8, 5, 0x60, 8), 11, asc::kInvalidFieldInCdb},                                            // truncated
    };
    for (const auto& row : rows) {
        ScsiResult r = logSelect(false, false, 3, row.list, row.length);
        EXPECT_TRUE(IsCheck(r, key::kIllegalRequest, row.code)) << int(row.list[0]) << " " << int(row.list[3]);
    }
    // One parameter of a page is a whole list here.
    ASSERT_TRUE(IsGood(logSelect(false, false, 1, {2, 0, 0, 12, 0, 5, 0x60, 8, 0, 0, 0, 0, 0, 0, 0, 8})));
    // The value 8 arrives in parameter 5 although the list carried no other parameter. VRK-M2
    // would refuse such a 16-byte list, since it accepts only whole pages.
    EXPECT_EQ(paramValue(logSense(1, 0x02, 0, 64).data, 5), 8);
}

// ---- page controls and resets -------------------------------------------------------------------

uint32_t base(uint8_t page, uint8_t pc) { return ~(uint32_t(0xE) << (4 * ((page - 2) * 4 + pc))); }

class PcLogs : public Logs {
protected:
    void setAllNonDefault() {
        // Stores a different value in each of the eight sets, two pages by four page controls.
        // base() clears three bits in a different hex digit for each: page 0x02 with page control
        // 0 gets 0xFFFFFFF1, page 0x03 with page control 1 gets 0xFF1FFFFF. A value that ends up
        // in the wrong set can then be recognised.
        for (uint8_t page : {0x02, 0x03})
            for (uint8_t pc = 0; pc < 4; ++pc) ASSERT_TRUE(IsGood(logSelect(false, false, pc, errorBlock(page, base(page, pc)))));
        ASSERT_TRUE(IsGood(logSelect(false, false, 0, compressionBlock(0xFFFFFF1F))));
    }
    // Reads exactly one whole page: 80 bytes for page 0x32 and 64 for the error counter pages.
    std::vector<uint8_t> page(uint8_t pc, uint8_t code) { return logSense(pc, code, 0, code == 0x32 ? 80 : 64).data; }
    // True when all ten parameters of page 0x32 are zero. Reading one page control is enough,
    // because that page has a single set of values behind all four.
    bool compressionCleared() {
        std::vector<uint8_t> p = page(1, 0x32);
        for (uint16_t c = 0; c <= 9; ++c)
            if (paramValue(p, c) != 0) return false;
        return true;
    }
};

TEST_F(PcLogs, EveryPageControlKeepsItsOwnValues) {
    makeDrive("VRK-M2");
    setAllNonDefault();
    // Compares whole pages, headers and control bytes included, with the blocks that were written.
    for (uint8_t code : {0x02, 0x03})
        for (uint8_t pc = 0; pc < 4; ++pc) EXPECT_EQ(page(pc, code), errorBlock(code, base(code, pc))) << int(code) << " " << int(pc);
    std::vector<uint8_t> expect = compressionBlock(0xFFFFFF1F);
    for (uint8_t pc = 0; pc < 4; ++pc) {
        std::vector<uint8_t> p = page(pc, 0x32);
        ASSERT_EQ(p.size(), 80u);
        EXPECT_TRUE(std::equal(p.begin(), p.begin() + 4, expect.begin()));
        // Bytes 4 to 15 are left out. They hold parameters 0 and 1, the two compression ratios,
        // which are not compared with what was written.
        EXPECT_TRUE(std::equal(p.begin() + 16, p.end(), expect.begin() + 16)) << "pc " << int(pc);
    }
}

// Each part begins by giving every set its own value again, so that what one reset changed can't
// hide what the next one does.
TEST_F(PcLogs, ResetsByPageControlPcrAndHardReset) {
    makeDrive("VRK-M2");
    setAllNonDefault();
    ASSERT_TRUE(IsGood(logSelect(false, false, 2, {}, 0)));  // thresholds
    for (uint8_t code : {0x02, 0x03}) {
        // The thresholds now equal the default thresholds, which are the values stored through
        // page control 2 and not zeros. The cumulative values must be untouched.
        EXPECT_EQ(page(0, code), page(2, code));
        EXPECT_EQ(page(1, code), errorBlock(code, base(code, 1)));
    }
    EXPECT_FALSE(compressionCleared());

    setAllNonDefault();
    ASSERT_TRUE(IsGood(logSelect(false, false, 3, {}, 0)));  // cumulative values and page 0x32
    for (uint8_t code : {0x02, 0x03}) {
        EXPECT_EQ(page(1, code), page(3, code));
        EXPECT_EQ(page(0, code), errorBlock(code, base(code, 0)));
    }
    EXPECT_TRUE(compressionCleared());

    setAllNonDefault();
    drive().hardReset();
    // The reset leaves a unit attention, which must be taken here or it would end the first LOG
    // SENSE below.
    ASSERT_TRUE(IsCheck(tur(), key::kUnitAttention, AscQ{0x29, 0x02}));
    for (uint8_t code : {0x02, 0x03}) {
        // A hard reset does the work of both page control resets: thresholds and cumulative values
        // each return to their stored defaults.
        EXPECT_EQ(page(0, code), page(2, code));
        EXPECT_EQ(page(1, code), page(3, code));
    }
    EXPECT_TRUE(compressionCleared());

    setAllNonDefault();
    ASSERT_TRUE(IsGood(logReset()));
    for (uint8_t code : {0x02, 0x03})
        for (uint8_t pc = 0; pc < 4; ++pc) {
            std::vector<uint8_t> p = page(pc, code);
            // PCR goes further than the other resets. It clears the default sets as well, so all
            // four page controls read zero, and the control byte is back at 0x60.
            for (uint16_t c = 0; c <= 6; ++c) EXPECT_EQ(paramValue(p, c), 0) << int(code) << " " << int(pc) << " " << c;
            EXPECT_EQ(p[6], 0x60);
        }
    EXPECT_TRUE(compressionCleared());
}

TEST_F(PcLogs, OtherInitiatorsGetLogParametersChanged) {
    makeDrive("VRK-M2");
    // Both initiators first get a good status, so nothing is pending for either and the unit
    // attention below can come only from the reset. The initiator that sent the reset is not told
    // about it.
    ASSERT_TRUE(IsGood(tur(0)));
    ASSERT_TRUE(IsGood(tur(1)));
    ASSERT_TRUE(IsGood(logReset()));
    EXPECT_TRUE(IsGood(tur(0)));
    EXPECT_TRUE(IsCheck(tur(1), key::kUnitAttention, asc::kLogParametersChanged));
}

// ---- counters -----------------------------------------------------------------------------------

struct Stats {
    // The ratios are percentages, where 100 means that as many bytes went to the tape as came from
    // the host. The other fields are byte counts put together from two parameters each.
    int64_t readRatio, writeRatio;
    uint64_t toHost, fromTape, fromHost, toTape;
};

Stats statsOf(const std::vector<uint8_t>& p) {
    // A byte count is split over two neighbouring parameters: whole megabytes of 1,048,576 bytes,
    // then the bytes left over. Values 1 and 524,288 stand for 1,572,864 bytes.
    auto bytes = [&](uint16_t mb) { return uint64_t(paramValue(p, mb)) * 1048576 + uint64_t(paramValue(p, mb + 1)); };
    return Stats{paramValue(p, 0), paramValue(p, 1), bytes(2), bytes(4), bytes(6), bytes(8)};
}

// The framework's check: a reported ratio within 5 % (at least 1) of 100 x host / tape, 0 without
// tape bytes.
bool ratioConsistent(int64_t ratio, uint64_t host, uint64_t tape) {
    // Without tape bytes there is nothing to divide by, and the only consistent ratio is 0.
    if (tape == 0) return ratio == 0;
    double computed = 100.0 * double(host) / double(tape);
    // For 65,536 host bytes on 32,768 tape bytes the computed ratio is 200 and 190 to 210 is
    // accepted. Below a ratio of 20 the five percent would be less than 1, so the fixed allowance
    // of 1 applies.
    return std::abs(double(ratio) - computed) <= std::max(1.0, computed * 0.05);
}

TEST_F(Logs, CountersFollowWritesReadsAndCompression) {
    makeDrive("VRK-M2");
    drive().setCompression(false);
    ASSERT_TRUE(IsGood(logReset()));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(IsGood(writeVariable(512 * 1024, i)));
    // Writing zero filemarks adds nothing to the tape but makes the drive write out its buffer, so
    // the tape count has caught up with the host count when it is read.
    ASSERT_TRUE(IsGood(writeFilemarks(0)));
    Stats s = statsOf(logSense(1, 0x32, 0, 80).data);
    EXPECT_EQ(s.writeRatio, 100);
    EXPECT_EQ(s.readRatio, 0) << "nothing read yet";
    EXPECT_EQ(s.fromHost, 3u * 512 * 1024);
    // Three blocks of 512 KiB are 1.5 MiB: one whole megabyte in parameter 6 and 524,288 bytes
    // left over in parameter 7.
    EXPECT_EQ(paramValue(logSense(1, 0x32, 0, 80).data, 6), 1) << "megabytes";
    EXPECT_EQ(paramValue(logSense(1, 0x32, 0, 80).data, 7), 512 * 1024) << "the bytes below a megabyte";
    EXPECT_EQ(s.toTape, s.fromHost);
    EXPECT_EQ(paramValue(logSense(1, 0x02, 0, 64).data, 5), 3 * 512 * 1024);

    ASSERT_TRUE(IsGood(rewind()));
    std::vector<uint8_t> buf;
    ASSERT_TRUE(IsGood(readVariable(buf, 512 * 1024)));
    s = statsOf(logSense(1, 0x32, 0, 80).data);
    EXPECT_EQ(s.toHost, 512u * 1024);
    // The amount read from tape is not tied to an exact number. It only has to agree with the
    // reported ratio.
    EXPECT_TRUE(ratioConsistent(s.readRatio, s.toHost, s.fromTape));
    EXPECT_EQ(paramValue(logSense(1, 0x03, 0, 64).data, 5), 512 * 1024);

    // With compression a repetitive block takes less tape: the ratio rises above 100 and agrees
    // with the byte counters.
    drive().setCompression(true);
    ASSERT_TRUE(IsGood(logReset()));
    ASSERT_TRUE(IsGood(rewind()));
    std::vector<uint8_t> block(65536);
    // A two-byte counter followed by two zero bytes, over and over, which compresses well. The
    // counter ends at 16,383, so it does not overflow.
    for (size_t i = 0; i < block.size(); i += 4) be::put16(block.data() + i, uint16_t(i / 4));
    ASSERT_TRUE(IsGood(writeVariable(block)));
    s = statsOf(logSense(1, 0x32, 0, 80).data);
    EXPECT_GT(s.writeRatio, 100);
    // Nothing writes the buffer out before this read, yet the tape count must already be above
    // zero: with no tape bytes, only a ratio of 0 would pass.
    EXPECT_TRUE(ratioConsistent(s.writeRatio, s.fromHost, s.toTape)) << s.writeRatio;
    EXPECT_LT(s.toTape, s.fromHost);

    // An unload resets the counters; a LOG SELECT of page 0x32 reads back until the counters move.
    ASSERT_TRUE(IsGood(writeFilemarks(0)));
    // Keeps hold of the cartridge before the unload, so that the same one can be put back in
    // afterwards.
    std::shared_ptr<Cartridge> c = drive().cartridge();
    ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0, 0})));
    drive().insertCartridge(c, false);
    EXPECT_EQ(paramValue(logSense(1, 0x02, 0, 64).data, 5), 0);
    EXPECT_EQ(statsOf(logSense(1, 0x32, 0, 80).data).fromHost, 0u);
    std::vector<uint8_t> sel = compressionBlock(0);
    be::put32(sel.data() + 52, 2);         // parameter 6: megabytes from host
    be::put32(sel.data() + 60, 0x12345);   // parameter 7: bytes from host
    ASSERT_TRUE(IsGood(logSelect(false, false, 1, sel)));
    EXPECT_EQ(statsOf(logSense(1, 0x32, 0, 80).data).fromHost, 2u * 1048576 + 0x12345);
    ASSERT_TRUE(IsGood(writeVariable(1000)));
    // Counting goes on from the values that were written, so the 1,000 new bytes are added to them
    // and the counter does not return to the drive's own total.
    EXPECT_EQ(statsOf(logSense(1, 0x32, 0, 80).data).fromHost, 2u * 1048576 + 0x12345 + 1000);
}

TEST_F(Logs, SequentialAccessPageOfTheHarnessDrives) {
    makeDrive("HVRK320");
    ASSERT_TRUE(IsGood(logReset()));
    ASSERT_TRUE(IsGood(writeVariable(4096)));
    // The page is a 4-byte header and four parameters of 12 bytes, each with an 8-byte value: 4 +
    // 4 * 12 = 52, and the page length is 48 = 0x30.
    simtest::Reply r = logSense(1, 0x0C, 0, 52);
    ASSERT_EQ(r.data.size(), 52u);
    EXPECT_EQ(r.data[3], 0x30);
    EXPECT_EQ(paramValue(r.data, 0), 4096) << "bytes from the host";
    for (size_t o = 4; o < 52; o += 12) EXPECT_EQ(r.data[o + 2], 0x60);
    // The temperature page does not reset with PCR.
    std::vector<uint8_t> before = logSense(1, 0x0D, 0, 16).data;
    ASSERT_TRUE(IsGood(logReset()));
    EXPECT_EQ(logSense(1, 0x0D, 0, 16).data, before);
    EXPECT_EQ(paramValue(logSense(1, 0x0C, 0, 52).data, 0), 0);
}

TEST_F(Logs, RawErrorCountersFollowTheVendorSetting) {
    makeDrive("VRK-M2");
    // Builds a MODE SELECT(6) list: a four-byte header without a block descriptor, then page 0x3E
    // with a length of 0x12. Those 18 bytes are the 16 characters of the setting's name and its
    // space, the digit '1' or '0', and a closing zero byte.
    auto raw = [&](char on) {
        std::vector<uint8_t> l{0, 0, 0x10, 0, 0x3E, 0x12};
        std::string t = std::string("EnaLogSnsRawErr ") + on;
        l.insert(l.end(), t.begin(), t.end());
        l.push_back(0);
        return modeSelect(false, l);
    };
    ASSERT_TRUE(IsGood(raw('1')));
    ASSERT_TRUE(IsGood(writeVariable(1000)));
    ASSERT_TRUE(IsGood(writeVariable(1000)));
    std::vector<uint8_t> p = logSense(1, 0x02, 0, 0xFFFF).data;
    std::vector<uint16_t> codes = paramCodes(p);
    // The seven standard parameters and four vendor ones. The tests that use them count by
    // position, so the number and the order matter as much as the codes.
    ASSERT_EQ(codes.size(), 11u);
    // By position, as the canned tests read them: parameter 9 bad blocks, 10 total blocks.
    EXPECT_EQ(codes[9], 0x8002);
    EXPECT_EQ(paramValue(p, 0x8002), 0);
    // One for each of the two blocks written after the setting was turned on.
    EXPECT_EQ(paramValue(p, 0x8003), 2);
    ASSERT_TRUE(IsGood(raw('0')));
    EXPECT_EQ(paramCodes(logSense(1, 0x02, 0, 0xFFFF).data).size(), 7u);
}

// ---- log exceptions (RLEC) ----------------------------------------------------------------------

class Rlec : public Logs {
protected:
    // Turns on RLEC, bit 0 of byte 2 in the control mode page. That byte is at offset 18 in the
    // list, after the 8-byte header of MODE SELECT(10), an 8-byte block descriptor and the first
    // two bytes of the page.
    void setRlec() {
        std::vector<uint8_t> ctl = selectList(true, 0x0A);
        ctl[18] |= 0x01;
        ASSERT_TRUE(IsGood(modeSelect(true, ctl)));
    }
};

// Sets a threshold of 2 and a cumulative value of 3, then shows that the same LOG SENSE posts the
// attention only when RLEC is on. The value 3 meets both criteria used: 2 means not equal to the
// threshold, 3 means greater than it.
TEST_F(Rlec, ThresholdMetPostsAUnitAttention) {
    makeDrive("VRK-M2");
    struct Row {
        uint8_t page;
        uint16_t code;
        uint8_t tmc;
    };
    const Row rows[] = {{0x02, 0, 2}, {0x02, 4, 3}, {0x03, 6, 2}, {0x03, 1, 3}};
    for (const auto& row : rows) {
        // RLEC stays on after a row has run, so each row needs a new drive for its check that
        // nothing is reported while the bit is clear.
        makeDrive("VRK-M2");
        // The offset of the parameter's value. Codes 0 to 4 are 8 bytes apart from offset 8, so
        // code 4 is at 40; code 6 comes after the longer parameter 5 and is at 60 instead of 56.
        const size_t v = row.code == 6 ? 60 : 8 + 8 * row.code;
        std::vector<uint8_t> thr = logSense(0, row.page, 0, 64).data;
        be::put32(thr.data() + v, 2);
        ASSERT_TRUE(IsGood(logSelect(false, false, 0, thr)));
        std::vector<uint8_t> cum = logSense(1, row.page, 0, 64).data;
        be::put32(cum.data() + v, 3);
        // The control byte is two bytes before the value. The mask clears bits 2 to 4, then bit 4
        // turns the comparison on and the criterion goes into bits 2 and 3. With criterion 2, 0x60
        // becomes 0x78.
        cum[v - 2] = uint8_t((cum[v - 2] & 0xE3) | 0x10 | (row.tmc << 2));
        ASSERT_TRUE(IsGood(logSelect(false, false, 1, cum)));
        ASSERT_TRUE(IsGood(logSense(1, row.page, 0, 64).result)) << "RLEC clear: nothing yet";
        EXPECT_TRUE(IsGood(tur()));
        setRlec();
        // The LOG SENSE itself still succeeds. The threshold is reported afterwards, as a unit
        // attention on the next command, and only once.
        ASSERT_TRUE(IsGood(logSense(1, row.page, 0, 64).result));
        EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, asc::kThresholdConditionMet)) << int(row.page) << " " << row.code;
        EXPECT_TRUE(IsGood(tur()));
    }
}

TEST_F(Rlec, ACounterAtItsMaximumEndsTheLogSense) {
    for (uint8_t page : {0x02, 0x03}) {
        makeDrive("VRK-M2");
        std::vector<uint8_t> cum = logSense(1, page, 0, 64).data;
        // Bytes 48 to 55 are the value of parameter 5, the total bytes processed, set here to the
        // largest 64-bit number.
        std::fill(cum.begin() + 48, cum.begin() + 56, 0xFF);
        ASSERT_TRUE(IsGood(logSelect(false, false, 1, cum)));
        // Writes a block and reads it back so that the counter moves on whichever page is being
        // tested. A plain addition would wrap around to a small number.
        ASSERT_TRUE(IsGood(writeVariable(65536)));
        ASSERT_TRUE(IsGood(rewind()));
        std::vector<uint8_t> buf;
        ASSERT_TRUE(IsGood(readVariable(buf, 65536)));
        setRlec();
        simtest::Reply r = logSense(1, page, 0, 64);
        // Unlike a threshold, a counter at its maximum shows in the status of the LOG SENSE
        // itself. Recovered error is no failure, so the whole page must still arrive.
        EXPECT_TRUE(IsCheck(r.result, key::kRecoveredError, asc::kLogCounterAtMaximum));
        EXPECT_EQ(r.data.size(), 64u) << "the data comes with it";
        EXPECT_EQ(uint64_t(paramValue(r.data, 5)), ~uint64_t(0)) << "the counter stays at its maximum";
    }
}

}  // namespace
