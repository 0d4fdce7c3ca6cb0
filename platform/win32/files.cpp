#include "platform/win32/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/base/context.h"
#include "platform/base/file_check.h"
#include "platform/base/file_replace.h"
#include "platform/base/paths.h"
#include "platform/win32/errors.h"
#include "platform/win32/file_object.h"
#include "platform/win32/state.h"
#include "platform/win32/sync.h"
#include "platform/win32/system.h"
#include "platform/win32/timing.h"

namespace pf::win32 {

// ---------------------------------------------------------------------------------------------
// Sharing

AccessBits accessBits(DWORD access) {
    AccessBits b;
    b.read = (access & (GENERIC_READ | GENERIC_ALL | GENERIC_EXECUTE | FILE_READ_DATA | FILE_EXECUTE)) != 0;
    b.write = (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
    b.del = (access & (GENERIC_ALL | DELETE)) != 0;
    return b;
}

bool shareConflict(DWORD heldAccess, DWORD heldShare, DWORD access, DWORD share) {
    AccessBits held = accessBits(heldAccess), mine = accessBits(access);
    if (mine.read && !(heldShare & FILE_SHARE_READ)) return true;
    if (mine.write && !(heldShare & FILE_SHARE_WRITE)) return true;
    if (mine.del && !(heldShare & FILE_SHARE_DELETE)) return true;
    if (held.read && !(share & FILE_SHARE_READ)) return true;
    if (held.write && !(share & FILE_SHARE_WRITE)) return true;
    if (held.del && !(share & FILE_SHARE_DELETE)) return true;
    return false;
}

namespace {

// The process's table of open files, as the operating system keeps it: sharing rules hold between
// all opens of the process whatever platform context made them.
struct ShareTable {
    std::mutex m;
    std::map<std::pair<dev_t, ino_t>, std::vector<FileObject*>> opens;
};

ShareTable& shareTable() {
    static ShareTable* t = new ShareTable;
    return *t;
}

// Advisory locks that carry share modes between processes. Every open takes shared locks on
// one-byte slots far beyond any file's end: one slot per kind of access it has and one per kind
// it denies. An open is refused when another open description holds a slot that conflicts with it
// (its access against others' denials, its denials against others' access). Locks belong to the
// open file description, so they vanish when the handle is closed or the process ends.
constexpr off_t kLockBase = static_cast<off_t>(0x7FFFFFFF00000000LL);
enum Slot { HasRead, HasWrite, HasDelete, DeniesRead, DeniesWrite, DeniesDelete };

struct flock slotRange(short type, Slot s) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockBase + s;
    fl.l_len = 1;
    return fl;
}

bool lockSlot(int fd, Slot s) {
    struct flock fl = slotRange(F_RDLCK, s);
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Does another open file description hold a lock on the slot?
bool slotTaken(int fd, Slot s) {
    struct flock fl = slotRange(F_WRLCK, s);
    return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

// Takes the slots of (access, share) on fd and tells whether another process's open conflicts.
// File systems without locks give no cross-process protection (the in-process table still holds).
bool crossProcessConflict(int fd, DWORD access, DWORD share) {
    AccessBits a = accessBits(access);
    bool locks = true;
    auto take = [&](bool cond, Slot s) {
        if (cond && locks) locks = lockSlot(fd, s);
    };
    take(a.read, HasRead);
    take(a.write, HasWrite);
    take(a.del, HasDelete);
    take(!(share & FILE_SHARE_READ), DeniesRead);
    take(!(share & FILE_SHARE_WRITE), DeniesWrite);
    take(!(share & FILE_SHARE_DELETE), DeniesDelete);
    if (!locks) return false;
    return (a.read && slotTaken(fd, DeniesRead)) || (a.write && slotTaken(fd, DeniesWrite)) ||
           (a.del && slotTaken(fd, DeniesDelete)) || (!(share & FILE_SHARE_READ) && slotTaken(fd, HasRead)) ||
           (!(share & FILE_SHARE_WRITE) && slotTaken(fd, HasWrite)) ||
           (!(share & FILE_SHARE_DELETE) && slotTaken(fd, HasDelete));
}

// Gives up the share-mode slots of an open (its descriptor may stay open a little longer).
void releaseSlots(int fd) {
    struct flock fl = slotRange(F_UNLCK, HasRead);
    fl.l_len = DeniesDelete - HasRead + 1;
    ::fcntl(fd, F_OFD_SETLK, &fl);
}

// With the table's mutex held: would (access, share) on the file conflict with an open of this process?
bool inProcessConflict(ShareTable& t, dev_t dev, ino_t ino, DWORD access, DWORD share) {
    auto it = t.opens.find({dev, ino});
    if (it == t.opens.end()) return false;
    for (FileObject* f : it->second)
        if (shareConflict(f->access(), f->share(), access, share)) return true;
    return false;
}

void unregisterOpen(FileObject* f) {
    if (!f->registered) return;
    auto& t = shareTable();
    std::lock_guard<std::mutex> g(t.m);
    auto it = t.opens.find({f->dev, f->ino});
    if (it != t.opens.end()) {
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), f), v.end());
        if (v.empty()) t.opens.erase(it);
    }
    f->registered = false;
}

// Checks whether deleting or renaming the file at hostPath respects the share modes of its opens
// (an open that does not share deletion refuses it): ERROR_SHARING_VIOLATION or 0.
DWORD checkDeleteSharing(const std::string& hostPath) {
    struct stat st;
    if (::lstat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    auto& t = shareTable();
    std::lock_guard<std::mutex> g(t.m);
    if (inProcessConflict(t, st.st_dev, st.st_ino, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
        return ERROR_SHARING_VIOLATION;
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return 0;
    bool conflict = crossProcessConflict(fd, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ::close(fd);
    return conflict ? ERROR_SHARING_VIOLATION : 0;
}

bool pathExists(const std::string& p, struct stat* out = nullptr) {
    struct stat st;
    if (::stat(p.c_str(), &st) != 0) return false;
    if (out) *out = st;
    return true;
}

std::string leafOf(const std::string& p) {
    auto slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

DWORD attributesOf(const std::string& name, const struct stat& st) {
    DWORD a = 0;
    if (S_ISDIR(st.st_mode))
        a |= FILE_ATTRIBUTE_DIRECTORY;
    else
        a |= FILE_ATTRIBUTE_ARCHIVE;
    if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) a |= FILE_ATTRIBUTE_SYSTEM;
    return a ? a : FILE_ATTRIBUTE_NORMAL;
}

FILETIME fileTimeOf(const struct timespec& ts) { return fileTimeFromUnix(ts.tv_sec, ts.tv_nsec); }

bool isFilePathBehindPrefix(std::string_view name) {
    // "\\?\C:\dir\file" is a file path in long-path form.
    std::string_view rest = name.substr(4);
    return rest.size() >= 3 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':' &&
           (rest[2] == '\\' || rest[2] == '/');
}

void completeOverlapped(OVERLAPPED* ov, DWORD n) {
    if (!ov) return;
    ov->Internal = 0;
    ov->InternalHigh = n;
    if (ov->hEvent) SetEvent(ov->hEvent);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// File objects

namespace {
DWORD typeOfDescriptor(int fd) {
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) return FILE_TYPE_UNKNOWN;
    if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) || S_ISBLK(st.st_mode)) return FILE_TYPE_DISK;
    if (S_ISCHR(st.st_mode)) return FILE_TYPE_CHAR;
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return FILE_TYPE_PIPE;
    return FILE_TYPE_UNKNOWN;
}
}  // namespace

// A descriptor of our own keeps its file for the object's life, so its type is looked up once here
// rather than on every read. The standard handles' descriptors are the process's, which may point
// them elsewhere (dup2): theirs is looked up each time.
FileObject::FileObject(int fd, std::string hostPath, DWORD access, DWORD share, DWORD flags, bool owned)
    : KernelObject(ObjectKind::File),
      fd_(fd),
      path_(std::move(hostPath)),
      access_(access),
      share_(share),
      flags_(flags),
      owned_(owned),
      type_(owned ? typeOfDescriptor(fd) : FILE_TYPE_UNKNOWN) {}

FileObject::~FileObject() {
    unregisterOpen(this);
    closeFd();
}

void FileObject::closeFd() {
    if (fd_ >= 0 && owned_) ::close(fd_);
    fd_ = -1;
}

bool FileObject::canRead() const { return accessBits(access_).read; }
bool FileObject::canWrite() const { return accessBits(access_).write; }

namespace {

// The most one read or write moves on Linux: a larger request takes several calls.
constexpr size_t kLargestSingleTransfer = 0x7FFFF000;

enum class Until {
    First,  // what one call moves (pipes and terminals give what is there)
    End,    // all of it, or up to the end of a file: a file gives less than asked only at its end
    All,    // all of it, or until a call fails (a write)
};

// Moves up to `size` bytes with `io` (at the OVERLAPPED's offset when one is given; the file
// pointer then follows, as on a synchronous handle). One call of `io` when it moves what was asked.
template <class Io>
DWORD transfer(int fd, size_t size, DWORD* done, OVERLAPPED* ov, Until until, Io io) {
    const off_t offset = ov ? static_cast<off_t>((static_cast<uint64_t>(ov->OffsetHigh) << 32) | ov->Offset) : 0;
    size_t total = 0;
    DWORD err = 0;
    while (total < size) {
        const size_t asked = size - total;
        ssize_t n = io(total, ov ? offset + static_cast<off_t>(total) : off_t(-1));
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errorFromErrno(errno);
            break;
        }
        if (n == 0) break;
        total += static_cast<size_t>(n);
        if (until == Until::First) break;
        // A short read of a file is its end: asking again would only cost a call that finds nothing.
        if (until == Until::End && static_cast<size_t>(n) < asked && asked <= kLargestSingleTransfer) break;
    }
    if (ov && !err) ::lseek(fd, offset + static_cast<off_t>(total), SEEK_SET);
    if (done) *done = static_cast<DWORD>(total);
    if (!err) completeOverlapped(ov, static_cast<DWORD>(total));
    return err;
}

}  // namespace

DWORD FileObject::read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov) {
    if (done) *done = 0;
    if (fd_ < 0) return ERROR_INVALID_HANDLE;
    if (!canRead()) return ERROR_ACCESS_DENIED;
    auto* p = static_cast<char*>(buffer);
    // Files are read to the end of the request; pipes and terminals give what is there.
    return transfer(fd_, size, done, ov, fileType() == FILE_TYPE_DISK ? Until::End : Until::First, [&](size_t t, off_t at) {
        return at >= 0 ? ::pread(fd_, p + t, size - t, at) : ::read(fd_, p + t, size - t);
    });
}

DWORD FileObject::write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov) {
    if (done) *done = 0;
    if (fd_ < 0) return ERROR_INVALID_HANDLE;
    if (!canWrite()) return ERROR_ACCESS_DENIED;
    auto* p = static_cast<const char*>(buffer);
    return transfer(fd_, size, done, ov, Until::All, [&](size_t t, off_t at) {
        return at >= 0 ? ::pwrite(fd_, p + t, size - t, at) : ::write(fd_, p + t, size - t);
    });
}

DWORD FileObject::flush() {
    if (fd_ < 0) return ERROR_INVALID_HANDLE;
    if (!canWrite()) return ERROR_ACCESS_DENIED;
    if (fileType() != FILE_TYPE_DISK) return 0;
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return errorFromErrno(errno);
    return 0;
}

DWORD FileObject::fileType() const {
    if (fd_ < 0) return FILE_TYPE_UNKNOWN;
    return owned_ ? type_ : typeOfDescriptor(fd_);
}

// The handle is closed: its share modes stop counting now. The descriptor itself is closed with
// the object, after any call still running on another thread has finished with it (so the number
// is never reused under that call).
void FileObject::handleClosed() {
    unregisterOpen(this);
    if (!owned_ || fd_ < 0) return;
    releaseSlots(fd_);
    if (flags_ & FILE_FLAG_DELETE_ON_CLOSE) {
        struct stat a, b;
        if (::fstat(fd_, &a) == 0 && ::stat(path_.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
            ::unlink(path_.c_str());
    }
}

// ---------------------------------------------------------------------------------------------
// Paths

std::string hostPathOf(std::string_view windowsPath) {
    std::string m = pf::mapPath(windowsPath);
    if (m.empty()) return m;
    std::string r = pf::resolveExisting(m);
    struct stat st;
    if (::lstat(r.c_str(), &st) == 0) return r;
    auto slash = m.find_last_of('/');
    if (slash == std::string::npos || slash + 1 == m.size()) return m;
    std::string folder = slash == 0 ? "/" : m.substr(0, slash);
    std::string rf = pf::resolveExisting(folder);
    return (rf == "/" ? std::string() : rf) + "/" + m.substr(slash + 1);
}

std::string wholeFileProblem(std::string_view windowsPath, uint64_t maxBytes) {
    if (pf::isDevicePath(windowsPath)) return "";
    return pf::wholeFileProblem(hostPathOf(windowsPath), maxBytes);
}

// ---------------------------------------------------------------------------------------------
// Wildcards

namespace {

enum class Tok { Literal, Star, DosStar, Qm, DosDot };
struct Token {
    Tok kind;
    char c;
};

std::vector<Token> tokenize(std::string_view p) {
    std::vector<Token> t;
    for (size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        bool last = i + 1 == p.size();
        char next = last ? '\0' : p[i + 1];
        if (c == '*')
            t.push_back({next == '.' ? Tok::DosStar : Tok::Star, c});
        else if (c == '?')
            t.push_back({Tok::Qm, c});
        else if (c == '.' && (last || next == '*' || next == '?'))
            t.push_back({Tok::DosDot, c});
        else
            t.push_back({Tok::Literal, c});
    }
    return t;
}

char fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

struct Matcher {
    const std::vector<Token>& toks;
    std::string_view name;
    size_t lastDot;
    std::vector<signed char> memo;  // -1 unknown, 0 no, 1 yes

    Matcher(const std::vector<Token>& t, std::string_view n)
        : toks(t), name(n), lastDot(n.rfind('.')), memo((t.size() + 1) * (n.size() + 1), -1) {}

    bool match(size_t ti, size_t ni) {
        signed char& m = memo[ti * (name.size() + 1) + ni];
        if (m >= 0) return m != 0;
        bool r = compute(ti, ni);
        m = r ? 1 : 0;
        return r;
    }

    bool compute(size_t ti, size_t ni) {
        const size_t n = name.size();
        if (ti == toks.size()) return ni == n;
        const Token& t = toks[ti];
        switch (t.kind) {
            case Tok::Literal: return ni < n && fold(name[ni]) == fold(t.c) && match(ti + 1, ni + 1);
            case Tok::Star:
                for (size_t k = ni; k <= n; ++k)
                    if (match(ti + 1, k)) return true;
                return false;
            case Tok::DosStar: {
                // Any run that stops short of the name's last dot.
                size_t limit = (lastDot != std::string_view::npos && ni <= lastDot) ? lastDot : n;
                for (size_t k = ni; k <= limit; ++k)
                    if (match(ti + 1, k)) return true;
                return false;
            }
            case Tok::Qm: {
                if (ni < n && name[ni] != '.') return match(ti + 1, ni + 1);
                // At a dot or the end: this and the following '?' match nothing.
                size_t tj = ti;
                while (tj < toks.size() && toks[tj].kind == Tok::Qm) ++tj;
                return match(tj, ni);
            }
            case Tok::DosDot:
                if (ni < n && name[ni] == '.' && match(ti + 1, ni + 1)) return true;
                return ni == n && match(ti + 1, ni);
        }
        return false;
    }
};

bool hasWildcards(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

}  // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name) {
    auto toks = tokenize(pattern);
    Matcher m(toks, name);
    return m.match(0, 0);
}

// ---------------------------------------------------------------------------------------------
// Searches

bool findEntries(std::string_view windowsPattern, std::vector<FindEntry>& out, DWORD& error) {
    out.clear();
    std::string mapped = pf::mapPath(windowsPattern);
    std::string leaf = leafOf(mapped);
    std::string folder;
    auto slash = mapped.find_last_of('/');
    if (slash != std::string::npos) folder = slash == 0 ? "/" : mapped.substr(0, slash);
    if (leaf.empty()) {
        error = ERROR_FILE_NOT_FOUND;
        return false;
    }
    std::string hostFolder = folder.empty() ? "." : pf::resolveExisting(folder);
    struct stat st;
    if (!pathExists(hostFolder, &st) || !S_ISDIR(st.st_mode)) {
        error = ERROR_PATH_NOT_FOUND;
        return false;
    }
    // The root of a drive (and of the host) has no "." and ".." entries.
    std::string_view wp = windowsPattern;
    bool driveRoot = wp.size() >= 3 && wp[1] == ':' && (wp[2] == '\\' || wp[2] == '/') &&
                     wp.substr(3).find_first_of("\\/") == std::string_view::npos;
    bool root = driveRoot || hostFolder == "/";

    DIR* d = ::opendir(hostFolder.c_str());
    if (!d) {
        error = errorFromErrno(errno);
        return false;
    }
    const bool literal = !hasWildcards(leaf);
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (root && (name == "." || name == "..")) continue;
        if (name.size() >= MAX_PATH) continue;
        if (literal ? ::strcasecmp(name.c_str(), leaf.c_str()) != 0 : !wildcardMatch(leaf, name)) continue;
        std::string full = (hostFolder == "/" ? "" : hostFolder) + "/" + name;
        struct stat es;
        if (::stat(full.c_str(), &es) != 0 && ::lstat(full.c_str(), &es) != 0) continue;
        FindEntry fe;
        fe.name = name;
        fe.attributes = attributesOf(name, es);
        fe.size = S_ISDIR(es.st_mode) ? 0 : static_cast<uint64_t>(es.st_size);
        fe.created = fileTimeOf(es.st_mtim);
        fe.accessed = fileTimeOf(es.st_atim);
        fe.written = fileTimeOf(es.st_mtim);
        out.push_back(std::move(fe));
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(), [](const FindEntry& a, const FindEntry& b) {
        auto rank = [](const std::string& n) { return n == "." ? 0 : (n == ".." ? 1 : 2); };
        if (rank(a.name) != rank(b.name)) return rank(a.name) < rank(b.name);
        int c = ::strcasecmp(a.name.c_str(), b.name.c_str());
        return c != 0 ? c < 0 : a.name < b.name;
    });
    if (out.empty()) {
        error = ERROR_FILE_NOT_FOUND;
        return false;
    }
    error = 0;
    return true;
}

namespace {

class FindObject : public KernelObject {
public:
    explicit FindObject(std::vector<FindEntry> e) : KernelObject(ObjectKind::Find), entries(std::move(e)) {}
    std::mutex m;
    std::vector<FindEntry> entries;
    size_t next = 0;
};

void fillFindData(const FindEntry& e, WIN32_FIND_DATAA* d) {
    std::memset(d, 0, sizeof(*d));
    d->dwFileAttributes = e.attributes;
    d->ftCreationTime = e.created;
    d->ftLastAccessTime = e.accessed;
    d->ftLastWriteTime = e.written;
    d->nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
    d->nFileSizeLow = static_cast<DWORD>(e.size & 0xFFFFFFFFu);
    std::snprintf(d->cFileName, sizeof(d->cFileName), "%s", e.name.c_str());
}

// ---------------------------------------------------------------------------------------------
// Opening files

HANDLE openDevice(std::string_view name, DWORD access, DWORD share, DWORD creation, DWORD flags) {
    auto ns = state().deviceNamespace();
    if (!ns) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    DeviceOpenResult r = ns->open(pf::devicePathName(name), access, share, creation, flags);
    if (!r.object) {
        SetLastError(r.error ? r.error : ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(0);
    return publishHandle(Ref<KernelObject>::adopt(r.object));
}

// `replaces`: the new file (CREATE_NEW) is to take that file's place (pf::createReplacement). A
// file it makes otherwise has no permission beyond `permissions` from its first moment (and the
// umask's).
HANDLE openFile(const std::string& host, DWORD access, DWORD share, DWORD creation, DWORD flags,
                const pf::ReplacedFile* replaces = nullptr, mode_t permissions = 0666) {
    if (creation < CREATE_NEW || creation > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    AccessBits a = accessBits(access);
    if (creation == TRUNCATE_EXISTING && !a.write) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    bool existed = pathExists(host, &st);
    if (existed && S_ISDIR(st.st_mode)) {
        if (!(flags & FILE_FLAG_BACKUP_SEMANTICS) || creation == CREATE_NEW || creation == CREATE_ALWAYS ||
            creation == TRUNCATE_EXISTING) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            setLastErrorFromErrno();
            return INVALID_HANDLE_VALUE;
        }
        SetLastError(0);
        return publishHandle(makeRef<FileObject>(fd, host, access & ~(GENERIC_WRITE | FILE_WRITE_DATA), share, flags, true));
    }
    if (existed && creation == CREATE_NEW) {
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
    }
    if (!existed && (creation == OPEN_EXISTING || creation == TRUNCATE_EXISTING)) {
        SetLastError(pathErrorFromErrno(ENOENT, host));
        return INVALID_HANDLE_VALUE;
    }

    int oflags = O_CLOEXEC;
    if (creation == CREATE_NEW) oflags |= O_CREAT | O_EXCL;
    if (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS) oflags |= O_CREAT;
    if (flags & FILE_FLAG_WRITE_THROUGH) oflags |= O_DSYNC;
    bool appendOnly = (access & FILE_APPEND_DATA) && !(access & (FILE_WRITE_DATA | GENERIC_WRITE | GENERIC_ALL));
    if (appendOnly) oflags |= O_APPEND;
    mode_t mode = ((flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666) & permissions;

    // Writers open for reading too when they may, so that the shared advisory locks can be taken;
    // what the handle may do is still its own access.
    int fd = -1;
    if (replaces) {
        pf::createReplacement(host, *replaces, &fd);
    } else if (a.write) {
        fd = ::open(host.c_str(), oflags | O_RDWR, mode);
        if (fd < 0 && errno == EACCES && !(oflags & O_EXCL)) fd = ::open(host.c_str(), oflags | O_WRONLY, mode);
    } else {
        // Opening a FIFO for reading would wait for a writer: the open never waits, and reads
        // then block as they would have (an absent writer reads as the end of the file).
        fd = ::open(host.c_str(), oflags | O_RDONLY | O_NONBLOCK, mode);
        if (fd >= 0) {
            const int fl = ::fcntl(fd, F_GETFL);
            if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
        }
        if (fd < 0 && errno == EACCES && !a.read && !(oflags & O_CREAT)) fd = ::open(host.c_str(), O_PATH | O_CLOEXEC);
    }
    if (fd < 0) {
        int err = errno;
        if (err == EEXIST)
            SetLastError(ERROR_FILE_EXISTS);
        else
            SetLastError(pathErrorFromErrno(err, host));
        return INVALID_HANDLE_VALUE;
    }
    struct stat fst;
    ::fstat(fd, &fst);
    bool created = !existed;

    auto file = makeRef<FileObject>(fd, host, access, share, flags, true);
    {
        auto& t = shareTable();
        std::lock_guard<std::mutex> g(t.m);
        if (inProcessConflict(t, fst.st_dev, fst.st_ino, access, share) || crossProcessConflict(fd, access, share)) {
            if (created) ::unlink(host.c_str());
            SetLastError(ERROR_SHARING_VIOLATION);
            return INVALID_HANDLE_VALUE;  // `file` closes the descriptor
        }
        file->dev = fst.st_dev;
        file->ino = fst.st_ino;
        file->registered = true;
        t.opens[{fst.st_dev, fst.st_ino}].push_back(file.get());
    }
    if (existed && (creation == CREATE_ALWAYS || creation == TRUNCATE_EXISTING)) {
        if (::ftruncate(fd, 0) != 0) {
            setLastErrorFromErrno();
            return INVALID_HANDLE_VALUE;
        }
    }
    SetLastError(existed && (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS : 0);
    DWORD keep = GetLastError();
    HANDLE h = publishHandle(std::move(file));
    SetLastError(keep);
    return h;
}

// Moves the file pointer; the new position or -1 with the Windows error in `err`.
int64_t movePointer(FileObject& f, int64_t distance, DWORD method, DWORD& err) {
    int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
    if (whence < 0) {
        err = ERROR_INVALID_PARAMETER;
        return -1;
    }
    off_t base = 0;
    if (whence == SEEK_CUR) base = ::lseek(f.fd(), 0, SEEK_CUR);
    if (whence == SEEK_END) {
        struct stat st;
        if (::fstat(f.fd(), &st) != 0) {
            err = errorFromErrno(errno);
            return -1;
        }
        base = st.st_size;
    }
    if (base < 0) {
        err = errorFromErrno(errno);
        return -1;
    }
    int64_t target = static_cast<int64_t>(base) + distance;
    if (target < 0) {
        err = ERROR_NEGATIVE_SEEK;
        return -1;
    }
    if (::lseek(f.fd(), static_cast<off_t>(target), SEEK_SET) < 0) {
        err = errorFromErrno(errno);
        return -1;
    }
    err = 0;
    return target;
}

Ref<FileObject> fileOf(HANDLE h) {
    Ref<KernelObject> o = lookupHandle(h);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return {};
    }
    auto* f = dynamic_cast<FileObject*>(o.get());
    if (!f) {
        SetLastError(o->kind() == ObjectKind::Device ? ERROR_INVALID_FUNCTION : ERROR_INVALID_HANDLE);
        return {};
    }
    o.detach();
    return Ref<FileObject>::adopt(f);
}

DWORD copyContents(int from, int to) {
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(from, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errorFromErrno(errno);
        }
        if (n == 0) return 0;
        ssize_t off = 0;
        while (off < n) {
            ssize_t w = ::write(to, buf + off, static_cast<size_t>(n - off));
            if (w < 0) {
                if (errno == EINTR) continue;
                return errorFromErrno(errno);
            }
            off += w;
        }
    }
}

// The copy of the file open at `from` (of status `st`) as a new file at `host`: no wider than the
// source from its first moment, then with its mode and times. A copy that fails goes.
DWORD copyToNewFile(int from, const struct stat& st, const std::string& host) {
    const DWORD attr = (st.st_mode & S_IWUSR) ? 0 : FILE_ATTRIBUTE_READONLY;
    HANDLE dst = openFile(host, GENERIC_WRITE, 0, CREATE_NEW, attr, nullptr, st.st_mode & 0777);
    if (dst == INVALID_HANDLE_VALUE) return GetLastError();
    auto d = fileOf(dst);
    // What the umask took, given back: the copy has the source's mode.
    ::fchmod(d->fd(), st.st_mode & 07777);
    DWORD e = copyContents(from, d->fd());
    if (e == 0) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(d->fd(), times);
    }
    const std::string dstPath = d->hostPath();
    d = Ref<FileObject>();
    CloseHandle(dst);
    if (e != 0) ::unlink(dstPath.c_str());
    return e;
}

// The copy of the file open at `from` (of status `st`) over the file open at `to`, which it is to
// replace. It is written whole into a new file of its own beside that file, synced, and renamed
// over it: a copy that fails (a full disk, a read error, a folder that takes no new file, a rename
// refused) leaves the old file as it was. The new file keeps what the user gave the old one -- its
// owner and group, and a mode no wider than the old one's -- before its first byte
// (pf::createReplacement), and a symbolic link to it stays; a second link of the old file keeps
// the old contents.
DWORD copyOverExisting(int from, const struct stat& st, FileObject& to) {
    const pf::ReplacedFile old = pf::replacedFileOf(to.fd());
    if (!old.exists) return ERROR_ACCESS_DENIED;  // a folder, a FIFO, a device: no file to replace
    // The copy takes the source's mode, as it takes its attributes, but never widens a file that
    // its user kept narrower.
    pf::ReplacedFile made = old;
    made.mode = st.st_mode & old.mode & 07777;
    const std::string file = pf::followLinks(to.hostPath());
    const std::string stem = ".copy" + std::to_string(::getpid());
    std::string name;
    int fd = -1;
    const pf::NewFile how = pf::createBeside(
        file, [&](int n) { return n ? stem + "." + std::to_string(n) : stem; }, made, &name, &fd);
    if (fd < 0) return errorFromErrno(how == pf::NewFile::Taken ? EEXIST : errno);
    DWORD e = copyContents(from, fd);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (e == 0) ::futimens(fd, times);
    if (e == 0 && ::fsync(fd) != 0) e = errorFromErrno(errno);
    if (e == 0 && ::rename(name.c_str(), file.c_str()) != 0) e = errorFromErrno(errno);
    if (e != 0) ::unlink(name.c_str());
    ::close(fd);
    return e;
}

DWORD copyFileFrom(HANDLE src, std::string_view to, bool failIfExists) {
    auto s = fileOf(src);
    if (!s) return GetLastError();
    struct stat st {};
    if (::fstat(s->fd(), &st) != 0) return errorFromErrno(errno);
    if (pf::isDevicePath(to)) {
        if (!isFilePathBehindPrefix(to)) return ERROR_INVALID_FUNCTION;  // a device is no file
        to = to.substr(4);
    }
    const std::string host = hostPathOf(to);
    if (host.empty()) return ERROR_PATH_NOT_FOUND;
    if (!failIfExists) {
        // Opened as the copy's own, shared with no one while it is replaced.
        HANDLE dst = openFile(host, GENERIC_WRITE, 0, OPEN_EXISTING, 0);
        if (dst != INVALID_HANDLE_VALUE) {
            auto d = fileOf(dst);
            const DWORD e = d ? copyOverExisting(s->fd(), st, *d) : GetLastError();
            d = Ref<FileObject>();
            CloseHandle(dst);
            return e;
        }
        const DWORD e = GetLastError();
        if (e != ERROR_FILE_NOT_FOUND && e != ERROR_PATH_NOT_FOUND) return e;
    }
    // A symbolic link that leads to no file yet: the copy is made where it leads, and it stays.
    return copyToNewFile(s->fd(), st, failIfExists ? host : pf::followLinks(host));
}

DWORD copyFile(const char* from, const char* to, bool failIfExists) {
    HANDLE src = CreateFileA(from, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (src == INVALID_HANDLE_VALUE) return GetLastError();
    const DWORD e = copyFileFrom(src, to, failIfExists);
    CloseHandle(src);
    return e;
}

// Copies a text out as the Win32 calls do: its length when it fits (with the NUL), else the size
// the buffer needs.
DWORD copyOut(const std::string& s, DWORD n, LPSTR buf) {
    DWORD len = static_cast<DWORD>(s.size());
    if (!buf || n < len + 1) return len + 1;
    std::memcpy(buf, s.c_str(), len + 1);
    return len;
}

// Removes "." and ".." components and doubled separators of an absolute host path.
std::string normalizeAbsolute(const std::string& p) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string c = p.substr(i, j - i);
        if (c == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!c.empty() && c != ".") {
            parts.push_back(c);
        }
        i = j + 1;
    }
    std::string out;
    for (auto& c : parts) out += "/" + c;
    if (out.empty()) out = "/";
    if (p.size() > 1 && p.back() == '/' && out != "/") out += '/';
    return out;
}

std::string currentDirectory() {
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) return ".";
    return buf;
}

}  // namespace

HANDLE createReplacementFile(LPCSTR lpFileName, HANDLE replaced) {
    pf::ReplacedFile old;
    if (replaced != INVALID_HANDLE_VALUE && replaced != nullptr) {
        Ref<FileObject> f = fileOf(replaced);
        if (!f) return INVALID_HANDLE_VALUE;
        old = pf::replacedFileOf(f->fd());
    }
    if (!lpFileName || !*lpFileName) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return openFile(hostPathOf(lpFileName), GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, &old);
}

HANDLE createReplacementFileBeside(LPCSTR lpFileName, HANDLE replaced,
                                   const std::function<std::string(int n)>& suffix, std::string* name) {
    if (!lpFileName || !*lpFileName) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = INVALID_HANDLE_VALUE;
    DWORD error = ERROR_FILE_EXISTS;
    const int e = pf::makeBeside(
        lpFileName, suffix,
        [&](const std::string& at) {
            h = createReplacementFile(at.c_str(), replaced);
            if (h != INVALID_HANDLE_VALUE) return 0;
            error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return EEXIST;
            return error == ERROR_FILENAME_EXCED_RANGE ? ENAMETOOLONG : EIO;
        },
        name);
    if (e != 0) SetLastError(error);
    return e == 0 ? h : INVALID_HANDLE_VALUE;
}

BOOL removeNewFile(LPCSTR lpFileName) {
    const std::string host = hostPathOf(lpFileName ? lpFileName : "");
    if (host.empty() || ::unlink(host.c_str()) != 0) {
        SetLastError(host.empty() ? ERROR_PATH_NOT_FOUND : pathErrorFromErrno(errno, host));
        return FALSE;
    }
    return TRUE;
}

bool waitForFifoWriter(HANDLE h, const std::function<bool()>& stop) {
    Ref<FileObject> f = fileOf(h);
    struct stat st {};
    if (!f || ::fstat(f->fd(), &st) != 0 || !S_ISFIFO(st.st_mode)) return true;
    constexpr int kLookMs = 100;
    const int end = programEndEvent();
    for (;;) {
        if (stop && stop()) return false;
        // Readable once a writer wrote; hung up once one came and went (never before the first).
        pollfd p[2] = {{f->fd(), POLLIN, 0}, {end, POLLIN, 0}};
        const int n = ::poll(p, end >= 0 ? 2 : 1, kLookMs);
        if (n < 0 && errno != EINTR) return true;  // the reads tell what is wrong
        if (n > 0 && p[0].revents != 0) return true;
        if (n > 0 && end >= 0 && (p[1].revents & POLLIN)) return false;
    }
}

}  // namespace pf::win32

using namespace pf::win32;

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
    if (!lpFileName || !*lpFileName) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string_view name = lpFileName;
    if (pf::isDevicePath(name) && !isFilePathBehindPrefix(name))
        return openDevice(name, dwDesiredAccess, dwShareMode, dwCreationDisposition, dwFlagsAndAttributes);
    if (pf::isDevicePath(name)) name = name.substr(4);
    return openFile(hostPathOf(name), dwDesiredAccess, dwShareMode, dwCreationDisposition, dwFlagsAndAttributes);
}

namespace {
// Runs an operation of the handle's object (a Windows error number, 0 for success) as a Win32
// call: FALSE with the last error set when the handle is bad or the operation fails.
template <class F>
BOOL objectCall(HANDLE h, F&& op) {
    Ref<KernelObject> o = lookupHandle(h);
    DWORD e = o ? op(*o) : ERROR_INVALID_HANDLE;
    if (e) {
        SetLastError(e);
        return FALSE;
    }
    return TRUE;
}
}  // namespace

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped) {
    DWORD done = 0;
    BOOL ok = objectCall(hFile, [&](KernelObject& o) { return o.read(lpBuffer, nNumberOfBytesToRead, &done, lpOverlapped); });
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
    return ok;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped) {
    DWORD done = 0;
    BOOL ok = objectCall(hFile, [&](KernelObject& o) { return o.write(lpBuffer, nNumberOfBytesToWrite, &done, lpOverlapped); });
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
    return ok;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
    auto f = fileOf(hFile);
    if (!f) return INVALID_SET_FILE_POINTER;
    int64_t distance = lpDistanceToMoveHigh
                           ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh)) << 32) |
                                                  static_cast<uint32_t>(lDistanceToMove))
                           : static_cast<int64_t>(lDistanceToMove);
    off_t before = ::lseek(f->fd(), 0, SEEK_CUR);
    DWORD err;
    int64_t pos = movePointer(*f, distance, dwMoveMethod, err);
    if (pos >= 0 && !lpDistanceToMoveHigh && pos > 0xFFFFFFFFLL) {
        ::lseek(f->fd(), before, SEEK_SET);
        pos = -1;
        err = ERROR_INVALID_PARAMETER;
    }
    if (pos < 0) {
        SetLastError(err);
        return INVALID_SET_FILE_POINTER;
    }
    if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<uint64_t>(pos) >> 32);
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(static_cast<uint64_t>(pos) & 0xFFFFFFFFu);
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod) {
    auto f = fileOf(hFile);
    if (!f) return FALSE;
    DWORD err;
    int64_t pos = movePointer(*f, liDistanceToMove.QuadPart, dwMoveMethod, err);
    if (pos < 0) {
        SetLastError(err);
        return FALSE;
    }
    if (lpNewFilePointer) lpNewFilePointer->QuadPart = pos;
    return TRUE;
}

BOOL SetEndOfFile(HANDLE hFile) {
    auto f = fileOf(hFile);
    if (!f) return FALSE;
    if (!f->canWrite()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    off_t pos = ::lseek(f->fd(), 0, SEEK_CUR);
    if (pos < 0 || ::ftruncate(f->fd(), pos) != 0) {
        setLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

namespace {
// The status of a file handle's file; false with the last error set.
bool statOf(HANDLE h, struct stat& st) {
    auto f = fileOf(h);
    if (!f) return false;
    if (::fstat(f->fd(), &st) == 0) return true;
    setLastErrorFromErrno();
    return false;
}
}  // namespace

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    struct stat st;
    if (!statOf(hFile, st)) return INVALID_FILE_SIZE;
    uint64_t size = static_cast<uint64_t>(st.st_size);
    if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
    struct stat st;
    if (!statOf(hFile, st)) return FALSE;
    lpFileSize->QuadPart = st.st_size;
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE hFile) {
    return objectCall(hFile, [](KernelObject& o) { return o.flush(); });
}

DWORD GetFileType(HANDLE hFile) {
    Ref<KernelObject> o = lookupHandle(hFile);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FILE_TYPE_UNKNOWN;
    }
    SetLastError(NO_ERROR);
    return o->fileType();
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime, LPFILETIME lpLastWriteTime) {
    struct stat st;
    if (!statOf(hFile, st)) return FALSE;
    if (lpCreationTime) *lpCreationTime = fileTimeOf(st.st_mtim);
    if (lpLastAccessTime) *lpLastAccessTime = fileTimeOf(st.st_atim);
    if (lpLastWriteTime) *lpLastWriteTime = fileTimeOf(st.st_mtim);
    return TRUE;
}

BOOL SetFileTime(HANDLE hFile, const FILETIME*, const FILETIME* lpLastAccessTime, const FILETIME* lpLastWriteTime) {
    auto f = fileOf(hFile);
    if (!f) return FALSE;
    auto conv = [](const FILETIME* ft) {
        struct timespec ts {};
        int64_t v = ft ? fileTimeValue(*ft) : 0;
        if (!ft || v == 0 || v == -1) {
            ts.tv_nsec = UTIME_OMIT;
            return ts;
        }
        int64_t rel = v - kFileTimeUnixEpoch;
        ts.tv_sec = static_cast<time_t>(rel / 10000000);
        ts.tv_nsec = static_cast<long>((rel % 10000000) * 100);
        if (ts.tv_nsec < 0) {
            ts.tv_nsec += 1000000000;
            --ts.tv_sec;
        }
        return ts;
    };
    struct timespec times[2] = {conv(lpLastAccessTime), conv(lpLastWriteTime)};
    if (::futimens(f->fd(), times) != 0) {
        setLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

HANDLE GetStdHandle(DWORD nStdHandle) {
    int fd = nStdHandle == STD_INPUT_HANDLE ? 0 : nStdHandle == STD_OUTPUT_HANDLE ? 1 : nStdHandle == STD_ERROR_HANDLE ? 2 : -1;
    if (fd < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // The process's standard handles: made once, made again only after someone closed one.
    static std::mutex m;
    static HANDLE handles[3] = {nullptr, nullptr, nullptr};
    std::lock_guard<std::mutex> g(m);
    if (!handles[fd] || !lookupHandle(handles[fd])) {
        DWORD access = fd == 0 ? GENERIC_READ : GENERIC_WRITE;
        handles[fd] = publishHandle(makeRef<FileObject>(fd, std::string("/dev/fd/") + char('0' + fd), access,
                                                        FILE_SHARE_READ | FILE_SHARE_WRITE, 0, false));
    }
    return handles[fd];
}

BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize, LPVOID lpOutBuffer,
                     DWORD nOutBufferSize, LPDWORD lpBytesReturned, LPOVERLAPPED lpOverlapped) {
    DWORD returned = 0;
    BOOL ok = objectCall(hDevice, [&](KernelObject& o) {
        return o.ioControl(dwIoControlCode, lpInBuffer, nInBufferSize, lpOutBuffer, nOutBufferSize, &returned,
                           lpOverlapped);
    });
    if (lpBytesReturned) *lpBytesReturned = returned;
    if (ok && lpOverlapped) completeOverlapped(lpOverlapped, returned);
    return ok;
}

DWORD GetFileAttributesA(LPCSTR lpFileName) {
    if (!lpFileName || !*lpFileName) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::string host = hostPathOf(lpFileName);
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) {
        SetLastError(pathErrorFromErrno(errno, host));
        return INVALID_FILE_ATTRIBUTES;
    }
    std::string leaf = leafOf(host[host.size() - 1] == '/' ? host.substr(0, host.size() - 1) : host);
    return attributesOf(leaf, st);
}

BOOL GetFileAttributesExA(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation) {
    if (fInfoLevelId != GetFileExInfoStandard || !lpFileInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD attr = GetFileAttributesA(lpFileName);
    if (attr == INVALID_FILE_ATTRIBUTES) return FALSE;
    struct stat st;
    ::stat(hostPathOf(lpFileName).c_str(), &st);
    auto* d = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(lpFileInformation);
    d->dwFileAttributes = attr;
    d->ftCreationTime = fileTimeOf(st.st_mtim);
    d->ftLastAccessTime = fileTimeOf(st.st_atim);
    d->ftLastWriteTime = fileTimeOf(st.st_mtim);
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    d->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    d->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    return TRUE;
}

BOOL SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes) {
    std::string host = hostPathOf(lpFileName ? lpFileName : "");
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) {
        SetLastError(pathErrorFromErrno(errno, host));
        return FALSE;
    }
    mode_t mode = st.st_mode & 07777;
    if (dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (::chmod(host.c_str(), mode) != 0) {
        setLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
    std::string host = hostPathOf(lpPathName ? lpPathName : "");
    if (host.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (::mkdir(host.c_str(), 0777) != 0) {
        int err = errno;
        SetLastError(err == EEXIST ? ERROR_ALREADY_EXISTS : err == ENOENT ? ERROR_PATH_NOT_FOUND : errorFromErrno(err));
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR lpPathName) {
    std::string host = hostPathOf(lpPathName ? lpPathName : "");
    if (::rmdir(host.c_str()) != 0) {
        int err = errno;
        SetLastError(err == ENOTEMPTY || err == EEXIST ? ERROR_DIR_NOT_EMPTY
                     : err == ENOTDIR                  ? ERROR_DIRECTORY
                                                       : pathErrorFromErrno(err, host));
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileA(LPCSTR lpFileName) {
    std::string host = hostPathOf(lpFileName ? lpFileName : "");
    struct stat st;
    if (host.empty() || ::lstat(host.c_str(), &st) != 0) {
        SetLastError(host.empty() ? ERROR_PATH_NOT_FOUND : pathErrorFromErrno(errno, host));
        return FALSE;
    }
    // Folders and read-only files are not deleted, as on Windows.
    if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (DWORD e = checkDeleteSharing(host)) {
        SetLastError(e);
        return FALSE;
    }
    if (::unlink(host.c_str()) != 0) {
        SetLastError(pathErrorFromErrno(errno, host));
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
    if (!lpExistingFileName || !lpNewFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string src = hostPathOf(lpExistingFileName);
    std::string dst = hostPathOf(lpNewFileName);
    struct stat ss, ds;
    if (::lstat(src.c_str(), &ss) != 0) {
        SetLastError(pathErrorFromErrno(errno, src));
        return FALSE;
    }
    bool dstExists = ::lstat(dst.c_str(), &ds) == 0;
    bool sameFile = dstExists && ss.st_dev == ds.st_dev && ss.st_ino == ds.st_ino;
    if (dstExists && !sameFile) {
        if (!(dwFlags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (S_ISDIR(ds.st_mode) || S_ISDIR(ss.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (DWORD e = checkDeleteSharing(dst)) {
            SetLastError(e);
            return FALSE;
        }
    }
    if (DWORD e = checkDeleteSharing(src)) {
        SetLastError(e);
        return FALSE;
    }
    if (::rename(src.c_str(), dst.c_str()) == 0) {
        if (dwFlags & MOVEFILE_WRITE_THROUGH) ::sync();
        return TRUE;
    }
    int err = errno;
    if (err == EXDEV && S_ISREG(ss.st_mode) && (dwFlags & MOVEFILE_COPY_ALLOWED)) {
        DWORD e = copyFile(lpExistingFileName, lpNewFileName, false);
        if (e == 0 && ::unlink(src.c_str()) == 0) return TRUE;
        SetLastError(e ? e : errorFromErrno(errno));
        return FALSE;
    }
    SetLastError(pathErrorFromErrno(err, err == ENOENT ? dst : src));
    return FALSE;
}

BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
    return MoveFileExA(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
    if (!lpExistingFileName || !lpNewFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD e = copyFile(lpExistingFileName, lpNewFileName, bFailIfExists != 0);
    if (e) {
        SetLastError(e);
        return FALSE;
    }
    return TRUE;
}

DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
    std::string p = pf::settings().getString("win32.tempPath");
    if (p.empty()) {
        const char* t = std::getenv("TMPDIR");
        p = (t && *t) ? t : "/tmp";
    }
    p = pf::mapPath(p);
    if (p.empty() || p.back() != '/') p += '/';
    return copyOut(p, nBufferLength, lpBuffer);
}

UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
    if (!lpPathName || !lpTempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string folder = hostPathOf(lpPathName);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat st;
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    std::string prefix = std::string(lpPrefixString ? lpPrefixString : "").substr(0, 3);
    auto nameFor = [&](UINT u) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", u & 0xFFFFu);
        return (folder == "/" ? "" : folder) + "/" + prefix + hex + ".TMP";
    };
    auto store = [&](const std::string& n) {
        if (n.size() >= MAX_PATH) {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return false;
        }
        std::memcpy(lpTempFileName, n.c_str(), n.size() + 1);
        return true;
    };
    if (uUnique != 0) return store(nameFor(uUnique)) ? uUnique : 0;
    UINT u = static_cast<UINT>((GetTickCount() ^ static_cast<DWORD>(::getpid())) & 0xFFFFu);
    // A name too long to hand back is refused before any file is made.
    if (nameFor(0xFFFF).size() >= MAX_PATH) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    for (int tries = 0; tries < 0x10000; ++tries) {
        if (u == 0) u = 1;
        std::string n = nameFor(u);
        int fd = ::open(n.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return store(n) ? u : 0;
        }
        if (errno != EEXIST) {
            setLastErrorFromErrno();
            return 0;
        }
        u = (u + 1) & 0xFFFFu;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
    return copyOut(currentDirectory(), nBufferLength, lpBuffer);
}

BOOL SetCurrentDirectoryA(LPCSTR lpPathName) {
    std::string host = hostPathOf(lpPathName ? lpPathName : "");
    if (host.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (::chdir(host.c_str()) != 0) {
        int err = errno;
        SetLastError(err == ENOTDIR ? ERROR_DIRECTORY : pathErrorFromErrno(err, host));
        return FALSE;
    }
    return TRUE;
}

DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
    if (!lpFileName || !*lpFileName) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    std::string m = pf::mapPath(lpFileName);
    if (m.empty() || m[0] != '/') m = currentDirectory() + "/" + m;
    std::string full = normalizeAbsolute(m);
    DWORD r = copyOut(full, nBufferLength, lpBuffer);
    if (lpFilePart) {
        *lpFilePart = nullptr;
        if (r == full.size() && full.back() != '/') *lpFilePart = lpBuffer + full.find_last_of('/') + 1;
    }
    return r;
}

HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
    if (!lpFileName || !lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<FindEntry> entries;
    DWORD err = 0;
    if (!findEntries(lpFileName, entries, err)) {
        SetLastError(err);
        return INVALID_HANDLE_VALUE;
    }
    auto f = makeRef<FindObject>(std::move(entries));
    fillFindData(f->entries[0], lpFindFileData);
    f->next = 1;
    return publishHandle(std::move(f));
}

BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
    auto f = handleObject<FindObject>(hFindFile);
    if (!f) return FALSE;
    std::lock_guard<std::mutex> g(f->m);
    if (f->next >= f->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    fillFindData(f->entries[f->next++], lpFindFileData);
    return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
    auto f = handleObject<FindObject>(hFindFile);
    if (!f) return FALSE;
    f = Ref<FindObject>();
    if (!closeHandleObject(hFindFile)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
