// The log buffer: stamping, the empty text, trimming with the cursor, the pull protocol, bounds and
// concurrent appends.
#include <cstdlib>
#include <ctime>
#include <set>
#include <thread>

#include "device/scsi_device.h"
#include "log/log_buffer.h"
#include "tests/support/fixtures.h"

namespace {

class LogBuffer : public vrktest::PlatformFixture {
protected:
    void SetUp() override {
        // Fixed to UTC before the base set-up, so that a stamp in local time does not depend on
        // the machine's zone; the tests below compare it literally, as 01/05/26 09:00:00.
        setenv("TZ", "UTC", 1);
        tzset();
        PlatformFixture::SetUp();
    }
    static void fill(CLogBuffer& b, int n) {
        CString line("line\n");
        for (int i = 0; i < n; ++i) b.AppendLine(line, FALSE);
    }
    CLogBuffer buf;
};

TEST_F(LogBuffer, EmptyTextAddsNothing) {
    // Even with a stamp requested, an empty text must not become a line holding just the stamp,
    // nor mark the buffer dirty.
    buf.AppendLine("", TRUE);
    EXPECT_EQ(0, buf.GetLineCount());
    EXPECT_FALSE(buf.IsDirty());
}

TEST_F(LogBuffer, StampGoesAfterALeadingNewline) {
    buf.AppendLine("\nabc\n", TRUE);
    buf.AppendLine("plain\n", FALSE);
    buf.AppendLine("stamped\n", TRUE);
    buf.AppendLine("two\nlines\n", FALSE);
    ASSERT_EQ(4, buf.GetLineCount());
    EXPECT_STREQ("\n01/05/26 09:00:00 - abc\n", buf.GetLine(0));
    EXPECT_STREQ("plain\n", buf.GetLine(1));
    EXPECT_STREQ("01/05/26 09:00:00 - stamped\n", buf.GetLine(2));
    EXPECT_STREQ("two\nlines\n", buf.GetLine(3)) << "one append, one line";
    EXPECT_TRUE(buf.IsDirty());
}

// Whether reading the line raises the class library's invalid-argument exception (thrown by
// pointer; the catcher deletes it).
bool raisesInvalidArgument(CLogBuffer& buf, int nLine) {
    try {
        buf.GetLine(nLine);
    } catch (CInvalidArgException* e) {
        e->Delete();
        return true;
    }
    return false;
}

TEST_F(LogBuffer, IndexOutsideTheLinesRaisesInvalidArgument) {
    fill(buf, 2);
    // Two lines give the indexes 0 and 1, so 2 is the first one past the end.
    EXPECT_TRUE(raisesInvalidArgument(buf, 2));
    EXPECT_TRUE(raisesInvalidArgument(buf, -1));
    EXPECT_NO_THROW(buf.GetLine(1));
}

TEST_F(LogBuffer, PullTakesEachLineOnceAndTheClearResetsDirty) {
    buf.AppendLine("a\n", FALSE);
    buf.AppendLine("b\n", FALSE);
    // A pull is a pair of calls: FetchNewLines hands out a reference to the lines not taken yet,
    // and ClearNewLines then counts them as taken.
    CStringArray& first = buf.FetchNewLines();
    ASSERT_EQ(2, first.GetSize());
    EXPECT_STREQ("a\n", first[0]);
    buf.ClearNewLines();
    EXPECT_FALSE(buf.IsDirty()) << "everything was taken";
    buf.AppendLine("c\n", FALSE);
    EXPECT_TRUE(buf.IsDirty());
    CStringArray& second = buf.FetchNewLines();
    ASSERT_EQ(1, second.GetSize()) << "it is taken by the next pull";
    EXPECT_STREQ("c\n", second[0]);
    buf.ClearNewLines();
    EXPECT_EQ(0, buf.FetchNewLines().GetSize());
    EXPECT_EQ(3, buf.GetLineCount()) << "pulling never removes lines";
}

// A worker's last line, written while the screen takes the lines before it, must still reach
// the screen at the next pull although nothing is logged after it.
TEST_F(LogBuffer, ALineWrittenDuringAPullIsTakenByTheNextOne) {
    buf.AppendLine("a\n", FALSE);
    ASSERT_EQ(1, buf.FetchNewLines().GetSize());
    buf.AppendLine("-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n", FALSE);  // before the clear
    // The clear may account for just the one line that the fetch returned. If it moved to the end
    // of the buffer instead, the late line would be skipped and the buffer would look clean.
    buf.ClearNewLines();
    ASSERT_TRUE(buf.IsDirty()) << "the late line is not fetched yet";
    CStringArray& next = buf.FetchNewLines();
    ASSERT_EQ(1, next.GetSize());
    EXPECT_STREQ("-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n", next[0]);
    buf.ClearNewLines();
    EXPECT_FALSE(buf.IsDirty());
}

TEST_F(LogBuffer, TrimDropsTheOldestDownTo200000AndMovesTheCursor) {
    fill(buf, 5);
    buf.FetchNewLines();
    buf.ClearNewLines();
    EXPECT_EQ(5, buf.GetCursor());
    // With the 5 lines present this makes kTrimAbove + 1, checked as 220001. Being one above the
    // limit does not trim yet; the next append does.
    fill(buf, CLogBuffer::kTrimAbove + 1 - 5);
    ASSERT_EQ(220001, buf.GetLineCount());
    // The trim removes 220001 - 200000 = 20001 lines, and the new one makes 200001, at index
    // 200000. The cursor stood at 5, less than 20001, and so becomes 0.
    buf.AppendLine("newest\n", FALSE);
    EXPECT_EQ(200001, buf.GetLineCount());
    EXPECT_EQ(0, buf.GetCursor()) << "a cursor below the number removed becomes 0";
    EXPECT_STREQ("newest\n", buf.GetLine(200000));

    CLogBuffer late;
    fill(late, 220001);
    late.FetchNewLines();
    late.ClearNewLines();
    late.AppendLine("after\n", FALSE);
    // The cursor was 220001, the whole buffer, and 220001 - 20001 = 200000: just before the line
    // added last, which the next fetch therefore returns alone.
    EXPECT_EQ(200000, late.GetCursor()) << "a larger cursor drops by the number removed";
    CStringArray& fresh = late.FetchNewLines();
    ASSERT_EQ(1, fresh.GetSize());
    EXPECT_STREQ("after\n", fresh[0]);
}

TEST_F(LogBuffer, ConcurrentAppendsNeverInterleave) {
    constexpr int kThreads = 4, kLines = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.push_back(pf::startThread([this, t] {
            for (int i = 0; i < kLines; ++i) {
                CString s;
                s.Format("thread %d line %d of many words\n", t, i);
                buf.AppendLine(s, TRUE);
            }
        }));
    }
    for (auto& th : threads) th.join();
    ASSERT_EQ(kThreads * kLines, buf.GetLineCount());
    std::set<std::string> seen;
    for (int i = 0; i < buf.GetLineCount(); ++i) {
        std::string line(buf.GetLine(i));
        int t = -1, n = -1;
        // The two skipped words are the date and the time. Both numbers must parse, and the set
        // must end up with 4 * 500 = 2000 different lines, so a mixed or repeated text shows up.
        ASSERT_EQ(2, std::sscanf(line.c_str(), "%*s %*s - thread %d line %d of many words\n", &t, &n)) << line;
        seen.insert(line);
    }
    EXPECT_EQ(static_cast<size_t>(kThreads * kLines), seen.size());
}

TEST_F(LogBuffer, LogToDocumentAppendsStampedToTheOneBuffer) {
    CLogBuffer* saved = g_pLogBuffer;
    // buf is a member of this fixture, so the global pointer is put back before the first
    // assertion; a failing ASSERT returns at once and would leave it pointing at a destroyed
    // buffer.
    g_pLogBuffer = &buf;
    LogToDocument("\nSTART: Target 0, LUN 0\n");
    g_pLogBuffer = saved;
    ASSERT_EQ(1, buf.GetLineCount());
    EXPECT_STREQ("\n01/05/26 09:00:00 - START: Target 0, LUN 0\n", buf.GetLine(0));
}

}  // namespace
