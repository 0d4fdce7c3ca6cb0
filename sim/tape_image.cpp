#include "sim/tape_image.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "platform/base/file_replace.h"
#include "sim/bytes.h"

namespace sim {

namespace {

constexpr char kMagic[8] = {'V', 'R', 'K', 'T', 'A', 'P', 'E', '\x1A'};

class Writer {
public:
    Writer(std::FILE* f, const TapeImageWriteFault* fault) : f_(f), fault_(fault) {}
    void put(const void* p, size_t n) {
        if (!ok_ || n == 0) return;
        crc_ = crc32_z(crc_, static_cast<const Bytef*>(p), n);
        write(p, n);
    }
    void u8(uint8_t v) { put(&v, 1); }
    void u16(uint16_t v) { uint8_t b[2]; be::put16(b, v); put(b, 2); }
    void u32(uint32_t v) { uint8_t b[4]; be::put32(b, v); put(b, 4); }
    void u64(uint64_t v) { uint8_t b[8]; be::put64(b, v); put(b, 8); }
    void trailer() {
        uint8_t b[4];
        be::put32(b, static_cast<uint32_t>(crc_));
        if (ok_) write(b, 4);
    }
    bool ok() const { return ok_; }
    // The system's error number of the first failed write (0: none known).
    int error() const { return error_; }

private:
    void write(const void* p, size_t n) {
        if (fault_ && written_ + n > fault_->afterBytes) {
            const size_t room = static_cast<size_t>(fault_->afterBytes - std::min(written_, fault_->afterBytes));
            if (room) std::fwrite(p, 1, room, f_);
            fail(fault_->error);
            return;
        }
        errno = 0;
        if (std::fwrite(p, 1, n, f_) != n) fail(errno);
        written_ += n;
    }
    void fail(int e) {
        ok_ = false;
        if (!error_) error_ = e;
    }
    std::FILE* f_;
    const TapeImageWriteFault* fault_;
    uint64_t written_ = 0;
    uLong crc_ = crc32_z(0, nullptr, 0);
    bool ok_ = true;
    int error_ = 0;
};

// The system's reason for a failed write, as a message gives it.
std::string reasonOf(int e) {
    if (e == ENOSPC) return "no space left on the device";
    if (e == EDQUOT) return "the disk quota is used up";
    return std::strerror(e);
}

// Locks a file of ours; a file system without locks gives none, which is no error.
bool lockFile(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno == ENOLCK || errno == EOPNOTSUPP; }

class Reader {
public:
    Reader(std::FILE* f, uint64_t size, const std::string& path) : f_(f), size_(size), path_(path) {}
    // Bytes left before the checksum trailer.
    uint64_t left() const { return size_ - 4 > off_ ? size_ - 4 - off_ : 0; }
    bool get(void* p, size_t n, const char* what) {
        if (!error_.empty()) return false;
        if (n > left()) {
            fail(std::string("truncated: ") + what + " needs " + std::to_string(n) + " bytes, " +
                 std::to_string(left()) + " left");
            return false;
        }
        if (n && std::fread(p, 1, n, f_) != n) {
            fail(std::string("read error in ") + what);
            return false;
        }
        crc_ = crc32_z(crc_, static_cast<const Bytef*>(p), n);
        off_ += n;
        return true;
    }
    uint8_t u8(const char* w) { uint8_t b = 0; get(&b, 1, w); return b; }
    uint16_t u16(const char* w) { uint8_t b[2] = {}; get(b, 2, w); return be::get16(b); }
    uint32_t u32(const char* w) { uint8_t b[4] = {}; get(b, 4, w); return be::get32(b); }
    uint64_t u64(const char* w) { uint8_t b[8] = {}; get(b, 8, w); return be::get64(b); }
    void fail(const std::string& why) {
        if (error_.empty()) error_ = "tape image " + path_ + ": " + why + " (at byte " + std::to_string(off_) + ")";
    }
    bool checkTrailer() {
        if (!error_.empty()) return false;
        if (off_ + 4 != size_) {
            fail("unexpected data after the last attribute");
            return false;
        }
        uint8_t b[4];
        if (std::fread(b, 1, 4, f_) != 4) {
            fail("truncated: no checksum");
            return false;
        }
        if (be::get32(b) != static_cast<uint32_t>(crc_)) {
            fail("checksum mismatch: the image was altered or damaged");
            return false;
        }
        return true;
    }
    const std::string& error() const { return error_; }
    bool ok() const { return error_.empty(); }

private:
    std::FILE* f_;
    uint64_t size_;
    uint64_t off_ = 0;
    std::string path_;
    uLong crc_ = crc32_z(0, nullptr, 0);
    std::string error_;
};

uint32_t chunkLength(uint32_t blockLength, uint32_t k) {
    size_t off = Partition::kHeadBytes + size_t(k) * ContentStore::kChunkBytes;
    return static_cast<uint32_t>(std::min<size_t>(ContentStore::kChunkBytes, blockLength - off));
}

// The image's chunk table: each distinct content of the blocks' pieces beyond their heads once,
// numbered in the order the blocks first use them (so a tape saves to the same bytes however its
// blocks share the store's chunks).
class ChunkTable {
public:
    explicit ChunkTable(Cartridge& c) : c_(c), bytes_(ContentStore::kChunkBytes), other_(ContentStore::kChunkBytes) {}

    // Numbers every piece; false when the tape's data cannot be read.
    bool build() {
        std::vector<Partition::Piece> pieces;
        for (uint32_t pi = 0; pi < c_.partitionCount(); ++pi) {
            const Partition& p = c_.partition(pi);
            for (size_t i = 0; i < p.size(); ++i) {
                p.pieces(i, pieces);
                for (const Partition::Piece& piece : pieces)
                    if (!number(pi, piece)) return false;
            }
        }
        return true;
    }
    size_t size() const { return table_.size(); }
    uint16_t length(size_t i) const { return static_cast<uint16_t>(table_[i].piece.length); }
    bool read(size_t i, uint8_t* out) {
        return c_.partition(table_[i].partition).readPiece(table_[i].piece, out, c_.store());
    }
    uint32_t indexOf(uint32_t partition, const Partition::Piece& piece) const {
        return byPlace_.at(placeKey(partition, piece));
    }

private:
    struct Entry {
        uint32_t partition;
        Partition::Piece piece;
        uint32_t sameHash;  // next entry + 1 whose bytes have the same hash, 0 none
    };
    static std::pair<uint64_t, uint64_t> placeKey(uint32_t partition, const Partition::Piece& p) {
        // The partition's own chunk is its own; a stored chunk is the same in every partition.
        const uint64_t where = p.chunk == Partition::kUnstored ? (uint64_t(1) << 40) | partition : p.chunk;
        return {where, (uint64_t(p.offset) << 32) | p.length};
    }
    struct PairHash {
        size_t operator()(const std::pair<uint64_t, uint64_t>& k) const {
            return std::hash<uint64_t>()(k.first * 0x9E3779B97F4A7C15ULL ^ k.second);
        }
    };
    bool number(uint32_t partition, const Partition::Piece& piece) {
        const auto key = placeKey(partition, piece);
        if (byPlace_.count(key)) return true;
        const Partition& p = c_.partition(partition);
        if (!p.readPiece(piece, bytes_.data(), c_.store())) return false;
        const uint64_t h = hashBytes(bytes_.data(), piece.length);
        auto it = byHash_.find(h);
        for (uint32_t e = it == byHash_.end() ? 0 : it->second + 1; e != 0; e = table_[e - 1].sameHash) {
            const Entry& other = table_[e - 1];
            if (other.piece.length != piece.length) continue;
            if (!read(e - 1, other_.data())) return false;
            if (std::memcmp(other_.data(), bytes_.data(), piece.length) == 0) {
                byPlace_.emplace(key, e - 1);
                return true;
            }
        }
        const uint32_t index = static_cast<uint32_t>(table_.size());
        table_.push_back(Entry{partition, piece, it == byHash_.end() ? 0 : it->second + 1});
        byHash_[h] = index;
        byPlace_.emplace(key, index);
        return true;
    }

    Cartridge& c_;
    std::vector<Entry> table_;
    std::unordered_map<std::pair<uint64_t, uint64_t>, uint32_t, PairHash> byPlace_;
    std::unordered_map<uint64_t, uint32_t> byHash_;  // the latest entry of each hash
    std::vector<uint8_t> bytes_, other_;
};

// Whether `path` names the file open at `fd` (the same device and inode).
bool namesFile(const std::string& path, int fd) {
    struct stat open {};
    struct stat named {};
    return fd >= 0 && ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

}  // namespace

TapeImageLock::~TapeImageLock() {
    if (fd_ >= 0) ::close(fd_);
}

void TapeImageLock::adopt(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

bool TapeImageLock::names(const std::string& path) const { return namesFile(path, fd_); }

TapeImageLock::Outcome TapeImageLock::take(const std::string& path, std::shared_ptr<TapeImageLock>* lock,
                                           std::string* error) {
    // A save of the holder may give the name to its new file between the open and the lock: the
    // lock then holds a file that is no longer the image, and the image is tried again.
    for (int attempt = 0; attempt < 16; ++attempt) {
        int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            if (error) *error = "tape image " + path + ": cannot open: " + std::strerror(errno);
            return Outcome::Failed;
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            if (error) *error = "tape image " + path + ": not a file";
            return Outcome::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            if (e == EWOULDBLOCK) return Outcome::Held;
            if (e == ENOLCK || e == EOPNOTSUPP) {
                // Kept open all the same: the saves still check that the name gives this file.
                *lock = std::make_shared<TapeImageLock>();
                (*lock)->fd_ = fd;
                return Outcome::Locked;
            }
            if (error) *error = "tape image " + path + ": cannot lock: " + std::strerror(e);
            return Outcome::Failed;
        }
        if (namesFile(path, fd)) {
            *lock = std::make_shared<TapeImageLock>();
            (*lock)->fd_ = fd;
            return Outcome::Locked;
        }
        ::close(fd);
    }
    // The name went to a new file every time: its holder saves without pause.
    return Outcome::Held;
}

namespace {

constexpr size_t kSaveTagDigits = 8;
// The short form's suffix: the tag and ".tmp".
constexpr size_t kShortFormSuffix = kSaveTagDigits + 4;

// The short form's name up to its tag (pf::shortNameHead): no longer than the image's own name.
std::string shortFormHead(const std::string& name) { return pf::shortNameHead(name, kShortFormSuffix); }

// The name of a save's new file beside the image: "<image>.<tag>.tmp", or, where the folder takes
// no name that long, the short form "<head><tag>.tmp", no longer than the image's name (of 21 bytes
// or more). The tag's 8 hex digits are random, so that no two saves, of this program or of others,
// ever write one file: a save never waits for another program's new file, nor removes it.
std::string saveFileName(const std::string& path, int attempt, bool shortForm) {
    const std::string tag = pf::randomTag(attempt);
    if (!shortForm) return path + "." + tag + ".tmp";
    return pf::nameBeside(path, tag + ".tmp", true);
}

// Whether `rest` is a save's tag and the ending: 8 lowercase hex digits, ".tmp".
bool isTagThenTmp(std::string_view rest) {
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    return rest.size() == kSaveTagDigits + 4 && rest.substr(kSaveTagDigits) == ".tmp" &&
           std::all_of(rest.begin(), rest.begin() + kSaveTagDigits, hex);
}

// Whether `entry`, a name in the image's folder, is a save's new file of the image `name`: either
// of its forms, or the one "<image>.tmp" that earlier programs wrote for every save.
bool isSaveFileName(const std::string& entry, const std::string& name) {
    const std::string_view e = entry;
    if (e.substr(0, name.size()) == name) {
        const std::string_view rest = e.substr(name.size());
        if (rest == ".tmp" || (rest.substr(0, 1) == "." && isTagThenTmp(rest.substr(1)))) return true;
    }
    const std::string head = shortFormHead(name);
    return e.substr(0, head.size()) == head && isTagThenTmp(e.substr(head.size()));
}

// Removes one save's new file that no save is writing (false: one is).
bool removeLeftSave(const std::string& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return true;
    // A save keeps its new file locked until it renames it: a lock we get is on nobody's save.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return false;
    }
    struct stat held {};
    if (::fstat(fd, &held) == 0 && held.st_dev == st.st_dev && held.st_ino == st.st_ino) ::unlink(file.c_str());
    ::close(fd);
    return true;
}

}  // namespace

bool removeUnfinishedSaves(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path image(path);
    const std::string name = image.filename().string();
    std::vector<fs::path> left;
    std::error_code ec;
    for (fs::directory_iterator it(image.has_parent_path() ? image.parent_path() : fs::path("."), ec), end;
         !ec && it != end; it.increment(ec))
        if (isSaveFileName(it->path().filename().string(), name)) left.push_back(it->path());
    bool none = true;
    for (const fs::path& file : left) none = removeLeftSave(file.string()) && none;
    return none;
}

namespace {

// A new file beside the image, this save's own and locked, at *tmp (-1: none; *busy when other
// programs' clean-ups took each new file before it was locked), made with what it takes over from
// the image it replaces. A clean-up of what
// interrupted saves left can find the new file before it is locked and remove it: the file is
// locked first, then checked to be the one the name still gives, else made anew under another name.
int newSaveFile(const std::string& path, const pf::ReplacedFile& replaced, std::string* tmp, std::string* why,
                bool* busy) {
    int lastError = 0;
    bool shortForm = false;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // A file of our own (never one that was there: a link would lead the save elsewhere).
        *tmp = saveFileName(path, attempt, shortForm);
        int fd = -1;
        const pf::NewFile made = pf::createReplacement(*tmp, replaced, &fd);
        if (fd < 0) {
            lastError = errno;
            if (made == pf::NewFile::Taken) continue;  // the name is another's: another name
            // The folder's names are too short for the long form: the short one fits where the
            // image's own name does.
            if (lastError == ENAMETOOLONG && !shortForm) {
                shortForm = true;
                continue;
            }
            *why = std::strerror(lastError);
            return -1;
        }
        lastError = 0;
        if (!lockFile(fd)) {
            const int e = errno;
            ::close(fd);
            if (e == EWOULDBLOCK) continue;  // a clean-up holds it for a moment, and removes it
            ::unlink(tmp->c_str());
            *why = std::string("cannot lock: ") + std::strerror(e);
            return -1;
        }
        if (namesFile(*tmp, fd)) return fd;
        ::close(fd);  // removed by a clean-up before the lock: whatever has the name now is not ours
    }
    *busy = lastError == 0;
    *why = *busy ? "another program's clean-up removed each new file" : std::strerror(lastError);
    return -1;
}

// Gives the new file the image's name where no file has it: Exists (errno EEXIST) when one has.
bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot rename so: a second name, made only where none is, then the old one goes.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP) return false;
    // Nor link: the look and the rename are as close as they can be.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// `lock`: none (the name is replaced whatever it gives), one that holds the image (its file must
// still have the name), or one that holds nothing yet (a new image, made only where no file is).
NewImage save(Cartridge& c, const std::string& path, std::string* error, TapeImageLock* lock,
              const TapeImageWriteFault* fault) {
    auto setError = [&](const std::string& e, NewImage why = NewImage::Failed) {
        if (error) *error = "tape image " + path + ": " + e;
        return why;
    };
    const bool makes = lock && !lock->holds();
    // The distinct chunks, numbered in order of first use.
    ChunkTable table(c);
    bool readOk = table.build();
    std::string tmp;
    std::string why;
    bool busy = false;
    // A new image replaces nothing, whatever appears meanwhile: it is made as any new file.
    const pf::ReplacedFile replaced = makes ? pf::ReplacedFile{} : pf::replacedFileAt(path);
    int fd = newSaveFile(path, replaced, &tmp, &why, &busy);
    if (fd < 0) return setError("cannot create: " + why, busy ? NewImage::Busy : NewImage::Failed);
    const int keep = ::dup(fd);  // holds the lock once the stream is closed
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f || keep < 0) {
        const int e = errno;
        if (f) std::fclose(f); else ::close(fd);
        if (keep >= 0) ::close(keep);
        ::unlink(tmp.c_str());
        return setError(std::string("cannot create: ") + std::strerror(e));
    }
    Writer w(f, fault);
    w.put(kMagic, sizeof kMagic);
    w.u16(kTapeImageVersion);
    w.u16(0);
    w.u8(static_cast<uint8_t>(c.kind()));
    w.u8(static_cast<uint8_t>((c.writeProtected() ? 1 : 0) | (c.worm() ? 2 : 0) | (c.cleaningAccepted() ? 4 : 0) |
                              (c.cleaningMedia() == CleaningMedia::Cloth ? 8 : 0)));
    w.u8(c.mediumType());
    w.u8(c.density());
    w.u64(c.capacityBytes());
    w.u64(c.earlyWarningMargin());
    w.u32(c.loadCount());
    std::string label = c.label().substr(0, 255);
    w.u16(static_cast<uint16_t>(label.size()));
    w.put(label.data(), label.size());
    w.u32(static_cast<uint32_t>(table.size()));
    std::vector<uint8_t> buf(ContentStore::kChunkBytes);
    for (size_t i = 0; i < table.size() && readOk; ++i) {
        size_t n = table.length(i);
        if (!table.read(i, buf.data())) {
            readOk = false;
            break;
        }
        w.u16(static_cast<uint16_t>(n));
        w.put(buf.data(), n);
    }
    w.u32(static_cast<uint32_t>(c.partitionCount()));
    for (size_t pi = 0; pi < c.partitionCount() && readOk; ++pi) {
        const Partition& p = c.partition(pi);
        w.u64(p.capacity());
        w.u64(p.earlyWarning());
        w.u64(p.size());
        std::vector<Partition::Piece> pieces;
        for (size_t i = 0; i < p.size() && readOk; ++i) {
            const TapeObject& o = p.at(i);
            w.u8(o.isFilemark() ? 0 : 1);
            w.u32(static_cast<uint32_t>(p.tapeOffset(i + 1) - p.tapeOffset(i)));
            if (o.isFilemark()) continue;
            w.u32(o.length);
            uint8_t head[Partition::kHeadBytes] = {};
            const uint32_t h = std::min(o.length, Partition::kHeadBytes);
            if (!p.readBlock(i, head, h, c.store())) readOk = false;
            w.put(head, h);
            p.pieces(i, pieces);
            for (const Partition::Piece& piece : pieces) w.u32(table.indexOf(static_cast<uint32_t>(pi), piece));
        }
    }
    w.u32(static_cast<uint32_t>(c.attributes().size()));
    for (const auto& [id, a] : c.attributes()) {
        w.u16(id);
        w.u8(a.format);
        w.u8(a.readOnly ? 1 : 0);
        size_t n = std::min<size_t>(a.value.size(), 0xFFFF);
        w.u16(static_cast<uint16_t>(n));
        w.put(a.value.data(), n);
    }
    w.trailer();
    bool ok = w.ok() && readOk;
    // The new image is on the disk before it takes the old one's name: a crash leaves one of them
    // whole. A full disk may show only when the buffered bytes reach the file, or at the sync.
    int writeError = w.error();
    if (ok && (std::fflush(f) != 0 || ::fsync(::fileno(f)) != 0)) writeError = errno, ok = false;
    if (std::fclose(f) != 0 && ok) writeError = errno, ok = false;
    if (!ok) {
        ::unlink(tmp.c_str());
        ::close(keep);
        if (!readOk) return setError("cannot read the tape's data: " + c.store().lastError());
        return setError(std::string("write failed") + (writeError ? ": " + reasonOf(writeError) : ""));
    }
    if (makes) {
        if (!renameNoReplace(tmp, path)) {
            const int e = errno;
            ::unlink(tmp.c_str());
            ::close(keep);
            if (e == EEXIST)
                return setError("cannot create: another program made it meanwhile", NewImage::Exists);
            return setError(std::string("cannot create: ") + std::strerror(e));
        }
    } else {
        // Only the holder's own file is replaced: one that another program put there (or the
        // name gone) keeps this save out, and the tape stays where it is.
        if (lock && !lock->names(path)) {
            ::unlink(tmp.c_str());
            ::close(keep);
            return setError("it is no longer the file this program holds");
        }
        if (std::rename(tmp.c_str(), path.c_str()) != 0) {
            const int e = errno;
            ::unlink(tmp.c_str());
            ::close(keep);
            return setError(std::string("cannot replace the image: ") + std::strerror(e));
        }
    }
    // The lock goes with the image's name to the new file.
    if (lock)
        lock->adopt(keep);
    else
        ::close(keep);
    // The rename itself lasts once the folder is synced.
    std::string folder = std::filesystem::path(path).parent_path().string();
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return NewImage::Made;
}

}  // namespace

bool saveTapeImage(Cartridge& c, const std::string& path, std::string* error, TapeImageLock* lock,
                   const TapeImageWriteFault* fault) {
    return save(c, path, error, lock, fault) == NewImage::Made;
}

NewImage makeTapeImage(Cartridge& c, const std::string& path, std::string* error, TapeImageLock& lock,
                       const TapeImageWriteFault* fault) {
    if (lock.holds()) {
        if (error) *error = "tape image " + path + ": cannot create: it is held already";
        return NewImage::Failed;
    }
    return save(c, path, error, &lock, fault);
}

std::string imageTarget(const std::string& path) { return pf::followLinks(path); }

std::shared_ptr<Cartridge> loadTapeImage(const std::string& path, std::shared_ptr<ContentStore> store,
                                         std::string* error) {
    if (!store) store = std::make_shared<ContentStore>();
    // A folder or a pipe is no image (opening a pipe would wait for a writer).
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        if (error) *error = "tape image " + path + ": not a file";
        return nullptr;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = "tape image " + path + ": cannot open: " + std::strerror(errno);
        return nullptr;
    }
    std::fseek(f, 0, SEEK_END);
    long end = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    uint64_t size = end > 0 ? static_cast<uint64_t>(end) : 0;
    Reader r(f, size, path);
    std::vector<uint32_t> chunks;  // the table's own references
    std::vector<Partition> parts;
    std::shared_ptr<Cartridge> result;

    do {
        if (size < sizeof kMagic + 4 + 4) {
            r.fail("truncated: too short to be a tape image");
            break;
        }
        char magic[8];
        r.get(magic, 8, "signature");
        if (r.ok() && std::memcmp(magic, kMagic, 8) != 0) {
            r.fail("not a tape image");
            break;
        }
        uint16_t version = r.u16("version");
        r.u16("version");
        if (r.ok() && version != kTapeImageVersion) {
            r.fail("unsupported version " + std::to_string(version));
            break;
        }
        uint8_t kind = r.u8("kind"), flags = r.u8("flags"), mediumType = r.u8("medium type"), density = r.u8("density");
        uint64_t capacity = r.u64("capacity"), margin = r.u64("early warning");
        uint32_t loads = r.u32("load count");
        uint16_t labelLen = r.u16("label length");
        std::string label(labelLen, '\0');
        r.get(label.data(), labelLen, "label");
        if (!r.ok()) break;
        if (kind > static_cast<uint8_t>(MediumKind::Incompatible) || capacity == 0 || margin > capacity) {
            r.fail("bad cartridge header");
            break;
        }
        uint32_t count = r.u32("chunk count");
        if (r.ok() && count > r.left() / 3) {
            r.fail("truncated or altered: chunk count " + std::to_string(count) + " exceeds the file");
            break;
        }
        std::vector<uint8_t> buf(ContentStore::kChunkBytes);
        for (uint32_t i = 0; i < count && r.ok(); ++i) {
            uint16_t n = r.u16("chunk length");
            if (r.ok() && (n == 0 || n > ContentStore::kChunkBytes)) {
                r.fail("bad chunk length " + std::to_string(n));
                break;
            }
            if (!r.get(buf.data(), n, "chunk")) break;
            uint32_t id = store->intern(buf.data(), n);
            if (id == ContentStore::kNoChunk) {
                r.fail("cannot store data: " + store->lastError());
                break;
            }
            chunks.push_back(id);
        }
        if (!r.ok()) break;
        uint32_t pcount = r.u32("partition count");
        if (r.ok() && (pcount == 0 || pcount > 255)) {
            r.fail("bad partition count " + std::to_string(pcount));
            break;
        }
        std::vector<uint8_t> head(Partition::kHeadBytes);
        std::vector<uint32_t> refs;
        for (uint32_t pi = 0; pi < pcount && r.ok(); ++pi) {
            uint64_t pcap = r.u64("partition capacity"), pew = r.u64("partition early warning");
            uint64_t objects = r.u64("object count");
            if (!r.ok()) break;
            if (objects > r.left() / 5) {
                r.fail("truncated or altered: object count " + std::to_string(objects) + " exceeds the file");
                break;
            }
            if (pew > pcap) {
                r.fail("bad partition " + std::to_string(pi));
                break;
            }
            parts.emplace_back(pcap, pew);
            Partition& p = parts.back();
            for (uint64_t i = 0; i < objects && r.ok(); ++i) {
                uint8_t type = r.u8("object type");
                uint32_t tapeBytes = r.u32("object size");
                if (!r.ok()) break;
                if (type == 0) {
                    p.appendFilemark(tapeBytes);
                    continue;
                }
                uint32_t len = r.u32("block length");
                if (r.ok() && (type != 1 || len == 0 || len > 0xFFFFFF)) {
                    r.fail("bad object " + std::to_string(i) + " in partition " + std::to_string(pi));
                    break;
                }
                if (!r.get(head.data(), std::min(len, Partition::kHeadBytes), "block head")) break;
                uint32_t nchunks = Partition::chunksOf(len);
                refs.resize(nchunks);
                for (uint32_t k = 0; k < nchunks && r.ok(); ++k) {
                    uint32_t idx = r.u32("chunk index");
                    if (!r.ok()) break;
                    if (idx >= chunks.size() || store->length(chunks[idx]) != chunkLength(len, k)) {
                        r.fail("block " + std::to_string(i) + " refers to a wrong chunk");
                        break;
                    }
                    refs[k] = chunks[idx];
                }
                if (!r.ok()) break;
                if (!p.appendBlockChunks(head.data(), len, refs.data(), tapeBytes, *store)) {
                    r.fail("cannot store data: " + store->lastError());
                    break;
                }
            }
        }
        if (!r.ok()) break;
        std::map<uint16_t, MamAttribute> mam;
        uint32_t acount = r.u32("attribute count");
        if (r.ok() && acount > r.left() / 6) {
            r.fail("truncated or altered: attribute count " + std::to_string(acount) + " exceeds the file");
            break;
        }
        for (uint32_t i = 0; i < acount && r.ok(); ++i) {
            uint16_t id = r.u16("attribute id");
            MamAttribute a;
            a.format = r.u8("attribute format");
            a.readOnly = r.u8("attribute flags") != 0;
            uint16_t n = r.u16("attribute length");
            a.value.resize(n);
            r.get(a.value.data(), n, "attribute value");
            mam[id] = std::move(a);
        }
        if (!r.checkTrailer()) break;

        CartridgeSpec spec;
        spec.capacityBytes = capacity;
        spec.earlyWarningMargin = margin;
        result = Cartridge::make(spec, store);
        result->restoreHeader(static_cast<MediumKind>(kind), label, flags & 1, flags & 2, flags & 4, mediumType,
                              density, capacity, margin);
        result->setCleaningMedia(flags & 8 ? CleaningMedia::Cloth : CleaningMedia::Abrasive);
        result->setLoadCount(loads);
        result->resetPartitions(std::move(parts));
        parts.clear();
        result->attributes() = std::move(mam);
    } while (false);

    std::fclose(f);
    for (auto& p : parts) p.truncate(0, *store);
    for (uint32_t id : chunks) store->release(id);
    if (!result && error) *error = r.error().empty() ? "tape image " + path + ": cannot load" : r.error();
    return result;
}

std::string plainImageName(std::string_view text) {
    std::string out;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '/' || c == '\\' || c == ':') {
            out.clear();  // keep only the last component
            continue;
        }
        if (c < 0x20 || c == 0x7F || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|') continue;
        out.push_back(ch);
    }
    while (!out.empty() && (out.front() == '.' || out.front() == ' ')) out.erase(out.begin());
    while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
    if (out.empty()) out = "tape";
    return out;
}

}  // namespace sim
