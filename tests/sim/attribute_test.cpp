// READ/WRITE ATTRIBUTE and the vendor forms 0xCC/0xCD: the lists, the refusals by profile, the
// values of a degaussed cartridge and how they follow loads, WORM creation, the WORM rules of the
// writing commands, and a tampered WORM cartridge.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "sim/attributes.h"
#include "sim/bytes.h"
#include "sim/tape_alert.h"
#include "sim/tape_image.h"
#include "tests/sim/sim_fixture.h"

namespace {

using namespace sim;
using simtest::hex;
using simtest::IsCheck;
using simtest::IsCheckAt;
using simtest::IsGood;
using simtest::padded;
using Sim = simtest::SimTest;

// The 28 attributes every drive of the family reports, in order: identifier, header, length.
const AttributeDesc kTable[] = {
    {0x0000, 0x80, 8},  {0x0001, 0x80, 8},  {0x0002, 0x80, 8},  {0x0003, 0x80, 8},  {0x0004, 0x80, 8},
    {0x0005, 0x81, 8},  {0x0006, 0x80, 1},  {0x0007, 0x80, 2},  {0x020A, 0x81, 40}, {0x020B, 0x81, 40},
    {0x020C, 0x81, 40}, {0x020D, 0x81, 40}, {0x0220, 0x80, 8},  {0x0221, 0x80, 8},  {0x0222, 0x80, 8},
    {0x0223, 0x80, 8},  {0x0340, 0x80, 90}, {0x0341, 0x80, 60}, {0x0400, 0x81, 8},  {0x0401, 0x81, 32},
    {0x0402, 0x80, 4},  {0x0403, 0x80, 4},  {0x0404, 0x81, 8},  {0x0405, 0x80, 1},  {0x0406, 0x81, 8},
    {0x0407, 0x80, 8},  {0x0408, 0x80, 1},  {0x0409, 0x80, 2},
};

// READ ATTRIBUTE in its 16-byte form: the volume is in byte 5, the partition in byte 7, the first
// identifier in bytes 8-9 and the allocation length in bytes 10-13. The refusal tests below name
// fields by these byte numbers.
std::vector<uint8_t> read16(uint8_t sa, uint16_t first, uint32_t alloc, uint8_t volume = 0, uint8_t partition = 0) {
    std::vector<uint8_t> c(16, 0);
    c[0] = 0x8C;
    c[1] = sa;
    c[5] = volume;
    c[7] = partition;
    be::put16(&c[8], first);
    be::put32(&c[10], alloc);
    return c;
}
// The vendor form carries the same fields closer together: volume in byte 2, partition in byte 3,
// first identifier in bytes 4-5, allocation length in bytes 6-9.
std::vector<uint8_t> read12(uint8_t sa, uint16_t first, uint32_t alloc, uint8_t volume = 0, uint8_t partition = 0) {
    std::vector<uint8_t> c(12, 0);
    c[0] = 0xCC;
    c[1] = sa;
    c[2] = volume;
    c[3] = partition;
    be::put16(&c[4], first);
    be::put32(&c[6], alloc);
    return c;
}
// The parameter list length takes the place of the allocation length, in bytes 10-13. It is given
// apart from the data, so a test can announce another length than the list has.
std::vector<uint8_t> write16(uint32_t length, uint8_t volume = 0, uint8_t partition = 0) {
    std::vector<uint8_t> c(16, 0);
    c[0] = 0x8D;
    c[5] = volume;
    c[7] = partition;
    be::put32(&c[10], length);
    return c;
}
// Volume and partition stay zero here; a test that needs another volume writes the CDB out by
// hand.
std::vector<uint8_t> write12(uint32_t length) {
    std::vector<uint8_t> c(12, 0);
    c[0] = 0xCD;
    be::put32(&c[6], length);
    return c;
}

// The attributes of ATTRIBUTE VALUES data by identifier.
std::map<uint16_t, std::vector<uint8_t>> parse(const std::vector<uint8_t>& d) {
    // Skips the four-byte length, then steps over attributes of a five-byte header and a value.
    // The first one, eight bytes long, has its header at 4 and its value at 9 to 16, so the next
    // starts at 17. A value cut off by the allocation length ends the walk and is left out.
    std::map<uint16_t, std::vector<uint8_t>> m;
    for (size_t at = 4; at + 5 <= d.size();) {
        const uint16_t n = be::get16(&d[at + 3]);
        if (at + 5 + n > d.size()) break;
        m[be::get16(&d[at])] = std::vector<uint8_t>(d.begin() + at + 5, d.begin() + at + 5 + n);
        at += 5 + n;
    }
    return m;
}

// Reads the low half of an eight-byte big-endian counter, and the whole of a four-byte one. The
// value must have at least four bytes, so an identifier the drive didn't report can't be passed
// in.
uint32_t low32(const std::vector<uint8_t>& v) { return be::get32(&v[v.size() - 4]); }
// Entry k of a history whose entries are `width` bytes wide, read from the last four bytes of the
// entry. For width 6 and k 12 that is offset 12 * 6 + 6 - 4 = 74. The 90 and 60 byte histories
// hold 15 entries each, so k runs from 0 to 14.
uint32_t counter(const std::vector<uint8_t>& history, size_t width, int k) { return be::get32(&history[k * width + width - 4]); }
bool printable(const std::vector<uint8_t>& v) {
    return std::all_of(v.begin(), v.end(), [](uint8_t c) { return c >= 0x20 && c <= 0x7E; });
}

class Attributes : public Sim {
protected:
    // For tests that count loads: a drive that starts with its own cartridge would have one more
    // cartridge and load in play.
    static DriveOptions empty() {
        DriveOptions o;
        o.loadCartridge = false;
        return o;
    }
    // The allocation of 0x10000 is larger than the longest list checked here (1215 bytes), so
    // nothing is cut. Looking up a missing identifier in the result yields an empty vector, not an
    // error.
    std::map<uint16_t, std::vector<uint8_t>> values(uint16_t first = 0) {
        std::vector<uint8_t> d;
        EXPECT_TRUE(IsGood(readData(read16(0, first, 0x10000), d)));
        return parse(d);
    }
    // Unloads the cartridge and puts it back, as the operator does.
    void reload() {
        // The pointer is taken before the unload, as it is what allows the same cartridge, with
        // its counters, to go back in.
        auto c = drive().cartridge();
        ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0, 0})));
        drive().insertCartridge(c, false);
    }
    // The drive makes the cartridge itself, and each call gives a new one without the history of
    // the one before.
    void loadNew(const CartridgeSpec& spec) { drive().insertCartridge(drive().newCartridge(spec), false); }
    CartridgeSpec degaussed() { return drive().defaultCartridgeSpec(MediumKind::Degaussed); }
    // The 10-byte MEDIUM TYPE list, as read back, with the value given.
    std::vector<uint8_t> mediumTypeList(uint8_t value) {
        // Reading the list from the drive gives a header the drive itself considers right; only
        // the value is replaced. Four bytes of length and five of attribute header put it in byte
        // 9. A cartridge must be loaded, or the read fails.
        std::vector<uint8_t> d;
        EXPECT_TRUE(IsGood(readData(read12(0, 0x0408, 10), d)));
        d.resize(10);
        d[9] = value;
        return d;
    }
};

// ---- the lists ----------------------------------------------------------------------------------

TEST_F(Attributes, AttributeValuesFromEveryIdentifier) {
    makeDrive();
    for (size_t i = 0; i < std::size(kTable); ++i) {
        // Four bytes of list length, then five of header plus the value for each attribute from i
        // on. From the first one that is 4 + 28 * 5 + 469 = 613 bytes.
        size_t total = 4;
        for (size_t k = i; k < std::size(kTable); ++k) total += 5 + kTable[k].length;
        for (bool vendor : {false, true}) {
            std::vector<uint8_t> d;
            ScsiResult r = readData(vendor ? read12(0, kTable[i].id, uint32_t(total)) : read16(0, kTable[i].id, uint32_t(total)), d);
            ASSERT_TRUE(IsGood(r)) << kTable[i].id;
            ASSERT_EQ(d.size(), total) << kTable[i].id;
            // The length field doesn't count its own four bytes: 609 for the 613 byte list.
            EXPECT_EQ(be::get32(&d[0]), total - 4);
            size_t at = 4;
            for (size_t k = i; k < std::size(kTable); ++k) {
                EXPECT_EQ(be::get16(&d[at]), kTable[k].id);
                EXPECT_EQ(d[at + 2], kTable[k].header) << kTable[k].id;
                EXPECT_EQ(be::get16(&d[at + 3]), kTable[k].length) << kTable[k].id;
                at += 5 + kTable[k].length;
            }
        }
    }
    std::vector<uint8_t> d;
    ASSERT_TRUE(IsGood(readData(read16(0, 0, 613), d)));
    EXPECT_EQ(d.size(), 613u);
    // A shorter allocation cuts the data; the available length stays the whole list's.
    ASSERT_TRUE(IsGood(readData(read16(0, 0, 100), d)));
    EXPECT_EQ(d.size(), 100u);
    EXPECT_EQ(be::get32(&d[0]), 609u);
}

TEST_F(Attributes, AttributeVolumeAndPartitionLists) {
    makeDrive();
    std::vector<uint8_t> d;
    // The attribute list has two bytes for each identifier: 4 + 28 * 2 = 60, and 0x38 is 56. The
    // first identifier 0x8000 lies beyond the table and yet the list is complete, so this service
    // action doesn't use it.
    ASSERT_TRUE(IsGood(readData(read16(1, 0x8000, 60), d)));
    ASSERT_EQ(d.size(), 60u);
    EXPECT_EQ(be::get32(&d[0]), 0x38u);
    for (size_t i = 0; i < std::size(kTable); ++i) EXPECT_EQ(be::get16(&d[4 + 2 * i]), kTable[i].id);
    // VOLUME LIST ignores volume, partition and first identifier; PARTITION LIST checks the volume.
    ASSERT_TRUE(IsGood(readData(read16(2, 0x0100, 4, 7, 3), d)));
    EXPECT_EQ(d, hex("00 02 00 01"));
    ASSERT_TRUE(IsGood(readData(read16(3, 0x4000, 4, 0, 9), d)));
    EXPECT_EQ(d, hex("00 02 00 01"));
    EXPECT_TRUE(IsCheckAt(readData(read16(3, 0, 4, 1), d), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCF, 5));
}

TEST_F(Attributes, ReadAttributeRefusalsByProfile) {
    // The expected byte 15 is the sense-key-specific byte: 0x80 marks it valid, 0x40 points into
    // the CDB and not the parameter list, 0x08 says that the low three bits name a bit. So 0xCC
    // with field 1 is bit 4 of CDB byte 1, 0xCF is bit 7, and 0xC0 names the byte alone.
    struct Row {
        const char* profile;
        bool vendor;
        uint8_t sa, volume, partition;
        uint16_t first;
        uint8_t byte15;  // 0: no sense-key-specific bytes
        uint16_t field;
    } rows[] = {
        {"VRK-M2", false, 4, 0, 0, 0, 0xCC, 1},
        {"VRK-M2", false, 30, 0, 0, 0, 0xCC, 1},
        {"VRK-M2", false, 0, 1, 0, 0, 0xCF, 5},
        {"VRK-M2", false, 0, 0, 255, 0, 0xCF, 7},
        {"VRK-M2", false, 0, 0, 0, 25, 0xCF, 8},
        {"VRK-M2", false, 0, 0, 0, 0x0408 + 2, 0xCF, 8},
        {"VRK-M2", true, 4, 0, 0, 0, 0, 0},
        {"VRK-M2", true, 0, 1, 0, 0, 0, 0},
        {"VRK-M2", true, 0, 0, 1, 0, 0, 0},
        {"VRK-M2", true, 0, 0, 0, 25, 0, 0},
        {"VRK-M2/MORVALE/SATA", false, 5, 0, 0, 0, 0, 0},
        {"VRK-M2/MORVALE/SATA", false, 0, 3, 0, 0, 0, 0},
        {"VRK-P3", false, 4, 0, 0, 0, 0xCC, 1},
        {"VRK-P3", false, 0, 1, 0, 0, 0xC0, 5},
        {"VRK-P3", false, 0, 0, 1, 0, 0xC0, 7},
        {"VRK-P3", false, 0, 0, 0, 0x0410, 0xCF, 8},
    };
    std::vector<uint8_t> d;
    for (const Row& row : rows) {
        // The drive is made anew for each row, as the profile decides whether a pointer is given.
        makeDrive(row.profile);
        auto cdb = row.vendor ? read12(row.sa, row.first, 256, row.volume, row.partition)
                              : read16(row.sa, row.first, 256, row.volume, row.partition);
        EXPECT_TRUE(IsCheckAt(readData(cdb, d), key::kIllegalRequest, asc::kInvalidFieldInCdb, row.byte15, row.field))
            << row.profile << (row.vendor ? " 0xCC" : " 0x8C") << " sa " << int(row.sa);
    }
    // Reserved fields: bits 5-7 of byte 1 and the reserved bytes, with or without the pointer.
    makeDrive();
    // Sets one reserved bit at a time and expects the pointer to name it: {1, 5} turns byte 1 into
    // 0x20 and must give 0xCD with field 1. The allocation length is 0, which shows that the CDB
    // is checked even when no data would move.
    for (auto [byte, bit] : {std::pair<int, int>{1, 5}, {2, 0}, {3, 7}, {4, 1}, {6, 2}, {14, 7}}) {
        auto cdb = read16(0, 0, 0);
        cdb[byte] |= uint8_t(1 << bit);
        EXPECT_TRUE(IsCheckAt(readData(cdb, d), key::kIllegalRequest, asc::kInvalidFieldInCdb, uint8_t(0xC8 | bit), uint16_t(byte)));
    }
    auto cdb = read12(0, 0, 0);
    cdb[10] = 0x04;
    EXPECT_TRUE(IsCheckAt(readData(cdb, d), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0));
    // The vendor control bits are ignored, allocation 0 moves nothing, and nothing is flushed.
    EXPECT_TRUE(IsGood(writeVariable(65536)));
    cdb = read12(0, 0, 0);
    cdb[11] = 0xC0;
    EXPECT_TRUE(IsGood(readData(cdb, d)));
    EXPECT_TRUE(IsGood(readData(read16(0, 0, 0), d)));
    EXPECT_TRUE(d.empty());
    // The block written above is still in the buffer, so neither read forced it to tape.
    EXPECT_EQ(drive().position().buffered, 1u);
    // VRK-P3: the 40-attribute table.
    makeDrive("VRK-P3");
    // 40 attributes with 1211 bytes behind the length field. Starting at 0x0400 leaves 695 bytes,
    // and the allocation of 0xFFFF adds nothing to them.
    ASSERT_TRUE(IsGood(readData(read16(0, 0, 1215), d)));
    EXPECT_EQ(d.size(), 1215u);
    EXPECT_EQ(be::get32(&d[0]), 1211u);
    ASSERT_TRUE(IsGood(readData(read16(0, 0x0400, 0xFFFF), d)));
    EXPECT_EQ(d.size(), 695u);
    // Here 4 + 40 * 2 = 84 bytes, of which 0x50 (80) are identifiers; the last of them lies in
    // bytes 82-83.
    ASSERT_TRUE(IsGood(readData(read16(1, 0, 84), d)));
    EXPECT_EQ(be::get32(&d[0]), 0x50u);
    EXPECT_EQ(be::get16(&d[82]), 0x080A);
    // No cartridge: NOT READY.
    drive().removeCartridge();
    // An allocation or list length of 0 doesn't get round the medium check.
    EXPECT_TRUE(IsCheck(readData(read16(0, 0, 0), d), key::kNotReady, asc::kMediumNotPresent));
    EXPECT_TRUE(IsCheck(writeData(write12(0), {}), key::kNotReady, asc::kMediumNotPresent));
}

// WRITE ATTRIBUTE's volume and partition refusals point at bit 7 of their byte on every drive,
// the VRK-P3 too, whose READ ATTRIBUTE names the byte alone.
TEST_F(Attributes, WriteAttributeNumbersPointAtBitSeven) {
    for (const char* profile : {"VRK-M2", "VRK-P3", "VRK-P3/VQ/SCSI"}) {
        makeDrive(profile);
        // The list stays empty although the CDB announces ten bytes, since the refusal concerns
        // the CDB fields and not the list.
        std::vector<uint8_t> list;
        EXPECT_TRUE(IsCheckAt(writeData(write16(10, 1, 0), list), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCF, 5))
            << profile;
        EXPECT_TRUE(IsCheckAt(writeData(write16(10, 0, 1), list), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCF, 7))
            << profile;
    }
}

TEST_F(Attributes, SataRoundsOddAllocationsAndPadsWholeOddLists) {
    makeDrive("VRK-M2/MORVALE/SATA");
    std::vector<uint8_t> d;
    // Pairs of allocation length and bytes received. Odd allocations are rounded down (611 gives
    // 610, 613 gives 612), while the whole list of 613 bytes is padded to 614 once the allocation
    // has room for it. That is also why 616 gives 614.
    const std::pair<uint32_t, size_t> rows[] = {{611, 610}, {612, 612}, {613, 612}, {614, 614}, {616, 614}, {11, 10}};
    for (auto [alloc, got] : rows) {
        ASSERT_TRUE(IsGood(readData(read12(0, 0, alloc), d))) << alloc;
        EXPECT_EQ(d.size(), got) << alloc;
    }
    ASSERT_TRUE(IsGood(readData(read16(0, 0, 614), d)));
    EXPECT_EQ(d[613], 0);  // the pad byte
    // One attribute with a two-byte value makes 4 + 5 + 2 = 11 bytes, padded to 12.
    ASSERT_TRUE(IsGood(readData(read16(0, 0x0409, 12), d)));
    EXPECT_EQ(d.size(), 12u);
}

// ---- values -------------------------------------------------------------------------------------

TEST_F(Attributes, DegaussedCartridgeLoadedOnce) {
    // The expected capacity, length and density differ between the families, so they are kept with
    // the profile; the other values hold for each row.
    struct Row {
        const char* profile;
        uint32_t maxCapacity, length;
        uint8_t density;
    } rows[] = {{"VRK-M2", 160000, 1700, 0x51}, {"VRK-M2/KRT/SATA", 160000, 1700, 0x51}, {"VRK-P3", 163840, 640, 0x4B}};
    for (const Row& row : rows) {
        // The drive starts empty so that loadNew is the cartridge's first load, which the load
        // count of 1 below depends on.
        makeDrive(row.profile, empty());
        loadNew(degaussed());
        auto v = values();
        // Only a lower bound is checked for the remaining capacity, whereas the maximum must match
        // exactly.
        EXPECT_GT(low32(v[0x0000]), 153600u) << row.profile;
        EXPECT_EQ(low32(v[0x0001]), row.maxCapacity);
        EXPECT_EQ(low32(v[0x0003]), 1u);
        EXPECT_EQ(low32(v[0x0004]), 0u);
        EXPECT_EQ(v[0x0005], padded("MORVALE", 8));
        EXPECT_EQ(v[0x0006], std::vector<uint8_t>{row.density});
        EXPECT_EQ(v[0x0007], hex("00 00"));
        // The device history strings depend on the drive's identity, so only their character range
        // is checked.
        for (uint16_t id = 0x020A; id <= 0x020D; ++id) EXPECT_TRUE(printable(v[id])) << id;
        for (uint16_t id = 0x0220; id <= 0x0223; ++id) EXPECT_EQ(low32(v[id]), 0u) << id;
        // Entry 12 is the one in both histories that is already 1 after a single load; the traffic
        // entries must be zero.
        for (int k = 0; k < 15; ++k) {
            EXPECT_EQ(counter(v[0x0340], 6, k), k == 12 ? 1u : 0u) << "medium history " << k;
            EXPECT_EQ(counter(v[0x0341], 4, k), k == 12 ? 1u : 0u) << "partition history " << k;
        }
        for (uint16_t id : {0x0400, 0x0401, 0x0406}) EXPECT_TRUE(printable(v[id])) << id;
        EXPECT_EQ(low32(v[0x0402]), row.length);
        EXPECT_EQ(low32(v[0x0403]), 0x7Fu);
        EXPECT_EQ(v[0x0404], padded("MORVALE", 8));
        EXPECT_EQ(v[0x0405], std::vector<uint8_t>{row.density});
        EXPECT_EQ(low32(v[0x0407]), 0u);
        EXPECT_EQ(v[0x0408], std::vector<uint8_t>{0});
        EXPECT_EQ(v[0x0409], hex("00 00"));
        // A degaussed cartridge reads as blank.
        std::vector<uint8_t> b;
        // Blank check, not a filemark or a medium error, is what a host sees on a cartridge
        // without data.
        EXPECT_TRUE(IsCheck(readVariable(b, 65536), key::kBlankCheck, asc::kEndOfData));
    }
}

TEST_F(Attributes, CountersFollowUnloadsAndLoads) {
    for (const char* profile : {"VRK-M2", "VRK-P3"}) {
        makeDrive(profile);
        // A filemark at BOP, then two loads without traffic: the starting point.
        ASSERT_TRUE(IsGood(writeFilemarks(1)));
        // The first reload ends the load that wrote the filemark, and the second makes the load
        // before the snapshot one without traffic. The previous-load counters in `orig` therefore
        // start low enough for the comparisons below.
        reload();
        reload();
        auto orig = values();
        const auto block = simtest::patternBlock(65536, 1);
        for (int i = 0; i < 160; ++i) ASSERT_TRUE(IsGood(writeVariable(block)));
        ASSERT_TRUE(IsGood(rewind()));
        std::vector<uint8_t> b;
        // Reading the same 160 blocks back gives the read counters traffic of their own.
        for (int i = 0; i < 160; ++i) ASSERT_TRUE(IsGood(readVariable(b, 65536)));
        // Only the unload turns the current load's traffic into the previous load's, which is
        // where the checks below look for it.
        reload();
        auto changed = values();
        EXPECT_LT(low32(changed[0x0000]), low32(orig[0x0000])) << profile;
        EXPECT_EQ(low32(changed[0x0001]), low32(orig[0x0001]));
        EXPECT_LT(low32(orig[0x0003]), low32(changed[0x0003]));
        EXPECT_EQ(changed[0x0007], hex("00 01"));
        EXPECT_LT(low32(orig[0x0220]), low32(changed[0x0220]));
        EXPECT_LT(low32(orig[0x0221]), low32(changed[0x0221]));
        // Both snapshots are taken straight after a load, so the current-load counters 0x0222 and
        // 0x0223 are equal in them despite the traffic in between.
        EXPECT_EQ(low32(orig[0x0222]), low32(changed[0x0222]));
        EXPECT_EQ(low32(orig[0x0223]), low32(changed[0x0223]));
        EXPECT_EQ(changed[0x020B], orig[0x020A]);  // the device history moved one load on
        for (auto [id, width] : {std::pair<uint16_t, size_t>{0x0340, 6}, {0x0341, 4}}) {
            for (int k : {0, 2, 13}) {
                EXPECT_EQ(counter(orig[id], width, k), 0u) << id << " " << k;
                EXPECT_EQ(counter(changed[id], width, k), 0u) << id << " " << k;
            }
            // These entries must all grow: the previous load's (4 and 6), the running ones (8 and
            // 10) and the load count (12).
            for (int k : {4, 6, 8, 10, 12}) EXPECT_LT(counter(orig[id], width, k), counter(changed[id], width, k)) << id << " " << k;
        }
        // 160 blocks of 65536 bytes are 10 * 1048576 bytes.
        EXPECT_EQ(counter(changed[0x0340], 6, 4), 10u);  // 10 MB written in the previous load
        // The current load's traffic shows at once in the current counters.
        ASSERT_TRUE(IsGood(rewind()));
        // 32 blocks of 65536 bytes make 2 MB, and no reload follows: attribute 0x0222 and history
        // entry 0 must show it during the load.
        for (int i = 0; i < 32; ++i) ASSERT_TRUE(IsGood(writeVariable(block)));
        auto now = values();
        EXPECT_EQ(low32(now[0x0222]), 2u);
        EXPECT_EQ(counter(now[0x0340], 6, 0), 2u);
    }
}

TEST_F(Attributes, AttributesTravelWithTheCartridgeImage) {
    makeDrive();
    // Holding the cartridge here keeps it reachable after the unload, when it is saved from
    // outside the drive.
    auto c = drive().cartridge();
    ASSERT_TRUE(IsGood(writeFilemarks(1)));
    // A single filemark at the beginning still allows the WORM value; WormCreationRules has the
    // cases that don't.
    ASSERT_TRUE(IsGood(writeData(write12(10), mediumTypeList(0x80))));
    ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0, 0})));
    std::string err;
    const std::string path = tmp().path() + "/worm.vrk";
    ASSERT_TRUE(saveTapeImage(*c, path, &err)) << err;
    auto back = loadTapeImage(path, drive().store(), &err);
    ASSERT_TRUE(back) << err;
    drive().insertCartridge(back, false);
    auto v = values();
    EXPECT_EQ(v[0x0408], std::vector<uint8_t>{0x80});
    // One load before the image was saved and one after, so the count went through the file and
    // carried on.
    EXPECT_EQ(low32(v[0x0003]), 2u);
    EXPECT_TRUE(back->worm());
}

// ---- WRITE ATTRIBUTE ----------------------------------------------------------------------------

TEST_F(Attributes, WriteAttributeRefusals) {
    // A zero in either byte 15 column means that no field pointer is expected, as with the vendor
    // command and over SATA.
    struct Row {
        const char* profile;
        bool vendor;
        uint8_t listByte15, readOnlyByte15;  // sense-key-specific byte 15 of the two refusals
    } rows[] = {{"VRK-M2", false, 0xCF, 0x8F}, {"VRK-M2", true, 0, 0}, {"VRK-M2/MORVALE/SATA", false, 0, 0}};
    for (const Row& row : rows) {
        makeDrive(row.profile);
        // The same cases run through both command forms, which differ in opcode and in where the
        // length lies: byte 10 or byte 6, the field expected below.
        auto cdb = [&](uint32_t n) { return row.vendor ? write12(n) : write16(n); };
        const auto list = mediumTypeList(0x00);
        // A list length of 0 is no error and changes nothing.
        EXPECT_TRUE(IsGood(writeData(cdb(0), {})));
        // A list cut short anywhere: parameter list length error.
        for (uint32_t n = 2; n < 10; n += 2)
            EXPECT_TRUE(IsCheckAt(writeData(cdb(n), list), key::kIllegalRequest, asc::kParameterListLengthError,
                                  row.listByte15, row.vendor ? 6 : 10))
                << row.profile << " " << n;
        // Every known attribute is read-only; MEDIUM TYPE only takes the WORM value.
        std::vector<uint8_t> d;
        // Writes back exactly what the drive has just reported, so the only ground for refusal is
        // that the attribute is read-only. The pointer goes to header byte 6; for MEDIUM TYPE it
        // goes to the value in byte 9, as it is the value that is refused there.
        for (const AttributeDesc& a : kTable) {
            const uint32_t n = 9u + a.length;
            if (row.listByte15 == 0 && (n & 1)) continue;  // over SATA see below
            ASSERT_TRUE(IsGood(readData(read16(0, a.id, n), d)));
            EXPECT_TRUE(IsCheckAt(writeData(cdb(n), d), key::kIllegalRequest, asc::kInvalidFieldInParameterList,
                                  row.readOnlyByte15, a.id == 0x0408 ? 9 : 6))
                << row.profile << " " << a.id;
        }
        // An attribute the drive does not know (the header byte switches at 0x0800).
        for (uint16_t id : {0x0008, 0x0010, 0x0800, 0xFFFE}) {
            // A list with one attribute: length 6, identifier 0x0008, header 0x80, value length 1,
            // value 0. The loop replaces the identifier, and the expected pointer is its place in
            // the list, byte 4.
            std::vector<uint8_t> l = hex("00 00 00 06 00 00 80 00 01 00");
            be::put16(&l[4], id);
            // The read-only bit is cleared for identifiers from 0x0800 up, so the refusal is for
            // the unknown identifier and not for a header that doesn't fit it.
            if (id >= 0x0800) l[6] = 0;
            EXPECT_TRUE(IsCheckAt(writeData(cdb(10), l), key::kIllegalRequest, asc::kInvalidFieldInParameterList,
                                  row.readOnlyByte15 ? 0x8F : 0, 4))
                << id;
        }
        // Volume 1 is in byte 2 of the vendor CDB and in byte 5 of the 16-byte one. The list
        // itself would be refused for its value, but with another code, so the CDB is checked
        // first.
        EXPECT_TRUE(IsCheck(writeData(row.vendor ? std::vector<uint8_t>{0xCD, 0, 1, 0, 0, 0, 0, 0, 0, 10, 0, 0} : write16(10, 1), list),
                            key::kIllegalRequest, asc::kInvalidFieldInCdb));
    }
    // Over SATA an odd list loses its last byte: a whole odd list is then cut short; the vendor
    // write refuses a short odd length as a CDB field.
    makeDrive("VRK-M2/MORVALE/SATA");
    std::vector<uint8_t> d;
    // The list is 4 + 5 + 8 = 17 bytes long and arrives with a pad byte as 18. After the resize it
    // is a complete odd list, of which 16 bytes are taken: one too few for its value.
    ASSERT_TRUE(IsGood(readData(read16(0, 0x0000, 18), d)));
    d.resize(17);
    EXPECT_TRUE(IsCheckAt(writeData(write16(17), d), key::kIllegalRequest, asc::kParameterListLengthError, 0));
    EXPECT_TRUE(IsCheckAt(writeData(write12(17), d), key::kIllegalRequest, asc::kParameterListLengthError, 0));
    const auto list = mediumTypeList(0x00);
    // These lengths end before the ten-byte list is complete. The two commands disagree on the
    // reason: 0xCD blames the CDB, 0x8D the parameter list length.
    for (uint32_t n : {3u, 5u, 7u, 9u}) {
        EXPECT_TRUE(IsCheckAt(writeData(write12(n), list), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0)) << n;
        EXPECT_TRUE(IsCheckAt(writeData(write16(n), list), key::kIllegalRequest, asc::kParameterListLengthError, 0)) << n;
    }
}

TEST_F(Attributes, HostAttributesAreWritable) {
    makeDrive("VRK-P3");
    // The length 0x0D is five header bytes plus the eight value bytes appended below; the
    // attribute is 0x0800 with a value length of 8.
    std::vector<uint8_t> l = hex("00 00 00 0D 08 00 01 00 08");
    const auto vendor = padded("APPVEND", 8);
    l.insert(l.end(), vendor.begin(), vendor.end());
    ASSERT_TRUE(IsGood(writeData(write16(uint32_t(l.size())), l)));
    EXPECT_EQ(values(0x0800)[0x0800], vendor);
    // The value is shortened along with its length and the total goes down to 0x0C (5 + 7). The
    // list is consistent in itself, which leaves the wrong attribute length as the one error,
    // reported at byte 7.
    l[8] = 0x07;  // not its length
    l.pop_back();
    l[3] = 0x0C;
    EXPECT_TRUE(IsCheckAt(writeData(write16(uint32_t(l.size())), l), key::kIllegalRequest,
                          asc::kInvalidFieldInParameterList, 0x8F, 7));
    // A value length of 0 is accepted where 7 was not: it clears the attribute, which then reads
    // as eight zero bytes.
    ASSERT_TRUE(IsGood(writeData(write16(9), hex("00 00 00 05 08 00 01 00 00"))));
    EXPECT_EQ(values(0x0800)[0x0800], std::vector<uint8_t>(8, 0));
}

// ---- WORM ---------------------------------------------------------------------------------------

TEST_F(Attributes, WormCreationRules) {
    makeDrive();
    // The order of the rows matters. "already WORM" prepares nothing and works on the cartridge
    // the first row has just converted; most other rows load one of their own.
    struct Row {
        const char* what;
        std::function<void()> prepare;
        uint8_t key;  // 0: GOOD
        AscQ code;
    } rows[] = {
        {"degaussed", [this] { loadNew(degaussed()); }, 0, {}},
        {"already WORM", [] {}, key::kMediumError, asc::kWormCreationRefused},
        {"two filemarks at BOP", [this] { loadNew(degaussed()); ASSERT_TRUE(IsGood(writeFilemarks(2))); },
         key::kMediumError, asc::kWormCreationRefused},
        {"a block at BOP", [this] { loadNew(degaussed()); ASSERT_TRUE(IsGood(writeVariable(2))); },
         key::kMediumError, asc::kWormCreationRefused},
        {"one filemark at BOP", [this] { loadNew(degaussed()); ASSERT_TRUE(IsGood(writeFilemarks(1))); }, 0, {}},
        {"the TQ-160 format", [this] { auto s = drive().defaultCartridgeSpec(); s.density = 0x50; loadNew(s); },
         key::kMediumError, asc::kWormCreationRefused},
        {"the VRK1 format", [this] { auto s = drive().defaultCartridgeSpec(); s.mediumType = 0x85; s.density = 0x40; loadNew(s); },
         key::kMediumError, asc::kWormCreationRefused},
        {"write protected", [this] { auto s = degaussed(); s.writeProtected = true; loadNew(s); },
         key::kDataProtect, AscQ{0x27, 0x80}},
        {"no cartridge", [this] { drive().removeCartridge(); }, key::kNotReady, asc::kMediumNotPresent},
    };
    std::vector<uint8_t> list;
    for (const Row& row : rows) {
        // The list is built once, on a readable cartridge, because mediumTypeList reads from the
        // drive and the last row has no cartridge to read.
        if (list.empty()) {
            loadNew(degaussed());
            list = mediumTypeList(0x80);
        }
        row.prepare();
        ScsiResult r = writeData(write12(10), list);
        if (row.key == 0) {
            EXPECT_TRUE(IsGood(r)) << row.what;
            EXPECT_TRUE(drive().cartridge()->worm()) << row.what;
            EXPECT_EQ(values(0x0408)[0x0408], std::vector<uint8_t>{0x80}) << row.what;
        } else {
            EXPECT_TRUE(IsCheck(r, row.key, row.code)) << row.what;
            // Refusals with the creation code are left out because the "already WORM" row ends
            // with a cartridge that rightly is WORM.
            if (drive().cartridge() && row.code != asc::kWormCreationRefused) {
                EXPECT_FALSE(drive().cartridge()->worm()) << row.what;
            }
        }
    }
    // The READ ONLY bit need not be set; every other medium type is an invalid value.
    loadNew(degaussed());
    // The 255 refused values share one cartridge, so a value that changed anything would affect
    // the attempts after it, and the accepted write at the end.
    for (int t = 0; t < 256; ++t) {
        if (t == 0x80) continue;
        EXPECT_TRUE(IsCheckAt(writeData(write16(10), mediumTypeList(uint8_t(t))), key::kIllegalRequest,
                              asc::kInvalidFieldInParameterList, 0x8F, 9)) << t;
    }
    auto l = mediumTypeList(0x80);
    // Byte 6 is the attribute's header byte and 0x80 in it the READ ONLY bit.
    l[6] &= 0x7F;
    EXPECT_TRUE(IsGood(writeData(write16(10), l)));
    EXPECT_TRUE(drive().cartridge()->worm());
}

TEST_F(Attributes, WormCartridgesTakeOnlyAppends) {
    makeDrive("VRK-M2", empty());
    loadNew(degaussed());
    ASSERT_TRUE(IsGood(writeData(write12(10), mediumTypeList(0x80))));
    // Looks at the flag inside the drive without a command, so checking doesn't clear it.
    // readAlert clears the active flags and stands for a host that has read them.
    auto alert = [&] { return drive().withCore([](DriveCore& c) { return c.ext<TapeAlertState>().isActive(tapealert::kWormIntegrity); }); };
    auto readAlert = [&] { drive().withCore([](DriveCore& c) { c.ext<TapeAlertState>().clearActive(); }); };
    // Appends at the end of data are fine.
    ASSERT_TRUE(IsGood(writeVariable(65536)));
    ASSERT_TRUE(IsGood(writeFilemarks(1)));
    ASSERT_TRUE(IsGood(writeVariable(65536)));
    EXPECT_FALSE(alert());
    // Anything else is refused; the first refusal of a load raises TapeAlert flag 60.
    ASSERT_TRUE(IsGood(rewind()));
    EXPECT_TRUE(IsCheck(writeVariable(65536), key::kDataProtect, asc::kWormAppendRefused));
    EXPECT_TRUE(alert());
    readAlert();
    // The flag was cleared just before, and neither this refusal nor that of the erase may raise
    // it again within the same load.
    EXPECT_TRUE(IsCheck(writeFilemarks(1), key::kDataProtect, asc::kWormAppendRefused));
    EXPECT_TRUE(IsCheck(send({0x19, 0x01, 0, 0, 0, 0}), key::kMediumError, asc::kWormEraseRefused));
    EXPECT_FALSE(alert());
    // Writing zero filemarks puts nothing on the tape, so it isn't refused even at the beginning,
    // and the position stays 0.
    EXPECT_TRUE(IsGood(writeFilemarks(0)));
    EXPECT_EQ(pos(), 0u);
    // The next load raises it again, and its TAPEALERT FLAGS attribute keeps the last load's flags.
    reload();
    auto flags = values()[0x0002];
    // Flag 60 is bit 59 counted from the top of the eight bytes: byte 59 / 8 = 7, bit 7 - 59 % 8 =
    // 4, which is 0x10.
    EXPECT_EQ(flags[7] & 0x10, 0x10);
    // A second read gives the same value, so reading the attribute doesn't clear it.
    EXPECT_EQ(values()[0x0002], flags);
    EXPECT_TRUE(IsCheck(send({0x19, 0x01, 0, 0, 0, 0}), key::kMediumError, asc::kWormEraseRefused));
    EXPECT_TRUE(alert());
    // A hard reset and an unload clear the active flag.
    drive().hardReset();
    EXPECT_FALSE(alert());
    // This takes the unit attention left by the reset; otherwise the unload in reload() would be
    // the command to receive it and fail.
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, asc::kScsiBusReset));
    reload();
    // The erase was refused in the load that has just ended, and the attribute shows it although
    // the hard reset had cleared the active flag.
    EXPECT_EQ(values()[0x0002][7] & 0x10, 0x10);
    reload();
    EXPECT_EQ(values()[0x0002][7] & 0x10, 0);  // no refusal during the last load
    // A degaussed cartridge made WORM takes appends after the next load.
    ASSERT_TRUE(IsGood(send({0x11, 0x03, 0, 0, 0, 0})));
    // The tape was moved to the end of data first; after a load it stands at the beginning, where
    // the same write would be refused.
    EXPECT_TRUE(IsGood(writeVariable(65536)));
}

TEST_F(Attributes, TamperedWormReadsUpToTheCorruptedPart) {
    makeDrive("VRK-M2", empty());
    auto c = drive().newCartridge(drive().defaultCartridgeSpec());
    // The cartridge is altered before it is inserted, so the drive meets the corrupted part when
    // reading it.
    makeTamperedWorm(*c, 4, 4);
    drive().insertCartridge(c, false);
    std::vector<uint8_t> b;
    ASSERT_TRUE(IsGood(rewind()));
    EXPECT_TRUE(IsCheck(readVariable(b, 65536), key::kNoSense, asc::kFilemarkDetected));
    EXPECT_TRUE(IsGood(readVariable(b, 65536)));
    // The refused write must not move the tape, as the count of good blocks below starts from
    // here.
    EXPECT_TRUE(IsCheck(writeVariable(65536), key::kDataProtect, asc::kWormAppendRefused));
    int good = 0;
    ScsiResult r;
    while (IsGood(r = readVariable(b, 65536))) ++good;
    EXPECT_EQ(good, 4);
    EXPECT_TRUE(IsCheck(r, key::kMediumError, asc::kReadRetriesExhausted));
    // At the corrupted part the same write fails with a medium error and not with the append
    // refusal seen above.
    EXPECT_TRUE(IsCheck(writeVariable(65536), key::kMediumError, asc::kReadRetriesExhausted));
    // The medium type can still be read after the failures, and it still says WORM.
    EXPECT_EQ(values(0x0408)[0x0408], std::vector<uint8_t>{0x80});
}

}  // namespace
