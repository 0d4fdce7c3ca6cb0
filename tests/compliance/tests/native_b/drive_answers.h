// Drive-side answers of the fault rows of the commands-B tests (beside those of native_a).
#pragma once

#include <algorithm>
#include <vector>

#include "platform/win32/timing.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace vrktest {

// A request whose CDB begins with `prefix` is held `ms` on the platform clock before the model
// answers it (a drive slow to give its status).
inline std::function<RecordingDrive::Answer(RecordingDrive&)> DelayedOn(std::vector<uint8_t> prefix, DWORD ms) {
    return [prefix = std::move(prefix), ms](RecordingDrive& drive) -> RecordingDrive::Answer {
        return [&drive, prefix, ms](const sim::ScsiRequest& r, sim::ScsiResult& res) {
            if (r.cdbLength < prefix.size() || !std::equal(prefix.begin(), prefix.end(), r.cdb)) return false;
            Sleep(ms);
            res = drive.sim::Drive::execute(r);
            return true;
        };
    };
}

}  // namespace vrktest
