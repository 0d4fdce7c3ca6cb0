// The numbers the test-only exclusion file lists for the generation-3 classes (another initiator, an
// identify-message LUN, a linked command, a bus message) that the VQ layers make runnable on the
// virtual drive: each run alone as a runner runs one number, on both layers, must log its banner and
// pass. (The shipped file's own numbers are run in excluded_test.cpp.)
#include <map>

#include "compliance/tests/command_list.h"
#include "tests/compliance/tests/m2vq/vq_rows.h"

namespace {

using namespace vrktest;

struct Number {
    const char* key;
    ui16 index;
};

const Number kRunnable[] = {
    {"System", 10}, {"Writeflmrk", 1}, {"Writeflmrk", 4}, {"Writeflmrk", 6}, {"Writebuf", 1}, {"Writebuf", 4},
    {"Writebuf", 11}, {"Write", 1}, {"Write", 4}, {"Write", 6}, {"Writeattrib", 1}, {"Writeattrib", 4}, {"Vscd", 1},
    {"Vscd", 4}, {"Tur", 1}, {"Tur", 4}, {"Tur", 5}, {"Space", 1}, {"Space", 4}, {"Space", 6}, {"Setdevid", 3},
    {"Setdevid", 6}, {"Sense", 1}, {"Sense", 5}, {"Readbuf", 1}, {"Readbuf", 4}, {"Readbuf", 12}, {"Readblk", 1},
    {"Readblk", 4}, {"Read", 1}, {"Read", 4}, {"Persisresout", 3}, {"Persisresout", 12}, {"Persisresout", 13},
    {"Persisresout", 14}, {"Persisresout", 15}, {"Persisresout", 16}, {"Persisresout", 17}, {"Persisresout", 18},
    {"Persisresout", 19}, {"Persisresout", 20}, {"Persisresout", 21}, {"Persisresout", 22}, {"Persisresout", 23},
    {"Persisresin", 3}, {"Persisresin", 7}, {"Persisresin", 8}, {"Persisresin", 9}, {"Senddiag", 1}, {"Senddiag", 4},
    {"Senddiag", 5}, {"Rewind", 1}, {"Rewind", 4}, {"Rewind", 7}, {"Reserve", 1}, {"Reserve", 6}, {"Reserve", 7},
    {"Reserve", 12}, {"Reserve", 13}, {"Reserve", 14}, {"Repluns", 3}, {"Repluns", 5}, {"Repdevid", 3},
    {"Repdevid", 6}, {"Repdensity", 3}, {"Release", 1}, {"Release", 6}, {"Release", 7}, {"Release", 12},
    {"Release", 13}, {"Recdiag", 1}, {"Recdiag", 4}, {"Recdiag", 6}, {"Readpos", 1}, {"Readpos", 4}, {"Locate", 1},
    {"Locate", 4}, {"Locate", 6}, {"Inquiry", 2}, {"Inquiry", 7}, {"Vscc", 1}, {"Vscc", 4}, {"Readattrib", 1},
    {"Readattrib", 4}, {"Misc", 10}, {"Misc", 172}, {"Misc", 173}, {"Misc", 175}, {"Misc", 181}, {"Medrmv", 1},
    {"Medrmv", 4}, {"Medrmv", 6}, {"Medrmv", 7}, {"Load", 1}, {"Load", 4}, {"Load", 6}, {"Erase", 1}, {"Erase", 4},
    {"Erase", 7}, {"Erase", 8}, {"Logsense", 1}, {"Logsense", 4}, {"Logsense", 16}, {"Logsel", 1}, {"Logsel", 4},
    {"Logsel", 6}, {"Logsel", 8}, {"Logsel", 9}, {"Modesense", 1}, {"Modesense", 2}, {"Modesense", 7},
    {"Modesense", 8}, {"Modesense", 10}, {"Modesense", 11}, {"Modesense", 23}, {"Modesel", 1}, {"Modesel", 2},
    {"Modesel", 7}, {"Modesel", 8}, {"Modesel", 22}, {"Modesel", 23},
};

std::vector<ObjectRun> Rows() {
    using MakeFn = ComplianceTest* (*)();
    std::map<std::string, std::pair<MakeFn, MakeFn>> makes;
#define VRK_VQ_MAKES(Stem, stem, vrk2) makes[#Stem] = {Make<Stem##M2ScsiVq>, Make<Stem##M2SataVq>};
    VRK_COMMAND_LIST(VRK_VQ_MAKES)
#undef VRK_VQ_MAKES
    std::vector<ObjectRun> v;
    for (const Number& n : kRunnable) {
        const std::string banner = "***************** SUB-TEST (" + std::to_string(n.index) + ") *****************";
        const auto& [scsi, sata] = makes.at(n.key);
        v.push_back(VqAlone(std::string(n.key) + "M2ScsiVq", scsi, false, n.index, Verdict::Pass, {banner}));
        // Over SATA the persistent reservation classes run nothing (the class table's test).
        if (std::string(n.key) != "Persisresout" && std::string(n.key) != "Persisresin")
            v.push_back(VqAlone(std::string(n.key) + "M2SataVq", sata, true, n.index, Verdict::Pass, {banner}));
    }
    return v;
}

const std::vector<ObjectRun> kRuns = Rows();

VRK_OBJECT_RUNS(VqRunnable, kRuns);

}  // namespace
