// INQUIRY: every object run of both generations, the faults its sub-tests catch, and the keys of
// the validation file.
#include "compliance/tests/native_b/inquiry.h"
#include "tests/compliance/tests/native_b/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

std::vector<sim::FaultScope> corruptInquiry(vrktest::RecordingDrive& d, size_t offset, uint8_t mask) {
    std::vector<sim::FaultScope> v;
    v.push_back(d.faults().corruptData(offset, mask, {.opcode = 0x12}));
    return v;
}

const ObjectRun kInquiryRuns[] = {
    {.name = "InquiryVrk3Morvale_all", .make = Make<InquiryVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"...skipping test Inquiry index = 7", " - OPERATION_IN_PROGRESS no longer being reported",
                     " - Passed validation of default response test", " - This command 0x1B is supported",
                     " - Passed validation of CMDDT bit test"},
     .absentLines = {" - Validating vendor ID = "}},
    {.name = "InquiryVrk3Morvale_2", .make = Make<InquiryVrk3Morvale>, .steps = {{2, Verdict::Escape}},
     .expectLines = {" - Issue improper LUN's in identify for inquiry default page"}},
    {.name = "InquiryVrk3Morvale_7", .make = Make<InquiryVrk3Morvale>, .steps = {{7, Verdict::Escape}},
     .expectLines = {" - Issue 1st linked command satisfying flag=0, link=1"}},
    // Numbers and slots of generation 3: 12 is page 0x03 (slot 22), 25 the CMDDT test (slot 21).
    {.name = "InquiryVrk3Morvale_12", .make = Make<InquiryVrk3Morvale>, .steps = {{12, Verdict::Pass}},
     .expectLines = {"***************** SUB-TEST (12) *****************", "Validating page code 0x03 test"}},
    {.name = "InquiryVrk3Morvale_25", .make = Make<InquiryVrk3Morvale>, .steps = {{25, Verdict::Pass}},
     .expectLines = {"***************** SUB-TEST (25) *****************", "Validating CMDDT bit test",
                     " - This command 0x8C is supported"}},
    {.name = "InquiryVrk2Morvale", .make = Make<InquiryVrk2Morvale>,
     .steps = InOrder("PEPPPPEPPPPPPPPPPPPPP"), .profile = "VRK TQ160",
     .expectLines = {" - This command 0x8C is not supported", "Validating page code 0xEC test"}},

    // Faults, one row per kind.
    {.name = "InquiryVrk3Morvale_reservedBitAccepted", .make = Make<InquiryVrk3Morvale>, .steps = {{3, Verdict::Fail}},
     .answer = vrktest::AcceptedUnseen({0x12, 0x04}),
     .expectLines = {" - Issue cmd; set byte #1, reserved bit pos. #2", " - Failed validation of reserved fields test; byte #1"}},
    // Page 0x00 that lists one page more.
    {.name = "InquiryVrk3Morvale_page00ListsMore", .make = Make<InquiryVrk3Morvale>, .steps = {{11, Verdict::Fail}},
     .faults = [](vrktest::RecordingDrive& d) { return corruptInquiry(d, 3, 0x03); },
     .expectLines = {" - Validating byte #3 = 0x05", " - Drive is reporting = 0x06",
                     " - Failed validation of page code 0x00 test"}},
    // A LOAD UNLOAD usage of generation 2 on a generation-3 drive.
    {.name = "InquiryVrk3Morvale_loadUsageGen2", .make = Make<InquiryVrk3Morvale>, .steps = {{25, Verdict::Fail}},
     .answer = vrktest::PatchedReply({0x12, 0x02, 0x1B}, [](const sim::ScsiRequest& r, sim::ScsiResult&) {
         if (r.transferLength > 10) r.data[10] = 0x07;
     }),
     .expectLines = {" - Validating byte #10 = 0x0F", " - Drive is reporting = 0x07",
                     " - Failed validation of CMDDT bit test"}},
    // A validation file whose vendor ID lacks its trailing blank: the drive's 8 characters differ.
    {.name = "InquiryVrk3Morvale_vendorIdWithoutBlank", .make = Make<InquiryVrk3Morvale>, .steps = {{10, Verdict::Fail}},
     .validationLines = {"VENDER_ID:\"MORVALE\""},
     .expectLines = {" - Validating vendor ID = MORVALE\n", " - Drive is reporting = MORVALE \n",
                     " - Failed validation of default response test"}},
    // The unit attention of a reset lost under INQUIRY.
    {.name = "InquiryVrk2Morvale_attentionLost", .make = Make<InquiryVrk2Morvale>, .steps = {{1, Verdict::Fail}},
     .profile = "VRK TQ160", .tweak = [](sim::Profile& p) { p.resetAscq = 0x03; },
     .expectLines = {" - Failed validation of pending unit attention test"}},
};

VRK_OBJECT_RUNS(Inquiry, kInquiryRuns);

}  // namespace
