// The class table of the VRK-M2 VQ layers: every class's banner, validation file, exclusion key and
// number of sub-tests, the positions the SATA classes print in place of their numbers, the SATA
// persistent reservation classes' silent runs and the runs that send nothing before the wait.
#include <fstream>
#include <memory>

#include "tests/compliance/tests/m2vq/vq_rows.h"

namespace {

using namespace vrktest;

enum class Config { Vrk3, Vrk2, Morvale };

struct VqClass {
    const char* stem;
    const char* key;
    int subTests;
    Config scsi;
    Config sata;
    bool exeProgram;  // the SCSI test line names "VRK-M2.exe"
    ComplianceTest* (*makeScsi)();
    ComplianceTest* (*makeSata)();
};

#define VQ(Stem, stem, n, scsi, sata, exe) \
    {#stem, #Stem, n, Config::scsi, Config::sata, exe, Make<Stem##M2ScsiVq>, Make<Stem##M2SataVq>}

// The forty commands in class order, with their numbers of sub-tests and configuration lines.
const VqClass kClasses[] = {
    VQ(System, system, 17, Vrk3, Vrk3, false),         VQ(Servo, servo, 2, Vrk3, Vrk3, false),
    VQ(Writeflmrk, writeflmrk, 9, Vrk3, Vrk3, false),  VQ(Writebuf, writebuf, 12, Vrk3, Vrk3, false),
    VQ(Writeattrib, writeattrib, 11, Vrk2, Vrk2, false), VQ(Write, write, 8, Vrk3, Vrk3, false),
    VQ(Vscd, vscd, 11, Vrk2, Vrk2, false),             VQ(Tur, tur, 6, Vrk3, Vrk3, false),
    VQ(Space, space, 11, Vrk3, Vrk3, false),           VQ(Setdevid, setdevid, 6, Vrk3, Vrk3, false),
    VQ(Sense, sense, 14, Vrk3, Vrk3, false),           VQ(Senddiag, senddiag, 8, Vrk3, Vrk3, false),
    VQ(Rewind, rewind, 7, Vrk3, Vrk3, false),          VQ(Reserve, reserve, 14, Vrk3, Vrk3, false),
    VQ(Repluns, repluns, 6, Vrk3, Vrk3, false),        VQ(Repdevid, repdevid, 6, Vrk3, Vrk3, false),
    VQ(Repdensity, repdensity, 6, Vrk3, Vrk3, false),  VQ(Release, release, 13, Vrk3, Vrk3, false),
    VQ(Recdiag, recdiag, 8, Vrk3, Vrk3, false),        VQ(Readpos, readpos, 17, Vrk3, Vrk3, false),
    VQ(Readbuf, readbuf, 14, Vrk3, Vrk3, false),       VQ(Readblk, readblk, 6, Vrk3, Vrk3, false),
    VQ(Read, read, 10, Vrk3, Vrk3, false),             VQ(Persisresout, persisresout, 23, Vrk3, Morvale, true),
    VQ(Persisresin, persisresin, 9, Vrk3, Morvale, false), VQ(Modesense, modesense, 30, Vrk3, Vrk3, false),
    VQ(Modesel, modesel, 34, Vrk3, Vrk3, false),       VQ(Logsense, logsense, 22, Vrk3, Vrk3, false),
    VQ(Logsel, logsel, 18, Vrk3, Vrk3, false),         VQ(Locate, locate, 11, Vrk3, Vrk3, false),
    VQ(Internal, internal, 9, Vrk3, Vrk3, false),      VQ(Inquiry, inquiry, 25, Vrk3, Vrk3, false),
    VQ(Vscc, vscc, 16, Vrk2, Vrk2, false),             VQ(Lockreel, lockreel, 0, Vrk3, Vrk3, false),
    VQ(Readattrib, readattrib, 16, Vrk2, Vrk2, false), VQ(Misc, misc, 39, Vrk3, Vrk3, false),
    VQ(Medrmv, medrmv, 7, Vrk3, Vrk3, false),          VQ(Load, load, 10, Vrk3, Vrk3, false),
    VQ(Glc, glc, 5, Vrk3, Vrk3, false),                VQ(Erase, erase, 9, Vrk3, Vrk3, false),
};
#undef VQ

const char* ConfiguredLine(Config c) {
    switch (c) {
        case Config::Vrk2: return "Configured for:  VRK2 VQ SA drive personality";
        case Config::Morvale: return "Configured for:  VRK3 Morvale SA drive personality";
        default: return "Configured for:  VRK3 VQ SA drive personality";
    }
}

class VqClassTable : public ObjectRunFixture {};

// Both layers of every command: the banner's five lines (the middle three returned), the VQ
// validation file (shipped), the shared exclusion file and the command's key.
TEST_F(VqClassTable, BannersFilesAndKeys) {
    for (const VqClass& c : kClasses) {
        for (bool sata : {false, true}) {
            SCOPED_TRACE(std::string(c.key) + (sata ? " SATA" : " SCSI"));
            std::unique_ptr<ComplianceTest> t(sata ? c.makeSata() : c.makeScsi());
            const std::string file = std::string(c.stem) + "Vrk3Vq.val";
            EXPECT_EQ(file, t->GetValidationFileName());
            EXPECT_TRUE(std::ifstream(validationFolder() + "/" + file).good());
            const ExclusionInfo e = t->GetExclusionFile();
            EXPECT_EQ("Vrk3Morvale.exc", std::string(e.fileName));
            EXPECT_EQ(c.key, std::string(e.testKey));
            const std::string program = sata           ? "SATA / VRK-M2"
                                        : c.exeProgram ? "SCSI / VRK-M2.exe"
                                                       : "SCSI / VRK-M2";
            const std::string test = "Test:   Kestrelix.exe / " + program + ",     v/1.2";
            const std::string config = ConfiguredLine(sata ? c.sata : c.scsi);
            log().clear();
            EXPECT_EQ(test + "\nValidation file: " + file + "\n" + config + "\n", std::string(t->PrintHeader()));
            const std::string stars(48, '*');
            const std::vector<std::string> expected = {"\n" + stars + "\n", test + "\n", "Validation file: " + file + "\n",
                                                       config + "\n", stars + "\n"};
            EXPECT_EQ(expected, log().lines());
        }
    }
}

// Every number excluded: a run of all runs no sub-test and leaves the index at the class's last
// number. Misc waits for its groups' media between them (its runs of all number it); the SATA
// persistent reservation classes run nothing at all (below).
TEST_F(VqClassTable, SubTestCounts) {
    for (bool sata : {false, true}) {
        ObjectRun row{.name = "counts", .make = nullptr, .steps = {}, .profile = sata ? kVqSata : kVqScsi,
                      .args = kVqArgs};
        start(row);
        for (const VqClass& c : kClasses) {
            const std::string key = c.key;
            if (key == "Misc" || (sata && (key == "Persisresout" || key == "Persisresin"))) continue;
            SCOPED_TRACE(key + (sata ? " SATA" : " SCSI"));
            std::unique_ptr<ComplianceTest> t(sata ? c.makeSata() : c.makeScsi());
            t->ResetTester("HDW", "SMART", "DMARW", 0xFFFF, 1, sata ? 1 : 0);
            for (int n = 1; n < ComplianceTest::kSkipEntries; ++n) t->SkipEntry(n) = 0xFFFF;
            log().clear();
            ui16 index = 0;
            EXPECT_EQ(0, t->RunSubTests(&index));
            EXPECT_EQ(c.subTests, index);
            EXPECT_EQ(0, log().count("***************** SUB-TEST")) << "nothing runs";
        }
        TearDown();
        SetUp();
    }
}

// The SATA persistent reservation classes log no banner for any index and send no persistent
// reservation command; the SCSI classes log no repair-code line before the wait.
TEST_F(VqClassTable, SataPersistentReservationsRunNothing) {
    for (ui16 index : {0, 1, 5, 23}) {
        for (auto make : {Make<PersisresoutM2SataVq>, Make<PersisresinM2SataVq>}) {
            ObjectRun row{.name = "pr", .make = make, .steps = {}, .profile = kVqSata, .args = kVqArgs,
                          .exclusions = Exclusions::Shipped};
            start(row);
            log().clear();
            EXPECT_EQ(Verdict::Pass, runIndex(row, index).verdict);
            EXPECT_EQ(0, log().count("SUB-TEST")) << index;
            for (const auto& r : drive()->received()) {
                EXPECT_NE(0x5E, r.cdb[0]) << "no persistent reservation command";
                EXPECT_NE(0x5F, r.cdb[0]) << "no persistent reservation command";
            }
            TearDown();
            SetUp();
        }
    }
}

// No class of either layer removes the repair code: the first command of a run is the wait's TEST
// UNIT READY (an index past the table runs nothing but the wait).
TEST_F(VqClassTable, NoRepairCodeStep) {
    for (const VqClass& c : kClasses) {
        for (bool sata : {false, true}) {
            SCOPED_TRACE(std::string(c.key) + (sata ? " SATA" : " SCSI"));
            if (std::string(c.key) == "Misc") continue;  // its index past the table still walks the groups' waits
            ObjectRun row{.name = "first", .make = sata ? c.makeSata : c.makeScsi, .steps = {},
                          .profile = sata ? kVqSata : kVqScsi, .args = kVqArgs, .exclusions = Exclusions::Shipped};
            start(row);
            log().clear();
            runIndex(row, static_cast<ui16>(c.subTests + 1));
            EXPECT_EQ(0, log().count("Repair code"));
            ASSERT_FALSE(drive()->received().empty());
            EXPECT_EQ(0x00, drive()->received().front().cdb[0]);
            TearDown();
            SetUp();
        }
    }
}

}  // namespace
