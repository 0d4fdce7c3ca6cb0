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
#include "tests/compliance/tests/m2krtx/krtx_rows.h"

namespace {

using namespace vrktest;

struct ClassRow {
    const char* stem;  // the lower-case command stem
    const char* key;
    bool vrk2Line;     // the attribute commands keep the generation-2 configuration line
    ComplianceTest* (*scsi)();
    ComplianceTest* (*sata)();
};

#define VRK_CLASS(Stem, stem, vrk2) {#stem, #Stem, vrk2, Make<Stem##M2ScsiKrtx>, Make<Stem##M2SataKrtx>}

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

class KrtxClassTable : public ObjectRunFixture {};

// Both layers of every command: the banner's five lines (the middle three returned) with the KRTX
// configuration line, the KRTX validation file (the SATA class names its SCSI base's), and the
// native exclusion file and key.
TEST_F(KrtxClassTable, BannersFilesAndKeys) {
    for (const ClassRow& c : kClasses) {
        for (bool sata : {false, true}) {
            SCOPED_TRACE(std::string(c.key) + (sata ? " SATA" : " SCSI"));
            std::unique_ptr<ComplianceTest> t(sata ? c.sata() : c.scsi());
            const std::string file = std::string(c.stem) + "Vrk3KRTX.val";
            EXPECT_EQ(file, t->GetValidationFileName());
            const ExclusionInfo e = t->GetExclusionFile();
            EXPECT_EQ("Vrk3Morvale.exc", std::string(e.fileName));
            EXPECT_EQ(c.key, std::string(e.testKey));
            log().clear();
            const std::string program = sata ? "SATA / VRK-M2"
                                             : (std::string(c.key) == "Persisresout" ? "SCSI / VRK-M2.exe" : "SCSI / VRK-M2");
            const std::string test = "Test:   Kestrelix.exe / " + program + ",     v/1.2";
            const std::string config = c.vrk2Line ? "Configured for:  VRK2 KRTX SA drive personality"
                                                  : "Configured for:  VRK3 KRTX SA drive personality";
            EXPECT_EQ(test + "\nValidation file: " + file + "\n" + config + "\n", std::string(t->PrintHeader()));
            const std::string stars(48, '*');
            const std::vector<std::string> expected = {"\n" + stars + "\n", test + "\n", "Validation file: " + file + "\n",
                                                       config + "\n", stars + "\n"};
            EXPECT_EQ(expected, log().lines());
            // The shipped validation file of the class exists.
            EXPECT_TRUE(std::ifstream(validationFolder() + "/" + file).good());
        }
    }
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
