// The INQUIRY sub-tests of the VRK-M2 SATA layer: the run of all, the default response, the
// supported pages with their pad byte and the command support data alone, and the faults they catch.
#include "compliance/tests/m2native/inquiry.h"
#include "tests/compliance/tests/m2native/m2_rows.h"

namespace {

using namespace vrktest;

ObjectRun SataInquiry(std::string name, ui16 index, Verdict v, std::vector<std::string> lines) {
    return {.name = "InquiryM2SataMorvale_" + std::move(name), .make = Make<InquiryM2SataMorvale>,
            .steps = {{index, v}}, .profile = kSata, .exclusions = Exclusions::Shipped, .expectLines = std::move(lines)};
}

ObjectRun Answered(ObjectRun row, std::function<RecordingDrive::Answer(RecordingDrive&)> answer) {
    row.answer = std::move(answer);
    return row;
}

// The answer to an INQUIRY whose byte 1 and 2 are these, with one byte of its data changed.
std::function<RecordingDrive::Answer(RecordingDrive&)> InquiryByte(ui8 b1, ui8 b2, ui32 at, ui8 value) {
    return PatchedReply({0x12, b1, b2}, [=](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (res.status == sim::status::kGood && res.transferred > at) r.data[at] = value;
    });
}

const ObjectRun kInquiryRuns[] = {
    SataInquiry("all", 0, Verdict::Pass, {}),
    SataInquiry("10", 10, Verdict::Pass, {"Validating default response test", " - Passed validation of default response test"}),
    SataInquiry("11", 11, Verdict::Pass, {"Validating page code 0x00 test", " - Passed validation of page code 0x00 test"}),
    // Number 25 runs the CMDDT bit test (position 21).
    SataInquiry("25", 25, Verdict::Pass, {" - This command 0x8C is not supported", " - This command 0xCD is supported",
                                          " - This command 0x5E is not supported", " - Passed validation of CMDDT bit test"}),

    // A SATA drive that reports a parallel SCSI drive's bits in byte 7.
    Answered(SataInquiry("byte7", 10, Verdict::Fail, {" - Validating byte #7 = 0x00", " - Drive is reporting = 0x38",
                                                      " - Failed validation of default response test"}),
             InquiryByte(0x00, 0x00, 7, 0x38)),
    // A pad byte after the supported pages that is not 0.
    Answered(SataInquiry("padByte", 11, Verdict::Fail, {" - Validating byte #9 = 0x00", " - Drive is reporting = 0x01",
                                                        " - Failed validation of page code 0x00 test"}),
             InquiryByte(0x01, 0x00, 9, 0x01)),
    // READ ATTRIBUTE reported as supported.
    Answered(SataInquiry("readAttributeReported", 25, Verdict::Fail,
                         {" - This command 0x8C is not supported", " - Validating byte #1 = 0x01",
                          " - Drive is reporting = 0x03", " - Failed validation of CMDDT bit test"}),
             InquiryByte(0x02, 0x8C, 1, 0x03)),
};

VRK_OBJECT_RUNS(M2Inquiry, kInquiryRuns);

}  // namespace
