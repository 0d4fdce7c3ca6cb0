// The misc behaviours: every object run of both generations (the groups of media), and the faults
// their sub-tests catch.
#include "compliance/tests/native_b/misc.h"
#include "tests/compliance/tests/native_b/drive_answers.h"

namespace {

using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;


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
