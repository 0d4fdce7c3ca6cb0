#include "tests/support/file_owners.h"

#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace vrktest {

FileLooks looksOf(const std::string& path, const struct stat& st) {
    FileLooks l;
    l.path = path;
    l.exists = true;
    l.mode = st.st_mode & 07777;
    l.uid = st.st_uid;
    l.gid = st.st_gid;
    l.links = st.st_nlink;
    l.ino = st.st_ino;
    return l;
}

FileLooks looksOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        FileLooks none;
        none.path = path;
        return none;
    }
    return looksOf(path, st);
}

namespace {

// What the signal handler saw: fixed storage, filled by calls that are safe in a handler.
constexpr int kMostFiles = 64;
constexpr int kLastDescriptor = 1024;
struct Seen {
    char path[1024];
    struct stat st;
};
Seen g_seen[kMostFiles];
std::atomic<int> g_seenCount{0};
std::atomic<bool> g_came{false};
void (*g_action)(void*) = nullptr;
void* g_actionArg = nullptr;

// "/proc/self/fd/<n>" without the library's formatting, which a handler may not call.
void descriptorLink(int n, char* out) {
    static const char head[] = "/proc/self/fd/";
    std::memcpy(out, head, sizeof head - 1);
    char digits[12];
    int k = 0;
    do {
        digits[k++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    char* p = out + sizeof head - 1;
    while (k > 0) *p++ = digits[--k];
    *p = '\0';
}

void onTooLarge(int) {
    if (g_came.exchange(true)) return;
    // The looks below fail on the numbers of no file: the interrupted program's errno stays its own.
    const int interrupted = errno;
    int count = 0;
    for (int fd = 0; fd < kLastDescriptor && count < kMostFiles; ++fd) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) continue;
        char link[32];
        descriptorLink(fd, link);
        const ssize_t n = ::readlink(link, g_seen[count].path, sizeof g_seen[count].path - 1);
        if (n <= 0) continue;
        g_seen[count].path[n] = '\0';
        g_seen[count].st = st;
        ++count;
    }
    g_seenCount = count;
    if (g_action) g_action(g_actionArg);
    errno = interrupted;
}

struct sigaction g_oldAction;
struct rlimit g_oldLimit;

}  // namespace

FirstWrite::FirstWrite() : FirstWrite(nullptr, nullptr) {}

FirstWrite::FirstWrite(void (*atFirstWrite)(void*), void* arg) {
    g_action = atFirstWrite;
    g_actionArg = arg;
    g_came = false;
    g_seenCount = 0;
    struct sigaction sa {};
    sa.sa_handler = onTooLarge;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGXFSZ, &sa, &g_oldAction);
    ::getrlimit(RLIMIT_FSIZE, &g_oldLimit);
    struct rlimit none = g_oldLimit;
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &none);
}

FirstWrite::~FirstWrite() { end(); }

void FirstWrite::end() {
    if (ended_) return;
    ended_ = true;
    ::setrlimit(RLIMIT_FSIZE, &g_oldLimit);
    ::sigaction(SIGXFSZ, &g_oldAction, nullptr);
}

bool FirstWrite::came() const { return g_came; }

std::vector<FileLooks> FirstWrite::openFiles(const std::string& prefix, const std::string& except) const {
    std::vector<FileLooks> out;
    for (int i = 0; i < g_seenCount; ++i) {
        const std::string path = g_seen[i].path;
        if (path.compare(0, prefix.size(), prefix) != 0 || path == except) continue;
        out.push_back(looksOf(path, g_seen[i].st));
    }
    return out;
}

namespace {

// The calling thread's capabilities, read or set (the system call acts on the thread alone).
bool capabilities(__user_cap_data_struct (&data)[2], bool set) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

}  // namespace

WithoutCapability::WithoutCapability(int capability) : capability_(capability) {
    __user_cap_data_struct data[2] = {};
    if (!capabilities(data, false)) return;
    auto& word = data[CAP_TO_INDEX(capability_)];
    if (!(word.effective & CAP_TO_MASK(capability_))) return;
    word.effective &= ~CAP_TO_MASK(capability_);
    active_ = capabilities(data, true);
}

WithoutCapability::~WithoutCapability() {
    if (!active_) return;
    __user_cap_data_struct data[2] = {};
    if (!capabilities(data, false)) return;
    data[CAP_TO_INDEX(capability_)].effective |= CAP_TO_MASK(capability_);
    capabilities(data, true);
}

NoChown::NoChown() : WithoutCapability(CAP_CHOWN) {}

NoFowner::NoFowner() : WithoutCapability(CAP_FOWNER) {}

uid_t KeptFileCase::savedUid() const { return noChown ? ::geteuid() : kOtherUser; }

gid_t KeptFileCase::savedGid() const { return noChown ? ::getegid() : kOtherGroup; }

mode_t KeptFileCase::savedMode() const { return noChown || noFowner ? mode & ~mode_t(06000) : mode; }

CaseRights::CaseRights(const KeptFileCase& k) {
    if (k.noChown) chown_.emplace();
    if (k.noFowner) fowner_.emplace();
}

bool CaseRights::active() const { return (!chown_ || chown_->active()) && (!fowner_ || fowner_->active()); }

std::vector<KeptFileCase> keptFileCases() {
    return {
        {"private", 0600},
        {"the group may read", 0640},
        {"a second link", 0640, true},
        {"an owner that cannot be kept", 0644, false, true},
        {"set-id", 06750},
        {"set-id, an owner that cannot be kept", 06750, false, true},
        {"saved without the right to set another's mode", 0640, false, false, false, true},
        {"set-id, saved without the right to set another's mode", 06750, false, false, false, true},
    };
}

ino_t giveAway(const std::string& path, const KeptFileCase& k, const std::string& other) {
    EXPECT_EQ(0, ::chown(path.c_str(), kOtherUser, kOtherGroup)) << path;
    EXPECT_EQ(0, ::chmod(path.c_str(), k.mode)) << path;
    if (k.secondLink) std::filesystem::create_hard_link(path, other);
    return looksOf(path).ino;
}

bool expectNoWiderThanTheFile(const std::vector<FileLooks>& written, const KeptFileCase& k) {
    EXPECT_FALSE(written.empty()) << "no file of the save's own was open at its first write";
    for (const auto& w : written) {
        SCOPED_TRACE(w.path);
        EXPECT_EQ(0u, w.mode & ~k.mode) << std::oct << "wider than the file: " << w.mode;
        EXPECT_EQ(k.savedMode(), w.mode) << std::oct << w.mode;
        EXPECT_EQ(k.savedUid(), w.uid);
        EXPECT_EQ(k.savedGid(), w.gid);
    }
    return !written.empty();
}

void expectKept(const std::string& path, const KeptFileCase& k, ino_t ino, const std::string& other) {
    const FileLooks saved = looksOf(path);
    EXPECT_EQ(k.savedMode(), saved.mode) << std::oct << saved.mode;
    EXPECT_EQ(k.savedUid(), saved.uid);
    EXPECT_EQ(k.savedGid(), saved.gid);
    EXPECT_NE(ino, saved.ino) << "written in place, not renamed over";
    EXPECT_EQ(1u, saved.links);
    if (k.secondLink) {
        const FileLooks kept = looksOf(other);
        EXPECT_EQ(ino, kept.ino) << "the second name lost its file";
        EXPECT_EQ(1u, kept.links);
        EXPECT_EQ(k.mode, kept.mode) << std::oct << kept.mode;
        EXPECT_EQ(kOtherUser, kept.uid);
    }
}

bool mayGiveFilesAway() {
    __user_cap_data_struct data[2] = {};
    return capabilities(data, false) && (data[CAP_TO_INDEX(CAP_CHOWN)].effective & CAP_TO_MASK(CAP_CHOWN));
}

}  // namespace vrktest
