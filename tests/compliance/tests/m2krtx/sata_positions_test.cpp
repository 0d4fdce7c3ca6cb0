// Each position the KRTX SATA layer defines logs what the native SATA class logs at that position:
// both classes run the same run indexes in turn on a KRTX SATA drive (the native class with its
// validation file's keys set to the KRTX drive's), and their logs from the first sub-test banner on
// must be the same but for the validation file's name.
#include <algorithm>
#include <regex>

#include "compliance/tests/m2krtx/erase.h"
#include "compliance/tests/m2krtx/glc.h"
#include "compliance/tests/m2krtx/inquiry.h"
#include "compliance/tests/m2krtx/load.h"
#include "compliance/tests/m2krtx/locate.h"
#include "compliance/tests/m2krtx/logsel.h"
#include "compliance/tests/m2krtx/logsense.h"
#include "compliance/tests/m2krtx/medrmv.h"
#include "compliance/tests/m2krtx/misc.h"
#include "compliance/tests/m2krtx/modesel.h"
#include "compliance/tests/m2krtx/modesense.h"
#include "compliance/tests/m2krtx/persisresin.h"
#include "compliance/tests/m2krtx/persisresout.h"
#include "compliance/tests/m2krtx/read.h"
#include "compliance/tests/m2krtx/readattrib.h"
#include "compliance/tests/m2krtx/readblk.h"
#include "compliance/tests/m2krtx/readbuf.h"
#include "compliance/tests/m2krtx/readpos.h"
#include "compliance/tests/m2krtx/recdiag.h"
#include "compliance/tests/m2krtx/release.h"
#include "compliance/tests/m2krtx/repdensity.h"
#include "compliance/tests/m2krtx/repdevid.h"
#include "compliance/tests/m2krtx/repluns.h"
#include "compliance/tests/m2krtx/reserve.h"
#include "compliance/tests/m2krtx/rewind.h"
#include "compliance/tests/m2krtx/senddiag.h"
#include "compliance/tests/m2krtx/sense.h"
#include "compliance/tests/m2krtx/setdevid.h"
#include "compliance/tests/m2krtx/space.h"
#include "compliance/tests/m2krtx/system.h"
#include "compliance/tests/m2krtx/tur.h"
#include "compliance/tests/m2krtx/vscc.h"
#include "compliance/tests/m2krtx/vscd.h"
#include "compliance/tests/m2krtx/write.h"
#include "compliance/tests/m2krtx/writeattrib.h"
#include "compliance/tests/m2krtx/writebuf.h"
#include "compliance/tests/m2krtx/writeflmrk.h"
#include "tests/compliance/tests/m2krtx/krtx_rows.h"

namespace {

using namespace vrktest;

struct Positions {
    std::string name;
    std::function<ComplianceTest*()> native;
    std::function<ComplianceTest*()> krtx;
    // The run indexes of the positions the SATA layer defines, run in this order on one drive.
    std::vector<ui16> indexes;
    std::function<void(ObjectRun&)> row = {};
};

void PrintTo(const Positions& p, std::ostream* os) { *os << p.name; }

#define VRK_POSITIONS(Stem, ...) \
    Positions { #Stem, Make<Stem##M2SataMorvale>, Make<Stem##M2SataKrtx>, __VA_ARGS__ }

void WholeTape128K(ObjectRun& row) { row.cartridge = TwoGigabytes; row.maxTransfer = 0x20000; }
void MovingBuffer(ObjectRun& row) { row.maxTransfer = 0x100000; }

const Positions kPositions[] = {
    // System: 3 and 4 run positions 15 and 16, the 128K write and read.
    VRK_POSITIONS(System, {3, 4}, WholeTape128K),
    VRK_POSITIONS(Writeflmrk, {2, 4}),
    VRK_POSITIONS(Writebuf, {2, 4}),
    VRK_POSITIONS(Writeattrib, {2, 4, 6, 7, 8, 10, 11}),
    VRK_POSITIONS(Write, {2, 4}),
    VRK_POSITIONS(Vscd, {2, 4, 8, 11}),
    VRK_POSITIONS(Tur, {2, 4}),
    VRK_POSITIONS(Space, {2, 4}),
    // Setdevid and Repdevid: 6 runs position 5.
    VRK_POSITIONS(Setdevid, {1, 3, 6}),
    VRK_POSITIONS(Sense, {2, 3, 5}),
    VRK_POSITIONS(Senddiag, {2, 4}),
    VRK_POSITIONS(Rewind, {2, 4, 6}),
    // Reserve: 12 runs the 3rd party test (position 13), 13 the functionality test (12).
    VRK_POSITIONS(Reserve, {2, 3, 6, 7, 12, 13}),
    VRK_POSITIONS(Repluns, {1, 3, 5}),
    VRK_POSITIONS(Repdevid, {1, 3, 6}),
    VRK_POSITIONS(Repdensity, {1, 3, 5}),
    VRK_POSITIONS(Release, {2, 3, 6, 7, 12}),
    VRK_POSITIONS(Recdiag, {2, 4, 5}),
    VRK_POSITIONS(Readpos, {2, 4}),
    VRK_POSITIONS(Readbuf, {2, 4, 7, 8, 12}),
    VRK_POSITIONS(Readblk, {2, 4}),
    VRK_POSITIONS(Read, {2, 4, 5}, MovingBuffer),
    // The persistent reservation classes' own runner.
    VRK_POSITIONS(Persisresout, {0}),
    VRK_POSITIONS(Persisresin, {0}),
    VRK_POSITIONS(Modesense, {3, 4, 7, 8, 14, 15}),
    VRK_POSITIONS(Modesel, {3, 4, 7, 8}),
    // Logsense: 15 alone is the native one (2, 4, 11 and 12 have KRTX forms).
    VRK_POSITIONS(Logsense, {15}),
    VRK_POSITIONS(Logsel, {2, 4}),
    // Locate: 10 runs position 6, 7 position 8.
    VRK_POSITIONS(Locate, {2, 4, 10, 7}),
    // Inquiry: 25 runs position 21.
    VRK_POSITIONS(Inquiry, {3, 5, 7, 10, 11, 25}),
    VRK_POSITIONS(Vscc, {2, 4, 12, 13}),
    VRK_POSITIONS(Readattrib, {2, 4, 6, 7, 8, 10, 12, 13, 14}),
    // Misc: groups 170 (position 1), 9 (13), 171 (15), 110 (34) and 111 (35).
    VRK_POSITIONS(Misc, {170, 9, 171, 110, 111}),
    VRK_POSITIONS(Medrmv, {2, 4}),
    // Load: 8 runs position 6.
    VRK_POSITIONS(Load, {2, 4, 8}),
    VRK_POSITIONS(Glc, {1, 2, 3, 4, 5}),
    VRK_POSITIONS(Erase, {2, 4}),
};

#undef VRK_POSITIONS

// The log of a run from its first sub-test banner on (the native SATA system class waits for the
// drive once more before it; a run of the persistent reservation classes has no banner and is taken
// from the end of the header; a run whose log outgrew the log window, from the window's first
// line), with every validation file name (and its folder) masked.
std::vector<std::string> FromFirstBanner(const std::vector<std::string>& lines) {
    static const std::regex kFile(R"([^"\s]*Vrk3(Morvale|KRTX)\.val)");
    const std::string stars(48, '*');
    auto from = std::find_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find("SUB-TEST (") != std::string::npos; });
    if (from == lines.end()) {
        int asterisks = 0;
        from = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            if (asterisks == 2) return true;
            if (l.find(stars) != std::string::npos) ++asterisks;
            return false;
        });
        if (from == lines.end()) from = lines.begin();
    }
    std::vector<std::string> out;
    for (auto l = from; l != lines.end(); ++l) out.push_back(std::regex_replace(*l, kFile, "<validation file>"));
    return out;
}

class KrtxSataPositions : public ObjectRunFixture, public ::testing::WithParamInterface<Positions> {
protected:
    // The positions in turn on a new KRTX SATA drive: each run's verdict and log.
    std::vector<std::pair<Verdict, std::vector<std::string>>> runAll(std::function<ComplianceTest*()> make, bool native) {
        const Positions& p = GetParam();
        ObjectRun row{.name = p.name, .make = std::move(make), .steps = {}, .profile = kKrtxSata,
                      .exclusions = Exclusions::Shipped};
        // The native class's INQUIRY keys: the KRTX drive's personality.
        if (native && p.name == "Inquiry") row.validationLines = {"FIRM_PERSONAL:\"06\""};
        if (p.row) p.row(row);
        start(row);
        std::vector<std::pair<Verdict, std::vector<std::string>>> runs;
        for (ui16 index : p.indexes) {
            log().clear();
            const RunOutcome o = runIndex(row, index);
            runs.push_back({o.verdict, FromFirstBanner(log().lines())});
        }
        TearDown();
        SetUp();
        return runs;
    }
};

TEST_P(KrtxSataPositions, LogLikeTheNativeClass) {
    const auto native = runAll(GetParam().native, true);
    const auto krtx = runAll(GetParam().krtx, false);
    ASSERT_EQ(native.size(), krtx.size());
    for (size_t i = 0; i < native.size(); ++i) {
        SCOPED_TRACE("index " + std::to_string(GetParam().indexes[i]));
        EXPECT_EQ(Verdict::Pass, native[i].first);
        EXPECT_EQ(native[i].first, krtx[i].first);
        // A banner and its title at least.
        EXPECT_LE(2u, krtx[i].second.size());
        ASSERT_EQ(native[i].second.size(), krtx[i].second.size());
        for (size_t l = 0; l < native[i].second.size(); ++l) ASSERT_EQ(native[i].second[l], krtx[i].second[l]) << "line " << l;
    }
}

INSTANTIATE_TEST_SUITE_P(Krtx, KrtxSataPositions, ::testing::ValuesIn(kPositions),
                         [](const ::testing::TestParamInfo<Positions>& i) { return i.param.name; });

}  // namespace
