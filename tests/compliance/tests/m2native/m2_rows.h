// What the VRK-M2 object runs share: the two drives, the cartridges of the System rows and the
// drive answers of the fault rows.
#pragma once

#include <memory>
#include <string>

#include "platform/win32/timing.h"
#include "tests/compliance/framework/object_run_fixture.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace vrktest {

// The SCSI drive is the profile "VRK-M2"; the SATA one answers as the SATA bridge lets it.
inline const std::string kSata = "VRK-M2/MORVALE/SATA";

// The initiator lines of the generation test (PERSISTENT RESERVE IN sub-test 7) in a run's log: the
// lines before REGISTER and before RESERVE, counted.
inline void ExpectGenerationLines(const LogCapture& log, int registers, int reserves) {
    EXPECT_EQ(registers, log.count(" - Register initiator ")) << log.text();
    EXPECT_EQ(reserves, log.count(" - Reserve for initiator ")) << log.text();
    EXPECT_EQ(1, log.count(" - Passed validation of generation test"));
}

// The lines a partition number sweep (the attribute classes) logs for each of its 256 numbers: the
// partition line, the volume line, or none (nullptr).
inline const char* const kPartitionSweepLine = " - Testing partition number ";
inline const char* const kVolumeSweepLine = " - Testing volume number ";
inline void ExpectPartitionSweepLines(const LogCapture& log, const char* line) {
    for (const char* each : {kPartitionSweepLine, kVolumeSweepLine})
        EXPECT_EQ(each == line ? 256 : 0, log.count(each)) << each;
    if (line) {
        EXPECT_EQ(1, log.count(std::string(line) + "255(0xFF)"));
    }
    EXPECT_EQ(1, log.count(" - Test legal values elsewhere"));
    EXPECT_EQ(1, log.count(" - Passed validation of partition number test"));
}

// The System tests write to the end of the tape: the drive test's 30,000 blocks of 64 KiB need a
// cartridge of 2 GiB.
inline void TwoGigabytes(sim::CartridgeSpec& c) { c.capacityBytes = uint64_t(2) << 30; }

// The System objects write to the end of a 2 GiB cartridge (the drive test writes 1.97 GB before
// early warning).
inline ObjectRun WholeTape(ObjectRun row) {
    row.cartridge = TwoGigabytes;
    return row;
}

// READ(6)'s permutations write their blocks from successive parts of the write buffer: the storage
// stack's own 1 MiB adapter lets the tester's pointers advance.
inline ObjectRun ReadRow(ObjectRun row) {
    row.maxTransfer = 0x100000;
    return row;
}

// The sense of a CHECK CONDITION answered to the prefix with another key, ASC and ASCQ where it held
// the key and ASC given (a unit attention of another cause ...).
inline std::function<RecordingDrive::Answer(RecordingDrive&)> SenseAnswer(std::vector<uint8_t> prefix, uint8_t key,
                                                                          uint8_t asc, uint8_t ascq) {
    return PatchedReply(std::move(prefix), [=](const sim::ScsiRequest&, sim::ScsiResult& res) {
        if (res.status != sim::status::kCheckCondition || (res.sense[2] & 0x0F) != key || res.sense[12] != asc) return;
        res.sense[13] = ascq;
    });
}

// A CHECK CONDITION with the sense given (fixed format, current, additional length 0x16).
inline sim::ScsiResult CheckResult(uint8_t key, uint8_t asc, uint8_t ascq) {
    sim::ScsiResult res;
    res.status = sim::status::kCheckCondition;
    res.senseLength = 30;
    res.sense[0] = 0x70;
    res.sense[2] = key;
    res.sense[7] = 0x16;
    res.sense[12] = asc;
    res.sense[13] = ascq;
    return res;
}

// A drive that never ends a reset: after the vendor reset (SEND DIAGNOSTIC of page 0x99 with byte 5
// bit 7), every TEST UNIT READY takes 10 s and reports the operation in progress.
inline std::function<RecordingDrive::Answer(RecordingDrive&)> BusyAfterReset() {
    return [](RecordingDrive& drive) -> RecordingDrive::Answer {
        auto reset = std::make_shared<bool>(false);
        return [&drive, reset](const sim::ScsiRequest& r, sim::ScsiResult& res) {
            if (r.cdb[0] == 0x1D && r.transferLength > 5 && r.data[0] == 0x99 && (r.data[5] & 0x80)) *reset = true;
            if (r.cdb[0] != 0x00 || !*reset) return false;
            res = drive.sim::Drive::execute(r);
            Sleep(10000);
            res = CheckResult(0x00, 0x00, 0x16);
            return true;
        };
    };
}

// A drive answering the prefix with CHECK CONDITION and the sense given.
inline std::function<RecordingDrive::Answer(RecordingDrive&)> CheckOn(std::vector<uint8_t> prefix, uint8_t key,
                                                                      uint8_t asc, uint8_t ascq) {
    return PatchedReply(std::move(prefix),
                        [=](const sim::ScsiRequest&, sim::ScsiResult& res) { res = CheckResult(key, asc, ascq); });
}

// The misc groups, each after its own medium; 183 is excluded (the shipped file's cause). Over
// SCSI the log keeps its last 200,000 lines, from the DMA collision test's loop on; over SATA that
// test does not map and the log holds every group: the cleaning cartridges, the old formats, the
// degaussed and the write-protected cartridges.
inline ObjectRun MiscRun(ObjectRun row, bool sata) {
    row.expectLines = {" - Passed validation of unsupported commands test", " - Passed validation unique LUN problem test",
                       " - Passed validation Inquiry data avail while cal. test",
                       " - Passed validation intermediate status test"};
    if (sata) {
        row.expectLines.insert(row.expectLines.end(),
                               {"\"Abrasive Clean\"", " - Passed validation tape alert flag 0x0B test",
                                " - Passed validation VRK1 write rejection test",
                                " - Passed validation TQ160 write rejection test", " - Passed validation device attribute test",
                                " - Passed validation medium attribute test", " - Passed validation of DMA collision test"});
    } else {
        row.expectLines.push_back(" - Passed validation of DMA collision test");
    }
    row.absentLines = {"***************** SUB-TEST (183) *****************"};
    return row;
}

// A command's run of all as the object runs have it: the System tests on a 2 GiB cartridge, READ(6)
// through the 1 MiB adapter, the misc groups with their lines.
inline ObjectRun CommandAll(const std::string& key, ObjectRun row, bool sata) {
    if (key == "System") return WholeTape(std::move(row));
    if (key == "Read") return ReadRow(std::move(row));
    if (key == "Misc") return MiscRun(std::move(row), sata);
    return row;
}

// The lines of the two numbers the shipped exclusion file lists that every personality runs alone:
// Misc 183, whose wait ends with the tape ready, not calibrating; Readbuf 13, which passes over SCSI
// and fails over SATA (the bridge moves an odd length one byte short).
inline const std::vector<std::string> kTapeReadyNotCalibrating = {
    " - Succeeded waiting for media access ready state", " - Verifing SC=0x05, ASC=0x24, ASCQ=0x84",
    " - SC found to be = 0x04", " - Failed validation CUP while tape cal. test"};
inline const std::vector<std::string> kEchoDescOverScsi = {" - Passed validation of echo buffer desc. mode test"};
inline const std::vector<std::string> kEchoDescOverSata = {" - Receive 2 bytes, and expected 3 bytes",
                                                           " - Failed validation of echo buffer desc. mode test"};

}  // namespace vrktest
