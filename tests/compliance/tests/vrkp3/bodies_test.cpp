// The VRK-P3 layer's own sub-test bodies on the VRK-P3 virtual drives (native and VQ), each as the
// runners run a sub-test, and the faults of a drive they catch.
#include "tests/compliance/framework/object_run_fixture.h"
#include "tests/compliance/tests/native_a/drive_answers.h"
#include "tests/compliance/tests/vrkp3/bodies_probe.h"

namespace {

using namespace vrktest;
using namespace p3test;

const std::string kP3 = "VRK-P3";
const std::string kP3Vq = "VRK-P3/VQ/SCSI";

// One body alone, expected to pass on the good drive, with lines its run must log.
ObjectRun Passes(const char* name, Body body, std::vector<std::string> lines = {}, const std::string& profile = kP3) {
    return ObjectRun{.name = name, .make = Make<BodiesProbe>, .steps = {{body, Verdict::Pass}}, .profile = profile,
                     .expectLines = std::move(lines)};
}
// A READ(6) permutation writes its blocks from successive parts of the write buffer.
ObjectRun ReadRow(ObjectRun row) {
    row.maxTransfer = 0x100000;
    return row;
}

// The data of an answer to `prefix`, changed by `edit` (the bytes the drive returned).
std::function<RecordingDrive::Answer(RecordingDrive&)> EditedData(std::vector<uint8_t> prefix,
                                                                  std::function<void(uint8_t*, uint32_t)> edit) {
    return PatchedReply(std::move(prefix), [edit](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (res.status == sim::status::kGood && r.data) edit(r.data, res.transferred);
    });
}

const ObjectRun kRuns[] = {
    Passes("TurUnitAttention", TurUnitAttention,
           {" - OPERATION_IN_PROGRESS no longer reported", " - Passed validation of unit attention initiators test"}),
    Passes("SetdevidListLength", SetdevidListLength,
           {" - Parameter list length = 0x00000040", " - This param list len. is invalid",
            " - Parameter list length = 0x01000000", " - Passed validation of param. list len. test"}),
    Passes("ReadblkDefaultResponse", ReadblkDefaultResponse, {" - Passed validation of default response test"}),
    Passes("RepdensityMediaBit", RepdensityMediaBit,
           {" - Issue cmd when Media bit is reset", " - Passed validation of media bit test"}),
    Passes("InquiryPageCodes", InquiryPageCodes,
           {" - Testing for valid page code = 0xB0", " - Testing for invalid page code = 0xFF",
            " - Passed validation of page code(s) test"}),
    Passes("InquiryBitField", InquiryBitField, {" - Set EVPD bit", " - Passed validation of bit field test"}),
    Passes("InquiryDefaultResponse", InquiryDefaultResponse, {" - Passed validation of default response test"}),
    Passes("InquiryDefaultResponse_vq", InquiryDefaultResponse, {" - Passed validation of default response test"}, kP3Vq),
    Passes("InquiryPage00", InquiryPage00, {" - Passed validation of page code 0x00 test"}),
    Passes("InquiryPage80", InquiryPage80, {" - Passed validation of page code 0x80 test"}),
    Passes("InquiryPage83", InquiryPage83, {" - Passed validation of page code 0x83 test"}),
    Passes("InquiryPageB0", InquiryPageB0, {" - Passed validation of page code 0xB0 test"}),
    Passes("InquiryPageC0", InquiryPageC0, {" - Passed validation of page code 0xC0 test"}),
    Passes("InquiryPageC1", InquiryPageC1, {" - Passed validation of page code 0xC1 test"}),
    Passes("LogsensePpcBit", LogsensePpcBit,
           {" - PPC bit set with page control 0x03, and PageCode 0x3E", " - Passed validation of PPC bit test"}),
    Passes("LogsensePcField", LogsensePcField,
           {" - Re-create PC(0x03)'s def. cumulative param. to non-zero", " - Passed validation of PC field test"}),
    Passes("LogsensePageCode", LogsensePageCode, {" - Issue cmd with page code 0x3F", " - Passed validation of page code test"}),
    Passes("LogsenseParameterPointer", LogsenseParameterPointer,
           {" - Param code 0x9005 is supported by this page code", " - Param code 0x9069 is not supported by this page code",
            " - Passed validation of parameter pointer test"}),
    Passes("LogsenseSupportedPages", LogsenseSupportedPages,
           {" - Verify byte #12 = 0x3E", " - Passed validation of supported pages test"}),
    Passes("LogsenseWriteError", LogsenseWriteError,
           {" - Verify byte #251(0x00FB) = 0x04", " - Passed validation of write error test"}),
    Passes("WriteFixedLength", WriteFixedLength,
           {" - Setting block length = 16777212(0xFFFFFC)", " - Passed validation xfer length, Fixed-bit bit set test"}),
    Passes("WriteVariableLength", WriteVariableLength,
           {"AKA: Variable test", " - Test with xfer length = 65552(0x010010)",
            " - Passed validation xfer length, Fixed-bit reset test"}),
    ReadRow(Passes("ReadPermutate100", ReadPermutate100,
                   {" - Filling write buffer with pattern, please wait...", " - Passed validation cmd permutate 100 test"})),
    ReadRow(Passes("ReadPermutate16K", ReadPermutate16K,
                   {" - Each block = 16388(0x004004) bytes", " - Passed validation cmd permutate 16K test"})),
    Passes("SpaceCountField", SpaceCountField,
           {" - Space past BOT -14 sequential filemarks", " - Expecting Valid bit to be zero",
            " - Passed validation count field test"}),
    Passes("LoadByte4Bits", LoadByte4Bits,
           {" - LOAD bit is executable while in a hold state", " - Passed validation of byte #4 bits test"}),
    Passes("EraseLongBit", EraseLongBit, {" - Passed validation of long bit test"}),
    Passes("EraseAwayFromBot", EraseAwayFromBot, {" - Passed validation of issuing away from BOT test"}),
    Passes("ReadattribVolumeNumber", ReadattribVolumeNumber, {" - Passed validation of volume number test"}),
    Passes("ReadattribPartitionNumber", ReadattribPartitionNumber, {" - Passed validation of partition number test"}),
    Passes("ReadattribVolumeList", ReadattribVolumeList, {" - Passed validation serv. action vol. list test"}),
    Passes("ReadattribPartitionList", ReadattribPartitionList,
           {" - Verify volume # is NOT ignored, testing 255(0xFF)", " - Passed validation serv. action parition list test"}),
    Passes("ReadattribAttributeList", ReadattribAttributeList,
           {" - Verify the host attributes", " - Verifing attribute 0x080A",
            " - Passed validation serv. action attribute list test"}),
    Passes("ReadattribAttributeValues", ReadattribAttributeValues,
           {" - Parameter list length = 1215 (0x04BF)", " - Passed validation serv. action attribute value test"}),
    Passes("ReadattribUnsupported", ReadattribUnsupported, {" - Passed validation unsupported attribute test"}),
    Passes("ReadattribDeviceAttributes", ReadattribDeviceAttributes,
           {" - Verifing attribute ID = 0x0008", " - Passed validation device attribute test"}),
    Passes("ReadattribMediumAttributes", ReadattribMediumAttributes, {" - Passed validation medium attribute test"}),
    Passes("ReadattribDeviceAttributes_vq", ReadattribDeviceAttributes, {" - Passed validation device attribute test"}, kP3Vq),

    // ---- faults ----
    // Sense of the VRK-M2 length (additional length 0x16).
    {.name = "Fault_senseLength", .make = Make<BodiesProbe>, .steps = {{InquiryPageCodes, Verdict::Fail}}, .profile = kP3,
     .tweak = [](sim::Profile& p) { p.sense = sim::SenseFormat{0x16, 30}; },
     .expectLines = {" - Page code 0x01 provided incorrect sense data", " - Failed validation of page code(s) test"}},
    // Write error counter page with TSD clear in its first parameter.
    {.name = "Fault_tsdClear", .make = Make<BodiesProbe>, .steps = {{LogsenseWriteError, Verdict::Fail}}, .profile = kP3,
     .answer = EditedData({0x4D, 0x00, 0x02}, [](uint8_t* d, uint32_t n) { if (n > 6) d[6] &= 0xDF; }),
     .expectLines = {" - Byte #6 is resetting the TSD bit", " - Failed validation of write error test"}},
    // Block limits whose minimum is 2.
    {.name = "Fault_blockLimitsMinimum", .make = Make<BodiesProbe>, .steps = {{ReadblkDefaultResponse, Verdict::Fail}},
     .profile = kP3, .tweak = [](sim::Profile& p) { p.limits.minimum = 2; },
     .expectLines = {" - Validating byte #5 = 0x04", " - Drive is reporting = 0x02", " - Failed validation of default response test"}},
    // REPORT DENSITY SUPPORT marking density 49 writable.
    {.name = "Fault_densityFlags", .make = Make<BodiesProbe>, .steps = {{RepdensityMediaBit, Verdict::Fail}}, .profile = kP3,
     .answer = EditedData({0x44}, [](uint8_t* d, uint32_t n) { if (n > 6) d[6] = 0xA0; }),
     .expectLines = {" - Validating byte #6 = 0x00", " - Drive is reporting = 0xA0", " - Failed validation of media bit test"}},
    // Attribute values with 0000 and 0001 in each other's place (both 8 bytes long).
    {.name = "Fault_attributesSwapped", .make = Make<BodiesProbe>, .steps = {{ReadattribAttributeValues, Verdict::Fail}},
     .profile = kP3,
     .answer = EditedData({0x8C, 0x00, 0, 0, 0, 0, 0, 0, 0x00, 0x00},
                          [](uint8_t* d, uint32_t n) { if (n > 18) std::swap(d[5], d[18]); }),
     .expectLines = {" - Attribute ID's LSB is incorrect", " - Buffer offset = 0x0005",
                     " - Failed validation serv. action attribute value test"}},
    // Remaining capacity that never drops.
    {.name = "Fault_capacityFrozen", .make = Make<BodiesProbe>, .steps = {{ReadattribDeviceAttributes, Verdict::Fail}},
     .profile = kP3,
     .answer = EditedData({0x8C, 0x00, 0, 0, 0, 0, 0, 0, 0x00, 0x00},
                          [](uint8_t* d, uint32_t n) { if (n > 17) for (int i = 9; i < 17; ++i) d[i] = 0x11; }),
     .expectLines = {" - Attribute ID 0x0000 did not change", "Dumping user buffer \"Original Device Attributes\"",
                     " - Failed validation device attribute test"}},
    // A validation value that is no hexadecimal number fails its field.
    {.name = "Fault_validationNotHex", .make = Make<BodiesProbe>, .steps = {{InquiryDefaultResponse, Verdict::Fail}},
     .profile = kP3, .validationLines = {"PROD_FAMILY:\"N/A\""},
     .expectLines = {" - Validation value PROD_FAMILY = \"N/A\" is not a hexadecimal number",
                     " - Failed validation of default response test"}},
    // The family nibble alone where the byte is compared masked: "D" against 0xD0.
    {.name = "Fault_familyNibble", .make = Make<BodiesProbe>, .steps = {{InquiryDefaultResponse, Verdict::Fail}},
     .profile = kP3, .validationLines = {"PROD_FAMILY:\"D\""},
     .expectLines = {" - Validating product family = 0x0D", " - Drive is reporting = 0xD0"}},
    // The reset unit attention of the VRK-M2 (29/02).
    {.name = "Fault_resetAttention", .make = Make<BodiesProbe>, .steps = {{TurUnitAttention, Verdict::Fail}}, .profile = kP3,
     .tweak = [](sim::Profile& p) { p.resetAscq = 0x02; },
     .expectLines = {" - First UA is not bus reset related", " - Failed validation of unit attention initiators test"}},
    // One CHECK CONDITION among the PPC commands.
    {.name = "Fault_ppcRefused", .make = Make<BodiesProbe>, .steps = {{LogsensePpcBit, Verdict::Fail}}, .profile = kP3,
     .faults = Refuses(0x4D),
     .expectLines = {" - Failed validation of PPC bit test"}},
};

VRK_OBJECT_RUNS(Bodies, kRuns);

}  // namespace
