// The ini image: loading rules, typed getters, setters, lists, binary values, comments, renames,
// merging, saving, and the section and key containers.
#include <gtest/gtest.h>

#include "tests/zedaz/harness_fixture.h"
#include "zedaz/IniFile.h"

namespace vrktest {
namespace {

// Runs an IniFile on small texts written to a temporary file and compares what its getters and
// Save give back. A test loads a text or calls setters, then reads through get and values, which
// turn CString results into std::string so that gtest can compare and print them. The image starts
// empty for each test, because gtest builds a new fixture object each time.
class Ini : public HarnessFixture {
protected:
    bool load(const std::string& text) { return ini.Load(writeFile("t.ini", text).c_str()); }
    // The sentinel tells a missing key from an empty value: "Empty=" gives "", while a key that
    // does not exist leaves "<unchanged>".
    std::string get(const char* section, const char* key) {
        CString v("<unchanged>");
        ini.GetString(section, key, v);
        return v.str();
    }
    // The result of GetValues is dropped, so a missing key and a key without values both come back
    // as an empty vector.
    std::vector<std::string> values(const char* section, const char* key) {
        IniStringList list;
        ini.GetValues(section, key, list);
        return strings(list);
    }
    static std::vector<std::string> strings(const IniStringList& list) {
        std::vector<std::string> out;
        for (const CString& s : list) out.push_back(s.str());
        return out;
    }
    IniFile ini;
};

TEST_F(Ini, AFileWithoutASectionFailsToLoad) {
    EXPECT_FALSE(load("; only a comment\r\n;another\r\n"));
    // Keys ahead of any header do not open an unnamed section; without a header the load fails.
    EXPECT_FALSE(load("Key=1\r\nOther=2\r\n"));
    EXPECT_FALSE(load(""));
    EXPECT_FALSE(ini.Load(tmp().file("missing.ini").c_str()));
    EXPECT_TRUE(ini.Sections().empty());
    // A failed load leaves an empty image, even after a good one.
    ASSERT_TRUE(load("[A]\r\nK=1\r\n"));
    EXPECT_FALSE(load("K=1\r\n"));
    EXPECT_FALSE(ini.HasSection("A"));
}

TEST_F(Ini, SectionHeaders) {
    // An ignored header does not end the current section, so "two" and "three" still land in A
    // along with "one" and "four".
    ASSERT_TRUE(load("[A]\r\n"
                     "one=1\r\n"
                     "[]\r\n"          // nothing between the brackets: ignored
                     "two=2\r\n"
                     "[B\r\n"          // no closing bracket: ignored
                     "three=3\r\n"
                     "[A]\r\n"         // the same header again: one section
                     "four=4\r\n"));
    IniStringList sections;
    ini.GetSections(sections);
    EXPECT_EQ((std::vector<std::string>{"A"}), strings(sections));
    IniStringList keys;
    EXPECT_TRUE(ini.GetKeys("A", keys));
    // Keys come back in byte order, not in the order of the file, where "one" stood first.
    EXPECT_EQ((std::vector<std::string>{"four", "one", "three", "two"}), strings(keys));
    EXPECT_FALSE(ini.GetKeys("B", keys));
    // The list still held A's four keys before the failed call, so a miss also empties the
    // caller's list.
    EXPECT_TRUE(keys.empty());
}

TEST_F(Ini, ARepeatedKeyKeepsEveryValue) {
    ASSERT_TRUE(load("[S]\r\nK=first\r\nK=second\r\nK=third\r\n"));
    EXPECT_EQ("first", get("S", "K"));
    EXPECT_EQ((std::vector<std::string>{"first", "second", "third"}), values("S", "K"));
}

TEST_F(Ini, TrimmingAndKeyShapes) {
    // Only the two ends of the whole line are trimmed and the split is at the first '='. The blank
    // in "Key = 5" therefore stays on both sides: the key is "Key " and the value " 5".
    ASSERT_TRUE(load("[S]\r\n"
                     "\t\t Tabbed=x \v\f\b  \r\n"
                     "Key = 5\r\n"
                     "NoEquals\r\n"
                     "Empty=\r\n"
                     "Two=a=b\r\n"
                     "Cr=1\r\r\n"));  // a carriage return is not in the trim set
    EXPECT_EQ("x", get("S", "Tabbed"));
    EXPECT_EQ(" 5", get("S", "Key "));
    EXPECT_EQ("<unchanged>", get("S", "Key"));
    // A line without '=' makes no key at all, unlike "Empty=", which makes a key with an empty
    // value.
    EXPECT_FALSE(ini.HasKey("S", "NoEquals"));
    EXPECT_EQ("", get("S", "Empty"));
    EXPECT_EQ("a=b", get("S", "Two"));
    // The last carriage return goes with the line end and the one before it stays in the value.
    EXPECT_EQ("1\r", get("S", "Cr"));
}

TEST_F(Ini, TypedGetters) {
    ASSERT_TRUE(load("[S]\r\nT=T\r\nTrue=TRUE\r\nLower=t\r\nF=F\r\nHex=0x1F\r\nOct=017\r\nMinus=-1\r\n"
                     "Word=abc\r\nReal=2.5\r\n"));
    // Just the exact text "T" reads as true; "TRUE" and "t" give 0. The getter still returns true
    // for them, since its result says that the key was found, not that the text made sense.
    struct BoolCase {
        const char* key;
        BYTE value;
    } bools[] = {{"T", 1}, {"True", 0}, {"Lower", 0}, {"F", 0}, {"Word", 0}};
    for (const auto& c : bools) {
        // Starting from 7 shows that a 0 was really written and not left over.
        BYTE b = 7;
        EXPECT_TRUE(ini.GetBool("S", c.key, b));
        EXPECT_EQ(c.value, b) << c.key;
    }
    // The prefix picks the base: 0x1F is 31 and 017 is octal 15. "-1" read as a DWORD wraps to
    // 4294967295, and a word that is no number gives 0 with a true result.
    struct NumberCase {
        const char* key;
        DWORD asInt;
        LONG asLong;
    } numbers[] = {{"Hex", 31, 31}, {"Oct", 15, 15}, {"Minus", 4294967295u, -1}, {"Word", 0, 0}};
    for (const auto& c : numbers) {
        DWORD u = 7;
        LONG l = 7;
        EXPECT_TRUE(ini.GetInt("S", c.key, u));
        EXPECT_TRUE(ini.GetLong("S", c.key, l));
        EXPECT_EQ(c.asInt, u) << c.key;
        EXPECT_EQ(c.asLong, l) << c.key;
    }
    double d = 0;
    EXPECT_TRUE(ini.GetDouble("S", "Real", d));
    EXPECT_DOUBLE_EQ(2.5, d);
    // A missing section or key leaves the caller's default.
    DWORD u = 42;
    EXPECT_FALSE(ini.GetInt("S", "Missing", u));
    EXPECT_FALSE(ini.GetInt("Nope", "Hex", u));
    EXPECT_EQ(42u, u);
}

TEST_F(Ini, Lists) {
    ASSERT_TRUE(load("[S]\r\nThree=a,b,c\r\nTrailing=a,\r\nGap=a,,b\r\nEmpty=\r\n"));
    IniStringList list;
    // A trailing comma yields one more empty item, yet an empty value yields no items rather than
    // one empty item. The list is reused, so the "Empty" case, which follows three items from
    // "Gap", also shows that GetList clears it first.
    struct Case {
        const char* key;
        std::vector<std::string> items;
    } cases[] = {{"Three", {"a", "b", "c"}}, {"Trailing", {"a", ""}}, {"Gap", {"a", "", "b"}}, {"Empty", {}}};
    for (const auto& c : cases) {
        EXPECT_TRUE(ini.GetList("S", c.key, list));
        EXPECT_EQ(c.items, strings(list)) << c.key;
    }
    // An element's own ',' survives SetList and GetList.
    ini.SetList("S", "Own", {"x,y", "z"});
    // The comma inside an element is stored as byte 0x80, which keeps it apart from the separator;
    // GetList turns it back.
    EXPECT_EQ("x\x80y,z", get("S", "Own"));
    EXPECT_TRUE(ini.GetList("S", "Own", list));
    EXPECT_EQ((std::vector<std::string>{"x,y", "z"}), strings(list));
}

TEST_F(Ini, BinaryValuesHoldTwoHundredDigitsEach) {
    std::vector<BYTE> bytes(250);
    // The step 7 is odd, so the low bytes do not repeat within 256 positions. All 250 bytes
    // differ, and chunks joined in the wrong order would show.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(i * 7 + 0xA0);
    // Each byte takes two digits, so one value holds 100 bytes. 101 bytes make 202 digits, split
    // 200 and 2; 250 bytes make 500, split 200, 200 and 100. A length of 0 leaves a key without
    // values that GetBinary still reads successfully.
    struct Case {
        DWORD length;
        std::vector<size_t> digits;
    } cases[] = {{100, {200}}, {101, {200, 2}}, {250, {200, 200, 100}}, {0, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // The same key is written in each pass, so the counts hold only if SetBinary replaces the
        // old values instead of adding to them.
        ini.SetBinary("B", "K", bytes.data(), c.length);
        std::vector<std::string> v = values("B", "K");
        ASSERT_EQ(c.digits.size(), v.size());
        for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(c.digits[i], v[i].size());
        std::vector<BYTE> back;
        EXPECT_TRUE(ini.GetBinary("B", "K", back));
        EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + c.length), back);
    }
    ini.SetBinary("B", "K", bytes.data(), 2);
    EXPECT_EQ("A0A7", get("B", "K"));  // upper case, high nibble first
    // A last unpaired digit of a value is dropped.
    ini.SetValues("B", "Odd", {"ABC", "12"});
    std::vector<BYTE> back;
    EXPECT_TRUE(ini.GetBinary("B", "Odd", back));
    EXPECT_EQ((std::vector<BYTE>{0xAB, 0x12}), back);
}

TEST_F(Ini, SettersCreateWhatTheyNeed) {
    // Nothing was loaded here, so the first setter has to create section S as well as its key.
    ini.SetBool("S", "On", true);
    ini.SetBool("S", "Off", false);
    ini.SetLong("S", "Minus", -5);
    // 4000000000 is above the signed 32-bit range and would come out negative if it were formatted
    // as a LONG.
    ini.SetInt("S", "Big", 4000000000u);
    ini.SetDouble("S", "Real", 1.0 / 3.0);
    ini.SetValues("S", "Many", {"1", "2"});
    // SetString leaves a single value and drops both that SetValues stored.
    ini.SetString("S", "Many", "only");
    EXPECT_EQ("T", get("S", "On"));
    EXPECT_EQ("F", get("S", "Off"));
    EXPECT_EQ("-5", get("S", "Minus"));
    EXPECT_EQ("4000000000", get("S", "Big"));
    EXPECT_EQ("0.333333", get("S", "Real"));
    EXPECT_EQ((std::vector<std::string>{"only"}), values("S", "Many"));
    EXPECT_TRUE(ini.AddSection("New"));
    // S exists already through the setters above, so adding it reports false.
    EXPECT_FALSE(ini.AddSection("S"));
    // The comment setters fail on a missing key or section, where the value setters create one.
    EXPECT_FALSE(ini.SetKeyComments("S", "Missing", {";x"}));
    EXPECT_FALSE(ini.SetSectionComments("Missing", {";x"}));
}

TEST_F(Ini, RemoveRenameAndMerge) {
    ASSERT_TRUE(load(";about A\r\n[A]\r\n;about k\r\nk=1\r\nk=2\r\nother=3\r\n[B]\r\nb=4\r\n"));
    // Renaming onto a name in use is refused, so "other" is not overwritten.
    EXPECT_FALSE(ini.RenameKey("A", "k", "other"));
    EXPECT_FALSE(ini.RenameKey("A", "missing", "new"));
    EXPECT_TRUE(ini.RenameKey("A", "k", "renamed"));
    // The rename carries both values along, and the comment with them.
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), values("A", "renamed"));
    IniStringList comments;
    EXPECT_TRUE(ini.GetKeyComments("A", "renamed", comments));
    EXPECT_EQ((std::vector<std::string>{";about k"}), strings(comments));
    EXPECT_FALSE(ini.RenameSection("A", "B"));
    EXPECT_TRUE(ini.RenameSection("A", "C"));
    EXPECT_TRUE(ini.GetSectionComments("C", comments));
    EXPECT_EQ((std::vector<std::string>{";about A"}), strings(comments));
    EXPECT_FALSE(ini.HasSection("A"));
    EXPECT_TRUE(ini.RemoveKey("C", "other"));
    EXPECT_FALSE(ini.RemoveKey("C", "other"));
    EXPECT_TRUE(ini.RemoveSection("B"));
    EXPECT_FALSE(ini.RemoveSection("B"));

    IniFile other;
    other.SetString("C", "renamed", "new");
    other.SetString("D", "d", "5");
    // Without overwriting, "renamed" keeps 1 and 2 while the unknown section D is added.
    EXPECT_TRUE(ini.Merge(other, false));
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), values("C", "renamed"));
    EXPECT_EQ("5", get("D", "d"));
    // Overwriting replaces the whole value list: the result is just "new", not 1, 2 and new.
    EXPECT_TRUE(ini.Merge(other, true));
    EXPECT_EQ((std::vector<std::string>{"new"}), values("C", "renamed"));
    // A key without a value cannot be merged.
    other.SetValues("D", "none", {});
    EXPECT_FALSE(ini.Merge(other, true));
}

TEST_F(Ini, SaveWritesCommentsHeadersAndEveryValueInOrder) {
    // A comment belongs to the header or key that follows it. "; before A" stands below B's keys
    // but moves with [A], and the last comment has nothing after it to hold it.
    ASSERT_TRUE(load("; before B\r\n"
                     "[B]\r\n"
                     "z=1\r\n"
                     "; before a\r\n"
                     "a=2\r\n"
                     "a=3\r\n"
                     "; before A\r\n"
                     "[A]\r\n"
                     "k=v\r\n"
                     "; after the last key: lost\r\n"));
    ASSERT_TRUE(ini.Save(tmp().file("saved.ini").c_str()));
    // Sections and keys are written in byte order, so A comes before B and a before z, while the
    // values of one key keep their loaded order, 2 then 3.
    const std::string expected =
        "; before A\r\n[A]\r\nk=v\r\n"
        "; before B\r\n[B]\r\n; before a\r\na=2\r\na=3\r\nz=1\r\n";
    EXPECT_EQ(expected, readFile("saved.ini"));
    // Saving a loaded copy of the saved file gives the same bytes, so the sorted form is stable.
    IniFile again;
    ASSERT_TRUE(again.Load(tmp().file("saved.ini").c_str()));
    EXPECT_TRUE(again.Save(tmp().file("again.ini").c_str()));
    EXPECT_EQ(expected, readFile("again.ini"));
    EXPECT_FALSE(ini.Save(tmp().file("no/such/folder/x.ini").c_str()));
}

TEST_F(Ini, TrimWhitespaceLeavesLineEnds) {
    // The trailing blank and tab go, and trimming stops at the line feed, which keeps "\r\n" in
    // place.
    CString s(" \t\v\f\bvalue\r\n \t");
    IniFile::TrimWhitespace(s);
    EXPECT_EQ("value\r\n", s.str());
}

// The section and key containers.

TEST(IniSectionKey, NamesMatchExactlyAndInByteOrder) {
    IniSection section;
    IniKey* key = nullptr;
    EXPECT_TRUE(section.AddKey("Name", &key));
    key->AddValue("1");
    EXPECT_TRUE(section.AddKey("name"));
    EXPECT_TRUE(section.AddKey("NameLonger"));
    IniKey* again = nullptr;
    // A refused AddKey still hands out the existing key. That it equals the first pointer also
    // shows that the two keys added in between did not move it.
    EXPECT_FALSE(section.AddKey("Name", &again));
    EXPECT_EQ(key, again);

    IniKey* found = nullptr;
    EXPECT_TRUE(section.FindKey("Name", &found));
    EXPECT_EQ(key, found);
    // A different case or a mere prefix is no match.
    EXPECT_FALSE(section.FindKey("NAME"));
    EXPECT_FALSE(section.FindKey("Nam"));
    IniStringList keys;
    section.GetKeys(keys);
    ASSERT_EQ(3u, keys.size());
    EXPECT_EQ("Name", keys[0].str());  // a prefix first
    EXPECT_EQ("NameLonger", keys[1].str());
    EXPECT_EQ("name", keys[2].str());  // lower case after upper case
}

TEST(IniSectionKey, ValuesInOrderAndOutOfRangeReads) {
    IniKey key;
    CString out("untouched");
    EXPECT_FALSE(key.GetValue(0, out));
    IniStringList list{"stale"};
    // A key without values returns false and also clears the stale list.
    EXPECT_FALSE(key.GetValues(list));
    EXPECT_TRUE(list.empty());
    key.AddValue("3");
    key.AddValue("5");
    EXPECT_TRUE(key.GetValue(1, out));
    EXPECT_EQ("5", out.str());
    // With two values the indexes 0 and 1 are valid; 2 and -1 fail and leave the "5" of the
    // earlier read in place.
    EXPECT_FALSE(key.GetValue(2, out));
    EXPECT_FALSE(key.GetValue(-1, out));
    EXPECT_EQ("5", out.str());
    EXPECT_TRUE(key.GetValues(list));
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("3", list[0].str());
    EXPECT_FALSE(key.SetValues({}));
}

TEST(IniSectionKey, CopiesAreIndependent) {
    IniSection a;
    IniKey* k = nullptr;
    a.AddKey("k", &k);
    k->AddValue("1");
    a.SetComments({";c"});
    IniSection b = a;
    // From here k points at b's own key, so the value "2" goes to the copy and a's key still
    // counts one.
    b.FindKey("k", &k);
    k->AddValue("2");
    const IniKey* ka = nullptr;
    ASSERT_TRUE(static_cast<const IniSection&>(a).FindKey("k", &ka));
    EXPECT_EQ(1, ka->ValueCount());
    IniStringList c;
    EXPECT_TRUE(b.GetComments(c));
    EXPECT_TRUE(b.RenameEntry("k", "j"));
    EXPECT_FALSE(b.HasEntry("k"));
    EXPECT_TRUE(a.HasEntry("k"));
    EXPECT_TRUE(b.RemoveEntry("j"));
    EXPECT_FALSE(b.RemoveEntry("j"));
}

}  // namespace
}  // namespace vrktest
