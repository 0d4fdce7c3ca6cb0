// The new file of a save that replaces a file: made with what it takes over from the old one, or
// told to be written in place; and the copy in place, which fails on a full disk before a byte of
// the old file changes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/base/file_replace.h"
#include "tests/support/file_owners.h"
#include "tests/support/fixtures.h"
#include "tests/support/small_file_system.h"

namespace {

using pf::NewFile;
using vrktest::kOtherGroup;
using vrktest::kOtherUser;
using vrktest::looksOf;

std::string contents(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

mode_t currentUmask() {
    const mode_t u = ::umask(0);
    ::umask(u);
    return u;
}

// Writes one byte to `fd` while the first write is looked at: the file as it stands when its
// first byte lands.
vrktest::FileLooks atFirstByte(int fd, const std::string& path) {
    vrktest::FirstWrite first;
    const ssize_t n = ::write(fd, "x", 1);
    first.end();
    EXPECT_EQ(-1, n);
    for (const auto& l : first.openFiles(path)) return l;
    ADD_FAILURE() << "no write to " << path << " came";
    return {};
}

TEST(FileReplacement, TheNewFileHasTheOldOnesModeOwnerAndGroupBeforeItsFirstByteOrIsWrittenInPlace) {
    if (!vrktest::mayGiveFilesAway()) GTEST_SKIP() << "files of other users can be made only as root";
    vrktest::TempDir tmp;
    const struct {
        const char* what;
        mode_t mode;
        uid_t uid;
        gid_t gid;
        bool secondLink;
        bool noChown;
        NewFile how;
    } cases[] = {
        {"private, another user's", 0600, kOtherUser, kOtherGroup, false, false, NewFile::Replaces},
        {"the group may read", 0640, kOtherUser, kOtherGroup, false, false, NewFile::Replaces},
        {"set-group-id and sticky", 03750, kOtherUser, kOtherGroup, false, false, NewFile::Replaces},
        {"no one may read", 0000, 0, 0, false, false, NewFile::Replaces},
        {"two links", 0640, kOtherUser, kOtherGroup, true, false, NewFile::InPlace},
        {"an owner that cannot be given", 0644, kOtherUser, kOtherGroup, false, true, NewFile::InPlace},
        {"a group that cannot be given", 0660, 0, kOtherGroup, false, true, NewFile::InPlace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string old = tmp.file("old");
        std::filesystem::remove(old);
        std::filesystem::remove(tmp.file("link"));
        tmp.write("old", "old contents");
        ASSERT_EQ(0, ::chown(old.c_str(), c.uid, c.gid));
        ASSERT_EQ(0, ::chmod(old.c_str(), c.mode));
        if (c.secondLink) std::filesystem::create_hard_link(old, tmp.file("link"));
        const pf::ReplacedFile replaced = pf::replacedFileAt(old);
        ASSERT_TRUE(replaced.exists);
        const std::string made = tmp.file("old.new");
        int fd = -1;
        NewFile how;
        {
            std::optional<vrktest::NoChown> without;
            if (c.noChown) {
                without.emplace();
                ASSERT_TRUE(without->active());
            }
            how = pf::createReplacement(made, replaced, &fd);
        }
        ASSERT_EQ(c.how, how);
        ASSERT_GE(fd, 0);
        const vrktest::FileLooks first = atFirstByte(fd, made);
        ::close(fd);
        EXPECT_EQ(first.mode & ~c.mode, 0u) << std::oct << "wider than the old file: " << first.mode;
        if (how == NewFile::Replaces) {
            EXPECT_EQ(first.mode, c.mode) << std::oct << first.mode;
            EXPECT_EQ(first.uid, c.uid);
            EXPECT_EQ(first.gid, c.gid);
        } else {
            // A file of this program's own, which only its owner's bits of the old mode open.
            EXPECT_EQ(first.mode, c.mode & S_IRWXU) << std::oct << first.mode;
            EXPECT_EQ(first.uid, ::geteuid());
        }
        EXPECT_EQ(tmp.read("old"), "old contents");
        std::filesystem::remove(made);
    }
}

TEST(FileReplacement, WithNoOldFileTheNewOneIsAsAnyNewFileAndANameThatIsThereIsNeverOpened) {
    vrktest::TempDir tmp;
    int fd = -1;
    ASSERT_EQ(NewFile::Replaces,
              pf::createReplacement(tmp.file("fresh.new"), pf::replacedFileAt(tmp.file("fresh")), &fd));
    ::close(fd);
    EXPECT_EQ(looksOf(tmp.file("fresh.new")).mode, 0666 & ~currentUmask());
    EXPECT_EQ(looksOf(tmp.file("fresh.new")).uid, ::geteuid());

    // Taken: a file, and a symbolic link, whose target is left as it was.
    tmp.write("old", "old contents");
    const pf::ReplacedFile replaced = pf::replacedFileAt(tmp.file("old"));
    tmp.write("victim", "the user's own");
    std::filesystem::create_symlink(tmp.file("victim"), tmp.file("old.link"));
    std::filesystem::create_symlink(tmp.file("nowhere"), tmp.file("old.dangling"));
    for (const char* name : {"fresh.new", "old.link", "old.dangling"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(NewFile::Taken, pf::createReplacement(tmp.file(name), replaced, &fd));
        EXPECT_EQ(fd, -1);
    }
    EXPECT_EQ(tmp.read("victim"), "the user's own");
    EXPECT_FALSE(std::filesystem::exists(tmp.file("nowhere")));
    EXPECT_EQ(NewFile::Failed, pf::createReplacement(tmp.file("no folder/old.new"), replaced, &fd));
    EXPECT_EQ(errno, ENOENT);
}

// A taken name is passed over for the next of its 16 (the name itself, then ".1" to ".15"); once
// all are taken, none is opened.
TEST(FileReplacement, ATakenNameIsPassedOverForTheNextOfSixteen) {
    vrktest::TempDir tmp;
    tmp.write("old", "old contents");
    const pf::ReplacedFile replaced = pf::replacedFileAt(tmp.file("old"));
    const std::string stem = tmp.file("old.tmp42");
    tmp.write("old.tmp42", "left by a crash");
    std::filesystem::create_symlink(tmp.file("old"), tmp.file("old.tmp42.1"));
    std::string name;
    int fd = -1;
    ASSERT_EQ(NewFile::Replaces, pf::createReplacementAt(stem, replaced, &name, &fd));
    ::close(fd);
    EXPECT_EQ(name, stem + ".2");
    EXPECT_EQ(tmp.read("old.tmp42"), "left by a crash");
    EXPECT_EQ(tmp.read("old"), "old contents");
    for (int n = 3; n < 16; ++n) tmp.write("old.tmp42." + std::to_string(n), "taken");
    EXPECT_EQ(NewFile::Taken, pf::createReplacementAt(stem, replaced, &name, &fd));
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(name, stem + ".15");
    EXPECT_EQ(tmp.read("old.tmp42.15"), "taken");
}

TEST(FileReplacement, ACopyInPlaceKeepsTheFileAndFailsOnAFullDiskBeforeItChangesIt) {
    vrktest::TempDir tmp;
    const std::string mountPoint = tmp.file("small");
    std::filesystem::create_directory(mountPoint);
    vrktest::SmallFileSystem disk(mountPoint, 64 * 1024);
    if (disk.root().empty()) GTEST_SKIP() << "no file system of its own can be made here";
    const std::string target = disk.root() + "/kept";
    std::filesystem::remove(target);
    {
        std::ofstream f(target, std::ios::binary);
        f << std::string(8000, 'o');
    }
    std::filesystem::create_hard_link(target, disk.root() + "/second");
    const ino_t ino = looksOf(target).ino;
    const int to = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(to, 0);
    for (size_t length : {size_t(20000), size_t(3), size_t(0)}) {
        SCOPED_TRACE(length);
        tmp.write("new", std::string(length, 'n'));
        const int from = ::open(tmp.file("new").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(0, pf::copyInPlace(from, to));
        ::close(from);
        EXPECT_TRUE(contents(target) == std::string(length, 'n'));
        EXPECT_EQ(looksOf(target).ino, ino);
        EXPECT_EQ(looksOf(disk.root() + "/second").ino, ino);
    }
    // Room for 8000 bytes and not for 100000: the file keeps its contents.
    ASSERT_EQ(8000, ::pwrite(to, std::string(8000, 'o').data(), 8000, 0));
    tmp.write("new", std::string(100000, 'n'));
    const int from = ::open(tmp.file("new").c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(ENOSPC, pf::copyInPlace(from, to));
    ::close(from);
    ::close(to);
    EXPECT_TRUE(contents(target) == std::string(8000, 'o')) << "the old contents were touched";
}

}  // namespace
