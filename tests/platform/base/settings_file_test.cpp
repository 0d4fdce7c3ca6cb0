// The platform settings file as the reader meets it on disk: a file larger than any settings file
// is refused by its size before a byte of it is read, one at the limit is read whole in little
// memory whatever its lines, a binary byte or an overlong line early in a large file ends the
// read there, and a stop ends it at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/base/settings.h"
#include "tests/support/fixtures.h"
#include "tests/support/sanitized.h"
#include "tests/support/short_names.h"

namespace {

constexpr uint64_t kLimit = pf::Settings::kMaxFileBytes;

// The bytes this process has read through read() and its kind so far (/proc/self/io), if the
// system counts them.
std::optional<uint64_t> bytesRead() {
    const int fd = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char buf[512];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) return std::nullopt;
    buf[n] = '\0';
    unsigned long long r = 0;
    if (std::sscanf(buf, "rchar: %llu", &r) != 1) return std::nullopt;
    return r;
}

// A file of `size` bytes that begins with `start` and holds no blocks after it (it reads as zeros).
void makeSparse(const std::string& path, const std::string& start, uint64_t size) {
    std::ofstream(path, std::ios::binary) << start;
    ASSERT_EQ(0, ::truncate(path.c_str(), static_cast<off_t>(size))) << std::strerror(errno);
}

// What `said` gives, run in a child process that may take no more than `limit` bytes of address
// space (under a sanitizer, without the limit), followed by how the child ended when it did not end
// well: "(child ended by signal 6)", "(child exited 5)" (out of memory).
std::string inLittleMemory(rlim_t limit, const std::function<std::string()>& said) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid < 0) return "no child";
    if (pid == 0) {
        ::close(fds[0]);
#if !VRK_TEST_SANITIZED
        const rlimit rl{limit, limit};
        if (::setrlimit(RLIMIT_AS, &rl) != 0) ::_exit(3);
#else
        (void)limit;
#endif
        // Never back into the test's own run: whatever happens, the child ends here.
        try {
            const std::string text = said();
            const bool written =
                ::write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
            ::_exit(written ? 0 : 4);
        } catch (...) {
            ::_exit(5);  // out of memory, as a reader of the whole file runs
        }
    }
    ::close(fds[1]);
    std::string text;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return text + "(child lost)";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        text += "(child " +
                std::string(WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                                : "exited " + std::to_string(WEXITSTATUS(status))) +
                ")";
    return text;
}

// What the reader says of the file, and how many bytes the process read meanwhile (none counted:
// the system does not tell).
struct Read {
    std::shared_ptr<pf::Settings> settings;
    std::optional<uint64_t> bytes;
};
Read readFile(const std::string& path) {
    const auto before = bytesRead();
    Read r{pf::Settings::fromFile(path, false), std::nullopt};
    const auto after = bytesRead();
    if (before && after) r.bytes = *after - *before;
    return r;
}

// The count above takes in the reading of /proc/self/io itself, a few hundred bytes.
constexpr uint64_t kNothing = 4096;

std::string tooLarge(uint64_t size) {
    return "is too large (" + std::to_string(size) + " bytes; at most " + std::to_string(kLimit) + ")";
}

// The reader refuses the file at `path`, of `size` bytes, by its size: no key, and no byte of it read.
void expectRefusedBySize(const std::string& path, uint64_t size) {
    const Read r = readFile(path);
    EXPECT_EQ(tooLarge(size), r.settings->fileProblem());
    EXPECT_TRUE(r.settings->keyNames().empty());
    EXPECT_LT(r.bytes.value_or(0), kNothing) << "nothing of the file is read";
}

TEST(SettingsFile, AFileLargerThanTheLimitIsRefusedByItsSizeWithoutAByteRead) {
    vrktest::TempDir tmp;
    // A byte over the limit; all zeros, which a read of even its first piece would call "not text".
    const std::string over = tmp.file("over.ini");
    makeSparse(over, "", kLimit + 1);
    expectRefusedBySize(over, kLimit + 1);
}

// 20 GiB, in a process that may not take more than 1 GiB of address space: a reader that reads
// first could not hold the file, and ends by running out of memory.
TEST(SettingsFile, AFileFarLargerThanMemoryIsRefusedInAProcessOfLittleAddressSpace) {
    vrktest::TempDir tmp;
    const std::string huge = tmp.file("huge.ini");
    constexpr uint64_t kSize = uint64_t{20} << 30;
    makeSparse(huge, "[virtual.m2]\nprofile = VRK-M2\n", kSize);
    const std::string said =
        inLittleMemory(rlim_t{1} << 30, [&] { return pf::Settings::fromFile(huge, false)->fileProblem(); });
    EXPECT_EQ(tooLarge(kSize), said);
}

// A file of exactly the limit, text throughout (a drive's section, then long comment lines), is read
// as any settings file is; a byte more and it is refused.
TEST(SettingsFile, AFileAtTheLimitIsReadWholeAndAByteMoreIsRefused) {
    vrktest::TempDir tmp;
    const std::string path = tmp.file("limit.ini");
    const std::string head = "[virtual.m2]\nprofile = VRK-P3\n", tail = "serial = LAST01\n";
    {
        std::ofstream f(path, std::ios::binary);
        f << head;
        uint64_t left = kLimit - head.size() - tail.size();
        const std::string comment = "# " + std::string(pf::Settings::kMaxLineBytes - 2, 'c') + "\n";
        for (; left >= comment.size(); left -= comment.size()) f << comment;
        f << "#" << std::string(left - 2, 'c') << "\n" << tail;
    }
    {
        const Read r = readFile(path);
        EXPECT_EQ("", r.settings->fileProblem());
        EXPECT_EQ((std::vector<std::string>{"virtual.m2.profile", "virtual.m2.serial"}),
                  r.settings->keyNames());
        EXPECT_EQ("LAST01", r.settings->getString("virtual.m2.serial"));
        EXPECT_TRUE(r.settings->lineProblems().empty());
    }
    std::ofstream(path, std::ios::binary | std::ios::app) << "\n";
    expectRefusedBySize(path, kLimit + 1);
}

// A file of the limit's size whose first lines show it is no text: it is refused after its first
// pieces, with the place that shows it.
TEST(SettingsFile, ABinaryByteOrAnOverlongLineEarlyInALargeFileEndsTheRead) {
    vrktest::TempDir tmp;
    const struct {
        std::string start;
        std::string says;
    } cases[] = {
        {"[virtual.m2]\nprofile = VRK-M2\n\x01", "is not text (byte 0x01 at offset 30, line 3)"},
        {"[virtual.m2]\nprofile = VRK-M2\n", "is not text (byte 0x00 at offset 30, line 3)"},
        {"[virtual.m2]\nserial = " + std::string(pf::Settings::kMaxLineBytes + 100, 'S'),
         "is not text (line 2 is longer than 16384 bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const std::string path = tmp.file("big.ini");
        makeSparse(path, c.start, kLimit);
        const Read r = readFile(path);
        EXPECT_EQ(c.says, r.settings->fileProblem());
        EXPECT_TRUE(r.settings->keyNames().empty());
        EXPECT_LT(r.bytes.value_or(0), uint64_t{1} << 20) << "only the file's first pieces are read";
    }
}

// A file of `bytes` at most, of the lines line(0), line(1) ... that fit.
template <class Line>
uint64_t makeLines(const std::string& path, uint64_t bytes, Line line) {
    std::string text;
    uint64_t lines = 0;
    for (;; ++lines) {
        const std::string next = line(lines);
        if (text.size() + next.size() > bytes) break;
        text += next;
    }
    std::ofstream(path, std::ios::binary) << text;
    return lines;
}

using vrktest::shortName;

// What the reader made of a file in a child process that may take no more than `limit` bytes of
// address space: its keys, sections, problem lines kept and not kept (inLittleMemory).
std::string countsInLittleMemory(const std::string& path, rlim_t limit) {
    return inLittleMemory(limit, [&] {
        const auto s = pf::Settings::fromFile(path, false);
        return std::to_string(s->keyCount()) + " keys, " + std::to_string(s->sectionCount()) + " sections, " +
               std::to_string(s->lineProblems().size()) + "+" + std::to_string(s->lineProblemsNotShown()) +
               " problems " + s->fileProblem();
    });
}

// A file of the limit's size costs a few times its size, whatever its lines: the shortest lines
// (each one a problem), millions of distinct keys, keys under a section of the longest name (each
// key's whole name that long), two keys given again and again, and millions of sections. Each is
// read in a process of 320 MiB of address space, where a reader that keeps a string per line or
// per whole name runs out of memory.
TEST(SettingsFile, AFileAtTheLimitIsHeldInLittleMemoryWhateverItsLines) {
    vrktest::TempDir tmp;
    const std::string path = tmp.file("shape.ini");
    const std::string longSection(pf::Settings::kMaxLineBytes - 2, 's');
    const size_t shown = pf::ProblemLines::kShown;
    const struct {
        const char* what;
        std::function<std::string(uint64_t)> line;
        std::function<std::string(uint64_t lines)> says;
    } cases[] = {
        {"lines without \"=\"", [](uint64_t) { return std::string("x\n"); },
         [&](uint64_t n) {
             return "0 keys, 0 sections, " + std::to_string(shown) + "+" + std::to_string(n - shown) +
                    " problems ";
         }},
        {"distinct keys", [](uint64_t n) { return shortName(n) + "=\n"; },
         [](uint64_t n) { return std::to_string(n) + " keys, 0 sections, 0+0 problems "; }},
        {"keys under a long section name",
         [&](uint64_t n) { return n == 0 ? "[" + longSection + "]\n" : shortName(n) + "=\n"; },
         [](uint64_t n) { return std::to_string(n - 1) + " keys, 1 sections, 0+0 problems "; }},
        {"two keys again and again",
         [](uint64_t n) { return n % 2 ? std::string("a=1\n") : std::string("b=2\n"); },
         [](uint64_t) { return std::string("2 keys, 0 sections, 0+0 problems "); }},
        {"distinct sections", [](uint64_t n) { return "[" + shortName(n) + "]\n"; },
         [](uint64_t n) { return "0 keys, " + std::to_string(n) + " sections, 0+0 problems "; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t lines = makeLines(path, kLimit, c.line);
        EXPECT_EQ(c.says(lines), countsInLittleMemory(path, rlim_t{320} << 20));
    }
}

// The reader's stop check, for the test's own use while it runs; none again afterwards.
class StopCheck {
public:
    explicit StopCheck(std::function<bool()> check) {
        current() = std::move(check);
        pf::Settings::setStopCheck([] { return current()(); });
    }
    ~StopCheck() {
        pf::Settings::setStopCheck(nullptr);
        current() = nullptr;
    }

private:
    static std::function<bool()>& current() {
        static std::function<bool()> f;
        return f;
    }
};

// A file that grows past the limit while it is read (another program appends to it) is refused by
// the size it reached, as one that was that large to begin with. The check the reader looks at
// between its pieces appends to the file, after the reader took its size.
TEST(SettingsFile, AFileThatGrowsPastTheLimitWhileItIsReadIsRefused) {
    vrktest::TempDir tmp;
    const std::string path = tmp.file("growing.ini");
    const std::string comment = "# " + std::string(1000, 'c') + "\n";
    const uint64_t start = makeLines(path, kLimit - 100, [&](uint64_t n) {
        return n == 0 ? std::string("[virtual.m2]\nprofile = VRK-P3\n") : comment;
    });
    ASSERT_GT(start, 1u);
    const uint64_t before = std::filesystem::file_size(path);
    ASSERT_LE(before, kLimit);
    // A comment line that takes the file 100 bytes past the limit.
    const std::string more = "#" + std::string(kLimit - before + 100 - 2, '#') + "\n";
    bool grown = false;
    StopCheck check([&] {
        if (!grown) std::ofstream(path, std::ios::binary | std::ios::app) << more;
        grown = true;
        return false;
    });
    const auto s = pf::Settings::fromFile(path, false);
    ASSERT_TRUE(grown) << "the reader looks for a stop while it reads";
    EXPECT_EQ(tooLarge(kLimit + 100), s->fileProblem());
    EXPECT_TRUE(s->keyNames().empty());
    EXPECT_FALSE(s->readStopped());
}

// The line length is counted across the pieces the reader reads the file in (64 KiB each): a line
// longer than the limit whose parts on either side of a piece's end are both shorter is refused
// as any other overlong line.
TEST(SettingsFile, AnOverlongLineAcrossTheReadersPiecesIsRefused) {
    vrktest::TempDir tmp;
    const std::string path = tmp.file("across.ini");
    constexpr size_t kPiece = 65536;
    const size_t longest = pf::Settings::kMaxLineBytes;
    // Lines 1 to 4 end 8,000 bytes before the first piece's end; line 5 goes 8,385 bytes past it.
    std::string text = "[virtual.m2]\nprofile = VRK-P3\n";
    const size_t upTo = kPiece - 8000;
    while (text.size() + longest < upTo) text += "#" + std::string(longest - 1, 'c') + "\n";
    text += "#" + std::string(upTo - text.size() - 2, 'c') + "\n";
    ASSERT_EQ(upTo, text.size());
    const size_t line = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    text += "serial = " + std::string(longest + 1 - 9, 'S') + "\nport = 1\n";
    tmp.write("across.ini", text);
    const auto s = pf::Settings::fromFile(path, false);
    EXPECT_EQ("is not text (line " + std::to_string(line) + " is longer than " + std::to_string(longest) +
                  " bytes)",
              s->fileProblem());
    EXPECT_TRUE(s->keyNames().empty());
    // One byte shorter, it is read.
    text.erase(upTo + 9, 1);
    tmp.write("across.ini", text);
    EXPECT_EQ("", pf::Settings::fromFile(path, false)->fileProblem());
}

// A stop asked for while the file is read, or while its lines are taken apart, leaves settings
// without keys that say so, and nothing is said of the file.
TEST(SettingsFile, AStopDuringTheReadOrTheParseLeavesNoKeys) {
    vrktest::TempDir tmp;
    const std::string path = tmp.file("large.ini");
    const uint64_t lines =
        makeLines(path, 4 << 20, [](uint64_t n) { return "k" + shortName(n) + " = 1\nx\n"; });
    ASSERT_GT(lines, 100000u);
    int checks = 0;
    {
        StopCheck never([&] { return ++checks < 0; });
        const auto s = pf::Settings::fromFile(path, false);
        EXPECT_FALSE(s->readStopped());
        EXPECT_EQ(lines, s->keyCount());
    }
    // The read looks once a piece of 64 KiB (64 of them), the parse once a stretch of lines.
    ASSERT_GT(checks, 64 + 4) << "the read and the parse look for a stop now and then";
    for (int after : {0, 10, 64 + 2, checks - 1}) {
        SCOPED_TRACE(after);
        int seen = 0;
        StopCheck check([&] { return ++seen > after; });
        const auto s = pf::Settings::fromFile(path, false);
        EXPECT_TRUE(s->readStopped());
        EXPECT_EQ(0u, s->keyCount());
        EXPECT_TRUE(s->lineProblems().empty());
        EXPECT_EQ(0u, s->lineProblemsNotShown());
        EXPECT_EQ("", s->fileProblem());
    }
}

}  // namespace
