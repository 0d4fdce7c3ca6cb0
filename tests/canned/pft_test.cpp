// PFT02 and PFT04 (and their DVT forms) on virtual drives of the products they know: what they
// send, what they log, their gates by product and level, and the failed-step reports a drive that
// answers otherwise earns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "canned/pft02.h"
#include "canned/pft04.h"
#include "sim/bytes.h"
#include "tests/canned/canned_fixture.h"

namespace cannedtest {
namespace {

using devicetest::bytesHex;

// The logs print this rule as a line of exactly 82 dashes, so the expected texts below break if
// the width changes.
const std::string kSeparator(82, '-');

class Pft : public CannedFixture {};

class PftProducts : public CannedFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(PftProducts, BothTestsPassInBothFormsAndTheDvtFormSendsWhatThePftFormSends) {
    start(GetParam());
    // The first index picks the test (0 for PFT02, 1 for PFT04) and the second the constructor
    // argument, where 0 gives the PFT form and 1 the DVT form. All four runs use one drive without
    // a restart, so each run must leave it fit for the next.
    std::vector<std::string> sent[2][2];
    for (int mode : {0, 1}) {
        CPFT02TestObj pft02(mode);
        // The list of received commands is emptied before each run, because the comparisons below
        // take cdbs() as the commands of that run alone.
        drive_->clear();
        EXPECT_EQ(runObject(pft02), 1) << lastLog_;
        EXPECT_EQ(pft02.GetResult(), 1);
        EXPECT_TRUE(pft02.GetResultRecord().m_bPassed);
        EXPECT_TRUE(Has(lastLog_, std::string(pft02.GetName()) + " test passed\n")) << lastLog_;
        sent[0][mode] = cdbs();
        const bool dds4 = Has(lastLog_, "<TS>DDS4 does not support several commands in PFT02.\n");
        // Comparing the two truth values checks both directions: the line must appear on the
        // Pelmar and must be absent on the other products.
        EXPECT_EQ(dds4, std::string(GetParam()) == "Pelmar 7TQ52-311");

        CPFT04TestObj pft04(mode);
        drive_->clear();
        EXPECT_EQ(runObject(pft04), 1) << lastLog_;
        EXPECT_TRUE(Has(lastLog_, std::string(pft04.GetName()) + " test passed\n")) << lastLog_;
        sent[1][mode] = cdbs();
    }
    // Whole lists are compared, so the order of the commands and every CDB byte must agree between
    // the forms, not just the number of commands.
    EXPECT_EQ(sent[0][0], sent[0][1]);
    EXPECT_EQ(sent[1][0], sent[1][1]);
    if (std::string(GetParam()) == "Pelmar 7TQ52-311") {
        // PFT02: the product INQUIRY and the serial number INQUIRY, nothing that moves the tape.
        EXPECT_EQ(sent[0][0], (std::vector<std::string>{"12 00 00 00 3A 00", "12 01 80 00 0E 00"}));
        // PFT04: no mode pages, no block limits.
        EXPECT_EQ(Count(sent[1][0], "1A"), 0u);
        EXPECT_EQ(Count(sent[1][0], "15"), 0u);
        EXPECT_EQ(Count(sent[1][0], "05"), 0u);
        // 4C is LOG SELECT and 34 is READ POSITION. The 17 position checks are the same number as
        // on the other products, so what the Pelmar leaves out is set-up work and not positioning.
        EXPECT_EQ(Count(sent[1][0], "4C"), 1u);
        EXPECT_EQ(Count(sent[1][0], "34"), 17u);
    } else {
        // 1A and 5A are MODE SENSE in its six-byte and ten-byte forms. The fault tests further
        // down pick a reply by its number, so they depend on counts like these.
        EXPECT_EQ(Count(sent[0][0], "1A"), 7u);
        EXPECT_EQ(Count(sent[0][0], "5A"), 4u);
        EXPECT_EQ(Count(sent[0][0], "34"), 26u);
        EXPECT_EQ(Count(sent[1][0], "34"), 17u);
        EXPECT_EQ(Count(sent[1][0], "05"), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Products, PftProducts,
                         ::testing::Values("VRK-M2", "VRK TQ160", "VRK1", "UltraVRK1", "Pelmar 7TQ52-311"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "Pelmar 7TQ52-311" becomes "Pelmar_7TQ52_311".
                             // The names must also stay distinct after the replacement. The cast
                             // is needed because isalnum is undefined for negative char values.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST_F(Pft, Pft02WritesItsPatternWithStepNumberTags) {
    start("VRK-M2");
    CPFT02TestObj test(0);
    ASSERT_EQ(runObject(test), 1) << lastLog_;
    const auto got = drive_->received();
    // The tags are compared in sending order. As they follow the step counter, a step added or
    // taken out ahead of a write shifts the later numbers.
    EXPECT_EQ(WriteTags(got), (std::vector<uint32_t>{0, 0, 2, 22, 24, 26, 28, 31, 34}));
    // The 0x50-byte record carries the 0xF5 fill after its tag.
    for (const auto& r : got)
        if (r.cdb[0] == 0x0A && bytesHex(r.cdb) == "0A 00 00 00 50 00") {
            // Offset 4 is the first byte behind the four-byte tag and 0x4F the last of the 0x50
            // bytes, so the two checks hold both ends of the fill.
            EXPECT_EQ(r.dataOut[4], 0xF5);
            EXPECT_EQ(r.dataOut[0x4F], 0xF5);
        }
    // The fixed write: three blocks of 0x5554 after the block length was set.
    bool fixed = false;
    for (const auto& r : got)
        if (bytesHex(r.cdb) == "0A 01 00 00 03 00") {
            fixed = true;
            // In fixed mode the CDB counts blocks, here 3, while the transfer is 3 x 0x5554 =
            // 0xFFFC bytes.
            EXPECT_EQ(r.length, 3u * 0x5554);
            EXPECT_EQ(r.dataOut[0], 0xFF);  // the first block's stamp lies under the 0xFF fill
            // The other two blocks keep their big-endian stamps, 1 at offset 0x5554 and 2 at
            // offset 0xAAA8.
            EXPECT_EQ(sim::be::get32(&r.dataOut[0x5554]), 1u);
            EXPECT_EQ(sim::be::get32(&r.dataOut[2 * 0x5554]), 2u);
        }
    EXPECT_TRUE(fixed);
    // It leaves the tape at BOP with compression off.
    EXPECT_EQ(drive_->position().object, 0u);
    // The compression state is asked of the drive with a new MODE SENSE for page 0x0F. The command
    // is asserted to succeed first, because the bits mean nothing without a reply.
    CModeSense6Cdb sense(0x0F, 0);
    ASSERT_EQ(buffer_.ExecuteCdb(sense), 1);
    EXPECT_FALSE(sense.IsCompressionOn());
}

TEST_F(Pft, Pft04OnVerbosityZeroLogsOnlyItsAlwaysLines) {
    start("VRK-M2");
    CPFT04TestObj test(0);
    ASSERT_EQ(runObject(test), 1);
    // The whole log is compared, so an additional line at verbosity zero fails the test as surely
    // as a missing one.
    EXPECT_EQ(lastLog_,
              "<TS>Starting PFT04 - Basic Positioning  v/1.0\n"
              "<TS>Start PositioningTests.\n"
              "<TS>Rewinding.\n"
              "<TS>Start Positioning Tests.\n"
              "<TS>  MaxBlockLimits received = 0xFFFFFE.\n"
              "<TS>Rewinding.\n"
              "<TS>Completed Positioning Tests.\n"
              "<TS>Tester: \n"
              "<TS>Drive ID: U000000401\n"
              "<TS>Test ID: PFT04 - Basic Positioning\n"
              "<TS>Cartridge ID: \n"
              "<TS>CDB: \n"
              "<TS>Error msg: \n"
              "<TS>PFT04 - Basic Positioning test passed\n"
              "<TS>" + kSeparator + "\n");
    // Its writes are tagged with the step counter, and it leaves the tape at BOP.
    EXPECT_EQ(WriteTags(drive_->received()), (std::vector<uint32_t>{4, 6, 8, 10, 13, 16}));
    EXPECT_EQ(drive_->position().object, 0u);
    // The frame's progress bar got the run's end.
    drv().pump();
    // The bar is read after the pump because a posted message has no effect until the queue is
    // run. That is why the control shows 100 while the object itself still reports 90.
    EXPECT_EQ(barControl(1505).pos, 100);
    EXPECT_EQ(test.GetProgress(), 90);  // the last SetProgress; Run's 100 is only posted
}

TEST_F(Pft, VerbosityThreeAddsTheStepLines) {
    start("VRK-M2");
    CPFT04TestObj pft04(0);
    // The second argument is the level and the third the verbosity. Level 0 runs the complete
    // test.
    ASSERT_EQ(runObject(pft04, 0, 3), 1);
    // One search string spans all five lines, so their order and adjacency are checked too. The
    // doubled heading is the unconditional line, also seen at verbosity zero, next to the step
    // line with the same text; "Rewind." is the step line in front of the unconditional
    // "Rewinding.".
    EXPECT_TRUE(Has(lastLog_, "<TS>Starting Basic Positioning Tests.\n<TS>Start PositioningTests.\n<TS>Start PositioningTests.\n<TS>Rewind.\n<TS>Rewinding.\n"))
        << lastLog_;
    EXPECT_TRUE(Has(lastLog_, "<TS>Read6 into FileMark, expect status 02.\n"));
    CPFT02TestObj pft02(0);
    ASSERT_EQ(runObject(pft02, 0, 2), 1);
    EXPECT_TRUE(Has(lastLog_, "<TS>Start ModeSense6 F Test.\n<TS>Start ModeSense6 F Test.\n<TS>Rewinding.\n")) << lastLog_;
    // The step lines do not all open at the same verbosity: the doubled group heading is already
    // there at 2, but "Rewind." is not.
    EXPECT_FALSE(Has(lastLog_, "<TS>Rewind.\n"));
}

TEST_F(Pft, Pft04OnThePelmarCountsTwoStepsLower) {
    start("Pelmar 7TQ52-311");
    CPFT04TestObj test(0);
    ASSERT_EQ(runObject(test), 1) << lastLog_;
    // On the VRK-M2 the same six writes carry 4, 6, 8, 10, 13 and 16. The Pelmar run skips the
    // block limits and mode page work, and each tag is two lower.
    EXPECT_EQ(WriteTags(drive_->received()), (std::vector<uint32_t>{2, 4, 6, 8, 11, 14}));
    EXPECT_FALSE(Has(lastLog_, "MaxBlockLimits"));

    // The first WRITE refused: step 2 in the report.
    drive_->clear();
    auto refuse = drive_->faults().failCommand(sim::status::kCheckCondition,
                                               sim::Sense::fixed(sim::key::kMediumError, sim::asc::kWriteError),
                                               {.opcode = 0x0A});
    CPFT04TestObj again(0);
    EXPECT_EQ(runObject(again), 0);
    // The reported step is the same 2 that tags the first write in the list above, so a report can
    // be matched with the record on tape.
    EXPECT_TRUE(Has(lastLog_, "*** FAILED Step 2***\nAction of this step: Send - Write 6.\n")) << lastLog_;
    EXPECT_TRUE(Has(lastLog_, "\n FAILED - Issue Write6 1 V 0x8000\n"));
}

TEST_F(Pft, LevelGates) {
    start("VRK-M2");
    // PFT02 at level 2: only the read-position group.
    CPFT02TestObj two(0);
    // Level 2 is enough for PFT02 to pass, although the mode sense group is left out.
    EXPECT_EQ(runObject(two, 2), 1) << lastLog_;
    EXPECT_FALSE(Has(lastLog_, "Start ModeSense6 F Test."));
    EXPECT_TRUE(Has(lastLog_, "Completed Read Positions."));
    EXPECT_EQ(Count(cdbs(), "5A"), 0u);

    // PFT02 at level 3: passes at once, and PFT04 at level 2: fails at once; neither sends more
    // than its two inquiries.
    struct Gate {
        int level;
        bool pft04;
        // The value Run must return; it also decides whether the log ends with "passed" or
        // "failed".
        int result;
    } gates[] = {{3, false, 1}, {7, false, 1}, {2, true, 0}, {3, true, 0}};
    for (const Gate& g : gates) {
        SCOPED_TRACE(testing::Message() << "level " << g.level << (g.pft04 ? " PFT04" : " PFT02"));
        drive_->clear();
        // Both arms are cast to the base class because the conditional operator needs one common
        // type for the two different pointers.
        std::unique_ptr<CTestObj> test(g.pft04 ? static_cast<CTestObj*>(new CPFT04TestObj(0))
                                               : static_cast<CTestObj*>(new CPFT02TestObj(0)));
        EXPECT_EQ(runObject(*test, g.level), g.result);
        // The list is exact: a gated run still identifies the drive, asking for the product first
        // and the serial number second, and then sends nothing more.
        EXPECT_EQ(cdbs(), (std::vector<std::string>{"12 00 00 00 3A 00", "12 01 80 00 0E 00"}));
        EXPECT_TRUE(Has(lastLog_, g.result ? " test passed\n" : " test failed\n"));
    }
}

TEST_F(Pft, RunWithoutBufferOrLogFailsSilently) {
    start("VRK-M2");
    CPFT02TestObj test(0);
    CTestContext context;
    // The context gets a log but no test buffer. With a log at hand, the empty text below shows
    // that Run chose to write nothing.
    context.m_pLog = &log_;
    // The mark is taken after start(), so lines logged while the drive was set up do not count
    // against the silence checked below.
    const int from = mark();
    EXPECT_EQ(test.Run(context), 0);
    EXPECT_EQ(test.GetResult(), 0);
    EXPECT_EQ(logSince(from), "");
    EXPECT_TRUE(drive_->received().empty());
}

TEST_F(Pft, ASpaceIntoBlankTapeThatSucceedsFailsStep8WithTheTapeState) {
    start("VRK-M2");
    // Byte 1 equal to 0 selects spacing over blocks, and byte 4 is the low byte of the count. A
    // backspace by one block has FF there, since -1 is sent as FF FF FF, and so keeps its normal
    // answer.
    editReplies(0x11, [](const sim::ScsiRequest& r, sim::ScsiResult& res, int) {
        if (r.cdb[1] == 0 && r.cdb[4] == 1) res = sim::ScsiResult{};  // GOOD, no sense
    });
    // The run goes through the dialog because the lines checked further down, the dump heading and
    // the closing verdict, follow the test's own report.
    const std::string log = runDialog({IndexOf("PFT02 - Basic SCSI Commands")});
    // Five tape entries: a record of 0x50 bytes, a filemark and three blocks of 0x5554 bytes. The
    // position text ends with them, while the state text goes on to what later entries hold.
    const std::string tape = "0x50Block/FM/0x5554Block/0x5554Block/0x5554Block/";
    // Entries 0 to 8: entry 7 still holds the record the mode-page group wrote there.
    const std::string state = tape + "0x4Block/";
    EXPECT_TRUE(Has(log, "<TS>" + kSeparator + "\n*** FAILED Step 8***\n"
                         "Action of this step: Send - Space.\n"
                         "Expected: GOOD Status\n"
                         "\n Failed - Issue Space one Block into Blank Tape.\n"
                         "<TS>Current State of Tape:\n" + state + "\n"
                         "<TS>Current RPosition on Tape:\n" + tape + "\n"))
        << log;
    EXPECT_TRUE(Has(log, "<TS>" + kSeparator + "\n<TS>PFT02 - Basic SCSI Commands test failed\n<TS>" + kSeparator +
                             "\n<TS> ---------------- Processing Failed Test --------------------\n"
                             "<TS> - The following is a dump of the last command...\n"))
        << log;
    EXPECT_TRUE(Has(log, "<TS>Execution FAILED.\n"));
    EXPECT_FALSE(Has(log, "All execution completed SUCCESSFULLY!"));
    EXPECT_TRUE(Has(log, "Drive ID: U000000401\n"));
}

TEST_F(Pft, ACommandThatMustStopButFailsOtherwiseReportsItsStatus) {
    start("VRK-M2");
    editReplies(0x11, [](const sim::ScsiRequest& r, sim::ScsiResult& res, int) {
        // BUSY is status 8, neither GOOD nor the status 2 this step waits for. It therefore earns
        // a report with both status numbers, unlike the GOOD answer in the previous test.
        if (r.cdb[1] == 0 && r.cdb[4] == 1) res = sim::ScsiResult{.status = sim::status::kBusy};
    });
    CPFT02TestObj test(0);
    EXPECT_EQ(runObject(test), 0);
    EXPECT_TRUE(Has(lastLog_, "*** FAILED Step 8***\nAction of this step: Send - Space.\nExpected: GOOD Status\n"
                              "FAILED to send - Space!\n\nIssue Space one Block into Blank Tape,  Expected bad status = 2,\n"
                              "  Received status = 8.\n"))
        << lastLog_;
}

TEST_F(Pft, ReadPositionByteZeroIsComparedWhole) {
    struct Case {
        const char* what;
        int nth;       // which READ POSITION is changed
        // The value put over byte 0, where 0x80 means beginning and 0x40 end of partition. The
        // 0xC0 case matters most: a test of the 0x80 bit alone would accept it. The "d" after the
        // received value belongs to the logged text.
        BYTE byte0;
        const char* report;
    } cases[] = {
        // The first READ POSITION is at BOP: 0x40 is no BOP there.
        {"EOP bit at BOP", 1, 0x40, "*** FAILED Step 0***\nNo BOP\n  Expected Byte[0] = 0x80, Received = 0x40d.\n"},
        {"BOP and EOP together", 1, 0xC0, "*** FAILED Step 0***\nNo BOP\n  Expected Byte[0] = 0x80, Received = 0xC0d.\n"},
        // The second is after the first record: byte 0 must be 0.
        {"EOP bit mid-tape", 2, 0x40, "*** FAILED Step 2***\nNo EOP\n  Expected Byte[0] = 0x0, Received = 0x40d.\n"},
    };
    start("VRK-M2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count nth starts at 1 for each newly installed hook: the second case changes reply 1
        // again although the first run has already used the drive.
        editReplies(0x34, [c](const sim::ScsiRequest& r, sim::ScsiResult&, int nth) {
            if (nth == c.nth) r.data[0] = c.byte0;
        });
        CPFT02TestObj test(0);
        // Level 2 limits PFT02 to its read-position group, so replies 1 and 2 belong to that
        // group.
        EXPECT_EQ(runObject(test, 2), 0);
        EXPECT_TRUE(Has(lastLog_, c.report)) << lastLog_;
    }
}

TEST_F(Pft, AWrongPositionFailsWithBothPositions) {
    start("VRK-M2");
    // PFT04's second READ POSITION follows the backspace over three filemarks (step 19, position
    // 12): one further on fails it.
    editReplies(0x34, [](const sim::ScsiRequest& r, sim::ScsiResult&, int nth) {
        // The block location is a big-endian number in bytes 4 to 7, so it is read, raised by one
        // and written back in that order: 0xC becomes 0xD.
        if (nth == 2) sim::be::put32(r.data + 4, sim::be::get32(r.data + 4) + 1);
    });
    CPFT04TestObj test(0);
    EXPECT_EQ(runObject(test), 0);
    EXPECT_TRUE(Has(lastLog_, "*** FAILED Step 19***\nIncorrect Read Position,\n"
                              "  Expected Position = 0xC,  Received Position = 0xD.\n"
                              "<TS>Current State of Tape:\n"))
        << lastLog_;
    // The report leaves the positions' text in the result record.
    EXPECT_EQ(std::string(test.GetResultRecord().m_strStepText),
              "Current RPosition on Tape:\n0x8000Block/FM/0x4000Block/FM/0x2000Block/FM/FM/0xFFFEBlock/FM/FM/"
              "0x1000Block/FM/");
}

TEST_F(Pft, AMediaTypeOutsideTheProductTableFailsTheModeSenseCheck) {
    start("VRK-M2");
    // Byte 1 of the six-byte reply is the medium type. The hook changes every such reply, so the
    // first one that is checked, in step 4, ends the run.
    editReplies(0x1A, [](const sim::ScsiRequest& r, sim::ScsiResult&, int) { r.data[1] = 0x33; });
    CPFT02TestObj test(0);
    EXPECT_EQ(runObject(test), 0);
    EXPECT_TRUE(Has(lastLog_, "*** FAILED Step 4***\n FAILED - Issue Mode Sense6.\n"
                              "  Expected Media Type-[1]=0 or 0x85 or 0x90,  Received 0x33.\n"))
        << lastLog_;

    // Media type 0 passes for any product.
    editReplies(0x1A, [](const sim::ScsiRequest& r, sim::ScsiResult&, int) { r.data[1] = 0x00; });
    CPFT02TestObj again(0);
    EXPECT_EQ(runObject(again), 1) << lastLog_;
}

TEST_F(Pft, TheTenByteModeSenseIsCheckedAtItsOwnOffsets) {
    start("VRK TQ160");
    // The ten-byte reply's density (byte 8) outside the product's two.
    editReplies(0x5A, [](const sim::ScsiRequest& r, sim::ScsiResult&, int nth) {
        // The ten-byte header is 8 bytes long, so the density opens the block descriptor at byte
        // 8; behind the four-byte header of the six-byte form it would be at byte 4. Reply 4 is
        // the last of the run, and the three before it must pass.
        if (nth == 4) r.data[8] = 0x51;  // the second MS10+ of step 9
    });
    CPFT02TestObj test(0);
    EXPECT_EQ(runObject(test), 0);
    EXPECT_TRUE(Has(lastLog_, "*** FAILED Step 9***\n FAILED - Issue Mode Sense10.\n"
                              "  Expected Density Code-[8]= 0x48 or 0x50 ,  Received 0x51.\n"))
        << lastLog_;
}

TEST_F(Pft, GranularityZeroOnAVrkDriveFailsTheBlockLimitChecks) {
    start("VRK-M2");
    // Byte 0 of the block limits reply is the granularity. The hook stays in force for both runs
    // below, and each test finds the fault at its own step: 21 in PFT02 and 3 in PFT04.
    editReplies(0x05, [](const sim::ScsiRequest& r, sim::ScsiResult&, int) { r.data[0] = 0; });
    CPFT02TestObj pft02(0);
    EXPECT_EQ(runObject(pft02), 0);
    EXPECT_TRUE(Has(lastLog_, "*** FAILED Step 21***\n"));
    EXPECT_TRUE(Has(lastLog_, "\n FAILED - Read Block Limits - Granularity\n"
                              "  Expected Granularity-[0] = 1, Received-[0] = 0.\n"))
        << lastLog_;

    CPFT04TestObj pft04(0);
    EXPECT_EQ(runObject(pft04), 0);
    EXPECT_TRUE(Has(lastLog_, "*** FAILED Step 3***\n FAILED - Issue Read Block Limits.\n"
                              "  Expected Granularity-[0]= 1,  Received 0.\n"))
        << lastLog_;
}

TEST_F(Pft, TheMaximumBlockLengthIsThatOfTheProduct) {
    start("UltraVRK1");
    // 0xFFFFFE is the maximum with which the VRK-M2 passes, as its log above shows. The UltraVRK1
    // must report 0xFFFFFC, so a limit that is right for one product fails another.
    editReplies(0x05, [](const sim::ScsiRequest& r, sim::ScsiResult&, int) { sim::be::put24(r.data + 1, 0xFFFFFE); });
    CPFT04TestObj test(0);
    EXPECT_EQ(runObject(test), 0);
    EXPECT_TRUE(Has(lastLog_, "*** FAILED Step 3***\n FAILED - Read Block Limits.\n"
                              "  MaxBlockLimits,   should be 0xFFFFFC,    received 0xFFFFFE.\n"))
        << lastLog_;
}

TEST_F(Pft, AClonedTestKeepsTheTapeStateAndStartsWithAnEmptyRecord) {
    start("VRK-M2");
    CPFT04TestObj test(1);
    ASSERT_EQ(runObject(test), 1);
    // The caller owns the clone, and the unique_ptr releases it even when an assertion leaves the
    // test early.
    std::unique_ptr<CTestObj> clone(test.Clone());
    auto* copy = dynamic_cast<CPFT04TestObj*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy->GetName()), "DVT04 - Basic Positioning");
    EXPECT_EQ(std::string(copy->GetProductId()), "VRK-M2");
    // Object 13 is the 0x3A98 (15000) byte record that the original run wrote. The clone has sent
    // nothing itself, so the entry can only come from the copied state.
    EXPECT_EQ(std::string(copy->GetTapeState(13)), "0x3A98Block/");
    EXPECT_TRUE(copy->GetResultRecord().m_strTestId.IsEmpty());
    // Only 0 and 1 select a form; an object made with 2 has an empty name.
    EXPECT_EQ(std::string(CPFT02TestObj(2).GetName()), "");
}

}  // namespace
}  // namespace cannedtest
