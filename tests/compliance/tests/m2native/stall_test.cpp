// The checks of "most tests (no intervention)" that race the drive's delays in real time, on the
// VRK-M2 SCSI classes: the host stalls (sleeps on the platform clock) just before one command of the
// sub-test, for a little less than the check's margin (the sub-test passes) and a little more (it
// fails with the check's own line). The margins are those the README's table gives.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compliance/tests/m2native/locate.h"
#include "compliance/tests/m2native/rewind.h"
#include "compliance/tests/m2native/tur.h"
#include "compliance/tests/m2native/write.h"
#include "compliance/tests/m2native/writeflmrk.h"
#include "tests/compliance/tests/m2native/m2_rows.h"

namespace {

using namespace vrktest;

constexpr DWORD kEpsilonMs = 50;

// The host stalls for `ms` before it sends the nth request whose CDB begins with `prefix`; the model
// then answers every request.
std::function<RecordingDrive::Answer(RecordingDrive&)> StallBefore(std::vector<uint8_t> prefix, int nth, DWORD ms) {
    return [prefix = std::move(prefix), nth, ms](RecordingDrive&) -> RecordingDrive::Answer {
        auto seen = std::make_shared<int>(0);
        return [prefix, nth, ms, seen](const sim::ScsiRequest& r, sim::ScsiResult&) {
            if (r.cdbLength >= prefix.size() && std::equal(prefix.begin(), prefix.end(), r.cdb) && ++*seen == nth)
                Sleep(ms);
            return false;
        };
    };
}

struct Race {
    const char* name;
    std::function<ComplianceTest*()> make;
    ui16 index;
    std::vector<uint8_t> prefix;  // the command the stall comes before
    int nth;
    DWORD marginMs;
    const char* check;   // the check's failure line
    const char* passed;  // the sub-test's pass line
};

const Race kRaces[] = {
    // Write delay 20 s, watch 18.5 s: the READ POSITION after the watch.
    {"Write5", Make<WriteM2ScsiMorvale>, 5, {0x34}, 1, 1500, " - Buffer flushed before 1 write delay time",
     " - Passed validation of flush data to tape test"},
    // The READ POSITION right after the write, then the one after TEST UNIT READY.
    {"Tur6Buffered", Make<TurM2ScsiMorvale>, 6, {0x34}, 1, 20000, " - Could not get a block of data to store in buffer",
     " - Passed validation of flush data to tape test"},
    {"Tur6StillBuffered", Make<TurM2ScsiMorvale>, 6, {0x34}, 2, 20000,
     " - Bufferred data flushed when not suppose to be", " - Passed validation of flush data to tape test"},
    // Watch 1,250 ms; the REWIND with IMMED writes the full 32 MiB buffer first (410 ms).
    {"Rewind6", Make<RewindM2ScsiMorvale>, 6, {0x01, 0x01}, 1, 840, " - Drive did not reply immediately, 1 second(s)",
     " - Passed validation of immediate bit test"},
    // Watch 1,250 ms; LOCATE with IMMED answers at once.
    {"Locate10", Make<LocateM2ScsiMorvale>, 10, {0x2B, 0x01}, 1, 1250,
     " - Drive did not reply immediately, 1 second(s)", " - Passed validation of immediate bit test"},
    // Watch 1,250 ms; 255 filemarks with IMMED answer in a millisecond.
    {"Writeflmrk7", Make<WriteflmrkM2ScsiMorvale>, 7, {0x10, 0x01, 0x00, 0x00, 0xFF}, 1, 1249,
     " - Drive did not reply immediately, 1 second(s)", " - Passed validation of immediate bit test"},
};

std::vector<ObjectRun> StallRuns() {
    std::vector<ObjectRun> rows;
    for (const Race& r : kRaces) {
        for (bool over : {false, true}) {
            ObjectRun row{.name = std::string(r.name) + (over ? "_overMargin" : "_underMargin"),
                          .make = r.make,
                          .steps = {{r.index, over ? Verdict::Fail : Verdict::Pass}}};
            row.answer = StallBefore(r.prefix, r.nth, over ? r.marginMs + kEpsilonMs : r.marginMs - kEpsilonMs);
            if (over) row.expectLines = {r.check};
            else {
                row.expectLines = {r.passed};
                row.absentLines = {r.check};
            }
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

VRK_OBJECT_RUNS(Stall, StallRuns());

}  // namespace
