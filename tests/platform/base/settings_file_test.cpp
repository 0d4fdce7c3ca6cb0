// The platform settings file as the reader meets it on disk: a file larger than any settings file
// is refused by its size before a byte of it is read, one at the limit is read whole, and a binary
// byte or an overlong line early in a large file ends the read there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "platform/base/settings.h"
#include "tests/support/fixtures.h"

// A sanitizer's run-time reserves far more address space than a small limit allows.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VRK_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VRK_TEST_SANITIZED 1
#endif
#endif
#ifndef VRK_TEST_SANITIZED
#define VRK_TEST_SANITIZED 0
#endif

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
    int fds[2];
    ASSERT_EQ(0, ::pipe(fds));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        // Under a sanitizer only the text is checked.
#if !VRK_TEST_SANITIZED
        const rlimit limit{rlim_t{1} << 30, rlim_t{1} << 30};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
#endif
        // Never back into the test's own run: whatever happens, the child ends here.
        try {
            const std::string said = pf::Settings::fromFile(huge, false)->fileProblem();
            const bool written =
                ::write(fds[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
            ::_exit(written ? 0 : 4);
        } catch (...) {
            ::_exit(5);  // out of memory, as a reader of the whole file runs
        }
    }
    ::close(fds[1]);
    std::string said;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(0, WEXITSTATUS(status));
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

}  // namespace
