/*
 * Judges what an interrupted save left on disk and picks the moments to interrupt it at.
 * putOldFile lays down the file to be saved over, wholeAt takes a snapshot of bytes, mode and
 * owner, and savedAs works out from the old snapshot and a Saver what the new file must look like.
 * holds then compares the file now on disk with both snapshots, and Tally gathers the verdicts of
 * many runs. The snapshot of the old file must be taken before the save runs, since the later
 * comparisons rest on it.
 */
#include "tests/saves/outcomes.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "tests/support/file_owners.h"

namespace savetest {

// A file that cannot be opened gives "", the same as an empty one; callers that must tell them
// apart use wholeAt.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// An existing file is emptied and refilled in place, so it keeps its owner, mode and other links.
// A failed write is not reported here; putOldFile finds it by reading the bytes back.
void spill(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string statusText(int status) {
    if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("ended by ") + ::strsignal(WTERMSIG(status));
    // Neither an exit nor a signal: a status of -1, which runProgram returns when its program did
    // not start, reads "wait status -1".
    return "wait status " + std::to_string(status);
}

std::string testName(std::string first, const std::string& second) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char may hold.
    if (!first.empty()) first[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(first[0])));
    return first + "_" + second;
}

Saver saverWith(Rights rights) {
    // The group member's ids are fixed values, since the test process itself does not run as that
    // user; the other rights start from the ids of the running process.
    if (rights == Rights::GroupMember) return Saver{kMember, kMemberGroup, {vrktest::kOtherGroup}, false};
    Saver s;
    s.uid = ::geteuid();
    s.gid = ::getegid();
    gid_t groups[256];
    const int n = ::getgroups(256, groups);
    // getgroups returns -1 on failure, for instance when there are more than 256 groups; max turns
    // that into an empty list instead of a range that runs backwards.
    s.groups.assign(groups, groups + std::max(n, 0));
    s.mayChown = vrktest::mayGiveFilesAway() && rights != Rights::NoChown;
    return s;
}

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

bool putOldFile(const std::string& path, const std::string& bytes, mode_t mode, bool anotherUsers) {
    spill(path, bytes);
    bool made = slurp(path) == bytes;
    if (anotherUsers) made = made && ::chown(path.c_str(), vrktest::kOtherUser, vrktest::kOtherGroup) == 0;
    // After the owner: giving a file away clears its set-id bits.
    made = made && ::chmod(path.c_str(), mode) == 0;
    EXPECT_TRUE(made) << "the old file cannot be made at " << path;
    return made;
}

void Tally::count(Holds h, const std::string& where, const std::string& wrongs) {
    // The comparison adds 0 or 1, so a Neither raises no counter and shows only through its text
    // in wrong.
    olds += h == Holds::Old;
    news += h == Holds::New;
    if (!wrongs.empty()) wrong.push_back(where + ": " + wrongs);
}

std::string Tally::summary(const std::string& what, size_t points, size_t calls) const {
    std::ostringstream s;
    s << what << ": " << points << " points in " << calls << " calls: the old file " << olds << ", the new one "
      << news << ", wrong " << wrong.size() << "; left beside it:";
    for (const auto& l : left) s << " " << l;
    if (left.empty()) s << " nothing";
    return s.str();
}

std::string Tally::firstWrongs() const {
    std::string out;
    for (size_t i = 0; i < wrong.size() && i < 5; ++i) out += "\n  " + wrong[i];
    return out;
}

bool Saver::inGroup(gid_t g) const { return g == gid || std::find(groups.begin(), groups.end(), g) != groups.end(); }

Whole wholeAt(const std::string& path) {
    Whole w;
    struct stat st {};
    // A missing file, a dangling link and a directory all come back as the default Whole, with
    // exists false.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return w;
    std::ifstream f(path, std::ios::binary);
    w.bytes.assign(std::istreambuf_iterator<char>(f), {});
    w.exists = true;
    w.mode = st.st_mode & 07777;
    w.uid = st.st_uid;
    w.gid = st.st_gid;
    w.links = st.st_nlink;
    return w;
}

Whole savedAs(const Whole& old, const std::string& bytes, const Saver& saver, mode_t limit) {
    Whole w;
    w.exists = true;
    w.bytes = bytes;
    w.uid = saver.mayChown ? old.uid : saver.uid;
    // Example: an 0664 file of kOtherUser and kOtherGroup, saved by the GroupMember saver, becomes
    // uid 1236 but keeps kOtherGroup, which is among the saver's groups, and stays 0664.
    w.gid = saver.mayChown || saver.inGroup(old.gid) ? old.gid : saver.gid;
    w.mode = old.mode & limit;
    // Never a set-id file of another owner or group than the old one's.
    if (w.uid != old.uid || w.gid != old.gid) w.mode &= ~mode_t(06000);
    w.links = 1;
    return w;
}

namespace {

std::string looks(const Whole& w) {
    std::ostringstream s;
    s << std::oct << "mode 0" << w.mode << std::dec << ", owner " << w.uid << ", group " << w.gid << ", "
      << w.bytes.size() << " bytes";
    return s.str();
}

bool sameLooks(const Whole& a, const Whole& b) { return a.mode == b.mode && a.uid == b.uid && a.gid == b.gid; }

// Where two contents part first.
size_t firstDifference(const std::string& a, const std::string& b) {
    // The search stops at the end of the shorter content, so "abc" against "abcde" gives 3.
    // Offsets count from 0.
    const auto m = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return static_cast<size_t>(m.first - a.begin());
}

}  // namespace

Holds holds(const std::string& path, const Whole& old, const Whole& fresh, std::string* why) {
    const Whole now = wholeAt(path);
    // Old is tried first, so when both snapshots are alike the answer is Old. The check of the
    // image's second name relies on this: it passes the old file twice. For Old and New, *why is
    // left untouched.
    if (now.exists && now.bytes == old.bytes && sameLooks(now, old)) return Holds::Old;
    if (now.exists && now.bytes == fresh.bytes && sameLooks(now, fresh)) return Holds::New;
    std::ostringstream s;
    if (!now.exists) {
        s << "no file";
    } else if (now.bytes == old.bytes) {
        s << "the old bytes with " << looks(now) << " (the old file: " << looks(old) << ")";
    } else if (now.bytes == fresh.bytes) {
        s << "the new bytes with " << looks(now) << " (the new file must have " << looks(fresh) << ")";
    } else {
        s << "damaged: " << looks(now) << ", neither the old " << old.bytes.size() << " bytes (apart from byte "
          << firstDifference(now.bytes, old.bytes) << ") nor the new " << fresh.bytes.size() << " (apart from byte "
          << firstDifference(now.bytes, fresh.bytes) << ")";
    }
    if (why) *why = s.str();
    return Holds::Neither;
}

const char* nameOf(Holds h) {
    switch (h) {
        case Holds::Old: return "the old file";
        case Holds::New: return "the new file";
        default: return "neither";
    }
}

// Point p means ending the save as it enters call p, with calls 1 to p-1 done. Example: of five
// calls, 1 changes files, 2 and 3 write data, 4 changes nothing and 5 changes files. The points
// collected are 1, 2, 3, 4 and 6; 6 lies past the last call and is dropped.
std::vector<size_t> killPoints(const std::vector<Call>& calls) {
    std::vector<size_t> points{1};
    // The calls that change files, in runs of data writes (a run breaks at any other such call).
    std::vector<size_t> run;
    auto endRun = [&] {
        const size_t n = run.size();
        // run holds 1-based call numbers, and adding 1 gives the state after that write. For 12
        // writes the indexes kept are 0, 1, 4, 8, 10 and 11.
        for (size_t i = 0; i < n; ++i)
            if (n <= 6 || i < 2 || i + 2 >= n || i == n / 3 || i == 2 * n / 3) points.push_back(run[i] + 1);
        run.clear();
    };
    for (size_t i = 1; i <= calls.size(); ++i) {
        const Call& c = calls[i - 1];
        // Skipped without ending the run: writes with only a seek or a read between them still
        // count as one run.
        if (!c.changesFiles) continue;
        if (c.writesData) {
            run.push_back(i);
            continue;
        }
        endRun();
        points.push_back(i + 1);
    }
    // Writes at the very end have no later call to close their run, so it is closed here.
    endRun();
    // After the last call: the save is whole, as a run that completes shows.
    std::erase_if(points, [&](size_t p) { return p > calls.size(); });
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

std::string callName(long nr) {
    switch (nr) {
        case SYS_read: return "read";
        case SYS_write: return "write";
        case SYS_pread64: return "pread64";
        case SYS_pwrite64: return "pwrite64";
        case SYS_writev: return "writev";
        case SYS_open: return "open";
        case SYS_openat: return "openat";
        case SYS_close: return "close";
        case SYS_fsync: return "fsync";
        case SYS_fdatasync: return "fdatasync";
        case SYS_ftruncate: return "ftruncate";
        case SYS_fallocate: return "fallocate";
        case SYS_fchmod: return "fchmod";
        case SYS_fchown: return "fchown";
        case SYS_fchmodat: return "fchmodat";
        case SYS_fchownat: return "fchownat";
        case SYS_rename: return "rename";
        case SYS_renameat: return "renameat";
        case SYS_renameat2: return "renameat2";
        case SYS_link: return "link";
        case SYS_linkat: return "linkat";
        case SYS_unlink: return "unlink";
        case SYS_unlinkat: return "unlinkat";
        case SYS_utimensat: return "utimensat";
        case SYS_flock: return "flock";
        case SYS_lseek: return "lseek";
        case SYS_newfstatat: return "newfstatat";
        case SYS_fstat: return "fstat";
        case SYS_copy_file_range: return "copy_file_range";
        case SYS_sendfile: return "sendfile";
        default: return "call " + std::to_string(nr);
    }
}

std::vector<std::string> leftovers(const std::string& folder, const std::vector<std::string>& known, mode_t mode,
                                   std::vector<std::string>* wider) {
    namespace fs = std::filesystem;
    std::set<std::string> found;
    std::error_code ec;
    // With ec, a folder that cannot be opened gives an empty list instead of an exception.
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (std::find(known.begin(), known.end(), name) != known.end()) continue;
        // Random parts (hex digits, counts) as "#": the same leftover of every run is one name.
        std::string shape;
        for (size_t i = 0; i < name.size();) {
            // Takes the longest stretch of hex digits from i and replaces it only if it holds a
            // decimal digit: "tape.img.3fa9.tmp" becomes "tape.img.#.tmp", while the "a" and "e"
            // of "tape" stay. Letters a to f that touch a digit go with it, so "tape2" becomes
            // "tap#".
            size_t j = i;
            bool digit = false;
            while (j < name.size() && std::isxdigit(static_cast<unsigned char>(name[j]))) {
                digit = digit || std::isdigit(static_cast<unsigned char>(name[j]));
                ++j;
            }
            if (digit && j - i >= 1) {
                shape += '#';
                i = j;
            } else {
                // At a character that is no hex digit j equals i; taking at least one character
                // keeps the loop moving.
                shape += name.substr(i, std::max<size_t>(j - i, 1));
                i = std::max(j, i + 1);
            }
        }
        found.insert(shape);
        struct stat st {};
        // lstat looks at the entry itself, so a symbolic link is not judged by its target's mode.
        // With mode 0640, a leftover of 0600 passes and one of 0644 is listed for its 04 bit. The
        // list gets the real name, not the shape with "#".
        if (wider && ::lstat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            (st.st_mode & 07777 & ~mode) != 0) {
            std::ostringstream s;
            s << name << std::oct << " (mode 0" << (st.st_mode & 07777) << ")";
            wider->push_back(s.str());
        }
    }
    return {found.begin(), found.end()};
}

}  // namespace savetest
