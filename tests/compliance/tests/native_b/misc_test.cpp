// The misc behaviours: every object run of both generations (the groups of media), and the faults
// their sub-tests catch.
#include "compliance/tests/native_b/misc.h"
#include "tests/compliance/tests/native_b/drive_answers.h"

namespace {

using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::RunStep;
using vrktest::Verdict;

constexpr Verdict P = Verdict::Pass;
constexpr Verdict E = Verdict::Escape;

// Generation 2, number by number on one drive: each group's wait brings its medium.
const std::vector<RunStep> kGen2Steps = {
    {1, P},   {2, P},   {3, P},   {4, P},   {5, P},   {6, P},   {7, P},   {8, P},   {9, P},   {10, E},
    {50, P},  {51, P},  {70, P},  {71, P},  {150, P}, {151, P}, {152, P}, {153, P}, {170, P}, {171, P},
    {172, E}, {173, E}, {174, P}, {175, E}, {176, P}, {177, P}, {178, P},
};

// The degaussed cartridge's load count in the medium usage history (counter 12 of 0x0340) made 2.
void loadCountTwo(const sim::ScsiRequest& r, sim::ScsiResult& res) {
    uint32_t at = 4;
    while (at + 5 <= res.transferred) {
        const uint16_t id = static_cast<uint16_t>(r.data[at] << 8 | r.data[at + 1]);
        const uint16_t len = static_cast<uint16_t>(r.data[at + 3] << 8 | r.data[at + 4]);
        if (id == 0x0340 && at + 5 + 12 * 6 + 6 <= res.transferred) r.data[at + 5 + 12 * 6 + 5] = 2;
        at += 5u + len;
    }
}

const ObjectRun kMiscRuns[] = {
    // The log of a whole run holds its last 200,000 lines: the DMA collision test's loop and after.
    {.name = "MiscVrk3Morvale_all", .make = Make<MiscVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {" - Passed validation of DMA collision test", " - Passed validation Inquiry data avail while cal. test",
                     " - Passed validation commands during busy test", " - Passed validation intermediate status test"},
     .absentLines = {"***************** SUB-TEST (183) *****************"}},
    // 50 is the banner and the wait for the cloth cartridge, which the drive refuses and ejects. The
    // wait polls without a pause: a drive quick to thread and eject keeps its log short.
    {.name = "MiscVrk3Morvale_50", .make = Make<MiscVrk3Morvale>, .steps = {{50, Verdict::Pass}},
     .tweak =
         [](sim::Profile& p) {
             p.timing.load = std::chrono::seconds(1);
             p.timing.rejectDelay = std::chrono::seconds(1);
         },
     .expectLines = {"***************** SUB-TEST (50) *****************", "\"Cloth Clean\"",
                     " - Wait for target to reject this cleaning media", " - Succeeded waiting cleaning tape rejected state"},
     .absentLines = {"\"Abrasive Clean\""}},
    // The abrasive cartridge cleans: flag 0x0B raised and cleared by reading it, then it is ejected.
    {.name = "MiscVrk3Morvale_51", .make = Make<MiscVrk3Morvale>, .steps = {{51, Verdict::Pass}},
     .expectLines = {"\"Abrasive Clean\"", " - Succeeded waiting cleaning tape ready state",
                     " - Passed validation tape alert flag 0x0B test"}},
    // The formats the drive reads but does not write.
    {.name = "MiscVrk3Morvale_72", .make = Make<MiscVrk3Morvale>, .steps = {{72, Verdict::Pass}},
     .expectLines = {" - Verifing SC=0x07, ASC=0x30, ASCQ=0x05", " - Passed validation VRK1 write rejection test"}},
    {.name = "MiscVrk3Morvale_92", .make = Make<MiscVrk3Morvale>, .steps = {{92, Verdict::Pass}},
     .expectLines = {" - Verifing SC=0x07, ASC=0x30, ASCQ=0x05", " - Passed validation TQ160 write rejection test"}},
    // The excluded 183 alone: its wait ends with the tape ready, and the drive refuses the download
    // as one made with a tape loaded, not as one made while the tape calibrates.
    {.name = "MiscVrk3Morvale_183", .make = Make<MiscVrk3Morvale>, .steps = {{183, Verdict::Fail}},
     .expectLines = {" - Succeeded waiting for media access ready state", " - Verifing SC=0x05, ASC=0x24, ASCQ=0x84",
                     " - SC found to be = 0x04", " - Failed validation CUP while tape cal. test"}},
    {.name = "MiscVrk3Morvale_10", .make = Make<MiscVrk3Morvale>, .steps = {{10, Verdict::Escape}},
     .expectLines = {" - Issue SCSI bus reset for 5000 ms."}},
    {.name = "MiscVrk3Morvale_172", .make = Make<MiscVrk3Morvale>, .steps = {{172, Verdict::Escape}},
     .expectLines = {" - Ignore reselection on rewind non-immed."}},
    {.name = "MiscVrk3Morvale_173", .make = Make<MiscVrk3Morvale>, .steps = {{173, Verdict::Escape}},
     .expectLines = {" - LUN = 7 should be rejected"}},
    {.name = "MiscVrk3Morvale_175", .make = Make<MiscVrk3Morvale>, .steps = {{175, Verdict::Escape}},
     .expectLines = {" - Issue cmd 0x00"}},
    // Index 150 waits for the write-protected cartridge of its group and runs slot 19 alone.
    {.name = "MiscVrk2Morvale_150", .make = Make<MiscVrk2Morvale>, .steps = {{150, Verdict::Pass}},
     .profile = "VRK TQ160",
     .expectLines = {"***************** SUB-TEST (150) *****************", "Validating media access rejection test"},
     .absentLines = {" - Eject any tape, then ask for a special tape"}},
    {.name = "MiscVrk2Morvale", .make = Make<MiscVrk2Morvale>, .steps = kGen2Steps, .profile = "VRK TQ160",
     .expectLines = {" - Wait for cleaning to be completed...", " - Passed validation VRK1 density code test"}},

    // Faults, one row per kind.
    {.name = "MiscVrk3Morvale_densityFlags", .make = Make<MiscVrk3Morvale>, .steps = {{70, Verdict::Fail}},
     .faults =
         [](vrktest::RecordingDrive& d) {
             std::vector<sim::FaultScope> v;
             v.push_back(d.faults().corruptData(6, 0x80, {.opcode = 0x44}));
             return v;
         },
     .expectLines = {" - Validating byte #6 = 0x00", " - Drive is reporting = 0x80",
                     " - Failed val. rpt. density media bit VRK1 test"}},
    {.name = "MiscVrk3Morvale_degaussedLoadCount", .make = Make<MiscVrk3Morvale>, .steps = {{110, Verdict::Fail}},
     .answer = vrktest::PatchedReply({0x8C}, loadCountTwo),
     .expectLines = {" - Medium Usage History : Load Count", " - Orig. value: 0x00000002 != 0x00000001",
                     " - Failed validation device attribute test"}},
};

VRK_OBJECT_RUNS(Misc, kMiscRuns);

}  // namespace
