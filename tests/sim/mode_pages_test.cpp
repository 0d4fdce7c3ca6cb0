// MODE SENSE and MODE SELECT: page layouts by profile and page control, the parameter list checks
// with their pointers, rounding, the effects on the medium model, resets and saved values.
#include <gtest/gtest.h>

#include "sim/mode_pages.h"
#include "sim/tape_alert.h"
#include "tests/sim/pages_fixture.h"

namespace {

using namespace sim;
using simtest::HasPointer;
using simtest::IsCheck;
using simtest::IsGood;
using Pages = simtest::PagesTest;

// ---- layouts ------------------------------------------------------------------------------------

struct LengthRow {
    const char* profile;
    uint8_t page;
    size_t six, ten;  // reply with header and block descriptor
};

const LengthRow kLengths[] = {
    {"VRK-M2", 0x00, 12, 16},         {"VRK-M2", 0x01, 24, 28},         {"VRK-M2", 0x02, 28, 32},
    {"VRK-M2", 0x0A, 24, 28},         {"VRK-M2", 0x0F, 28, 32},         {"VRK-M2", 0x10, 28, 32},
    {"VRK-M2", 0x11, 20, 24},         {"VRK-M2", 0x1C, 24, 28},         {"VRK-M2", 0x26, 48, 52},
    {"VRK-M2", 0x3F, 140, 144},       {"VRK-M2/KRT/SATA", 0x3F, 140, 144}, {"VRK-M2/BRIX", 0x3F, 140, 144},
    {"VRK TQ160", 0x3F, 104, 108},    {"VRK-M2/VQ", 0x09, 28, 32},      {"VRK-M2/VQ", 0x3E, 16, 20},
    {"VRK-M2/VQ", 0x3F, 160, 164},    {"VRK-P3", 0x18, 20, 24},         {"VRK-P3", 0x3F, 140, 144},
};

// The medium type of each product's own cartridge, as the product table documents it.
uint8_t cartridgeMediumType(const std::string& profile) {
    const std::string product = profile.substr(0, profile.find('/'));
    if (product == "VRK-M2" || product == "VRK TQ160") return 0x90;
    if (product == "VRK-P3") return 0x91;
    ADD_FAILURE() << "no medium type for " << profile;
    return 0xFF;
}

TEST_F(Pages, ReplyLengthsAndHeadersUnderEveryPageControl) {
    for (const auto& row : kLengths) {
        makeDrive(row.profile);
        for (bool ten : {false, true})
            for (uint8_t pc : {0, 1, 2})
                for (bool dbd : {false, true}) {
                    const size_t full = (ten ? row.ten : row.six) - (dbd ? 8 : 0);
                    simtest::Reply r = modeSense(ten, pc, row.page, ten ? 0xFFFF : 0xFF, dbd);
                    SCOPED_TRACE(testing::Message() << row.profile << " page " << int(row.page) << " ten " << ten
                                                    << " pc " << int(pc) << " dbd " << dbd);
                    ASSERT_TRUE(IsGood(r.result));
                    ASSERT_EQ(r.data.size(), full);
                    const size_t h = ten ? 8 : 4;
                    EXPECT_EQ(ten ? be::get16(r.data.data()) : r.data[0], full - (ten ? 2 : 1));
                    // The loaded cartridge's medium type (none for the changeable values); buffered
                    // mode 1 on a cartridge that is not write-protected.
                    EXPECT_EQ(r.data[ten ? 2 : 1], pc == 1 ? 0x00 : cartridgeMediumType(row.profile));
                    EXPECT_EQ(r.data[ten ? 3 : 2], 0x10);
                    EXPECT_EQ(r.data[h - 1], dbd ? 0 : 8);
                    if (!dbd) {
                        EXPECT_EQ(be::get32(r.data.data() + h + 1) >> 8, 0u) << "number of blocks";
                    }
                    if (row.page != 0x00 && row.page != 0x3F) {
                        EXPECT_EQ(r.data[h + (dbd ? 0 : 8)], row.page);
                        EXPECT_EQ(size_t(r.data[h + (dbd ? 0 : 8) + 1]) + 2, full - h - (dbd ? 0 : 8));
                    }
                }
    }
}

TEST_F(Pages, AllPagesComeInPageCodeOrder) {
    makeDrive("VRK-M2/VQ");
    simtest::Reply r = modeSense(true, 0, 0x3F, 0xFFFF);
    ASSERT_TRUE(IsGood(r.result));
    std::vector<uint8_t> codes;
    for (size_t o = 16; o < r.data.size(); o += 2 + r.data[o + 1]) codes.push_back(r.data[o] & 0x3F);
    EXPECT_EQ(codes, (std::vector<uint8_t>{0x01, 0x02, 0x09, 0x0A, 0x0F, 0x10, 0x11, 0x1C, 0x26, 0x3E}));
}

// Page bytes (after the 8-byte header and the block descriptor) of the default and changeable values.
struct ValuesRow {
    const char* profile;
    uint8_t page;
    uint8_t pc;  // 1 changeable, 2 default
    std::vector<uint8_t> bytes;
};

const ValuesRow kValues[] = {
    {"VRK-M2", 0x01, 2, {0x01, 0x0A, 0x08, 0x20, 0, 0, 0, 0, 0x0F, 0, 0, 0}},
    {"VRK-M2", 0x02, 2, {0x02, 0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80, 0, 0, 0, 0}},
    {"VRK-M2", 0x0A, 2, {0x0A, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"VRK-M2", 0x0F, 2, {0x0F, 0x0E, 0xC0, 0x80, 0, 0, 0, 0x10, 0, 0, 0, 0x10, 0, 0, 0, 0}},
    {"VRK-M2", 0x10, 2, {0x10, 0x0E, 0, 0, 0, 0, 0x00, 0xC8, 0x40, 0x00, 0x18, 0, 0, 0, 0x01, 0}},
    {"VRK-M2/KRT", 0x10, 2, {0x10, 0x0E, 0, 0, 0, 0, 0x01, 0x2C, 0x40, 0x00, 0x18, 0, 0, 0, 0x01, 0}},
    {"VRK-M2/VQ", 0x10, 2, {0x10, 0x0E, 0, 0, 0, 0, 0x00, 0x64, 0x40, 0x00, 0x18, 0, 0, 0, 0x01, 0}},
    {"VRK-M2", 0x11, 2, {0x11, 0x06, 0, 0, 0, 0x01, 0, 0}},
    {"VRK-M2", 0x1C, 2, {0x1C, 0x0A, 0x08, 0x03, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"VRK-M2/VQ", 0x09, 2, {0x09, 0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0x00}},
    {"VRK-M2/VQ", 0x3E, 2, {0x3E, 0x02, 0, 0}},
    {"VRK-M2", 0x01, 1, {0x01, 0x0A, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"VRK-M2", 0x02, 1, {0x02, 0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x03, 0, 0, 0}},
    {"VRK-M2", 0x0A, 1, {0x0A, 0x0A, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"VRK-M2", 0x0F, 1, {0x0F, 0x0E, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"VRK-M2", 0x10, 1, {0x10, 0x0E, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0x00, 0, 0, 0, 0x01, 0}},
    {"VRK-M2/KRT", 0x10, 1, {0x10, 0x0E, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0x03, 0, 0, 0, 0x01, 0}},
    {"VRK-M2", 0x11, 1, {0x11, 0x06, 0, 0, 0, 0, 0, 0}},
    {"VRK-M2", 0x1C, 1, {0x1C, 0x0A, 0x0C, 0x0F, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"VRK-M2/VQ", 0x09, 1, {0x09, 0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x05}},
    {"VRK-P3", 0x18, 2, {0x18, 0x06, 0x01, 0, 0, 0, 0, 0}},
    {"VRK-P3/MORVALE/SAS", 0x18, 2, {0x18, 0x06, 0x06, 0, 0, 0, 0, 0}},
};

TEST_F(Pages, DefaultAndChangeableValues) {
    for (const auto& row : kValues) {
        makeDrive(row.profile);
        simtest::Reply r = modeSense(true, row.pc, row.page, 0xFFFF);
        ASSERT_TRUE(IsGood(r.result)) << row.profile;
        std::vector<uint8_t> page(r.data.begin() + 16, r.data.end());
        EXPECT_EQ(page, row.bytes) << row.profile << " page " << int(row.page) << " pc " << int(row.pc);
    }
    // The data security page: its head, then zeros.
    makeDrive("VRK-M2");
    simtest::Reply r = modeSense(true, 2, 0x26, 52);
    ASSERT_EQ(r.data.size(), 52u);
    EXPECT_EQ(r.data[16], 0x26);
    EXPECT_EQ(r.data[17], 0x22);
}

TEST_F(Pages, HeaderAndBlockDescriptorByPageControl) {
    makeDrive("VRK-M2");
    simtest::Reply cur = modeSense(false, 0, 0x00, 12);
    EXPECT_EQ(cur.data, (std::vector<uint8_t>{11, 0x90, 0x10, 8, 0x51, 0, 0, 0, 0, 0, 0, 0}));
    simtest::Reply chg = modeSense(false, 1, 0x00, 12);
    EXPECT_EQ(chg.data, (std::vector<uint8_t>{11, 0x00, 0x10, 8, 0x00, 0, 0, 0, 0, 0xFF, 0xFF, 0xFE}));
    drive().cartridge()->setWriteProtected(true);
    simtest::Reply def = modeSense(true, 2, 0x00, 16);
    EXPECT_EQ(def.data, (std::vector<uint8_t>{0, 14, 0x90, 0x90, 0, 0, 0, 8, 0x51, 0, 0, 0, 0, 0, 0, 0}));
    // No cartridge: medium type and density 0.
    drive().removeCartridge();
    simtest::Reply none = modeSense(false, 0, 0x00, 12);
    ASSERT_TRUE(IsGood(none.result));
    EXPECT_EQ(none.data[1], 0);
    EXPECT_EQ(none.data[4], 0);
}

TEST_F(Pages, PageControlAndPageCodeRefusals) {
    for (const char* profile : {"VRK-M2", "VRK-M2/VQ", "VRK TQ160"}) {
        makeDrive(profile);
        const ModePageSet& set = *modePageSet(drive().profile());
        for (bool ten : {false, true}) {
            ScsiResult saved = modeSense(ten, 3, 0x00, ten ? 16 : 12).result;
            EXPECT_TRUE(IsCheck(saved, key::kIllegalRequest, asc::kSavingParametersNotSupported));
            EXPECT_TRUE(HasPointer(saved, true, 7, 2));
            int refused = 0;
            for (uint8_t code = 0; code < 0x3F; ++code) {
                if (code == 0 || set.find(code)) continue;
                for (uint8_t pc : {0, 1, 2}) {
                    ScsiResult r = modeSense(ten, pc, code).result;
                    ASSERT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInCdb)) << profile << " " << int(code);
                    ASSERT_TRUE(HasPointer(r, true, 5, 2));
                    ++refused;
                }
            }
            EXPECT_GE(refused, 3 * 50) << profile;
        }
    }
}

TEST_F(Pages, AllocationLengthsCutTheWholeAnswer) {
    makeDrive("VRK-M2");
    simtest::Reply whole = modeSense(true, 0, 0x3F, 0xFFFF);
    for (uint16_t n : {0, 1, 5, 15, 16, 17, 143, 144, 200}) {
        simtest::Reply r = modeSense(true, 0, 0x3F, n);
        ASSERT_TRUE(IsGood(r.result));
        ASSERT_EQ(r.data.size(), std::min<size_t>(n, 144));
        EXPECT_TRUE(std::equal(r.data.begin(), r.data.end(), whole.data.begin()));
    }
    // The host buffer bounds the transfer too.
    std::vector<uint8_t> small(10, 0xEE);
    ScsiResult r = send({0x5A, 0, 0x3F, 0, 0, 0, 0, 0, 0x90, 0}, DataDirection::In, small.data(), 10);
    EXPECT_EQ(r.transferred, 10u);
}

TEST_F(Pages, ReservedFieldsLunAndControlByte) {
    makeDrive("VRK-M2");
    struct Row {
        std::vector<uint8_t> cdb;
        std::vector<std::pair<uint8_t, uint8_t>> reserved;
    };
    const Row rows[] = {
        {{0x1A, 0, 0, 0, 12, 0}, {{1, 0x17}, {3, 0xFF}, {5, 0x3C}}},
        {{0x5A, 0, 0, 0, 0, 0, 0, 0, 16, 0}, {{1, 0x17}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}, {9, 0x3C}}},
        {{0x15, 0x10, 0, 0, 0, 0}, {{1, 0x0E}, {2, 0xFF}, {3, 0xFF}, {5, 0x3C}}},
        {{0x55, 0x10, 0, 0, 0, 0, 0, 0, 0, 0}, {{1, 0x0E}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}, {9, 0x3C}}},
        {{0x4D, 0, 0, 0, 0, 0, 0, 0, 12, 0}, {{1, 0x1C}, {3, 0xFF}, {4, 0xFF}, {9, 0x3C}}},
    };
    std::vector<uint8_t> buf(64);
    for (const auto& row : rows) {
        const DataDirection dir = row.cdb[0] == 0x15 || row.cdb[0] == 0x55 ? DataDirection::None : DataDirection::In;
        for (uint8_t lun = 0; lun < 8; ++lun) {
            std::vector<uint8_t> cdb = row.cdb;
            cdb[1] |= uint8_t(lun << 5);
            cdb.back() = 0xC0;  // the vendor bits of the control byte
            ASSERT_TRUE(IsGood(send(cdb, dir, dir == DataDirection::In ? buf.data() : nullptr, dir == DataDirection::In ? 64 : 0)))
                << int(row.cdb[0]) << " LUN " << int(lun);
        }
        for (auto [byte, mask] : row.reserved)
            for (int bit = 0; bit < 8; ++bit) {
                if (!(mask & (1 << bit))) continue;
                std::vector<uint8_t> cdb = row.cdb;
                cdb[byte] |= uint8_t(1 << bit);
                ScsiResult r = send(cdb, dir, dir == DataDirection::In ? buf.data() : nullptr, dir == DataDirection::In ? 64 : 0);
                ASSERT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInCdb)) << int(row.cdb[0]) << " " << int(byte) << " " << bit;
                EXPECT_TRUE(HasPointer(r, true, bit, byte));
            }
    }
}

// ---- MODE SELECT: parameter list lengths --------------------------------------------------------

TEST_F(Pages, ParameterListLengthsThatEndInsideAStructureAreRefused) {
    makeDrive("VRK-M2");
    for (bool ten : {false, true})
        for (uint8_t page : {0x00, 0x01, 0x02, 0x0A, 0x0F, 0x10, 0x11, 0x1C}) {
            std::vector<uint8_t> list = selectList(ten, page);
            const size_t h = ten ? 8 : 4, full = list.size();
            for (size_t n = 0; n <= full; ++n) {
                std::vector<uint8_t> l = list;
                if (n == h) l[h - 1] = 0;  // the header alone, without block descriptor
                ScsiResult r = modeSelectLength(ten, l, n);
                SCOPED_TRACE(testing::Message() << "page " << int(page) << " ten " << ten << " length " << n);
                if (n == 0 || n == h || n == h + 8 || n == full) {
                    ASSERT_TRUE(IsGood(r));
                } else {
                    ASSERT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kParameterListLengthError));
                    ASSERT_TRUE(HasPointer(r, true, 7, ten ? 7 : 4));
                }
            }
        }
}

TEST_F(Pages, AHostBufferShorterThanTheListIsAListLengthError) {
    makeDrive("VRK-M2");
    std::vector<uint8_t> list = selectList(false, 0x0F);
    ScsiResult r = send({0x15, 0x10, 0, 0, uint8_t(list.size()), 0}, DataDirection::Out, list.data(), list.size() - 2);
    ASSERT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kParameterListLengthError));
    EXPECT_TRUE(HasPointer(r, true, 7, 4));
    list = selectList(true, 0x0F);
    r = send({0x55, 0x10, 0, 0, 0, 0, 0, 0, uint8_t(list.size()), 0}, DataDirection::Out, list.data(), list.size() - 1);
    ASSERT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kParameterListLengthError));
    EXPECT_TRUE(HasPointer(r, true, 7, 7));
    std::vector<uint8_t> block = errorBlock(0x02, 1);
    r = send({0x4C, 0, 0x40, 0, 0, 0, 0, 0, uint8_t(block.size()), 0}, DataDirection::Out, block.data(), block.size() - 4);
    ASSERT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kParameterListLengthError));
    EXPECT_TRUE(HasPointer(r, true, 7, 7));
}

TEST_F(Pages, PfAndSpBits) {
    makeDrive("VRK-M2");
    std::vector<uint8_t> header = selectList(false, 0x00);
    EXPECT_TRUE(IsGood(modeSelect(false, header, false)));
    ScsiResult sp = modeSelect(false, header, false, true);
    EXPECT_TRUE(IsCheck(sp, key::kIllegalRequest, asc::kInvalidFieldInCdb));
    EXPECT_TRUE(HasPointer(sp, true, 0, 1));
    std::vector<uint8_t> withPage = selectList(false, 0x01);
    ScsiResult pf = modeSelect(false, withPage, false);
    EXPECT_TRUE(IsCheck(pf, key::kIllegalRequest, asc::kInvalidFieldInCdb));
    EXPECT_TRUE(HasPointer(pf, true, 4, 1));
    EXPECT_TRUE(IsGood(modeSelect(false, withPage, true)));
}

// ---- MODE SELECT: refused changes and their pointers -------------------------------------------

struct RefusalRow {
    const char* profile;
    uint8_t page;  // the current values of this page are sent (10-byte form: page byte p at 16 + p)
    size_t offset;
    uint8_t orMask, andMask;  // the byte becomes (byte | orMask) & andMask
    int bit;
    uint16_t field;
};

const RefusalRow kRefusals[] = {
    // The page head: SPF, PS, an unknown page code, a wrong page length.
    {"VRK-M2", 0x01, 16, 0x40, 0xFF, 6, 16},
    {"VRK-M2", 0x01, 16, 0x80, 0xFF, 7, 16},
    {"VRK-M2", 0x01, 16, 0x03, 0xC3, 5, 16},  // page code 0x03
    {"VRK-M2", 0x01, 17, 0x01, 0xFF, 7, 17},
    // Read-write error recovery: single bits, EER cleared, the retry counts.
    {"VRK-M2", 0x01, 18, 0x01, 0xFF, 0, 18},
    {"VRK-M2", 0x01, 18, 0x00, 0xF7, 3, 18},
    {"VRK-M2", 0x01, 19, 0x01, 0xFF, 7, 19},
    {"VRK-M2", 0x01, 22, 0x10, 0xFF, 4, 22},
    {"VRK-M2", 0x01, 24, 0x40, 0xFF, 7, 24},
    // Disconnect-reconnect: a two-byte field names its first byte.
    {"VRK-M2", 0x02, 21, 0x04, 0xFF, 7, 20},
    {"VRK-M2", 0x02, 23, 0x04, 0xFF, 7, 22},
    {"VRK-M2", 0x02, 28, 0x02, 0xFF, 1, 28},  // DTDC 2
    {"VRK-M2", 0x02, 28, 0x10, 0xFF, 4, 28},
    // Control: the queue algorithm modifier names bit 7, bytes 22-23 byte 22.
    {"VRK-M2", 0x0A, 19, 0x20, 0xFF, 7, 19},
    {"VRK-M2", 0x0A, 19, 0x02, 0xFF, 1, 19},
    {"VRK-M2", 0x0A, 23, 0x01, 0xFF, 7, 22},
    // Data compression: DCC and DDE must stay, bits 5-6 of byte 3 are one field.
    {"VRK-M2", 0x0F, 18, 0x00, 0xBF, 6, 18},
    {"VRK-M2", 0x0F, 19, 0x00, 0x7F, 7, 19},
    {"VRK-M2", 0x0F, 19, 0x20, 0xFF, 6, 19},
    {"VRK-M2", 0x0F, 22, 0x01, 0xFF, 7, 20},
    {"VRK-M2", 0x0F, 27, 0x80, 0xFF, 7, 24},
    {"VRK-M2", 0x0F, 29, 0x04, 0xFF, 2, 29},
    // Device configuration.
    {"VRK-M2", 0x10, 18, 0x02, 0xFF, 4, 18},
    {"VRK-M2", 0x10, 18, 0x40, 0xFF, 6, 18},
    {"VRK-M2", 0x10, 19, 0x04, 0xFF, 7, 19},
    {"VRK-M2", 0x10, 24, 0x04, 0xFF, 3, 24},
    {"VRK-M2", 0x10, 24, 0x00, 0xBF, 6, 24},  // BIS cleared
    {"VRK-M2", 0x10, 26, 0x40, 0xFF, 7, 26},
    {"VRK-M2", 0x10, 26, 0x00, 0xF7, 3, 26},  // SEW cleared
    {"VRK-M2", 0x10, 26, 0x01, 0xFF, 0, 26},
    {"VRK-M2", 0x10, 29, 0x08, 0xFF, 7, 27},
    {"VRK-M2", 0x10, 31, 0x10, 0xFF, 4, 31},
    // Medium partition: nothing changes; PSUM names bit 4.
    {"VRK-M2", 0x11, 18, 0x01, 0xFF, 7, 18},
    {"VRK-M2", 0x11, 20, 0x08, 0xFF, 4, 20},
    {"VRK-M2", 0x11, 22, 0x02, 0xFF, 1, 22},
    // Informational exceptions: bits of byte 2, the high nibble of byte 3, interval timer, a test
    // flag number without TEST, MRIE 15.
    {"VRK-M2", 0x1C, 18, 0x10, 0xFF, 4, 18},
    {"VRK-M2", 0x1C, 19, 0x20, 0xFF, 5, 19},
    {"VRK-M2", 0x1C, 22, 0x01, 0xFF, 7, 20},
    {"VRK-M2", 0x1C, 26, 0x01, 0xFF, 7, 24},
    {"VRK-M2", 0x1C, 19, 0x0F, 0xFF, 3, 19},
    // Data security: the high nibble of byte 2 and any bit of byte 3.
    {"VRK-M2", 0x26, 18, 0x10, 0xFF, 4, 18},
    {"VRK-M2", 0x26, 19, 0x01, 0xFF, 0, 19},
    // KRT: bits 0-1 of device configuration byte 10 change, bit 2 does not.
    {"VRK-M2/KRT", 0x10, 26, 0x04, 0xFF, 2, 26},
    // VQ: peripheral device and Zunt pages.
    {"VRK-M2/VQ", 0x09, 19, 0x01, 0xFF, 7, 18},
    {"VRK-M2/VQ", 0x09, 21, 0x08, 0xFF, 3, 21},
    {"VRK-M2/VQ", 0x09, 30, 0x01, 0xF1, 7, 30},  // reselection retry count 1
    {"VRK-M2/VQ", 0x09, 31, 0x02, 0xFF, 1, 31},
    {"VRK-M2/VQ", 0x3E, 18, 0x04, 0xFF, 2, 18},
    {"VRK-M2/VQ", 0x3E, 19, 0x80, 0xFF, 7, 19},
    // Generation 2 refuses the data security page's code like any unknown page.
    {"VRK TQ160", 0x01, 16, 0x26, 0xE6, 5, 16},
};

TEST_F(Pages, RefusedChangesNameTheirField) {
    for (const auto& row : kRefusals) {
        makeDrive(row.profile);
        std::vector<uint8_t> list = selectList(true, row.page);
        list[row.offset] = uint8_t((list[row.offset] | row.orMask) & row.andMask);
        simtest::Reply before = modeSense(true, 0, row.page, 0xFFFF);
        ScsiResult r = modeSelect(true, list);
        SCOPED_TRACE(testing::Message() << row.profile << " page " << int(row.page) << " offset " << row.offset);
        ASSERT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInParameterList));
        EXPECT_TRUE(HasPointer(r, false, row.bit, row.field));
        EXPECT_EQ(modeSense(true, 0, row.page, 0xFFFF).data, before.data) << "a refused list changes nothing";
    }
}

TEST_F(Pages, ChangesInsideTheMaskAndIgnoredBitsAreTaken) {
    makeDrive("VRK-M2/KRT");
    struct Change {
        uint8_t page;
        size_t offset;
        uint8_t value;
        uint8_t readBack;
    };
    const Change changes[] = {
        {0x01, 18, 0x0C, 0x0C},  // PER
        {0x0A, 18, 0x01, 0x01},  // RLEC
        {0x10, 26, 0x1B, 0x1B},  // KRT: bits 0-1 of byte 10
        {0x26, 18, 0x04, 0x00},  // read-only, ignored
        {0x26, 40, 0x08, 0x00},
    };
    for (const auto& c : changes) {
        std::vector<uint8_t> list = selectList(true, c.page);
        list[c.offset] = c.value;
        ASSERT_TRUE(IsGood(modeSelect(true, list))) << int(c.page) << " " << c.offset;
        EXPECT_EQ(modeSense(true, 0, c.page, 0xFFFF).data[c.offset], c.readBack) << int(c.page) << " " << c.offset;
    }
    // The pages of one list in another order, and only some of them.
    std::vector<uint8_t> all = selectList(true, 0x3F);
    std::vector<uint8_t> swapped = all;
    std::copy(all.begin() + 44, all.begin() + 56, swapped.begin() + 16);  // control page first
    std::copy(all.begin() + 16, all.begin() + 28, swapped.begin() + 44);  // error recovery in its place
    EXPECT_TRUE(IsGood(modeSelect(true, swapped)));
    std::vector<uint8_t> without = all;  // no disconnect-reconnect page
    without.erase(without.begin() + 28, without.begin() + 44);
    EXPECT_TRUE(IsGood(modeSelect(true, without)));
}

// The page control walk of the compliance tests: each changeable field changed and sent back.
TEST_F(Pages, ChangeableFieldsChangedAsThePageControlWalkDoes) {
    makeDrive("VRK-M2");
    // The changeable header and block descriptor as the list: buffered mode inverted, density
    // 0x7F (kept), the block length's low byte plus 2.
    std::vector<uint8_t> h = modeSense(false, 1, 0x00, 12).data;
    h[0] = 0;
    h[2] ^= 0x10;
    h[4] = 0x7F;
    h[11] = uint8_t(h[11] + 2);
    ASSERT_TRUE(IsGood(modeSelect(false, h)));
    std::vector<uint8_t> back = modeSense(false, 0, 0x00, 12).data;
    EXPECT_EQ(back[2], 0x00);
    EXPECT_EQ(back[4], 0x51);
    EXPECT_EQ(be::get24(back.data() + 9), 0xFFFF00u);
    // Disconnect-reconnect: 0x01 in the burst size's high byte is rounded; DTDC 3 is taken.
    std::vector<uint8_t> dc = selectList(false, 0x02);
    dc[22] = 0x01;
    EXPECT_TRUE(IsCheck(modeSelect(false, dc), key::kRecoveredError, asc::kRoundedParameter));
    dc = selectList(false, 0x02);
    dc[23] = 0x00;
    dc[24] = 0x03;
    ASSERT_TRUE(IsGood(modeSelect(false, dc)));
    // Device configuration: write delay minus 2, compression algorithm toggled.
    std::vector<uint8_t> cfg = selectList(false, 0x10);
    cfg[18] = 0;
    cfg[19] = uint8_t(cfg[19] - 2);
    cfg[26] ^= 0x01;
    ASSERT_TRUE(IsGood(modeSelect(false, cfg)));
    EXPECT_EQ(drive().modeSettings().writeDelay, 0xC6);
    EXPECT_FALSE(drive().modeSettings().compression);
    // Every changeable field of every page at once, then a reset back to the defaults.
    drive().hardReset();
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, AscQ{0x29, 0x02}));
    EXPECT_EQ(modeSense(false, 0, 0x3F, 0xFF).data, modeSense(false, 2, 0x3F, 0xFF).data);
    EXPECT_TRUE(drive().modeSettings().compression);
    EXPECT_EQ(drive().modeSettings().blockLength, 0u);
}

// ---- MODE SELECT: the header and the block descriptor ------------------------------------------

struct HeaderRow {
    bool ten;
    size_t offset;
    uint8_t value;
    int bit;
    uint16_t field;
};

const HeaderRow kHeaderRefusals[] = {
    {false, 0, 0x04, 2, 0},  {false, 2, 0x01, 3, 2},  {false, 2, 0x30, 6, 2},   {false, 3, 0x09, 7, 3},
    {false, 4, 0x50, 7, 4},  {false, 6, 0x01, 7, 5},  {false, 8, 0x20, 5, 8},   {false, 11, 0x01, 7, 9},
    {true, 1, 0x80, 7, 1},   {true, 3, 0x18, 3, 3},   {true, 3, 0x50, 6, 3},    {true, 5, 0x02, 1, 5},
    {true, 6, 0x01, 7, 6},   {true, 7, 0x10, 7, 6},   {true, 8, 0x99, 7, 8},    {true, 10, 0x80, 7, 9},
    {true, 12, 0x01, 0, 12}, {true, 15, 0x03, 7, 13},
};

TEST_F(Pages, HeaderAndBlockDescriptorRefusals) {
    makeDrive("VRK-M2");
    for (const auto& row : kHeaderRefusals) {
        std::vector<uint8_t> list = selectList(row.ten, 0x00);
        list[row.offset] = row.value;
        ScsiResult r = modeSelect(row.ten, list);
        SCOPED_TRACE(testing::Message() << "ten " << row.ten << " offset " << row.offset);
        ASSERT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInParameterList));
        EXPECT_TRUE(HasPointer(r, false, row.bit, row.field));
    }
    // Medium type and write protect are ignored; density 0x7F and 0x00 keep the density.
    std::vector<uint8_t> list = selectList(false, 0x00);
    list[1] = 0x33;
    list[2] |= 0x80;
    for (uint8_t density : {0x7F, 0x00, 0x51}) {
        list[4] = density;
        EXPECT_TRUE(IsGood(modeSelect(false, list))) << int(density);
        EXPECT_EQ(modeSense(false, 0, 0x00, 12).data[4], 0x51);
    }
}

TEST_F(Pages, DensitySelectionByGeneration) {
    makeDrive("VRK TQ160");  // generation 2: a 0x50 cartridge
    auto select = [&](uint8_t d) {
        std::vector<uint8_t> l = selectList(false, 0x00);
        l[4] = d;
        return modeSelect(false, l);
    };
    ASSERT_TRUE(IsGood(select(0x98)));
    EXPECT_EQ(modeSense(false, 0, 0x00, 12).data[4], 0x98);
    EXPECT_FALSE(drive().modeSettings().compression) << "0x98 is the density without compression";
    ASSERT_TRUE(IsGood(select(0x40)));
    EXPECT_EQ(modeSense(false, 0, 0x00, 12).data[4], 0x98) << "0x40 is cosmetic";
    ASSERT_TRUE(IsGood(select(0x99)));
    EXPECT_TRUE(drive().modeSettings().compression);
    EXPECT_EQ(modeSense(false, 0, 0x0F, 28).data[14], 0xC0);
    ScsiResult r = select(0x51);
    EXPECT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInParameterList));
    EXPECT_TRUE(HasPointer(r, false, 7, 4));
}

// Generation 2 names compression in its density code. A page list that carries back the density the
// drive reports changes compression by its pages alone: 0x98 as read with the compression algorithm
// set again turns compression on (and the density to 0x99).
TEST_F(Pages, TheReportedDensitySentBackLeavesCompressionToThePages) {
    makeDrive("VRK TQ160");
    auto selectAlgorithm = [&](uint8_t algorithm) {
        std::vector<uint8_t> l = selectList(true, 0x10);
        l[16 + 14] = algorithm;
        return modeSelect(true, l);
    };
    std::vector<uint8_t> density = selectList(true, 0x00);
    density[8] = 0x99;
    ASSERT_TRUE(IsGood(modeSelect(true, density)));
    ASSERT_TRUE(IsGood(selectAlgorithm(0)));
    EXPECT_FALSE(drive().modeSettings().compression);
    EXPECT_EQ(modeSense(true, 0, 0x00, 16).data[8], 0x98);
    ASSERT_TRUE(IsGood(selectAlgorithm(1)));
    EXPECT_TRUE(drive().modeSettings().compression) << "the list carried the density 0x98 as read";
    EXPECT_EQ(modeSense(true, 0, 0x00, 16).data[8], 0x99);
}

// ---- rounding -----------------------------------------------------------------------------------

struct RoundingRow {
    uint8_t page;
    size_t offset;  // 10-byte form
    std::vector<uint8_t> sent;
    std::vector<uint8_t> readBack;
};

const RoundingRow kRounding[] = {
    {0x02, 26, {0x01}, {0x00, 0x80}},              // maximum burst size 0x0180
    {0x02, 26, {0x00, 0xFF}, {0x00, 0x80}},
    {0x10, 22, {0x1A, 0x0F}, {0x19, 0x64}},         // write delay above 0x1964
    {0x10, 22, {0x00, 0x0C}, {0x00, 0x0F}},         // below 0x000F
    {0x10, 30, {0x03}, {0x01}},                     // select data compression algorithm
};

TEST_F(Pages, TheHvrkAndVrkP3DrivesTakeBurstsOf128KiB) {
    // 10-byte form: the burst size's bytes at 26-27. The other drives round above 64 KiB.
    const struct {
        const char* profile;
        uint8_t high, low;
        bool rounded;
        uint8_t backHigh, backLow;
    } rows[] = {{"HVRK600", 0x01, 0x00, false, 0x01, 0x00}, {"VRK-P3", 0x01, 0x00, false, 0x01, 0x00},
                {"VRK-P3", 0x01, 0x01, true, 0x01, 0x00},   {"HVRK220", 0x00, 0xC0, false, 0x00, 0xC0},
                {"VRK-M2", 0x01, 0x00, true, 0x00, 0x80}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.profile) + " " + std::to_string(row.high << 8 | row.low));
        makeDrive(row.profile);
        std::vector<uint8_t> list = selectList(true, 0x02);
        list[26] = row.high;
        list[27] = row.low;
        ScsiResult r = modeSelect(true, list);
        if (row.rounded)
            EXPECT_TRUE(IsCheck(r, key::kRecoveredError, asc::kRoundedParameter));
        else
            EXPECT_TRUE(IsGood(r));
        simtest::Reply back = modeSense(true, 0, 0x02, 0xFFFF);
        EXPECT_EQ(row.backHigh, back.data[26]);
        EXPECT_EQ(row.backLow, back.data[27]);
    }
}

TEST_F(Pages, RoundedValuesAreAppliedWithRecoveredError) {
    makeDrive("VRK-M2");
    for (const auto& row : kRounding) {
        std::vector<uint8_t> list = selectList(true, row.page);
        std::copy(row.sent.begin(), row.sent.end(), list.begin() + row.offset);
        ScsiResult r = modeSelect(true, list);
        EXPECT_TRUE(IsCheck(r, key::kRecoveredError, asc::kRoundedParameter)) << int(row.page) << " " << row.offset;
        simtest::Reply back = modeSense(true, 0, row.page, 0xFFFF);
        EXPECT_TRUE(std::equal(row.readBack.begin(), row.readBack.end(), back.data.begin() + row.offset))
            << int(row.page) << " " << row.offset;
    }
    EXPECT_EQ(drive().modeSettings().writeDelay, 0x000F);
    // Values in range are taken as they are, and an unchanged field is never rounded.
    std::vector<uint8_t> list = selectList(true, 0x10);
    list[22] = 0x19;
    list[23] = 0x0F;
    EXPECT_TRUE(IsGood(modeSelect(true, list)));
    drive().setWriteDelay(0);  // the drive's own setter, outside the page's range
    EXPECT_TRUE(IsGood(modeSelect(true, selectList(true, 0x10))));
    // DTDC 1 needs burst size 0.
    std::vector<uint8_t> dc = selectList(true, 0x02);
    dc[26] = 0;
    dc[27] = 0x08;
    dc[28] = 0x01;
    ScsiResult r = modeSelect(true, dc);
    EXPECT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInParameterList));
    EXPECT_TRUE(HasPointer(r, false, 1, 28));
    dc[27] = 0;
    EXPECT_TRUE(IsGood(modeSelect(true, dc)));
}

// ---- effects ------------------------------------------------------------------------------------

TEST_F(Pages, BlockLengthBufferedModeWriteDelayAndCompressionReachTheMedium) {
    makeDrive("VRK-M2");
    std::vector<uint8_t> header = selectList(false, 0x00);
    header[9] = 0x00;
    header[10] = 0x02;
    header[11] = 0x00;  // 512-byte fixed blocks
    header[2] = 0x00;   // unbuffered
    ASSERT_TRUE(IsGood(modeSelect(false, header)));
    EXPECT_EQ(drive().modeSettings().blockLength, 512u);
    EXPECT_EQ(drive().modeSettings().bufferedMode, 0);
    std::vector<uint8_t> data = simtest::patternBlock(1024, 7);
    ASSERT_TRUE(IsGood(send({0x0A, 0x01, 0, 0, 2, 0}, DataDirection::Out, data.data(), 1024)));
    EXPECT_EQ(drive().position().buffered, 0u);
    EXPECT_EQ(drive().position().object, 2u);

    std::vector<uint8_t> cfg = selectList(true, 0x10);
    cfg[22] = 0x01;
    cfg[23] = 0x2C;
    ASSERT_TRUE(IsGood(modeSelect(true, cfg)));
    EXPECT_EQ(drive().modeSettings().writeDelay, 0x012C);

    ASSERT_TRUE(drive().modeSettings().compression) << "compression is on at power-on";
    std::vector<uint8_t> dc = selectList(true, 0x0F);
    dc[18] &= 0x7F;
    ASSERT_TRUE(IsGood(modeSelect(true, dc)));
    EXPECT_FALSE(drive().modeSettings().compression);
    cfg = selectList(true, 0x10);
    dc = selectList(true, 0x0F);
    dc[18] |= 0x80;
    cfg[30] = 0;  // select data compression algorithm 0: still off
    ASSERT_TRUE(IsGood(modeSelect(true, dc)));
    ASSERT_TRUE(IsGood(modeSelect(true, cfg)));
    EXPECT_FALSE(drive().modeSettings().compression);
    cfg[30] = 1;
    ASSERT_TRUE(IsGood(modeSelect(true, cfg)));
    EXPECT_TRUE(drive().modeSettings().compression);

    // The drive's own setters show in the pages.
    drive().setCompression(false);
    EXPECT_EQ(modeSense(true, 0, 0x0F, 32).data[18], 0x40);
    drive().setBufferedMode(1);
    EXPECT_EQ(modeSense(false, 0, 0x00, 12).data[2], 0x10);
}

TEST_F(Pages, BufferedModeDecidesWhatWriteFilemarksImmediateLeavesInTheBuffer) {
    makeDrive("VRK-M2");
    auto setBuffered = [&](bool on) {
        simtest::Reply def = modeSense(false, 2, 0x00, 12);
        std::vector<uint8_t> l = def.data;
        l[0] = 0;
        l[2] = uint8_t(on ? (l[2] & 0x9F) | 0x10 : l[2] & 0x8F);
        ASSERT_TRUE(IsGood(modeSelect(false, l)));
    };
    setBuffered(false);
    ASSERT_TRUE(IsGood(rewind()));
    ASSERT_TRUE(IsGood(writeVariable(65536)));
    ASSERT_TRUE(IsGood(writeFilemarks(1, true)));
    EXPECT_EQ(drive().position().buffered, 0u);
    setBuffered(true);
    ASSERT_TRUE(IsGood(rewind()));
    ASSERT_TRUE(IsGood(writeVariable(65536)));
    ASSERT_TRUE(IsGood(writeFilemarks(0, true)));
    ASSERT_TRUE(IsGood(writeFilemarks(1, true)));
    EXPECT_EQ(drive().position().buffered, 2u) << "the block and the filemark";
}

TEST_F(Pages, OtherInitiatorsGetModeParametersChanged) {
    makeDrive("VRK-M2");
    ASSERT_TRUE(IsGood(tur(0)));
    ASSERT_TRUE(IsGood(tur(1)));
    ASSERT_TRUE(IsGood(modeSelect(false, selectList(false, 0x0A), true, false, 0)));
    EXPECT_TRUE(IsGood(tur(0)));
    EXPECT_TRUE(IsCheck(tur(1), key::kUnitAttention, asc::kModeParametersChanged));
}

TEST_F(Pages, TheSensersOwnImageGoesBackUnchanged) {
    for (const char* profile : {"VRK-M2", "VRK-M2/VQ", "VRK TQ160", "VRK-P3", "HVRK600/MORVALE/FC"}) {
        makeDrive(profile);
        for (bool ten : {false, true}) {
            std::vector<uint8_t> all = selectList(ten, 0x3F);
            EXPECT_TRUE(IsGood(modeSelect(ten, all))) << profile << " ten " << ten;
        }
        if (modePageSet(drive().profile())->find(0x18)) {
            std::vector<uint8_t> p18 = selectList(false, 0x18, true);
            EXPECT_TRUE(IsGood(modeSelect(false, p18))) << profile;
        }
    }
}

// ---- resets, saved values, reloads --------------------------------------------------------------

TEST_F(Pages, AResetBringsBackTheDefaultsButKeepsSavedPages) {
    makeDrive("VRK-M2/VQ");
    std::vector<uint8_t> header = selectList(true, 0x00);
    header[15] = 0x02;  // block length 2
    header[14] = 0x00;
    header[13] = 0x00;
    ASSERT_TRUE(IsGood(modeSelect(true, header)));
    std::vector<uint8_t> ctl = selectList(true, 0x0A);
    ctl[18] = 0x01;
    ASSERT_TRUE(IsGood(modeSelect(true, ctl)));
    std::vector<uint8_t> per = selectList(true, 0x09);
    per[30] = 5;
    ASSERT_TRUE(IsGood(modeSelect(true, per)));
    drive().hardReset();
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, AscQ{0x29, 0x02}));
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, asc::kNotReadyToReady));
    simtest::Reply cur = modeSense(true, 0, 0x3F, 0xFFFF), def = modeSense(true, 2, 0x3F, 0xFFFF);
    ASSERT_EQ(cur.data.size(), def.data.size());
    EXPECT_EQ(drive().modeSettings().blockLength, 0u);
    EXPECT_EQ(cur.data[60 + 2], 0x00) << "RLEC back to its default";
    EXPECT_EQ(cur.data[44 + 14], 5) << "the peripheral device page keeps its saved parameters";
    cur.data[44 + 14] = def.data[44 + 14];
    EXPECT_EQ(cur.data, def.data);
}

TEST_F(Pages, CurrentValuesSurviveAnUnloadAndAReload) {
    makeDrive("VRK-M2");
    std::vector<uint8_t> ctl = selectList(false, 0x0A);
    ctl[14] = 0x01;
    ASSERT_TRUE(IsGood(modeSelect(false, ctl)));
    std::shared_ptr<Cartridge> c = drive().cartridge();
    ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0x00, 0})));  // unload
    drive().insertCartridge(c, false);
    EXPECT_EQ(modeSense(false, 0, 0x0A, 24).data[14], 0x01);
}

TEST_F(Pages, SavedValuesWhereAProfileSavesParameters) {
    Profile p;
    ASSERT_TRUE(findProfile("VRK-M2", &p));
    ModePageSet set = *modePageSet(p);
    set.savesParameters = true;
    p.setExt(set);
    makeDrive(p);
    std::vector<uint8_t> ctl = selectList(false, 0x0A);
    ctl[14] = 0x01;
    ASSERT_TRUE(IsGood(modeSelect(false, ctl, true, true)));  // SP: save as well
    ctl[14] = 0x00;
    ASSERT_TRUE(IsGood(modeSelect(false, ctl)));
    simtest::Reply saved = modeSense(false, 3, 0x0A, 24);
    ASSERT_TRUE(IsGood(saved.result));
    EXPECT_EQ(saved.data[14], 0x01);
    EXPECT_EQ(modeSense(false, 0, 0x0A, 24).data[14], 0x00);
    drive().hardReset();
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, AscQ{0x29, 0x02}));
    EXPECT_EQ(modeSense(false, 0, 0x0A, 24).data[14], 0x01) << "a reset loads the saved values";
    std::shared_ptr<Cartridge> c = drive().removeCartridge();
    drive().insertCartridge(c, false);
    EXPECT_EQ(modeSense(false, 3, 0x0A, 24).data[14], 0x01) << "saved values outlive the cartridge";
}

// ---- text pages ---------------------------------------------------------------------------------

std::vector<uint8_t> textList(uint8_t page, const std::string& text, size_t pad) {
    std::vector<uint8_t> l{0, 0, 0x10, 0};  // MODE SELECT(6) header without block descriptor
    l.push_back(page);
    l.push_back(uint8_t(text.size() + 1 + pad));
    l.insert(l.end(), text.begin(), text.end());
    l.insert(l.end(), 1 + pad, 0);
    return l;
}

TEST_F(Pages, VendorTextSettings) {
    makeDrive("VRK-M2");
    std::vector<std::string> seen;
    drive().withCore([&](DriveCore& c) {
        onVendorSetting(c, [&](DriveCore&, const std::string& n, const std::string& v) { seen.push_back(n + "=" + v); });
    });
    ASSERT_TRUE(IsGood(modeSelect(false, textList(0x3E, "EnaLogSnsRawErr 1", 0))));  // 24 bytes
    // The EEPROM record of the compliance tests: 45 bytes are refused, the padded 46 taken.
    std::vector<uint8_t> header = selectList(true, 0x00);
    std::vector<uint8_t> eeprom(header.begin(), header.begin() + 16);
    std::string rec = "ProductID VRK-M2          ";
    eeprom.push_back(0x3E);
    eeprom.push_back(0x1B);
    eeprom.insert(eeprom.end(), rec.begin(), rec.end());
    eeprom.push_back(0);
    ScsiResult odd = modeSelect(true, eeprom);
    EXPECT_TRUE(IsCheck(odd, key::kIllegalRequest, asc::kParameterListLengthError));
    EXPECT_TRUE(HasPointer(odd, true, 7, 7));
    eeprom[17] = 0x1C;
    eeprom.push_back(0);
    EXPECT_TRUE(IsGood(modeSelect(true, eeprom)));
    // The personality override travels in page 0x3E, or 0x30 on VQ.
    ASSERT_TRUE(IsGood(modeSelect(false, {0, 0, 0x10, 0, 0x3E, 0x0C, 'e', 'e', 'p', 'e', 'r', 's', 'o', 'v', 'r', ' ', '1', '\n'})));
    EXPECT_EQ(seen, (std::vector<std::string>{"EnaLogSnsRawErr=1", "ProductID=VRK-M2", "eepersovr=1"}));
    drive().withCore([](DriveCore& c) { EXPECT_EQ(vendorSetting(c, "EEPERSOVR").value_or(""), "1"); });
    simtest::Reply page = modeSense(true, 0, 0x3E, 0xFFFF);
    ASSERT_TRUE(IsGood(page.result));
    EXPECT_EQ(page.data.size() % 2, 0u);
    std::string text(page.data.begin() + 18, page.data.end());
    EXPECT_NE(text.find("EnaLogSnsRawErr 1"), std::string::npos);

    makeDrive("VRK-M2/VQ");
    ASSERT_TRUE(IsGood(modeSelect(false, {0, 0, 0x10, 0, 0x30, 0x0C, 'e', 'e', 'p', 'e', 'r', 's', 'o', 'v', 'r', ' ', '1', '\n'})));
    drive().withCore([](DriveCore& c) { EXPECT_EQ(vendorSetting(c, "eepersovr").value_or(""), "1"); });
    // The harness's odd lists are taken by drives without the even-length rule.
    makeDrive("HVRK600");
    EXPECT_TRUE(IsGood(modeSelect(false, textList(0x3E, "EnvExtension 064", 0))));  // 23 bytes
}

// The EEPROM's "ProductID" record is the product identification INQUIRY reports.
TEST_F(Pages, TheProductRecordIsTheInquiryProduct) {
    makeDrive("VRK-P3");
    auto product = [&] {
        std::vector<uint8_t> b(36);
        EXPECT_TRUE(IsGood(send({0x12, 0, 0, 0, 36, 0}, DataDirection::In, b.data(), b.size())));
        return std::string(b.begin() + 16, b.begin() + 32);
    };
    EXPECT_EQ(product(), "VRK-P3          ");
    // The padded 46-byte list of the compliance tests, header and block descriptor as read.
    auto record = [&](const std::string& text) {
        std::vector<uint8_t> header = selectList(true, 0x00);
        std::vector<uint8_t> l(header.begin(), header.begin() + 16);
        l.push_back(0x3E);
        l.push_back(0x1C);
        l.insert(l.end(), text.begin(), text.end());
        l.push_back(0);
        l.push_back(0);
        return modeSelect(true, l);
    };
    ASSERT_TRUE(IsGood(record("ProductID VRK-P3          ")));
    EXPECT_EQ(product(), "VRK-P3          ");
    ASSERT_TRUE(IsGood(record("ProductID VRK-M2          ")));
    EXPECT_EQ(product(), "VRK-M2          ") << "the record names the product";
    simtest::Reply page = modeSense(true, 0, 0x3E, 0xFFFF);
    EXPECT_EQ(std::string(page.data.begin() + 18, page.data.begin() + 44), "ProductID VRK-M2          ");
}

TEST_F(Pages, ManufacturingRecords) {
    makeDrive("VRK-M2");
    simtest::Reply r = modeSense(true, 0, 0x3D, 0xFFFF);
    ASSERT_TRUE(IsGood(r.result));
    ASSERT_EQ(r.data.size() % 2, 0u) << "generation 3 answers an even length";
    EXPECT_EQ(r.data.back(), 0);
    std::string text(r.data.begin() + 18, r.data.end());
    EXPECT_NE(text.find("OemSerialNum \"U000000401\" VtrSerialNum \"U000000401\""), std::string::npos) << text;
    EXPECT_NE(text.find("ForceMfgRebuild 0x0000 "), std::string::npos);
    // One record, "name value" and a NUL: 33 bytes are odd and refused, the padded 34 taken.
    std::vector<uint8_t> list(r.data.begin(), r.data.begin() + 16);
    list[0] = list[1] = 0;
    std::string rec = "OemSerialNum B";
    list.push_back(0x3D);
    list.push_back(uint8_t(rec.size() + 1));
    list.insert(list.end(), rec.begin(), rec.end());
    list.push_back(0);
    EXPECT_TRUE(IsCheck(modeSelect(true, list), key::kIllegalRequest, asc::kParameterListLengthError));
    list[17] += 1;
    list.push_back(0);
    ASSERT_TRUE(IsGood(modeSelect(true, list)));
    simtest::Reply after = modeSense(true, 0, 0x3D, 0xFFFF);
    text.assign(after.data.begin() + 18, after.data.end());
    EXPECT_NE(text.find("OemSerialNum \"B\""), std::string::npos);
    drive().withCore([](DriveCore& c) {
        EXPECT_EQ(c.identity.serial, "B");
        setManufacturingParam(c, "VtrSerialNum", "Morvale567");
        EXPECT_EQ(manufacturingParam(c, "vtrserialnum").value_or(""), "Morvale567");
    });
    // Generation 2 ends its records with line feeds.
    makeDrive("VRK TQ160");
    simtest::Reply g2 = modeSense(true, 0, 0x3D, 0xFFFF);
    std::string t2(g2.data.begin() + 18, g2.data.end());
    EXPECT_NE(t2.find("ManufMode 0x00000000\n"), std::string::npos);
}

TEST_F(Pages, TextRecordsAreParsedAsData) {
    const char raw[] = "  Name  \"quoted value\"  \0Other 5\n\n%s%n 1\r";
    auto records = parseTextRecords(reinterpret_cast<const uint8_t*>(raw), sizeof raw - 1);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], (std::pair<std::string, std::string>{"Name", "quoted value"}));
    EXPECT_EQ(records[1], (std::pair<std::string, std::string>{"Other", "5"}));
    EXPECT_EQ(records[2].first, "%s%n") << "a name is kept as text, never used as a format";
}

}  // namespace
