// What one pull of the log view costs with its window full (3,000 lines), in instructions counted
// by callgrind (the machine's load does not move the count): the frame's one-second pull as the
// program makes it, CKestrelixDoc::PullLogLines, which takes the lines logged since the last pull,
// drops as many of the oldest, rewrites the whole rich-edit control with the window and scrolls it
// to the end. It prints the pull's count, the view's share (CKestrelixView::OnUpdate) and, of that,
// the share spent finding the control's line starts (the line count and the scroll).
//
//   bench_logview [pulls, default 200]
//
// Run plainly, it runs itself under `valgrind --tool=callgrind` and reads the counts with
// callgrind_annotate. Under valgrind it only runs the pulls (headless: the scripted driver).
//
// Figures (instructions per pull, 3,000 lines of about 60 characters, 12 new lines a pull, 200 pulls):
//   the control finding its line starts anew for each line message: pull 8.04 M, view 7.95 M,
//   line starts 6.26 M
//   the control keeping its line starts with its text: pull 1.94 M, view 1.85 M, line starts 0.17 M
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/callgrind.h"
#include "bench/callgrind_counts.h"
#include "log/log_buffer.h"
#include "tests/shell/shell_fixture.h"

namespace {

unsigned g_pulls = 200;
constexpr int kNewLinesPerPull = 12;

// A line of the kinds a command block logs: its title, the CDB, a 16-byte dump line.
CString logLine(unsigned n) {
    CString s;
    switch (n % 4) {
        case 0: s.Format("01/02/25 10:%02u:%02u - START: TEST UNIT READY\n", n / 60 % 60, n % 60); break;
        case 1: s.Format("01/02/25 10:%02u:%02u - CDB: 00 00 00 00 00 00\n", n / 60 % 60, n % 60); break;
        case 2:
            s.Format("%04X: 70 00 02 00 00 00 00 0A 00 00 00 00 04 01 00 00  p...............\n",
                     (n * 16) & 0xFFFF);
            break;
        default:
            s.Format("01/02/25 10:%02u:%02u - STATUS: 0x02 CHECK CONDITION, line %u\n", n / 60 % 60, n % 60,
                     n);
            break;
    }
    return s;
}

class LogViewPull : public shelltest::ShellFixture {};

TEST_F(LogViewPull, WindowFull) {
    startApp();
    CKestrelixDoc* d = doc();
    ASSERT_NE(d, nullptr);
    unsigned n = 0;
    for (; n < static_cast<unsigned>(CKestrelixDoc::kWindowLines); ++n)
        g_pLogBuffer->AppendLine(logLine(n), FALSE);
    d->PullLogLines();
    ASSERT_EQ(d->GetWindowLineCount(), CKestrelixDoc::kWindowLines);

    CALLGRIND_ZERO_STATS;
    for (unsigned p = 0; p < g_pulls; ++p) {
        for (int i = 0; i < kNewLinesPerPull; ++i) g_pLogBuffer->AppendLine(logLine(n++), FALSE);
        CALLGRIND_TOGGLE_COLLECT;
        d->PullLogLines();
        CALLGRIND_TOGGLE_COLLECT;
    }
    CALLGRIND_DUMP_STATS_AT("pulls");
    EXPECT_EQ(d->GetWindowLineCount(), CKestrelixDoc::kWindowLines);
}

struct Counts {
    unsigned long long total = 0;       // the pulls
    unsigned long long view = 0;        // inclusive in CKestrelixView::OnUpdate
    unsigned long long lineStarts = 0;  // inclusive in the control's line starts
};

Counts readDump(const std::string& file) {
    Counts c;
    vrkbench::forEachInclusiveCount(file, [&](unsigned long long v, const std::string& line) {
        if (line.find("PROGRAM TOTALS") != std::string::npos)
            c.total = v;
        else if (line.find("CKestrelixView::OnUpdate(") != std::string::npos && v > c.view)
            c.view = v;
        else if (line.find("lineStarts") != std::string::npos && v > c.lineStarts)
            c.lineStarts = v;
    });
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) g_pulls = static_cast<unsigned>(std::atoi(argv[1]));
#ifdef VRK_NO_CALLGRIND
    std::fprintf(stderr, "bench_logview counts instructions with callgrind: it was built without valgrind\n");
    return 1;
#endif
    if (RUNNING_ON_VALGRIND) return RUN_ALL_TESTS();

    const vrkbench::SelfUnderCallgrind cg("logview");
    const std::string run = cg.command(std::to_string(g_pulls) + " >/dev/null 2>&1");
    const int rc = std::system(run.c_str());
    if (rc != 0) {
        std::fprintf(stderr, "callgrind run failed (%d): %s\n", rc, run.c_str());
        return 1;
    }
    const Counts c = readDump(cg.dump(1));
    const double pulls = g_pulls ? double(g_pulls) : 1.0;
    std::printf(
        "log view, instructions per pull (callgrind, %u pulls, window of %d lines, %d new lines a pull)\n",
        g_pulls, CKestrelixDoc::kWindowLines, kNewLinesPerPull);
    std::printf("  pull         %12.0f\n", double(c.total) / pulls);
    std::printf("  view         %12.0f\n", double(c.view) / pulls);
    std::printf("  line starts  %12.0f\n", double(c.lineStarts) / pulls);
    return 0;
}
