// Every OEM test object run as the suite runners run it, on the virtual drive of its personality
// with the runners' personality argument: a run of all with the shipped validation files and the
// base classes' exclusion file must pass, and each excluded number alone must end as its body
// there does on the simulated tester (P a placeholder, F its failure line, E the user exception).
#include <map>

#include "tests/compliance/tests/oem/oem_classes.h"

namespace {

using namespace vrktest;

void twoGigabytes(sim::CartridgeSpec& c) { c.capacityBytes = uint64_t(2) << 30; }
void oneGigabyte(sim::CartridgeSpec& c) { c.capacityBytes = uint64_t(1) << 30; }

// What a run of all of a command needs beyond the drive, as the native rows have it: the System
// tests write to the end of a 2 GiB cartridge, the rewind and log sense timings want 1 GiB, READ(6)
// writes its blocks from successive parts of "W" through the stack's own 1 MiB adapter.
void adjust(const std::string& key, ObjectRun& row) {
    if (key == "System") row.cartridge = twoGigabytes;
    if (key == "Rewind" || key == "Logsense") row.cartridge = oneGigabyte;
    if (key == "Read") row.maxTransfer = 0x100000;
}

// The numbers the base classes' exclusion file lists, with the verdict of each alone in the KRT, VQ
// and Brix classes.
struct Excluded {
    ui16 number;
    const char* verdicts;  // one letter per personality
};
const std::map<std::string, std::vector<Excluded>> kExcluded = {
    {"System", {{10, "EEE"}}},
    {"Writeflmrk", {{1, "EEE"}, {4, "EEE"}, {6, "EEE"}}},
    {"Writebuf", {{1, "EEE"}, {4, "EEE"}, {11, "EEE"}}},
    {"Write", {{1, "EEE"}, {4, "EEE"}, {6, "EEE"}}},
    {"Writeattrib", {{1, "FFF"}, {4, "FFF"}}},
    {"Vscd", {{1, "FFF"}, {4, "FFF"}}},
    // VQ's handler switches the initiator back, which raises again.
    {"Tur", {{1, "EEE"}, {4, "EEE"}, {5, "FEF"}}},
    {"Space", {{1, "EEE"}, {4, "EEE"}, {6, "EEE"}}},
    {"Setdevid", {{3, "EEE"}, {6, "FFF"}}},
    // KRT's REQUEST SENSE sub-tests are all guarded.
    {"Sense", {{1, "FEE"}, {5, "FEE"}}},
    {"Senddiag", {{1, "FFF"}, {4, "EEE"}, {5, "EEE"}}},
    {"Rewind", {{1, "EEE"}, {4, "EEE"}, {7, "EEE"}}},
    {"Reserve", {{1, "EEE"}, {6, "EEE"}, {7, "EEE"}, {12, "FFF"}, {13, "EEE"}, {14, "EEE"}}},
    {"Repluns", {{3, "EEE"}, {5, "FFF"}}},
    {"Repdevid", {{3, "EEE"}, {6, "FFF"}}},
    {"Repdensity", {{3, "EEE"}}},
    {"Release", {{1, "EEE"}, {6, "EEE"}, {7, "EEE"}, {12, "EEE"}, {13, "FFF"}}},
    {"Recdiag", {{1, "EEE"}, {4, "EEE"}, {6, "EEE"}}},
    {"Readpos", {{1, "EEE"}, {4, "EEE"}}},
    {"Readbuf", {{1, "EEE"}, {4, "EEE"}, {12, "EEE"}}},
    {"Readblk", {{1, "EEE"}, {4, "EEE"}}},
    {"Read", {{1, "EEE"}, {4, "EEE"}}},
    // VQ's APTPL test is guarded.
    {"Persisresout", {{3, "EEE"},  {12, "EFE"}, {13, "EEE"}, {14, "EEE"}, {15, "EEE"}, {16, "EEE"}, {17, "EEE"},
                      {18, "EEE"}, {19, "EEE"}, {20, "EEE"}, {21, "EEE"}, {22, "EEE"}, {23, "FFF"}}},
    {"Persisresin", {{3, "EEE"}, {7, "EEE"}, {8, "EEE"}, {9, "EEE"}}},
    // 23: VQ's peripheral device test ends at its wide negotiation; the other two only pass.
    {"Modesense", {{1, "EEE"}, {2, "EEE"}, {7, "EEE"}, {8, "EEE"}, {10, "FFF"}, {11, "FFF"}, {23, "PFP"}}},
    // 23: VQ's RLEC max. value test is guarded.
    // 34: the native data security test wants page codes 0x09 and 0x30 refused, which the VQ drive
    // keeps (rows of their own below show it).
    {"Modesel", {{1, "EEE"}, {2, "EEE"}, {7, "FFF"}, {8, "FFF"}, {22, "FFF"}, {23, "EFE"}, {34, "PFP"}}},
    {"Logsense", {{1, "EEE"}, {4, "EEE"}, {16, "EEE"}}},
    // VQ's PCR, page control and hard reset tests are guarded.
    {"Logsel", {{1, "EEE"}, {4, "EEE"}, {6, "EFE"}, {8, "EFE"}, {9, "EFE"}}},
    {"Locate", {{1, "EEE"}, {4, "EEE"}, {6, "EEE"}}},
    {"Inquiry", {{2, "EEE"}, {7, "EEE"}}},
    {"Vscc", {{1, "FFF"}, {4, "FFF"}}},
    {"Readattrib", {{1, "FFF"}, {4, "FFF"}}},
    // 181: KRT's clean bit test ends at its initiator switch; the other two only pass.
    {"Misc", {{10, "EEE"}, {172, "EEE"}, {173, "EEE"}, {175, "EEE"}, {181, "FPP"}, {183, "FFF"}}},
    // KRT's prevent bit test is guarded.
    {"Medrmv", {{1, "EEE"}, {4, "EEE"}, {6, "FEE"}, {7, "EEE"}}},
    {"Load", {{1, "EEE"}, {4, "EEE"}, {6, "EEE"}}},
    {"Erase", {{1, "EEE"}, {4, "EEE"}, {7, "EEE"}, {8, "EEE"}}},
};

// The lines the replaced sub-tests end with alone (personality 0 KRT, 1 VQ, 2 Brix).
struct Ending {
    const char* key;
    ui16 number;
    int personality;
    std::vector<std::string> lines;
};
const Ending kEndings[] = {
    {"Sense", 1, 0, {" - Issue improper LUN's in the identify message", " - Failed validation of proper LUN operating test"}},
    {"Sense", 5, 0, {" - Issue 1st linked command satisfying flag=0, link=1", " - Failed validation of flag & link bits test"}},
    {"Tur", 5, 1, {" - Setting initiator ID = 1", "...the test object ended by the user exception at sub-test 5"}},
    {"Persisresout", 12, 1, {" - Test the APTPL bit when preempt & clearing", " - Failed validation of APTPL test"}},
    {"Medrmv", 6, 0, {" - For all initiators allow media removal", " - Failed validation of prevent bit test"}},
    {"Logsel", 6, 1, {" - Attempt to reset all PC's to default values", " - Failed validation of PCR bit test"}},
    {"Logsel", 8, 1, {" - Reset PC(0x02 & 0x03)'s threshold to def. val.", " - Failed validation of PC field test"}},
    {"Logsel", 9, 1, {" - Passed setting all PC's to non-default values", " - Failed validation of hard reset test"}},
    {"Misc", 181, 0, {" - Get expected medium error for initiator #1", " - Failed validation clean bit on mode page test"}},
    {"Misc", 181, 1, {" - Feature not supported for present personality", " - Passed validation clean bit on mode page test"}},
    {"Modesense", 23, 1, {" - Negotiating for 16-bit (wide) transfers", " - Failed validation of peripheral dev. test"}},
    {"Modesense", 23, 2, {" - Feature not supported for present personality", " - Passed validation of peripheral dev. test"}},
    {"Modesel", 23, 1, {" - Only possible to test param #5", " - Failed val. of RLEC bit max. value test"}},
};

Verdict verdictOf(char c) { return c == 'P' ? Verdict::Pass : c == 'F' ? Verdict::Fail : Verdict::Escape; }

std::vector<ObjectRun> rows() {
    std::vector<ObjectRun> v;
    for (const OemCommand& c : OemCommands()) {
        for (int p = 0; p < kPersonalities; ++p) {
            const std::string name = std::string(c.key) + kSuffixes[p];
            ObjectRun all = OemRun(name + "_all", c.make[p], p);
            all.steps = {{0, Verdict::Pass}};
            adjust(c.key, all);
            v.push_back(all);
            auto it = kExcluded.find(c.key);
            if (it == kExcluded.end()) continue;
            for (const Excluded& e : it->second) {
                ObjectRun one = OemRun(name + "_" + std::to_string(e.number), c.make[p], p);
                one.steps = {{e.number, verdictOf(e.verdicts[p])}};
                adjust(c.key, one);
                for (const Ending& end : kEndings)
                    if (end.key == std::string(c.key) && end.number == e.number && end.personality == p)
                        one.expectLines = end.lines;
                v.push_back(one);
            }
        }
    }
    return v;
}

const std::vector<ObjectRun> kRows = rows();

VRK_OBJECT_RUNS(OemObjects, kRows);

}  // namespace
