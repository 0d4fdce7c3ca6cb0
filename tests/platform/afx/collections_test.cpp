// Collections: arrays, lists and maps as the programs use them.
#include <gtest/gtest.h>

#include <set>

#include "platform/afx/core/afx.h"
#include "tests/support/fixtures.h"

namespace {

// Exercises sizing, editing, iteration and lookup on the array, list and map classes. Each test
// builds its own containers, so none depends on another's data. A bad array index, or removal from
// an empty list, is reported by a thrown CInvalidArgException pointer that the handler must free
// with Delete(). Failed searches and lookups are ordinary results instead: a null position or
// FALSE.
class CollectionsTest : public vrktest::PlatformFixture {};

// A command block, as the device layer keeps it: a byte array sized to the CDB.
class CSixBytes : public CByteArray {
public:
    CSixBytes() { SetSize(6); }
};

TEST_F(CollectionsTest, ByteArraySizingFillsWithZeros) {
    CSixBytes cdb;
    ASSERT_EQ(cdb.GetSize(), 6);
    for (INT_PTR i = 0; i < 6; ++i) EXPECT_EQ(cdb[i], 0);
    cdb[0] = 0x12;
    // The cut to 2 keeps element 0 with its 0x12. Elements 2 and 3 are dropped and come back as
    // zeros when the size returns to 4.
    cdb.SetSize(2);
    cdb.SetSize(4);
    EXPECT_EQ(cdb[0], 0x12);
    EXPECT_EQ(cdb[3], 0) << "regrown elements are zero";
    EXPECT_EQ(cdb.GetData()[0], 0x12);
    EXPECT_TRUE(cdb.IsKindOf(RUNTIME_CLASS(CByteArray)));
}

TEST_F(CollectionsTest, ArrayEditing) {
    CStringArray a;
    EXPECT_EQ(a.Add("one"), 0);
    EXPECT_EQ(a.Add(CString("three")), 1);
    a.InsertAt(1, "two");
    a.InsertAt(5, "six");  // beyond the end: grows first
    // Indexes 0 to 2 were in use, so the insertion at 5 filled 3 and 4 with empty strings and left
    // six elements.
    ASSERT_EQ(a.GetSize(), 6);
    EXPECT_EQ(a[1], "two");
    EXPECT_TRUE(a[3].IsEmpty());
    EXPECT_EQ(a[5], "six");
    // Takes out the two empty fillers, so "six" moves from index 5 to 3, the new upper bound.
    a.RemoveAt(3, 2);
    EXPECT_EQ(a.GetUpperBound(), 3);
    // Index 5 lies past the end, so the array grows while the argument still refers to its own
    // element 0; the text must survive that growth.
    a.SetAtGrow(5, a[0]);  // an element of the array itself
    EXPECT_EQ(a[5], "one");
    CStringArray b;
    b.Copy(a);
    // Append returns the index of the first added element, which is the old size 6.
    EXPECT_EQ(b.Append(a), 6);
    EXPECT_EQ(b.GetSize(), 12);
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());
}

TEST_F(CollectionsTest, BadIndexThrowsInvalidArgument) {
    CPtrArray a;
    // One null pointer is a valid element, so the size is 1 and index 0 is the only one in range.
    a.Add(nullptr);
    int thrown = 0;
    for (int which = 0; which < 4; ++which) {
        try {
            switch (which) {
                case 0: (void)a.GetAt(1); break;
                case 1: a.RemoveAt(0, 2); break;
                case 2: a.SetAt(-1, nullptr); break;
                case 3: a.SetSize(-1); break;
            }
        } catch (CInvalidArgException* e) {
            ++thrown;
            e->Delete();
        }
    }
    EXPECT_EQ(thrown, 4);
}

TEST_F(CollectionsTest, ObArrayHoldsObjects) {
    CObArray tests;
    tests.Add(new CStringArray);
    tests.Add(new CByteArray);
    EXPECT_TRUE(tests[0]->IsKindOf(RUNTIME_CLASS(CStringArray)));
    EXPECT_FALSE(tests[1]->IsKindOf(RUNTIME_CLASS(CStringArray)));
    // The array holds bare pointers, so the test deletes the objects it made.
    for (INT_PTR i = 0; i < tests.GetSize(); ++i) delete tests[i];
}

TEST_F(CollectionsTest, ListPositions) {
    CStringList l;
    l.AddTail("b");
    l.AddHead("a");
    // The returned position stays valid while neighbours are inserted on both sides of it.
    POSITION c = l.AddTail("c");
    l.InsertBefore(c, "b2");
    l.InsertAfter(c, "d");
    std::vector<std::string> seen;
    // GetNext returns the element at p and then moves p on; after the tail p is null, which ends
    // the loop.
    for (POSITION p = l.GetHeadPosition(); p;) seen.push_back(l.GetNext(p).GetString());
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "b2", "c", "d"}));
    seen.clear();
    for (POSITION p = l.GetTailPosition(); p;) seen.push_back(l.GetPrev(p).GetString());
    EXPECT_EQ(seen.front(), "d");
    POSITION f = l.Find("b2");
    ASSERT_NE(f, nullptr);
    l.RemoveAt(f);
    EXPECT_EQ(l.Find("b2"), nullptr);
    // With "b2" gone the list is a, b, c, d, so index 2 is "c".
    EXPECT_EQ(l.GetAt(l.FindIndex(2)), "c");
    EXPECT_EQ(l.FindIndex(9), nullptr);
    EXPECT_EQ(l.RemoveHead(), "a");
    EXPECT_EQ(l.RemoveTail(), "d");
    EXPECT_EQ(l.GetCount(), 2);
    l.RemoveAll();
    try {
        l.RemoveHead();
        ADD_FAILURE() << "an empty list has no head";
    } catch (CInvalidArgException* e) {
        e->Delete();
    }
}

TEST_F(CollectionsTest, StringMapIsCaseSensitiveAndIterates) {
    CMapStringToString m(10);
    m.SetAt("Key", "v1");
    // Assigning through [] creates the missing entry, and the SetAt below replaces the value of
    // "Key", so two pairs remain.
    m["key"] = "v2";
    m.SetAt("Key", "v3");
    EXPECT_EQ(m.GetCount(), 2);
    CString v;
    EXPECT_TRUE(m.Lookup("Key", v));
    EXPECT_EQ(v, "v3");
    EXPECT_TRUE(m.Lookup("key", v));
    EXPECT_EQ(v, "v2");
    EXPECT_FALSE(m.Lookup("KEY", v));
    for (int i = 0; i < 100; ++i) m.SetAt(crt::format("k%d", i).c_str(), "x");
    std::set<std::string> keys;
    CString k;
    for (POSITION p = m.GetStartPosition(); p;) {
        m.GetNextAssoc(p, k, v);
        // The set makes the check independent of iteration order: the 2 first keys and the 100
        // generated ones must come to 102.
        keys.insert(k.GetString());
    }
    EXPECT_EQ(keys.size(), 102u) << "every pair once";
    EXPECT_TRUE(m.RemoveKey("k50"));
    EXPECT_FALSE(m.RemoveKey("k50"));
    EXPECT_EQ(m.GetCount(), 101);
    m.RemoveAll();
    EXPECT_EQ(m.GetStartPosition(), nullptr);
}

TEST_F(CollectionsTest, PointerAndWordMaps) {
    int a = 1, b = 2;
    CMapPtrToPtr pp;
    pp[&a] = &b;
    void* out = nullptr;
    EXPECT_TRUE(pp.Lookup(&a, out));
    EXPECT_EQ(out, &b);
    // &b was stored as a value only, so it is not found as a key.
    EXPECT_FALSE(pp.Lookup(&b, out));
    CMapWordToPtr wp;
    wp.SetAt(0x401, &a);
    EXPECT_TRUE(wp.Lookup(0x401, out));
    EXPECT_EQ(out, &a);
    CMapStringToPtr sp;
    sp.SetAt(CString("x"), &b);
    EXPECT_TRUE(sp.Lookup("x", out));
}

}  // namespace
