// What a save ended at any point may leave under a file's name: the old file whole or the new one
// whole, with the mode, owner and group the new one must have; and the points to end it at.
#pragma once

#include <sys/types.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace savetest {

std::string slurp(const std::string& path);
void spill(const std::string& path, const std::string& bytes);
// "exit code 3", "ended by Killed".
std::string statusText(int waitStatus);
// "tape", "TheSaversOwnFile" -> "Tape_TheSaversOwnFile": a test's name from its parameters.
std::string testName(std::string first, const std::string& second);

// Who saves: its user and groups, and whether it may give a file to another owner (CAP_CHOWN).
struct Saver {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;  // besides gid
    bool mayChown = false;
    bool inGroup(gid_t g) const;
};

// A file's bytes and what it looks like.
struct Whole {
    bool exists = false;
    std::string bytes;
    mode_t mode = 0;  // 07777
    uid_t uid = 0;
    gid_t gid = 0;
    nlink_t links = 0;  // not compared: a new file has one, the old one what it had
};
Whole wholeAt(const std::string& path);  // a symbolic link is followed

// The rights a save runs with: the test's own, the test's without CAP_CHOWN or CAP_FOWNER, or
// those of kMember, a user of kOtherGroup (tests/support/file_owners.h) who owns no file of it.
enum class Rights { Own, NoChown, NoFowner, GroupMember };
inline constexpr uid_t kMember = 1236;
inline constexpr gid_t kMemberGroup = 1236;
Saver saverWith(Rights rights);

// A case of the tests: the file saved over, who saves it, and its other names.
struct FileCase {
    const char* name;  // the test's
    mode_t mode;
    bool anotherUsers = false;  // kOtherUser's and kOtherGroup's, else the saver's own
    Rights rights = Rights::Own;
    bool secondLink = false;
    bool symbolicLink = false;  // the save is given a symbolic link to the file
    // Files of other owners and rights given up: only a test that runs as root can make them.
    bool needsRoot() const { return anotherUsers || rights != Rights::Own; }
};
void PrintTo(const FileCase& c, std::ostream* os);

// The file saved before: `bytes` at `path`, kOtherUser's and kOtherGroup's where `anotherUsers`,
// with `mode`. False (with a failure of the test) when it cannot be made so.
bool putOldFile(const std::string& path, const std::string& bytes, mode_t mode, bool anotherUsers);

// The new file that a save of `old` by `saver` puts under the name: `bytes`, the old owner where
// the saver may give a file away, else the saver's own; the old group where the saver may give it
// (it may give any, or it is one of its groups), else the saver's; the old mode, no wider than
// `limit` (a copy's source), its set-id bits only where both owner and group are the old ones.
Whole savedAs(const Whole& old, const std::string& bytes, const Saver& saver, mode_t limit = 07777);

// Which of the two the file at `path` is, bytes and looks, where it is either whole.
enum class Holds { Old, New, Neither };
Holds holds(const std::string& path, const Whole& old, const Whole& fresh, std::string* why);
const char* nameOf(Holds h);

// A call that a save made, as the test counts them.
struct Call {
    long nr = -1;
    bool changesFiles = false;
    bool writesData = false;
};
// What the runs of one test found: how often the name gave the old file, how often the new one,
// what was wrong at which point, and what the saves left beside the name.
struct Tally {
    int olds = 0, news = 0;
    std::vector<std::string> wrong;
    std::set<std::string> left;
    // One run's outcome, `wrongs` what `where` found wrong ("" when nothing).
    void count(Holds h, const std::string& where, const std::string& wrongs);
    // One line for the test's output: `what`, the points of `calls` calls, the counts and the
    // names left; then, where something was wrong, its first five cases.
    std::string summary(const std::string& what, size_t points, size_t calls) const;
    std::string firstWrongs() const;
};

// The points (1-based, counting `calls`) to end the save at so that it ends once at every state
// the files go through: before its first call and after each call that changes files. Of a run of
// more than six data writes in a row, only its first two, its last two and two between them.
std::vector<size_t> killPoints(const std::vector<Call>& calls);

// The name of the system call `nr` ("write", "renameat2"), or its number.
std::string callName(long nr);

// What is in `folder` besides `known` (names), the names with their random parts as "#"
// ("tape.img.#.tmp"), each once, sorted; `wider` gets those of them that are no empty file and
// have mode bits beyond `mode` (a save's own file is never wider than the file it replaces).
std::vector<std::string> leftovers(const std::string& folder, const std::vector<std::string>& known, mode_t mode,
                                   std::vector<std::string>* wider);

}  // namespace savetest
