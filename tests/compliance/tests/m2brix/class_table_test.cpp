// The class table of the VRK-M2 Brix layers: every class's banner, validation file and exclusion
// key, the 70 sub-tests of the SCSI layer that do not map onto the simulated tester at their
// printed positions, the SATA layer's five Brix forms beside the native SATA ones, and the wait-only
// runs of the SATA persistent reservation classes.
#include <fstream>
#include <memory>

#include "tests/compliance/tests/m2brix/brix_rows.h"

namespace {

using namespace vrktest;

class BrixClassTable : public ObjectRunFixture {};

// Both layers of every command: the banner's five lines (the middle three returned), the Brix
// validation file of the generation-3 class, its shipped copy, and the native exclusion key.
TEST_F(BrixClassTable, BannersFilesAndKeys) {
    const std::string stars(48, '*');
    for (const BrixClass& c : BrixClasses()) {
        for (bool sata : {false, true}) {
            const std::string key = c.key;
            SCOPED_TRACE(key + (sata ? " SATA" : " SCSI"));
            std::unique_ptr<ComplianceTest> t(sata ? c.sata() : c.scsi());
            const std::string file = std::string(c.stem) + "Vrk3Brix.val";
            EXPECT_EQ(file, t->GetValidationFileName());
            EXPECT_TRUE(std::ifstream(validationFolder() + "/" + file).good());
            const ExclusionInfo e = t->GetExclusionFile();
            EXPECT_EQ("Vrk3Morvale.exc", std::string(e.fileName));
            EXPECT_EQ(key, std::string(e.testKey));
            const std::string program =
                sata ? "SATA / VRK-M2" : (key == "Persisresout" ? "SCSI / VRK-M2.exe" : "SCSI / VRK-M2");
            const std::string test = "Test:   Kestrelix.exe / " + program + ",     v/1.2";
            // The SATA persistent reservation classes name the native personality.
            const bool morvale = sata && (key == "Persisresout" || key == "Persisresin");
            const std::string config = std::string("Configured for:  VRK") + (c.vrk2Line ? "2 " : "3 ") +
                                       (morvale ? "Morvale" : "Brix") + " SA drive personality";
            log().clear();
            EXPECT_EQ(test + "\nValidation file: " + file + "\n" + config + "\n", std::string(t->PrintHeader()));
            const std::vector<std::string> expected = {"\n" + stars + "\n", test + "\n", "Validation file: " + file + "\n",
                                                       config + "\n", stars + "\n"};
            EXPECT_EQ(expected, log().lines());
        }
    }
}

// The chains: each SCSI class over its generation-3 Brix class, each SATA class over the SCSI one.
TEST_F(BrixClassTable, Chains) {
    std::unique_ptr<ComplianceTest> inquiry(new InquiryM2SataBrix);
    EXPECT_NE(nullptr, dynamic_cast<InquiryM2ScsiBrix*>(inquiry.get()));
    EXPECT_NE(nullptr, dynamic_cast<InquiryVrk3Brix*>(inquiry.get()));
    EXPECT_EQ(nullptr, dynamic_cast<InquiryVrk3Vq*>(inquiry.get()));
    std::unique_ptr<ComplianceTest> system(new SystemM2SataBrix);
    EXPECT_NE(nullptr, dynamic_cast<SystemVrk3Brix*>(system.get()));
    EXPECT_EQ(nullptr, dynamic_cast<SystemM2ScsiMorvale*>(system.get()));
    std::unique_ptr<ComplianceTest> attrib(new ReadattribM2ScsiBrix);
    EXPECT_NE(nullptr, dynamic_cast<ReadattribVrk3Brix*>(attrib.get()));
}

// The not-mapped sub-tests: title, pass line and where each prints (class, position). RELEASE's
// generation-3 runner keeps the slot order, so its 12 and 13 print as they are numbered.
struct NotMappedRow {
    const char* title;
    const char* pass;
    std::vector<std::pair<const char*, ui16>> at;
};

const std::vector<NotMappedRow> kNotMapped = {
    {"Validating erase long bit test", " - Passed validation of erase long bit test", {{"System", 10}}},
    {"Validating flag & link bits test", " - Passed validation of flag & link bits test",
     {{"Writeflmrk", 4}, {"Writebuf", 4}, {"Writeattrib", 4}, {"Write", 4}, {"Vscd", 4}, {"Tur", 4},
      {"Space", 4}, {"Setdevid", 3}, {"Sense", 5}, {"Senddiag", 4}, {"Rewind", 4}, {"Repluns", 3},
      {"Repdevid", 3}, {"Repdensity", 3}, {"Recdiag", 4}, {"Readpos", 4}, {"Readbuf", 4}, {"Readblk", 4},
      {"Read", 4}, {"Persisresout", 3}, {"Persisresin", 3}, {"Logsense", 4}, {"Logsel", 4}, {"Locate", 4},
      {"Inquiry", 7}, {"Vscc", 4}, {"Readattrib", 4}, {"Medrmv", 4}, {"Load", 4}, {"Erase", 4}}},
    {"Validating hard reset test", " - Passed validation of hard reset test",
     {{"Writeflmrk", 6}, {"Write", 6}, {"Space", 6}, {"Rewind", 7}, {"Locate", 6}, {"Load", 6}, {"Erase", 7}}},
    {"Validating flag & link bits (CDB-6) test", " - Passed validation of flag & link bits (CDB-6) test",
     {{"Reserve", 6}, {"Release", 6}, {"Modesense", 7}, {"Modesel", 7}}},
    {"Validating flag & link bits (CDB-10) test", " - Passed validation of flag & link bits (CDB-10) test",
     {{"Reserve", 7}, {"Release", 7}, {"Modesense", 8}, {"Modesel", 8}}},
    {"Validating 3rd party func. test", " - Passed validation of 3rd party func. test", {{"Reserve", 12}, {"Release", 13}}},
    {"Validating funtionality test", " - Passed validation of funtionality test", {{"Reserve", 13}, {"Release", 12}}},
    {"Validating cmd permutate 64K test", " - Passed validation cmd permutate 64K test", {{"Read", 6}}},
    {"Validating cmd permutate 512K test", " - Passed validation cmd permutate 512K test", {{"Read", 7}}},
    {"Validating read EOD test", " - Passed validation of read EOD test", {{"Read", 9}}},
    {"Validating APTPL test", " - Passed validation of APTPL test", {{"Persisresout", 12}}},
    {"Validating reserve key test", " - Passed validation of reserve key test", {{"Persisresout", 13}}},
    {"Validating serv. act. res. key test", " - Passed validation of serv. act. res. key test", {{"Persisresout", 14}}},
    {"Validating type func. test", " - Passed validation of type func. test", {{"Persisresout", 15}}},
    {"Validating register func. test", " - Passed validation of register func. test", {{"Persisresout", 16}}},
    {"Validating register & ignore func. test", " - Passed validation of register & ignore func. test",
     {{"Persisresout", 17}}},
    {"Validating reserve func. test", " - Passed validation of reserve func. test", {{"Persisresout", 18}}},
    {"Validating release func. test", " - Passed validation of release func. test", {{"Persisresout", 19}}},
    {"Validating clear func. test", " - Passed validation of clear func. test", {{"Persisresout", 20}}},
    {"Validating preempt func. test", " - Passed validation of preempt func. test", {{"Persisresout", 21}}},
    {"Validating preempt & clear func. test", " - Passed validation of preempt & clear func. test", {{"Persisresout", 22}}},
    {"Validating cmds under res. test", " - Passed validation of cmds under res. test", {{"Persisresout", 23}}},
    {"Validating exhaustive resets", " - Passed validation exhaustive resets test", {{"Misc", 10}}},
    {"Validating suspect reset prob. code", " - Passed validation suspect reset prob. test", {{"Misc", 175}}},
    {"Validating reselection test", " - Passed validation of reselection test", {{"Misc", 172}}},
    {"Validating unique LUN problem test", " - Passed validation unique LUN problem test", {{"Misc", 173}}},
    {"Validating immediate bit test", " - Passed validation of immediate bit test", {{"Erase", 8}}},
};

const BrixClass& ClassOf(const std::string& key) {
    for (const BrixClass& c : BrixClasses())
        if (key == c.key) return c;
    throw std::invalid_argument(key);
}

std::string NotMappedBlock(ui16 position, const NotMappedRow& r) {
    return "***************** SUB-TEST (" + std::to_string(position) + ") *****************\n" + r.title +
           "\n - This ZEDAZ test does not map into the simulated ZEDAZ interface\n"
           " - This sub-test will therefore be overridden and not used.\n" +
           r.pass;
}

// One run alone per not-mapped sub-test: 70 of them, each at its printed position with its own
// title and pass line after the two-line note; nothing but the run's media wait is sent.
std::vector<ObjectRun> NotMappedRuns() {
    std::vector<ObjectRun> v;
    for (const NotMappedRow& r : kNotMapped) {
        for (const auto& [key, position] : r.at) {
            const BrixClass& c = ClassOf(key);
            v.push_back(BrixRun(std::string(key) + "M2ScsiBrix_notMapped_" + std::to_string(position), c.scsi, false,
                                position, Verdict::Pass, {NotMappedBlock(position, r)}));
        }
    }
    return v;
}

const std::vector<ObjectRun> kNotMappedRuns = NotMappedRuns();

VRK_OBJECT_RUNS(BrixNotMapped, kNotMappedRuns);

TEST(BrixNotMappedTable, SeventyRows) { EXPECT_EQ(70u, kNotMappedRuns.size()); }

// The not-mapped sub-tests the SATA layer keeps from the SCSI one, and the DMA collision test it
// adds at 171.
const ObjectRun kSataNotMapped[] = {
    BrixRun("ReadM2SataBrix_notMapped_9", Make<ReadM2SataBrix>, true, 9, Verdict::Pass,
            {NotMappedBlock(9, kNotMapped[9])}),
    BrixRun("EraseM2SataBrix_notMapped_8", Make<EraseM2SataBrix>, true, 8, Verdict::Pass,
            {NotMappedBlock(8, kNotMapped.back())}),
    BrixRun("MiscM2SataBrix_dmaCollision_171", Make<MiscM2SataBrix>, true, 171, Verdict::Pass,
            {"***************** SUB-TEST (171) *****************\nValidating DMA collision test\n"
             " - This ZEDAZ test does not map into the simulated ZEDAZ interface\n"
             " - This sub-test will therefore be overridden and not used.\n"
             " - Passed validation of DMA collision test"}),
};

VRK_OBJECT_RUNS(BrixSataNotMapped, kSataNotMapped);

// The SATA layer's Brix forms: INQUIRY's page 0x00 is the Brix generation 3's (six pages, 0xDC
// among them), where the native SATA class reads five; the SCSI allocation lengths of page 0x00
// end at its 10 bytes; LOG SENSE's tape alert walk goes only to Windows XP and Server 2003.
const ObjectRun kVariants[] = {
    BrixRun("InquiryM2SataBrix_11_brixPages", Make<InquiryM2SataBrix>, true, 11, Verdict::Pass,
            {" - Passed validation of page code 0x00 test"}),
    BrixRun("InquiryM2SataMorvale_11_onBrix", Make<InquiryM2SataMorvale>, true, 11, Verdict::Fail,
            {" - Failed validation of page code 0x00 test"}),
    BrixRun("InquiryM2ScsiBrix_5", Make<InquiryM2ScsiBrix>, false, 5, Verdict::Pass,
            {" - Passed validation of allocation length test"}),
    BrixRun("InquiryM2SataBrix_5", Make<InquiryM2SataBrix>, true, 5, Verdict::Pass,
            {" - Passed validation of allocation length test"}),
    BrixRun("ModesenseM2SataBrix_14", Make<ModesenseM2SataBrix>, true, 14, Verdict::Pass,
            {" - Issue cmd with page code = 0x3F", " - Passed validation of allocation length (CDB-6) test"}),
};

VRK_OBJECT_RUNS(BrixVariants, kVariants);

class BrixVariantCommands : public ObjectRunFixture {};

// The SCSI form of INQUIRY's allocation lengths sends page 0x00 with 0, 2, ... 10, the SATA form
// with 0 and 2 to 255.
TEST_F(BrixVariantCommands, InquiryPage00Lengths) {
    for (bool sata : {false, true}) {
        SCOPED_TRACE(sata ? "SATA" : "SCSI");
        runRow(BrixRun("lengths", sata ? Make<InquiryM2SataBrix> : Make<InquiryM2ScsiBrix>, sata, 5));
        std::vector<int> lengths;
        for (const auto& r : drive()->received())
            if (r.cdb[0] == 0x12 && r.cdb[1] == 0x01 && r.cdb[2] == 0x00) lengths.push_back(r.cdb[4]);
        std::vector<int> expected = sata ? std::vector<int>{0} : std::vector<int>{0, 2, 4, 6, 8, 10};
        if (sata)
            for (int n = 2; n <= 255; ++n) expected.push_back(n);
        EXPECT_EQ(expected, lengths);
        TearDown();
        SetUp();
    }
}

// Page 0x2E's walk of the SATA allocation lengths: sent with the code of Windows XP (7) and Server
// 2003 (8), not with another.
TEST_F(BrixVariantCommands, LogsenseTapeAlertOnlyOnXpAnd2003) {
    for (int os : {7, 8, 10}) {
        SCOPED_TRACE(os);
        ObjectRun row = BrixRun("os", Make<LogsenseM2SataBrix>, true, 11);
        row.osVersion = os;
        runRow(row);
        int tapeAlert = 0;
        for (const auto& r : drive()->received())
            if (r.cdb[0] == 0x4D && (r.cdb[2] & 0x3F) == 0x2E) ++tapeAlert;
        if (os == 10) EXPECT_EQ(0, tapeAlert);
        else EXPECT_LT(64, tapeAlert);
        TearDown();
        SetUp();
    }
}

// The SATA persistent reservation classes run no sub-test for any index: the wait alone.
TEST_F(BrixClassTable, SataPersistentReservationsRunNothing) {
    for (ui16 index : {0, 1, 3, 23}) {
        for (auto make : {Make<PersisresoutM2SataBrix>, Make<PersisresinM2SataBrix>}) {
            ObjectRun row = BrixRun("pr", make, true, index);
            start(row);
            log().clear();
            EXPECT_EQ(Verdict::Pass, runIndex(row, index).verdict);
            EXPECT_EQ(0, log().count("SUB-TEST")) << index;
            EXPECT_EQ(1, log().count("Succeeded waiting for media access ready state"));
            TearDown();
            SetUp();
        }
    }
}

}  // namespace
