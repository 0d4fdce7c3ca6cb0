#include "platform/base/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace pf {

namespace {

ReplacedFile fromStat(const struct stat& st) {
    ReplacedFile r;
    if (!S_ISREG(st.st_mode)) return r;
    r.exists = true;
    r.mode = st.st_mode & 07777;
    r.uid = st.st_uid;
    r.gid = st.st_gid;
    r.links = st.st_nlink;
    r.dev = st.st_dev;
    r.ino = st.st_ino;
    return r;
}

// Gives the new file at `fd` what it takes over from `replaced`, or tells why it cannot.
NewFile takeOver(const ReplacedFile& replaced, int fd) {
    // A rename would leave the file's other names on the old contents.
    if (replaced.links > 1) return NewFile::InPlace;
    const uid_t uid = replaced.uid;
    const gid_t gid = replaced.gid;
    struct stat made {};
    if (::fstat(fd, &made) != 0) return NewFile::Failed;
    if ((made.st_uid != uid || made.st_gid != gid) &&
        ::fchown(fd, made.st_uid != uid ? uid : static_cast<uid_t>(-1),
                 made.st_gid != gid ? gid : static_cast<gid_t>(-1)) != 0)
        return NewFile::InPlace;  // an owner or group that this program may not give a file
    // After the owner: giving a file away may clear its set-id bits.
    if (::fchmod(fd, replaced.mode) != 0) return NewFile::Failed;
    return NewFile::Replaces;
}

}  // namespace

ReplacedFile replacedFileAt(const std::string& hostPath) {
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0) return {};
    return fromStat(st);
}

ReplacedFile replacedFileOf(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return {};
    return fromStat(st);
}

std::string followLinks(const std::string& hostPath) {
    namespace fs = std::filesystem;
    fs::path p = hostPath;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) return p.string();
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) return p.string();
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return hostPath;
}

NewFile createReplacement(const std::string& hostPath, const ReplacedFile& replaced, int* fd) {
    *fd = -1;
    // O_EXCL: a name that is there, a symbolic link too, is never opened.
    const int flags = O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC;
    const int made = ::open(hostPath.c_str(), flags, replaced.exists ? replaced.mode & S_IRWXU : 0666);
    if (made < 0) return errno == EEXIST ? NewFile::Taken : NewFile::Failed;
    if (!replaced.exists) {
        *fd = made;
        return NewFile::Replaces;
    }
    const NewFile how = takeOver(replaced, made);
    if (how == NewFile::Failed) {
        const int e = errno;
        ::unlink(hostPath.c_str());
        ::close(made);
        errno = e;
        return how;
    }
    *fd = made;
    return how;
}

NewFile createReplacementAt(const std::string& stem, const ReplacedFile& replaced, std::string* name, int* fd) {
    NewFile how = NewFile::Taken;
    for (int n = 0; n < 16 && how == NewFile::Taken; ++n) {
        *name = n ? stem + "." + std::to_string(n) : stem;
        how = createReplacement(*name, replaced, fd);
    }
    return how;
}

int copyInPlace(int from, int to) {
    struct stat st {};
    if (::fstat(from, &st) != 0) return errno;
    const off_t length = st.st_size;
    // Blocks for the whole new length, the size unchanged: a disk without them says so now.
    if (length > 0 && ::fallocate(to, FALLOC_FL_KEEP_SIZE, 0, length) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS && errno != EINVAL)
        return errno;
    std::vector<char> buf(1 << 16);
    off_t at = 0;
    while (at < length) {
        const ssize_t n = ::pread(from, buf.data(), buf.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;  // shorter now than it was: what it holds is copied
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::pwrite(to, buf.data() + done, static_cast<size_t>(n - done), at + done);
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return errno;
            done += w;
        }
        at += n;
    }
    if (::ftruncate(to, at) != 0) return errno;
    if (::fsync(to) != 0) return errno;
    return 0;
}

int copyOverFile(int from, const std::string& hostPath, const ReplacedFile& replaced) {
    // Never waits: what has the name now may be a FIFO.
    const int to = ::open(hostPath.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (to < 0) return errno;
    const ReplacedFile now = replacedFileOf(to);
    int e = now.exists && now.dev == replaced.dev && now.ino == replaced.ino ? copyInPlace(from, to)
                                                                             : kNotTheReplacedFile;
    if (::close(to) != 0 && e == 0) e = errno;
    return e;
}

}  // namespace pf
