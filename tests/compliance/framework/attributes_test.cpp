// The attribute tables and their walks: the expected list sizes of both families, and the walk over
// attribute lists whose lengths (from the drive) do not fit the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "compliance/framework/utilities_family.h"
#include "compliance/framework/zedaz_interface.h"

namespace {

struct Sum {
    ui32 total = 0;
    ui16 count = 0;
    ui32 first = 0x10000;
};

Sum accumulate(utilities& u, ui32 id) {
    Sum s;
    u.AccumulateAttribute(id, &s.total, &s.count, &s.first);
    return s;
}

Sum sumLengths(attrListSizer& z, ui32 id) {
    Sum s;
    z.SumLengths(id, &s.total, &s.count, &s.first);
    return s;
}

struct SizeCase {
    ui32 from;
    ui16 count;
    ui32 total;
    ui32 first;
};

TEST(Attributes, ListSizesFromEachIdentifier) {
    utilities base;
    utilitiesHvrk p3;
    attrListSizer sizer(&p3);
    const std::vector<SizeCase> baseCases = {
        {0x0000, 28, 613, 0x0000}, {0x0400, 10, 130, 0x0400}, {0x0408, 2, 17, 0x0408},
        {0x0409, 1, 11, 0x0409},   {0x0008, 20, 4 + 20 * 5 + (469 - 51), 0x020A},
    };
    for (const auto& c : baseCases) {
        SCOPED_TRACE(c.from);
        const Sum s = accumulate(base, c.from);
        EXPECT_EQ(c.count, s.count);
        EXPECT_EQ(c.total, s.total);
        EXPECT_EQ(c.first, s.first);
    }
    // Past the table nothing changes.
    const Sum none = accumulate(base, 0x500);
    EXPECT_EQ(0, none.count);
    EXPECT_EQ(0u, none.total);
    EXPECT_EQ(0x10000u, none.first);

    // The VRK-P3 object keeps the base first step: 0x8 is taken to 0x20A, the walk ends after 0x409.
    const Sum viaObject = accumulate(p3, 0);
    EXPECT_EQ(28, viaObject.count);
    EXPECT_EQ(613u, viaObject.total);
    EXPECT_EQ(0x020Au, accumulate(p3, 0x0008).first);
    // The sizer walks the whole VRK-P3 table.
    const Sum all = sumLengths(sizer, 0);
    EXPECT_EQ(40, all.count);
    EXPECT_EQ(1215u, all.total);
    const Sum host = sumLengths(sizer, 0x800);
    EXPECT_EQ(11, host.count);
    EXPECT_EQ(569u, host.total);
    EXPECT_EQ(0x0008u, sumLengths(sizer, 0x0008).first);
    EXPECT_EQ(0, sumLengths(sizer, 0x080B).count);
}

TEST(Attributes, RepeatedWalkAddsTheListHeaderOnce) {
    utilities u;
    Sum s;
    u.AccumulateAttribute(0x408, &s.total, &s.count, &s.first);
    u.AccumulateAttribute(0x408, &s.total, &s.count, &s.first);
    EXPECT_EQ(4, s.count);
    EXPECT_EQ(4u + 2 * (5 + 1 + 5 + 2), s.total);
}

TEST(Attributes, LookupsOfBothTables) {
    utilities base;
    utilitiesHvrk p3;
    EXPECT_EQ(nullptr, base.GetAttributeDesc(0x8));
    ASSERT_NE(nullptr, p3.GetAttributeDesc(0x8));
    EXPECT_EQ(32, p3.GetAttributeDesc(0x8)->length);
    EXPECT_EQ(0x81, p3.GetAttributeDesc(0x8)->header);
    EXPECT_FALSE(base.IsKnownAttribute(0x20E));
    EXPECT_FALSE(base.IsKnownAttribute(0xFFFF));  // the end entry is no attribute
    EXPECT_TRUE(base.IsKnownAttribute(0x409));
    EXPECT_TRUE(p3.IsKnownAttribute(0x80A));
    const AttributeDesc* mediumType = base.GetAttributeDesc(0x408);
    ASSERT_NE(nullptr, mediumType);
    EXPECT_EQ(0x80, mediumType->header);
    EXPECT_EQ(1, mediumType->length);
    EXPECT_EQ(0, mediumType->defaultValue[0]);
    EXPECT_EQ(0x81, base.GetAttributeDesc(0x401)->header);

    const std::vector<std::pair<ui32, ui32>> baseNext = {
        {0x7, 0x20A}, {0x341, 0x400}, {0x8, 0x20B}, {0x408, 0x409}, {0x409, 0x10000}, {0x500, 0x10000}};
    for (auto [id, next] : baseNext) EXPECT_EQ(next, base.NextAttributeId(id)) << std::hex << id;
    const std::vector<std::pair<ui32, ui32>> p3Next = {
        {0x7, 0x8}, {0x8, 0x20A}, {0x409, 0x800}, {0x809, 0x80A}, {0x80A, 0x10000}, {0x80B, 0x10000}};
    for (auto [id, next] : p3Next) EXPECT_EQ(next, p3.NextAttributeId(id)) << std::hex << id;
}

// A list as READ ATTRIBUTE returns it: the 4-byte header, then per attribute a 5-byte header
// (identifier, format, length) and the value.
std::vector<ui8> list(const std::vector<std::pair<ui16, ui16>>& attributes, ui32 declaredExtra = 0) {
    std::vector<ui8> l(4, 0);
    for (auto [id, length] : attributes) {
        l.push_back(static_cast<ui8>(id >> 8));
        l.push_back(static_cast<ui8>(id));
        l.push_back(0x80);
        l.push_back(static_cast<ui8>(length >> 8));
        l.push_back(static_cast<ui8>(length));
        l.insert(l.end(), length, 0xAB);
    }
    const ui32 available = static_cast<ui32>(l.size() - 4) + declaredExtra;
    for (int i = 0; i < 4; ++i) l[i] = static_cast<ui8>(available >> (24 - 8 * i));
    return l;
}

struct WalkCase {
    const char* name;
    std::vector<ui8> bytes;
    ui32 size;  // what the caller holds
    ui16 index;
    long offset;  // of the header found; -1 none
};

TEST(Attributes, WalkStaysInsideTheList) {
    utilities u;
    const auto good = list({{0x0000, 8}, {0x0001, 8}, {0x0002, 8}, {0x0408, 1}});
    auto longLength = good;
    longLength[4 + 3] = 0xFF;  // the first attribute claims 0xFF08 bytes
    auto truncated = good;
    truncated.resize(4 + 13 + 13 + 3);  // the third header cut off
    const std::vector<WalkCase> cases = {
        {"first attribute", good, static_cast<ui32>(good.size()), 0, 4},
        {"two attributes skipped whatever their lengths", good, static_cast<ui32>(good.size()), 2, 4 + 13 + 13},
        {"the last one", good, static_cast<ui32>(good.size()), 3, 4 + 13 * 3},
        {"index past the list", good, static_cast<ui32>(good.size()), 4, -1},
        {"a length that runs past the list", longLength, static_cast<ui32>(longLength.size()), 1, -1},
        {"the attribute with that length itself", longLength, static_cast<ui32>(longLength.size()), 0, -1},
        {"a header cut off at the end", truncated, static_cast<ui32>(truncated.size()), 2, -1},
        {"the attribute before the cut", truncated, static_cast<ui32>(truncated.size()), 1, 4 + 13},
        {"a list shorter than its header", std::vector<ui8>(3, 0), 3, 0, -1},
        {"the caller holds less than the drive sent", good, 20, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ui8* found = u.FindAttribute(c.index, c.bytes.data(), c.size);
        if (c.offset < 0) {
            EXPECT_EQ(nullptr, found);
        } else {
            ASSERT_NE(nullptr, found);
            EXPECT_EQ(c.offset, found - c.bytes.data());
        }
    }
    utilitiesHvrk p3;
    EXPECT_EQ(good.data() + 4 + 13, p3.FindAttribute(1, good.data(), static_cast<ui32>(good.size())));
    EXPECT_EQ(nullptr, u.FindAttribute(0, nullptr, 100));
}

// The walk without the caller's size, as the attribute tests call it: the list's own header bounds
// it, and a list in the tester's read buffer is also held to the buffer's end.
TEST(Attributes, WalkWithoutACallerSize) {
    sim_init();
    utilities u;
    utilitiesHvrk p3;
    const auto good = list({{0x0000, 8}, {0x0001, 8}, {0x0002, 8}});
    EXPECT_EQ(good.data() + 4, u.FindAttribute(0, good.data()));
    EXPECT_EQ(good.data() + 4 + 13 * 2, p3.FindAttribute(2, good.data()));
    EXPECT_EQ(nullptr, u.FindAttribute(3, good.data()));  // past the stated list
    auto understated = good;
    understated[3] = 13;  // the header admits one attribute only
    EXPECT_EQ(nullptr, u.FindAttribute(1, understated.data()));
    EXPECT_EQ(nullptr, u.FindAttribute(0, nullptr));

    // At the end of the read buffer: a header that claims more than the buffer holds.
    SimCardState& s = sim_state();
    ui8* tail = s.rd_base + s.bufsz - 20;
    const auto claim = list({{0x0408, 1}, {0x0409, 0xFF00}});
    std::copy(claim.begin(), claim.begin() + 20, tail);
    EXPECT_EQ(tail + 4, u.FindAttribute(0, tail));
    EXPECT_EQ(nullptr, u.FindAttribute(1, tail));
    EXPECT_EQ(nullptr, u.FindAttribute(0, s.rd_base + s.bufsz - 3));
}

// The table the attribute tests walk by row: the 28 attributes in ascending order and the end row.
TEST(Attributes, TheTableByRow) {
    utilities u;
    ASSERT_EQ(28, kAttributeCount);
    ui32 sum = 0;
    for (int i = 0; i < kAttributeCount; ++i) {
        const AttributeDesc& row = attributeTable[i];
        SCOPED_TRACE(row.id);
        if (i > 0) {
            EXPECT_LT(attributeTable[i - 1].id, row.id);
        }
        EXPECT_EQ(&row, u.GetAttributeDesc(row.id));
        EXPECT_TRUE(row.header == 0x80 || row.header == 0x81);
        sum += row.length;
    }
    EXPECT_EQ(469u, sum);
    EXPECT_EQ(0x0000, attributeTable[0].id);
    EXPECT_EQ(0x0341, attributeTable[17].id);  // the last of the 18 device attributes
    EXPECT_EQ(0x0400, attributeTable[18].id);
    EXPECT_EQ(0xFFFF, attributeTable[kAttributeCount].id);
    EXPECT_EQ(0xFF, attributeTable[kAttributeCount].header);
    EXPECT_EQ(0xFFFE, attributeTable[kAttributeCount].length);
    EXPECT_FALSE(u.IsKnownAttribute(attributeTable[kAttributeCount].id));
}

}  // namespace
