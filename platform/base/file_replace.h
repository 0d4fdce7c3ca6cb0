// Saving over a file by writing a new file beside it and renaming that over the old one, without
// losing what its user gave the old file: its mode, its owner and group, and its links.
//
// The new file is made with no more than the owner's permissions of the file it replaces, then
// given that file's owner and group and then its whole mode, on its open descriptor, before a byte
// of it is written: no one who may not read the old file can open the new one, not even while it
// is still empty (a permission is looked at only when a file is opened). Where no new file can
// take the old one's place whole -- it has more than one link, which a rename would part, or an
// owner or group this program cannot give a file -- the save still writes its whole new contents
// into a file of its own beside it first, so that a full disk fails before the old file is
// touched, and then copies them over the old file in place.
#pragma once

#include <sys/types.h>

#include <string>

namespace pf {

// What a save takes over from the file it replaces.
struct ReplacedFile {
    bool exists = false;  // false: no file is there, and the new one is made as any new file is
    mode_t mode = 0;      // permission, set-id and sticky bits
    uid_t uid = 0;
    gid_t gid = 0;
    nlink_t links = 0;
    dev_t dev = 0;
    ino_t ino = 0;
};

// The file at `hostPath` (a symbolic link is followed), or the one open at `fd`; `exists` is false
// when there is none or it is not a regular file.
ReplacedFile replacedFileAt(const std::string& hostPath);
ReplacedFile replacedFileOf(int fd);

// The file a save of `hostPath` replaces: where the name is a symbolic link, the file it leads to
// (relative to the link's folder), also one that does not exist yet, so that the link stays and
// the file is saved where it always was. A loop of links gives the name itself back.
std::string followLinks(const std::string& hostPath);

enum class NewFile {
    Replaces,  // it has the old file's owner, group and mode: written whole, it is renamed over it
    InPlace,   // it is this program's, no wider than the owner's part of the old mode: written
               // whole, it is copied over the old file (copyInPlace) and removed
    Taken,     // the name is another file's (errno EEXIST): no file made, another name is tried
    Failed,    // no file made; errno says why
};

// Makes the new file at `hostPath` that is to take `replaced`'s place: always a file of its own,
// never one that was there (nor what a symbolic link there leads to), opened for reading and
// writing, close-on-exec, at *fd. With no `replaced` file it is made as any new file (0666 less
// the umask) and Replaces.
NewFile createReplacement(const std::string& hostPath, const ReplacedFile& replaced, int* fd);

// createReplacement at `stem`, or, where another file has that name, at `stem` ".1" to ".15":
// Taken only when all 16 are. *name is the name tried last (the new file's, where one was made).
NewFile createReplacementAt(const std::string& stem, const ReplacedFile& replaced, std::string* name, int* fd);

// Copies the whole file open at `from` over the one open at `to`, both from their starts, cuts
// `to` to that length and syncs it. Room for the new length is taken first where the file system
// can, so that a disk without room fails before a byte of `to` changes. 0, or the errno of what
// failed.
int copyInPlace(int from, int to);

// copyInPlace over the file at `hostPath`, which must still be the file `replaced` describes:
// 0, the errno of what failed, or kNotTheReplacedFile when another file has taken that name.
inline constexpr int kNotTheReplacedFile = -1;
int copyOverFile(int from, const std::string& hostPath, const ReplacedFile& replaced);

}  // namespace pf
