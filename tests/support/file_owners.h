// What the files a save writes look like: at the moment its first byte is written, and when the
// save is over; and a save run without the right to give a file to another owner.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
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
    // `atFirstWrite(arg)` also runs at that moment, in the signal handler (so it may make only
    // async-signal-safe calls): what another program could do to the files while the save runs.
    FirstWrite(void (*atFirstWrite)(void*), void* arg);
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

// While it lives, the calling thread has the capability `capability` (CAP_CHOWN, CAP_FOWNER, ...) off,
// as a program of an ordinary user has. `active()` is false where the process had no such right to
// begin with.
class WithoutCapability {
public:
    explicit WithoutCapability(int capability);
    ~WithoutCapability();
    WithoutCapability(const WithoutCapability&) = delete;
    WithoutCapability& operator=(const WithoutCapability&) = delete;
    bool active() const { return active_; }

private:
    int capability_;
    bool active_ = false;
};

// The calling thread may not give a file to another owner or group (CAP_CHOWN off): a file it
// makes stays its own.
class NoChown : public WithoutCapability {
public:
    NoChown();
};

// The calling thread may not change the mode of a file that is not its own (CAP_FOWNER off): it may
// still give its files away.
class NoFowner : public WithoutCapability {
public:
    NoFowner();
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
    bool noFowner = false;      // the save runs without the right to set the mode of another's file
    // What the new file has once saved: the old owner and group where the save may give them, else
    // the saver's; the old mode, its set-id bits only where owner and group are kept.
    uid_t savedUid() const;
    gid_t savedGid() const;
    mode_t savedMode() const;
};
// What every such test covers: another user's file, private and open to its group, with a second
// link, of an owner the save cannot give a file to, set-id, and saved without CAP_FOWNER.
std::vector<KeptFileCase> keptFileCases();

// While it lives, the calling thread has only the rights the case's save runs with (NoChown,
// NoFowner). `active()`: every right the case takes away was there to take.
class CaseRights {
public:
    explicit CaseRights(const KeptFileCase& k);
    bool active() const;

private:
    std::optional<NoChown> chown_;
    std::optional<NoFowner> fowner_;
};

// Makes the file at `path` kOtherUser's and kOtherGroup's, with the case's mode, and gives it the
// second name `other` where the case has one. Its inode.
ino_t giveAway(const std::string& path, const KeptFileCase& k, const std::string& other);

// What the save's own files open at its first write (FirstWrite::openFiles) may be: never wider
// than the file; with the mode, owner and group the saved file is to have already. False (with the
// failures added) when none was open.
bool expectNoWiderThanTheFile(const std::vector<FileLooks>& written, const KeptFileCase& k);

// The file at `path` once saved: a new file (never the inode `ino` of the file saved over), with
// the case's saved mode, owner and group; its second name `other`, where it had one, still the old
// file (inode `ino`), whose contents the caller checks.
void expectKept(const std::string& path, const KeptFileCase& k, ino_t ino, const std::string& other);

}  // namespace vrktest
