// CFile, CStdioFile, CFileFind and CArchive over real files (drive C: is the fixture's folder).
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/afx/core/afx.h"
#include "tests/support/fixtures.h"

namespace {

// Runs the file classes against real files and checks the outcome both through the classes and by
// reading the raw bytes with tmp(). A file opened as C:\name is the one tmp() knows by its bare
// name. A failed Open returns FALSE and fills the exception object given to it, while the
// constructor that opens a file throws a pointer the handler must delete. Writers are closed or
// leave their scope before the raw bytes are read, so that buffered data has reached the file.
class FileTest : public vrktest::PlatformFixture {};

TEST_F(FileTest, AnExclusiveOpenIsRefusedWhileTheFileIsOpen) {
    CFile first;
    ASSERT_TRUE(first.Open("C:\\Kestrelix.config", CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone));
    CFile second;
    CFileException e;
    // The first handle denies nothing; it is this call's own demand for exclusive use that cannot
    // be met while another handle is open. Win32 error 32 is the sharing violation.
    EXPECT_FALSE(second.Open("C:\\Kestrelix.config",
                             CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareExclusive, &e));
    EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
    EXPECT_EQ(e.m_lOsError, 32);
    EXPECT_EQ(e.m_strFileName, "C:\\Kestrelix.config");
    first.Close();
    // The flags are those refused above, so the Close() in between is what lets this open succeed.
    // It also shows that a CFile can be used again after a failed Open.
    EXPECT_TRUE(second.Open("C:\\Kestrelix.config",
                            CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareExclusive, &e));
    // Now held exclusively: even a reader allowing everything is refused.
    CFile reader;
    EXPECT_FALSE(reader.Open("C:\\Kestrelix.config", CFile::modeRead | CFile::shareDenyNone));
    bool thrown = false;
    try {
        CFile throwing("C:\\Kestrelix.config", CFile::modeRead | CFile::shareDenyNone);
    } catch (CFileException* fe) {
        thrown = fe->m_cause == CFileException::sharingViolation;
        fe->Delete();
    }
    EXPECT_TRUE(thrown) << "the opening constructor throws";
}

TEST_F(FileTest, ReadWriteSeekAndLength) {
    CFile f("C:\\data.bin", CFile::modeCreate | CFile::modeWrite);
    f.Write("0123456789", 10);
    EXPECT_EQ(f.GetPosition(), 10u);
    // Four back from 10 is 6, so "AB" overwrites bytes 6 and 7 and the length stays 10.
    EXPECT_EQ(f.Seek(-4, CFile::current), 6u);
    f.Write("AB", 2);
    EXPECT_EQ(f.GetLength(), 10u);
    EXPECT_EQ(f.SeekToEnd(), 10u);
    f.SetLength(4);
    EXPECT_EQ(f.GetLength(), 4u);
    EXPECT_EQ(f.GetFileName(), "data.bin");
    EXPECT_EQ(f.GetFileTitle(), "data");
    f.Close();
    EXPECT_EQ(f.m_hFile, CFile::hFileNull);
    EXPECT_EQ(tmp().read("data.bin"), "0123");

    // Create without truncation keeps the contents; plain create empties the file.
    CFile keep("C:\\data.bin", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
    char buf[8] = {};
    // Asking for 8 bytes when 4 remain is no error: the count returned is what was read.
    EXPECT_EQ(keep.Read(buf, sizeof buf), 4u);
    EXPECT_EQ(keep.Read(buf, sizeof buf), 0u) << "0 at the end";
    keep.Close();
    CFile trunc("C:\\data.bin", CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(trunc.GetLength(), 0u);
}

TEST_F(FileTest, OpenFailuresReportTheirCause) {
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open("C:\\missing.bin", CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_lOsError, 2);
    std::string shown;
    // The handler takes the place of a real box and keeps the text, so the wording can be
    // compared.
    afx::ScopedMessageBoxHandler h([&](const char* text, UINT, UINT) {
        shown = text;
        return IDOK;
    });
    e.ReportError(MB_OK);
    EXPECT_EQ(shown, "C:\\missing.bin was not found.");
    // modeCreate makes the file but not the folders leading to it, hence badPath. The same
    // exception object is filled anew.
    EXPECT_FALSE(f.Open("C:\\no\\such\\folder\\x.bin", CFile::modeCreate | CFile::modeWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::badPath);
}

TEST_F(FileTest, StdioTextModeTranslatesLineEnds) {
    {
        CStdioFile out("C:\\lines.txt", CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        out.WriteString("first\nsecond\n");
        out.WriteString("third");
    }
    // Each newline is written as a CR LF pair. The last line had none, so nothing is added after
    // "third".
    EXPECT_EQ(tmp().read("lines.txt"), "first\r\nsecond\r\nthird");
    // The literal is split after \x1a because the "a" and "f" of "after" would otherwise be read
    // as more hex digits.
    tmp().write("mixed.txt", std::string("a\r\nb\nc\rd\r\n\x1a" "after"));
    CStdioFile in("C:\\mixed.txt", CFile::modeRead | CFile::shareDenyWrite);
    CString line;
    std::vector<std::string> lines;
    while (in.ReadString(line)) lines.push_back(line.GetString());
    // CR LF and a lone LF both end a line, while a lone CR stays inside "c\rd". Reading stops at
    // the 0x1A byte, so "after" is not seen.
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c\rd"})) << "Ctrl-Z ends the text";
    EXPECT_TRUE(line.IsEmpty());
    in.Close();

    CStdioFile bin("C:\\mixed.txt", CFile::modeRead | CFile::typeBinary);
    ASSERT_TRUE(bin.ReadString(line));
    EXPECT_EQ(line, "a\r") << "binary mode keeps the carriage return";
    char buf[16];
    ASSERT_NE(bin.ReadString(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "b\n") << "the buffer form keeps the newline";
    // "a\r\n" takes 3 bytes and "b\n" takes 2, since nothing is translated in binary mode.
    EXPECT_EQ(bin.GetPosition(), 5u);
    bin.Seek(0, CFile::begin);
    // The size counts the terminator, so 3 leaves room for two characters and the newline is not
    // reached.
    ASSERT_NE(bin.ReadString(buf, 3), nullptr);
    EXPECT_STREQ(buf, "a\r");
}

TEST_F(FileTest, ArchiveOverAFileLikeTheSettingsStore) {
    CString longPath(' ', 0);
    // 300 characters are too many for a one-byte length, which makes the archive use its longer
    // length form.
    for (int i = 0; i < 300; ++i) longPath += static_cast<char>('A' + i % 26);
    {
        CFile f;
        ASSERT_TRUE(f.Open("C:\\Kestrelix.config",
                           CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareExclusive));
        CArchive ar(&f, CArchive::store, 4096);
        ar << 10 << longPath << static_cast<BYTE>(1);
        // The archive must be closed before its file, because closing it writes the buffered data
        // into the file.
        ar.Close();
        f.Close();
    }
    std::string raw = tmp().read("Kestrelix.config");
    ASSERT_EQ(raw.size(), 4u + 3u + 300u + 1u);
    // The int 10 is stored low byte first. Then 0xFF announces a 16-bit length, and 2C 01 is
    // 0x012C, or 300. The count 7 is needed because the literal contains zero bytes.
    EXPECT_EQ(raw.substr(0, 7), std::string("\x0a\0\0\0\xff\x2c\x01", 7));
    CFile f("C:\\Kestrelix.config", CFile::modeRead | CFile::shareDenyNone);
    CArchive ar(&f, CArchive::load, 4096);
    int version;
    CString back;
    BYTE flag;
    // Values must be read in the order and with the types used for storing; the bytes checked
    // above carry no type marks.
    ar >> version >> back >> flag;
    EXPECT_EQ(version, 10);
    EXPECT_EQ(back, longPath);
    EXPECT_EQ(flag, 1);
    // The archive reads ahead in blocks, so the file position can reach the end while values still
    // wait in the buffer. Both conditions are needed.
    EXPECT_TRUE(ar.IsBufferEmpty() && f.GetPosition() >= f.GetLength()) << "nothing left to read";
}

TEST_F(FileTest, FindFileListsMatchesWithTheirPaths) {
    tmp().write("a.ini", "1");
    tmp().write("b.ini", "22");
    tmp().write("c.txt", "");
    CFileFind finder;
    std::vector<std::string> names;
    BOOL more = finder.FindFile("C:\\*.ini");
    while (more) {
        // FindFile only starts the search; the getters are valid after this call. Its result tells
        // whether another match follows, so the last match is still handled in the pass that gets
        // FALSE.
        more = finder.FindNextFile();
        names.push_back(finder.GetFileName().GetString());
        EXPECT_FALSE(finder.IsDirectory());
        std::string path = finder.GetFilePath().GetString();
        // Both names have 5 characters, so the last 6 of the path are the backslash and the name.
        EXPECT_EQ(path.substr(path.size() - 6), "\\" + names.back());
        EXPECT_EQ(finder.GetLength(), names.back() == "b.ini" ? 2u : 1u);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.ini", "b.ini"}));
    finder.Close();
    EXPECT_FALSE(finder.FindFile("C:\\*.none"));
    EXPECT_FALSE(finder.FindNextFile());
}

}  // namespace
