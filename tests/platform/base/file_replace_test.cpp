// The new file of a save that replaces a file: made with what it takes over from the old one, under
// a name beside it that no other file has and that the folder takes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "platform/base/file_replace.h"
#include "tests/support/file_owners.h"
#include "tests/support/fixtures.h"

namespace {

using pf::NewFile;
using vrktest::kOtherGroup;
using vrktest::kOtherUser;
using vrktest::looksOf;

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

// What the new file has at its first byte: the old file's owner and group where the program may
// give them, else its own; the old mode (never wider), its set-id bits only where owner and group are
// both kept. A program that may give a file away but not set the mode of another's file afterwards
// (root without CAP_FOWNER) still makes it, with the mode set while the file was its own.
TEST(FileReplacement, TheNewFileHasTheOldOnesModeOwnerAndGroupBeforeItsFirstByteAsFarAsTheyMayBeGiven) {
    if (!vrktest::mayGiveFilesAway()) GTEST_SKIP() << "files of other users can be made only as root";
    vrktest::TempDir tmp;
    const uid_t me = ::geteuid();
    const gid_t myGroup = ::getegid();
    const struct {
        const char* what;
        mode_t mode;
        uid_t uid;
        gid_t gid;
        bool secondLink;
        bool noChown;
        bool noFowner;
        mode_t savedMode;
        uid_t savedUid;
        gid_t savedGid;
    } cases[] = {
        {"private, another user's", 0600, kOtherUser, kOtherGroup, false, false, false, 0600, kOtherUser, kOtherGroup},
        {"the group may read", 0640, kOtherUser, kOtherGroup, false, false, false, 0640, kOtherUser, kOtherGroup},
        {"set-group-id and sticky", 03750, kOtherUser, kOtherGroup, false, false, false, 03750, kOtherUser, kOtherGroup},
        {"set-user-id", 04755, kOtherUser, kOtherGroup, false, false, false, 04755, kOtherUser, kOtherGroup},
        {"no one may read", 0000, 0, 0, false, false, false, 0000, 0, 0},
        {"two links", 0640, kOtherUser, kOtherGroup, true, false, false, 0640, kOtherUser, kOtherGroup},
        {"an owner that cannot be given", 0644, kOtherUser, kOtherGroup, false, true, false, 0644, me, myGroup},
        {"a group that cannot be given", 0660, me, kOtherGroup, false, true, false, 0660, me, myGroup},
        {"set-id, a group that cannot be given", 06750, me, kOtherGroup, false, true, false, 0750, me, myGroup},
        {"set-id, an owner that cannot be given", 06755, kOtherUser, kOtherGroup, false, true, false, 0755, me, myGroup},
        {"another's mode may not be set", 0640, kOtherUser, kOtherGroup, false, false, true, 0640, kOtherUser, kOtherGroup},
        {"set-id, another's mode may not be set", 06750, kOtherUser, kOtherGroup, false, false, true, 0750, kOtherUser, kOtherGroup},
        {"set-id of one's own, another's mode may not be set", 06750, me, kOtherGroup, false, false, true, 06750, me, kOtherGroup},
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
            vrktest::KeptFileCase rights{c.what, c.mode};
            rights.noChown = c.noChown;
            rights.noFowner = c.noFowner;
            vrktest::CaseRights without(rights);
            ASSERT_TRUE(without.active());
            how = pf::createReplacement(made, replaced, &fd);
        }
        ASSERT_EQ(NewFile::Replaces, how) << std::strerror(errno);
        ASSERT_GE(fd, 0);
        const vrktest::FileLooks first = atFirstByte(fd, made);
        ::close(fd);
        EXPECT_EQ(first.mode & ~c.mode, 0u) << std::oct << "wider than the old file: " << first.mode;
        EXPECT_EQ(first.mode, c.savedMode) << std::oct << first.mode;
        EXPECT_EQ(first.uid, c.savedUid);
        EXPECT_EQ(first.gid, c.savedGid);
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

// A taken name is passed over for the next of its 16 (the suffix of each try); once all are taken,
// none is opened.
TEST(FileReplacement, ATakenNameIsPassedOverForTheNextOfSixteen) {
    vrktest::TempDir tmp;
    tmp.write("old", "old contents");
    const pf::ReplacedFile replaced = pf::replacedFileAt(tmp.file("old"));
    const auto suffix = [](int n) { return ".tmp42" + (n ? "." + std::to_string(n) : std::string()); };
    const std::string stem = tmp.file("old.tmp42");
    tmp.write("old.tmp42", "left by a crash");
    std::filesystem::create_symlink(tmp.file("old"), tmp.file("old.tmp42.1"));
    std::string name;
    int fd = -1;
    ASSERT_EQ(NewFile::Replaces, pf::createBeside(tmp.file("old"), suffix, replaced, &name, &fd));
    ::close(fd);
    EXPECT_EQ(name, stem + ".2");
    EXPECT_EQ(tmp.read("old.tmp42"), "left by a crash");
    EXPECT_EQ(tmp.read("old"), "old contents");
    for (int n = 3; n < 16; ++n) tmp.write("old.tmp42." + std::to_string(n), "taken");
    EXPECT_EQ(NewFile::Taken, pf::createBeside(tmp.file("old"), suffix, replaced, &name, &fd));
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(name, stem + ".15");
    EXPECT_EQ(tmp.read("old.tmp42.15"), "taken");
}

// Where the folder takes no name as long as the file's with the suffix, the new file's name is the
// short form: no longer than the file's own name, the same for the same name, and apart for names
// that begin alike. A name the folder takes keeps its long form.
TEST(FileReplacement, ANameTooLongForTheSuffixIsCutShortToOneThatFits) {
    vrktest::TempDir tmp;
    const auto suffix = [](int n) { return ".new" + (n ? "." + std::to_string(n) : std::string()); };
    for (size_t length : {size_t(30), size_t(251), size_t(252), size_t(255)}) {
        SCOPED_TRACE(length);
        const std::string base = std::string(length - 4, 'n') + ".log";
        tmp.write(base, "old contents");
        const pf::ReplacedFile replaced = pf::replacedFileAt(tmp.file(base));
        std::string name;
        int fd = -1;
        ASSERT_EQ(NewFile::Replaces, pf::createBeside(tmp.file(base), suffix, replaced, &name, &fd))
            << std::strerror(errno);
        ::close(fd);
        const std::string made = std::filesystem::path(name).filename();
        if (length + 4 <= 255) {
            EXPECT_EQ(made, base + ".new");
        } else {
            EXPECT_LE(made.size(), base.size());
            EXPECT_EQ(made.substr(made.size() - 4), ".new");
            EXPECT_EQ(made, pf::shortNameHead(base, 4) + ".new");
            EXPECT_EQ(made.substr(0, 10), base.substr(0, 10));
            // The taken short name is passed over to the next in its form.
            ASSERT_EQ(NewFile::Replaces, pf::createBeside(tmp.file(base), suffix, replaced, &name, &fd));
            ::close(fd);
            EXPECT_EQ(std::filesystem::path(name).filename(), pf::shortNameHead(base, 6) + ".new.1");
        }
        EXPECT_EQ(tmp.read(base), "old contents");
    }
    const std::string a = std::string(250, 'a') + "1.log", b = std::string(250, 'a') + "2.log";
    EXPECT_NE(pf::shortNameHead(a, 4), pf::shortNameHead(b, 4));
    EXPECT_EQ(pf::nameBeside("C:\\logs\\" + a, ".new", true), "C:\\logs\\" + pf::shortNameHead(a, 4) + ".new");
    // A multi-byte character is never cut in two.
    const std::string wide = std::string(240, 'w') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.log";
    const std::string head = pf::shortNameHead(wide, 4);
    const size_t cut = head.find('~');
    ASSERT_NE(cut, std::string::npos);
    EXPECT_NE(static_cast<unsigned char>(wide[cut]) & 0xC0, 0x80u) << "cut inside a character";
}

// Eight lowercase hex digits, and not the same from one call to the next.
TEST(FileReplacement, RandomTagsAreEightHexDigitsThatDiffer) {
    std::set<std::string> seen;
    for (int n = 0; n < 16; ++n) {
        const std::string tag = pf::randomTag(n);
        EXPECT_EQ(tag.size(), 8u);
        EXPECT_EQ(tag.find_first_not_of("0123456789abcdef"), std::string::npos) << tag;
        seen.insert(tag);
    }
    EXPECT_GT(seen.size(), 14u);
}

}  // namespace
