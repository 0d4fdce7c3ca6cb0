// CArchive: the class library's binary forms byte for byte, over a file in memory.
#include <gtest/gtest.h>

#include "platform/afx/core/afx.h"
#include "tests/support/fixtures.h"

namespace {

class ArchiveTest : public vrktest::PlatformFixture {};

// Takes ints so that hex values and characters can share one braced list; a BYTE list would reject
// a plain char variable or int as narrowing. Each value keeps its low eight bits.
std::vector<BYTE> bytes(std::initializer_list<int> v) {
    std::vector<BYTE> r;
    for (int b : v) r.push_back(static_cast<BYTE>(b));
    return r;
}

// Clamped to the size of `v`, so a file shorter than expected gives a failed comparison, not a
// read past the end.
std::vector<BYTE> head(const std::vector<BYTE>& v, size_t n) { return std::vector<BYTE>(v.begin(), v.begin() + std::min(n, v.size())); }

// The smallest serialisable class: one int. The default constructor is needed because loading
// creates the object first and fills it through Serialize afterwards. The class name itself is
// stored in the archive, so renaming it changes the bytes expected in
// ObjectReferencesUseTheClassLibrarysTags.
class CPoint3 : public CObject {
    DECLARE_SERIAL(CPoint3)
public:
    CPoint3() = default;
    explicit CPoint3(int v) : x(v) {}
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) ar << x;
        else ar >> x;
    }
    int x = 0;
};
// The schema number 1 is stored behind the new-class tag, as the 0x01 0x00 of the object test.
IMPLEMENT_SERIAL(CPoint3, CObject, 1)

TEST_F(ArchiveTest, StringLengthPrefixesRoundTrip) {
    // Lengths on both sides of each change of prefix form. Up to 254 one byte is enough; from 255
    // a 0xFF is followed by a 16-bit length, so 300 = 0x012C gives FF 2C 01. The 16-bit form stops
    // at 65533, because 0xFFFE marks 16-bit characters and 0xFFFF announces a 32-bit length: 70000
    // = 0x00011170 ends in 70 11 01 00.
    struct Row {
        int length;
        std::vector<BYTE> prefix;
    } rows[] = {
        {0, bytes({0x00})},
        {254, bytes({0xFE})},
        {255, bytes({0xFF, 0xFF, 0x00})},
        {300, bytes({0xFF, 0x2C, 0x01})},
        {65533, bytes({0xFF, 0xFD, 0xFF})},
        {65534, bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {70000, bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const auto& r : rows) {
        CString s;
        for (int i = 0; i < r.length; ++i) s += static_cast<char>('a' + i % 26);
        CMemFile f;
        {
            // The inner scope destroys the archive, which flushes its buffer; before that the file
            // would lack the last bytes.
            CArchive ar(&f, CArchive::store);
            // The 0x5A behind the string shows on loading that exactly the string's own bytes were
            // consumed.
            ar << s << static_cast<BYTE>(0x5A);
        }
        const auto& d = f.Data();
        ASSERT_EQ(d.size(), r.prefix.size() + static_cast<size_t>(r.length) + 1) << r.length;
        EXPECT_EQ(head(d, r.prefix.size()), r.prefix) << r.length;
        EXPECT_EQ(d[r.prefix.size()], r.length ? 'a' : 0x5A) << "characters follow the prefix, no terminator";
        f.SeekToBegin();
        CArchive in(&f, CArchive::load);
        CString back;
        BYTE after = 0;
        in >> back >> after;
        EXPECT_EQ(back.GetLength(), r.length);
        EXPECT_EQ(back, s);
        EXPECT_EQ(after, 0x5A);
    }
}

TEST_F(ArchiveTest, ReadsTheSixteenBitStringForm) {
    // 0xFF 0xFFFE marks 16-bit characters; the length prefix that follows counts characters.
    std::vector<BYTE> file = bytes({0xFF, 0xFE, 0xFF, 0x05, 'H', 0, 'e', 0, 'l', 0, 'l', 0, 0xE9, 0});
    // Three characters in six bytes: 0x20AC, 0x4E00 and 'x'. The length of 3 expected below means
    // that each becomes a single char, also the one outside Windows-1252.
    std::vector<BYTE> tail = bytes({0xFF, 0xFE, 0xFF, 0x03, 0xAC, 0x20, 0x00, 0x4E, 'x', 0});  // euro, CJK, x
    file.insert(file.end(), tail.begin(), tail.end());
    // A long one: 300 characters behind the three-byte prefix.
    std::vector<BYTE> longForm = bytes({0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01});
    for (int i = 0; i < 300; ++i) {
        longForm.push_back(static_cast<BYTE>('0' + i % 10));
        longForm.push_back(0);
    }
    file.insert(file.end(), longForm.begin(), longForm.end());
    CMemFile f(file.data(), static_cast<UINT>(file.size()));
    CArchive ar(&f, CArchive::load);
    CString a, b, c;
    ar >> a >> b >> c;
    EXPECT_EQ(a, "Hell\xe9");
    EXPECT_EQ(b.GetLength(), 3);
    EXPECT_EQ(b.GetAt(0), '\x80') << "the euro sign has its Windows-1252 code";
    EXPECT_EQ(b.GetAt(2), 'x');
    EXPECT_EQ(c.GetLength(), 300);
    EXPECT_EQ(c.Left(11), "01234567890");
    // The three strings take 14 + 10 + 606 = 630 bytes. A prefix taken as a byte count would leave
    // some of them unread.
    EXPECT_TRUE(ar.IsBufferEmpty());
}

TEST_F(ArchiveTest, IntegersAreLittleEndianInWindowsWidths) {
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        ar << static_cast<BYTE>(1) << static_cast<WORD>(0x0203) << static_cast<DWORD>(0x04050607)
           << static_cast<LONG>(-2) << 10 << static_cast<short>(-3) << 'c' << 1.5f << 2.0
           << static_cast<LONGLONG>(-1);
    }
    // In the order stored: BYTE, WORD, DWORD, LONG, int, short, char, float, double. LONG takes
    // four bytes whatever the width of the host's long. 1.5f is 0x3FC00000 and 2.0 is
    // 0x4000000000000000, both low byte first.
    std::vector<BYTE> want = bytes({0x01, 0x03, 0x02, 0x07, 0x06, 0x05, 0x04, 0xFE, 0xFF, 0xFF, 0xFF, 0x0A, 0, 0, 0,
                                    0xFD, 0xFF, 'c', 0x00, 0x00, 0xC0, 0x3F, 0, 0, 0, 0, 0, 0, 0x00, 0x40});
    for (int i = 0; i < 8; ++i) want.push_back(0xFF);
    EXPECT_EQ(f.Data(), want);
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    BYTE by;
    WORD w;
    DWORD dw;
    LONG l;
    int i;
    short sh;
    char ch;
    float fl;
    double d;
    LONGLONG ll;
    // The stream holds no type marks for plain values, so the variables must have the same widths
    // and order as the values stored.
    ar >> by >> w >> dw >> l >> i >> sh >> ch >> fl >> d >> ll;
    EXPECT_EQ(by, 1);
    EXPECT_EQ(w, 0x0203);
    EXPECT_EQ(dw, 0x04050607u);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(i, 10);
    EXPECT_EQ(sh, -3);
    EXPECT_EQ(ch, 'c');
    EXPECT_EQ(fl, 1.5f);
    EXPECT_EQ(d, 2.0);
    EXPECT_EQ(ll, -1);
}

TEST_F(ArchiveTest, StoringWritesThroughAFourKilobyteBuffer) {
    CMemFile f;
    CArchive ar(&f, CArchive::store);
    std::vector<BYTE> block(4095, 0x11);
    ar.Write(block.data(), 4095);
    EXPECT_EQ(f.GetLength(), 0u) << "still in the buffer";
    // 4095 + 1 fills the buffer exactly, and the flush is expected at once, not with the next
    // value.
    ar << static_cast<BYTE>(0x22);
    EXPECT_EQ(f.GetLength(), 4096u) << "a full buffer goes to the file";
    ar << static_cast<BYTE>(0x33);
    EXPECT_EQ(f.GetLength(), 4096u);
    // Close writes the partly filled buffer, here the single byte 0x33.
    ar.Close();
    EXPECT_EQ(f.GetLength(), 4097u);
    EXPECT_EQ(f.Data().back(), 0x33);
}

TEST_F(ArchiveTest, EndOfFileAndTheUnreadBytesCheck) {
    // A settings-like file: version, one complete record, then a record cut inside its second field.
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        ar << 10 << CString("C:\\input.bin") << 1139;
        ar << 65536;
        ar << static_cast<WORD>(7);  // half of the next 32-bit field
    }
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    // Both halves are needed. Before the first read the buffer is empty and only the file position
    // tells of data; after it the archive has read ahead, so the file can stand at its end while
    // bytes still wait in the buffer.
    auto unreadBytesRemain = [&] { return !ar.IsBufferEmpty() || f.GetPosition() < f.GetLength(); };
    EXPECT_TRUE(unreadBytesRemain());
    // 1234 is a value the file does not hold, so it shows whether the failed read changed `block`.
    int version = 0, option = 0, length = 0, block = 1234;
    CString path;
    ar >> version >> path >> option;
    EXPECT_EQ(version, 10);
    EXPECT_EQ(path, "C:\\input.bin");
    EXPECT_EQ(option, 1139);
    ASSERT_TRUE(unreadBytesRemain());
    bool endOfFile = false;
    try {
        // Six bytes are left: four fill `length`, and the two behind them are too few for `block`.
        ar >> length >> block;
    } catch (CArchiveException* e) {
        // The exception arrives as a pointer that the handler must release with Delete(), so the
        // cause is copied out first.
        endOfFile = e->m_cause == CArchiveException::endOfFile;
        e->Delete();
    }
    EXPECT_TRUE(endOfFile);
    EXPECT_EQ(length, 65536) << "fields read before the end keep their values";
    EXPECT_EQ(block, 1234) << "the cut field is untouched";
}

TEST_F(ArchiveTest, WrongDirectionAndDamagedLengths) {
    CMemFile f;
    CArchive store(&f, CArchive::store);
    int v = 0;
    try {
        store >> v;
        ADD_FAILURE();
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::writeOnly);
        e->Delete();
    }
    store.Abort();

    // A string claiming 4 GB in a file of a few bytes ends at the end of the file.
    std::vector<BYTE> damaged = bytes({0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 'a', 'b'});
    // The prefix gives a length of 0xFFFFFFF0 with two characters behind it; loading has to end in
    // an exception, not in a short string.
    CMemFile g(damaged.data(), static_cast<UINT>(damaged.size()));
    CArchive load(&g, CArchive::load);
    CString s;
    try {
        load >> s;
        ADD_FAILURE();
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        e->Delete();
    }
    try {
        load << 1;
        ADD_FAILURE();
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::readOnly);
        e->Delete();
    }
}

TEST_F(ArchiveTest, ObjectReferencesUseTheClassLibrarysTags) {
    CPoint3 a(5), b(6);
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        // The cast gives the null a type, which selects the operator for object pointers.
        ar << &a << &a << &b << static_cast<const CObject*>(nullptr);
    }
    // Classes and objects share one numbering from 1: the class CPoint3 is 1, `a` is 2 and `b` is
    // 3. So the second &a is stored as 2 and the class of `b` as 0x8001. The first object carries
    // 0xFFFF, the schema, the name's length 7 and the name before its data.
    std::vector<BYTE> want = bytes({0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00, 'C', 'P', 'o', 'i', 'n', 't', '3', 5, 0, 0, 0,
                                    0x02, 0x00,             // the same object again: its index
                                    0x01, 0x80, 6, 0, 0, 0,  // a known class: 0x8000 | its index
                                    0x00, 0x00});            // null
    EXPECT_EQ(f.Data(), want);
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    // `p4` starts out non-null, so the final check proves that the null was really loaded.
    CPoint3 *p1 = nullptr, *p2 = nullptr, *p3 = nullptr, *p4 = &a;
    ar >> p1 >> p2 >> p3 >> p4;
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->x, 5);
    EXPECT_EQ(p2, p1) << "a second reference reads back as the same object";
    ASSERT_NE(p3, nullptr);
    EXPECT_EQ(p3->x, 6);
    EXPECT_EQ(p4, nullptr);
    // Loading created these objects and the caller owns them. `p2` is the same object as `p1` and
    // must not be deleted as well.
    delete p1;
    delete p3;
}

TEST_F(ArchiveTest, CollectionsSerialise) {
    CMemFile f;
    {
        CStringArray a;
        a.Add("x");
        a.Add("yz");
        CDWordArray d;
        d.Add(0x01020304);
        CArchive ar(&f, CArchive::store);
        a.Serialize(ar);
        d.Serialize(ar);
    }
    // A 16-bit count precedes the elements of each array. Serialize is called directly, so no
    // class tags are written, and loading must follow the same order.
    EXPECT_EQ(f.Data(), bytes({0x02, 0x00, 0x01, 'x', 0x02, 'y', 'z', 0x01, 0x00, 0x04, 0x03, 0x02, 0x01}));
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    CStringArray a;
    CDWordArray d;
    a.Serialize(ar);
    d.Serialize(ar);
    ASSERT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a[1], "yz");
    ASSERT_EQ(d.GetSize(), 1);
    EXPECT_EQ(d[0], 0x01020304u);
}

TEST_F(ArchiveTest, TextLines) {
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        ar.WriteString("first\r\nsecond\nlast");
    }
    EXPECT_EQ(f.GetLength(), 18u) << "written as given";
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    CString line;
    std::vector<std::string> lines;
    while (ar.ReadString(line)) lines.push_back(line.GetString());
    // Both CR LF and LF end a line and are dropped, and a last line without an ending still
    // counts.
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "last"}));
}

TEST_F(ArchiveTest, FlushOfALoadingArchiveRewindsTheUnreadBytes) {
    std::vector<BYTE> data = bytes({1, 2, 3, 4, 5, 6});
    CMemFile f(data.data(), static_cast<UINT>(data.size()));
    {
        CArchive ar(&f, CArchive::load);
        BYTE b;
        ar >> b >> b;
        EXPECT_EQ(f.GetPosition(), 6u) << "read ahead into the buffer";
        // Two of six bytes were used, so closing moves the file back by the four unread ones, 6 -
        // 4 = 2, and another reader can go on from there.
        ar.Close();
    }
    EXPECT_EQ(f.GetPosition(), 2u);
}

}  // namespace
