// MODE SENSE: the mode parameter data checks on a prepared read buffer, every object run of both
// generations, the faults its sub-tests catch, and the transfer mode the page control test gives
// back.
#include <memory>
#include <string>
#include <vector>

#include "compliance/tests/native_pages/modesel.h"
#include "compliance/tests/native_pages/modesense.h"
#include "sim/mode_pages.h"
#include "tests/compliance/framework/object_run_fixture.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::RecordingDrive;
using vrktest::Verdict;

// ---- the checks on a prepared "R" -------------------------------------------------------------

class ModeDataChecks : public vrktest::UtilitiesFixture {
protected:
    // The base SetUp comes first and the drive is connected before either object is built.
    // TearDown goes the other way.
    void SetUp() override {
        UtilitiesFixture::SetUp();
        connect("VRK-M2");
        gen2_ = std::make_unique<ModesenseVrk2Morvale>();
        gen3_ = std::make_unique<ModesenseVrk3Morvale>();
    }
    // Both objects go before the base TearDown, so neither of them outlives the connection and the
    // state that the base fixture set up.
    void TearDown() override {
        gen2_.reset();
        gen3_.reset();
        UtilitiesFixture::TearDown();
    }
    // "R" from offset 0.
    static void reply(const std::vector<ui8>& bytes) {
        // Writes just the bytes it is given. What an earlier reply left in "R" beyond them stays
        // there, so a row must spell out each byte that the check under test reads.
        for (ui32 i = 0; i < bytes.size(); ++i) put_byte("R", i, bytes[i]);
    }
    // Held by pointer so that SetUp can build them after connect(); as plain members they would be
    // constructed before SetUp runs.
    std::unique_ptr<ModesenseVrk2Morvale> gen2_;
    std::unique_ptr<ModesenseVrk3Morvale> gen3_;
};

// Most rows change one thing against a good header. A row asks that its own line is in the log,
// not that it is the sole complaint, so a new row should break a single byte to show which check
// caught it.
TEST_F(ModeDataChecks, TheSixByteHeader) {
    const struct {
        std::vector<ui8> header;
        // Tells the check whether a block descriptor is expected, which decides the value wanted
        // in byte 3. The same header ending in 0x08 passes with 1 and fails with 0, where byte 3
        // must be 0x00.
        int descriptor;
        // Doubles as a truth value in the loop, where it is compared with contains(), so it has to
        // stay 0 or 1.
        ui16 result;
        const char* line;
    } kRows[] = {
        {{0x0B, 0x90, 0x10, 0x08}, 1, 0, " - Passed validation of the data header (CDB-6)"},
        {{0x0B, 0x90, 0x10, 0x08}, 0, 1, " - Mode sense data header byte #3(0x0003) != 0x00"},
        {{0x0B, 0x90, 0x10, 0x00}, 0, 0, " - Passed validation of the data header (CDB-6)"},
        {{0x0B, 0x90, 0x10, 0x08}, 2, 0, " - Passed validation of the data header (CDB-6)"},  // 2 counts as set
        {{0x0C, 0x90, 0x10, 0x08}, 1, 1, " - Mode sense data header byte #0(0x0000) != 0x0B"},
        {{0x0B, 0x86, 0x10, 0x08}, 1, 1, " - Mode sense data header byte #1(0x0001) is invalid"},
        {{0x0B, 0x85, 0x20, 0x08}, 1, 1, " - Mode sense data header byte #2(0x0002) is invalid"},  // buffered mode 2
        {{0x0B, 0x81, 0x91, 0x08}, 1, 1, " - Mode sense data header byte #2(0x0002) is invalid"},  // speed 1
        {{0x0B, 0x00, 0x80, 0x08}, 1, 0, " - Passed validation of the data header (CDB-6)"},
    };
    for (const auto& r : kRows) {
        SCOPED_TRACE(r.line);
        // The log is emptied for each row; otherwise a pass or failure line of the row before
        // could satisfy the checks below.
        log().clear();
        reply(r.header);
        // The 11 is the value byte 0 must hold, 0x0B, which is why the row starting with 0x0C
        // fails at byte 0.
        EXPECT_EQ(r.result, gen2_->ValidateModeDataHeader6(11, r.descriptor));
        EXPECT_TRUE(log().contains(r.line));
        // Compares both ways: a failing row must log the failure line and the failed-test banner,
        // and a passing row must log neither.
        EXPECT_EQ(r.result, log().contains(" - Failed validation of the data header (CDB-6)"));
        EXPECT_EQ(r.result, log().contains(" ---------------- Processing Failed Test --------------------"));
    }
}

// The ten-byte form of the same check, with its length spread over bytes 0 and 1 and the
// descriptor length in byte 7. The rows also put a non-zero value in bytes 4 and 6, which have to
// be 0.
TEST_F(ModeDataChecks, TheTenByteHeader) {
    const struct {
        std::vector<ui8> header;
        ui16 result;
        const char* line;
    } kRows[] = {
        {{0x00, 0x1A, 0x90, 0x10, 0, 0, 0, 8}, 0, " - Passed validation of the data header (CDB-10)"},
        {{0x01, 0x1A, 0x90, 0x10, 0, 0, 0, 8}, 1, " - Mode sense data header byte #0(0x0000) != 0x00"},
        {{0x00, 0x1B, 0x90, 0x10, 0, 0, 0, 8}, 1, " - Mode sense data header byte #1(0x0001) != 0x1A"},
        {{0x00, 0x1A, 0x90, 0x03, 0, 0, 0, 8}, 1, " - Mode sense data header byte #3(0x0003) is invalid"},
        {{0x00, 0x1A, 0x90, 0x10, 1, 0, 0, 8}, 1, " - Mode sense data header byte #4(0x0004) != 0x00"},
        {{0x00, 0x1A, 0x90, 0x10, 0, 0, 1, 8}, 1, " - Mode sense data header byte #6(0x0006) != 0x00"},
        {{0x00, 0x1A, 0x90, 0x10, 0, 0, 0, 0}, 1, " - Mode sense data header byte #7(0x0007) != 0x08"},
    };
    for (const auto& r : kRows) {
        SCOPED_TRACE(r.line);
        log().clear();
        reply(r.header);
        // The expected length 0x1A is split over two bytes, 0x00 in byte 0 and 0x1A in byte 1. A
        // header starting 0x01 0x1A therefore fails at byte 0, and one starting 0x00 0x1B at byte
        // 1. The flag is 1 throughout, so byte 7 must be 0x08.
        EXPECT_EQ(r.result, gen3_->ValidateModeDataHeader10(0x1A, 1));
        EXPECT_TRUE(log().contains(r.line));
    }
}

// The density codes by the class the call is written for: the generation-3 form hides the other.
TEST_F(ModeDataChecks, TheBlockDescriptorByGeneration) {
    // One density code with the result each generation's check must give. 0x98 and 0x99 pass in
    // generation 2 alone, 0x51 in generation 3 alone, 0x50, 0x40 and 0x00 in both, and 0x4B in
    // neither.
    const struct {
        ui8 density;
        ui16 gen2, gen3;
    } kRows[] = {{0x98, 0, 1}, {0x99, 0, 1}, {0x51, 1, 0}, {0x50, 0, 0}, {0x40, 0, 0}, {0x00, 0, 0}, {0x4B, 1, 1}};
    // The same generation-3 object seen as its generation-2 base. The check is not virtual, so a
    // call through this reference gives the generation-2 result: 0 for density 0x98, where gen3_
    // itself returns 1.
    ModesenseVrk2Morvale& asGen2 = *gen3_;
    // The MODE SELECT classes offer the same check and must agree with the MODE SENSE class of
    // their generation on each density.
    ModeselVrk2Morvale select2;
    ModeselVrk3Morvale select3;
    for (const auto& r : kRows) {
        SCOPED_TRACE(int(r.density));
        // A four-byte header, then the eight-byte descriptor: density at 4, number of blocks at 5
        // to 7, the reserved byte at 8 and the block length at 9 to 11, here 0x008000. Flag 0
        // makes the check look for the density at byte 4.
        reply({0x0B, 0x90, 0x10, 0x08, r.density, 0, 0, 0, 0, 0x00, 0x80, 0x00});
        EXPECT_EQ(r.gen2, gen2_->ValidateBlockDescriptor(0));
        EXPECT_EQ(r.gen2, asGen2.ValidateBlockDescriptor(0)) << "bound by the static type";
        EXPECT_EQ(r.gen2, select2.ValidateBlockDescriptor(0));
        EXPECT_EQ(r.gen3, select3.ValidateBlockDescriptor(0));
        // The calls above may have logged the same failure line for this density, so the log is
        // emptied to leave what gen3_ alone writes.
        log().clear();
        EXPECT_EQ(r.gen3, gen3_->ValidateBlockDescriptor(0));
        EXPECT_EQ(r.gen3 == 1, log().contains(" - Mode sense data header byte #4(0x0004) is invalid"));
    }
    // The descriptor after the 8-byte header (any non-zero flag); a number of blocks or reserved
    // byte not 0 fails at its own offset; the block length is not looked at.
    reply({0, 0x1A, 0x90, 0x10, 0, 0, 0, 8, 0x51, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});
    // Flag 2 moves the descriptor to byte 8, where 0x51 is a density generation 3 takes. The block
    // length of 0xFFFFFF does no harm.
    EXPECT_EQ(0, gen3_->ValidateBlockDescriptor(2));
    // Byte 10 is the middle byte of the number of blocks, which takes bytes 9 to 11 after the
    // longer header.
    put_byte("R", 10, 0x01);
    log().clear();
    EXPECT_EQ(1, gen3_->ValidateBlockDescriptor(1));
    EXPECT_TRUE(log().contains(" - Mode sense data header byte #10(0x000A) != 0x00"));
    EXPECT_TRUE(log().contains(" - Failed validation of the block descriptor"));
    // Put back to 0 so that the reserved byte 12, set next, is the one thing left for the check to
    // refuse.
    put_byte("R", 10, 0);
    put_byte("R", 12, 0x04);
    log().clear();
    EXPECT_EQ(1, select3.ValidateBlockDescriptor(1));
    EXPECT_TRUE(log().contains(" - Mode sense data header byte #12(0x000C) != 0x00"));
}

TEST_F(ModeDataChecks, AByteOfTheReadBuffer) {
    reply({0x00, 0x01, 0x02, 0x03});
    // Empties what connecting and building the objects may have logged, since the next check wants
    // no lines at all.
    log().clear();
    // The expected value comes first and the offset second. These two are equal here; the call
    // with 0x7F and 3 below tells them apart, as its line names byte 3 and the value 0x7F.
    EXPECT_EQ(0, gen2_->CheckReadBufferByte(0x02, 2));
    EXPECT_TRUE(log().lines().empty()) << "a match logs nothing";
    EXPECT_EQ(1, gen3_->CheckReadBufferByte(0x7F, 3));
    EXPECT_TRUE(log().contains(" - Read buffer byte #3(0x0003) != 0x7F")) << "the line names the expected value";
    // Unlike the header checks, this one logs its single line without the failed-test banner.
    EXPECT_FALSE(log().contains(" ---------------- Processing Failed Test --------------------"));
    EXPECT_EQ(1, ModeselVrk2Morvale().CheckReadBufferByte(0x00, 1));
}

// ---- object runs --------------------------------------------------------------------------------

// The density code of every MODE SENSE(10) reply with a block descriptor.
std::function<RecordingDrive::Answer(RecordingDrive&)> densityReported(uint8_t density) {
    // Two closures: the outer one fixes the density and has the form a row's answer field takes,
    // the inner one is made for the drive of that run. With 0x98 the rows below use it both ways,
    // to fail generation 3 and to pass generation 2.
    return [density](RecordingDrive& d) -> RecordingDrive::Answer {
        return [&d, density](const sim::ScsiRequest& r, sim::ScsiResult& res) {
            if (r.cdb[0] != 0x5A) return false;
            // The qualified call runs the plain drive's execute without virtual dispatch, so the
            // command does not come back into this answer.
            res = d.sim::Drive::execute(r);
            const bool ten = r.cdb[0] == 0x5A;
            const size_t at = ten ? 8 : 4;
            const bool descriptor = ten ? r.data[7] == 8 : r.data[3] == 8;
            // The reply is changed only when the command succeeded, a descriptor is present and
            // the transfer got as far as the density. After an eight-byte header that is byte 8,
            // so a reply of eight bytes or fewer is left alone.
            if (res.status == sim::status::kGood && descriptor && res.transferred > at) r.data[at] = density;
            return true;
        };
    };
}

// MODE SENSE(6) of all pages answered with the block descriptor in spite of DBD.
RecordingDrive::Answer dbdIgnored(RecordingDrive& d) {
    // The descriptor adds eight bytes to a reply that should lack it, and the length check of
    // sub-test 16 catches that. In generation 2 the full six-byte reply is 104 bytes, so 96 (0x60)
    // are expected with DBD set and 104 arrive.
    return [&d](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        // The mask 0x3F drops the page control bits of byte 2, so all pages are matched whichever
        // kind of values is asked for.
        if (r.cdb[0] != 0x1A || !(r.cdb[1] & 0x08) || (r.cdb[2] & 0x3F) != 0x3F) return false;
        uint8_t cdb[6];
        std::copy(r.cdb, r.cdb + 6, cdb);
        cdb[1] &= 0xF7;
        // Copies the request but not its data buffer, so the drive still fills the caller's
        // memory. Only the CDB is swapped, for the local copy with the DBD bit cleared, which
        // lives until execute returns.
        sim::ScsiRequest plain = r;
        plain.cdb = cdb;
        res = d.sim::Drive::execute(plain);
        return true;
    };
}

// The default write delay time of the device configuration page 0x0100 in place of 0x00C8.
void writeDelay256(sim::Profile& p) {
    // Works on a copy of the page set; the profile takes the change when setExt stores it again at
    // the end.
    sim::ModePageSet set = sim::modePagesOf(p);
    for (sim::ModePageDef& d : set.pages)
        if (d.code == 0x10) {
            // The index counts from the first byte of the page. Behind an eight-byte header and an
            // eight-byte descriptor, byte 6 of the page is byte 22 of the read buffer, the one the
            // writeDelay row expects to see reported.
            d.defaults[6] = 0x01;
            d.defaults[7] = 0x00;
        }
    p.setExt(std::move(set));
}

// Step index 0 stands for the whole run, another index for that sub-test alone, and InOrder gives
// one letter per sub-test from 1 up: P pass, F fail, E an exception that leaves the sub-test. In
// the fault rows the absent lines name a later step, which shows that the sub-test stopped at the
// fault.
const ObjectRun kModesenseRuns[] = {
    // Generation 3 on its drive: a run of all passes with 1, 2, 7, 8, 10 and 11 excluded; each of them
    // alone ends at its identify message, linked command or first other initiator.
    {.name = "ModesenseVrk3Morvale_all", .make = Make<ModesenseVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"Test:   modesenseVrk3.exe,     v/1.2", "...skipping test Modesense index = 11",
                     " - Issue cmd with page code = 0x27", " - Issue cmd with alloc. len = 0x00FA",
                     " - Issue cmd with alloc. len = 0x00F0", " - Passed validation of DBD bit (CDB-10) test",
                     " - Write filemark w. immed. & no buffering, causes data flush",
                     " - Write filemark with immediate, cause no data flush", " - Set the block length = 0x800000",
                     " - Passed validation of tape alert test", " - Passed validation of Zunt test",
                     "Validating mode sense data security page test",
                     " - Passed validation mode sense data security page test"},
     .absentLines = {" - Issue cmd with page code = 0x26", "***************** SUB-TEST (10) *****************"}},
    {.name = "ModesenseVrk3Morvale_1", .make = Make<ModesenseVrk3Morvale>, .steps = {{1, Verdict::Escape}},
     .expectLines = {"Validating proper LUN (CDB-6) operating test", " - LUN = 7 should be ignored",
                     "\"CZedazInterface::changeTheLun( ui8 theLunToSet )\""}},
    {.name = "ModesenseVrk3Morvale_2", .make = Make<ModesenseVrk3Morvale>, .steps = {{2, Verdict::Escape}},
     .expectLines = {"Validating proper LUN (CDB-10) operating test", " - LUN = 7 should be ignored",
                     "\"CZedazInterface::changeTheLun( ui8 theLunToSet )\""}},
    {.name = "ModesenseVrk3Morvale_7", .make = Make<ModesenseVrk3Morvale>, .steps = {{7, Verdict::Escape}},
     .expectLines = {"Validating flag & link bits (CDB-6) test", " - Issue 1st linked command satisfying flag=0, link=1"}},
    {.name = "ModesenseVrk3Morvale_8", .make = Make<ModesenseVrk3Morvale>, .steps = {{8, Verdict::Escape}},
     .expectLines = {"Validating flag & link bits (CDB-10) test", " - Issue 1st linked command satisfying flag=0, link=1"}},
    // The page control test passes its saved-values refusal and its first change, then needs the
    // unit attention of another initiator: generation 3 fails there.
    {.name = "ModesenseVrk3Morvale_10", .make = Make<ModesenseVrk3Morvale>, .steps = {{10, Verdict::Fail}},
     .expectLines = {" - Page control = 0x03 should produce a check cond.", " - Get changeable values on no requested page",
                     " - Modify those changeable parameters", " - The density code must revert back to original value",
                     " - Execute hardware compare upon current values", " - Get expected unit atten. for initiator #1",
                     "\"i16 iid(ui8 ha, ui32 newid)\"", " - Failed validation of PC field (CDB-6) test"},
     .absentLines = {" - Get changeable values on error recovery page"}},
    {.name = "ModesenseVrk3Morvale_11", .make = Make<ModesenseVrk3Morvale>, .steps = {{11, Verdict::Fail}},
     .expectLines = {" - (CDB-10) Retrieving mode page 0x00", " - Get expected unit atten. for initiator #1",
                     " - Failed validation of PC field (CDB-10) test"}},
    // Generation 2 on a TQ-160 drive, index by index: page 0x26 is an unsupported page code there, the
    // all-pages reply 104/108 bytes, and the page control test ends the run at the same point.
    {.name = "ModesenseVrk2Morvale", .make = Make<ModesenseVrk2Morvale>,
     .steps = InOrder("EEPPPPEEPEEPPPPPPPPPPPPPPPPPP"), .profile = "VRK TQ160",
     .expectLines = {"Test:   modesenseVrk2.exe,     v/1.2", "Configured for:  VRK2 Morvale SA drive personality",
                     " - Issue cmd with page code = 0x26", " - Get expected unit atten. for initiator #1",
                     " - Passed validation of buff. mode (CDB-10) test", " - Passed validation of Zunt test"},
     .absentLines = {"Validating mode sense data security page test",
                     " - Write filemark with immediate, cause no data flush"}},

    // Faults: page 0x03 answered, the block descriptor returned in spite of DBD, a generation-2 density
    // reported to generation 3, another default write delay, the saved values answered, the buffer
    // written at a WRITE FILEMARKS with IMMED and no mark.
    {.name = "ModesenseVrk3Morvale_page03Answered", .make = Make<ModesenseVrk3Morvale>, .steps = {{12, Verdict::Fail}},
     .answer = vrktest::AcceptedUnseen({0x1A, 0x00, 0x03}),
     .expectLines = {" - Issue cmd with page code = 0x03", " - Issue cmd with PC = 0x00",
                     " - Failed validation of page code (CDB-6) test"},
     .absentLines = {" - Issue cmd with PC = 0x40", " - Issue cmd with page code = 0x04"}},
    {.name = "ModesenseVrk3Morvale_dbdIgnored", .make = Make<ModesenseVrk3Morvale>, .steps = {{16, Verdict::Fail}},
     .answer = dbdIgnored,
     .expectLines = {" - Issue cmd with page code = 0x3F", " - Issue cmd with DBD bit SET",
                     " - The number of bytes xfer'd does not = 0x84", " - Failed validation of DBD bit (CDB-6) test"}},
    {.name = "ModesenseVrk2Morvale_dbdIgnored", .make = Make<ModesenseVrk2Morvale>, .steps = {{16, Verdict::Fail}},
     .profile = "VRK TQ160", .answer = dbdIgnored,
     .expectLines = {" - The number of bytes xfer'd does not = 0x60", " - Failed validation of DBD bit (CDB-6) test"}},
    {.name = "ModesenseVrk3Morvale_density98", .make = Make<ModesenseVrk3Morvale>, .steps = {{21, Verdict::Fail}},
     .answer = densityReported(0x98),
     .expectLines = {" - Mode sense data header byte #8(0x0008) is invalid", " - Failed validation of the block descriptor",
                     " - Failed validation of read/write recovery test"}},
    // The same answer passes the generation-2 form, whose density codes hold 0x98.
    {.name = "ModesenseVrk2Morvale_density98", .make = Make<ModesenseVrk2Morvale>, .steps = {{21, Verdict::Pass}},
     .answer = densityReported(0x98), .expectLines = {" - Passed validation of read/write recovery test"}},
    {.name = "ModesenseVrk3Morvale_writeDelay", .make = Make<ModesenseVrk3Morvale>, .steps = {{26, Verdict::Fail}},
     .tweak = writeDelay256,
     .expectLines = {" - Verify the contents of the returned page", " - Read buffer byte #22(0x0016) != 0x00",
                     " - Failed validation of device config test"}},
    {.name = "ModesenseVrk3Morvale_savedAnswered", .make = Make<ModesenseVrk3Morvale>, .steps = {{10, Verdict::Fail}},
     .answer = vrktest::AcceptedUnseen({0x1A, 0x00, 0xC0}),
     .expectLines = {" - Page control = 0x03 should produce a check cond.", " - Failed validation of PC field (CDB-6) test"},
     .absentLines = {" - Get changeable values on"}},
    {.name = "ModesenseVrk3Morvale_filemarkFlushes", .make = Make<ModesenseVrk3Morvale>, .steps = {{18, Verdict::Fail}},
     .answer = vrktest::FlushesOn(0x10),
     .expectLines = {" - The data & filemarks are not buffered, it should be",
                     " - Number of blks reported in buffer != 2, rather = 1", " - Failed validation of buff. mode (CDB-6) test"}},
};

VRK_OBJECT_RUNS(Modesense, kModesenseRuns);

// These rows are run by hand because what they check, the simulator's compare mode after the run,
// is neither a verdict nor a log line.
class ModesenseMends : public vrktest::ObjectRunFixture {};

// The compared read of the page control test hands the tester back its own transfer mode, when it
// fails and when the sub-test ends at the unit attention check.
TEST_F(ModesenseMends, ThePageControlTestLeavesNoHardwareCompare) {
    const ObjectRun failed{.name = "comparedReadFails", .make = Make<ModesenseVrk3Morvale>, .steps = {{10, Verdict::Fail}},
                           .answer = [](RecordingDrive& d) -> RecordingDrive::Answer {
                               return [&d](const sim::ScsiRequest& r, sim::ScsiResult& res) {
                                   // Answers only while the hardware compare is on. The plain MODE
                                   // SENSE(6) reads earlier in the sub-test reach the drive
                                   // untouched, so the run gets as far as the compared read before
                                   // anything fails.
                                   if (r.cdb[0] != 0x1A || !sim_state().compare_mode) return false;
                                   // The command is really carried out first; then its status and
                                   // sense data are overwritten, so the tester sees a failed read.
                                   res = d.sim::Drive::execute(r);
                                   res.status = sim::status::kCheckCondition;
                                   res.sense = {};
                                   res.sense[0] = 0x70;
                                   res.sense[2] = 0x04;
                                   // The additional length counts the bytes after the first eight:
                                   // 0x16 is 22, and 8 + 22 gives the 30 of senseLength. Change
                                   // the two together.
                                   res.sense[7] = 0x16;
                                   res.sense[12] = 0x44;
                                   res.senseLength = 30;
                                   return true;
                               };
                           },
                           .expectLines = {" - Execute hardware compare upon current values",
                                           " - Failed (CDB-6) retrieving mode page",
                                           " - Failed validation of PC field (CDB-6) test"},
                           .absentLines = {" - Get expected unit atten. for initiator"}};
    runRow(failed);
    // Read after the run has ended. A mode left on here would carry the hardware compare over into
    // later commands.
    EXPECT_FALSE(sim_state().compare_mode);
}

// The other way out: the compared read succeeds and the sub-test then ends by an exception at the
// unit attention check. Generation 3 turns that into a failure, while generation 2 lets it out, so
// statements placed after that check would not run to restore the mode.
TEST_F(ModesenseMends, TheEscapeOfTheGenerationTwoPageControlTestLeavesNoHardwareCompare) {
    const ObjectRun escaped{.name = "escapes", .make = Make<ModesenseVrk2Morvale>, .steps = {{11, Verdict::Escape}},
                            .profile = "VRK TQ160"};
    runRow(escaped);
    EXPECT_FALSE(sim_state().compare_mode);
}

}  // namespace
