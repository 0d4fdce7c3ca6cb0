// The runs of all of the VRK-P3 classes with command-specific sub-tests of their own, native on
// "VRK-P3" and VQ on "VRK-P3/VQ/SCSI", with the shipped exclusion file: each must pass, as on a
// good drive.
#include <vector>

#include "tests/compliance/tests/vrkp3/p3_rows.h"

namespace {

using namespace vrktest;
using p3test::P3Class;

const P3Class kBodiesClasses[] = {
    VRK_P3_CLASS(Write),    VRK_P3_CLASS(Tur),        VRK_P3_CLASS(Space),   VRK_P3_CLASS(Setdevid),
    VRK_P3_CLASS(Readblk),  VRK_P3_CLASS(Repdensity), VRK_P3_CLASS(Read),    VRK_P3_CLASS(Logsense),
    VRK_P3_CLASS(Inquiry),  VRK_P3_CLASS(Readattrib), VRK_P3_CLASS(Load),    VRK_P3_CLASS(Erase),
};

std::vector<ObjectRun> Runs() {
    std::vector<ObjectRun> rows;
    for (const P3Class& c : kBodiesClasses)
        for (bool vq : {false, true}) {
            ObjectRun row{.name = std::string(c.key) + (vq ? "P3Vq_all" : "P3Morvale_all"),
                          .make = vq ? c.vq : c.native,
                          .steps = {{0, Verdict::Pass}},
                          .profile = vq ? p3test::kVqProfile : p3test::kNativeProfile,
                          .exclusions = Exclusions::Shipped,
                          .expectLines = {"Test:   Kestrelix.exe / VRK-P3,     v/1.2",
                                          vq ? "Configured for:  VRK-P3 VQ SA drive personality"
                                             : "Configured for:  VRK-P3 Morvale SA drive personality"}};
            // READ(6)'s permutations write their blocks from successive parts of the write buffer.
            if (std::string(c.key) == "Read") row.maxTransfer = 0x100000;
            rows.push_back(p3test::P3All(c.key, row));
        }
    return rows;
}

VRK_OBJECT_RUNS(BodiesObjects, Runs());

// The numbers the shipped exclusion file leaves out of these classes' runs of all: run alone, each
// fails on the good drive, at the step the line names.
const ObjectRun kExcluded[] = {
    {.name = "Logsense_13", .make = Make<LogsenseP3Morvale>, .steps = {{13, Verdict::Fail}}, .profile = p3test::kNativeProfile,
     .expectLines = {" - Byte #3 = 0xDC, instead of 0x3C", " - Failed validation of read error test"}},
    {.name = "Logsense_14", .make = Make<LogsenseP3Morvale>, .steps = {{14, Verdict::Fail}}, .profile = p3test::kNativeProfile,
     .expectLines = {" - Failed validation of last n error events test"}},
    {.name = "Logsense_16", .make = Make<LogsenseP3Morvale>, .steps = {{16, Verdict::Fail}}, .profile = p3test::kNativeProfile,
     .expectLines = {" - Failed validation of R/W comp. ratio test"}},
    {.name = "Logsense_17", .make = Make<LogsenseP3Morvale>, .steps = {{17, Verdict::Fail}}, .profile = p3test::kNativeProfile,
     .expectLines = {" - Failed validation of R/W comp. ratio stats. test"}},
    {.name = "Logsense_20", .make = Make<LogsenseP3Morvale>, .steps = {{20, Verdict::Fail}}, .profile = p3test::kNativeProfile,
     .expectLines = {" - Byte #3 = 0xF0, instead of 0x84", " - Failed validation of device status test"}},
    {.name = "Inquiry_1", .make = Make<InquiryP3Morvale>, .steps = {{1, Verdict::Fail}}, .profile = p3test::kNativeProfile,
     .expectLines = {" - Failed validation of ASCQ = 0x02", " - ASCQ found to be = 0x03"}},
    {.name = "Inquiry_16", .make = Make<InquiryP3Morvale>, .steps = {{16, Verdict::Fail}}, .profile = p3test::kNativeProfile,
     .expectLines = {"CDB: 12 02 00 00 36 00", " - Failed validation of CMDDT bit test"}},
    {.name = "Erase_9", .make = Make<EraseP3Morvale>, .steps = {{9, Verdict::Fail}}, .profile = p3test::kNativeProfile,
     .expectLines = {" - Did you add a new media type? Include it in utilitiesHvrk"}},
    // Alone it starts at BOT and passes; after number 6 the long erase is refused away from BOT.
    {.name = "Erase_10", .make = Make<EraseP3Morvale>, .steps = {{10, Verdict::Pass}, {6, Verdict::Pass}, {10, Verdict::Fail}},
     .profile = p3test::kNativeProfile,
     .expectLines = {" - Drive completed Erase in:", "ERROR: 0x058200 (Illegal Request, Not Allowed At BOT)"}},
};

VRK_OBJECT_RUNS(BodiesExcluded, kExcluded);

}  // namespace
