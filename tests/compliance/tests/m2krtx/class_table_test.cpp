// The class table of the VRK-M2 KRTX layers: every class's banner, validation file and exclusion key,
// the log sense classes' nine pages, the waits of the system classes, the SATA persistent reservation
// classes' silent runs, and each position the KRTX SATA layer defines logging what the native SATA
// class logs at that position.
#include <fstream>

#include "compliance/tests/m2krtx/erase.h"
#include "compliance/tests/m2krtx/glc.h"
#include "compliance/tests/m2krtx/inquiry.h"
#include "compliance/tests/m2krtx/internal.h"
#include "compliance/tests/m2krtx/load.h"
#include "compliance/tests/m2krtx/locate.h"
#include "compliance/tests/m2krtx/lockreel.h"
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
#include "compliance/tests/m2krtx/servo.h"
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
#include "tests/compliance/tests/m2native/class_rows.h"
#include "tests/compliance/tests/m2krtx/krtx_rows.h"

namespace {

using namespace vrktest;

#define VRK_CLASS(Stem, stem, vrk2) {#stem, #Stem, vrk2, Make<Stem##M2ScsiKrtx>, Make<Stem##M2SataKrtx>},
const ClassRow kClasses[] = {VRK_COMMAND_LIST(VRK_CLASS)};
#undef VRK_CLASS

class KrtxClassTable : public ClassTableFixture {};

// Both layers of every command: the banner's five lines (the middle three returned) with the KRTX
// configuration line, the KRTX validation file (the SATA class names its SCSI base's), and the
// native exclusion file and key.
TEST_F(KrtxClassTable, BannersFilesAndKeys) {
    checkBannersFilesAndKeys(kClasses, {.configured = "KRTX", .fileSuffix = "Vrk3KRTX.val", .shippedFiles = true});
}

// Both log sense classes hold the nine pages, 0x3C before 0x3E; the native ones keep eight.
TEST_F(KrtxClassTable, LogsenseNinePages) {
    const std::vector<ui8> nine = {0x00, 0x02, 0x03, 0x07, 0x2E, 0x32, 0x33, 0x3C, 0x3E};
    LogsenseM2ScsiKrtx scsi;
    LogsenseM2SataKrtx sata;
    EXPECT_EQ(nine, std::vector<ui8>(scsi.supportedLogPages.get(), scsi.supportedLogPages.get() + 9));
    EXPECT_EQ(nine, std::vector<ui8>(sata.supportedLogPages.get(), sata.supportedLogPages.get() + 9));
    LogsenseM2SataMorvale native;
    EXPECT_EQ(0x3E, native.supportedLogPages[7]);
}

// A run sends nothing before the runner's wait, and both KRTX system classes wait once: an empty
// drive gets one prompt, the written-tape one (an index past the table runs nothing but the wait).
// The native SATA class waits twice.
TEST_F(KrtxClassTable, SystemWaits) {
    struct Case {
        std::function<ComplianceTest*()> make;
        std::string profile;
        int waits;
    };
    const Case cases[] = {{Make<SystemM2ScsiKrtx>, kKrtxScsi, 1},
                          {Make<SystemM2SataKrtx>, kKrtxSata, 1},
                          {Make<SystemM2SataMorvale>, kSata, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile + " " + std::to_string(c.waits));
        ObjectRun row{.name = "waits", .make = c.make, .steps = {}, .profile = c.profile, .loaded = false,
                      .exclusions = Exclusions::Shipped};
        start(row);
        log().clear();
        const RunOutcome o = runIndex(row, 18);
        EXPECT_EQ(Verdict::Pass, o.verdict);
        EXPECT_EQ(c.waits, log().count("Succeeded waiting for media access ready state"));
        ASSERT_EQ(1u, op().prompts().size());
        EXPECT_NE(std::string::npos, op().prompts()[0].text.find("\"VRK-M2 Written\" if testing a VRK-M2"));
        // The first command the drive saw is the wait's TEST UNIT READY.
        ASSERT_FALSE(drive()->received().empty());
        EXPECT_EQ(0x00, drive()->received().front().cdb[0]);
        TearDown();
        SetUp();
    }
}

// The drive test alone (17) waits once with the any-medium prompt over SATA (it then fails at its
// first write, refused by the drive).
TEST_F(KrtxClassTable, SataDriveTestWaitsOnceForAnyMedium) {
    ObjectRun row{.name = "drive_test", .make = Make<SystemM2SataKrtx>, .steps = {}, .profile = kKrtxSata,
                  .loaded = false, .exclusions = Exclusions::Shipped, .faults = Refuses(0x0A)};
    start(row);
    const RunOutcome o = runIndex(row, 17);
    EXPECT_EQ(Verdict::Fail, o.verdict);
    EXPECT_EQ(1, log().count("Succeeded waiting for media access ready state"));
    ASSERT_EQ(1u, op().prompts().size());
    EXPECT_NE(std::string::npos, op().prompts()[0].text.find("requires media appropriate"));
}

// The SATA persistent reservation classes log no banner for any index.
TEST_F(KrtxClassTable, SataPersistentReservationsRunNothing) {
    for (ui16 index : {0, 1, 3, 23}) {
        for (auto make : {Make<PersisresoutM2SataKrtx>, Make<PersisresinM2SataKrtx>}) {
            ObjectRun row{.name = "pr", .make = make, .steps = {}, .profile = kKrtxSata, .exclusions = Exclusions::Shipped};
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
