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
#include "tests/compliance/tests/m2native/class_rows.h"
#include "tests/compliance/tests/m2native/m2_rows.h"

namespace {

using namespace vrktest;

#define VRK_CLASS(Stem, stem, vrk2) {#stem, #Stem, vrk2, Make<Stem##M2ScsiMorvale>, Make<Stem##M2SataMorvale>},
const ClassRow kClasses[] = {VRK_COMMAND_LIST(VRK_CLASS)};
#undef VRK_CLASS

class M2ClassTable : public ClassTableFixture {};

// Both layers of every command: the banner's five lines (the middle three returned), the
// generation-3 validation file and the exclusion key.
TEST_F(M2ClassTable, BannersFilesAndKeys) {
    checkBannersFilesAndKeys(kClasses, {.configured = "Morvale", .fileSuffix = "Vrk3Morvale.val", .shippedFiles = false});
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
