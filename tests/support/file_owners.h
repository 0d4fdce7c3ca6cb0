// What the files a save writes look like: at the moment its first byte is written, and when the
// save is over; and a save run without the right to give a file to another owner.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace vrktest {

// The mode bits (07777), owner, group, links and inode of a file; `exists` false when it has none.
struct FileLooks {
    std::string path;
    bool exists = false;
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    nlink_t links = 0;
    ino_t ino = 0;
};
FileLooks looksOf(const std::string& path);  // stat: a symbolic link is followed
FileLooks looksOf(const std::string& path, const struct stat& st);  // of the status `st`

// While it lives, every write of this process to a regular file fails as beyond the largest file
// the process may write (EFBIG; its file size limit is 0), the first such write stops in the
// writing thread at that very moment, and the regular files the process then holds open are looked
// at: the file being written among them, as the program made it before its first byte.
class FirstWrite {
public:
    FirstWrite();
    ~FirstWrite();
    FirstWrite(const FirstWrite&) = delete;
    FirstWrite& operator=(const FirstWrite&) = delete;
    // Lets writes through again (so that what the test then prints reaches its file); what was
    // seen stays.
    void end();
    // Whether a write came.
    bool came() const;
    // The files open at the first write whose paths begin with `prefix`, other than `except`.
    std::vector<FileLooks> openFiles(const std::string& prefix, const std::string& except = "") const;

private:
    bool ended_ = false;
};

// While it lives, the calling thread may not give a file to another owner or group (its CAP_CHOWN
// is off), as a program of an ordinary user: a file it makes stays its own. `active()` is false
// where the process had no such right to begin with.
class NoChown {
public:
    NoChown();
    ~NoChown();
    NoChown(const NoChown&) = delete;
    NoChown& operator=(const NoChown&) = delete;
    bool active() const { return active_; }

private:
    bool active_ = false;
};

// Whether this process may give files to other owners and groups (it runs as root): tests of what
// a save keeps of another user's file can only be made there.
bool mayGiveFilesAway();

// The user and group that own the files of those tests: no one of this machine's.
inline constexpr uid_t kOtherUser = 1234;
inline constexpr gid_t kOtherGroup = 1235;

// One case of the tests of what a save keeps of the file it replaces.
struct KeptFileCase {
    const char* what;
    mode_t mode;
    bool secondLink = false;    // the file has a second name
    bool noChown = false;       // the save runs without the right to give a file away (NoChown)
    bool symbolicLink = false;  // the save is given a symbolic link to the file
    // No new file can take the file's place whole: it is written in place.
    bool inPlace() const { return secondLink || noChown; }
};
// What every such test covers: another user's file, private and open to its group, with a second
// link, and of an owner the save cannot keep.
std::vector<KeptFileCase> keptFileCases();

// Makes the file at `path` kOtherUser's and kOtherGroup's, with the case's mode, and gives it the
// second name `other` where the case has one. Its inode.
ino_t giveAway(const std::string& path, const KeptFileCase& k, const std::string& other);

// What the save's own files open at its first write (FirstWrite::openFiles) may be: never wider
// than the file; the one that is to take its place with its mode, owner and group already. False
// (with the failures added) when none was open.
bool expectNoWiderThanTheFile(const std::vector<FileLooks>& written, const KeptFileCase& k);

// The file at `path` once saved: with its mode, owner and group; where it was written in place the
// same file (inode `ino`), with its second name `other` where it has one.
void expectKept(const std::string& path, const KeptFileCase& k, ino_t ino, const std::string& other);

}  // namespace vrktest
