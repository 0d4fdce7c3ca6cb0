// The dump zip files' wrapper over minizip, on files in a temporary folder: new and rewritten zip
// files, member order and replacement, carried members kept byte for byte, extraction of the n-th
// matching member, comments, removal, zip files that are outside input (hostile names, names met
// twice, a damaged member, a file that is no zip file), rewrites that cannot replace the file (a
// full disk, a read-only file, a folder that takes no new file), and the files a rewrite or an
// extraction makes, written only through the handles they were made with.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/win32/files.h"
#include "tests/support/file_owners.h"
#include "tests/support/fixtures.h"
#include "tests/support/name_swap.h"
#include "tests/support/small_file_system.h"
#include "zedaz/CommonVal/DumpZipFile.h"

namespace vrktest {
namespace {

namespace fs = std::filesystem;

class ZipFile : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        fs::create_directories(tmp().file("temp"));
        ctx().settings().set("win32.tempPath", tmp().file("temp"));
    }
    std::string path(const std::string& name) { return tmp().file(name); }
    // The files the wrapper left in the temporary folder.
    size_t temporaries() {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(tmp().file("temp"))) ++n;
        return n;
    }
    static ZipEntry memoryEntry(const std::string& fullName, const std::string& data, const std::string& comment = "") {
        ZipEntry e;
        e.SetFullName(fullName.c_str());
        e.SetMemoryData(data.data(), static_cast<DWORD>(data.size()));
        e.SetComment(comment.c_str());
        return e;
    }
    static ZipEntry sourceEntry(const std::string& fullName, const std::string& source) {
        ZipEntry e;
        e.SetFullName(fullName.c_str());
        e.SetSourcePath(source.c_str());
        return e;
    }
    std::vector<std::string> names(const std::string& zip) {
        DumpZipFile z;
        EXPECT_TRUE(z.Open(path(zip).c_str()));
        ZipEntryList all;
        EXPECT_TRUE(z.ListMembers(all, false));
        std::vector<std::string> out;
        for (const auto& e : all) out.push_back(e.GetFullName().str());
        return out;
    }
    std::string extract(const std::string& zip, const std::string& member) {
        DumpZipFile z;
        EXPECT_TRUE(z.Open(path(zip).c_str()));
        const std::string out = path("out.bin");
        fs::remove(out);
        if (!z.ExtractEntryByName(member.c_str(), out.c_str())) return "<failed>";
        return tmp().read("out.bin");
    }
    // Writes a zip file with minizip itself: (name, data, stored) members.
    void writeRawZip(const std::string& name, const std::vector<std::tuple<std::string, std::string, bool>>& members,
                     const char* comment = nullptr) {
        zipFile z = zipOpen(path(name).c_str(), APPEND_STATUS_CREATE);
        ASSERT_NE(nullptr, z);
        for (const auto& [member, data, stored] : members) {
            zip_fileinfo info{};
            info.tmz_date = {10, 20, 8, 15, 6, 2021};  // 2021-07-15 08:20:10
            ASSERT_EQ(ZIP_OK, zipOpenNewFileInZip(z, member.c_str(), &info, nullptr, 0, nullptr, 0, "kept comment",
                                                  stored ? 0 : Z_DEFLATED, stored ? 0 : 9));
            ASSERT_EQ(ZIP_OK, zipWriteInFileInZip(z, data.data(), static_cast<unsigned>(data.size())));
            ASSERT_EQ(ZIP_OK, zipCloseFileInZip(z));
        }
        ASSERT_EQ(ZIP_OK, zipClose(z, comment));
    }
};

TEST_F(ZipFile, ANewZipFileOfOneSourceFileHoldsExactlyThatMemberAndNoComment) {
    tmp().write("data.bin", std::string(5000, 'x') + "end");
    DumpZipFile zip;
    EXPECT_TRUE(zip.Open(path("new.dmz").c_str()));  // missing: a new, empty zip file
    EXPECT_EQ(0u, zip.GetMemberCount());
    ASSERT_TRUE(zip.AddFiles({sourceEntry("AB--000.dmp", path("data.bin"))}, true, -1));
    EXPECT_TRUE(zip.Close());
    EXPECT_EQ((std::vector<std::string>{"AB--000.dmp"}), names("new.dmz"));
    EXPECT_EQ(std::string(5000, 'x') + "end", extract("new.dmz", "AB--000.dmp"));
    DumpZipFile again;
    ASSERT_TRUE(again.Open(path("new.dmz").c_str()));
    EXPECT_EQ("", again.GetComment().str());
    EXPECT_EQ(1u, again.GetMemberCount());
    EXPECT_EQ(0u, temporaries());
}

TEST_F(ZipFile, MembersAreWrittenInByteOrderOfTheirFullNames) {
    DumpZipFile zip;
    ASSERT_TRUE(zip.Open(path("order.zip").c_str()));
    const std::string b = "bbb", a = "aaa", upper = "ZZZ";
    ASSERT_TRUE(zip.AddFiles({memoryEntry("b.dmp", b), memoryEntry("a.dmp", a), memoryEntry("Z.dmp", upper)}, false, -1));
    EXPECT_EQ((std::vector<std::string>{"Z.dmp", "a.dmp", "b.dmp"}), names("order.zip"));
}

TEST_F(ZipFile, AnEntryOfAMembersNameReplacesItOrIsDropped) {
    const std::string oldData = "old contents", newData = "new contents";
    for (bool replace : {true, false}) {
        SCOPED_TRACE(replace);
        fs::remove(path("r.zip"));
        DumpZipFile zip;
        ASSERT_TRUE(zip.Open(path("r.zip").c_str()));
        ASSERT_TRUE(zip.AddFiles({memoryEntry("x.dmp", oldData)}, true, -1));
        ASSERT_TRUE(zip.AddFiles({memoryEntry("x.dmp", newData)}, replace, -1));
        EXPECT_EQ((std::vector<std::string>{"x.dmp"}), names("r.zip"));
        EXPECT_EQ(replace ? newData : oldData, extract("r.zip", "x.dmp"));
    }
}

TEST_F(ZipFile, CarriedMembersKeepTheirCompressedBytesCrcSizesDatesCommentsAndMethod) {
    const std::string text(20000, 'q');
    writeRawZip("carry.zip", {{"deflated.dmp", text, false}, {"stored.bin", "stored bytes", true}});
    DumpZipFile before;
    ASSERT_TRUE(before.Open(path("carry.zip").c_str()));
    ZipEntryList was;
    ASSERT_TRUE(before.ListMembers(was, false));
    ASSERT_EQ(2u, was.size());
    const std::string oldFile = tmp().read("carry.zip");

    const std::string added = "added";
    ASSERT_TRUE(before.AddFiles({memoryEntry("added.txt", added)}, false, -1));
    DumpZipFile after;
    ASSERT_TRUE(after.Open(path("carry.zip").c_str()));
    ZipEntryList now;
    ASSERT_TRUE(after.ListMembers(now, false));
    ASSERT_EQ(3u, now.size());
    const std::string newFile = tmp().read("carry.zip");
    for (const ZipEntry& old : was) {
        SCOPED_TRACE(old.GetFullName().str());
        ZipEntry e;
        ASSERT_TRUE(after.FindEntry(old.GetFullName(), e));
        EXPECT_EQ(old.GetCrc32(), e.GetCrc32());
        EXPECT_EQ(old.GetCompressedSize(), e.GetCompressedSize());
        EXPECT_EQ(old.GetUncompressedSize(), e.GetUncompressedSize());
        EXPECT_EQ(old.GetTime(), e.GetTime());
        EXPECT_EQ("kept comment", e.GetComment().str());
        EXPECT_EQ(old.GetMethod(), e.GetMethod());
        EXPECT_EQ(oldFile.substr(old.GetDataOffset(), old.GetCompressedSize()),
                  newFile.substr(e.GetDataOffset(), e.GetCompressedSize()));
        SYSTEMTIME t{};
        ASSERT_TRUE(e.GetTimeFields(t));
        EXPECT_EQ(2021, t.wYear);
        EXPECT_EQ(7, t.wMonth);  // minizip's month 6 counts from 0
        EXPECT_EQ(15, t.wDay);
        EXPECT_EQ(8, t.wHour);
        EXPECT_EQ(20, t.wMinute);
        EXPECT_EQ(10, t.wSecond);
    }
    // A stored member carried as stored still reads back.
    EXPECT_EQ("stored bytes", extract("carry.zip", "stored.bin"));
    EXPECT_EQ(text, extract("carry.zip", "deflated.dmp"));
}

TEST_F(ZipFile, AMembersDateGoesToMinizipWithTheMonthFromZero) {
    const std::string data = "d";  // the entry points at it until the zip is written
    ZipEntry e = memoryEntry("dated.txt", data);
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 3;
    t.wDay = 5;
    t.wHour = 12;
    t.wMinute = 34;
    t.wSecond = 56;
    e.SetTimeFields(t);
    ASSERT_NE(0u, e.GetTime());
    DumpZipFile zip;
    ASSERT_TRUE(zip.Open(path("d.zip").c_str()));
    ASSERT_TRUE(zip.AddFiles({e}, true, -1));
    unzFile u = unzOpen(path("d.zip").c_str());
    ASSERT_NE(nullptr, u);
    ASSERT_EQ(UNZ_OK, unzGoToFirstFile(u));
    unz_file_info info{};
    ASSERT_EQ(UNZ_OK, unzGetCurrentFileInfo(u, &info, nullptr, 0, nullptr, 0, nullptr, 0));
    EXPECT_EQ(2u, info.tmu_date.tm_mon);
    EXPECT_EQ(2024u, info.tmu_date.tm_year);
    EXPECT_EQ(56u, info.tmu_date.tm_sec);
    unzClose(u);
}

TEST_F(ZipFile, ExtractZipMemberTakesTheNthMemberWhoseNameHoldsTheText) {
    DumpZipFile zip;
    ASSERT_TRUE(zip.Open(path("m.zip").c_str()));
    const std::string log = "log", a = "first dump", b = "second dump";
    ASSERT_TRUE(zip.AddFiles({memoryEntry("log.txt", log), memoryEntry("a.dmp", a), memoryEntry("b.dmp", b)}, true, -1));
    const struct {
        int n;
        const char* expected;
    } rows[] = {{0, "first dump"}, {1, "second dump"}, {2, nullptr}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.n);
        CString out;
        EXPECT_EQ(row.expected != nullptr, ExtractZipMember(path("m.zip").c_str(), ".dmp", row.n, out));
        if (!row.expected) {
            EXPECT_TRUE(out.IsEmpty());
            continue;
        }
        EXPECT_EQ(0u, out.str().rfind(tmp().file("temp"), 0)) << out.str();
        std::ifstream f(out.str(), std::ios::binary);
        EXPECT_EQ(row.expected, std::string(std::istreambuf_iterator<char>(f), {}));
        fs::remove(out.str());
    }
    EXPECT_EQ(0u, temporaries());
}

TEST_F(ZipFile, AFileThatIsNoZipFileHasNoMembersAndNothingIsWritten) {
    tmp().write("raw.tmp", std::string(3000, '\x5A'));
    CString out;
    EXPECT_FALSE(ExtractZipMember(path("raw.tmp").c_str(), ".dmp", 0, out));
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(0u, temporaries());
    EXPECT_EQ(std::string(3000, '\x5A'), tmp().read("raw.tmp"));
    DumpZipFile zip;
    EXPECT_TRUE(zip.Open(path("raw.tmp").c_str()));
    EXPECT_EQ(0u, zip.GetMemberCount());
    ZipEntry e;
    EXPECT_FALSE(zip.GetFirstEntry(e));
}

TEST_F(ZipFile, CloseRewritesOnlyAfterACommentChange) {
    DumpZipFile zip;
    ASSERT_TRUE(zip.Open(path("c.zip").c_str()));
    const std::string data = "member";
    ASSERT_TRUE(zip.AddFiles({memoryEntry("one.dmp", data, "its comment")}, true, -1));
    ASSERT_TRUE(zip.Close());
    const auto stamp = fs::last_write_time(path("c.zip"));
    const std::string bytes = tmp().read("c.zip");

    DumpZipFile unchanged;
    ASSERT_TRUE(unchanged.Open(path("c.zip").c_str()));
    EXPECT_TRUE(unchanged.Close());
    EXPECT_EQ(bytes, tmp().read("c.zip"));
    EXPECT_EQ(stamp, fs::last_write_time(path("c.zip")));
    EXPECT_TRUE(unchanged.GetPath().IsEmpty());

    DumpZipFile commented;
    ASSERT_TRUE(commented.Open(path("c.zip").c_str()));
    commented.SetComment("the new comment");
    EXPECT_TRUE(commented.Close());
    DumpZipFile reread;
    ASSERT_TRUE(reread.Open(path("c.zip").c_str()));
    EXPECT_EQ("the new comment", reread.GetComment().str());
    ZipEntry e;
    ASSERT_TRUE(reread.FindEntry("one.dmp", e));
    EXPECT_EQ("its comment", e.GetComment().str());
    EXPECT_EQ("member", extract("c.zip", "one.dmp"));
}

TEST_F(ZipFile, RemoveMemberRewritesWithoutItAndRefusesAnAbsentOne) {
    DumpZipFile zip;
    ASSERT_TRUE(zip.Open(path("rm.zip").c_str()));
    const std::string x = "x", y = "y";
    ASSERT_TRUE(zip.AddFiles({memoryEntry("x.dmp", x), memoryEntry("y.dmp", y)}, true, -1));
    EXPECT_FALSE(zip.RemoveMember("X.dmp"));  // names compare case-sensitively
    EXPECT_TRUE(zip.RemoveMember("x.dmp"));
    EXPECT_EQ((std::vector<std::string>{"y.dmp"}), names("rm.zip"));
}

TEST_F(ZipFile, MemberNamesStayNamesInsideTheZipFile) {
    // A drive's zip whose member names point out of the folder: the name is split at the last "\",
    // and extraction goes to a temporary file of the wrapper's own naming.
    writeRawZip("hostile.zip", {{"..\\..\\escape.dmp", "payload", false}, {"../../slash.dmp", "other", true}});
    DumpZipFile zip;
    ASSERT_TRUE(zip.Open(path("hostile.zip").c_str()));
    ZipEntry first;
    ASSERT_TRUE(zip.GetFirstEntry(first));
    EXPECT_EQ("..\\..\\", first.GetFolder().str());
    EXPECT_EQ("escape.dmp", first.GetName().str());
    for (int n : {0, 1}) {
        CString out;
        ASSERT_TRUE(ExtractZipMember(path("hostile.zip").c_str(), ".dmp", n, out));
        EXPECT_EQ(tmp().file("temp"), fs::path(out.str()).parent_path().string());
        fs::remove(out.str());
    }
    EXPECT_FALSE(fs::exists(fs::path(tmp().path()).parent_path().parent_path() / "escape.dmp"));
    EXPECT_FALSE(fs::exists(fs::path(tmp().path()).parent_path().parent_path() / "slash.dmp"));
}

TEST_F(ZipFile, ANameMetTwiceIsListedOnceAndTheWalkEnds) {
    writeRawZip("twice.zip", {{"a.dmp", "first a", false}, {"b.dmp", "b", false}, {"a.dmp", "second a", false},
                              {"c.dmp", "c", false}});
    EXPECT_EQ((std::vector<std::string>{"a.dmp", "b.dmp", "c.dmp"}), names("twice.zip"));
    DumpZipFile zip;
    ASSERT_TRUE(zip.Open(path("twice.zip").c_str()));
    ZipEntry e;
    ASSERT_TRUE(zip.GetFirstEntry(e));
    int steps = 0;
    while (zip.GetNextEntry(e, e) && steps < 10) ++steps;
    EXPECT_EQ(2, steps);
    EXPECT_EQ("first a", extract("twice.zip", "a.dmp"));
    CString out;
    ASSERT_TRUE(ExtractZipMember(path("twice.zip").c_str(), ".dmp", 2, out));
    std::ifstream f(out.str(), std::ios::binary);
    EXPECT_EQ("c", std::string(std::istreambuf_iterator<char>(f), {}));
}

TEST_F(ZipFile, AMemberWhoseBytesDoNotMatchItsChecksumIsNotExtracted) {
    writeRawZip("bad.zip", {{"x.dmp", "checked bytes", true}});
    std::string bytes = tmp().read("bad.zip");
    const size_t at = bytes.find("checked bytes");
    ASSERT_NE(std::string::npos, at);
    bytes[at] = 'C';
    tmp().write("bad.zip", bytes);
    EXPECT_EQ("<failed>", extract("bad.zip", "x.dmp"));
    CString out;
    EXPECT_FALSE(ExtractZipMember(path("bad.zip").c_str(), ".dmp", 0, out));
    EXPECT_EQ(0u, temporaries());
}

// Bytes that do not compress.
std::string noise(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    for (char& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    return s;
}

TEST_F(ZipFile, ARewriteThatDoesNotFitOnTheZipFilesDiskLeavesItWhole) {
    fs::create_directories(path("small"));
    SmallFileSystem small(path("small"), 64 * 1024);
    if (small.root().empty()) GTEST_SKIP() << "no file system of its own can be made here";
    const std::string zipPath = small.root() + "/full.dmz";
    const std::string first = noise(20000, 1), second = noise(10000, 2), third = noise(40000, 3);
    DumpZipFile zip;
    ASSERT_TRUE(zip.Open(zipPath.c_str()));
    // The temporary folder lies on another file system: the new file is made beside the old one.
    ASSERT_TRUE(zip.AddFiles({memoryEntry("a.dmp", first)}, true, 0));
    ASSERT_TRUE(zip.AddFiles({memoryEntry("b.dmp", second)}, true, 0));
    auto read = [&] {
        std::ifstream f(zipPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    ASSERT_GT(read().size(), 30000u);
    if (mayGiveFilesAway()) {
        // Made beside it, the new file is the old one's too.
        ASSERT_EQ(0, ::chown(zipPath.c_str(), kOtherUser, kOtherGroup));
        ASSERT_EQ(0, ::chmod(zipPath.c_str(), 0600));
        ASSERT_TRUE(zip.AddFiles({memoryEntry("b.dmp", second)}, true, 0));
        const auto kept = looksOf(zipPath);
        EXPECT_EQ(0600u, kept.mode) << std::oct << kept.mode;
        EXPECT_EQ(kOtherUser, kept.uid);
        EXPECT_EQ(kOtherGroup, kept.gid);
    }
    const std::string bytes = read();
    // A new file of 70 KB does not fit on the disk: the old one stays as it was.
    EXPECT_FALSE(zip.AddFiles({memoryEntry("c.dmp", third)}, true, 0));
    EXPECT_TRUE(bytes == read()) << "the zip file changed";
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(small.root())) left.push_back(e.path().filename().string());
    EXPECT_EQ((std::vector<std::string>{"full.dmz"}), left);
    EXPECT_EQ(0u, temporaries());
    DumpZipFile again;
    ASSERT_TRUE(again.Open(zipPath.c_str()));
    const std::string out = path("out.bin");
    ASSERT_TRUE(again.ExtractEntryByName("b.dmp", out.c_str()));
    EXPECT_EQ(second, tmp().read("out.bin"));
}

// A rewrite keeps what the user gave the zip file: its mode, never wider while the new file is
// written, and its owner and group as far as the program may give them. A second link parts: it
// keeps the zip file as it was.
TEST_F(ZipFile, ARewriteKeepsTheZipFilesModeOwnerAndGroupAndPartsFromASecondLink) {
    if (!mayGiveFilesAway()) GTEST_SKIP() << "files of other users can be made only as root";
    const std::string zipPath = path("kept.dmz");
    const std::string other = path("other.dmz");
    int round = 0;
    for (const auto& k : keptFileCases()) {
        SCOPED_TRACE(k.what);
        fs::remove(zipPath);
        fs::remove(other);
        {
            DumpZipFile zip;
            ASSERT_TRUE(zip.Open(zipPath.c_str()));
            ASSERT_TRUE(zip.AddFiles({memoryEntry("a.dmp", "first")}, true, -1));
        }
        const ino_t ino = giveAway(zipPath, k, other);
        const std::string before = tmp().read("kept.dmz");
        std::optional<CaseRights> without(std::in_place, k);
        ASSERT_TRUE(without->active());
        const std::string member = "b" + std::to_string(++round) + ".dmp";
        DumpZipFile zip;
        ASSERT_TRUE(zip.Open(zipPath.c_str()));
        {
            FirstWrite first;
            const bool added = zip.AddFiles({memoryEntry(member, "second")}, true, -1);
            first.end();
            EXPECT_FALSE(added);
            ASSERT_TRUE(first.came());
            expectNoWiderThanTheFile(first.openFiles(zipPath + ".", zipPath), k);
        }
        EXPECT_EQ(before, tmp().read("kept.dmz"));
        EXPECT_EQ(namesBeside(zipPath), std::vector<std::string>{});
        ASSERT_TRUE(zip.AddFiles({memoryEntry(member, "second")}, true, -1));
        without.reset();
        EXPECT_EQ((std::vector<std::string>{"a.dmp", member}), names("kept.dmz"));
        expectKept(zipPath, k, ino, other);
        if (k.secondLink) {
            EXPECT_EQ(before, tmp().read("other.dmz"));
        }
        EXPECT_EQ(0u, temporaries());
        EXPECT_EQ(namesBeside(zipPath), std::vector<std::string>{});
    }
}

// Root rewrites another user's zip file while that user, who may write the folder the new file is
// made in, takes its name for a link to a private file of root's at the moment it is made: the
// rewrite never writes what the link leads to. Where the new file was made in the temporary folder,
// the zip file still gets it whole, with its old owner, group and mode.
TEST_F(ZipFile, ARewritesNewFileIsWrittenOnlyThroughTheHandleItWasMadeWith) {
    if (!mayGiveFilesAway()) GTEST_SKIP() << "files of other users can be made only as root";
    const std::string victim = path("private.bin");
    tmp().write("private.bin", "root's own");
    ASSERT_EQ(0, ::chmod(victim.c_str(), 0600));
    fs::create_directories(path("zips"));
    const std::string zipPath = path("zips/their.dmz");
    for (const std::string folder : {"temp", "zips"}) {
        SCOPED_TRACE(folder);
        fs::remove(zipPath);
        {
            DumpZipFile zip;
            ASSERT_TRUE(zip.Open(zipPath.c_str()));
            ASSERT_TRUE(zip.AddFiles({memoryEntry("a.dmp", "first")}, true, -1));
        }
        ASSERT_EQ(0, ::chown(zipPath.c_str(), kOtherUser, kOtherGroup));
        ASSERT_EQ(0, ::chmod(zipPath.c_str(), 0640));
        DumpZipFile zip;
        ASSERT_TRUE(zip.Open(zipPath.c_str()));
        bool added = false;
        std::vector<std::string> swapped;
        {
            SwapAtOpen owner(path(folder), victim, [](const std::string& name) { return name != "their.dmz"; });
            if (!owner.active()) GTEST_SKIP() << "no fanotify watch can be set here";
            added = zip.AddFiles({memoryEntry("b.dmp", "second")}, true, -1);
            swapped = owner.swapped();
        }
        EXPECT_EQ("root's own", tmp().read("private.bin"));
        const FileLooks v = looksOf(victim);
        EXPECT_EQ(0600u, v.mode) << std::oct << v.mode;
        EXPECT_EQ(0u, v.uid);
        if (folder == "zips") {
            // Its owner may do with the new file's name what it likes; the file itself is made there.
            EXPECT_FALSE(swapped.empty());
            continue;
        }
        EXPECT_TRUE(added);
        EXPECT_EQ((std::vector<std::string>{"a.dmp", "b.dmp"}), names("zips/their.dmz"));
        EXPECT_EQ("second", extract("zips/their.dmz", "b.dmp"));
        struct stat st {};
        ASSERT_EQ(0, ::lstat(zipPath.c_str(), &st));
        EXPECT_TRUE(S_ISREG(st.st_mode));
        const FileLooks z = looksOf(zipPath);
        EXPECT_EQ(0640u, z.mode) << std::oct << z.mode;
        EXPECT_EQ(kOtherUser, z.uid);
        EXPECT_EQ(kOtherGroup, z.gid);
        EXPECT_EQ(namesBeside(zipPath), std::vector<std::string>{});
    }
}

// The same moment for the file an extraction makes in the temporary folder.
TEST_F(ZipFile, ExtractZipMemberWritesItsFileOnlyThroughTheHandleItWasMadeWith) {
    const std::string victim = path("private.bin");
    tmp().write("private.bin", "root's own, longer than the member");
    ASSERT_EQ(0, ::chmod(victim.c_str(), 0600));
    {
        DumpZipFile zip;
        ASSERT_TRUE(zip.Open(path("m.zip").c_str()));
        ASSERT_TRUE(zip.AddFiles({memoryEntry("a.dmp", "the member")}, true, -1));
    }
    CString out;
    {
        SwapAtOpen other(tmp().file("temp"), victim);
        if (!other.active()) GTEST_SKIP() << "no fanotify watch can be set here (it needs root)";
        ExtractZipMember(path("m.zip").c_str(), ".dmp", 0, out);
        EXPECT_FALSE(other.swapped().empty()) << "no file was made in the temporary folder";
    }
    EXPECT_EQ("root's own, longer than the member", tmp().read("private.bin"));
    // Unwatched, the extraction's file holds the member.
    for (const auto& e : fs::directory_iterator(tmp().file("temp"))) fs::remove(e.path());
    ASSERT_TRUE(ExtractZipMember(path("m.zip").c_str(), ".dmp", 0, out));
    std::ifstream f(out.str(), std::ios::binary);
    EXPECT_EQ("the member", std::string(std::istreambuf_iterator<char>(f), {}));
}

// A folder that takes no new file, not even from root: immutable where the file system has the
// flag, else without the right to write; as it was again once it goes.
class ShutFolder {
public:
    explicit ShutFolder(const std::string& folder) : folder_(folder) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0) ::close(fd);
        if (!immutable_) fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        const std::string probe = folder + "/probe";
        const int made = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        shut_ = made < 0;
        if (made >= 0) {
            ::close(made);
            ::unlink(probe.c_str());
        }
    }
    ~ShutFolder() {
        if (immutable_) {
            const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) ::close(fd);
        }
        fs::permissions(folder_, fs::perms::owner_all);
    }
    ShutFolder(const ShutFolder&) = delete;
    ShutFolder& operator=(const ShutFolder&) = delete;
    bool shut() const { return shut_; }

private:
    std::string folder_;
    bool immutable_ = false;
    bool shut_ = false;
};

// Where the zip file's folder takes no new file, the rewrite fails and the zip file stays whole:
// it is never written in place.
TEST_F(ZipFile, ARewriteInAFolderThatTakesNoNewFileFailsAndLeavesTheZipFileWhole) {
    fs::create_directories(path("shut"));
    const std::string zipPath = path("shut/z.dmz");
    DumpZipFile zip;
    ASSERT_TRUE(zip.Open(zipPath.c_str()));
    ASSERT_TRUE(zip.AddFiles({memoryEntry("a.dmp", "first")}, true, -1));
    const std::string bytes = tmp().read("shut/z.dmz");
    {
        ShutFolder shut(path("shut"));
        if (!shut.shut()) GTEST_SKIP() << "no folder can be shut to this process here";
        EXPECT_FALSE(zip.AddFiles({memoryEntry("b.dmp", "second")}, true, -1));
    }
    EXPECT_EQ(bytes, tmp().read("shut/z.dmz"));
    EXPECT_EQ(std::vector<std::string>{"z.dmz"}, namesIn(path("shut")));
    EXPECT_EQ(0u, temporaries());
}

// A zip file whose name leaves no room for the new file's ending gets a new file of a shorter name.
TEST_F(ZipFile, AZipFileOfTheLongestNameIsRewrittenBesideItself) {
    const std::string name = std::string(251, 'n') + ".dmz";  // 255 bytes: the longest name
    const std::string zipPath = path(name);
    DumpZipFile zip;
    ASSERT_TRUE(zip.Open(zipPath.c_str()));
    ASSERT_TRUE(zip.AddFiles({memoryEntry("a.dmp", "first")}, true, -1));
    ASSERT_TRUE(zip.AddFiles({memoryEntry("b.dmp", "second")}, true, -1));
    EXPECT_EQ((std::vector<std::string>{"a.dmp", "b.dmp"}), names(name));
    EXPECT_EQ(0u, temporaries());
}

TEST_F(ZipFile, AReadOnlyZipFileIsNotReplaced) {
    DumpZipFile zip;
    ASSERT_TRUE(zip.Open(path("ro.zip").c_str()));
    const std::string data = "kept";
    ASSERT_TRUE(zip.AddFiles({memoryEntry("k.dmp", data)}, true, -1));
    const std::string bytes = tmp().read("ro.zip");
    fs::permissions(path("ro.zip"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(zip.AddFiles({memoryEntry("other.dmp", data)}, true, -1));
    EXPECT_EQ(bytes, tmp().read("ro.zip"));
    EXPECT_EQ(0u, temporaries());
}

TEST_F(ZipFile, AFailedRewriteLeavesTheZipFileAsItWas) {
    DumpZipFile zip;
    ASSERT_TRUE(zip.Open(path("keep.zip").c_str()));
    const std::string data = "kept";
    ASSERT_TRUE(zip.AddFiles({memoryEntry("k.dmp", data)}, true, -1));
    const std::string bytes = tmp().read("keep.zip");
    // A source file that does not exist, and an entry with both memory and a source path.
    EXPECT_FALSE(zip.AddFiles({sourceEntry("missing.dmp", path("nothing.bin"))}, true, -1));
    ZipEntry both = memoryEntry("both.dmp", data);
    both.SetSourcePath(path("keep.zip").c_str());
    EXPECT_FALSE(zip.AddFiles({both}, true, -1));
    EXPECT_EQ(bytes, tmp().read("keep.zip"));
    EXPECT_EQ(0u, temporaries());
}

}  // namespace
}  // namespace vrktest
