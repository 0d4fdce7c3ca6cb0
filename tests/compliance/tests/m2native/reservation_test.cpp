// The reservation sub-tests of the VRK-M2 native layers: the runs of all of the reserve and
// persistent reserve in classes, each sub-test alone, and the faults they catch.
#include "compliance/tests/m2native/persisresin.h"
#include "compliance/tests/m2native/release.h"
#include "compliance/tests/m2native/reserve.h"
#include "tests/compliance/tests/m2native/m2_rows.h"

namespace {

using namespace vrktest;

ObjectRun Row(std::string name, std::function<ComplianceTest*()> make, ui16 index, bool sata, Verdict v,
              std::vector<std::string> lines) {
    ObjectRun row{.name = std::move(name), .make = std::move(make), .steps = {{index, v}},
                  .exclusions = Exclusions::Shipped, .expectLines = std::move(lines)};
    if (sata) row.profile = kSata;
    return row;
}

#define VRK_SCSI(Stem, index, ...) \
    Row(#Stem "M2ScsiMorvale_" #index, Make<Stem##M2ScsiMorvale>, index, false, Verdict::Pass, __VA_ARGS__)
#define VRK_SATA(Stem, index, ...) \
    Row(#Stem "M2SataMorvale_" #index, Make<Stem##M2SataMorvale>, index, true, Verdict::Pass, __VA_ARGS__)

// A drive whose READ KEYS reports, after the first CLEAR, the generation the drive had before it.
RecordingDrive::Answer ClearKeepsGeneration(RecordingDrive& drive) {
    auto cleared = std::make_shared<bool>(false);
    return [&drive, cleared](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] == 0x5F && (r.cdb[1] & 0x1F) == 0x03) *cleared = true;
        if (!*cleared || r.cdb[0] != 0x5E || (r.cdb[1] & 0x1F) != 0x00) return false;
        res = drive.sim::Drive::execute(r);
        if (res.status == sim::status::kGood && r.data && res.transferred >= 4) --r.data[3];
        return true;
    };
}

const ObjectRun kReservationRuns[] = {
    {.name = "ReserveM2ScsiMorvale_all", .make = Make<ReserveM2ScsiMorvale>, .steps = {{0, Verdict::Pass}},
     .exclusions = Exclusions::Shipped},
    {.name = "ReserveM2SataMorvale_all", .make = Make<ReserveM2SataMorvale>, .steps = {{0, Verdict::Pass}},
     .profile = kSata, .exclusions = Exclusions::Shipped},
    {.name = "PersisresinM2ScsiMorvale_all", .make = Make<PersisresinM2ScsiMorvale>, .steps = {{0, Verdict::Pass}},
     .exclusions = Exclusions::Shipped},

    // Fifteen list lengths from 2: neither 0 nor 1.
    VRK_SCSI(Reserve, 10, {" - The param. list len. = 0x0002", " - The param. list len. = 0x8000",
                           " - Passed validation of param. list len. test"}),
    VRK_SCSI(Release, 10, {" - The param. list len. = 0x0002", " - Passed validation of param. list len. test"}),
    VRK_SCSI(Reserve, 11, {" - Verify that the data is still buffered", " - Passed validation of flush data to tape test"}),
    VRK_SCSI(Reserve, 14, {" - Reserve target by initiator #1", " - Issue a hard SCSI reset to remove reservations",
                           " - Passed validation of remian in effect test"}),
    // Reserve's 13 is the functionality test, 12 the 3rd party one; release's 12 its functionality.
    VRK_SATA(Reserve, 13, {"Validating funtionality test", " - Init. #1 should be accepted for all cmds",
                           " - Rewind to BOT, verify that reserve was a NOP", " - Passed validation of funtionality test"}),
    VRK_SATA(Reserve, 12, {"Validating 3rd party func. test", " - Initiator #1; 3rd party reserve for initiator #2",
                           " - Passed validation of 3rd party func. test"}),
    VRK_SATA(Release, 12, {"Validating funtionality test", " - Release the drive for initiator #1",
                           " - Passed validation of funtionality test"}),
    VRK_SCSI(Persisresin, 7, {" - Verify the generation field = 1", " - Verify the generation field = 2",
                              " - Verify the generation field = 3", " - Passed validation of generation test"}),
    VRK_SCSI(Persisresin, 8, {" - Was the additional length updated", " - Passed validation add. len. read keys test"}),
    VRK_SCSI(Persisresin, 9, {" - Reserve for initiator 7", " - Passed validation of res. desc. block test"}),

    // RESERVE(6) writes the buffered block to the tape.
    {.name = "ReserveM2ScsiMorvale_reserveFlushes", .make = Make<ReserveM2ScsiMorvale>, .steps = {{11, Verdict::Fail}},
     .exclusions = Exclusions::Shipped, .answer = FlushesOn(0x16),
     .expectLines = {" - Bufferred data flushed when not suppose to be", " - Failed validation of flush data to tape test"}},
    // CLEAR without a new generation.
    {.name = "PersisresinM2ScsiMorvale_clearKeepsGeneration", .make = Make<PersisresinM2ScsiMorvale>,
     .steps = {{7, Verdict::Fail}}, .exclusions = Exclusions::Shipped, .answer = ClearKeepsGeneration,
     .expectLines = {" - Verify the generation field = 2", " - Generation field != 2", " - Target reporting 0x00000001",
                     " - Failed validation of generation test"}},
    // READ KEYS reporting two keys after the one registration: the 8 bytes of one key are expected;
    // the failure line names 8 bytes for each initiator up to the simulated one (1, the target's
    // id + 1).
    {.name = "PersisresinM2ScsiMorvale_twoKeys", .make = Make<PersisresinM2ScsiMorvale>, .steps = {{8, Verdict::Fail}},
     .exclusions = Exclusions::Shipped,
     .answer = PatchedReply({0x5E, 0x00}, [](const sim::ScsiRequest& r, sim::ScsiResult& res) {
         if (res.status == sim::status::kGood && res.transferred >= 8) r.data[7] = 16;
     }),
     .expectLines = {" - Expecting additional length = 0x00000010", " - Target reporting 0x00000010",
                     " - Failed validation add. len. read keys test"}},
    // A RESERVE(10) that takes a parameter list.
    {.name = "ReserveM2ScsiMorvale_listTaken", .make = Make<ReserveM2ScsiMorvale>, .steps = {{10, Verdict::Fail}},
     .exclusions = Exclusions::Shipped, .answer = AcceptedUnseen({0x56, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08}),
     .expectLines = {" - The param. list len. = 0x0008", " - Failed validation of param. list len. test"}},
};

#undef VRK_SCSI
#undef VRK_SATA

// The generation test announces each of its two registrations as one.
class M2GenerationLines : public ObjectRunFixture {};
TEST_F(M2GenerationLines, BothRegistrationsAreAnnouncedAsSuch) {
    runRow(Row("PersisresinM2ScsiMorvale_7", Make<PersisresinM2ScsiMorvale>, 7, false, Verdict::Pass, {}));
    ExpectGenerationLines(log(), 2, 2);
}

VRK_OBJECT_RUNS(M2Reservations, kReservationRuns);

}  // namespace
