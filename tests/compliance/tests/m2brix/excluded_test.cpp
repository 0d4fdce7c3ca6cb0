// The numbers the exclusion files list that the Brix classes run, each alone on the Brix drives.
// The shipped file's: Readbuf 13 passes over SCSI and fails over SATA (its bridge moves an odd
// length one byte short); Misc 183 fails on both (its wait ends with the tape ready, not
// calibrating). The test-only file's (another initiator, an identify-message LUN, a linked
// command, a bus message in the generation-3 classes), which the Brix SCSI layer makes runnable:
// each passes with its pass line. Its not-mapped numbers are run by the class table's test.
#include "tests/compliance/tests/m2brix/brix_rows.h"

namespace {

using namespace vrktest;

const ObjectRun kExcludedRuns[] = {
    BrixRun("ReadbufM2ScsiBrix_13", Make<ReadbufM2ScsiBrix>, false, 13, Verdict::Pass, kEchoDescOverScsi),
    BrixRun("ReadbufM2SataBrix_13", Make<ReadbufM2SataBrix>, true, 13, Verdict::Fail, kEchoDescOverSata),
    BrixRun("MiscM2ScsiBrix_183", Make<MiscM2ScsiBrix>, false, 183, Verdict::Fail, kTapeReadyNotCalibrating),
    BrixRun("MiscM2SataBrix_183", Make<MiscM2SataBrix>, true, 183, Verdict::Fail, kTapeReadyNotCalibrating),
};

VRK_OBJECT_RUNS(BrixExcluded, kExcludedRuns);

const char kLun[] = " - Passed validation of proper LUN operating test";

struct Alone {
    const char* key;
    ui16 index;
    const char* pass;
};

const Alone kRunnable[] = {
    {"Writeflmrk", 1, kLun}, {"Writebuf", 1, kLun}, {"Writeattrib", 1, kLun}, {"Write", 1, kLun},
    {"Vscd", 1, kLun}, {"Tur", 1, kLun}, {"Space", 1, kLun}, {"Sense", 1, kLun}, {"Senddiag", 1, kLun},
    {"Rewind", 1, kLun}, {"Reserve", 1, kLun}, {"Release", 1, " - Passed validation of proper LUN (CDB-6) test"},
    {"Recdiag", 1, kLun}, {"Readpos", 1, kLun}, {"Readbuf", 1, kLun}, {"Readblk", 1, kLun}, {"Read", 1, kLun},
    {"Modesense", 1, " - Passed validation of proper LUN (CDB-6) operating test"},
    {"Modesense", 2, " - Passed validation of proper LUN (CDB-10) operating test"},
    {"Modesel", 1, " - Passed validation of proper LUN (CDB-6) operating test"},
    {"Modesel", 2, " - Passed validation of proper LUN (CDB-10) operating test"},
    {"Logsense", 1, kLun}, {"Logsel", 1, kLun}, {"Locate", 1, kLun}, {"Inquiry", 2, kLun}, {"Vscc", 1, kLun},
    {"Readattrib", 1, kLun}, {"Medrmv", 1, kLun}, {"Load", 1, kLun}, {"Erase", 1, kLun},
    {"Writebuf", 11, " - Passed validation of echo buffer mode test"},
    {"Tur", 5, " - Passed validation of unit attention initiators test"},
    {"Setdevid", 6, " - Passed validation of param. list len. test"},
    {"Senddiag", 5, " - Passed validation of reservation conflict test"},
    {"Reserve", 14, " - Passed validation of remian in effect test"},
    {"Repluns", 5, " - Passed validation of allocation length test"},
    {"Repdevid", 6, " - Passed validation of alloc. length test"},
    {"Recdiag", 6, " - Passed validation of reservation conflict test"},
    {"Readbuf", 12, " - Passed validation of echo buffer mode test"},
    {"Persisresin", 7, " - Passed validation of generation test"},
    {"Persisresin", 8, " - Passed validation add. len. read keys test"},
    {"Persisresin", 9, " - Passed validation of res. desc. block test"},
    {"Modesense", 10, " - Passed validation of PC field (CDB-6) test"},
    {"Modesense", 11, " - Passed validation of PC field (CDB-10) test"},
    {"Modesel", 22, " - Passed val. of RLEC bit comparison test"},
    {"Modesel", 23, " - Passed val. of RLEC bit max. value test"},
    {"Logsense", 16, " - Passed validation of tape alert params test"},
    {"Logsel", 6, " - Passed validation of PCR bit test"},
    {"Logsel", 8, " - Passed validation of PC field test"},
    {"Logsel", 9, " - Passed validation of hard reset test"},
    {"Medrmv", 6, " - Passed validation of prevent bit test"},
    {"Medrmv", 7, " - Passed validation of reset conditions test"},
};

std::vector<ObjectRun> RunnableRows() {
    std::vector<ObjectRun> v;
    for (const Alone& a : kRunnable) {
        for (const BrixClass& c : BrixClasses()) {
            if (std::string(c.key) != a.key) continue;
            v.push_back(BrixRun(std::string(a.key) + "M2ScsiBrix_" + std::to_string(a.index), c.scsi, false, a.index,
                                Verdict::Pass, {a.pass}));
        }
    }
    return v;
}

const std::vector<ObjectRun> kRunnableRuns = RunnableRows();

VRK_OBJECT_RUNS(BrixRunnable, kRunnableRuns);

TEST(BrixRunnableTable, EveryRowHasItsClass) { EXPECT_EQ(std::size(kRunnable), kRunnableRuns.size()); }

}  // namespace
