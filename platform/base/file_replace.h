// Saving over a file by writing a whole new file beside it and renaming that over the old one,
// without losing what its user gave the old file: its mode, its owner and its group.
//
// The new file is made with no more than the owner's permissions of the file it replaces, given
// that file's group and mode while it is still this program's, then its owner, on its open
// descriptor, before a byte of it is written: no one who may not read the old file can open the
// new one, not even while it is still empty (a permission is looked at only when a file is
// opened). What the program may not give a file stays its own: the owner, or the group, is then the
// saver's, and the set-id bits go (they are kept only where owner and group both are). The rename
// gives the name the new file whole at once: whatever ends the program, the name gives the old file
// or the new one. A file with a second link parts from it: the other names keep the old contents.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace pf {

// What a save takes over from the file it replaces.
struct ReplacedFile {
    bool exists = false;  // false: no file is there, and the new one is made as any new file is
    mode_t mode = 0;      // permission, set-id and sticky bits
    uid_t uid = 0;
    gid_t gid = 0;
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
    Replaces,  // made, with what it takes over from the old file: written whole, it is renamed over it
    Taken,     // the name is another file's (errno EEXIST): no file made, another name is tried
    Failed,    // no file made; errno says why
};

// Makes the new file at `hostPath` that is to take `replaced`'s place: always a file of its own,
// never one that was there (nor what a symbolic link there leads to), opened for reading and
// writing, close-on-exec, at *fd. With no `replaced` file it is made as any new file (0666 less
// the umask).
NewFile createReplacement(const std::string& hostPath, const ReplacedFile& replaced, int* fd);

// The last part of `path` (after its last '/' or '\') with `suffix`, as the name of a new file
// beside it: the whole name and the suffix; or, `shortForm`, for a folder that takes no name that
// long, the name cut short so that the result is no longer than the name itself (never inside a
// UTF-8 character), "~" and the 8 hex digits of the name's CRC-32, then the suffix: files whose
// names begin alike keep apart. Given with the folder part of `path`.
std::string nameBeside(const std::string& path, const std::string& suffix, bool shortForm);
// The short form's part before the suffix, of the name `name` (no folder) and a suffix of
// `suffixLength` bytes.
std::string shortNameHead(const std::string& name, size_t suffixLength);

// Tries the names beside `file`, nameBeside(file, suffix(n)) for n = 0 to 15, with `make`, which
// makes the new file at a name and gives 0, or the errno of why it could not: EEXIST (the name is
// another file's) passes on to the next name, ENAMETOOLONG (the folder takes no name that long)
// once to the names' short form. 0, or the errno of the last try; *name is the name tried last.
int makeBeside(const std::string& file, const std::function<std::string(int n)>& suffix,
               const std::function<int(const std::string& name)>& make, std::string* name);

// makeBeside with createReplacement: Taken only when all 16 names are.
NewFile createBeside(const std::string& file, const std::function<std::string(int n)>& suffix,
                     const ReplacedFile& replaced, std::string* name, int* fd);

// Eight random lowercase hex digits, for names of new files that no other save picks; without
// random bytes yet (early at boot), digits that differ by program and `attempt`.
std::string randomTag(int attempt);

}  // namespace pf
