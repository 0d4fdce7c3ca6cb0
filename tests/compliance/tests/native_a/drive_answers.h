// Drive-side answers of the fault rows of this folder's commands: the drive's model answers, then
// the row changes what came back (data, status or sense), or the command is answered without the
// model.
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

}  // namespace vrktest
