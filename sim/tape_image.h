// Tape images: a cartridge saved to a file and loaded again.
//
// Layout (version 1; every number big-endian, written byte by byte):
//   "VRKTAPE\x1A", u16 version, u16 0
//   u8 kind, u8 flags (1 write protected, 2 WORM, 4 cleaning accepted, 8 cloth
//   cleaning cartridge), u8 medium type, u8 density,
//   u64 capacity, u64 early-warning margin, u32 load count, u16 label length, label
//   u32 chunk count, then per chunk: u16 length (1..8192), bytes          (each distinct chunk once)
//   u32 partition count, then per partition: u64 capacity, u64 early warning, u64 object count,
//     per object: u8 type (0 filemark, 1 block), u32 tape bytes, and for a block: u32 length
//     (1..0xFFFFFF), its first min(length, 64) bytes, u32 chunk index per further chunk
//   u32 attribute count, then per attribute: u16 id, u8 format, u8 read-only, u16 length, value
//   u32 CRC-32 of everything before it
// Loading checks every length against what the file still holds, every index and every chunk size
// against the block that uses it, and the checksum; a truncated or altered image is refused with a
// message that names the file and says what is wrong and where; any bytes at all are read safely.
// Saving writes a new file of its own beside the image ("<image>.<8 random hex digits>.tmp"; where
// the folder takes no name that long, the short form "<the image's name cut>~<8 hex digits of the
// name's CRC-32><8 random hex digits>.tmp", no longer than the image's name), syncs it to the disk
// and renames it over the image, so a failed save (or a crash during one) never destroys the
// previous image, and no save ever meets another one's file. The new file has the image's mode,
// owner and group before its first byte is written; where no new file can take the image's place
// whole (it has more than one link, or an owner this program may not give a file), the new file,
// once whole, is copied over the image in place (its room taken first, so that a full disk leaves
// the image whole), and the image keeps its file, links, owner and lock. The saver keeps its new
// file locked (flock) until it has the image's name: an unlocked one is what an interrupted save
// left, and the attach of the image's holder removes it.
//
// A program that keeps a cartridge in an image holds an advisory lock on it (TapeImageLock): a
// second program finds the image held and keeps its hands off it. A new image takes its name only
// where no file is (of programs that all found none, the first to rename makes it, and the others
// find it made and held), and each save of a holder first checks that the name still gives the
// file it holds.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "sim/medium.h"

namespace sim {

inline constexpr uint16_t kTapeImageVersion = 1;

// An advisory lock (flock) on a tape image, held while a program keeps its cartridge there. A save
// given the lock locks its new file before the new file takes the image's name, and then lets
// the old one go: the lock stays with the image across saves.
class TapeImageLock {
public:
    enum class Outcome { Locked, Held, Failed };
    // Takes the lock on the existing image at `path`: Held when another program holds it, Failed
    // (with *error) when the file cannot be opened. On a file system without locks the lock is
    // Locked and keeps the file open unlocked.
    static Outcome take(const std::string& path, std::shared_ptr<TapeImageLock>* lock, std::string* error);

    // Holds nothing until a save makes the image: that save never takes the place of a file that
    // is there.
    TapeImageLock() = default;
    ~TapeImageLock();
    TapeImageLock(const TapeImageLock&) = delete;
    TapeImageLock& operator=(const TapeImageLock&) = delete;

    // The saver's: `fd` (locked) is the image's file now; the old one is let go.
    void adopt(int fd);
    bool holds() const { return fd_ >= 0; }
    // Whether `path` names the file held (the same device and inode): false once another program
    // has put a file of its own there or removed it.
    bool names(const std::string& path) const;

private:
    int fd_ = -1;
};

// Removes the saves' new files beside the image at `path` that no save is writing (what interrupted
// saves left, in either form, also the "<image>.tmp" of earlier programs); false when another
// program's save is writing one now. Anything but a file is left alone.
bool removeUnfinishedSaves(const std::string& path);

// A file system that fills up under a save (tests): the save's writes fail with `error` once
// `afterBytes` of its new file are written.
struct TapeImageWriteFault {
    uint64_t afterBytes = 0;
    int error = 0;
};

// Saves the cartridge to `path`. With a lock that holds the image, the save is refused when `path`
// no longer names that file; with a lock that holds nothing yet, the save makes a new image (as
// makeTapeImage) and the lock holds it.
bool saveTapeImage(Cartridge& cartridge, const std::string& path, std::string* error, TapeImageLock* lock = nullptr,
                   const TapeImageWriteFault* fault = nullptr);

// Makes a new image at `path` from the cartridge, never in place of a file: Exists when one
// appeared there meanwhile (another program made it), Busy when other programs' clean-ups keep the
// new file from being locked, Failed (with *error) when it cannot be written. Made: `lock` holds
// the new image.
enum class NewImage { Made, Exists, Busy, Failed };
NewImage makeTapeImage(Cartridge& cartridge, const std::string& path, std::string* error, TapeImageLock& lock,
                       const TapeImageWriteFault* fault = nullptr);

// The file an image's name leads to: a symbolic link, also one whose target does not exist yet, is
// followed to that target (relative to the link's folder), so that the target is locked and saved
// over and the link stays. A loop of links gives the name itself back.
std::string imageTarget(const std::string& path);

std::shared_ptr<Cartridge> loadTapeImage(const std::string& path, std::shared_ptr<ContentStore> store,
                                         std::string* error);

// A plain file name made from any text (a serial number, a label, a setting): folder separators,
// drive prefixes, control characters and leading dots are removed, so the name always stays in
// the folder it is put in. Empty input gives "tape".
std::string plainImageName(std::string_view text);

}  // namespace sim
