// What the functional tests 18 to 38 do by product, level and Stop Test, their names and counts by
// mode, the record a clone starts with, and test 28's data patterns.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "canned/pft18.h"
#include "canned/pft20.h"
#include "canned/pft22.h"
#include "canned/pft24.h"
#include "canned/pft26.h"
#include "canned/pft28.h"
#include "canned/pft32.h"
#include "canned/pft38.h"
#include "platform/crt/rand.h"
#include "sim/asc.h"
#include "tests/canned/functional_fixture.h"

namespace cannedtest {
namespace {

const std::string kSeparator(82, '-');

std::vector<uint8_t> RawList(char digit) {
    std::vector<uint8_t> l{0x00, 0x00, 0x10, 0x00, 0x3E, 0x12};
    for (char ch : std::string("EnaLogSnsRawErr ")) l.push_back(uint8_t(ch));
    l.push_back(uint8_t(digit));
    l.push_back(0x00);
    return l;
}

// The MODE SELECTs whose list is the raw error rate switch.
size_t RawSelects(const std::vector<Sent>& selects) {
    size_t n = 0;
    for (const Sent& s : selects) n += s.list == RawList('1') || s.list == RawList('0');
    return n;
}

// --- "Pelmar 7TQ52-311": no compression select, raw select or log page ------------------------------

struct PelmarCase {
    const char* label;
    std::function<CTestObj*()> make;
    uint64_t cartridgeMb;
    size_t modeSenses, modeSelects;  // of page 0x0F, those the test still sends
    uint32_t firstId;                // of the first record written
};

void PrintTo(const PelmarCase& c, std::ostream* os) { *os << c.label; }

class Pelmar : public FunctionalFixture, public ::testing::WithParamInterface<PelmarCase> {};

TEST_P(Pelmar, SendsNoCompressionSelectRawSelectOrLogPage) {
    const PelmarCase& c = GetParam();
    startWith("Pelmar 7TQ52-311", c.cartridgeMb);
    const bool pft38 = std::string(c.label) == "PFT38";
    // Test 38 is stopped at its first READ: its opening and first group are what differ.
    sim::FaultScope stop;
    if (pft38)
        stop = faults().failCommand(sim::status::kCheckCondition,
                                    sim::Sense::fixed(sim::key::kMediumError, sim::asc::kUnrecoveredReadError),
                                    {.opcode = 0x08});
    // The drive's own compression setting, which the selects that still go out carry.
    CModeSense6Cdb own(0x0F, 0);
    ASSERT_EQ(buffer_.ExecuteCdb(own), 1);
    const BYTE ownCompression = own.DataByte(4 + 2);
    clearSent();
    std::unique_ptr<CTestObj> test(c.make());
    EXPECT_EQ(runObject(*test), pft38 ? 0 : 1) << lastLog_;
    EXPECT_EQ(countOf(0x4D), 0u);
    const std::vector<Sent> selects = sentOf(0x15);
    EXPECT_EQ(RawSelects(selects), 0u);
    EXPECT_EQ(countOf(0x1A), c.modeSenses);
    EXPECT_EQ(selects.size(), c.modeSelects);
    // Test 28's page without descriptor is set for its pattern (compression off for ratio 1.0).
    const BYTE selected = std::string(c.label) == "PFT28" ? 0x40 : ownCompression;
    for (const Sent& s : selects) EXPECT_EQ(s.list[s.list.size() - 14], selected) << c.label;
    const std::vector<uint32_t> ids = writeIds();
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids[0], c.firstId);
    EXPECT_FALSE(Has(lastLog_, "Rewrites = ")) << lastLog_;
    EXPECT_FALSE(Has(lastLog_, "Bad Write Blocks"));
}

const PelmarCase kPelmarCases[] = {
    // The fixed block length and variable mode of each pass still go to the drive.
    {"PFT18", [] { return new CPFT18TestObj(0); }, 64, 1, 4, 1},
    {"PFT20", [] { return new CPFT20TestObj(0); }, 64, 0, 0, 2},
    // The block length of every group, in both phases.
    {"PFT22", [] { return new CPFT22TestObj(0); }, 128, 2, 2040, 4},
    {"PFT24", [] { return new CPFT24TestObj(0); }, 512, 0, 0, 5},
    // The buffered-mode select of each pass, with block length 0.
    {"PFT26", [] { return new CPFT26TestObj(0); }, 64, 1, 4, 3},
    // The page without descriptor in the write and read phases; the locate phase's sense.
    {"PFT28", [] { return new CPFT28TestObj(0, 0); }, 16, 3, 2, 2},
    {"PFT32", [] { return new CPFT32TestObj(0); }, 128, 1, 128, 5},
    {"PFT38", [] { return new CPFT38TestObj(0); }, 64, 0, 0, 3},
};

INSTANTIATE_TEST_SUITE_P(Tests, Pelmar, ::testing::ValuesIn(kPelmarCases),
                         [](const auto& info) { return std::string(info.param.label); });

// --- raw error rates (VRK-M2, VRK TQ160) and counter reports (others) ---------------------------------

class Reports : public FunctionalFixture {
protected:
    // The drive corrects one write and two reads of the run.
    void correctSome() {
        sim::Drive* d = drive_.get();
        editAnswers([d](const sim::ScsiRequest& r, sim::ScsiResult&, int nth) {
            if (r.cdb[0] == 0x0A && nth == 3) d->withCore([](sim::DriveCore& c) { c.counters.writeErrorsCorrected += 1; });
            if (r.cdb[0] == 0x08 && (nth == 5 || nth == 7))
                d->withCore([](sim::DriveCore& c) { c.counters.readErrorsCorrected += 1; });
        });
    }
};

class RawRates : public Reports, public ::testing::WithParamInterface<const char*> {};

TEST_P(RawRates, AreLoggedAndStored) {
    startWith(GetParam(), 64);
    correctSome();
    CPFT18TestObj test(0);
    ASSERT_EQ(runObject(test), 1) << lastLog_;
    // 161 blocks written, 161 read back and two short reads after every locate.
    EXPECT_TRUE(Has(lastLog_, "<TS>Bad Write Blocks = 1.\nTotal Write Blocks = 161.\nRaw Write error = 0.006211.\n"
                              "Raw Write Rate Out of Limits!\n"
                              "<TS>Bad Read Blocks = 2.\nTotal Read Blocks = 483.\nRaw Read error = 0.004141.\n"
                              "Raw Read Rate Out of Limits!\n<TS>WriteReadLocate.\n"))
        << lastLog_;
    EXPECT_DOUBLE_EQ(test.GetResultRecord().m_dRawWriteErrorRate, 1.0 / 161);
    EXPECT_DOUBLE_EQ(test.GetResultRecord().m_dRawReadErrorRate, 2.0 / 483);
    // Switched on after the compression select, off after the log pages.
    const std::vector<Sent> selects = sentOf(0x15);
    ASSERT_GE(selects.size(), 3u);
    EXPECT_EQ(selects[1].list, RawList('1'));
    EXPECT_EQ(selects.back().list, RawList('0'));
    EXPECT_EQ(RawSelects(selects), 2u);
    EXPECT_FALSE(Has(lastLog_, "Rewrites"));
}

INSTANTIATE_TEST_SUITE_P(Products, RawRates, ::testing::Values("VRK-M2", "VRK TQ160"),
                         [](const auto& info) { return std::string(info.param).substr(4); });

TEST_F(Reports, OtherProductsGetTheCounterReports) {
    startWith("HVRK600", 64);
    correctSome();
    CPFT18TestObj test(0);
    ASSERT_EQ(runObject(test), 1) << lastLog_;
    EXPECT_TRUE(Has(lastLog_, "<TS>Rewrites = 0.\nWrite errors corrected = 1.\n"
                              "<TS>Rereads = 0.\nRead errors corrected = 2.\n<TS>WriteReadLocate.\n"))
        << lastLog_;
    EXPECT_EQ(RawSelects(sentOf(0x15)), 0u);
    EXPECT_EQ(test.GetResultRecord().m_dRawWriteErrorRate, 0.0);
    EXPECT_FALSE(Has(lastLog_, "Bad Write Blocks"));

    // Test 28 keeps the corrected counts in the rate fields; the HVRK600 is not asked to erase.
    correctSome();
    clearSent();
    CPFT28TestObj t28(0, 0);
    ASSERT_EQ(runObject(t28), 1) << lastLog_;
    EXPECT_EQ(t28.GetResultRecord().m_dRawWriteErrorRate, 1.0);
    EXPECT_EQ(t28.GetResultRecord().m_dRawReadErrorRate, 2.0);
    EXPECT_EQ(countOf(0x19), 0u);
}

class EraseList : public FunctionalFixture, public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(EraseList, Test28ErasesAwayFromBotOnTheProductsThatRefuseIt) {
    const auto [product, listed] = GetParam();
    startWith(product, 16);
    CPFT28TestObj test(0, 0);
    ASSERT_EQ(runObject(test), 1) << lastLog_;
    const std::vector<Sent> erases = sentOf(0x19);
    ASSERT_EQ(erases.size(), listed ? 1u : 0u);
    if (listed) {
        EXPECT_EQ(erases[0].cdb[1], 0x01);  // long, not immediate
        EXPECT_EQ(erases[0].senseByte2, 0x05);
    }
}

INSTANTIATE_TEST_SUITE_P(Products, EraseList,
                         ::testing::Values(std::pair{"VRK-M2", true}, std::pair{"VRK TQ160", true},
                                           std::pair{"VRK1", true}, std::pair{"VRK TQ80", true},
                                           std::pair{"UltraVRK1", false}, std::pair{"HVRK320", false}),
                         [](const auto& info) {
                             std::string n = info.param.first;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// --- levels ---------------------------------------------------------------------------------------

std::vector<uint8_t> Opcodes(const std::vector<Sent>& sent) {
    std::vector<uint8_t> ops;
    for (const Sent& s : sent) ops.push_back(s.op());
    return ops;
}

TEST_F(FunctionalFixture, AtLevel2Test18FailsTests20And24PassAndNoneOfThemSendsASingleStep) {
    startWith("VRK-M2", 64);
    struct Row {
        std::function<CTestObj*()> make;
        int verdict;
    } rows[] = {{[] { return new CPFT18TestObj(0); }, 0},
                {[] { return new CPFT20TestObj(0); }, 1},
                {[] { return new CPFT24TestObj(0); }, 1},
                {[] { return new CPFT26TestObj(0); }, 1},
                {[] { return new CPFT32TestObj(0); }, 1},
                {[] { return new CPFT38TestObj(1); }, 1}};
    for (const Row& r : rows) {
        std::unique_ptr<CTestObj> test(r.make());
        SCOPED_TRACE(std::string(test->GetName()));
        clearSent();
        EXPECT_EQ(runObject(*test, 2), r.verdict);
        // The product identification of the start routine and the serial number of Run.
        EXPECT_EQ(Opcodes(sent()), (std::vector<uint8_t>{0x12, 0x12}));
        EXPECT_TRUE(Has(lastLog_, r.verdict ? " test passed\n" : " test failed\n"));
        EXPECT_FALSE(Has(lastLog_, "*** FAILED Step"));
    }
}

TEST_F(FunctionalFixture, Test22AtLevel2ReadsWhatAnEarlierRunWrote) {
    startWith("VRK-M2", 128);
    CPFT22TestObj writer(0);
    ASSERT_EQ(runObject(writer), 1) << lastLog_;
    clearSent();
    CPFT22TestObj reader(0);
    ASSERT_EQ(runObject(reader, 2), 1) << lastLog_;
    EXPECT_EQ(countOf(0x0A), 0u);
    EXPECT_EQ(countOf(0x10), 0u);
    EXPECT_EQ(countOf(0x08), 4u * 255);
    EXPECT_FALSE(Has(lastLog_, "Start Write Test."));
    EXPECT_TRUE(Has(lastLog_, "<TS>Start Read Tests.\n<TS>Rewinding.\n<TS>Start Read Pass.\n<TS>Start Read Loop.\n"));
    clearSent();
    CPFT22TestObj none(0);
    EXPECT_EQ(runObject(none, 3), 1);
    EXPECT_EQ(Opcodes(sent()), (std::vector<uint8_t>{0x12, 0x12}));
}

TEST_F(FunctionalFixture, Test28RunsItsPhasesByTypeAndLevel) {
    startWith("VRK-M2", 16);
    struct Row {
        int type, level;
        bool writes, reads, locates;
    } rows[] = {
        {0, 0, true, true, true},    {0, 1, true, true, true},   {0, 2, false, true, true},
        {0, 3, false, false, true},  {0, 4, false, false, false}, {1, 0, true, true, false},
        {1, 2, false, true, false},  {2, 0, true, false, false},  {2, 2, false, false, false},
        {3, 0, false, true, false},  {3, 3, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "type " << r.type << " level " << r.level);
        clearSent();
        CPFT28TestObj test(0, r.type);
        EXPECT_EQ(runObject(test, r.level), 1) << lastLog_;
        EXPECT_EQ(countOf(0x0A) > 0, r.writes);
        // The read phase reads the records; the locate phase reads none.
        EXPECT_EQ(countOf(0x08) > 0, r.reads);
        EXPECT_EQ(countOf(0x2B) > 0, r.locates);
        EXPECT_EQ(Has(lastLog_, "<TS>Completed Write Tests.\n"), r.writes);
        EXPECT_EQ(Has(lastLog_, "<TS>Completed Read Tests.\n"), r.reads);
        EXPECT_EQ(Has(lastLog_, "<TS>Completed Locate Tests.\n"), r.locates);
    }
}

// --- Stop Test ---------------------------------------------------------------------------------------

TEST_F(FunctionalFixture, StopTestFailsTheTestAtItsNextStep) {
    startWith("VRK-M2", 64);
    // The user presses Stop Test while the fifth WRITE of pass 0 is with the drive.
    editAnswers([](const sim::ScsiRequest& r, sim::ScsiResult&, int nth) {
        if (r.cdb[0] == 0x0A && nth == 5) g_bUserAbort = 1;
    });
    CPFT18TestObj test(0);
    EXPECT_EQ(runObject(test), 0);
    g_bUserAbort = 0;
    // That WRITE started before the press and ends well; the next one is the failed step.
    EXPECT_TRUE(Has(lastLog_, FailedStep(4, " Pass = 0, WriteLoop = 6, ReadLoop = 0, Locate = 0.",
                                         FailedSend("Write 6") + "\n Failed Write6, fixed block 0x2000.")))
        << lastLog_;
    EXPECT_EQ(countOf(0x0A), 6u);
}

TEST_F(FunctionalFixture, StopTestEndsTest28sLoopsWithoutTheTotals) {
    startWith("VRK-M2", 16);
    // Pressed after a good WRITE: the loop ends, and the filemark step is the one that fails.
    editAnswers([](const sim::ScsiRequest& r, sim::ScsiResult&, int nth) {
        if (r.cdb[0] == 0x0A && nth == 20) g_bUserAbort = 1;
    });
    CPFT28TestObj test(0, 0);
    EXPECT_EQ(runObject(test), 0);
    EXPECT_FALSE(Has(lastLog_, "records written"));
    EXPECT_EQ(test.GetBytesWritten(), 0u);
    EXPECT_TRUE(Has(lastLog_, FailedStep(23, " RecCount = 0x0.", " FAILED - Issue WriteFM into EOM."))) << lastLog_;
    g_bUserAbort = 0;

    // A written tape, then Stop Test pressed during the read loop: on to the log page, which fails
    // (30 records read, the log page step 2 + 30 + 1).
    editAnswers({});
    CPFT28TestObj writer(0, 2);
    ASSERT_EQ(runObject(writer), 1) << lastLog_;
    editAnswers([](const sim::ScsiRequest& r, sim::ScsiResult&, int nth) {
        if (r.cdb[0] == 0x08 && nth == 30) g_bUserAbort = 1;
    });
    CPFT28TestObj reader(0, 3);
    EXPECT_EQ(runObject(reader), 0);
    g_bUserAbort = 0;
    EXPECT_FALSE(Has(lastLog_, "records read"));
    EXPECT_EQ(reader.GetBytesRead(), 0u);
    EXPECT_TRUE(Has(lastLog_, FailedStep(33, " RecCount = 0x0.",
                                         "Action of this step: Send - Log Sense.\nFAILED to send - Log Sense!\n"
                                         "\n Failed - Issue Log Sense Read Error.")))
        << lastLog_;
}

// A drive that ends its data with BLANK CHECK and no additional sense (00/00, as tgtd does): test
// 28's read phase ends there as at the end of data, with its totals, and the test passes.
TEST_F(FunctionalFixture, Test28ReadsUpToABlankCheckWithoutAdditionalSense) {
    startWith("VRK-M2", 16);
    CPFT28TestObj writer(0, 2);
    ASSERT_EQ(runObject(writer), 1) << lastLog_;
    const size_t records = countOf(0x0A);  // the early-warning record is on the tape too
    ASSERT_GT(records, 0u);
    // The filemark after the records comes back as that end of data.
    editAnswers([](const sim::ScsiRequest& r, sim::ScsiResult& res, int) {
        if (r.cdb[0] == 0x08 && res.senseLength > 13 && res.sense[2] == 0x80) {
            res.sense[2] = 0x08;
            res.sense[12] = 0x00;
            res.sense[13] = 0x00;
        }
    });
    clearSent();
    CPFT28TestObj reader(0, 3);
    EXPECT_EQ(runObject(reader), 1) << lastLog_;
    EXPECT_EQ(countOf(0x08), records + 1);
    EXPECT_TRUE(Has(lastLog_, "Number of 0xFFFE records read = " + [records] {
                    char b[16];
                    std::snprintf(b, sizeof b, "0x%X.", static_cast<unsigned>(records));
                    return std::string(b);
                }())) << lastLog_;
    EXPECT_EQ(reader.GetBytesRead(), 65534u * records);
    EXPECT_FALSE(Has(lastLog_, "*** FAILED Step"));
}

// --- names and counts ------------------------------------------------------------------------------

struct Probe18 : CPFT18TestObj {
    using CPFT18TestObj::CPFT18TestObj;
    using CPFT18TestObj::m_nBlockLength;
    using CPFT18TestObj::m_nBlocksPerCommand;
    using CPFT18TestObj::m_nWriteBound;
};
struct Probe20 : CPFT20TestObj {
    using CPFT20TestObj::CPFT20TestObj;
    using CPFT20TestObj::m_nBackupSets;
    using CPFT20TestObj::m_nRecordFactor;
};
struct Probe22 : CPFT22TestObj {
    using CPFT22TestObj::CPFT22TestObj;
    using CPFT22TestObj::m_nBlockCountLimit;
    using CPFT22TestObj::m_nOuterCount;
};
struct Probe24 : CPFT24TestObj {
    using CPFT24TestObj::CPFT24TestObj;
    using CPFT24TestObj::m_nOuterCount;
    using CPFT24TestObj::m_nRecordsPerFile;
};
struct Probe26 : CPFT26TestObj {
    using CPFT26TestObj::CPFT26TestObj;
    using CPFT26TestObj::m_nOuterPasses;
    using CPFT26TestObj::m_nRecordCount;
};
struct Probe28 : CPFT28TestObj {
    using CPFT28TestObj::CPFT28TestObj;
    using CPFT28TestObj::m_nBlockLength;
    using CPFT28TestObj::m_nLocateCount;
};
struct Probe32 : CPFT32TestObj {
    using CPFT32TestObj::CPFT32TestObj;
    using CPFT32TestObj::m_nOuterPasses;
    using CPFT32TestObj::m_nPasses;
    using CPFT32TestObj::m_nRecordCount;
};
struct Probe38 : CPFT38TestObj {
    using CPFT38TestObj::CPFT38TestObj;
    using CPFT38TestObj::m_nBigLoopPasses;
    using CPFT38TestObj::m_nRecordCount;
};

TEST(FunctionalForms, NamesAndCountsByMode) {
    struct Row {
        std::function<CTestObj*(int)> make;
        const char* title;  // after "PFT" / "DVT"
    } rows[] = {
        {[](int m) { return new CPFT18TestObj(m); }, "18 - Write/Read/Locate, Fixed Mode."},
        {[](int m) { return new CPFT20TestObj(m); }, "20 - Emulate backup applications."},
        {[](int m) { return new CPFT22TestObj(m); }, "22 - Write/Read Number incrementing, Length decrementing."},
        {[](int m) { return new CPFT24TestObj(m); }, "24 - Write Read Space."},
        {[](int m) { return new CPFT26TestObj(m); }, "26 - Write Stop Writes and Read."},
        {[](int m) { return new CPFT28TestObj(m, 0); }, "28 - Write, Read, Locate to EOM."},
        {[](int m) { return new CPFT32TestObj(m); }, "32 - Appends"},
        {[](int m) { return new CPFT38TestObj(m); }, "38 - WriteReadAllRepeatTest."},
    };
    for (const Row& r : rows) {
        for (int mode : {0, 1, 2}) {
            std::unique_ptr<CTestObj> t(r.make(mode));
            const std::string expected = mode == 2 ? "" : std::string(mode == 0 ? "PFT" : "DVT") + r.title;
            EXPECT_EQ(std::string(t->GetName()), expected);
        }
    }
    // Test 28 is named by its type in the PFT form only.
    const char* types[] = {"PFT28 - Write, Read, Locate to EOM.", "Write, Read full tape.", "Write full tape.",
                           "Read full tape.", ""};
    for (int type = 0; type < 5; ++type) {
        EXPECT_EQ(std::string(CPFT28TestObj(0, type).GetName()), types[type]);
        EXPECT_EQ(std::string(CPFT28TestObj(1, type).GetName()), "DVT28 - Write, Read, Locate to EOM.");
    }

    // The counts of the forms (the DVT runs of 20, 22 and 38 are the long tests).
    for (int mode : {0, 1}) {
        const bool pft = mode == 0;
        Probe18 t18(mode);
        EXPECT_EQ(t18.m_nWriteBound[0], 20u);
        EXPECT_EQ(t18.m_nWriteBound[1], 10u);
        Probe20 t20(mode);
        EXPECT_EQ(t20.m_nBackupSets, pft ? 25u : 100u);
        EXPECT_EQ(t20.m_nRecordFactor, pft ? 25u : 100u);
        Probe22 t22(mode);
        EXPECT_EQ(t22.m_nBlockCountLimit, 256u);
        EXPECT_EQ(t22.m_nOuterCount, pft ? 4u : 40u);
        Probe24 t24(mode);
        EXPECT_EQ(t24.m_nOuterCount, 63u);
        EXPECT_EQ(t24.m_nRecordsPerFile, pft ? 200u : 1000u);
        Probe26 t26(mode);
        EXPECT_EQ(t26.m_nOuterPasses, pft ? 4u : 8u);
        EXPECT_EQ(t26.m_nRecordCount, pft ? 20u : 40u);
        Probe28 t28(mode, 0);
        EXPECT_EQ(t28.m_nLocateCount, pft ? 100u : 200u);
        EXPECT_EQ(t28.GetMaxRecords(), 6684468u);
        Probe32 t32(mode);
        EXPECT_EQ(t32.m_nRecordCount, pft ? 23u : 200u);
        Probe38 t38(mode);
        EXPECT_EQ(t38.m_nBigLoopPasses, pft ? 32u : 100u);
        EXPECT_EQ(t38.m_nRecordCount, pft ? 1000u : 2000u);
    }
    // Another mode sets only what does not depend on it.
    Probe18 t18(2);
    EXPECT_EQ(t18.m_nWriteBound[0], 0u);
    EXPECT_EQ(t18.m_nBlockLength[1], 0x10000u);
    EXPECT_EQ(t18.m_nBlocksPerCommand[0], 8u);
    Probe22 t22(2);
    EXPECT_EQ(t22.m_nBlockCountLimit, 256u);
    EXPECT_EQ(t22.m_nOuterCount, 0u);
    Probe32 t32(2);
    EXPECT_EQ(t32.m_nPasses, 64u);
    EXPECT_EQ(t32.m_nOuterPasses, 1u);
    EXPECT_EQ(t32.m_nRecordCount, 0u);
    Probe28 t28(2, 0);
    EXPECT_EQ(t28.m_nLocateCount, 0u);
    EXPECT_EQ(t28.m_nBlockLength, 0xFFFEu);
}

TEST_F(FunctionalFixture, ACloneStartsWithAnEmptyRecordAndKeepsTheRest) {
    startWith("Pelmar 7TQ52-311", 16);
    CPFT28TestObj test(0, 0);
    ASSERT_EQ(runObject(test), 1) << lastLog_;
    EXPECT_FALSE(test.GetResultRecord().m_strErrorMessage.IsEmpty());
    std::unique_ptr<CTestObj> clone(test.Clone());
    auto* copy = dynamic_cast<CPFT28TestObj*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy->GetName()), "PFT28 - Write, Read, Locate to EOM.");
    EXPECT_EQ(std::string(copy->GetProductId()), "Pelmar 7TQ52-311");
    EXPECT_EQ(copy->GetBytesWritten(), test.GetBytesWritten());
    EXPECT_TRUE(copy->GetResultRecord().m_strErrorMessage.IsEmpty());
    EXPECT_TRUE(copy->GetResultRecord().m_strTestId.IsEmpty());

    // A failed test: the clone's record is empty too.
    CPFT18TestObj failed(0);
    EXPECT_EQ(runObject(failed, 2), 0);
    EXPECT_FALSE(failed.GetResultRecord().m_strTestId.IsEmpty());
    std::unique_ptr<CTestObj> again(failed.Clone());
    EXPECT_TRUE(dynamic_cast<CPFT18TestObj&>(*again).GetResultRecord().m_strTestId.IsEmpty());
}

// --- logging ---------------------------------------------------------------------------------------

TEST_F(FunctionalFixture, AtVerbosityZeroTest18LogsItsAlwaysLinesAndTheRecord) {
    startWith("VRK-M2", 64);
    CPFT18TestObj test(0);
    ASSERT_EQ(runObject(test), 1);
    EXPECT_EQ(lastLog_,
              "<TS>Starting PFT18 - Write/Read/Locate, Fixed Mode.  v/1.0\n"
              "<TS>Start WriteReadLocate Tests.\n"
              "<TS>Rewinding.\n"
              "<TS>Start write loop.\n<TS>Start read loop.\n<TS>Start locate loop.\n"
              "<TS>Start write loop.\n<TS>Start read loop.\n<TS>Start locate loop.\n"
              "<TS>Bad Write Blocks = 0.\nTotal Write Blocks = 161.\nRaw Write error = 0.000000.\n"
              "<TS>Bad Read Blocks = 0.\nTotal Read Blocks = 483.\nRaw Read error = 0.000000.\n"
              "<TS>WriteReadLocate.\n"
              "<TS>Tester: \n<TS>Drive ID: U000000401\n<TS>Test ID: PFT18 - Write/Read/Locate, Fixed Mode.\n"
              "<TS>Cartridge ID: \n<TS>CDB: \n<TS>Error msg: \n"
              "<TS>PFT18 - Write/Read/Locate, Fixed Mode. test passed\n"
              "<TS>" + kSeparator + "\n");
}

TEST_F(FunctionalFixture, AtVerbosityThreeTheVerboseLinesAppear) {
    startWith("VRK-M2", 128);
    CPFT32TestObj test(0);
    ASSERT_EQ(runObject(test, 0, 3), 1);
    EXPECT_EQ(lastLog_.substr(0, lastLog_.find("<TS>Start write loop.\n")),
              "<TS>Starting PFT32 - Appends  v/1.0\n"
              "<TS>Start Append Tests.\n<TS>Start Append Tests.\n"
              "<TS>Rewinding.\n"
              "<TS>Start Test.\n"
              "<TS>Mode Sense/Select Compression off.\n"
              "<TS>Mode Sense/Select RawErrorRatesOn.\n"
              "<TS>Log Select to clear retries.\n"
              "<TS>Start Pass = 0.\n"
              "<TS>Set Mode Select fixed block length to 0x10000.\n"
              "<TS>Get beginning of file position.\n");
    EXPECT_TRUE(Has(lastLog_, "<TS>Start write loop.\n<TS>Write fixed block length(0x10000) x 0x17 records.\n"
                              "<TS>Write6 fixed block length 0x10000.\n"));
    EXPECT_TRUE(Has(lastLog_, "<TS>Locate to beginning of file position.\n<TS>Read6 fixed block length 0x10000.\n"
                              "<TS>Check ID\n"));
    EXPECT_TRUE(Has(lastLog_, "<TS>Start write loop append.\n<TS>Write fixed block length(0xFDF6) x 0x5 records.\n"));
    EXPECT_TRUE(Has(lastLog_, "<TS>Log errors.\n<TS>Bad Write Blocks = 0.\n"));
    EXPECT_TRUE(Has(lastLog_, "<TS>Mode Sense/Select RawErrorRatesOff.\n<TS>Rewind.\n<TS>Completed Append Tests.\n"));
}

// --- test 28's data patterns -------------------------------------------------------------------------

TEST_F(FunctionalFixture, Test28FillsItsRecordsForTheCompressionRatio) {
    startWith("VRK-M2", 16);
    const BYTE a[15] = {0x00, 0x00, 0xFD, 0x5A, 0xA5, 0x5A, 0x00, 0xA5, 0x00, 0x5A, 0x00, 0xFD, 0x00, 0x00, 0x5A};
    std::vector<BYTE> data(100, 0x77);
    CPFT28TestObj test(0, 0);
    // Ratio 1.0: pattern A where it fits whole; random bytes (below 255) at every 2nd and 5th
    // offset; the bytes after the last whole copy keep what they held.
    test.SetBuffer(1.0, data.data(), 100, "");
    crt::srand(1);
    std::vector<BYTE> expected(100, 0x77);
    for (int at = 0; at + 15 <= 100; at += 15) std::memcpy(&expected[size_t(at)], a, 15);
    for (int at = 0; at < 100; at += 2) expected[size_t(at)] = BYTE(crt::rand() % 255);
    for (int at = 0; at < 100; at += 5) expected[size_t(at)] = BYTE(crt::rand() % 255);
    EXPECT_EQ(data, expected);
    // A later call does not seed again: it goes on from the 70 draws of the first.
    test.SetBuffer(0.89, data.data(), 100, "");
    crt::srand(1);
    for (int i = 0; i < 70; ++i) crt::rand();
    for (auto& b : expected) b = BYTE(crt::rand() % 255);
    EXPECT_EQ(data, expected);
    test.SetBuffer(29.0, data.data(), 100, "");
    EXPECT_EQ(data, std::vector<BYTE>(100, 0));
    // An unhandled ratio leaves the data alone and says so.
    drv().clearRecords();
    drv().answerMessageBox(IDOK, "Unhandled");
    test.SetBuffer(7.0, data.data(), 100, "");
    EXPECT_EQ(data, std::vector<BYTE>(100, 0));
    const auto boxes = drv().messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(std::string(boxes[0].text), "PROGRAM ERROR:CPFT28TestObj::SetBuffer():Unhandled compression ratio");
}

TEST_F(FunctionalFixture, Test28LocatesToBlock0WhenTheEndOfDataLeavesNoRange) {
    // An end of data at block 0 (a blank tape) or at block 1.
    startWith("VRK-M2", 16);
    for (int records : {0, 1}) {
        SCOPED_TRACE(records);
        if (records) {
            CWrite6Cdb write(0);
            write.SetVariable(buffer_.GetData(0), 1024, 0);
            ASSERT_EQ(buffer_.ExecuteCdb(write), 1);
        }
        clearSent();
        CPFT28TestObj test(0, 0);
        ASSERT_EQ(runObject(test, 3), 1) << lastLog_;
        const std::vector<Sent> locates = sentOf(0x2B);
        ASSERT_EQ(locates.size(), 101u);
        for (const Sent& l : locates) EXPECT_EQ(l.cdb[3] | l.cdb[4] | l.cdb[5] | l.cdb[6], 0);
    }
}

}  // namespace
}  // namespace cannedtest
