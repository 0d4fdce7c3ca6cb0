// The shared output table: routing by level, channel, audience and stamp mode, checked against the
// files' bytes; the time stamp and its rounding; the slot limit; the detail writers.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>

#include "platform/win32/windows.h"
#include "tests/support/small_file_system.h"
#include "tests/zedaz/harness_fixture.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"

namespace vrktest {
namespace {

// Opens two logs on channel 0, lets a test write through LogFile's shared slot table and compares
// the bytes that reached each file. Levels, channels, selectors and stamp flags are set per log,
// while OutputTimestamp and the virtual clock act on both. Writes come first and fileA or fileB
// last, since reading a log also closes it and ends its part in the routing.
class Logs : public HarnessFixture {
protected:
    void SetUp() override {
        HarnessFixture::SetUp();
        ASSERT_TRUE(a.Open(tmp().file("a.log").c_str(), false, 0));
        ASSERT_TRUE(b.Open(tmp().file("b.log").c_str(), false, 0));
    }
    // A test may have closed a log already through fileA or fileB, so Close has to accept a second
    // call. The logs are closed before the base fixture is torn down.
    void TearDown() override {
        a.Close();
        b.Close();
        HarnessFixture::TearDown();
    }
    std::string fileA() {
        a.Close();
        return readFile("a.log");
    }
    std::string fileB() {
        b.Close();
        return readFile("b.log");
    }
    // The stamp the clock gives now (the virtual clock stands still while the test runs).
    static std::string stampNow() {
        SYSTEMTIME t{};
        WORD micro = 0;
        ElapsedTimer::ToSystemTime(ElapsedTimer::Now(), t, micro);
        char s[64];
        // Half a millisecond or more rounds up: 99 ms and 500 microseconds print as 100. At 999 ms
        // the time stays 999, since adding one would need a fourth digit. Two blanks separate the
        // stamp from the text.
        std::snprintf(s, sizeof s, "%02d/%02d %02d:%02d:%02d.%03d  ", t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond,
                      t.wMilliseconds + (micro >= 500 && t.wMilliseconds < 999 ? 1 : 0));
        return s;
    }
    LogFile a, b;
};

TEST_F(Logs, RoutingByLevelChannelAudienceAndStampMode) {
    // a: threshold 3, channel 0, selector set, stamp flag set; b: threshold 0, channel 67, selector clear.
    ASSERT_TRUE(a.SetLevel(3));
    ASSERT_TRUE(b.SetChannel(67));
    ASSERT_TRUE(b.SetSelector(0));
    ASSERT_TRUE(b.SetStampFlag(0));
    ElapsedTimer::Calibrate();
    const std::string st = stampNow();
    struct Write {
        DWORD level;
        BYTE channel;
        int audience, stamp;
        const char* text;
        int blanks;
        bool result;
    };
    // The result says whether the arguments were accepted, not whether a log took the line: rows
    // 2, 4 and 8 return true and reach neither file. Rows 9 and 10 carry an audience and a stamp
    // mode out of range, so they are refused and not written.
    const Write writes[] = {
        {4, 0, AudienceAll, StampNever, "1 both levels pass, a's channel\r\n", 0, true},
        {2, 0, AudienceAll, StampNever, "2 below a's threshold\r\n", 0, true},
        {3, 67, AudienceAll, StampNever, "3 b's channel\r\n", 1, true},
        {9, 67, AudienceSelected, StampNever, "4 b is not selected\r\n", 0, true},
        {9, 67, AudienceUnselected, StampBySlot, "5 b unselected, its flag clear\r\n", 0, true},
        {9, 67, AudienceUnselected, StampByInverse, "6 the inverse of b's flag\r\n", 0, true},
        {9, 0, AudienceSelected, StampBySlot, "7 a's flag set\r\n", 2, true},
        {9, 0, AudienceUnselected, StampAlways, "8 a is selected\r\n", 0, true},
        {9, 0, 3, StampNever, "9 no such audience\r\n", 0, false},
        {9, 0, AudienceAll, 4, "10 no such stamp mode\r\n", 0, false},
    };
    for (const Write& w : writes) EXPECT_EQ(w.result, LogFile::Emit(w.level, w.channel, w.audience, w.stamp, w.text, w.blanks)) << w.text;
    // The CDB-log writer ignores thresholds and stamps by the slot's flag, for selected slots only.
    LogFile::WriteChannel(0, "11 channel 0\r\n");
    LogFile::WriteChannel(67, "12 b is not selected\r\n");
    // The blank lines asked for come before the stamp, not between stamp and text: row 7 gives two
    // line ends, then the stamp. Row 1 has no stamp although a's flag is set, because StampNever
    // wins over it.
    EXPECT_EQ("1 both levels pass, a's channel\r\n"
              "\r\n\r\n" + st + "7 a's flag set\r\n" +
                  st + "11 channel 0\r\n",
              fileA());
    // Rows 5 and 6 meet the same clear flag: by slot it gives no stamp, by inverse it gives one.
    EXPECT_EQ("\r\n3 b's channel\r\n"
              "5 b unselected, its flag clear\r\n" +
                  st + "6 the inverse of b's flag\r\n",
              fileB());
}

TEST_F(Logs, StandardWritersAndTheTimestampSwitch) {
    ElapsedTimer::Calibrate();
    const std::string st = stampNow();
    // With the switch off LogStandard is plain, and even StampAlways passed to Write gives no
    // stamp. LogStandardStamped and WriteChannel do not look at the switch.
    OutputTimestamp = 0;
    LogStandard("plain by the switch\r\n");
    LogStandardStamped("always stamped\r\n");
    LogFile::WriteChannel(0, "the channel writer stamps\r\n");
    LogFile::Write(4, 0, AudienceAll, StampAlways, "Write follows the switch\r\n");
    OutputTimestamp = 1;
    // The second argument asks for one blank line ahead of the stamped text.
    LogStandard("stamped by the switch\r\n", 1);
    LogStandardPlain("never stamped\r\n");
    // The separator is 71 asterisks and a line end, without a stamp even though the switch is on
    // now.
    LogFile::WriteSeparatorLine();
    const std::string expected = "plain by the switch\r\n" + st + "always stamped\r\n" + st +
                                 "the channel writer stamps\r\nWrite follows the switch\r\n\r\n" + st +
                                 "stamped by the switch\r\nnever stamped\r\n" + std::string(71, '*') + "\r\n";
    EXPECT_EQ(expected, fileA());
    EXPECT_EQ(expected, fileB());  // both slots on channel 0: every ordinary line reaches both files
}

TEST_F(Logs, DetailWritersIndentAndPassOnlyAtTheirLevel) {
    // At threshold 4 log a takes none of the lines below, so its file stays empty.
    ASSERT_TRUE(a.SetLevel(4));
    ASSERT_TRUE(b.SetLevel(3));
    OutputTimestamp = 0;
    LogFile::WriteLevel3("three\r\n");
    // Level 2 is under b's threshold of 3, so this line is lost; the lines after b drops to 0 get
    // through.
    LogFile::WriteLevel2Plain("two\r\n");
    ASSERT_TRUE(b.SetLevel(0));
    LogFile::WriteLevel1("one\r\n");
    LogFile::WriteLevel0ChannelPlain(0, "zero\r\n");
    // Both logs are on channel 0, so a line for 67 finds no taker.
    LogFile::WriteLevel0Channel(67, "not on this channel\r\n");
    LogFile::WritePlainAtLevel0("level 0\r\n");
    // A text longer than the buffer is cut: 101 characters in 102 bytes.
    const std::string longText(200, 'x');
    LogFile::WriteLevel3(longText.c_str());
    EXPECT_EQ("", fileA());
    // Each writer has its own indent: 4 blanks for level 3, 8 for level 1, 10 for the level 0
    // channel line and none for the plain one. The indent counts towards the cut, so 4 blanks
    // leave room for 97 of the 200 x.
    EXPECT_EQ("    three\r\n        one\r\n          zero\r\nlevel 0\r\n    " + std::string(97, 'x'), fileB());
}

TEST_F(Logs, ANegativeThresholdBlocksEveryLevel) {
    ASSERT_TRUE(a.SetLevel(-1));
    OutputTimestamp = 0;
    // Read as signed this level would be -2 and under b's threshold of 0. That b takes it shows
    // levels count as unsigned, and a still refuses a level this high.
    LogFile::Emit(0xFFFFFFFEu, 0, AudienceAll, StampNever, "high level\r\n");
    LogStandard("standard\r\n");
    EXPECT_EQ("", fileA());
    EXPECT_EQ("high level\r\nstandard\r\n", fileB());
}

TEST_F(Logs, SixteenSlotsAtMost) {
    EXPECT_EQ(2, LogFile::UsedSlots());
    std::vector<std::unique_ptr<LogFile>> more;
    // The fixture's two logs and these 14 fill the table of 16.
    for (int i = 0; i < 14; ++i) {
        more.push_back(std::make_unique<LogFile>());
        ASSERT_TRUE(more.back()->Open(tmp().file("more" + std::to_string(i)).c_str(), false, 0));
    }
    EXPECT_EQ(16, LogFile::UsedSlots());
    LogFile seventeenth;
    const std::string name = tmp().file("seventeenth.log");
    // Without a free slot Open fails as a whole: the log does not count as open and its own writes
    // fail too.
    EXPECT_FALSE(seventeenth.Open(name.c_str(), false, 0));
    EXPECT_FALSE(seventeenth.IsOpen());
    EXPECT_FALSE(seventeenth.WriteOwn("x"));
    // The file was closed again: an exclusive open of it succeeds.
    HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, h);
    CloseHandle(h);
    // A log destroyed while open gives its slot back.
    more.pop_back();
    EXPECT_EQ(15, LogFile::UsedSlots());
    // The handle above had to be closed first, since its share mode would have kept this Open out
    // as well. The slot comes from the log just destroyed.
    EXPECT_TRUE(seventeenth.Open(name.c_str(), false, 0));
}

TEST_F(Logs, OpenAppendReopenAndOwnWrites) {
    ASSERT_TRUE(a.WriteOwn("own\r\n"));
    a.Close();
    // Opening with true appends, so the "own" line written before survives; the last argument sets
    // the channel to 67.
    ASSERT_TRUE(a.Open(tmp().file("a.log").c_str(), true, 67));
    BYTE channel = 0;
    EXPECT_TRUE(a.GetChannel(channel));
    EXPECT_EQ(67, channel);
    LogChannelPlain(67, "appended\r\n");
    ASSERT_TRUE(a.SetStampFlag(0));
    EXPECT_TRUE(a.WriteOwn("unstamped own\r\n"));
    a.Close();
    ElapsedTimer::Calibrate();
    // Own writes follow the slot's stamp flag: the first line was written with the flag set, the
    // last after it was cleared.
    EXPECT_EQ(stampNow() + "own\r\nappended\r\nunstamped own\r\n", readFile("a.log"));
    ASSERT_TRUE(a.Open(tmp().file("a.log").c_str(), true, 67));
    // Reopen starts over: the file is emptied and the channel goes from 67 back to 0.
    EXPECT_TRUE(a.Reopen());
    EXPECT_TRUE(a.GetChannel(channel));
    EXPECT_EQ(0, channel);
    EXPECT_EQ("", fileA());
    // Reading file A closed a, so b alone answers here; once its selector is cleared no selected
    // log is left.
    EXPECT_TRUE(LogFile::AnySelectedOutput());
    b.SetSelector(0);
    EXPECT_FALSE(LogFile::AnySelectedOutput());
    EXPECT_FALSE(a.SetLevel(1));  // closed: no slot
}

// A log on a disk that filled up is said once on the screen, with the system's reason; the writes
// say they failed, as before, and the other logs keep their lines.
TEST_F(Logs, ALogThatCannotBeWrittenIsSaidOnceOnTheScreen) {
    std::filesystem::create_directories(tmp().file("small"));
    // The volume holds 64 KiB and the write below is 128 KiB, so it must run out of room.
    SmallFileSystem small(tmp().file("small"), 64 * 1024);
    if (small.root().empty()) GTEST_SKIP() << "no file system of its own can be made here";
    const std::string name = small.root() + "/full.log";
    LogFile full;
    ASSERT_TRUE(full.Open(name.c_str(), false, 0));
    const std::string big(128 * 1024, 'x');
    EXPECT_FALSE(full.WriteOwn(big.c_str()));
    // One failing log makes the whole Emit false, though a and b still get the line, as the last
    // two checks show.
    EXPECT_FALSE(LogFile::Emit(4, 0, AudienceAll, StampNever, "next\r\n"));
    const std::string said = "Unable to write log file " + name + ": ";
    // Counts how often the message appears on the screen, moving one character on after each hit
    // so the same one is not found twice.
    auto count = [&](const std::string& text) {
        int n = 0;
        for (size_t at = text.find(said); at != std::string::npos; at = text.find(said, at + 1)) ++n;
        return n;
    };
    const std::string text = screen();
    ASSERT_EQ(1, count(text)) << text;
    const size_t reason = text.find(said) + said.size();
    const size_t end = text.find("\r\n", reason);
    ASSERT_NE(end, std::string::npos) << text;
    // The reason's wording depends on the system, so the test asks only for some text between the
    // colon and the line end.
    EXPECT_GT(end, reason) << "no reason given: " << text;
    full.Close();
    // The file opened again starts afresh: its next failure is said again.
    ASSERT_TRUE(full.Open(name.c_str(), true, 0));
    EXPECT_FALSE(full.WriteOwn(big.c_str()));
    EXPECT_EQ(2, count(screen())) << screen();
    full.Close();
    EXPECT_EQ("next\r\n", fileA());
    EXPECT_EQ("next\r\n", fileB());
}

// Places the virtual clock at an exact fraction of a second and returns the stamp that a log line
// gets there.
class Stamps : public Logs {
protected:
    // Moves the virtual clock on to the next local time of day hh:mm:ss.000.
    void advanceToLocal(int hour, int minute, int second) {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        const int64_t current = ((now.wHour * 60 + now.wMinute) * 60 + now.wSecond) * 1000LL + now.wMilliseconds;
        int64_t delta = ((hour * 60 + minute) * 60 + second) * 1000LL - current;
        // A target that is now or already past today moves to tomorrow: from 10:05:03.100 to
        // 10:05:03 the difference is -100 ms, which becomes 86399900.
        if (delta <= 0) delta += 86400000;
        clock().advance(pf::Ms(delta));
    }
    std::string stampAfter(int64_t nanoseconds) {
        advanceToLocal(10, 5, 3);
        SYSTEMTIME day{};
        GetLocalTime(&day);
        // Calibrating on the full second makes the given nanoseconds the whole fraction of the
        // stamp.
        ElapsedTimer::Calibrate();
        clock().advance(pf::Ns(nanoseconds));
        a.Close();
        // Opening without append empties the file, so only this call's line is read even when a
        // test calls stampAfter several times.
        a.Open(tmp().file("a.log").c_str(), false, 0);
        LogFile::Emit(4, 0, AudienceAll, StampAlways, "x");
        char date[32];
        std::snprintf(date, sizeof date, "%02d/%02d ", day.wMonth, day.wDay);
        std::string text = fileA();
        EXPECT_EQ(0u, text.find(date)) << text;
        // The date "mm/dd " is six characters. It was checked above and changes from call to call,
        // as each one moves on to another day, so it is cut off.
        return text.substr(6);
    }
};

TEST_F(Stamps, HalfAMillisecondRoundsUpExceptAt999) {
    EXPECT_EQ("10:05:03.100  x", stampAfter(99600000));  // 10:05:03.0996
    EXPECT_EQ("10:05:03.100  x", stampAfter(99500000));
    // 99.499 ms leaves 499 microseconds, one short of rounding up.
    EXPECT_EQ("10:05:03.099  x", stampAfter(99499000));
    // 999.7 ms would round to 1000, but no carry into the next second is made and the stamp stays
    // at .999.
    EXPECT_EQ("10:05:03.999  x", stampAfter(999700000));  // 10:05:03.9997
}

}  // namespace
}  // namespace vrktest
