// The VRK-P3 layer's own command-specific sub-tests, each run alone (as the runners run a chosen
// number) by its class on the VRK-P3 virtual drives, and the faults of a drive they catch.
#include <memory>

#include "tests/compliance/framework/object_run_fixture.h"
#include "tests/compliance/tests/native_a/drive_answers.h"
#include "tests/compliance/tests/vrkp3/p3_rows.h"

namespace {

using namespace vrktest;

const std::string kP3 = p3test::kNativeProfile;

// One sub-test of a class alone, expected to pass on the good drive, with lines its run must log.
ObjectRun Passes(const char* name, std::function<ComplianceTest*()> make, ui16 number, std::vector<std::string> lines = {},
                 const std::string& profile = kP3) {
    return ObjectRun{.name = name, .make = std::move(make), .steps = {{number, Verdict::Pass}}, .profile = profile,
                     .exclusions = Exclusions::Shipped, .expectLines = std::move(lines)};
}
ObjectRun Without(ObjectRun row, std::vector<std::string> lines) {
    row.absentLines = std::move(lines);
    return row;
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

// After the first reset (SEND DIAGNOSTIC), TEST UNIT READY reports the reset in progress for ever.
std::function<RecordingDrive::Answer(RecordingDrive&)> StuckInReset() {
    return [](RecordingDrive& drive) -> RecordingDrive::Answer {
        auto reset = std::make_shared<bool>(false);
        return [&drive, reset](const sim::ScsiRequest& r, sim::ScsiResult& res) {
            if (r.cdb[0] == 0x1D) *reset = true;
            if (r.cdb[0] != 0x00 || !*reset) return false;
            res = drive.sim::Drive::execute(r);
            res.status = sim::status::kCheckCondition;
            const sim::Sense sense = sim::Sense::fixed(sim::key::kNoSense, sim::AscQ{0x00, 0x16});
            res.senseLength = static_cast<uint8_t>(sense.encode(res.sense.data(), res.sense.size(), sim::SenseFormat{0x18, 32}));
            return true;
        };
    };
}

const ObjectRun kRuns[] = {
    Passes("TurUnitAttention", Make<TurP3Morvale>, 5,
           {" - OPERATION_IN_PROGRESS no longer reported", " - Passed validation of unit attention initiators test"}),
    // The longer lists stop below the tester's 16 MiB buffer, although the adapter takes 16 MiB.
    Without(Passes("SetdevidListLength", Make<SetdevidP3Morvale>, 6,
                   {" - Parameter list length = 0x00000040", " - This param list len. is invalid",
                    " - Parameter list length = 0x00800000", " - Passed validation of param. list len. test"}),
            {" - Parameter list length = 0x01000000"}),
    Passes("ReadblkDefaultResponse", Make<ReadblkP3Morvale>, 6, {" - Passed validation of default response test"}),
    Passes("RepdensityMediaBit", Make<RepdensityP3Morvale>, 6,
           {" - Issue cmd when Media bit is reset", " - Passed validation of media bit test"}),
    Passes("InquiryPageCodes", Make<InquiryP3Morvale>, 4,
           {" - Testing for valid page code = 0xB0", " - Testing for invalid page code = 0xFF",
            " - Passed validation of page code(s) test"}),
    Passes("InquiryBitField", Make<InquiryP3Morvale>, 7, {" - Set EVPD bit", " - Passed validation of bit field test"}),
    Passes("InquiryDefaultResponse", Make<InquiryP3Morvale>, 9, {" - Passed validation of default response test"}),
    Passes("InquiryDefaultResponse_vq", Make<InquiryP3Vq>, 9, {" - Passed validation of default response test"}, p3test::kVqProfile),
    Passes("InquiryPage00", Make<InquiryP3Morvale>, 10, {" - Passed validation of page code 0x00 test"}),
    Passes("InquiryPage80", Make<InquiryP3Morvale>, 11, {" - Passed validation of page code 0x80 test"}),
    Passes("InquiryPage83", Make<InquiryP3Morvale>, 12, {" - Passed validation of page code 0x83 test"}),
    Passes("InquiryPageB0", Make<InquiryP3Morvale>, 13, {" - Passed validation of page code 0xB0 test"}),
    Passes("InquiryPageC0", Make<InquiryP3Morvale>, 14, {" - Passed validation of page code 0xC0 test"}),
    Passes("InquiryPageC1", Make<InquiryP3Morvale>, 15, {" - Passed validation of page code 0xC1 test"}),
    Passes("LogsensePpcBit", Make<LogsenseP3Morvale>, 5,
           {" - PPC bit set with page control 0x03, and PageCode 0x3E", " - Passed validation of PPC bit test"}),
    Passes("LogsensePcField", Make<LogsenseP3Morvale>, 7,
           {" - Re-create PC(0x03)'s def. cumulative param. to non-zero", " - Passed validation of PC field test"}),
    Passes("LogsensePageCode", Make<LogsenseP3Morvale>, 8, {" - Issue cmd with page code 0x3F", " - Passed validation of page code test"}),
    Passes("LogsenseParameterPointer", Make<LogsenseP3Morvale>, 9,
           {" - Param code 0x9005 is supported by this page code", " - Param code 0x9069 is not supported by this page code",
            " - Passed validation of parameter pointer test"}),
    Passes("LogsenseSupportedPages", Make<LogsenseP3Morvale>, 11,
           {" - Verify byte #12 = 0x3E", " - Passed validation of supported pages test"}),
    Passes("LogsenseWriteError", Make<LogsenseP3Morvale>, 12,
           {" - Verify byte #251(0x00FB) = 0x04", " - Passed validation of write error test"}),
    Passes("WriteFixedLength", Make<WriteP3Morvale>, 7,
           {" - Setting block length = 16777212(0xFFFFFC)", " - Passed validation xfer length, Fixed-bit bit set test"}),
    Passes("WriteVariableLength", Make<WriteP3Morvale>, 8,
           {"AKA: Variable test", " - Test with xfer length = 65552(0x010010)",
            " - Passed validation xfer length, Fixed-bit reset test"}),
    ReadRow(Passes("ReadPermutate100", Make<ReadP3Morvale>, 5,
                   {" - Filling write buffer with pattern, please wait...", " - Passed validation cmd permutate 100 test"})),
    ReadRow(Passes("ReadPermutate16K", Make<ReadP3Morvale>, 6,
                   {" - Each block = 16388(0x004004) bytes", " - Passed validation cmd permutate 16K test"})),
    Passes("SpaceCountField", Make<SpaceP3Morvale>, 7,
           {" - Space past BOT -14 sequential filemarks", " - Expecting Valid bit to be zero",
            " - Passed validation count field test"}),
    Passes("LoadByte4Bits", Make<LoadP3Morvale>, 7,
           {" - LOAD bit is executable while in a hold state", " - Passed validation of byte #4 bits test"}),
    Passes("EraseLongBit", Make<EraseP3Morvale>, 5, {" - Passed validation of long bit test"}),
    Passes("EraseAwayFromBot", Make<EraseP3Morvale>, 6, {" - Passed validation of issuing away from BOT test"}),
    Passes("ReadattribVolumeNumber", Make<ReadattribP3Morvale>, 7, {" - Passed validation of volume number test"}),
    Passes("ReadattribPartitionNumber", Make<ReadattribP3Morvale>, 8, {" - Passed validation of partition number test"}),
    Passes("ReadattribVolumeList", Make<ReadattribP3Morvale>, 9, {" - Passed validation serv. action vol. list test"}),
    Passes("ReadattribPartitionList", Make<ReadattribP3Morvale>, 10,
           {" - Verify volume # is NOT ignored, testing 255(0xFF)", " - Passed validation serv. action parition list test"}),
    Passes("ReadattribAttributeList", Make<ReadattribP3Morvale>, 11,
           {" - Verify the host attributes", " - Verifing attribute 0x080A",
            " - Passed validation serv. action attribute list test"}),
    Passes("ReadattribAttributeValues", Make<ReadattribP3Morvale>, 12,
           {" - Parameter list length = 1215 (0x04BF)", " - Passed validation serv. action attribute value test"}),
    Passes("ReadattribUnsupported", Make<ReadattribP3Morvale>, 14, {" - Passed validation unsupported attribute test"}),
    Passes("ReadattribDeviceAttributes", Make<ReadattribP3Morvale>, 15,
           {" - Verifing attribute ID = 0x0008", " - Passed validation device attribute test"}),
    Passes("ReadattribMediumAttributes", Make<ReadattribP3Morvale>, 16, {" - Passed validation medium attribute test"}),
    Passes("ReadattribDeviceAttributes_vq", Make<ReadattribP3Vq>, 15, {" - Passed validation device attribute test"}, p3test::kVqProfile),

    // ---- faults ----
    // Sense of the VRK-M2 length (additional length 0x16).
    {.name = "Fault_senseLength", .make = Make<InquiryP3Morvale>, .steps = {{4, Verdict::Fail}}, .profile = kP3,
     .tweak = [](sim::Profile& p) { p.sense = sim::SenseFormat{0x16, 30}; },
     .expectLines = {" - Page code 0x01 provided incorrect sense data", " - Failed validation of page code(s) test"}},
    // Write error counter page with TSD clear in its first parameter.
    {.name = "Fault_tsdClear", .make = Make<LogsenseP3Morvale>, .steps = {{12, Verdict::Fail}}, .profile = kP3,
     .answer = EditedData({0x4D, 0x00, 0x02}, [](uint8_t* d, uint32_t n) { if (n > 6) d[6] &= 0xDF; }),
     .expectLines = {" - Byte #6 is resetting the TSD bit", " - Failed validation of write error test"}},
    // Block limits whose minimum is 2.
    {.name = "Fault_blockLimitsMinimum", .make = Make<ReadblkP3Morvale>, .steps = {{6, Verdict::Fail}},
     .profile = kP3, .tweak = [](sim::Profile& p) { p.limits.minimum = 2; },
     .expectLines = {" - Validating byte #5 = 0x04", " - Drive is reporting = 0x02", " - Failed validation of default response test"}},
    // REPORT DENSITY SUPPORT marking density 49 writable.
    {.name = "Fault_densityFlags", .make = Make<RepdensityP3Morvale>, .steps = {{6, Verdict::Fail}}, .profile = kP3,
     .answer = EditedData({0x44}, [](uint8_t* d, uint32_t n) { if (n > 6) d[6] = 0xA0; }),
     .expectLines = {" - Validating byte #6 = 0x00", " - Drive is reporting = 0xA0", " - Failed validation of media bit test"}},
    // Attribute values with 0000 and 0001 in each other's place (both 8 bytes long).
    {.name = "Fault_attributesSwapped", .make = Make<ReadattribP3Morvale>, .steps = {{12, Verdict::Fail}},
     .profile = kP3,
     .answer = EditedData({0x8C, 0x00, 0, 0, 0, 0, 0, 0, 0x00, 0x00},
                          [](uint8_t* d, uint32_t n) { if (n > 18) std::swap(d[5], d[18]); }),
     .expectLines = {" - Attribute ID's LSB is incorrect", " - Buffer offset = 0x0005",
                     " - Failed validation serv. action attribute value test"}},
    // Remaining capacity that never drops.
    {.name = "Fault_capacityFrozen", .make = Make<ReadattribP3Morvale>, .steps = {{15, Verdict::Fail}},
     .profile = kP3,
     .answer = EditedData({0x8C, 0x00, 0, 0, 0, 0, 0, 0, 0x00, 0x00},
                          [](uint8_t* d, uint32_t n) { if (n > 17) for (int i = 9; i < 17; ++i) d[i] = 0x11; }),
     .expectLines = {" - Attribute ID 0x0000 did not change", "Dumping user buffer \"Original Device Attributes\"",
                     " - Failed validation device attribute test"}},
    // A validation value that is no hexadecimal number fails its field.
    {.name = "Fault_validationNotHex", .make = Make<InquiryP3Morvale>, .steps = {{9, Verdict::Fail}},
     .profile = kP3, .validationLines = {"PROD_FAMILY:\"N/A\""},
     .expectLines = {" - Validation value PROD_FAMILY = \"N/A\" is not a hexadecimal number",
                     " - Failed validation of default response test"}},
    // The family nibble alone where the byte is compared masked: "D" against 0xD0.
    {.name = "Fault_familyNibble", .make = Make<InquiryP3Morvale>, .steps = {{9, Verdict::Fail}},
     .profile = kP3, .validationLines = {"PROD_FAMILY:\"D\""},
     .expectLines = {" - Validating product family = 0x0D", " - Drive is reporting = 0xD0"}},
    // Texts are compared whole: a vendor identification without its trailing blank fails.
    {.name = "Fault_vendorUnpadded", .make = Make<InquiryP3Morvale>, .steps = {{9, Verdict::Fail}}, .profile = kP3,
     .validationLines = {"VENDER_ID:\"MORVALE\""},
     .expectLines = {" - Validating vendor ID = MORVALE", " - Drive is reporting = MORVALE ",
                     " - Failed validation of default response test"}},
    // The checksums are read least significant byte first: the digits in the other order fail.
    {.name = "Fault_checksumByteOrder", .make = Make<InquiryP3Morvale>, .steps = {{14, Verdict::Fail}}, .profile = kP3,
     .validationLines = {"SERVO_CHECKSUM:\"0x34120000\""},
     .expectLines = {" - Validating servo firmware checksum = 0x34120000", " - Drive is reporting = 0x1234",
                     " - Failed validation of page code 0xC0 test"}},
    // The reset unit attention of the VRK-M2 (29/02).
    {.name = "Fault_resetAttention", .make = Make<TurP3Morvale>, .steps = {{5, Verdict::Fail}}, .profile = kP3,
     .tweak = [](sim::Profile& p) { p.resetAscq = 0x02; },
     .expectLines = {" - First UA is not bus reset related", " - Failed validation of unit attention initiators test"}},
    // One CHECK CONDITION among the PPC commands.
    {.name = "Fault_ppcRefused", .make = Make<LogsenseP3Morvale>, .steps = {{5, Verdict::Fail}}, .profile = kP3,
     .faults = Refuses(0x4D),
     .expectLines = {" - Failed validation of PPC bit test"}},
    // A drive that never ends its reset: the wait ends after 300 s of clock with the failure line.
    {.name = "Fault_resetNeverEnds", .make = Make<TurP3Morvale>, .steps = {{5, Verdict::Fail}}, .profile = kP3,
     .answer = StuckInReset(),
     .expectLines = {" - Could still be processing a reset", " - Drive is busy for longer than: 300 s.",
                     " - Failed validation of unit attention initiators test"},
     .absentLines = {" - OPERATION_IN_PROGRESS no longer reported"}},
    // LOG SENSE with PPC that the pass-through never delivers: no answer is no acceptance.
    {.name = "Fault_ppcNotDelivered", .make = Make<LogsenseP3Morvale>, .steps = {{5, Verdict::Fail}}, .profile = kP3,
     .faults = [](RecordingDrive& d) {
         std::vector<sim::FaultScope> v;
         v.push_back(d.faults().transport(sim::Transport::TimedOut, {.opcode = 0x4D, .nth = 3}));
         return v;
     },
     .expectLines = {" - PPC bit set with page control 0x02, and PageCode 0x00", " - Failed validation of PPC bit test"},
     .absentLines = {" - PPC bit set with page control 0x03, and PageCode 0x00"}},
    // An attribute answer shorter than its lengths say: the walk stops at the end of what came back.
    {.name = "Fault_attributesCut", .make = Make<ReadattribP3Morvale>, .steps = {{16, Verdict::Fail}}, .profile = kP3,
     .answer = PatchedReply({0x8C, 0x00, 0, 0, 0, 0, 0, 0, 0x04, 0x00},
                            [](const sim::ScsiRequest&, sim::ScsiResult& res) {
                                if (res.status == sim::status::kGood && res.transferred > 60) res.transferred = 60;
                            }),
     .expectLines = {" - Encountered an attibute not expected when verifing data",
                     " - Failed validation medium attribute test"}},
    // A volume identifier (0008) that is not text.
    {.name = "Fault_volumeIdentifierBinary", .make = Make<ReadattribP3Morvale>, .steps = {{15, Verdict::Fail}},
     .profile = kP3,
     .answer = EditedData({0x8C, 0x00, 0, 0, 0, 0, 0, 0, 0x00, 0x00},
                          [](uint8_t* d, uint32_t n) {
                              // 0008 follows 0000-0004 (13 bytes each), 0005 (13), 0006 (6) and 0007 (7).
                              const uint32_t value = 4 + 13 * 6 + 6 + 7 + 5;
                              if (n > value) d[value] = 0x01;
                          }),
     .expectLines = {" - Attribute ID 0x0008 has non ASCII value", " - Failed validation device attribute test"}},
};

VRK_OBJECT_RUNS(Bodies, kRuns);

}  // namespace
