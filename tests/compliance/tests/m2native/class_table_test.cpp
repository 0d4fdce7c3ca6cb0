// The class table of the VRK-M2 native layers: every class's banner, validation file and exclusion
// key, the not-mapped positions' five lines, the SATA persistent reservation classes' silent runs and
// the SATA system class's two waits.
#include "compliance/tests/m2native/erase.h"
#include "compliance/tests/m2native/glc.h"
#include "compliance/tests/m2native/inquiry.h"
#include "compliance/tests/m2native/internal.h"
#include "compliance/tests/m2native/load.h"
#include "compliance/tests/m2native/locate.h"
#include "compliance/tests/m2native/lockreel.h"
#include "compliance/tests/m2native/logsel.h"
#include "compliance/tests/m2native/logsense.h"
#include "compliance/tests/m2native/medrmv.h"
#include "compliance/tests/m2native/misc.h"
#include "compliance/tests/m2native/modesel.h"
#include "compliance/tests/m2native/modesense.h"
#include "compliance/tests/m2native/persisresin.h"
#include "compliance/tests/m2native/persisresout.h"
#include "compliance/tests/m2native/read.h"
#include "compliance/tests/m2native/readattrib.h"
#include "compliance/tests/m2native/readblk.h"
#include "compliance/tests/m2native/readbuf.h"
#include "compliance/tests/m2native/readpos.h"
#include "compliance/tests/m2native/recdiag.h"
#include "compliance/tests/m2native/release.h"
#include "compliance/tests/m2native/repdensity.h"
#include "compliance/tests/m2native/repdevid.h"
#include "compliance/tests/m2native/repluns.h"
#include "compliance/tests/m2native/reserve.h"
#include "compliance/tests/m2native/rewind.h"
#include "compliance/tests/m2native/senddiag.h"
#include "compliance/tests/m2native/sense.h"
#include "compliance/tests/m2native/servo.h"
#include "compliance/tests/m2native/setdevid.h"
#include "compliance/tests/m2native/space.h"
#include "compliance/tests/m2native/system.h"
#include "compliance/tests/m2native/tur.h"
#include "compliance/tests/m2native/vscc.h"
#include "compliance/tests/m2native/vscd.h"
#include "compliance/tests/m2native/write.h"
#include "compliance/tests/m2native/writeattrib.h"
#include "compliance/tests/m2native/writebuf.h"
#include "compliance/tests/m2native/writeflmrk.h"
#include "tests/compliance/tests/m2native/m2_rows.h"

namespace {

using namespace vrktest;

struct ClassRow {
    const char* stem;  // the lower-case command stem
    const char* key;
    bool vrk2Line;     // the attribute commands keep the generation-2 configuration line
    ComplianceTest* (*scsi)();
    ComplianceTest* (*sata)();
};

#define VRK_CLASS(Stem, stem, vrk2) {#stem, #Stem, vrk2, Make<Stem##M2ScsiMorvale>, Make<Stem##M2SataMorvale>}

const ClassRow kClasses[] = {
    VRK_CLASS(System, system, false),     VRK_CLASS(Servo, servo, false),
    VRK_CLASS(Writeflmrk, writeflmrk, false), VRK_CLASS(Writebuf, writebuf, false),
    VRK_CLASS(Writeattrib, writeattrib, true), VRK_CLASS(Write, write, false),
    VRK_CLASS(Vscd, vscd, true),          VRK_CLASS(Tur, tur, false),
    VRK_CLASS(Space, space, false),       VRK_CLASS(Setdevid, setdevid, false),
    VRK_CLASS(Sense, sense, false),       VRK_CLASS(Senddiag, senddiag, false),
    VRK_CLASS(Rewind, rewind, false),     VRK_CLASS(Reserve, reserve, false),
    VRK_CLASS(Repluns, repluns, false),   VRK_CLASS(Repdevid, repdevid, false),
    VRK_CLASS(Repdensity, repdensity, false), VRK_CLASS(Release, release, false),
    VRK_CLASS(Recdiag, recdiag, false),   VRK_CLASS(Readpos, readpos, false),
    VRK_CLASS(Readbuf, readbuf, false),   VRK_CLASS(Readblk, readblk, false),
    VRK_CLASS(Read, read, false),         VRK_CLASS(Persisresout, persisresout, false),
    VRK_CLASS(Persisresin, persisresin, false), VRK_CLASS(Modesense, modesense, false),
    VRK_CLASS(Modesel, modesel, false),   VRK_CLASS(Logsense, logsense, false),
    VRK_CLASS(Logsel, logsel, false),     VRK_CLASS(Locate, locate, false),
    VRK_CLASS(Internal, internal, false), VRK_CLASS(Inquiry, inquiry, false),
    VRK_CLASS(Vscc, vscc, true),          VRK_CLASS(Lockreel, lockreel, false),
    VRK_CLASS(Readattrib, readattrib, true), VRK_CLASS(Misc, misc, false),
    VRK_CLASS(Medrmv, medrmv, false),     VRK_CLASS(Load, load, false),
    VRK_CLASS(Glc, glc, false),           VRK_CLASS(Erase, erase, false),
};

#undef VRK_CLASS

class M2ClassTable : public ObjectRunFixture {};

// Both layers of every command: the banner's five lines (the middle three returned), the
// generation-3 validation file and the exclusion key.
TEST_F(M2ClassTable, BannersFilesAndKeys) {
    for (const ClassRow& c : kClasses) {
        for (bool sata : {false, true}) {
            SCOPED_TRACE(std::string(c.key) + (sata ? " SATA" : " SCSI"));
            std::unique_ptr<ComplianceTest> t(sata ? c.sata() : c.scsi());
            const std::string file = std::string(c.stem) + "Vrk3Morvale.val";
            EXPECT_EQ(file, t->GetValidationFileName());
            const ExclusionInfo e = t->GetExclusionFile();
            EXPECT_EQ("Vrk3Morvale.exc", std::string(e.fileName));
            EXPECT_EQ(c.key, std::string(e.testKey));
            log().clear();
            const std::string program = sata ? "SATA / VRK-M2"
                                             : (std::string(c.key) == "Persisresout" ? "SCSI / VRK-M2.exe" : "SCSI / VRK-M2");
            const std::string test = "Test:   Kestrelix.exe / " + program + ",     v/1.2";
            const std::string config = c.vrk2Line ? "Configured for:  VRK2 Morvale SA drive personality"
                                                  : "Configured for:  VRK3 Morvale SA drive personality";
            EXPECT_EQ(test + "\nValidation file: " + file + "\n" + config + "\n", std::string(t->PrintHeader()));
            // Each logged line keeps its line feed; the first begins with one.
            const std::string stars(48, '*');
            const std::vector<std::string> expected = {"\n" + stars + "\n", test + "\n", "Validation file: " + file + "\n",
                                                       config + "\n", stars + "\n"};
            EXPECT_EQ(expected, log().lines());
        }
    }
}

const ObjectRun kFrameRuns[] = {
    // A not-mapped position: its five lines and nothing sent.
    {.name = "ReadM2ScsiMorvale_notMapped", .make = Make<ReadM2ScsiMorvale>, .steps = {{9, Verdict::Pass}},
     .exclusions = Exclusions::Shipped,
     .expectLines = {"***************** SUB-TEST (9) *****************\nValidating read EOD test\n"
                     " - This ZEDAZ test does not map into the simulated ZEDAZ interface\n"
                     " - This sub-test will therefore be overridden and not used.\n"
                     " - Passed validation of read EOD test"}},
    // The SATA system class waits twice, the drive test alone with the any-medium prompt.
    {.name = "SystemM2SataMorvale_17", .make = Make<SystemM2SataMorvale>, .steps = {{17, Verdict::Pass}},
     .profile = kSata, .cartridge = TwoGigabytes, .maxTransfer = 0x20000, .exclusions = Exclusions::Shipped,
     .expectLines = {"------------- Space Permutations ------------", " - Reading & comparing data...Please wait...",
                     " - Passed validation drive 15 min. test test"}},
    // The same on the tester's own 16 MiB adapter: the permutations of 1,024 and 2,048 blocks of 16K.
    {.name = "SystemM2SataMorvale_17_16MiB", .make = Make<SystemM2SataMorvale>, .steps = {{17, Verdict::Pass}},
     .profile = kSata, .cartridge = TwoGigabytes, .exclusions = Exclusions::Shipped,
     .expectLines = {"------------- Read Permutations ------------\n - Rewind to BOT",
                     " - 1st # of blocks processed = 1024(0x0400)\n - 2nd # of blocks processed = 2048(0x0800)\n"
                     " - Variable block size = 16384(0x00004000) bytes",
                     "------------- Space Permutations ------------", " - Reading & comparing data...Please wait...",
                     " - Passed validation drive 15 min. test test"}},
    // Index 3 of the SATA system class is its 128K write.
    {.name = "SystemM2SataMorvale_3", .make = Make<SystemM2SataMorvale>, .steps = {{3, Verdict::Pass}},
     .profile = kSata, .cartridge = TwoGigabytes, .maxTransfer = 0x20000, .exclusions = Exclusions::Shipped,
     .expectLines = {"***************** SUB-TEST (3) *****************\nWrite tape with 128K block data test",
                     "ERROR OK!, Caused by reaching logical EOT", "ERROR OK!, Caused by reaching physical EOT",
                     " - Passed write tape with 128K block data test"}},
    // Index 15 of the system classes runs the space permutations: on an adapter of 128 KiB, 4 and 8
    // blocks of 32 KiB, 2 and 4 of 64 KiB, 1 and 2 of 128 KiB.
    {.name = "SystemM2ScsiMorvale_15", .make = Make<SystemM2ScsiMorvale>, .steps = {{15, Verdict::Pass}},
     .cartridge = TwoGigabytes, .maxTransfer = 0x20000, .exclusions = Exclusions::Shipped,
     .expectLines = {"Verify space permutations test", " - Passed validation space permutations test"}},
};

VRK_OBJECT_RUNS(M2Frame, kFrameRuns);

// The SATA system class waits once before the generation-3 runner and once in it; the SCSI class
// once. The drive test alone takes any medium.
TEST_F(M2ClassTable, SystemWaits) {
    for (bool sata : {false, true}) {
        ObjectRun row{.name = "waits", .make = sata ? Make<SystemM2SataMorvale> : Make<SystemM2ScsiMorvale>,
                      .steps = {}, .profile = sata ? kSata : "VRK-M2", .exclusions = Exclusions::Shipped};
        start(row);
        log().clear();
        // An index past the table runs nothing but the waits.
        const RunOutcome o = runIndex(row, 18);
        EXPECT_EQ(Verdict::Pass, o.verdict);
        EXPECT_EQ(sata ? 2 : 1, log().count("Succeeded waiting for media access ready state")) << (sata ? "SATA" : "SCSI");
        TearDown();
        SetUp();
    }
}

// The SATA persistent reservation classes log no banner for any index.
TEST_F(M2ClassTable, SataPersistentReservationsRunNothing) {
    for (ui16 index : {0, 1, 3, 23}) {
        for (auto make : {Make<PersisresoutM2SataMorvale>, Make<PersisresinM2SataMorvale>}) {
            ObjectRun row{.name = "pr", .make = make, .steps = {}, .profile = kSata, .exclusions = Exclusions::Shipped};
            start(row);
            log().clear();
            EXPECT_EQ(Verdict::Pass, runIndex(row, index).verdict);
            EXPECT_EQ(0, log().count("SUB-TEST")) << index;
            TearDown();
            SetUp();
        }
    }
}

}  // namespace
