// REWIND: every object run of both generations, and the faults its sub-tests catch. The immediate
// bit test buffers 5,000 blocks of 64 KiB: its rows load a 1 GiB cartridge.
#include "compliance/tests/native_a/rewind.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::RecordingDrive;
using vrktest::Verdict;

void bigCartridge(sim::CartridgeSpec& c) { c.capacityBytes = uint64_t(1) << 30; }

// A drive whose REWIND with IMMED returns only once the tape is rewound.
RecordingDrive::Answer immediateIgnored(RecordingDrive& d) {
    return [&d](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] != 0x01 || !(r.cdb[1] & 0x01)) return false;
        uint8_t cdb[6];
        std::memcpy(cdb, r.cdb, sizeof cdb);
        cdb[1] &= 0xFE;
        sim::ScsiRequest plain = r;
        plain.cdb = cdb;
        res = d.sim::Drive::execute(plain);
        return true;
    };
}

// The 2,500th WRITE(6) ends in a MEDIUM ERROR.
std::vector<sim::FaultScope> writeError(RecordingDrive& d) {
    std::vector<sim::FaultScope> v;
    v.push_back(d.faults().failCommand(sim::status::kCheckCondition,
                                       sim::Sense::fixed(sim::key::kMediumError, sim::asc::kWriteError),
                                       {.opcode = 0x0A, .nth = 2500}));
    return v;
}

const ObjectRun kRewindRuns[] = {
    // Generation 3: a run of all passes with 1, 4 and 7 excluded; each of those alone ends the run
    // (the identify message, the linked command, the bus device reset message after the first half).
    {.name = "RewindVrk3Morvale_all", .make = Make<RewindVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .cartridge = bigCartridge,
     .expectLines = {"...skipping test Rewind index = 7", " - Passed validation of flush data to tape test",
                     " - Passed sleeping while target is busy", " - Passed validation of immediate bit test"},
     .absentLines = {" - Rewind to BOT"}},
    {.name = "RewindVrk3Morvale_1", .make = Make<RewindVrk3Morvale>, .steps = {{1, Verdict::Escape}},
     .expectLines = {" - LUN = 7 should be ignored", " - Issue improper LUN's in the identify message"}},
    {.name = "RewindVrk3Morvale_4", .make = Make<RewindVrk3Morvale>, .steps = {{4, Verdict::Escape}},
     .expectLines = {" - Issue 1st linked command satisfying flag=0, link=1"}},
    {.name = "RewindVrk3Morvale_7", .make = Make<RewindVrk3Morvale>, .steps = {{7, Verdict::Escape}},
     .expectLines = {" - Issue cmd with immediate bit set", " - Verify the cmd was aborted, due to hard reset",
                     " - Passed validation of general request sense data fields",
                     " - Succeeded waiting for media access ready state"}},
    {.name = "RewindVrk2Morvale", .make = Make<RewindVrk2Morvale>, .steps = InOrder("EPPEPPE"),
     .profile = "VRK TQ160", .cartridge = bigCartridge,
     .expectLines = {"Test:   rewindVrk2.exe,     v/1.2", " - Passed validation of immediate bit test"}},

    // Faults: a REWIND without IMMED faster than the watch (profile timing), one with IMMED that
    // waits for the tape, a write error among the buffered writes, a REWIND that leaves the buffer
    // alone, a reserved bit accepted.
    {.name = "RewindVrk3Morvale_fastRewind", .make = Make<RewindVrk3Morvale>, .steps = {{6, Verdict::Fail}},
     .tweak =
         [](sim::Profile& p) {
             p.timing.rewindBase = std::chrono::milliseconds(100);
             p.timing.windBytesPerSecond = 100e9;
         },
     .cartridge = bigCartridge,
     .expectLines = {" - Issue cmd with immediate bit reset", " - Drive replied immediately, within 1 second(s)",
                     " - Failed validation of immediate bit test"}},
    {.name = "RewindVrk3Morvale_immediateIgnored", .make = Make<RewindVrk3Morvale>, .steps = {{6, Verdict::Fail}},
     .cartridge = bigCartridge, .answer = immediateIgnored,
     .expectLines = {" - Drive did not reply immediately, 1 second(s)", " - Failed validation of immediate bit test"},
     .absentLines = {" - Space to the EOD"}},
    {.name = "RewindVrk3Morvale_writeError", .make = Make<RewindVrk3Morvale>, .steps = {{6, Verdict::Fail}},
     .cartridge = bigCartridge, .faults = writeError,
     .expectLines = {" - Write data to tape, but it will be buffered", " - Failed validation of immediate bit test"},
     .absentLines = {" - Issue cmd with immediate bit set"}},
    {.name = "RewindVrk3Morvale_noFlush", .make = Make<RewindVrk3Morvale>, .steps = {{5, Verdict::Fail}},
     .answer = vrktest::AcceptedUnseen({0x01, 0x00}),
     .expectLines = {" - Command did not flush buffer to tape", " - Failed validation of flush data to tape test"}},
    {.name = "RewindVrk3Morvale_reservedBitAccepted", .make = Make<RewindVrk3Morvale>, .steps = {{2, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.reservedBitsIgnored.set(0x01); },
     .expectLines = {" - Issue cmd; set byte #1, reserved bit pos. #1",
                     " - Failed validation of reserved fields test; byte #1"}},
};

VRK_OBJECT_RUNS(Rewind, kRewindRuns);

}  // namespace
