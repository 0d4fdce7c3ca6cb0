// The mapped file of the dump zip files, on files in a temporary folder: its modes, lengths and
// views, that a failed step leaves no handle behind to keep the next open out, and that the file
// is opened once, never again by its name.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/files.h"
#include "tests/support/fixtures.h"
#include "zedaz/CommonVal/MappedFile.h"

namespace vrktest {
namespace {

class Mapped : public PlatformFixture {
protected:
    std::string path(const std::string& name) { return tmp().file(name); }
    bool exists(const std::string& name) { return std::filesystem::exists(path(name)); }
    std::string content(const std::string& name) { return tmp().read(name); }
    // Whether another object can open the file writable, as the next zip step would (exclusive).
    bool openableWritable(const std::string& name) {
        MappedFile other;
        return other.Open(path(name).c_str(), true);
    }
    static std::string view(MappedFile& f) {
        BYTE* data = f.Data();
        return data ? std::string(reinterpret_cast<const char*>(data), f.Size()) : std::string();
    }
};

TEST_F(Mapped, AMissingFileIsRefusedReadOnlyAndCreatedEmptyInAppendModeWritable) {
    MappedFile f;
    EXPECT_FALSE(f.Open(path("member.dmp").c_str(), false));
    EXPECT_EQ(MappedFile::Closed, f.Mode());
    EXPECT_FALSE(exists("member.dmp"));

    EXPECT_TRUE(f.Open(path("member.dmp").c_str(), true));
    EXPECT_EQ(MappedFile::Append, f.Mode());
    EXPECT_EQ(0u, f.Size());
    EXPECT_EQ(path("member.dmp"), f.Name().str());
    EXPECT_TRUE(exists("member.dmp"));
    EXPECT_EQ("", content("member.dmp"));

    // The view of an empty file: reopened, found empty again, none.
    EXPECT_EQ(nullptr, f.Data());
    EXPECT_EQ(MappedFile::Append, f.Mode());
    EXPECT_EQ(0u, f.Size());
    // Held exclusively meanwhile.
    EXPECT_FALSE(openableWritable("member.dmp"));
    f.Close();
    EXPECT_EQ(MappedFile::Closed, f.Mode());
    EXPECT_EQ("", f.Name().str());
    EXPECT_TRUE(openableWritable("member.dmp"));
}

TEST_F(Mapped, AReadOnlyFileIsItsBytesSharedForReading) {
    tmp().write("in.bin", std::string("dump\0data", 9));
    MappedFile a;
    ASSERT_TRUE(a.Open(path("in.bin").c_str(), false));
    EXPECT_EQ(MappedFile::MappedReadOnly, a.Mode());
    EXPECT_EQ(9u, a.Size());
    EXPECT_EQ(std::string("dump\0data", 9), view(a));
    MappedFile b;
    EXPECT_TRUE(b.Open(path("in.bin").c_str(), false));  // others may read too
    EXPECT_FALSE(openableWritable("in.bin"));           // but not write
    // A read-only object neither appends nor changes its length, and stays mapped.
    EXPECT_FALSE(a.SetAppendMode(true));
    EXPECT_FALSE(a.SetSize(20));
    EXPECT_EQ(MappedFile::MappedReadOnly, a.Mode());
    EXPECT_TRUE(a.SetAppendMode(false));  // not appending already
    a.Close();
    b.Close();
    EXPECT_TRUE(openableWritable("in.bin"));
    EXPECT_EQ(std::string("dump\0data", 9), content("in.bin"));
}

TEST_F(Mapped, SetSizeExtendsWithZerosTruncatesAndEndsInAppendModeAtZero) {
    tmp().write("out.dmp", "abcd");
    MappedFile f;
    ASSERT_TRUE(f.Open(path("out.dmp").c_str(), true));
    EXPECT_EQ(MappedFile::MappedReadWrite, f.Mode());
    EXPECT_EQ("abcd", view(f));

    EXPECT_TRUE(f.SetSize(10));
    EXPECT_EQ(MappedFile::MappedReadWrite, f.Mode());
    EXPECT_EQ(10u, f.Size());
    EXPECT_EQ(std::string("abcd\0\0\0\0\0\0", 10), view(f));
    EXPECT_EQ(10u, std::filesystem::file_size(path("out.dmp")));
    // Writes through the view reach the file.
    std::memcpy(f.Data() + 4, "XY", 2);

    EXPECT_TRUE(f.SetSize(5));
    EXPECT_EQ(std::string("abcdX"), view(f));
    EXPECT_TRUE(f.SetSize(5));  // the length it has: nothing changes
    EXPECT_EQ(MappedFile::MappedReadWrite, f.Mode());

    EXPECT_TRUE(f.SetSize(0));
    EXPECT_EQ(MappedFile::Append, f.Mode());
    EXPECT_EQ(0u, f.Size());
    EXPECT_EQ("", content("out.dmp"));
    EXPECT_TRUE(f.SetSize(0));

    // From append mode a length maps the file again.
    EXPECT_TRUE(f.SetSize(3));
    EXPECT_EQ(MappedFile::MappedReadWrite, f.Mode());
    std::memcpy(f.Data(), "new", 3);
    f.Close();
    EXPECT_EQ("new", content("out.dmp"));
    // A closed object has no length to set.
    EXPECT_FALSE(f.SetSize(4));
    EXPECT_FALSE(f.SetAppendMode(true));
    EXPECT_TRUE(f.SetAppendMode(false));
    EXPECT_EQ(nullptr, f.Data());
}

TEST_F(Mapped, AppendModeKeepsTheEndAsTheSizeAndTheViewComesBack) {
    tmp().write("out.dmp", "0123456789");
    MappedFile f;
    ASSERT_TRUE(f.Open(path("out.dmp").c_str(), true));
    EXPECT_TRUE(f.SetAppendMode(true));
    EXPECT_EQ(MappedFile::Append, f.Mode());
    EXPECT_EQ(10u, f.Size());
    EXPECT_TRUE(f.SetAppendMode(true));
    EXPECT_FALSE(openableWritable("out.dmp"));
    // The view leaves append mode first.
    EXPECT_EQ("0123456789", view(f));
    EXPECT_EQ(MappedFile::MappedReadWrite, f.Mode());
    EXPECT_TRUE(f.SetAppendMode(true));
    EXPECT_TRUE(f.SetAppendMode(false));
    EXPECT_EQ(MappedFile::MappedReadWrite, f.Mode());
    EXPECT_EQ("0123456789", view(f));
}

TEST_F(Mapped, AnOpenOnAnOpenObjectClosesThePreviousFileFirst) {
    tmp().write("a.dmp", "aaaa");
    tmp().write("b.dmp", "bb");
    MappedFile f;
    ASSERT_TRUE(f.Open(path("a.dmp").c_str(), true));
    EXPECT_FALSE(openableWritable("a.dmp"));
    ASSERT_TRUE(f.Open(path("b.dmp").c_str(), false));
    EXPECT_EQ("bb", view(f));
    EXPECT_EQ(path("b.dmp"), f.Name().str());
    EXPECT_TRUE(openableWritable("a.dmp"));
    {
        MappedFile scoped;
        ASSERT_TRUE(scoped.Open(path("a.dmp").c_str(), true));
    }
    // The destructor closed it.
    EXPECT_TRUE(openableWritable("a.dmp"));
}

TEST_F(Mapped, AFailedOpenOrStepHoldsNoHandleOfTheFile) {
    // An empty file opened read-only: the handle the open took is closed again.
    tmp().write("empty.dmp", "");
    MappedFile f;
    EXPECT_FALSE(f.Open(path("empty.dmp").c_str(), false));
    EXPECT_EQ(MappedFile::Closed, f.Mode());
    EXPECT_TRUE(openableWritable("empty.dmp"));

    // A file of 4 GiB or more does not fit the 32-bit size: refused, not mapped in part.
    const std::string big = path("big.dmp");
    std::ofstream(big).put('x');
    std::filesystem::resize_file(big, (uint64_t(1) << 32) + 4);
    EXPECT_FALSE(f.Open(big.c_str(), false));
    EXPECT_EQ(MappedFile::Closed, f.Mode());
    EXPECT_FALSE(f.Open(big.c_str(), true));
    EXPECT_EQ(MappedFile::Closed, f.Mode());
    // Nothing of those opens is left: cut to a size that fits, the file opens writable.
    std::filesystem::resize_file(big, 6);
    MappedFile writer;
    EXPECT_TRUE(writer.Open(big.c_str(), true));
    writer.Close();
}

// A file gone from its folder between two steps, its name taken by another file: every step acts
// on the file held, and the one of that name now is never opened.
TEST_F(Mapped, EveryStepActsOnTheFileHeldNeverOnWhatItsNameGivesNow) {
    MappedFile f;
    tmp().write("held.dmp", "1234");
    ASSERT_TRUE(f.Open(path("held.dmp").c_str(), true));
    std::filesystem::rename(path("held.dmp"), path("moved.dmp"));
    tmp().write("held.dmp", "another's");
    ASSERT_TRUE(f.SetAppendMode(true));
    EXPECT_EQ(4u, f.Size());
    ASSERT_TRUE(f.SetSize(8));
    ASSERT_NE(nullptr, f.Data());
    std::memcpy(f.Data() + 4, "5678", 4);
    ASSERT_TRUE(f.SetSize(6));
    f.Close();
    EXPECT_EQ("123456", content("moved.dmp"));
    EXPECT_EQ("another's", content("held.dmp"));
}

// A file taken over from its maker is held the same way, and closed with the object.
TEST_F(Mapped, AFileTakenOverFromItsMakerIsHeldAndClosedWithTheObject) {
    MappedFile f;
    HANDLE made = CreateFileA(path("made.dmp").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, made);
    ASSERT_TRUE(f.Adopt(made, "made"));
    EXPECT_EQ(MappedFile::Append, f.Mode());
    EXPECT_EQ("made", f.Name().str());
    EXPECT_FALSE(openableWritable("made.dmp"));
    ASSERT_TRUE(f.SetSize(3));
    std::memcpy(f.Data(), "abc", 3);
    f.Close();
    EXPECT_EQ("abc", content("made.dmp"));
    EXPECT_TRUE(openableWritable("made.dmp"));
}

}  // namespace
}  // namespace vrktest
