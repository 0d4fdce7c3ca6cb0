#include "platform/base/file_replace.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace pf {

namespace {

ReplacedFile fromStat(const struct stat& st) {
    ReplacedFile r;
    if (!S_ISREG(st.st_mode)) return r;
    r.exists = true;
    r.mode = st.st_mode & 07777;
    r.uid = st.st_uid;
    r.gid = st.st_gid;
    return r;
}

// Gives the new file at `fd` what it takes over from `replaced`. The group first and then the mode,
// while the file is still this program's: a program that may give a file away need not be able to
// change its mode once it has (root without CAP_FOWNER). The owner then, and last the set-id bits,
// which giving a file away clears: only where owner and group are both the old file's, so that no
// set-id file ever belongs to another owner than the old one's. What may not be given stays the
// saver's. False (errno set) only where the mode cannot be set.
bool takeOver(const ReplacedFile& replaced, int fd) {
    struct stat made {};
    if (::fstat(fd, &made) != 0) return false;
    const bool groupKept = made.st_gid == replaced.gid || ::fchown(fd, static_cast<uid_t>(-1), replaced.gid) == 0;
    constexpr mode_t kSetId = S_ISUID | S_ISGID;
    if (::fchmod(fd, replaced.mode & ~kSetId) != 0) return false;
    const bool ownerKept = made.st_uid == replaced.uid || ::fchown(fd, replaced.uid, static_cast<gid_t>(-1)) == 0;
    // A set-id bit that cannot be given back (root without CAP_FOWNER, the file given away) stays off.
    if ((replaced.mode & kSetId) && ownerKept && groupKept) (void)::fchmod(fd, replaced.mode);
    return true;
}

uint32_t crc32Of(const std::string& s) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : s) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string hex8(uint32_t v) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(v));
    return digits;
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
    if (replaced.exists && !takeOver(replaced, made)) {
        const int e = errno;
        ::unlink(hostPath.c_str());
        ::close(made);
        errno = e;
        return NewFile::Failed;
    }
    *fd = made;
    return NewFile::Replaces;
}

std::string shortNameHead(const std::string& name, size_t suffixLength) {
    const size_t tail = 1 + 8 + suffixLength;
    size_t keep = name.size() > tail ? name.size() - tail : 0;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return name.substr(0, keep) + "~" + hex8(crc32Of(name));
}

std::string nameBeside(const std::string& path, const std::string& suffix, bool shortForm) {
    if (!shortForm) return path + suffix;
    const size_t slash = path.find_last_of("/\\");
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, name) + shortNameHead(path.substr(name), suffix.size()) + suffix;
}

int makeBeside(const std::string& file, const std::function<std::string(int n)>& suffix,
               const std::function<int(const std::string& name)>& make, std::string* name) {
    int e = EEXIST;
    bool shortForm = false;
    for (int n = 0; n < 16 && e == EEXIST; ++n) {
        *name = nameBeside(file, suffix(n), shortForm);
        e = make(*name);
        // The short form is no longer than the file's own name, which the folder took.
        if (e == ENAMETOOLONG && !shortForm) {
            shortForm = true;
            --n;
            e = EEXIST;
        }
    }
    return e;
}

NewFile createBeside(const std::string& file, const std::function<std::string(int n)>& suffix,
                     const ReplacedFile& replaced, std::string* name, int* fd) {
    NewFile how = NewFile::Taken;
    const int e = makeBeside(
        file, suffix,
        [&](const std::string& at) {
            how = createReplacement(at, replaced, fd);
            return how == NewFile::Replaces ? 0 : how == NewFile::Taken ? EEXIST : errno;
        },
        name);
    errno = e;
    return how;
}

std::string randomTag(int attempt) {
    uint32_t tag = 0;
    if (::getrandom(&tag, sizeof tag, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof tag))
        tag = static_cast<uint32_t>(::getpid()) * 2654435761u + static_cast<uint32_t>(attempt);
    return hex8(tag);
}

}  // namespace pf
