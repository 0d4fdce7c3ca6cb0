// Glacet Media from its menu command: the 16-byte attribute commands and the 12-byte SATA forms,
// the filemark at BOT, the cartridge made write-once, the refusals, and the ready wait that only
// Stop Test ends.
#include <gtest/gtest.h>

#include "sim/faults.h"
#include "tests/tools/engineering_fixture.h"

namespace toolstest {
namespace {

using devicetest::bytesHex;

const char* const kTitle = "\n<TS>Waiting for media to calibrate...Please wait...\n";

class GlacetMedia : public EngineeringFixture {
protected:
    afx::ui::ScriptedDriver::DialogRecord makeWorm(bool filemark, bool sata) {
        return run(ID_TOOLS_GLACET_MEDIA, IDD_GLACET_MEDIA, [filemark, sata](afx::ui::DialogScript& s) {
            if (filemark) s.check(IDC_WORM_FILEMARK);
            if (sata) s.check(IDC_WORM_SATA);
            s.click(IDC_WORM_EXECUTE);
        });
    }
    bool cartridgeIsWorm() {
        return drive_->withCore([](sim::DriveCore& c) { return c.cartridge && c.cartridge->worm(); });
    }
    std::string commands() const {
        std::string s;
        for (const auto& r : sent()) s += bytesHex(r.cdb) + "\n";
        return s;
    }
    // MEDIUM TYPE as the drive answers it before the run.
    Bytes mediumType(bool sata) {
        Bytes cdb = sata ? Bytes{0xCC, 0, 0, 0, 0x04, 0x08, 0, 0, 0, 10, 0, 0}
                         : Bytes{0x8C, 0, 0, 0, 0, 0, 0, 0, 0x04, 0x08, 0, 0, 0, 10, 0, 0};
        Bytes data(10, 0);
        EXPECT_EQ(g_pCurrentDevice->SendCdbIn(cdb.data(), static_cast<int>(cdb.size()), 10, data.data(), 1, 30, 0, 1), 0u);
        return data;
    }
};

struct Form {
    const char* profile;
    bool sata;
    const char* read;
    const char* write;
};

class GlacetForms : public GlacetMedia, public ::testing::WithParamInterface<Form> {};

TEST_P(GlacetForms, AFilemarkAtBotThenMediumTypeWrittenBackAs0x80) {
    const Form& f = GetParam();
    start({.profile = f.profile});
    Bytes attribute = mediumType(f.sata);
    EXPECT_EQ(bytesHex(Bytes(attribute.begin() + 4, attribute.begin() + 6)), "04 08");
    makeWorm(true, f.sata);

    EXPECT_EQ(newLog(), std::string(kTitle) +
                            "<TS>Process media to make it possible for Glacet creation\n<TS>Writing filemark at BOT\n"
                            "<TS>Forcing media into Glacet media\n<TS>Creating a Glacet tape was successful\n");
    EXPECT_EQ(commands(), std::string("00 00 00 00 00 00\n01 00 00 00 00 00\n00 00 00 00 00 00\n10 00 00 00 01 00\n") +
                              f.read + "\n" + f.write + "\n");
    const auto got = sent();
    EXPECT_EQ(got[1].timeout, 1200u);
    EXPECT_EQ(got[3].timeout, 300u);
    EXPECT_EQ(got[4].timeout, 30u);
    EXPECT_EQ(got[4].length, 10u);
    EXPECT_EQ(got[5].timeout, 300u);
    attribute[9] = 0x80;
    EXPECT_EQ(got[5].dataOut, attribute) << "the bytes read, with the value 0x80";

    // The cartridge is write-once: the data after the filemark cannot be overwritten.
    EXPECT_TRUE(cartridgeIsWorm());
    BYTE block[512] = {};
    ASSERT_EQ(g_pCurrentDevice->Rewind(0, 1, 1200), 0u);
    EXPECT_EQ(g_pCurrentDevice->Write6(0, sizeof block, block, sizeof block, 1, 300), 0x02075095u);
}

INSTANTIATE_TEST_SUITE_P(Interfaces, GlacetForms,
                         ::testing::Values(Form{"VRK-M2", false, "8C 00 00 00 00 00 00 00 04 08 00 00 00 0A 00 00",
                                                "8D 00 00 00 00 00 00 00 00 00 00 00 00 0A 00 00"},
                                           Form{"VRK-M2/MORVALE/SATA", true, "CC 00 00 00 04 08 00 00 00 0A 00 00",
                                                "CD 00 00 00 00 00 00 00 00 0A 00 00"}),
                         [](const auto& info) { return std::string(info.param.sata ? "Sata" : "Scsi"); });

TEST_F(GlacetMedia, ABlankCartridgeNeedsNoFilemark) {
    start();
    const auto d = makeWorm(false, false);
    EXPECT_EQ(newLog(), std::string(kTitle) +
                            "<TS>Process media to make it possible for Glacet creation\n<TS>Skipping filemark at BOT\n"
                            "<TS>Forcing media into Glacet media\n<TS>Creating a Glacet tape was successful\n");
    EXPECT_TRUE(sentOf(0x10).empty());
    EXPECT_TRUE(cartridgeIsWorm());
    EXPECT_STREQ(d.caption, "Dialog");
}

TEST_F(GlacetMedia, ARefusedAttributeCommandLeavesTheCartridgeAsItWas) {
    start();
    {
        // READ ATTRIBUTE refused: nothing is written.
        auto fault = drive_->faults().failCommand(
            sim::status::kCheckCondition, sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
            {.opcode = 0x8C});
        makeWorm(true, false);
        EXPECT_EQ(newLog(), std::string(kTitle) +
                                "<TS>Process media to make it possible for Glacet creation\n<TS>Writing filemark at BOT\n"
                                "<TS>Forcing media into Glacet media\n" +
                                deviceTexts() + "<TS>Creating a Glacet tape was unsuccessful\n");
        EXPECT_TRUE(sentOf(0x8D).empty());
        EXPECT_FALSE(cartridgeIsWorm());
    }
    // A cartridge holding data and no filemark at BOT: the drive refuses the value.
    BYTE block[512] = {};
    ASSERT_EQ(g_pCurrentDevice->Rewind(0, 1, 1200), 0u);
    ASSERT_EQ(g_pCurrentDevice->Write6(0, sizeof block, block, sizeof block, 1, 300), 0u);
    makeWorm(false, false);
    ASSERT_EQ(sentOf(0x8D).size(), 1u);
    EXPECT_EQ(sent().back().cdb[0], 0x8D);
    EXPECT_EQ(newLog(), std::string(kTitle) +
                            "<TS>Process media to make it possible for Glacet creation\n<TS>Skipping filemark at BOT\n"
                            "<TS>Forcing media into Glacet media\n" +
                            deviceTexts() + "<TS>Creating a Glacet tape was unsuccessful\n");
    EXPECT_FALSE(cartridgeIsWorm());
}

TEST_F(GlacetMedia, WithoutACartridgeTheWaitLastsUntilStopTest) {
    start();
    drive_->removeCartridge();
    runAndStop(ID_TOOLS_GLACET_MEDIA, IDD_GLACET_MEDIA, [](afx::ui::DialogScript& s) { s.click(IDC_WORM_EXECUTE); },
               0x00, 50);
    EXPECT_EQ(newLog(), std::string(kTitle) +
                            "<TS>Creating a Glacet tape was unsuccessful\n"
                            "<TS>-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n");
    EXPECT_EQ(sentOf(0x00).size(), 50u);
    EXPECT_EQ(sent().size(), 50u);
}

}  // namespace
}  // namespace toolstest
