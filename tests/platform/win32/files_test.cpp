#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/windows.h"
#include "tests/support/file_owners.h"
#include "tests/support/fixtures.h"
#include "tests/support/small_file_system.h"

extern char** environ;

namespace {

// What the files whose mode the program changes looked like just before: a file it makes with
// more permissions than it is to have and narrows afterwards is open to others until then.
std::atomic<bool> g_watchingModes{false};
std::mutex g_modeChangesLock;
std::vector<vrktest::FileLooks> g_modeChanges;

// While it lives, every change of the mode of a file the program has open (fchmod) first looks at
// that file.
class ModeChanges {
public:
    ModeChanges() {
        std::lock_guard<std::mutex> g(g_modeChangesLock);
        g_modeChanges.clear();
        g_watchingModes = true;
    }
    ~ModeChanges() { g_watchingModes = false; }
    ModeChanges(const ModeChanges&) = delete;
    ModeChanges& operator=(const ModeChanges&) = delete;
    // The regular files changed whose paths begin with `prefix`, as they were before the change.
    std::vector<vrktest::FileLooks> changed(const std::string& prefix) const {
        std::lock_guard<std::mutex> g(g_modeChangesLock);
        std::vector<vrktest::FileLooks> out;
        for (const auto& l : g_modeChanges)
            if (l.path.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
        return out;
    }
};

void lookBeforeModeChange(int fd) {
    struct stat st {};
    char path[1024];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || n <= 0) return;
    std::lock_guard<std::mutex> g(g_modeChangesLock);
    g_modeChanges.push_back(vrktest::looksOf(std::string(path, static_cast<size_t>(n)), st));
}

}  // namespace

// The program's calls of fchmod come here (a definition of the test program's own takes the
// place of the C library's), are looked at while a ModeChanges lives, and go on to the system.
extern "C" int fchmod(int fd, mode_t mode) noexcept {
    if (g_watchingModes) lookBeforeModeChange(fd);
    return static_cast<int>(::syscall(SYS_fchmod, fd, mode));
}

namespace {

class Win32Files : public vrktest::PlatformFixture {
protected:
    HANDLE open(const std::string& name, DWORD access, DWORD share, DWORD creation = OPEN_EXISTING) {
        return CreateFileA(name.c_str(), access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    void write(HANDLE h, const std::string& s) {
        DWORD n = 0;
        ASSERT_TRUE(WriteFile(h, s.data(), static_cast<DWORD>(s.size()), &n, nullptr));
        ASSERT_EQ(n, s.size());
    }
    std::string readAll(HANDLE h) {
        std::string out;
        char buf[256];
        DWORD n = 0;
        while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
        return out;
    }
    bool exists(const std::string& name) { return std::filesystem::exists(tmp().file(name)); }
};

TEST_F(Win32Files, DrivePathsAndBothSeparatorsMapIntoTheDriveFolder) {
    HANDLE h = open("C:\\input.bin", GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 0u);
    write(h, "payload");
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(tmp().read("input.bin"), "payload");

    ASSERT_TRUE(CreateDirectoryA("C:\\Logs", nullptr));
    h = open("C:/Logs\\Run1.txt", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    write(h, "line\r\n");
    CloseHandle(h);
    EXPECT_EQ(tmp().read("Logs/Run1.txt"), "line\r\n");
    // Names are found whatever their case, with either separator.
    h = open("c:\\LOGS/run1.TXT", GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(readAll(h), "line\r\n");
    CloseHandle(h);
}

TEST_F(Win32Files, CreationDispositionsAndTheirErrors) {
    EXPECT_EQ(open("C:\\missing.bin", GENERIC_READ, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(open("C:\\no\\such\\folder.bin", GENERIC_READ, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    tmp().write("a.bin", "0123456789");
    EXPECT_EQ(open("C:\\a.bin", GENERIC_WRITE, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    HANDLE h = open("C:\\a.bin", GENERIC_READ, 0, OPEN_ALWAYS);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(GetFileSize(h, nullptr), 10u);
    CloseHandle(h);
    h = open("C:\\a.bin", GENERIC_WRITE, 0, CREATE_ALWAYS);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(GetFileSize(h, nullptr), 0u);
    CloseHandle(h);
    h = open("C:\\fresh.bin", GENERIC_WRITE, 0, OPEN_ALWAYS);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 0u);
    CloseHandle(h);
    EXPECT_EQ(open("C:\\fresh.bin", GENERIC_READ, 0, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A temporary file goes with its handle.
    h = CreateFileA("C:\\scratch.tmp", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(exists("scratch.tmp"));
    CloseHandle(h);
    EXPECT_FALSE(exists("scratch.tmp"));
    // A folder is no file.
    ASSERT_TRUE(CreateDirectoryA("C:\\dir", nullptr));
    EXPECT_EQ(open("C:\\dir", GENERIC_READ, FILE_SHARE_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(Win32Files, PointerSizeEndOfFileAndAccessChecks) {
    HANDLE h = open("C:\\p.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    write(h, "0123456789");
    EXPECT_EQ(SetFilePointer(h, 4, nullptr, FILE_BEGIN), 4u);
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 4u);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), 4u);
    EXPECT_EQ(SetFilePointer(h, -10, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 4u);  // unchanged by the failed move
    LONG high = 0;
    EXPECT_EQ(SetFilePointer(h, 2, &high, FILE_BEGIN), 2u);
    EXPECT_EQ(high, 0);
    char buf[8] = {0};
    DWORD n = 0;
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "23");
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));  // at the end: success, nothing read
    EXPECT_EQ(n, 0u);
    // Positioned I/O through OVERLAPPED.
    OVERLAPPED ov{};
    ov.Offset = 1;
    EXPECT_TRUE(WriteFile(h, "X", 1, &n, &ov));
    LARGE_INTEGER size;
    EXPECT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, 4);
    EXPECT_TRUE(FlushFileBuffers(h));
    CloseHandle(h);
    EXPECT_EQ(tmp().read("p.bin"), "0X23");

    h = open("C:\\p.bin", GENERIC_READ, FILE_SHARE_READ);
    EXPECT_FALSE(WriteFile(h, "y", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(SetEndOfFile(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(h);
    h = open("C:\\p.bin", GENERIC_WRITE, 0);
    EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // An ordinary file has no I/O controls.
    EXPECT_FALSE(DeviceIoControl(h, IOCTL_SCSI_GET_ADDRESS, nullptr, 0, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
    CloseHandle(h);
}

// The read and write calls this thread has made so far, as the kernel counts them.
struct IoCalls {
    long reads = -1, writes = -1;
};
IoCalls ioCalls() {
    IoCalls c;
    int fd = ::open("/proc/thread-self/io", O_RDONLY);
    if (fd < 0) return c;
    char buf[512];
    ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) return c;
    buf[n] = 0;
    std::sscanf(std::strstr(buf, "syscr:") ? std::strstr(buf, "syscr:") : "", "syscr: %ld", &c.reads);
    std::sscanf(std::strstr(buf, "syscw:") ? std::strstr(buf, "syscw:") : "", "syscw: %ld", &c.writes);
    return c;
}

TEST_F(Win32Files, EachReadAndWriteIsOneCallWithItsEndOfFileAndPosition) {
    if (ioCalls().reads < 0) GTEST_SKIP() << "no /proc/thread-self/io to count calls with";
    HANDLE h = open("C:\\r.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    write(h, "0123456789");
    ASSERT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
    struct Case {
        const char* what;
        LONG seekTo;      // -1: read on from where the last one ended
        long overlapped;  // -1: no OVERLAPPED; else its offset
        DWORD size;
        const char* got;
        DWORD pointerAfter;
    } cases[] = {
        {"from the start", -1, -1, 4, "0123", 4},
        {"on", -1, -1, 4, "4567", 8},
        {"a short read ends at the end of the file", -1, -1, 4, "89", 10},
        {"at the end: success, nothing", -1, -1, 4, "", 10},
        {"nothing asked", 3, -1, 0, "", 3},
        {"the rest in one", -1, -1, 100, "3456789", 10},
        {"at an offset: the pointer follows", -1, 2, 3, "234", 5},
        {"at an offset past the end", -1, 20, 3, "", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.seekTo >= 0) {
            ASSERT_EQ(SetFilePointer(h, c.seekTo, nullptr, FILE_BEGIN), static_cast<DWORD>(c.seekTo));
        }
        OVERLAPPED ov{};
        ov.Offset = static_cast<DWORD>(c.overlapped);
        char buf[128] = {};
        DWORD n = 12345;
        const IoCalls before = ioCalls();
        ASSERT_TRUE(ReadFile(h, buf, c.size, &n, c.overlapped >= 0 ? &ov : nullptr));
        const IoCalls after = ioCalls();
        EXPECT_EQ(std::string(buf, n), c.got);
        // ioCalls' own read counts once; a read of nothing asked makes no call.
        EXPECT_EQ(after.reads - before.reads - 1, c.size ? 1 : 0);
        EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), c.pointerAfter);
    }
    // A write is one call too, and reads back.
    ASSERT_EQ(SetFilePointer(h, 8, nullptr, FILE_BEGIN), 8u);
    const IoCalls before = ioCalls();
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "abcd", 4, &n, nullptr));
    const IoCalls after = ioCalls();
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(after.writes - before.writes, 1);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 12u);
    ASSERT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
    EXPECT_EQ(readAll(h), "01234567abcd");
    CloseHandle(h);
}

struct ShareCase {
    DWORD heldAccess, heldShare, access, share;
    bool refused;
};

void PrintTo(const ShareCase& c, std::ostream* os) {
    *os << "held " << std::hex << c.heldAccess << "/" << c.heldShare << " then " << c.access << "/" << c.share;
}

class Win32Sharing : public Win32Files, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(Win32Sharing, SecondOpenInThisProcess) {
    const ShareCase& c = GetParam();
    EXPECT_EQ(pf::win32::shareConflict(c.heldAccess, c.heldShare, c.access, c.share), c.refused);
    tmp().write("s.bin", "x");
    HANDLE first = open("C:\\s.bin", c.heldAccess, c.heldShare);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = open("C:\\s.bin", c.access, c.share);
    if (c.refused) {
        EXPECT_EQ(second, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    } else {
        EXPECT_NE(second, INVALID_HANDLE_VALUE);
        CloseHandle(second);
    }
    CloseHandle(first);
    // Once the first handle is closed, nothing stands in the way.
    second = open("C:\\s.bin", c.access, c.share);
    EXPECT_NE(second, INVALID_HANDLE_VALUE);
    CloseHandle(second);
}

constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
INSTANTIATE_TEST_SUITE_P(
    ShareModes, Win32Sharing,
    ::testing::Values(ShareCase{R, SR, R, SR, false},         // readers sharing reading
                      ShareCase{R, SR, W, SR | SW, true},     // the first does not share writing
                      ShareCase{R | W, 0, R, SR | SW, true},  // exclusive open
                      ShareCase{R, SR | SW, W, SR, false},    // each admits what the other does
                      ShareCase{W, SR, R, SR, true},          // the reader denies the writer
                      ShareCase{0, 0, R, SR | SW, true},      // share mode counts without access
                      ShareCase{R, SR | SW, 0, 0, true},      // the newcomer denies reading
                      ShareCase{0, SR, 0, 0, false}));        // no access, no conflict

// Runs the probe program: opens `path` in another process.
int probe(const std::string& path, DWORD access, DWORD share) {
    std::string a = std::to_string(access), s = std::to_string(share);
    std::vector<char*> argv = {const_cast<char*>(WIN32_SHARE_PROBE), const_cast<char*>(path.c_str()), a.data(),
                               s.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, WIN32_SHARE_PROBE, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Win32Files, SharingHoldsBetweenProcesses) {
    tmp().write("x.bin", "data");
    std::string host = tmp().file("x.bin");
    // This process holds it exclusively: the other is refused, and admitted after the close.
    HANDLE h = open("C:\\x.bin", GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(probe(host, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE), ERROR_SHARING_VIOLATION);
    CloseHandle(h);
    EXPECT_EQ(probe(host, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE), 0);
    // Shared reading on both sides is fine; a writer there is refused by our share mode.
    h = open("C:\\x.bin", GENERIC_READ, FILE_SHARE_READ);
    EXPECT_EQ(probe(host, GENERIC_READ, FILE_SHARE_READ), 0);
    EXPECT_EQ(probe(host, GENERIC_WRITE, FILE_SHARE_READ), ERROR_SHARING_VIOLATION);
    CloseHandle(h);

    // The other process holds it exclusively: this one is refused until it lets go.
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::string a = std::to_string(GENERIC_READ | GENERIC_WRITE), s = "0", hold = "hold";
    std::vector<char*> argv = {const_cast<char*>(WIN32_SHARE_PROBE), host.data(), a.data(), s.data(), hold.data(),
                               nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, WIN32_SHARE_PROBE, &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    char line[8] = {0};
    ASSERT_EQ(read(out[0], line, 5), 5);  // "open\n"
    EXPECT_EQ(open("C:\\x.bin", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(DeleteFileA("C:\\x.bin"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    close(in[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    close(out[0]);
    h = open("C:\\x.bin", GENERIC_READ, FILE_SHARE_READ);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

// A copy of a private file is never open to others while it is written: it is no wider than its
// source from the moment it is made, as a new file and over a file that was there, where the umask
// would have let others in.
TEST_F(Win32Files, ACopyIsNoWiderThanItsSourceFromItsFirstMoment) {
    struct Umask {
        mode_t before = ::umask(022);
        ~Umask() { ::umask(before); }
    } umask022;
    tmp().write("private.bin", "the user's own");
    ASSERT_EQ(0, ::chmod(tmp().file("private.bin").c_str(), 0600));
    tmp().write("there.bin", "open to all");
    ASSERT_EQ(0, ::chmod(tmp().file("there.bin").c_str(), 0644));
    for (const char* to : {"new.bin", "there.bin"}) {
        SCOPED_TRACE(to);
        const std::string target = tmp().file(to);
        const bool there = std::string(to) == "there.bin";
        {
            ModeChanges changes;
            vrktest::FirstWrite first;
            const BOOL copied = CopyFileA("C:\\private.bin", ("C:\\" + std::string(to)).c_str(), FALSE);
            first.end();
            EXPECT_FALSE(copied);
            ASSERT_TRUE(first.came());
            // The file that was there is open too, as it was: it is no copy.
            const auto seen = first.openFiles(target, there ? target : "");
            EXPECT_FALSE(seen.empty()) << "no copy was open at the first write";
            for (const auto& w : seen) {
                SCOPED_TRACE(w.path);
                EXPECT_EQ(0600u, w.mode) << std::oct << w.mode;
            }
            for (const auto& w : changes.changed(target)) {
                SCOPED_TRACE("before a change of its mode: " + w.path);
                EXPECT_EQ(0u, w.mode & ~0600u) << std::oct << w.mode;
            }
        }
        if (there) {
            EXPECT_EQ(tmp().read(to), "open to all");
        }
        tmp().write("there.bin", "open to all");
        ASSERT_EQ(0, ::chmod(tmp().file("there.bin").c_str(), 0644));
        EXPECT_TRUE(CopyFileA("C:\\private.bin", ("C:\\" + std::string(to)).c_str(), FALSE));
        EXPECT_EQ(tmp().read(to), "the user's own");
        EXPECT_EQ(vrktest::looksOf(target).mode, 0600u);
    }
}

// A copy over a file that is there keeps what the user gave that file: its owner and group (as far
// as the program may give them), a symbolic link to it (whose file is written), and its mode, never
// wider while the copy is written. A copy that fails partway leaves the file as it was, with
// nothing beside it. A second link parts: it keeps the old contents. The copy has the source's
// contents and times.
TEST_F(Win32Files, ACopyOverAFileKeepsItsOwnerAndModeAndAFailedOneLeavesItWhole) {
    if (!vrktest::mayGiveFilesAway()) GTEST_SKIP() << "files of other users can be made only as root";
    auto cases = vrktest::keptFileCases();
    cases.push_back({"named through a symbolic link", 0600, false, false, true});
    namespace fs = std::filesystem;
    fs::create_directories(tmp().file("share"));
    fs::create_directories(tmp().file("local"));
    const std::string source = tmp().file("share/A.ini");
    tmp().write("share/A.ini", "; the share's A\n");
    // Every bit a case's file may have: the copy's mode is the old file's, limited by the source's.
    ASSERT_EQ(0, ::chmod(source.c_str(), 06777));
    const struct timespec written[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, source.c_str(), written, 0));
    const std::string name = tmp().file("local/A.ini");
    const std::string target = tmp().file("local/kept.ini");
    const std::string other = tmp().file("local/other.ini");
    auto contents = [&](const std::string& file) { return tmp().read(file.substr(tmp().path().size() + 1)); };
    auto names = [&] {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(tmp().file("local"))) n.push_back(e.path().filename());
        std::sort(n.begin(), n.end());
        return n;
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        for (const auto& e : fs::directory_iterator(tmp().file("local"))) fs::remove(e.path());
        const std::string file = k.symbolicLink ? target : name;
        tmp().write(file.substr(tmp().path().size() + 1), "; my A\n");
        if (k.symbolicLink) fs::create_symlink(target, name);
        const ino_t ino = vrktest::giveAway(file, k, other);
        const std::vector<std::string> before = names();
        std::optional<vrktest::CaseRights> without(std::in_place, k);
        ASSERT_TRUE(without->active());
        {
            vrktest::FirstWrite first;
            const BOOL copied = CopyFileA("C:\\share\\A.ini", "C:\\local\\A.ini", FALSE);
            const DWORD error = GetLastError();
            first.end();
            EXPECT_FALSE(copied);
            EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_TOO_LARGE), error);
            ASSERT_TRUE(first.came());
            vrktest::expectNoWiderThanTheFile(first.openFiles(tmp().file("local") + "/", file), k);
        }
        EXPECT_EQ("; my A\n", contents(file));
        const vrktest::FileLooks kept = vrktest::looksOf(file);
        EXPECT_EQ(ino, kept.ino);
        EXPECT_EQ(k.mode, kept.mode) << std::oct << kept.mode;
        EXPECT_EQ(vrktest::kOtherUser, kept.uid);
        EXPECT_EQ(vrktest::kOtherGroup, kept.gid);
        EXPECT_EQ(k.secondLink ? 2u : 1u, kept.links);
        EXPECT_EQ(before, names());

        EXPECT_TRUE(CopyFileA("C:\\share\\A.ini", "C:\\local\\A.ini", FALSE));
        without.reset();
        EXPECT_EQ("; the share's A\n", contents(file));
        vrktest::expectKept(file, k, ino, other);
        EXPECT_EQ(k.symbolicLink, fs::is_symlink(name));
        EXPECT_EQ(before, names());
        // The source's times, where the program may set them on a file given away.
        struct stat st {};
        ASSERT_EQ(0, ::stat(file.c_str(), &st));
        if (!k.noFowner) {
            EXPECT_EQ(written[1].tv_sec, st.st_mtim.tv_sec);
        }
        if (k.secondLink) {
            EXPECT_EQ("; my A\n", contents(other));
        }
    }
}

// A copy that does not fit on the disk of the file it is to replace leaves that file whole and
// nothing beside it, also where the file has a second link; one that fits replaces it, and a second
// link keeps what it held.
TEST_F(Win32Files, ACopyThatDoesNotFitOnTheDiskLeavesTheFileItWouldReplaceWhole) {
    namespace fs = std::filesystem;
    fs::create_directories(tmp().file("small"));
    vrktest::SmallFileSystem small(tmp().file("small"), 64 * 1024);
    if (small.root().empty()) GTEST_SKIP() << "no file system of its own can be made here";
    const std::string big(100 * 1024, 'b'), fits(8 * 1024, 'f');
    tmp().write("big.ini", big);
    tmp().write("fits.ini", fits);
    const std::string file = small.root() + "/local.ini";
    const std::string other = small.root() + "/other.ini";
    auto contents = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    auto names = [&] {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(small.root())) n.push_back(e.path().filename());
        std::sort(n.begin(), n.end());
        return n;
    };
    for (const bool secondLink : {false, true}) {
        SCOPED_TRACE(secondLink ? "a second link" : "one link");
        fs::remove(other);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "; my script\n";
        if (secondLink) fs::create_hard_link(file, other);
        const ino_t ino = vrktest::looksOf(file).ino;
        const std::vector<std::string> before = names();
        EXPECT_FALSE(CopyFileA("C:\\big.ini", file.c_str(), FALSE));
        EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), GetLastError());
        EXPECT_EQ("; my script\n", contents(file));
        EXPECT_EQ(ino, vrktest::looksOf(file).ino);
        EXPECT_EQ(before, names());
        EXPECT_TRUE(CopyFileA("C:\\fits.ini", file.c_str(), FALSE));
        EXPECT_TRUE(fits == contents(file)) << "not the copy";
        EXPECT_EQ(before, names());
        EXPECT_NE(ino, vrktest::looksOf(file).ino) << "written in place";
        if (secondLink) {
            EXPECT_EQ(ino, vrktest::looksOf(other).ino);
            EXPECT_EQ("; my script\n", contents(other)) << "the second link lost what it held";
        }
    }
}

TEST_F(Win32Files, DeleteMoveAndCopyRespectOpensAndExistingNames) {
    tmp().write("d.bin", "1");
    HANDLE h = open("C:\\d.bin", GENERIC_READ, FILE_SHARE_READ);
    EXPECT_FALSE(DeleteFileA("C:\\d.bin"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(MoveFileA("C:\\d.bin", "C:\\e.bin"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(CopyFileA("C:\\d.bin", "C:\\copy.bin", TRUE));  // reading is shared
    CloseHandle(h);
    EXPECT_EQ(tmp().read("copy.bin"), "1");
    EXPECT_FALSE(CopyFileA("C:\\d.bin", "C:\\copy.bin", TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    tmp().write("d.bin", "22");
    EXPECT_TRUE(CopyFileA("C:\\d.bin", "C:\\copy.bin", FALSE));
    EXPECT_EQ(tmp().read("copy.bin"), "22");

    EXPECT_FALSE(MoveFileA("C:\\d.bin", "C:\\copy.bin"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileExA("C:\\d.bin", "C:\\copy.bin", MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(exists("d.bin"));
    EXPECT_TRUE(MoveFileA("C:\\copy.bin", "C:\\Copy.BIN"));  // a change of case only
    EXPECT_TRUE(DeleteFileA("C:\\copy.bin"));
    EXPECT_FALSE(DeleteFileA("C:\\copy.bin"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    // Read-only files and folders are not deleted; folders: exists, missing parent, not empty.
    tmp().write("ro.bin", "r");
    EXPECT_TRUE(SetFileAttributesA("C:\\ro.bin", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesA("C:\\ro.bin") & FILE_ATTRIBUTE_READONLY, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(DeleteFileA("C:\\ro.bin"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(SetFileAttributesA("C:\\ro.bin", FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFileA("C:\\ro.bin"));
    ASSERT_TRUE(CreateDirectoryA("C:\\KXLogs", nullptr));
    EXPECT_FALSE(CreateDirectoryA("C:\\KXLogs", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectoryA("C:\\none\\KXLogs", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesA("C:\\KXLogs\\"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    tmp().write("KXLogs/log.txt", "");
    EXPECT_FALSE(DeleteFileA("C:\\KXLogs"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(RemoveDirectoryA("C:\\KXLogs"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_EQ(GetFileAttributesA("C:\\nothing"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

struct MatchCase {
    const char* pattern;
    const char* name;
    bool match;
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << "'" << c.pattern << "' on '" << c.name << "'"; }

class WildcardMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WildcardMatch, FollowsWindowsRules) {
    EXPECT_EQ(pf::win32::wildcardMatch(GetParam().pattern, GetParam().name), GetParam().match)
        << GetParam().pattern << " vs " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, WildcardMatch,
    ::testing::Values(MatchCase{"*.*", "readme", true},  // names without a dot
                      MatchCase{"*.*", "a.b.c", true}, MatchCase{"*.*", ".profile", true}, MatchCase{"*", "x", true},
                      MatchCase{"*.", "readme", true}, MatchCase{"*.", "a.txt", false},
                      MatchCase{"*.txt", "A.TXT", true}, MatchCase{"*.txt", "a.b.txt", true},
                      MatchCase{"*.txt", "a.txt.bak", false}, MatchCase{"*.ini", "suite.INI", true},
                      MatchCase{"a?.txt", "ab.txt", true}, MatchCase{"a?.txt", "abc.txt", false},
                      MatchCase{"a?.txt", "a.txt", true},  // '?' before a dot may match nothing
                      MatchCase{"file?", "file1", true}, MatchCase{"file?", "file", true},
                      MatchCase{"file?", "file12", false}, MatchCase{"a?c", "a.c", false},
                      MatchCase{"name.*", "name", true}, MatchCase{"name.*", "NAME.ext", true},
                      MatchCase{"name.*", "names", false}, MatchCase{"t*st", "toast", true},
                      MatchCase{"t*st", "tst", true}, MatchCase{"a*b*c", "aXbYc", true},
                      MatchCase{"a*b*c", "acb", false}, MatchCase{"data.bin", "DATA.BIN", true},
                      MatchCase{"data.bin", "data.bin2", false}));

TEST_F(Win32Files, FindReturnsMatchesSortedByName) {
    for (const char* n : {"b.txt", "A.ini", "readme", ".hidden"}) tmp().write(n, "123");
    ASSERT_TRUE(CreateDirectoryA("C:\\sub", nullptr));
    tmp().write("sub/inner.ini", "");

    auto list = [](const char* pattern) {
        std::vector<std::string> names;
        WIN32_FIND_DATAA d;
        HANDLE h = FindFirstFileA(pattern, &d);
        if (h == INVALID_HANDLE_VALUE) return names;
        do names.push_back(d.cFileName);
        while (FindNextFileA(h, &d));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(h));
        return names;
    };
    // A drive's root has no "." and ".." entries; hidden files are listed.
    EXPECT_EQ(list("C:\\*.*"), (std::vector<std::string>{".hidden", "A.ini", "b.txt", "readme", "sub"}));
    EXPECT_EQ(list("C:\\*."), (std::vector<std::string>{"readme", "sub"}));
    EXPECT_EQ(list("c:/*.INI"), (std::vector<std::string>{"A.ini"}));
    EXPECT_EQ(list("C:\\sub\\*"), (std::vector<std::string>{".", "..", "inner.ini"}));
    EXPECT_EQ(list("C:\\README"), (std::vector<std::string>{"readme"}));

    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA("C:\\sub", &d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(d.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_FALSE(CloseHandle(h));  // searches are closed with FindClose
    EXPECT_TRUE(FindClose(h));
    h = FindFirstFileA("C:\\b.txt", &d);
    EXPECT_EQ(d.nFileSizeLow, 3u);
    EXPECT_EQ(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    FindClose(h);
    EXPECT_EQ(FindFirstFileA("C:\\*.xyz", &d), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFileA("C:\\nope\\*", &d), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(Win32Files, CurrentFolderFullPathsAndTemporaryNames) {
    char saved[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(sizeof saved, saved), 0u);
    ASSERT_TRUE(CreateDirectoryA("C:\\Work", nullptr));
    ASSERT_TRUE(SetCurrentDirectoryA("c:\\work"));
    char cwd[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(sizeof cwd, cwd);
    EXPECT_EQ(std::string(cwd), tmp().file("Work"));
    EXPECT_EQ(n, std::string(cwd).size());
    EXPECT_EQ(GetCurrentDirectoryA(3, cwd), n + 1);  // too small: the size needed
    EXPECT_FALSE(SetCurrentDirectoryA("C:\\absent"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    char full[MAX_PATH];
    LPSTR part = nullptr;
    EXPECT_GT(GetFullPathNameA("logs\\..\\run.txt", sizeof full, full, &part), 0u);
    EXPECT_EQ(std::string(full), tmp().file("Work/run.txt"));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(std::string(part), "run.txt");
    GetFullPathNameA("C:\\a\\b\\..\\c.bin", sizeof full, full, nullptr);
    EXPECT_EQ(std::string(full), tmp().file("a/c.bin"));
    // A relative file name is created in the current folder.
    HANDLE h = CreateFileA("Iwd.tmp", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_TRUE(exists("Work/Iwd.tmp"));
    ASSERT_TRUE(SetCurrentDirectoryA(saved));

    useSettings("win32.tempPath = C:\\Temp\n");
    ASSERT_TRUE(CreateDirectoryA("C:\\Temp", nullptr));
    char tmpPath[MAX_PATH];
    EXPECT_EQ(GetTempPathA(sizeof tmpPath, tmpPath), tmp().file("Temp/").size());
    EXPECT_EQ(std::string(tmpPath), tmp().file("Temp/"));
    char name1[MAX_PATH], name2[MAX_PATH];
    UINT u1 = GetTempFileNameA(tmpPath, "zipper", 0, name1);
    UINT u2 = GetTempFileNameA(tmpPath, "zipper", 0, name2);
    ASSERT_NE(u1, 0u);
    ASSERT_NE(u2, 0u);
    EXPECT_NE(std::string(name1), std::string(name2));
    char expect[MAX_PATH];
    std::snprintf(expect, sizeof expect, "%s/zip%X.TMP", tmp().file("Temp").c_str(), u1);
    EXPECT_EQ(std::string(name1), expect);
    EXPECT_TRUE(std::filesystem::exists(name1));  // made, empty
    EXPECT_EQ(std::filesystem::file_size(name1), 0u);
    EXPECT_EQ(GetTempFileNameA(tmpPath, "x", 0x1F, name1), 0x1Fu);  // given: only named
    EXPECT_FALSE(std::filesystem::exists(name1));
    EXPECT_EQ(GetTempFileNameA("C:\\NoFolder", "zip", 0, name1), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));

    // A folder whose temporary names would not fit the caller's MAX_PATH buffer: refused, and no
    // file is left behind.
    std::string deep = tmp().file("Temp");
    while (deep.size() < MAX_PATH - 8) deep += "/" + std::string(std::min<size_t>(40, MAX_PATH - 8 - deep.size()), 'd');
    std::filesystem::create_directories(deep);
    EXPECT_EQ(GetTempFileNameA(deep.c_str(), "zip", 0, name1), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    EXPECT_TRUE(std::filesystem::is_empty(deep)) << "no file is made for a name that cannot be returned";
}

// A device the test installs: answers one I/O control by reversing its input.
class ReversingDevice : public pf::win32::KernelObject {
public:
    explicit ReversingDevice(bool* destroyed) : KernelObject(pf::win32::ObjectKind::Device), destroyed_(destroyed) {}
    ~ReversingDevice() override { *destroyed_ = true; }
    DWORD ioControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned,
                    OVERLAPPED*) override {
        if (code != IOCTL_SCSI_GET_INQUIRY_DATA) return ERROR_INVALID_FUNCTION;
        if (outSize < inSize) return ERROR_INSUFFICIENT_BUFFER;
        for (DWORD i = 0; i < inSize; ++i)
            static_cast<BYTE*>(out)[i] = static_cast<const BYTE*>(in)[inSize - 1 - i];
        *returned = inSize;
        return 0;
    }

private:
    bool* destroyed_;
};

class TestNamespace : public pf::win32::DeviceNamespace {
public:
    bool destroyed = false;
    std::string lastName;
    DWORD lastShare = 0;
    pf::win32::DeviceOpenResult open(std::string_view name, DWORD, DWORD share, DWORD, DWORD) override {
        lastName = std::string(name);
        lastShare = share;
        if (name != "Scsi0:") return pf::win32::DeviceOpenResult::fail(ERROR_DEVICE_NOT_CONNECTED);
        return pf::win32::DeviceOpenResult::ok(new ReversingDevice(&destroyed));
    }
};

TEST_F(Win32Files, DevicePathsGoToTheInstalledNamespace) {
    HANDLE h = open("\\\\.\\Scsi0:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    auto ns = std::make_shared<TestNamespace>();
    pf::win32::state().setDeviceNamespace(ns);
    EXPECT_EQ(open("\\\\.\\Scsi7:", GENERIC_READ, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(ns->lastName, "Scsi7:");
    h = open("\\\\.\\Scsi0:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ns->lastShare, static_cast<DWORD>(FILE_SHARE_READ | FILE_SHARE_WRITE));
    BYTE in[3] = {1, 2, 3}, out[3] = {0};
    DWORD returned = 0;
    EXPECT_TRUE(DeviceIoControl(h, IOCTL_SCSI_GET_INQUIRY_DATA, in, 3, out, 3, &returned, nullptr));
    EXPECT_EQ(returned, 3u);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[2], 1);
    EXPECT_FALSE(DeviceIoControl(h, IOCTL_SCSI_GET_INQUIRY_DATA, in, 3, out, 2, &returned, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_FALSE(DeviceIoControl(h, IOCTL_SCSI_PASS_THROUGH_DIRECT, in, 3, out, 3, &returned, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
    DWORD n;
    EXPECT_FALSE(ReadFile(h, out, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
    EXPECT_FALSE(ns->destroyed);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_TRUE(ns->destroyed);
    EXPECT_FALSE(DeviceIoControl(h, IOCTL_SCSI_GET_INQUIRY_DATA, in, 3, out, 3, &returned, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(IOCTL_SCSI_PASS_THROUGH_DIRECT, 0x4D014u);
    EXPECT_EQ(IOCTL_STORAGE_QUERY_PROPERTY, 0x2D1400u);
}

// A device is no file: a copy to or from one is refused, and no file is made.
TEST_F(Win32Files, ACopyToOrFromADeviceIsRefused) {
    pf::win32::state().setDeviceNamespace(std::make_shared<TestNamespace>());
    tmp().write("a.bin", "payload");
    EXPECT_FALSE(CopyFileA("C:\\a.bin", "\\\\.\\Scsi0:", FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
    EXPECT_FALSE(CopyFileA("\\\\.\\Scsi0:", "C:\\b.bin", FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
    EXPECT_FALSE(exists("b.bin"));
    EXPECT_EQ(tmp().read("a.bin"), "payload");
}

// Opening a FIFO for reading waits for a writer on the host; CreateFileA never waits in the open,
// and reads then behave as reads of a FIFO do: what a writer wrote, and the end once it is gone.
TEST_F(Win32Files, AFifoOpenedForReadingIsNeverWaitedOn) {
    const std::string fifo = tmp().file("fifo");
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    std::string read = "not read";
    EXPECT_TRUE(vrktest::returnsWithoutAWriter(fifo, [&] {
        HANDLE h = open("C:\\fifo", GENERIC_READ, FILE_SHARE_READ);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        read = readAll(h);
        CloseHandle(h);
    }));
    EXPECT_EQ("", read);  // no writer: the end at once

    HANDLE h = open("C:\\fifo", GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(3, ::write(writer, "abc", 3));
    ::close(writer);
    EXPECT_EQ("abc", readAll(h));
    CloseHandle(h);

    // What the check of a file read whole says of it, and of the other things that are no file.
    EXPECT_EQ("is a FIFO (named pipe), not a file", pf::win32::wholeFileProblem("C:\\FIFO", 1 << 20));
    std::filesystem::create_directory(tmp().file("folder"));
    EXPECT_EQ("is a folder, not a file", pf::win32::wholeFileProblem("C:/folder", 1 << 20));
    EXPECT_EQ("is a device, not a file", pf::win32::wholeFileProblem("/dev/zero", 1 << 20));
    tmp().write("small.ini", "[a]\n");
    EXPECT_EQ("", pf::win32::wholeFileProblem("C:\\small.ini", 4));
    EXPECT_EQ("is too large (4 bytes; at most 3)", pf::win32::wholeFileProblem("C:\\small.ini", 3));
    EXPECT_EQ("", pf::win32::wholeFileProblem("\\\\.\\Scsi0:", 0));  // a device path is opened on purpose

    // Writing to a device stays as it was.
    h = open("/dev/null", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    write(h, "gone");
    CloseHandle(h);
}

// A reader that takes a FIFO on purpose waits after the open, as opening it waits on the host, for
// a writer that comes later; it reads all the writer gives. The wait ends without a writer when the
// reader's stop says so, and anything but a FIFO is not waited on.
TEST_F(Win32Files, AReaderOfAFifoOnPurposeWaitsForAWriterThatComesAfterTheOpen) {
    const std::string fifo = tmp().file("fifo");
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    std::string read = "not read";
    int looks = 0;
    bool waited = false;
    EXPECT_TRUE(vrktest::returnsWithoutAWriter(fifo, [&] {
        HANDLE h = open("C:\\fifo", GENERIC_READ, FILE_SHARE_READ);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        // The writer comes while the reader waits: at its first look at its stop.
        waited = pf::win32::waitForFifoWriter(h, [&] {
            if (looks++ == 0) {
                const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                EXPECT_GE(writer, 0);
                EXPECT_EQ(10, ::write(writer, "0123456789", 10));
                ::close(writer);
            }
            return false;
        });
        read = readAll(h);
        CloseHandle(h);
    }));
    EXPECT_TRUE(waited);
    EXPECT_GE(looks, 1);
    EXPECT_EQ("0123456789", read);

    // No writer, and the stop says so at its third look: the wait ends, nothing came.
    looks = 0;
    EXPECT_TRUE(vrktest::returnsWithoutAWriter(fifo, [&] {
        HANDLE h = open("C:\\fifo", GENERIC_READ, FILE_SHARE_READ);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        waited = pf::win32::waitForFifoWriter(h, [&] { return ++looks == 3; });
        read = readAll(h);
        CloseHandle(h);
    }));
    EXPECT_FALSE(waited);
    EXPECT_EQ(3, looks);
    EXPECT_EQ("", read);

    // A regular file and a device are read at once, their stop never asked.
    tmp().write("plain.bin", "abc");
    for (const char* name : {"C:\\plain.bin", "/dev/null"}) {
        SCOPED_TRACE(name);
        HANDLE h = open(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        looks = 0;
        EXPECT_TRUE(pf::win32::waitForFifoWriter(h, [&] { return ++looks > 0; }));
        EXPECT_EQ(0, looks);
        CloseHandle(h);
    }
}

}  // namespace
