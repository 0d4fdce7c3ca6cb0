// Profile rules that the compliance tests of the native commands rely on: WRITE FILEMARKS with IMMED
// by generation, how much tape compressed data takes, and the switch that makes a drive ignore a
// command's reserved bits.
#include <gtest/gtest.h>

#include "sim/bytes.h"
#include "tests/sim/sim_fixture.h"

namespace {

using namespace sim;
using simtest::IsCheck;
using simtest::IsGood;
using Sim = simtest::SimTest;

// Generation 2 writes the buffered data with a WRITE FILEMARKS of zero marks and IMMED; generation 3
// keeps it buffered. Without IMMED both write it.
TEST_F(Sim, ImmediateFilemarksFlushOnGenerationTwoOnly) {
    struct Row {
        const char* product;
        bool immediateFlushes;
    };
    for (const Row& row : {Row{"VRK TQ80", true}, Row{"VRK TQ 40/80", true}, Row{"VRK TQ160", true},
                           Row{"VRK-M2", false}, Row{"VRK-P3", false}, Row{"VRK1", false}}) {
        makeDrive(row.product);
        ASSERT_TRUE(IsGood(writeVariable(65536))) << row.product;
        ASSERT_TRUE(IsGood(writeFilemarks(0, true))) << row.product;
        ASSERT_TRUE(IsGood(tur())) << row.product;
        EXPECT_EQ(drive().position().buffered, row.immediateFlushes ? 0u : 1u) << row.product;
        ASSERT_TRUE(IsGood(writeFilemarks(0))) << row.product;
        EXPECT_EQ(drive().position().buffered, 0u) << row.product;
    }
}

// A megabyte of zeros, compressed, still uses a sixty-fourth of it on tape: the tape-remaining count
// of the sense data (in 4 KiB units) goes down by four after it is written, and after it is read from
// BOT.
TEST_F(Sim, CompressedDataTakesAtLeastItsShareOfTape) {
    makeDrive("VRK-M2");
    drive().setCompression(true);
    auto remaining = [&] {
        std::vector<uint8_t> s;
        EXPECT_TRUE(IsGood(requestSense(s, 30)));
        return be::get32(&s[25]);
    };
    const uint32_t atBot = remaining();
    const std::vector<uint8_t> zeros(65536, 0);
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(IsGood(writeVariable(zeros)));
    ASSERT_TRUE(IsGood(writeFilemarks(0)));
    EXPECT_EQ(drive().counters().tapeBytesWritten, 16u * 1024);
    EXPECT_EQ(atBot - remaining(), 4u);
    ASSERT_TRUE(IsGood(rewind()));
    EXPECT_EQ(remaining(), atBot);
    std::vector<uint8_t> b;
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(IsGood(readVariable(b, 65536)));
    EXPECT_EQ(atBot - remaining(), 4u);
    EXPECT_EQ(b, zeros);
}

// A profile that ignores an opcode's reserved bits does so also for the commands that check their
// CDB themselves (attribute and maintenance commands); the control byte keeps its rule.
TEST_F(Sim, IgnoredReservedBitsHoldForCommandsThatCheckTheirOwnCdb) {
    struct Row {
        std::vector<uint8_t> cdb;  // a reserved bit set
        uint8_t byte;              // the field pointer of a drive that looks at it
    };
    const Row rows[] = {
        {{0x8D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 6},
        {{0xCD, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 4},
        {{0xA4, 0x26, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 1},
    };
    for (const Row& r : rows) {
        makeDrive("VRK-M2");
        EXPECT_TRUE(IsCheck(send(r.cdb), key::kIllegalRequest, asc::kInvalidFieldInCdb)) << int(r.cdb[0]);
        Profile p = profileByName("VRK-M2");
        p.reservedBitsIgnored.set(r.cdb[0]);
        makeDrive(p);
        EXPECT_TRUE(IsGood(send(r.cdb))) << int(r.cdb[0]);
        std::vector<uint8_t> control = r.cdb;
        control.at(control.size() - 1) = 0x04;
        EXPECT_TRUE(IsCheck(send(control), key::kIllegalRequest, asc::kInvalidFieldInCdb)) << int(r.cdb[0]);
    }
}

}  // namespace

namespace {

using namespace sim;
using simtest::IsCheck;
using simtest::IsCheckAt;
using simtest::IsGood;
using Sim = simtest::SimTest;

// LOAD UNLOAD by generation: the HOLD bit (byte 4 bit 3) is reserved before generation 3, and LOAD
// with EOT is refused without a field pointer (05/00/00) on generation 2, pointing at byte 4 bit 2
// on generation 3.
TEST_F(Sim, LoadUnloadHoldAndEotByGeneration) {
    makeDrive("VRK TQ160");
    EXPECT_TRUE(IsCheckAt(send({0x1B, 0, 0, 0, 0x08, 0}), key::kIllegalRequest, {0x24, 0x00}, 0xCB, 4));
    EXPECT_TRUE(IsCheck(send({0x1B, 0, 0, 0, 0x05, 0}), key::kIllegalRequest, {0x00, 0x00}));
    makeDrive("VRK-M2");
    EXPECT_TRUE(IsCheckAt(send({0x1B, 0, 0, 0, 0x05, 0}), key::kIllegalRequest, {0x24, 0x00}, 0xCA, 4));
    EXPECT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0x08, 0})));  // held
}

}  // namespace

namespace {

using namespace sim;
using simtest::IsCheck;
using simtest::IsCheckAt;
using simtest::IsGood;
using Sim = simtest::SimTest;

// A cleaning cartridge threads without calibrating, raises TapeAlert flag 11 and cleans (NOT READY
// 30/03) for the profile's time, then the drive ejects it and keeps it out, even with auto-reload.
// The cloth cartridge is refused (30/00, then ejected) by the generation-3 drives only; a worn-out
// one by every drive.
TEST_F(Sim, CleaningCartridgesCleanThenLeaveOrAreRefusedByGeneration) {
    struct Row {
        const char* product;
        CleaningMedia media;
        bool worn;
        bool cleans;
    };
    const Row rows[] = {
        {"VRK TQ160", CleaningMedia::Cloth, false, true},  {"VRK TQ160", CleaningMedia::Abrasive, false, true},
        {"VRK-M2", CleaningMedia::Cloth, false, false},    {"VRK-M2", CleaningMedia::Abrasive, false, true},
        {"VRK-P3", CleaningMedia::Cloth, false, false},    {"VRK TQ160", CleaningMedia::Abrasive, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.product) + (row.media == CleaningMedia::Cloth ? " cloth" : " abrasive") +
                     (row.worn ? " worn" : ""));
        DriveOptions o;
        o.autoReload = true;
        Drive& d = makeDrive(row.product, o);
        const Timing& t = d.profile().timing;
        // TapeAlert flag 11 (LOG SENSE page 0x2E; reading the page clears the flags).
        auto flag11 = [&] {
            std::vector<uint8_t> page;
            EXPECT_TRUE(IsGood(readData({0x4D, 0x00, 0x2E, 0, 0, 0, 0, 0x01, 0x44, 0}, page, 324)));
            return page.size() > 58 ? page[58] : 0xFF;
        };
        flag11();  // the flags of the data cartridge, read away
        d.removeCartridge();
        CartridgeSpec spec = d.defaultCartridgeSpec(MediumKind::Cleaning);
        spec.cleaning = row.media;
        spec.cleaningAccepted = !row.worn;
        d.insertCartridge(d.newCartridge(spec), true);
        EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kBecomingReady));
        clock().sleepFor(t.load + std::chrono::seconds(1));
        if (!row.cleans) {
            EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kIncompatibleMedium));
            clock().sleepFor(t.rejectDelay);
            EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kMediumNotPresent));
            continue;
        }
        EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kCleaningCartridgeInstalled)) << "threaded, not calibrated";
        EXPECT_EQ(1, flag11());
        EXPECT_EQ(0, flag11()) << "read once";
        clock().sleepFor(t.cleaning - std::chrono::seconds(2));
        EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kCleaningCartridgeInstalled)) << "still cleaning";
        clock().sleepFor(std::chrono::seconds(2));
        EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kMediumNotPresent));
        EXPECT_EQ(nullptr, d.cartridge());
        clock().sleepFor(t.reloadDelay + std::chrono::seconds(30));
        EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kMediumNotPresent)) << "not reloaded";
    }
}

// A drive writes only the formats it reports writable: on VRK-M2 the VRK1 and TQ-160 cartridges,
// on VRK TQ160 the VRK1 cartridge, refuse WRITE and WRITE FILEMARKS with DATA PROTECT 30/05 (a
// READ meets the end of data as on any blank cartridge); and MODE SELECT takes no other density for
// such a cartridge than its own.
TEST_F(Sim, FormatsReadButNotWritten) {
    struct Row {
        const char* product;
        uint8_t mediumType, density;
        bool writes;
        uint8_t otherDensity;  // a density the drive selects for the cartridges it writes
    };
    const Row rows[] = {
        {"VRK-M2", 0x85, 0x40, false, 0},       {"VRK-M2", 0x90, 0x50, false, 0},
        {"VRK-M2", 0x90, 0x51, true, 0},        {"VRK TQ160", 0x85, 0x40, false, 0x50},
        {"VRK TQ160", 0x90, 0x50, true, 0x98},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.product) + " density " + std::to_string(row.density));
        Drive& d = makeDrive(row.product);
        CartridgeSpec spec = d.defaultCartridgeSpec();
        spec.mediumType = row.mediumType;
        spec.density = row.density;
        d.removeCartridge();
        d.insertCartridge(d.newCartridge(spec), false);
        std::vector<uint8_t> b;
        EXPECT_TRUE(IsCheck(readVariable(b, 4096), key::kBlankCheck, asc::kEndOfData));
        if (row.writes) {
            EXPECT_TRUE(IsGood(writeVariable(4096)));
            EXPECT_TRUE(IsGood(writeFilemarks(1)));
        } else {
            EXPECT_TRUE(IsCheck(writeVariable(4096), key::kDataProtect, asc::kCannotWriteFormat));
            EXPECT_TRUE(IsCheck(writeFilemarks(1), key::kDataProtect, asc::kCannotWriteFormat));
            EXPECT_TRUE(IsGood(writeFilemarks(0))) << "nothing to write";
        }
        // MODE SELECT(6) with a block descriptor of the density: the medium's own is taken; another
        // only where the drive writes the cartridge and selects it.
        auto select = [&](uint8_t density) {
            return writeData({0x15, 0x10, 0, 0, 12, 0}, {0, 0, 0x10, 8, density, 0, 0, 0, 0, 0, 0, 0});
        };
        EXPECT_TRUE(IsGood(select(row.density)));
        EXPECT_TRUE(IsGood(select(0x7F)));
        if (row.otherDensity) {
            const ScsiResult r = select(row.otherDensity);
            if (row.writes) EXPECT_TRUE(IsGood(r));
            else EXPECT_TRUE(IsCheckAt(r, key::kIllegalRequest, asc::kInvalidFieldInParameterList, 0x8F, 4));
        }
    }
}

}  // namespace
