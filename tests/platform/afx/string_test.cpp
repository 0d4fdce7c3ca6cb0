// CString: the behaviours the programs depend on, as tables.
#include <gtest/gtest.h>

#include "platform/afx/core/afx.h"
#include "tests/support/fixtures.h"

namespace {

// Pins down how CString formats, extracts, searches, compares, edits and converts text, with exact
// expected results. Many editing calls both change the string and return a count or the new
// length, so the tests check the two together. Arguments out of range are clamped by the
// extraction and editing calls, whereas SetAt and GetAt throw. Loading by resource id goes through
// a string loader that the test installs in the current context.
class CStringTest : public vrktest::PlatformFixture {};

TEST_F(CStringTest, FormatUsesTheWindowsPrintf) {
    CString s;
    s.Format("%s (%s)     Rev:%s     %s Address:%d:%d:%d:%d     SN:%s", CString("VRK P3"), "TapeDrive",
             CString("A1B2"), "SCSI", 0, 0, 3, 0, CString("SN123"));
    EXPECT_EQ(s, "VRK P3 (TapeDrive)     Rev:A1B2     SCSI Address:0:0:3:0     SN:SN123");

    // The width 6 is a minimum and does not cut: -5 as a 32-bit value is FFFFFFFB, all eight
    // digits.
    s.Format("ERROR: 0x%06X (%s)", -5, "x");
    EXPECT_EQ(s, "ERROR: 0xFFFFFFFB (x)");
    // A long is 32 bits in this printf, so %lX of -1 gives eight Fs even where the host's long is
    // wider. %I64u takes the full 64 bits: 1 << 40 is 1099511627776.
    s.Format("%ld %lX %I64u", -1, -1, uint64_t{1} << 40);
    EXPECT_EQ(s, "-1 FFFFFFFF 1099511627776");
    s.Format("%d %d", 1);
    EXPECT_EQ(s, "1 ") << "a missing argument prints nothing";

    // Formatting a string into itself reads the old text.
    s = "abc";
    s.Format("[%s]", s);
    EXPECT_EQ(s, "[abc]");
    s.AppendFormat("%02d", 7);
    EXPECT_EQ(s, "[abc]07");
    EXPECT_EQ(crt::format("%-6s|", CString("ab")), "ab    |") << "CString passes to the engine as text";
}

TEST_F(CStringTest, ExtractionClampsLikeTheClassLibrary) {
    const CString s("Kestrelix");
    // Counts beyond the end are cut to what is left, and a negative start or count is taken as 0.
    // The text has 9 characters, so Mid(7, 50) gives the last two, Mid(-3, 2) starts at 0 and
    // gives "Ke", and Mid(9) is empty.
    struct Row {
        CString got;
        const char* want;
    } rows[] = {
        {s.Left(4), "Kest"},       {s.Left(99), "Kestrelix"}, {s.Left(-1), ""},
        {s.Mid(3), "trelix"},      {s.Mid(3, 2), "tr"},       {s.Mid(7, 50), "ix"},
        {s.Mid(9), ""},            {s.Mid(20, 2), ""},        {s.Mid(-3, 2), "Ke"},
        {s.Mid(2, -1), ""},        {s.Right(3), "lix"},       {s.Right(99), "Kestrelix"},
        {s.Right(0), ""},          {s.SpanIncluding("Kes"), "Kes"}, {s.SpanExcluding("r"), "Kest"},
    };
    for (const auto& r : rows) EXPECT_EQ(r.got, r.want);
}

TEST_F(CStringTest, Searching) {
    // The dots are at 1, 3 and 14, the backslashes at 5 and 9, and "dir" starts at 6.
    const CString s("a.b.c\\dir\\file.txt");
    EXPECT_EQ(s.Find('.'), 1);
    EXPECT_EQ(s.Find('.', 2), 3);
    // A start outside the text is not clamped here, neither past the end nor below 0: the search
    // just fails.
    EXPECT_EQ(s.Find('.', 100), -1);
    EXPECT_EQ(s.Find('.', -1), -1);
    EXPECT_EQ(s.Find("dir"), 6);
    EXPECT_EQ(s.Find("dir", 7), -1);
    EXPECT_EQ(s.Find("nothing"), -1);
    EXPECT_EQ(s.Find(""), 0);
    EXPECT_EQ(s.ReverseFind('\\'), 9);
    EXPECT_EQ(s.ReverseFind('#'), -1);
    EXPECT_EQ(s.FindOneOf("\\/"), 5);
    EXPECT_EQ(s.FindOneOf("#"), -1);
}

TEST_F(CStringTest, TrimForms) {
    struct Row {
        const char* in;
        // Selects the call in the switch below: 0 to 2 trim blanks on both sides, left or right, 3
        // trims one given character and 4 trims a set. The set has no order, so "-=" removes the
        // trailing "=-" as well.
        int form;
        const char* want;
    } rows[] = {
        {"  \t text \r\n", 0, "text"}, {"  text  ", 1, "text  "}, {"  text  ", 2, "  text"},
        {"xxtextxx", 3, "text"},       {"-=text=-", 4, "text"},   {"", 0, ""},
        {"   ", 0, ""},                {"\xa0text", 0, "\xa0text"},  // 0xA0 is not a blank
    };
    for (const auto& r : rows) {
        CString s(r.in);
        switch (r.form) {
            case 0: s.Trim(); break;
            case 1: s.TrimLeft(); break;
            case 2: s.TrimRight(); break;
            case 3: s.Trim('x'); break;
            case 4: s.Trim("-="); break;
        }
        EXPECT_EQ(s, r.want) << r.in << " form " << r.form;
    }
}

TEST_F(CStringTest, ComparisonIsExactUnlessNoCase) {
    CString a("VRK-P3");
    EXPECT_EQ(a.Compare("VRK-P3"), 0);
    // 'P' is 0x50 and 'p' is 0x70, so the upper-case text sorts first.
    EXPECT_LT(a.Compare("VRK-p3"), 0);
    EXPECT_GT(a.Compare("VRK-P"), 0);
    EXPECT_EQ(a.CompareNoCase("vrk-p3"), 0);
    EXPECT_LT(a.CompareNoCase("vrk-p4"), 0);
    EXPECT_NE(CString("\xe9").CompareNoCase("\xc9"), 0) << "only ASCII letters fold";
    EXPECT_TRUE(a == "VRK-P3");
    EXPECT_TRUE("VRK-P3" == a);
    EXPECT_TRUE(a != "vrk-p3");
    EXPECT_TRUE(CString("a") < CString("b"));
    // As a signed char 0x80 would be negative and sort before 'a'.
    EXPECT_TRUE(CString("\x80") > CString("a")) << "bytes compare unsigned";
    // Comparisons read the text as a C string: a zero byte ends it.
    CString withZero("ab", 2);
    withZero += '\0';
    // The length counts the stored zero, although the comparison below stops at it.
    EXPECT_EQ(withZero.GetLength(), 3);
    EXPECT_TRUE(withZero == "ab");
}

TEST_F(CStringTest, Changes) {
    CString s("one two one");
    EXPECT_EQ(s.Replace("one", "1"), 2);
    EXPECT_EQ(s, "1 two 1");
    // An empty search text matches nothing, so the string stays as it is.
    EXPECT_EQ(s.Replace("", "x"), 0);
    EXPECT_EQ(s.Replace(' ', '_'), 2);
    EXPECT_EQ(s, "1_two_1");
    // A null replacement works as an empty one, so both "1"s are removed.
    EXPECT_EQ(s.Replace("1", nullptr), 2);
    EXPECT_EQ(s, "_two_");
    EXPECT_EQ(s.Remove('_'), 2);
    EXPECT_EQ(s, "two");
    // Insert returns the new length. The index 99 in the next call is taken as the end, so ">>" is
    // appended and the length goes from 4 to 6.
    EXPECT_EQ(s.Insert(0, '<'), 4);
    EXPECT_EQ(s.Insert(99, ">>"), 6);
    EXPECT_EQ(s, "<two>>");
    // Delete also returns the new length: only two characters follow index 4, so 99 removes those
    // and 4 remain.
    EXPECT_EQ(s.Delete(4, 99), 4);
    EXPECT_EQ(s, "<two");
    // A negative index counts as 0 and the count defaults to 1, which removes the '<'.
    EXPECT_EQ(s.Delete(-5), 3);
    EXPECT_EQ(s, "two");
    EXPECT_EQ(s.Delete(10, 1), 3);
    EXPECT_EQ(s.MakeUpper(), "TWO");
    EXPECT_EQ(s.MakeLower(), "two");
    EXPECT_EQ(s.MakeReverse(), "owt");
    s.SetAt(0, 'O');
    EXPECT_EQ(s, "Owt");
    // With length 3 the writable indexes are 0 to 2, so these are the nearest bad ones on either
    // side.
    for (int bad : {-1, 3}) {
        try {
            s.SetAt(bad, 'x');
            ADD_FAILURE() << bad;
        } catch (CInvalidArgException* e) {
            e->Delete();
        }
    }
    try {
        (void)s.GetAt(4);
        ADD_FAILURE();
    } catch (CInvalidArgException* e) {
        e->Delete();
    }
    EXPECT_EQ(s[1], 'w');
    // Index 3 equals the length and reads the terminating zero. GetAt therefore accepts one index
    // more than SetAt, and 4 is the first to throw.
    EXPECT_EQ(s.GetAt(3), '\0');
    CString t = CString("ab") + 'c' + "de" + CString("f");
    EXPECT_EQ(t, "abcdef");
    EXPECT_EQ("x" + t, "xabcdef");
    EXPECT_EQ(CString('-', 3), "---");
}

TEST_F(CStringTest, Tokenize) {
    CString s(",,alpha,,beta, gamma,");
    std::vector<std::string> got;
    int pos = 0;
    CString tok = s.Tokenize(",", pos);
    // The loop tests pos and not the token: pos becomes -1 only when a call finds no further
    // token. Runs of commas yield no empty tokens, and the blank before "gamma" stays because it
    // is not a delimiter.
    while (pos != -1) {
        got.push_back(tok.GetString());
        tok = s.Tokenize(",", pos);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"alpha", "beta", " gamma"}));
    EXPECT_TRUE(tok.IsEmpty());
    pos = 0;
    // Without delimiters the whole rest is one token. The second call works on a new CString, but
    // pos carries over, so it starts at the end and finds nothing.
    EXPECT_EQ(CString("rest").Tokenize("", pos), "rest");
    EXPECT_EQ(CString("rest").Tokenize("", pos), "");
    EXPECT_EQ(pos, -1);
}

TEST_F(CStringTest, BufferAccess) {
    CString s("old");
    char* p = s.GetBuffer(16);
    std::strcpy(p, "a longer text");
    // Recomputes the length from the first zero byte. Text written through the pointer has no
    // valid length until this is called.
    s.ReleaseBuffer();
    EXPECT_EQ(s, "a longer text");
    EXPECT_EQ(s.GetLength(), 13);
    // Asking for 0 keeps the present text and gives write access to it; the zero put at index 1
    // then shortens it to "a".
    p = s.GetBuffer(0);
    p[1] = '\0';
    s.ReleaseBuffer();
    EXPECT_EQ(s, "a");
    // The length is 4 from here on, so the four bytes need no terminator and compare correctly
    // even before the release.
    p = s.GetBufferSetLength(4);
    std::memcpy(p, "wxyz", 4);
    EXPECT_EQ(s, "wxyz");
    s.ReleaseBuffer(2);
    EXPECT_EQ(s, "wx");
}

TEST_F(CStringTest, WideTextBecomesWindows1252) {
    // The euro sign has the code 0x80 in Windows-1252, while U+4E00 has none and becomes a
    // question mark.
    CString s(L"caf\u00e9 \u20ac \u4e00");
    EXPECT_EQ(s, "caf\xe9 \x80 ?");
    EXPECT_EQ(afx::wideFromNarrow(0x80), L'\u20ac');
}

TEST_F(CStringTest, LoadStringUsesTheContextsHook) {
    CString s;
    EXPECT_FALSE(s.LoadString(100));
    // The loader fills text and returns true for an id it knows; false makes LoadString fail, as
    // it does above with no loader set.
    afx::context().setStringLoader([](UINT id, std::string& text) {
        if (id != 100) return false;
        text = "Please enter an integer between %1 and %2.";
        return true;
    });
    EXPECT_TRUE(s.LoadString(100));
    CString msg;
    // Loads string 100 through the same hook, then puts "1" and "50" in place of %1 and %2.
    AfxFormatString2(msg, 100, "1", "50");
    EXPECT_EQ(msg, "Please enter an integer between 1 and 50.");
    // A pointer value this small is taken as a resource id and loaded, not read as an address.
    EXPECT_EQ(CString(reinterpret_cast<LPCSTR>(uintptr_t{100})), s) << "a resource id as a pointer";
    // The digit picks the argument and the part between exclamation marks is its printf format, so
    // the second argument can come first.
    msg.FormatMessage("%2 of %1!04X!", 0x1F, "item");
    EXPECT_EQ(msg, "item of 001F");
}

TEST_F(CStringTest, ExtractSubString) {
    CString part;
    // Fields count from 0 and are split at newlines unless another separator is given.
    EXPECT_TRUE(AfxExtractSubString(part, "a\nbb\nccc", 1));
    EXPECT_EQ(part, "bb");
    EXPECT_TRUE(AfxExtractSubString(part, "a|b", 1, '|'));
    EXPECT_EQ(part, "b");
    EXPECT_FALSE(AfxExtractSubString(part, "a|b", 2, '|'));
}

}  // namespace
