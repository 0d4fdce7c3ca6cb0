// Logging of the simulated tester, its reports, the seconds timer, the delays and the calls the
// simulation does not offer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <regex>
#include <string>

#include "compliance/framework/zedaz_interface.h"
#include "log/log_buffer.h"
#include "tests/compliance/framework/framework_fixture.h"

namespace {

using vrktest::FrameworkFixture;
using namespace std::chrono_literals;

const std::regex kStamp(R"(^\d\d/\d\d/\d\d \d\d:\d\d:\d\d - )");

class ZedazLog : public FrameworkFixture {};

TEST_F(ZedazLog, LineEndsAndStamps) {
    log_msg("abc\n");
    log_msg("abc");
    log_line("n=%d", 5);
    log_raw("raw %s", "text");
    log_msg("");
    const auto raw = log().rawLines();
    ASSERT_EQ(5u, raw.size());
    EXPECT_TRUE(std::regex_search(raw[0], kStamp));
    EXPECT_EQ(log().lines()[0], "abc\n");
    EXPECT_EQ(log().lines()[1], "abc\n");
    EXPECT_EQ(log().lines()[2], "n=5\n");
    EXPECT_EQ(raw[3], "raw text");  // neither a stamp nor a line end
    EXPECT_EQ(log().lines()[4], "\n");
}

// A run longer than the log buffer holds: the capture follows the trimmed front and ends with
// the run's last line, holding exactly the lines the buffer still has of it.
TEST_F(ZedazLog, TheCaptureFollowsTheBuffersTrimmedFront) {
    g_pLogBuffer->AppendLine("before the capture", FALSE);
    log().clear();
    const int n = CLogBuffer::kTrimAbove + 10;
    for (int i = 0; i < n; ++i) g_pLogBuffer->AppendLine(i == 0 ? CString("first") : CString("line"), FALSE);
    g_pLogBuffer->AppendLine("last", FALSE);
    const auto raw = log().rawLines();
    EXPECT_EQ(static_cast<size_t>(g_pLogBuffer->GetLineCount()), raw.size()) << "all held lines are the run's";
    ASSERT_FALSE(raw.empty());
    EXPECT_EQ("last", raw.back());
    EXPECT_FALSE(log().contains("first")) << "trimmed away";
    EXPECT_FALSE(log().contains("before the capture"));
    // Cleared after the trim: only what comes next.
    log().clear();
    g_pLogBuffer->AppendLine("after", FALSE);
    EXPECT_EQ(std::vector<std::string>{"after"}, log().rawLines());
}

TEST_F(ZedazLog, FormattedTextIsBounded) {
    const std::string longText(3000, 'x');
    log_msg("%s", longText.c_str());
    log_line("%s", longText.c_str());
    log_raw("%s", longText.c_str());
    const auto lines = log().lines();
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(std::string(2047, 'x') + "\n", lines[0]);
    EXPECT_EQ(std::string(511, 'x') + "\n", lines[1]);
    EXPECT_EQ(std::string(2047, 'x'), lines[2]);
}

TEST_F(ZedazLog, FailLogsItsTextAndPrototypeThenRaises) {
    expectScriptError([] { fail("Step %d failed: %s", 3, "sense"); }, "\"void fail(char *err_str,...)\"");
    EXPECT_EQ("Step 3 failed: sense\n", log().lines().at(0));
}

// Fills the write buffer's first lines with known bytes: 0x41.. and one unprintable byte per line.
void fillKnown() {
    ui8* w = sim_state().wrt_base;
    for (int i = 0; i < 64; ++i) w[i] = static_cast<ui8>(0x41 + i % 16);
    w[0x10] = 0x07;
    w[0x2F] = 0x7F;
}

TEST_F(ZedazLog, RptbufDumpsWholeLinesOfTheRange) {
    fillKnown();
    rptbuf("W", 0x10, 0x20);
    auto lines = log().lines();
    ASSERT_EQ(6u, lines.size());
    EXPECT_EQ("SIMULATED BOARD\n", lines[0]);
    EXPECT_EQ("WRITE BUFFER\n", lines[1]);
    EXPECT_EQ("          0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F        ASCII\n", lines[2]);
    EXPECT_EQ(" \n", lines[3]);
    EXPECT_EQ("000010:  07 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  .BCDEFGHIJKLMNOP\n", lines[4]);
    EXPECT_EQ("000020:  41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 7F  ABCDEFGHIJKLMNO.\n", lines[5]);

    log().clear();
    rptbuf("S", 0, 0);  // the whole sense buffer
    EXPECT_EQ(16, log().count(":  "));
    EXPECT_TRUE(log().contains("0000F0:  "));

    log().clear();
    rptbuf("r", 0x1000000 - 0x10, 0x100);  // never past the buffer's end
    EXPECT_EQ(1, log().count(":  "));
    EXPECT_TRUE(log().contains("READ BUFFER"));
}

TEST_F(ZedazLog, RptbufOfAnUnknownBufferIsAScriptError) {
    expectScriptError([] { rptbuf("x", 0, 16); }, "\"void rptbuf(char* buffer,ui32 s_add,ui32 len)\"");
    EXPECT_EQ("SIMULATED BOARD\n", log().lines().at(0));
}

TEST_F(ZedazLog, DumpStateAndDumpTester) {
    set_fixed(1);
    blk_size(0x400);
    set_timeout(30);
    dmaset("W", 0x20);
    setfill_buf("R");
    dump_state();
    EXPECT_TRUE(log().contains("The present state of the simulated ZEDAZ card is as follows:"));
    EXPECT_TRUE(log().contains(" - buffer size = 16777216(0x01000000)"));
    EXPECT_TRUE(log().contains(" - buffer to fill = read buffer"));
    EXPECT_TRUE(log().contains(" - Timeout value = 30 sec."));
    EXPECT_TRUE(log().contains(" - Fixed transfers are enabled"));
    EXPECT_TRUE(log().contains(" -   Fixed block size = 0x00000400"));
    EXPECT_TRUE(log().contains("     Offset into buffer = 32(0x00000020)"));
    EXPECT_TRUE(log().contains("     Base address         = 0x"));
    log().clear();
    EXPECT_EQ(1, dump_tester());
    EXPECT_EQ(16 + 32 + 32, log().count(":  "));
    EXPECT_EQ(3, log().count("SIMULATED BOARD"));
}

TEST_F(ZedazLog, UnofferedCallsRaiseWithTheirPrototype) {
    const std::vector<std::pair<std::function<void()>, std::string>> calls = {
        {[] { iid(0, 7); }, "\"i16 iid(ui8 ha, ui32 newid)\""},
        {[] { arb1(7); }, "\"i16 arb1(ui8 iid)\""},
        {[] { sel3(1); }, "\"i16 sel3(ui8 tid)\""},
        {[] { forceattn(1); }, "\"void forceattn(ui16 n)\""},
        {[] { get_bus_state(); }, "\"ui32 get_bus_state(void)\""},
        {[] { put_bus_state(0); }, "\"void put_bus_state(ui32 state)\""},
        {[] { test_adaptor(); }, "\"ui16 test_adaptor(void)\""},
        {[] { test_term(); }, "\"ui32 test_term(void)\""},
        {[] { wide_mode(1); }, "\"void wide_mode(ui8 width)\""},
        {[] { sync_mode(31, 10); }, "\"void sync_mode(ui8 offset,ui8 period)\""},
        {[] { ppr_parms(0, 0, 0, 0, 0); }, "\"void ppr_parms(ui8 offset, ui8 period, ui8 width, ui8 ppr_parms, ui8 tid)\""},
        {[] { get_sync("o"); }, "\"i16 get_sync(char* o_p)\""},
        {[] { enable_reselection_watch(1, 2); }, "\"i16 enable_reselection_watch(ui8 tid,ui8 iid)\""},
        {[] { disable_reselection_watch(); }, "\"i16 disable_reselection_watch(void)\""},
        {[] { lun(1); }, "\"i16 lun(ui8 logical_un)\""},
        {[] { lun_check(3); }, "\"i16 lun(ui8 logical_un)\""},
    };
    for (const auto& [call, prototype] : calls) expectScriptError(call, prototype);
    log().clear();
    EXPECT_EQ(0, lun(0));
    EXPECT_EQ(0, lun_check(0));
    EXPECT_EQ(0, get_error_count());
    EXPECT_EQ(0, buffer_hook("A"));
    EXPECT_TRUE(log().lines().empty());
}

TEST_F(ZedazLog, DelaysRunOnThePlatformClock) {
    auto t0 = clock().now();
    delay_s(15);
    EXPECT_EQ(15s, clock().now() - t0);
    t0 = clock().now();
    delay_ms(250);
    EXPECT_EQ(250ms, clock().now() - t0);
    // A negative count, also one from a product past 16 bits, is no wait at all.
    t0 = clock().now();
    delay_ms(-5);
    delay_s(33);
    EXPECT_EQ(0ms, clock().now() - t0);
}

class ZedazTimer : public FrameworkFixture {
protected:
    // Reads the timer at the middle of each second, away from the instants at which it steps.
    std::vector<ui32> readEachSecond(int n) {
        std::vector<ui32> values;
        delay_ms(500);
        for (int i = 0; i < n; ++i) {
            values.push_back(read_timer());
            delay_ms(1000);
        }
        return values;
    }
    size_t threads() { return clock().registeredCount(); }
};

TEST_F(ZedazTimer, CountsDownToZeroAndUpToTheTop) {
    set_timer(3);
    start_timer("D");
    EXPECT_EQ((std::vector<ui32>{3, 2, 1, 0, 0, 0}), readEachSecond(6));
    stop_timer();
    set_timer(0xFFFE);
    start_timer("U");
    EXPECT_EQ((std::vector<ui32>{0xFFFE, 0xFFFF, 0xFFFF}), readEachSecond(3));
    // Only "U" counts up.
    set_timer(5);
    start_timer("u");
    EXPECT_EQ((std::vector<ui32>{5, 4}), readEachSecond(2));
}

TEST_F(ZedazTimer, RestartWithinOneSecondNeitherLeaksAThreadNorCountsTwice) {
    const size_t before = threads();
    set_timer(0);
    start_timer("U");
    for (int i = 0; i < 5; ++i) {
        delay_ms(400);
        stop_timer();
        start_timer("U");
    }
    // One counting thread, and no step yet: each restart began a new second.
    EXPECT_EQ(before + 1, threads());
    EXPECT_EQ(0u, read_timer());
    delay_ms(600);
    EXPECT_EQ(0u, read_timer());
    delay_ms(500);  // 1.1 s after the last start
    EXPECT_EQ(1u, read_timer());
    delay_ms(1000);
    EXPECT_EQ(2u, read_timer());
    // A second start without a stop uses the same thread too.
    start_timer("U");
    EXPECT_EQ(before + 1, threads());
    // Stopping ends the thread at once, and no step comes after it.
    stop_timer();
    delay_ms(10);
    EXPECT_EQ(before, threads());
    EXPECT_FALSE(sim_state().timer->isRunning());
    delay_ms(3000);
    EXPECT_EQ(2u, read_timer());
}

TEST_F(ZedazTimer, SetTimerWhileCounting) {
    set_timer(10);
    start_timer("D");
    delay_ms(1500);
    EXPECT_EQ(9u, read_timer());
    set_timer(100);
    delay_ms(1000);
    EXPECT_EQ(99u, read_timer());
}

}  // namespace
