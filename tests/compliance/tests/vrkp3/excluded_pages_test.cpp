// The log select and mode select numbers the shipped exclusion file leaves out for the VRK-P3's
// own pages (its 43-parameter page 0x02, its protocol-specific page 0x18): run alone on the good
// drive, each fails, at the step the line names.
#include <vector>

#include "tests/compliance/tests/vrkp3/p3_rows.h"

namespace {

using namespace vrktest;

// One sub-test number that is expected to fail when run alone. Runs() turns each entry into one
// run.
struct Excluded {
    // Only the first half of the run's name, so Logsel with 10 gives Logsel_10. The class under
    // test comes from make, and the two must be kept in step by hand.
    const char* key;
    std::function<ComplianceTest*()> make;
    // Used both in the run's name and as its single step, so a key and number pair may appear only
    // once if names are to stay distinct.
    ui16 n;
    std::vector<std::string> lines;
};

// The last line of each entry is the sub-test's own failure message. Where a line stands before
// it, that one names the check that failed. Many entries share the sense key specific line, so
// only the closing line tells their sub-tests apart.
const Excluded kExcludedNumbers[] = {
    {"Logsel", Make<LogselP3Morvale>, 10, {" - Failed validation of ASC = 0x24", " - Failed validation parameter list length test"}},
    {"Logsel", Make<LogselP3Morvale>, 13, {" - Failed validation of ASC = 0x26", " - Failed validation log param. blk. page length test"}},
    {"Logsel", Make<LogselP3Morvale>, 14, {" - Failed validation sense key specific fields", " - Failed validation log param. blk. param. code test"}},
    {"Modesel", Make<ModeselP3Morvale>, 19, {" - Failed validation sense key specific fields", " - Failed validation of read/write recovery test"}},
    {"Modesel", Make<ModeselP3Morvale>, 20, {" - Failed validation sense key specific fields", " - Failed validation of discon/recon test"}},
    {"Modesel", Make<ModeselP3Morvale>, 21, {" - Failed validation sense key specific fields", " - Failed validation of page control test"}},
    {"Modesel", Make<ModeselP3Morvale>, 22, {" - Failed val. of RLEC bit comparison test"}},
    {"Modesel", Make<ModeselP3Morvale>, 23, {" - Failed val. of RLEC bit max. value test"}},
    {"Modesel", Make<ModeselP3Morvale>, 24, {" - Failed validation sense key specific fields", " - Failed validation of data comp. test"}},
    {"Modesel", Make<ModeselP3Morvale>, 25, {" - Failed validation sense key specific fields", " - Failed validation of device config. test"}},
    {"Modesel", Make<ModeselP3Morvale>, 26, {" - Failed validation sense key specific fields", " - Failed validation of medium part. test"}},
    {"Modesel", Make<ModeselP3Morvale>, 27, {" - Failed validation sense key specific fields", " - Failed val. of tape alert param. test"}},
    {"Modesel", Make<ModeselP3Morvale>, 34, {" - Failed validation sense key specific fields", " - Failed validation mode sel. data security page test"}},
};

std::vector<ObjectRun> Runs() {
    std::vector<ObjectRun> rows;
    // No tweak, answer or faults are set here, so the failure has to come from the unmodified
    // drive profile. A number that begins to pass breaks its row, because the step demands
    // Verdict::Fail.
    for (const Excluded& x : kExcludedNumbers)
        rows.push_back({.name = std::string(x.key) + "_" + std::to_string(x.n),
                        .make = x.make,
                        .steps = {{x.n, Verdict::Fail}},
                        .profile = p3test::kNativeProfile,
                        .hostInterface = 0,
                        .exclusions = Exclusions::Shipped,
                        .expectLines = x.lines});
    return rows;
}

VRK_OBJECT_RUNS(PagesExcluded, Runs());

}  // namespace
