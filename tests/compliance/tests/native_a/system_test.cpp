// The system test: every object run of both generations, the faults its sub-tests catch (the
// failed compared reads are in transfer_mode_test.cpp) and the LUN bits of the permutations.
#include "compliance/tests/native_a/system.h"

#include <algorithm>

#include "tests/compliance/framework/object_run_fixture.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::RecordingDrive;
using vrktest::Verdict;

// The drive test writes 30,000 blocks of 64 KiB: a run of all needs a cartridge that holds them.
void twoGigabytes(sim::CartridgeSpec& c) { c.capacityBytes = uint64_t(2) << 30; }
// The end of tape within a few hundred writes of 256 KiB.
void small(sim::CartridgeSpec& c) { c.capacityBytes = uint64_t(48) << 20; }
// The permutation tests write their cases one after another from the beginning of the tape, with
// compression off (the tests before them switch it off): more than the small cartridge holds.
void permutationsFit(sim::CartridgeSpec& c) { c.capacityBytes = uint64_t(128) << 20; }

const ObjectRun kSystemRuns[] = {
    // Generation 3 on its drive: a run of all with the long erase excluded (the drive test at the
    // end writes and compares 30,000 blocks of 64 KiB); the long erase alone ends the run at its bus
    // message.
    {.name = "SystemVrk3Morvale_all", .make = Make<SystemVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .cartridge = twoGigabytes,
     .expectLines = {"Test:   systemVrk3.exe,     v/1.2", "...skipping test System index = 10",
                     " - This test becomes a NOP, replaced with validateWriteTapeXKblks()",
                     "ERROR OK!, Caused by reaching physical EOT", " - Passed write tape with 256K block data test",
                     " - Passed read tape with 256K block data test", " - Passed validation space past EOP test",
                     " - Passed validation var. block appends test", " - Passed validation drive 15 min. test test"}},
    {.name = "SystemVrk3Morvale_10", .make = Make<SystemVrk3Morvale>, .steps = {{10, Verdict::Escape}},
     .expectLines = {" - Issue cmd setting long bit to erase the data"}},
    // Generation 2 on a TQ-160 drive, index by index: the tape that 1 writes to its physical end
    // serves 2 to 7.
    {.name = "SystemVrk2Morvale", .make = Make<SystemVrk2Morvale>, .steps = InOrder("PPPPPPPEPPPPPP"),
     .profile = "VRK TQ160", .cartridge = permutationsFit,
     .expectLines = {"Test:   systemVrk2.exe,     v/1.2", "ERROR OK!, Caused by reaching logical EOT",
                     " - Passed write tape with 64K block data test",
                     // The counts of every permutation: the first draw after seeding with 39375982.
                     " - 1st # of blocks processed = 23(0x0017)", " - 2nd # of blocks processed = 46(0x002E)",
                     " - Passed read tape with 64K block data test", " - Passed validation space permutations test"}},

    // Faults, on a tape written to its end by sub-test 3 first.
    // Less than a megabyte between the logical and the physical end.
    {.name = "SystemVrk3Morvale_shortEarlyWarning", .make = Make<SystemVrk3Morvale>, .steps = {{3, Verdict::Fail}},
     .cartridge = [](sim::CartridgeSpec& c) {
         small(c);
         c.earlyWarningMargin = 768 << 10;
     },
     .expectLines = {" - Capacity past logical EOT required >= 1.0 Mbytes",
                     " - Failed write tape with 256K block data test"}},
    // A drive that reports no EOM past the end of a full tape.
    {.name = "SystemVrk3Morvale_noEom", .make = Make<SystemVrk3Morvale>,
     .steps = {{3, Verdict::Pass}, {5, Verdict::Fail}}, .cartridge = small,
     .answer = vrktest::SenseByte({0x11, 0x00, 0x00, 0x00, 0x01}, 2, 0xBF, 0x00),
     .expectLines = {" - EOM bit is NOT set for a fully written tape",
                     " - Failed validation of request sense EOM bit test"}},
    // The count not spaced reported wrong.
    {.name = "SystemVrk3Morvale_spaceInformation", .make = Make<SystemVrk3Morvale>,
     .steps = {{3, Verdict::Pass}, {6, Verdict::Fail}}, .cartridge = small,
     .answer = vrktest::Information({0x11, 0x01, 0x0F, 0xFF, 0xFF}, 0x000FFFFE),
     .expectLines = {" - Sense info specifies amount of data not spaced",
                     " - Sense info bytes expected to be: 0x000FFFFF", " - Failed validation space past EOP test"}},
    // LOCATE past the end of a full tape without EOM.
    {.name = "SystemVrk3Morvale_locateNoEom", .make = Make<SystemVrk3Morvale>,
     .steps = {{3, Verdict::Pass}, {7, Verdict::Fail}}, .cartridge = small,
     .answer = vrktest::SenseByte({0x2B}, 2, 0xBF, 0x00),
     .expectLines = {" - EOM bit is NOT set when it is suppose to be", " - Failed validation locate past EOP test"}},
    // Filemarks refused at the physical end with no count of what was not written.
    {.name = "SystemVrk3Morvale_filemarksInformation", .make = Make<SystemVrk3Morvale>,
     .steps = {{3, Verdict::Pass}, {8, Verdict::Fail}}, .cartridge = small,
     .answer = vrktest::Information({0x10, 0x00, 0x00, 0x00, 0xFF}, 0),
     .expectLines = {" - Sense info bytes expected to be non-zero", " - Failed validation filemarks past EOP test"}},
    // READ POSITION without the EOP bit at the end of a full tape.
    {.name = "SystemVrk3Morvale_noEop", .make = Make<SystemVrk3Morvale>,
     .steps = {{3, Verdict::Pass}, {9, Verdict::Fail}}, .cartridge = small,
     .answer = vrktest::PatchedReply({0x34}, [](const sim::ScsiRequest& r, sim::ScsiResult& res) {
         if (res.transferred > 0) r.data[0] &= 0xBF;
     }),
     .expectLines = {" - The EOP bit is not set, when it is suppose to be",
                     " - Failed validation of read position EOP bit test"}},
    // A space that lands one block short.
    {.name = "SystemVrk3Morvale_spaceShort", .make = Make<SystemVrk3Morvale>, .steps = {{15, Verdict::Fail}},
     .answer = [](RecordingDrive& d) -> RecordingDrive::Answer {
         return [&d](const sim::ScsiRequest& r, sim::ScsiResult& res) {
             // SPACE forward over 11 blocks (SPACE - WRITE) stops after 10.
             if (r.cdb[0] != 0x11 || r.cdb[1] != 0x00 || r.cdb[4] != 11) return false;
             uint8_t cdb[6];
             std::copy(r.cdb, r.cdb + 6, cdb);
             cdb[4] = 10;
             sim::ScsiRequest shorter = r;
             shorter.cdb = cdb;
             res = d.sim::Drive::execute(shorter);
             return true;
         };
     },
     .expectLines = {" - Expected pres. tape pos. = ", " - Failed validation space permutations test"}},
    // A LOCATE that lands one block further.
    {.name = "SystemVrk3Morvale_locateOff", .make = Make<SystemVrk3Morvale>, .steps = {{14, Verdict::Fail}},
     .answer = [](RecordingDrive& d) -> RecordingDrive::Answer {
         return [&d](const sim::ScsiRequest& r, sim::ScsiResult& res) {
             if (r.cdb[0] != 0x2B) return false;
             uint8_t cdb[10];
             std::copy(r.cdb, r.cdb + 10, cdb);
             ++cdb[6];
             sim::ScsiRequest further = r;
             further.cdb = cdb;
             res = d.sim::Drive::execute(further);
             return true;
         };
     },
     .expectLines = {" Simulated Zedaz Hardware Compare ERROR", " - Failed validation locate permutations test"}},
    {.name = "SystemVrk3Morvale_appendReadRefused", .make = Make<SystemVrk3Morvale>, .steps = {{16, Verdict::Fail}},
     .faults = vrktest::Refuses(0x08), .expectLines = {" - Failed validation var. block appends test"}},
    // The drive test ends where its compression cannot be turned off.
    {.name = "SystemVrk3Morvale_driveTestModeSelectRefused", .make = Make<SystemVrk3Morvale>,
     .steps = {{17, Verdict::Fail}}, .faults = vrktest::Refuses(0x15),
     .expectLines = {"------------- Writing Data ------------", " - Failed validation drive 15 min. test test"},
     .absentLines = {" - Writing...Please wait..."}},
};

VRK_OBJECT_RUNS(System, kSystemRuns);

class SystemMends : public vrktest::ObjectRunFixture {};

// Byte 1 carries the test's LUN bits, except in the commands that carry none: the permutations'
// spaces and their second WRITE FILEMARKS.
TEST_F(SystemMends, ThePermutationsPutTheLunBitsWhereTheyBelong) {
    const ObjectRun row{.name = "lun", .make = [] { return new SystemVrk3Morvale(0x20); },
                        .steps = {{13, Verdict::Pass}}};
    runRow(row);
    int filemarksWithLun = 0, filemarksWithout = 0, spaces = 0, spacesWithLun = 0;
    for (const auto& r : drive()->received()) {
        if (r.cdb[0] == 0x10) ++(r.cdb[1] == 0x20 ? filemarksWithLun : filemarksWithout);
        if (r.cdb[0] == 0x11) ++spaces, spacesWithLun += (r.cdb[1] & 0xE0) != 0;
    }
    // Six block sizes; each has four first WRITE FILEMARKS (with the LUN bits) and one second.
    EXPECT_EQ(24, filemarksWithLun);
    EXPECT_EQ(6, filemarksWithout);
    EXPECT_GT(spaces, 0);
    EXPECT_EQ(0, spacesWithLun);
}

}  // namespace
