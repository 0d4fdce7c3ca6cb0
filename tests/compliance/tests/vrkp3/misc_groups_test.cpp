// The misc numbers of groups 4 to 8 run alone on both VRK-P3 drives. Their waits ask for media
// kinds the VRK-P3 utilities have no prompt for, and a number run alone first unloads what the
// drive holds, so each row's drive brings the group's cartridge straight back (loaded first, put
// in again the moment the drive ejects it, ready at once): the wait then finds it ready and the
// number's own sub-test runs.
#include <gtest/gtest.h>

#include "tests/compliance/tests/vrkp3/p3_rows.h"

namespace {

using namespace vrktest;
using namespace p3test;

// The cartridges of the groups, as the base prompts describe them.
void Vrk1(sim::CartridgeSpec& c) { c.mediumType = 0x85, c.density = 0x40; }
void Tq160(sim::CartridgeSpec& c) { c.mediumType = 0x90, c.density = 0x50; }
void M2Degaussed(sim::CartridgeSpec& c) {
    c.kind = sim::MediumKind::Degaussed;
    c.mediumType = 0x90, c.density = 0x51;
}
void M2WriteProtected(sim::CartridgeSpec& c) {
    c.mediumType = 0x90, c.density = 0x51;
    c.writeProtected = true;
}
void OwnWritten(sim::CartridgeSpec&) {}

// The cartridge back the instant the drive ejects it, threaded and calibrated.
void InstantReload(sim::Profile& p) {
    p.timing.reloadDelay = std::chrono::seconds(0);
    p.timing.load = std::chrono::seconds(0);
    p.timing.calibration = std::chrono::seconds(0);
}

struct Number {
    ui16 n;
    Verdict verdict;
    std::vector<std::string> lines;  // what its run must log
    bool banner = true;              // false: the log kept of the run no longer holds its banner
};

struct Group {
    void (*cartridge)(sim::CartridgeSpec&);
    std::vector<Number> numbers;
};

constexpr Verdict P = Verdict::Pass;
constexpr Verdict F = Verdict::Fail;

// The failing numbers: the density reports of 70, 90 and 179 want the one descriptor of the
// older cartridge's format (additional length 0x36) or the VRK-M2's density 0x51, where the VRK-P3
// answers its three descriptors whatever the medium; 183 is the code load the drive refuses with
// a tape loaded (as on the generation-3 drive); 170 wants VERIFY(6) refused, which the VRK-P3
// carries out. 72, 92, 110 and 111 fail as the lines say.
const Group kGroups[] = {
    {Vrk1,
     {{70, F, {" - Validating byte #1 = 0x36", " - Drive is reporting = 0x9E", " - Failed val. rpt. density media bit VRK1 test"}},
      {71, P, {" - Passed validation VRK1 density code test"}},
      {72, F, {" - Failed validation VRK1 write rejection test"}}}},
    {Tq160,
     {{90, F, {" - Validating byte #1 = 0x36", " - Drive is reporting = 0x9E", " - Failed validation rpt. density media bit TQ-160 test"}},
      {91, P, {" - Passed validation TQ160 density code test"}},
      {92, F, {" - Failed validation TQ160 write rejection test"}}}},
    {M2Degaussed,
     {{110, F, {" - Verifing SC=0x08, ASC=0x00, ASCQ=0x05", " - Failed validation device attribute test"}},
      {111, F, {" - Verifing SC=0x08, ASC=0x00, ASCQ=0x05", " - Failed validation medium attribute test"}}}},
    {M2WriteProtected, {{150, P, {}}, {151, P, {}}, {152, P, {}}, {153, P, {}}, {154, P, {}}, {155, P, {}}}},
    {OwnWritten,
     {{170, F, {"CDB: 13 00 00 00 00 00", " - Failed validation of unsupported commands test"}},
      {171, P, {" - Passed validation of DMA collision test"}, false},
      {172, P, {}}, {173, P, {}}, {174, P, {}}, {175, P, {}}, {176, P, {}}, {177, P, {}},
      {178, P, {" - Passed validation Inquiry data avail while cal. test"}}, 
      {179, F, {" - Validating byte #4 = 0x51", " - Drive is reporting = 0x4B", " - Failed validation rpt. density media bit VRK3 test"}},
      {180, P, {" - Passed validation commands during busy test"}}, {181, P, {}},
      {182, P, {" - Passed validation intermediate status test"}},
      {183, F, {" - Verifing SC=0x05, ASC=0x24, ASCQ=0x84", " - SC found to be = 0x04", " - Failed validation CUP while tape cal. test"}}}},
};

std::vector<ObjectRun> Runs() {
    std::vector<ObjectRun> rows;
    for (const Group& g : kGroups) {
        for (const Number& x : g.numbers) {
            for (bool vq : {false, true}) {
                ObjectRun r{.name = std::string("Misc") + (vq ? "P3Vq_" : "P3Morvale_") + std::to_string(x.n),
                            .make = vq ? Make<MiscP3Vq> : Make<MiscP3Morvale>,
                            .steps = {{x.n, x.verdict}},
                            .profile = vq ? kVqProfile : kNativeProfile,
                            .tweak = InstantReload,
                            .cartridge = g.cartridge,
                            .autoReload = true,
                            .hostInterface = 0,
                            .exclusions = Exclusions::Shipped};
                r.expectLines = x.lines;
                if (x.banner)
                    r.expectLines.push_back("***************** SUB-TEST (" + std::to_string(x.n) + ") *****************");
                r.expectLines.push_back(" - Succeeded waiting for media access ready state");
                rows.push_back(std::move(r));
            }
        }
    }
    return rows;
}

VRK_OBJECT_RUNS(P3MiscGroups, Runs());

}  // namespace
