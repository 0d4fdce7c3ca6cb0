// Write Tape ("Write Entire Tape...") from its menu command: passes to the end of the tape with a
// random block or a file's first 64 KB, the cumulative count, the statistics zeroed once and dumped
// per pass, the end of the tape told apart from a failed write, a FIFO as the file, and the
// dialog's record.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/afx/core/afxcontext.h"
#include "platform/afx/ui/model.h"
#include "shell/settings/write_tools.h"
#include "sim/faults.h"
#include "tests/support/fixtures.h"
#include "tests/tools/tools_fixture.h"
#include "tools/write_tape.h"

namespace toolstest {
namespace {

using devicetest::bytesHex;

struct WtInput {
    int format = IDC_WT_TQ160;
    const char* iterations = "1";
    const char* file = nullptr;  // the file source, chosen with Browse, when set
};

Script writeTape(const WtInput& in) {
    return [in](afx::ui::DialogScript& s) {
        s.click(in.format).type(IDC_WT_ITERATIONS, in.iterations);
        if (in.file) {
            s.click(IDC_WT_FROM_FILE).click(IDC_WT_BROWSE);
        } else {
            s.click(IDC_WT_RANDOM);
        }
        s.click(IDC_WT_EXECUTE);
    };
}

std::string passLog(int i, DWORD written) {
    return "<TS>START TEST ITERATION #" + std::to_string(i) +
           "\n\n<TS>Rewinding...Please wait...\n<TS>Completed the rewinding phase\n<TS>Writing...Please wait...\n"
           "<TS>Flushing data to tape, please wait...\n<TS>Number of 64Kb blocks written to tape = " +
           std::to_string(written) +
           "\n<TS>0.0Gb written to tape\n<TS>Completed the writing phase\n<TS>Dumping serial port write statistics\n";
}

class WriteTapeTool : public ToolsFixture {};

TEST_F(WriteTapeTool, PassesToTheEndOfTheTapeAddUpAndEndWithoutARewind) {
    start();
    run(ID_TOOLS_WRITE_TAPE, IDD_WRITE_TAPE, writeTape({.iterations = "2"}));
    const auto writes = sentOf(0x0A);
    ASSERT_EQ(writes.size() % 2, 0u);
    const DWORD perPass = static_cast<DWORD>(writes.size() / 2);
    EXPECT_GT(perPass, 50u);
    EXPECT_EQ(bytesHex(writes[0].cdb), "0A 00 01 00 00 00");
    // One fill per pass: every block of a pass is the same.
    EXPECT_EQ(writes[0].dataOut, writes[perPass - 1].dataOut);
    EXPECT_EQ(tapeObjects(), perPass);  // the second pass overwrote the first
    EXPECT_EQ(drive_->position().object, perPass);
    EXPECT_FALSE(drive_->modeSettings().compression);
    ASSERT_EQ(sentOf(0x10).size(), 2u);
    EXPECT_EQ(bytesHex(sentOf(0x10)[0].cdb), "10 00 00 00 00 00");
    EXPECT_EQ(consoleCommands(), 3u);  // zstats once, wstats per pass
    EXPECT_EQ(newLog(), "\n<TS>Write Tape\n<TS>Data compression: OFF\n<TS>Fixed transfers: DISABLED\n"
                        "<TS>Total test iterations = 2\n<TS>Data pattern: 64K block of RANDOM\n"
                        "<TS>Zeroing out serial port write statistics\n" +
                            passLog(1, perPass) + passLog(2, 2 * perPass) +
                            "<TS>Writing the whole tape was successful\n");
    EXPECT_EQ(progress(), (std::vector<WPARAM>{0, 0, 100, 0, 100, 0}));
}

TEST_F(WriteTapeTool, WithoutAConsoleNoStatisticsCommandAndNoFailure) {
    start({.console = false});
    run(ID_TOOLS_WRITE_TAPE, IDD_WRITE_TAPE, writeTape({.format = IDC_WT_TQ80}));
    EXPECT_EQ(consoleCommands(), 0u);
    EXPECT_TRUE(sentOf(0x3C).empty());
    EXPECT_NE(newLog().find("<TS>Writing the whole tape was successful\n"), std::string::npos);
}

TEST_F(WriteTapeTool, TheEndOfTheTapeEndsAPassAndAnyOtherRefusalFailsTheRun) {
    start();
    // The physical end reported at once: the block counts and the pass ends normally.
    {
        auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                              sim::Sense::fixed(sim::key::kVolumeOverflow, sim::asc::kEndOfPartition),
                                              {.opcode = 0x0A, .nth = 3});
        run(ID_TOOLS_WRITE_TAPE, IDD_WRITE_TAPE, writeTape({}));
        EXPECT_EQ(sentOf(0x0A).size(), 3u);
        EXPECT_EQ(sentOf(0x10).size(), 1u);
        EXPECT_NE(newLog().find("<TS>Number of 64Kb blocks written to tape = 3\n"), std::string::npos);
        EXPECT_NE(newLog().find("<TS>Writing the whole tape was successful\n"), std::string::npos);
    }
    // A medium error in the middle of the tape is a failed write, not the end of the tape.
    auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                          sim::Sense::fixed(sim::key::kMediumError, sim::asc::kWriteError),
                                          {.opcode = 0x0A, .nth = 5});
    run(ID_TOOLS_WRITE_TAPE, IDD_WRITE_TAPE, writeTape({}));
    EXPECT_EQ(sentOf(0x0A).size(), 5u);
    EXPECT_TRUE(sentOf(0x10).empty());
    EXPECT_EQ(consoleCommands(), 1u);  // zstats only
    const std::string log = newLog();
    const std::string tail = "<TS>Writing...Please wait...\n" + deviceTexts() + "<TS>Writing the whole tape was unsuccessful\n";
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
    EXPECT_NE(deviceTexts().find("CDB: 0A 00 01 00 00 00"), std::string::npos);
}

TEST_F(WriteTapeTool, TheFileSourceNeedsAWhole64KbAndUsesOnlyItsFirst64Kb) {
    start();
    const Bytes longer = counting(65537, 7);
    drv().answerFileDialog(writeFile("long.bin", longer).c_str());
    run(ID_TOOLS_WRITE_TAPE, IDD_WRITE_TAPE, writeTape({.file = "long.bin"}));
    const auto writes = sentOf(0x0A);
    ASSERT_FALSE(writes.empty());
    const Bytes first(longer.begin(), longer.begin() + 65536);
    for (const auto& w : writes) ASSERT_EQ(w.dataOut, first);
    EXPECT_NE(newLog().find("<TS>Data pattern: 64K block from FILE\n"), std::string::npos);
    EXPECT_NE(newLog().find("<TS>Writing the whole tape was successful\n"), std::string::npos);
    EXPECT_STREQ(g_Settings.m_pWriteTapeSettings->GetInputFile(), windowsPath("long.bin").c_str());
    EXPECT_EQ(g_Settings.m_pWriteTapeSettings->m_nDataSource, IDC_WT_FROM_FILE);

    // A file one byte short: the box, nothing sent.
    drv().answerFileDialog(writeFile("short.bin", counting(65535)).c_str());
    run(ID_TOOLS_WRITE_TAPE, IDD_WRITE_TAPE, writeTape({.file = "short.bin"}));
    EXPECT_TRUE(sent().empty());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_STREQ(boxes()[0].text, "The input file is not of size 64Kb");
    EXPECT_EQ(newLog(), "\n<TS>Write Tape\n<TS>Data compression: OFF\n<TS>Fixed transfers: DISABLED\n"
                        "<TS>Total test iterations = 1\n<TS>Data pattern: 64K block from FILE\n"
                        "<TS>Writing the whole tape was unsuccessful\n");

    // A file that does not exist: the framework's file-error box.
    drv().answerFileDialog(windowsPath("missing.bin").c_str());
    run(ID_TOOLS_WRITE_TAPE, IDD_WRITE_TAPE, writeTape({.file = "missing.bin"}));
    EXPECT_TRUE(sent().empty());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(std::string(boxes()[0].text).find("missing.bin"), std::string::npos);
    EXPECT_NE(newLog().find("<TS>Writing the whole tape was unsuccessful\n"), std::string::npos);
}

// A writer of a FIFO that comes only after its reader has opened it: once this process holds the
// FIFO open, it opens the writing end (none when the reader is gone again), writes its bytes and
// goes. join() tells how many bytes it wrote.
class LateWriter {
public:
    LateWriter(std::string fifo, Bytes data) : fifo_(std::move(fifo)) {
        thread_ = std::thread([this, data = std::move(data)] {
            // A reader that goes early makes a write fail, never the process end.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            if (!openHereSoon(fifo_)) return;
            const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) return;
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            size_t done = 0;
            while (done < data.size()) {
                const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            ::close(fd);
            written_ = done;
        });
    }
    ~LateWriter() { join(); }
    size_t join() {
        if (thread_.joinable()) thread_.join();
        return written_;
    }

private:
    std::string fifo_;
    std::thread thread_;
    size_t written_ = 0;
};

// A FIFO is read as its writer gives it, and the writer may come after the tool opened it: the
// tool waits for it, takes its 64 KB and writes them to the tape.
TEST_F(WriteTapeTool, AFifoAsTheFileIsReadFromAWriterThatComesAfterTheOpen) {
    start();
    const std::string fifo = tmp().file("fifo.bin");
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const Bytes block = counting(65536, 3);
    LateWriter writer(fifo, block);
    drv().answerFileDialog(windowsPath("fifo.bin").c_str());
    run(ID_TOOLS_WRITE_TAPE, IDD_WRITE_TAPE, writeTape({.file = "fifo.bin"}));
    EXPECT_EQ(writer.join(), block.size());
    EXPECT_TRUE(boxes().empty());
    const auto writes = sentOf(0x0A);
    ASSERT_FALSE(writes.empty());
    for (const auto& w : writes) ASSERT_EQ(w.dataOut, block);
    EXPECT_NE(newLog().find("<TS>Writing the whole tape was successful\n"), std::string::npos) << newLog();
}

// A FIFO whose writer never comes keeps the tool waiting for it; the program's end, by File > Exit
// or asked for as a signal asks for it, still ends the tool there: the worker ends, no box is
// shown, nothing reaches the tape, and the FIFO is left as it is.
TEST_F(WriteTapeTool, TheProgramsEndEndsAToolThatWaitsForAFifosWriter) {
    start();
    const std::string fifo = tmp().file("fifo.bin");
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    for (const bool signal : {false, true}) {
        SCOPED_TRACE(signal ? "the end asked for as a signal asks" : "File > Exit");
        if (signal) {
            newApp();
            startApp();
            connect();
            tick(2000);
        }
        clearSent();
        drv().clearRecords();
        drv().answerFileDialog(windowsPath("fifo.bin").c_str());
        writeTape({.file = "fifo.bin"})(drv().onDialog(IDD_WRITE_TAPE));
        ASSERT_TRUE(drv().command(ID_TOOLS_WRITE_TAPE));
        // The end comes once the tool has opened the FIFO (a worker clears the Stop Test flag as it
        // starts, so an end asked for before would be the worker's to miss).
        ASSERT_TRUE(openHereSoon(fifo));
        EXPECT_EQ(afx::context().runningThreads(), 1) << "the tool waits for the writer";
        EXPECT_TRUE(vrktest::returnsWithoutAWriter(fifo, [&] {
            if (signal) {
                // The program's signal thread asks for the end; the window closes without waiting
                // for the worker, which ends by itself.
                std::thread([] { afx::ui::ui().requestEnd(); }).join();
                tick(100);
            } else {
                closeApp();
                EXPECT_EQ(afx::context().runningThreads(), 0) << "File > Exit waited for the worker's end";
            }
            EXPECT_TRUE(afx::context().waitForThreads(60 * 1000)) << "the worker ended, and was not left behind";
        }));
        EXPECT_EQ(frame(), nullptr);
        EXPECT_TRUE(sentOf(0x0A).empty());
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(std::filesystem::file_type::fifo, std::filesystem::symlink_status(fifo).type());
    }
}

TEST_F(WriteTapeTool, TheDialogShowsItsRecordAndEnablesTheFileOnlyForTheFileSource) {
    start();
    auto first = run(ID_TOOLS_WRITE_TAPE, IDD_WRITE_TAPE, [](afx::ui::DialogScript& d) { d.cancel(); });
    EXPECT_EQ(first.control(IDC_WT_TQ160)->check, BST_CHECKED);
    EXPECT_EQ(first.control(IDC_WT_RANDOM)->check, BST_CHECKED);
    EXPECT_STREQ(first.control(IDC_WT_ITERATIONS)->text, "1");
    EXPECT_STREQ(first.control(IDC_WT_INPUT_FILE)->text, "C:\\input.bin");
    EXPECT_FALSE(first.control(IDC_WT_INPUT_FILE)->enabled);
    EXPECT_FALSE(first.control(IDC_WT_BROWSE)->enabled);
    auto file = run(ID_TOOLS_WRITE_TAPE, IDD_WRITE_TAPE, [](afx::ui::DialogScript& d) {
        d.click(IDC_WT_FROM_FILE).type(IDC_WT_ITERATIONS, "60001").click(IDC_WT_EXECUTE);
    });
    EXPECT_TRUE(file.control(IDC_WT_INPUT_FILE)->enabled);
    EXPECT_TRUE(file.control(IDC_WT_BROWSE)->enabled);
    EXPECT_EQ(boxes().size(), 1u);  // the range message; the dialog stayed open
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(g_Settings.m_pWriteTapeSettings->m_nDataSource, IDC_WT_RANDOM);
}

}  // namespace
}  // namespace toolstest
