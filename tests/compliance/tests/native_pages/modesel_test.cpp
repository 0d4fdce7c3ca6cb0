// MODE SELECT: every object run of both generations, the faults its sub-tests catch, the all-pages
// list that a short reply must not complete, the vendor text record that keeps the drive's own
// product identification, and the compression pattern that carries nothing of an earlier buffer.
#include <string>
#include <vector>

#include "compliance/tests/native_pages/modesel.h"
#include "sim/mode_pages.h"
#include "tests/compliance/framework/object_run_fixture.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::RecordingDrive;
using vrktest::Verdict;

// A maximum burst size above 0x0080 answered as rounded, but kept as sent.
RecordingDrive::Answer burstKept(RecordingDrive& d) {
    return [&d](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] != 0x55 || r.transferLength < 32 || (r.data[16] & 0x3F) != 0x02) return false;
        res = d.sim::Drive::execute(r);
        if (res.status == sim::status::kCheckCondition && res.sense[12] == 0x37)
            d.withCore([&r](sim::DriveCore& c) {
                std::vector<uint8_t>& page = sim::modeState(c).current[0x02];
                page[10] = r.data[26];
                page[11] = r.data[27];
            });
        return true;
    };
}

// A MODE SELECT(10) whose page has PS set, taken.
RecordingDrive::Answer psTaken(RecordingDrive&) {
    return [](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] != 0x55 || r.transferLength <= 16 || !(r.data[16] & 0x80)) return false;
        res = sim::ScsiResult{};
        return true;
    };
}

// A compressor that gains nothing: every block takes its own length of tape.
void noCompressionGain(sim::Profile& p) { p.maxCompressionRatio = 1; }

// The all-pages reply cut short after the control page.
const auto kAllPagesShort = vrktest::PatchedReply({0x5A, 0x00, 0x3F}, [](const sim::ScsiRequest&, sim::ScsiResult& res) {
    if (res.transferred > 56) res.transferred = 56;
});

const ObjectRun kModeselRuns[] = {
    // Generation 3 on its drive: a run of all passes with 1, 2, 7, 8, 22 and 23 excluded.
    {.name = "ModeselVrk3Morvale_all", .make = Make<ModeselVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"Test:   modeselVrk3.exe,     v/1.2", "...skipping test Modesel index = 23",
                     " - Issue cmd with PF=1 and SP=1", " - Issue cmd with param. list len. = 0x001C",
                     " - These are the other bufferred mode bits, bit is illegally set",
                     " - Set density code; byte #8(0x08) = 0x51", " - Verify compression is enabled",
                     " - Remove tape secure tape from data", " - Resore MSB of write delay time",
                     " - Setting this bit is illegal", " - Passed val. of tape alert param. test",
                     " - Create \"ProductID VRK-M2          \" into write buffer",
                     " - Alloc len = 46 (0x002E) is padded, should be accepted"},
     .absentLines = {"Validating RLEC bit comparison test", " - The target did not"}},
    // 34 is excluded (the VQ layer's drive keeps pages 0x09 and 0x30): the data security page test
    // alone.
    {.name = "ModeselVrk3Morvale_34", .make = Make<ModeselVrk3Morvale>, .steps = {{34, Verdict::Pass}},
     .expectLines = {" - No media access cmds sent; thus IPL removes passwords",
                     " - Passed validation mode sel. data security page test"}},
    {.name = "ModeselVrk3Morvale_1", .make = Make<ModeselVrk3Morvale>, .steps = {{1, Verdict::Escape}},
     .expectLines = {" - Get hdr and block data", " - LUN = 7 should be ignored",
                     "\"CZedazInterface::changeTheLun( ui8 theLunToSet )\""}},
    {.name = "ModeselVrk3Morvale_2", .make = Make<ModeselVrk3Morvale>, .steps = {{2, Verdict::Escape}},
     .expectLines = {"Validating proper LUN (CDB-10) operating test", " - LUN = 7 should be ignored"}},
    // The generation-3 flag & link bits tests catch the linked command's exception and fail.
    {.name = "ModeselVrk3Morvale_7", .make = Make<ModeselVrk3Morvale>, .steps = {{7, Verdict::Fail}},
     .expectLines = {" - Get the header and block descriptor for this test", " - Passed validation of the block descriptor",
                     " - Issue 1st linked command satisfying flag=0, link=1",
                     " - Failed validation of flag & link bits (CDB-6) test"}},
    {.name = "ModeselVrk3Morvale_8", .make = Make<ModeselVrk3Morvale>, .steps = {{8, Verdict::Fail}},
     .expectLines = {" - Passed validation of the data header (CDB-10)", " - Failed validation of flag & link bits (CDB-10) test"}},
    {.name = "ModeselVrk3Morvale_22", .make = Make<ModeselVrk3Morvale>, .steps = {{22, Verdict::Fail}},
     .expectLines = {"\"i16 iid(ui8 ha, ui32 newid)\"", " - Failed val. of RLEC bit comparison test"}},
    {.name = "ModeselVrk3Morvale_23", .make = Make<ModeselVrk3Morvale>, .steps = {{23, Verdict::Escape}},
     .expectLines = {" - Only possible to test param #5", "\"i16 iid(ui8 ha, ui32 newid)\""}},
    // Index by index on one drive: what each sub-test leaves (buffered mode 0, a long block length,
    // compression) is what the next one finds.
    {.name = "ModeselVrk3Morvale_each", .make = Make<ModeselVrk3Morvale>,
     .steps = InOrder("EEPPPPFFPPPPPPPPPPPPPFEPPPPPPPPPPP")},
    // Generation 2 on a TQ-160 drive, index by index: densities 0x50, 0x98 and 0x99 with their
    // compression, 0x40 cosmetic, page 0x26 refused; sub-test 30 clears a flag with a negative number,
    // which generation 2 does not know (the tape alert rows tell it).
    {.name = "ModeselVrk2Morvale", .make = Make<ModeselVrk2Morvale>,
     .steps = InOrder("EEPPPPEEPPPPPPPPPPPPPEEPPPPPPFPP"), .profile = "VRK TQ160",
     .expectLines = {"Test:   modeselVrk2.exe,     v/1.2", " - These are the bufferred mode bits, don't test these",
                     " - This value is a cosmetic only", " - Set density code; byte #4(0x04) = 0x98",
                     " - Verify compression is disabled", " - Set page byte #16(0x10), with page code 0x26",
                     " - Reset 1st flag #-3", " - Failed val. of tape alert odd n ends test",
                     " - Passed validation of periph. device test"},
     .absentLines = {" - These are the other bufferred mode bits", "Validating EEPROM page test"}},

    // Faults: SP taken, a list ending inside the header taken, a burst size kept unrounded, PS taken,
    // a compressor that gains nothing, the odd EEPROM list taken, the all-pages reply cut short.
    {.name = "ModeselVrk3Morvale_spTaken", .make = Make<ModeselVrk3Morvale>, .steps = {{10, Verdict::Fail}},
     .answer = vrktest::AcceptedUnseen({0x15, 0x01}),
     .expectLines = {" - Issue cmd with PF=0 and SP=1", " - Failed validation of PF & SP bits (CDB-6) test"},
     .absentLines = {" - Issue cmd with PF=1 and SP=0"}},
    {.name = "ModeselVrk3Morvale_length5Taken", .make = Make<ModeselVrk3Morvale>, .steps = {{12, Verdict::Fail}},
     .answer = vrktest::AcceptedUnseen({0x15, 0x10, 0, 0, 5}),
     .expectLines = {" - Issue cmd with param. list len. = 0x05", " - This cmd should be rejected by the target",
                     " - Failed validation of param. list len. (CDB-6) test"},
     .absentLines = {" - Issue cmd with param. list len. = 0x06"}},
    {.name = "ModeselVrk3Morvale_burstKept", .make = Make<ModeselVrk3Morvale>, .steps = {{20, Verdict::Fail}},
     .answer = burstKept,
     .expectLines = {" - Set page byte #26(0x1A), with count 0x01", " - Verify the value was actually rounded",
                     " - The target did not actually round byte #26(0x1A)", " - Failed validation of discon/recon test"}},
    {.name = "ModeselVrk3Morvale_psTaken", .make = Make<ModeselVrk3Morvale>, .steps = {{26, Verdict::Fail}},
     .answer = psTaken,
     .expectLines = {" - Set page byte #16(0x10), with bitMask 0x80", " - Failed validation of medium part. test"},
     .absentLines = {" - This is an illegal page code"}},
    {.name = "ModeselVrk3Morvale_noCompression", .make = Make<ModeselVrk3Morvale>, .steps = {{25, Verdict::Fail}},
     .tweak = noCompressionGain,
     .expectLines = {" - Verify compression is enabled", " - Write compression ratio must > 1.0",
                     " - Target is reporting write comp ratio = 1.000000", " - Failed validation of device config. test"}},
    {.name = "ModeselVrk3Morvale_noCompressionCycle", .make = Make<ModeselVrk3Morvale>, .steps = {{24, Verdict::Fail}},
     .tweak = noCompressionGain,
     .expectLines = {" - Enable compress. with block desc.", " - Write compression ratio must > 1.0",
                     " - Failed validation of data comp. test"},
     .absentLines = {" - Disable compress. without block desc."}},
    {.name = "ModeselVrk3Morvale_noCompressionDensity", .make = Make<ModeselVrk3Morvale>, .steps = {{16, Verdict::Fail}},
     .tweak = noCompressionGain,
     .expectLines = {" - Set density code; byte #4(0x04) = 0x51", " - Write compression ratio must > 1.0",
                     " - Failed validation of block desc. (CDB-6) test"}},
    {.name = "ModeselVrk3Morvale_oddEepromTaken", .make = Make<ModeselVrk3Morvale>, .steps = {{33, Verdict::Fail}},
     .answer = vrktest::AcceptedUnseen({0x55, 0x10, 0, 0, 0, 0, 0, 0, 45}),
     .expectLines = {" - Alloc len = 45 (0x002D) is odd, should be rejected", " - Failed validation of EEPROM page test"},
     .absentLines = {" - Redo the operation by padding the page to achieve success"}},
    {.name = "ModeselVrk3Morvale_allPagesShort", .make = Make<ModeselVrk3Morvale>, .steps = {{18, Verdict::Fail}},
     .answer = kAllPagesShort,
     .expectLines = {" - Get all mode pages", " - Target returned 0x0038 bytes of all pages, 0x0090 expected",
                     " - Failed validation of all page ordering test"},
     .absentLines = {" - Re-create all pages in Z-Edaz write buf."}},
};

VRK_OBJECT_RUNS(Modesel, kModeselRuns);

class ModeselMends : public vrktest::ObjectRunFixture {
protected:
    std::string product() {
        std::string p;
        drive()->withCore([&p](sim::DriveCore& c) { p = c.identity.product; });
        return p;
    }
};

// The vendor text record names the drive's own product: a drive of another product that runs the
// inherited sub-test (as the VRK-P3 layer does) keeps its identity.
TEST_F(ModeselMends, TheEepromRecordKeepsTheDrivesProductIdentification) {
    const ObjectRun row{.name = "eepromOfAnotherProduct", .make = Make<ModeselVrk3Morvale>, .steps = {{33, Verdict::Pass}},
                        .tweak = [](sim::Profile& p) { p.identity.product = "VRK-M3X"; },
                        .expectLines = {" - Create \"ProductID VRK-M3X         \" into write buffer",
                                        " - Passed validation of EEPROM page test"}};
    runRow(row);
    EXPECT_EQ("VRK-M3X", product());
    std::string record;
    drive()->withCore([&record](sim::DriveCore& c) { record = sim::vendorSetting(c, "ProductID").value_or(""); });
    EXPECT_EQ("VRK-M3X", record) << "the record was taken";
}

// The compression checks write the counting pattern over a cleared buffer, so the block the ratio
// is measured on holds nothing of what an earlier test left in "W": each group of four bytes is the
// counter and then the counter again (as the tester's word fill writes it) or two zero bytes (as a
// fill that leaves them would find them).
TEST_F(ModeselMends, TheCompressionPatternCarriesNothingOfAnEarlierBuffer) {
    const ObjectRun row{.name = "compressionOverAFilledBuffer", .make = Make<ModeselVrk3Morvale>,
                        .steps = {{24, Verdict::Pass}}};
    start(row);
    setfill_buf("W");
    ASSERT_EQ(0, fill_const(0xA5, 0, 0x20000));
    EXPECT_EQ(Verdict::Pass, runIndex(row, 24).verdict);
    // The page list of the steps after the last check covers the first 32 bytes.
    int wrong = 0;
    for (ui32 at = 32; at < 0x10000; at += 4) {
        const ui8 high = static_cast<ui8>(at / 4 >> 8), low = static_cast<ui8>(at / 4);
        const bool counter = get_byte("W", at) == high && get_byte("W", at + 1) == low;
        const bool second = (get_byte("W", at + 2) == high && get_byte("W", at + 3) == low) ||
                            (get_byte("W", at + 2) == 0 && get_byte("W", at + 3) == 0);
        wrong += !(counter && second);
    }
    EXPECT_EQ(0, wrong) << "groups of four bytes that are not the pattern";
    EXPECT_EQ(0xA5, get_byte("W", 0x10000)) << "the pattern covers its 65,536 bytes alone";
}

}  // namespace
