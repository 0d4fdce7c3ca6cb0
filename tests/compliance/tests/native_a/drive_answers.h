// Drive-side answers and faults of the fault rows of this folder's commands: the drive's model
// answers, then the row changes what came back (data, status or sense), or the command is answered
// without the model, or the drive's fault injection makes it fail.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "tests/compliance/framework/object_run_fixture.h"

namespace vrktest {

// A request whose CDB begins with `prefix` is answered by the model, then `patch` sees the request
// (its data buffer holds what the drive returned) and the result.
inline std::function<RecordingDrive::Answer(RecordingDrive&)> PatchedReply(
    std::vector<uint8_t> prefix, std::function<void(const sim::ScsiRequest&, sim::ScsiResult&)> patch) {
    return [prefix = std::move(prefix), patch = std::move(patch)](RecordingDrive& drive) -> RecordingDrive::Answer {
        return [&drive, prefix, patch](const sim::ScsiRequest& r, sim::ScsiResult& res) {
            if (r.cdbLength < prefix.size() || !std::equal(prefix.begin(), prefix.end(), r.cdb)) return false;
            res = drive.sim::Drive::execute(r);
            patch(r, res);
            return true;
        };
    };
}

// A request whose CDB begins with `prefix` ends GOOD without the model seeing it (a drive that
// accepts what it should refuse, or does nothing where it should act).
inline std::function<RecordingDrive::Answer(RecordingDrive&)> AcceptedUnseen(std::vector<uint8_t> prefix) {
    return [prefix = std::move(prefix)](RecordingDrive&) -> RecordingDrive::Answer {
        return [prefix](const sim::ScsiRequest& r, sim::ScsiResult& res) {
            if (r.cdbLength < prefix.size() || !std::equal(prefix.begin(), prefix.end(), r.cdb)) return false;
            res = sim::ScsiResult{};
            return true;
        };
    };
}

// A drive whose command `opcode` writes the buffered data to the medium before the model answers.
inline std::function<RecordingDrive::Answer(RecordingDrive&)> FlushesOn(uint8_t opcode) {
    return [opcode](RecordingDrive& d) -> RecordingDrive::Answer {
        return [&d, opcode](const sim::ScsiRequest& r, sim::ScsiResult&) {
            if (r.cdb[0] == opcode) d.withCore([](sim::DriveCore& c) {
                sim::Ns cost{0};
                c.flush(&cost);
            });
            return false;
        };
    };
}

// The sense-key specific bytes 15 to 17 of a CHECK CONDITION set to these.
inline std::function<void(const sim::ScsiRequest&, sim::ScsiResult&)> SenseKeySpecific(uint8_t b15, uint16_t field) {
    return [b15, field](const sim::ScsiRequest&, sim::ScsiResult& res) {
        if (res.status != sim::status::kCheckCondition) return;
        res.sense[15] = b15;
        res.sense[16] = static_cast<uint8_t>(field >> 8);
        res.sense[17] = static_cast<uint8_t>(field);
    };
}

// A sense byte of a CHECK CONDITION answered to the prefix: (byte & keep) | set.
inline std::function<RecordingDrive::Answer(RecordingDrive&)> SenseByte(std::vector<uint8_t> prefix, int index,
                                                                         uint8_t keep, uint8_t set) {
    return PatchedReply(std::move(prefix), [=](const sim::ScsiRequest&, sim::ScsiResult& res) {
        if (res.status == sim::status::kCheckCondition) res.sense[index] = static_cast<uint8_t>((res.sense[index] & keep) | set);
    });
}

// The information field (sense bytes 3 to 6) of a CHECK CONDITION answered to the prefix.
inline std::function<RecordingDrive::Answer(RecordingDrive&)> Information(std::vector<uint8_t> prefix, uint32_t value) {
    return PatchedReply(std::move(prefix), [value](const sim::ScsiRequest&, sim::ScsiResult& res) {
        if (res.status != sim::status::kCheckCondition) return;
        for (int i = 0; i < 4; ++i) res.sense[3 + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    });
}

// The n-th command with the opcode (1 = the next) ends in CHECK CONDITION, HARDWARE ERROR.
inline std::function<std::vector<sim::FaultScope>(RecordingDrive&)> Refuses(uint8_t opcode, uint32_t nth = 1) {
    return [=](RecordingDrive& d) {
        std::vector<sim::FaultScope> v;
        v.push_back(d.faults().failCommand(sim::status::kCheckCondition,
                                           sim::Sense::fixed(sim::key::kHardwareError, sim::AscQ{0x44, 0x00}),
                                           {.opcode = opcode, .nth = nth}));
        return v;
    };
}

// Byte `offset` of the data-in of the n-th command with the opcode is flipped.
inline std::function<std::vector<sim::FaultScope>(RecordingDrive&)> Corrupts(uint8_t opcode, size_t offset = 0,
                                                                             uint32_t nth = 1) {
    return [=](RecordingDrive& d) {
        std::vector<sim::FaultScope> v;
        v.push_back(d.faults().corruptData(offset, 0xFF, {.opcode = opcode, .nth = nth}));
        return v;
    };
}

}  // namespace vrktest
