// The data tools that take a FIFO from their menus as their input (Write Tape, Write A File, Write,
// Write/Read Pattern), on the virtual drive: the open waits for a writer that comes only after it,
// then each tool reads what the writer gives as far as it reads its input at all; Stop Test,
// File > Exit and an end request end that wait. Every run stands under a watchdog, so that an open
// left waiting fails its test instead of hanging it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/afx/core/afxcontext.h"
#include "platform/afx/ui/model.h"
#include "tests/support/fixtures.h"
#include "tests/tools/tools_fixture.h"
#include "tools/write.h"
#include "tools/write_a_file.h"
#include "tools/write_read_pattern.h"
#include "tools/write_tape.h"

namespace toolstest {
namespace {

constexpr size_t kNeverOpened = ~size_t(0);
constexpr size_t kThreeMiB = size_t(3) << 20;

// A writer of a FIFO for each time a tool opens it, round by round: once its round is released and
// this process holds the FIFO open, it opens the writing end, writes the round's bytes in pieces and
// goes (a reader that goes first ends the round); with `hold`, a writer that gave all its bytes then
// stops writing and keeps its end until the reader has gone. join() tells the bytes each round wrote
// (kNeverOpened for a round whose writing end never opened); a round not released by then never is.
class FifoWriter {
public:
    FifoWriter(std::string fifo, std::vector<Bytes> rounds, bool hold = false)
        : fifo_(std::move(fifo)), hold_(hold), written_(rounds.size(), kNeverOpened) {
        thread_ = std::thread([this, rounds = std::move(rounds)] {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            for (size_t r = 0; r < rounds.size(); ++r) {
                {
                    std::unique_lock<std::mutex> lk(m_);
                    cv_.wait(lk, [&] { return released_ > r || quit_; });
                    if (released_ <= r) break;
                }
                const size_t done = writeRound(rounds[r]);
                std::lock_guard<std::mutex> g(m_);
                written_[r] = done;
                ended_ = r + 1;
                cv_.notify_all();
            }
            std::lock_guard<std::mutex> g(m_);
            ended_ = rounds.size();
            cv_.notify_all();
        });
    }
    ~FifoWriter() { join(); }
    // Lets rounds up to r go (the tool comes to that round's open next).
    void release(size_t r) {
        std::lock_guard<std::mutex> g(m_);
        released_ = std::max(released_, r + 1);
        cv_.notify_all();
    }
    // Waits until round r is over: its writing end closed, or the round given up. The limit, in
    // real time, is for a failure only: a round ends once its reader has gone.
    bool awaitEnd(size_t r) {
        std::unique_lock<std::mutex> lk(m_);
        return cv_.wait_for(lk, std::chrono::seconds(60), [&] { return ended_ > r; });
    }
    std::vector<size_t> join() {
        {
            std::lock_guard<std::mutex> g(m_);
            quit_ = true;
            cv_.notify_all();
        }
        if (thread_.joinable()) thread_.join();
        std::lock_guard<std::mutex> g(m_);
        return written_;
    }

private:
    // One round: kNeverOpened when the tool's open never came or the writing end did not open.
    size_t writeRound(const Bytes& data) const {
        if (!openHereSoon(fifo_)) return kNeverOpened;
        const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return kNeverOpened;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        size_t done = 0;
        while (done < data.size()) {
            const size_t piece = std::min<size_t>(kPiece, data.size() - done);
            const ssize_t n = ::write(fd, data.data() + done, piece);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        if (hold_ && done == data.size()) {
            // The writing end reports an error once no reader is left. The limit, in real time, is
            // for a failure only: a reader that waits for bytes that never come.
            pollfd p{fd, 0, 0};
            if (::poll(&p, 1, 60 * 1000) == 0)
                ADD_FAILURE() << "the reader waited for more than the writer gave";
        }
        ::close(fd);
        return done;
    }

    static constexpr size_t kPiece = 1000;  // no divisor of a tool's block
    const std::string fifo_;
    const bool hold_;
    std::mutex m_;
    std::condition_variable cv_;
    size_t released_ = 0, ended_ = 0;
    bool quit_ = false;
    std::vector<size_t> written_;
    std::thread thread_;
};

// A tool as its menu runs it on the FIFO C:\tree\fifo.bin.
struct Tool {
    const char* name;
    UINT command, templateId;
    Script script;
    const char* picked;                  // what the file dialog answers
    std::vector<size_t> rewindsBefore;   // per open of the FIFO in a run: the REWINDs sent before it
    std::vector<uint8_t> sentBefore;     // the commands sent before the first open
};

const char* const kFifo = "C:\\tree\\fifo.bin";
const char* const kTerminated = "<TS>-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n";

std::vector<Tool> tools() {
    return {
        {"Write Tape", ID_TOOLS_WRITE_TAPE, IDD_WRITE_TAPE,
         [](afx::ui::DialogScript& s) {
             s.click(IDC_WT_TQ160).type(IDC_WT_ITERATIONS, "1").click(IDC_WT_FROM_FILE).click(IDC_WT_BROWSE);
             s.click(IDC_WT_EXECUTE);
         },
         kFifo, {0}, {}},
        {"Write A File", ID_TOOLS_WRITE_A_FILE, IDD_WRITE_A_FILE,
         [](afx::ui::DialogScript& s) { s.click(IDC_WAF_BROWSE).click(IDC_WAF_EXECUTE); }, kFifo, {0}, {}},
        {"Write", ID_SCSI_WRITE, IDD_WRITE,
         [](afx::ui::DialogScript& s) {
             s.type(IDC_WRITE_TRANSFER_LENGTH, "64").type(IDC_WRITE_LOOP_COUNT, "1");
             s.check(IDC_WRITE_FIXED, BST_UNCHECKED).click(IDC_WRITE_FILE_CONTENTS).click(IDC_WRITE_BROWSE);
             s.click(IDC_WRITE_COMPRESSION_ON).click(IDC_WRITE_EXECUTE);
         },
         kFifo, {0}, {}},
        {"Write/Read Pattern", ID_TOOLS_WRITE_READ_PATTERN, IDD_WRITE_READ_PATTERN,
         [](afx::ui::DialogScript& s) {
             s.click(IDC_WRP_VARIABLE).type(IDC_WRP_ITERATIONS, "1").check(IDC_WRP_VERIFY, BST_CHECKED);
             s.click(IDC_WRP_FOLDER_BROWSE).click(IDC_WRP_EXECUTE);
         },
         "C:\\tree\\pick.any", {1, 2}, {0x00, 0x1A, 0x15, 0x01}},
    };
}

const Tool& tool(const char* name) {
    static const std::vector<Tool> all = tools();
    for (const Tool& t : all)
        if (std::string(t.name) == name) return t;
    ADD_FAILURE() << name;
    return all.front();
}

// What the writer gives, each time the tool opens the FIFO; a writer that holds its end gives no
// end of the file either.
struct Given {
    const char* name;
    Bytes bytes;
    bool held = false;
};
const std::vector<Given>& givens() {
    static const std::vector<Given> all = {{"10 bytes", counting(10, 0x40)},
                                           {"3 MiB in pieces", counting(kThreeMiB, 7)},
                                           {"nothing", {}},
                                           {"10 bytes, then the end held", counting(10, 0x40), true}};
    return all;
}

const char* const kWriteTapeHead =
    "\n<TS>Write Tape\n<TS>Data compression: OFF\n<TS>Fixed transfers: DISABLED\n<TS>Total test iterations = 1\n"
    "<TS>Data pattern: 64K block from FILE\n";
const char* const kWriteHead =
    "\n<TS>Write\n<TS>Data compression: ON\n<TS>Fixed transfers: DISABLED\n<TS>Logical block size: 64(0x000040) bytes\n"
    "<TS>Data pattern: READ FROM FILE\n<TS>Requested file count: 1\n<TS>Completed file count: 0\n";

// Write/Read Pattern's lines up to its first open of a file.
std::string wrPatternHead() {
    char maximum[64];
    std::snprintf(maximum, sizeof maximum, "%u (0x%08X)", g_nMaxTransferLength, g_nMaxTransferLength);
    return "\n<TS>Write/Read Pattern\n<TS>Variable transfers enabled\n<TS>Total test iterations = 1\n"
           "<TS>Maximum transfer size " +
           std::string(maximum) +
           "\n<TS>Writing with Compression enabled\n<TS>Building file list in directory C:\\tree\n"
           "<TS>Starting loop iteration 0\n<TS>Rewinding...Please wait...\n<TS>Completed the rewinding phase\n"
           "<TS>Writing...Please wait!\n";
}

std::vector<uint8_t> opcodes(const std::vector<devicetest::Received>& sent) {
    std::vector<uint8_t> v;
    for (const auto& r : sent)
        if (!r.ata) v.push_back(r.cdb[0]);
    return v;
}

class FifoInput : public ToolsFixture {
protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        start();
        std::filesystem::create_directories(tmp().file("tree"));
        fifo_ = tmp().file("tree/fifo.bin");
        ASSERT_EQ(0, ::mkfifo(fifo_.c_str(), 0600));
    }

    // Runs the tool from its menu with a writer for each of its opens of the FIFO, under the
    // watchdog; returns what each writer wrote. Each open meets its own round's writer only: a
    // round is released by the REWIND that comes before its open, which the drive holds until the
    // round before has closed its end (else the next open would find that writer still there, go
    // on with it and leave its own round's writer waiting for an open that has passed).
    std::vector<size_t> runWithWriter(const Tool& t, const Given& g) {
        clearSent();
        const std::vector<size_t> rewinds = t.rewindsBefore;
        FifoWriter writer(fifo_, std::vector<Bytes>(rewinds.size(), g.bytes), g.held);
        for (size_t r = 0; r < rewinds.size(); ++r)
            if (rewinds[r] == 0) writer.release(r);
        auto seen = std::make_shared<std::atomic<size_t>>(0);
        drive_->setAnswer([&writer, rewinds, seen](const sim::ScsiRequest& q, sim::ScsiResult&) {
            if (q.cdb[0] != 0x01) return false;
            const size_t n = ++*seen;
            for (size_t r = 0; r < rewinds.size(); ++r) {
                if (rewinds[r] != n) continue;
                if (r > 0) {
                    EXPECT_TRUE(writer.awaitEnd(r - 1)) << "round " << r - 1 << " never ended";
                }
                writer.release(r);
            }
            return false;
        });
        drv().answerFileDialog(t.picked);
        EXPECT_TRUE(vrktest::returnsWithoutAWriter(fifo_, [&] { run(t.command, t.templateId, t.script); }))
            << "the open was left waiting";
        drive_->setAnswer({});
        return writer.join();
    }

    // Chooses the tool's menu command and comes back once it waits for the FIFO's writer; the
    // worker still runs.
    void startWaiting(const Tool& t) {
        clearSent();
        drv().clearRecords();
        logMark_ = g_pLogBuffer ? g_pLogBuffer->GetLineCount() : 0;
        drv().answerFileDialog(t.picked);
        t.script(drv().onDialog(t.templateId));
        ASSERT_TRUE(drv().command(t.command));
        // A worker clears the Stop Test flag as it starts: the stop comes once the tool opened. The
        // wait is in real time, off the clock, so that the commands the tool sends before the open
        // take their time on it meanwhile.
        clock().unregisterCurrentThread();
        const bool opened = openHereSoon(fifo_);
        clock().registerCurrentThread();
        ASSERT_TRUE(opened);
        EXPECT_EQ(afx::context().runningThreads(), 1) << "the tool waits for the writer";
        drv().pump();  // the worker's start: the Stop Test button is shown
        EXPECT_TRUE(barControl(IDC_STOP_TEST).visible);
    }

    // Ends the program as File > Exit ends it or as an end request (a signal's) does, and comes back
    // once the worker has ended. File > Exit waits for the worker's end; on an end request the
    // window closes without waiting, and the worker ends by itself.
    void endProgram(bool request) {
        if (request) {
            std::thread([] { afx::ui::ui().requestEnd(); }).join();
            tick(100);
        } else {
            closeApp();
            EXPECT_EQ(afx::context().runningThreads(), 0) << "File > Exit waited for the worker's end";
        }
        EXPECT_TRUE(afx::context().waitForThreads(60 * 1000)) << "the worker ended, and was not left behind";
    }

    // The framework's box of a file that cannot seek, as a FIFO cannot: named as the user picked it,
    // as the program's other texts name it, never by its host path.
    static std::string seekBox() {
        return std::string("An unknown error occurred while accessing ") + kFifo + ".";
    }

    // A tool that opened its input once: a short input went in whole, and of 3 MiB some bytes but
    // not all before the tool, failing at its seek, closed the FIFO.
    static void expectOneReadOf(const std::vector<size_t>& written, const Bytes& given) {
        ASSERT_EQ(written.size(), 1u);
        if (given.size() < 65536) {
            EXPECT_EQ(written[0], given.size());
        } else {
            EXPECT_GT(written[0], 0u);
            EXPECT_LT(written[0], kThreeMiB) << "the tool read nothing";
        }
    }

    void expectTheFifoLeftAsItWas() {
        EXPECT_EQ(std::filesystem::file_type::fifo, std::filesystem::symlink_status(fifo_).type());
    }

    std::string fifo_;
};

TEST_F(FifoInput, WriteTapeTakesTheFirst64KbAndRefusesLess) {
    const Tool& t = tool("Write Tape");
    for (const Given& g : givens()) {
        if (g.held) continue;  // short of its block, the tool waits for more (FifoInputStall)
        SCOPED_TRACE(g.name);
        const std::vector<size_t> written = runWithWriter(t, g);
        ASSERT_EQ(written.size(), 1u);
        if (g.bytes.size() < 65536) {
            EXPECT_EQ(written[0], g.bytes.size());
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_STREQ(boxes()[0].text, "The input file is not of size 64Kb");
            EXPECT_TRUE(sent().empty());
            EXPECT_EQ(newLog(), std::string(kWriteTapeHead) + "<TS>Writing the whole tape was unsuccessful\n");
        } else {
            // The tool read its block and went; the FIFO then held no more than it takes.
            EXPECT_GE(written[0], 65536u);
            EXPECT_LT(written[0], kThreeMiB);
            EXPECT_TRUE(boxes().empty());
            const auto writes = sentOf(0x0A);
            ASSERT_FALSE(writes.empty());
            const Bytes block(g.bytes.begin(), g.bytes.begin() + 65536);
            for (const auto& w : writes) ASSERT_EQ(w.dataOut, block);
            const std::string log = newLog();
            EXPECT_EQ(0u, log.rfind(kWriteTapeHead, 0)) << log;
            EXPECT_NE(log.find("<TS>Writing the whole tape was successful\n"), std::string::npos) << log;
        }
        expectTheFifoLeftAsItWas();
    }
}

// Write A File takes a FIFO's length as 0 and then cannot seek to its start: the framework's box,
// the tool's unsuccessful line, and no block on the tape; it never waits for more of a writer that
// holds its end.
TEST_F(FifoInput, WriteAFileFailsAtTheSeekToTheStart) {
    const Tool& t = tool("Write A File");
    for (const Given& g : givens()) {
        SCOPED_TRACE(g.name);
        const std::vector<size_t> written = runWithWriter(t, g);
        expectOneReadOf(written, g.bytes);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(std::string(boxes()[0].text), seekBox());
        EXPECT_EQ(opcodes(sent()), (std::vector<uint8_t>{0x1A, 0x15, 0x01}));
        EXPECT_EQ(newLog(), "\n<TS>Write A File\n<TS>Rewinding...Please wait...\n<TS>Writing the file was unsuccessful\n" +
                                deviceTexts());
        expectTheFifoLeftAsItWas();
    }
}

// Write seeks to its file's start before every pass: on a FIFO the first pass fails there, before
// any read.
TEST_F(FifoInput, WriteFailsAtTheSeekBeforeItsFirstPass) {
    const Tool& t = tool("Write");
    for (const Given& g : givens()) {
        SCOPED_TRACE(g.name);
        const std::vector<size_t> written = runWithWriter(t, g);
        expectOneReadOf(written, g.bytes);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(std::string(boxes()[0].text), seekBox());
        EXPECT_EQ(opcodes(sent()), (std::vector<uint8_t>{0x1A, 0x15}));
        EXPECT_EQ(newLog(), kWriteHead + deviceTexts());
        expectTheFifoLeftAsItWas();
    }
}

// Write/Read Pattern takes a FIFO's length as 0 and skips it in both passes as a file too short,
// unread; the folder's other file is swept as if the FIFO were not there.
TEST_F(FifoInput, WriteReadPatternSkipsTheFifoInBothPasses) {
    const Tool& t = tool("Write/Read Pattern");
    writeFile("tree/ten.bin", counting(10, 0x40));
    for (const Given& g : givens()) {
        SCOPED_TRACE(g.name);
        const std::vector<size_t> written = runWithWriter(t, g);
        ASSERT_EQ(written.size(), 2u);
        for (size_t w : written) {
            if (g.bytes.size() < 65536) {
                EXPECT_EQ(w, g.bytes.size());
            } else {
                EXPECT_GT(w, 0u);
                EXPECT_LT(w, kThreeMiB) << "the tool read nothing";
            }
        }
        EXPECT_TRUE(boxes().empty());
        const auto writes = sentOf(0x0A), reads = sentOf(0x08);
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_EQ(devicetest::bytesHex(writes[0].dataOut), "40 41");
        EXPECT_EQ(devicetest::bytesHex(writes[1].dataOut), "42 43 44 45");
        ASSERT_EQ(reads.size(), 2u);
        EXPECT_EQ(reads[1].cdb[4], 4);
        EXPECT_EQ(newLog(), wrPatternHead() +
                                "<TS>Stopped writing on transfer size: (0x00000004)\n"
                                "<TS>Rewinding...Please wait...\n<TS>Completed the rewinding phase\n"
                                "<TS>Reading & Verifing...Please wait!\n<TS>Stopped reading on transfer size: (0x00000004)\n"
                                "<TS>Completed loop iteration 0\n\n<TS>Processed 1 iterations\n"
                                "<TS>Writing and reading a pattern was successful\n");
        expectTheFifoLeftAsItWas();
    }
}

// Stop Test ends each tool's wait for the writer: no box, nothing more sent, the tool's own lines
// of a stopped run and the termination line.
TEST_F(FifoInput, StopTestEndsEachToolsWaitForTheWriter) {
    struct Case {
        const char* tool;
        std::function<std::string()> log;  // read after the run, as the texts of the last command are
    };
    const Case cases[] = {
        {"Write Tape", [] { return std::string(kWriteTapeHead) + "<TS>Writing the whole tape was successful\n"; }},
        {"Write A File", [] { return "\n<TS>Write A File\n<TS>Writing the file was unsuccessful\n" + deviceTexts(); }},
        {"Write", [] { return kWriteHead + deviceTexts(); }},
        {"Write/Read Pattern",
         [] { return wrPatternHead() + "\n<TS>Processed 0 iterations\n<TS>Writing and reading a pattern was successful\n"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const Tool& t = tool(c.tool);
        EXPECT_TRUE(vrktest::returnsWithoutAWriter(fifo_, [&] {
            startWaiting(t);
            EXPECT_TRUE(drv().click(frame()->GetDialogBar().m_hWnd, IDC_STOP_TEST));
            awaitWorkers();
        })) << "the open was left waiting";
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(opcodes(sent()), t.sentBefore);
        EXPECT_EQ(newLog(), c.log() + kTerminated);
        expectTheFifoLeftAsItWas();
    }
}

// The program's end, by File > Exit or asked for as a signal asks for it, ends a tool's wait: the
// worker ends, no box is shown and nothing more is sent. One case a test: the program does not
// start again after its end. (Write Tape's own tests hold its cases.)
struct EndCase {
    const char* tool;
    bool request;  // an end request, else File > Exit
};

class FifoInputEnd : public FifoInput, public ::testing::WithParamInterface<EndCase> {};

TEST_P(FifoInputEnd, EndsTheToolsWaitForTheWriter) {
    const Tool& t = tool(GetParam().tool);
    const bool request = GetParam().request;
    EXPECT_TRUE(vrktest::returnsWithoutAWriter(fifo_, [&] {
        startWaiting(t);
        endProgram(request);
    })) << "the open was left waiting";
    EXPECT_EQ(frame(), nullptr);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(opcodes(sent()), t.sentBefore);
    expectTheFifoLeftAsItWas();
}

std::string endCaseName(const ::testing::TestParamInfo<EndCase>& i) {
    std::string n;
    for (const char* c = i.param.tool; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
    return n + (i.param.request ? "EndRequest" : "FileExit");
}

INSTANTIATE_TEST_SUITE_P(Tools, FifoInputEnd,
                         ::testing::Values(EndCase{"Write A File", false}, EndCase{"Write A File", true},
                                           EndCase{"Write", false}, EndCase{"Write", true},
                                           EndCase{"Write/Read Pattern", false}, EndCase{"Write/Read Pattern", true}),
                         endCaseName);

// A writer that gave 10 bytes and then stops writing, its end held: a tool that waits in its read
// for more is ended there by Stop Test, File > Exit and an end request, as in its open, with the
// lines of a run stopped at its open. Write Tape reads its block before anything else; the other
// tools fail at their seek or skip the FIFO by its length before they read it, and go on alike
// when the writer holds its end (their tests above).
enum class Stop { Test, Exit, Request };

class FifoInputStall : public FifoInput, public ::testing::WithParamInterface<Stop> {
protected:
    void TearDown() override {
        closeWriter();
        FifoInput::TearDown();
    }

    // Connects as the FIFO's writer once the tool waits in its open, writes the bytes and comes
    // back once the tool has taken them all (it then waits for more). Waits in real time, off the
    // clock, with a limit for a failure only.
    void connectAndStall(const Bytes& bytes) {
        writer_ = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(writer_, 0);
        ASSERT_EQ(::write(writer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        clock().unregisterCurrentThread();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int held = 1;
        while (::ioctl(writer_, FIONREAD, &held) == 0 && held > 0 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        clock().registerCurrentThread();
        ASSERT_EQ(held, 0) << "the tool never read the bytes";
    }

    // Runs fn while a watchdog stands by: should fn still run after a limit far above any machine's
    // need, the watchdog closes the writing end, which lets a read that waits for more return. True
    // when fn returned without that help.
    bool returnsWhileTheWriterHolds(const std::function<void()>& fn) {
        std::mutex m;
        std::condition_variable cv;
        bool done = false, helped = false;
        std::thread watchdog([&] {
            std::unique_lock<std::mutex> lk(m);
            if (cv.wait_for(lk, std::chrono::seconds(60), [&] { return done; })) return;
            helped = writer_ >= 0;
            closeWriter();
        });
        fn();
        {
            std::lock_guard<std::mutex> g(m);
            done = true;
        }
        cv.notify_all();
        watchdog.join();
        return !helped;
    }

    void closeWriter() {
        if (writer_ >= 0) ::close(writer_);
        writer_ = -1;
    }

    int writer_ = -1;
};

TEST_P(FifoInputStall, EndsWriteTapesReadThatWaitsForMore) {
    const Tool& t = tool("Write Tape");
    const Stop stop = GetParam();
    startWaiting(t);
    if (HasFatalFailure()) return;
    connectAndStall(counting(10, 0x40));
    if (HasFatalFailure()) return;
    const bool unhelped = returnsWhileTheWriterHolds([&] {
        if (stop == Stop::Test) {
            EXPECT_TRUE(drv().click(frame()->GetDialogBar().m_hWnd, IDC_STOP_TEST));
            awaitWorkers();
        } else {
            endProgram(stop == Stop::Request);
        }
    });
    EXPECT_TRUE(unhelped) << "the read was left waiting";
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(sent().empty());
    if (stop == Stop::Test) {
        EXPECT_EQ(newLog(),
                  std::string(kWriteTapeHead) + "<TS>Writing the whole tape was successful\n" + kTerminated);
    } else {
        EXPECT_EQ(frame(), nullptr);
    }
    expectTheFifoLeftAsItWas();
}

INSTANTIATE_TEST_SUITE_P(Tools, FifoInputStall, ::testing::Values(Stop::Test, Stop::Exit, Stop::Request),
                         [](const ::testing::TestParamInfo<Stop>& i) {
                             return std::string(i.param == Stop::Test   ? "StopTest"
                                                : i.param == Stop::Exit ? "FileExit"
                                                                        : "EndRequest");
                         });

}  // namespace
}  // namespace toolstest
