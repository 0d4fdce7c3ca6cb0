// The banner of every KRT SATA class: the five lines logged and the three returned, "/ SATA /" in the
// test line, the KRT SCSI class's validation file and exclusion key, and the configuration line of
// its command (generation 2 for the attribute commands, the native personality for the persistent
// reservation classes, which run nothing over SATA).
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "compliance/tests/command_list.h"
#include "tests/compliance/tests/krt_m2/sata_classes.h"
#include "tests/compliance/tests/krt_m2/scsi_rows.h"

namespace {

using namespace vrktest;

struct SataClass {
    const char* stem;
    const char* key;
    bool vrk2;
    ComplianceTest* (*make)();
};

const SataClass kClasses[] = {
#define VRK_KRT_SATA_CLASS(Stem, stem, vrk2) {#stem, #Stem, vrk2, Make<Stem##M2SataKrt>},
    VRK_COMMAND_LIST(VRK_KRT_SATA_CLASS)
#undef VRK_KRT_SATA_CLASS
};

class KrtSataBanners : public ObjectRunFixture {};

TEST_F(KrtSataBanners, EveryClassNamesTheBridgeItsFileAndItsPersonality) {
    const std::string stars(48, '*');
    const std::string test = "Test:   Kestrelix.exe / SATA / VRK-M2,     v/1.2";
    ASSERT_EQ(40u, std::size(kClasses));
    for (const SataClass& c : kClasses) {
        SCOPED_TRACE(c.key);
        std::unique_ptr<ComplianceTest> t(c.make());
        const std::string file = std::string(c.stem) + "Vrk3KRT.val";
        EXPECT_EQ(file, t->GetValidationFileName());
        EXPECT_TRUE(std::ifstream(validationFolder() + "/" + file).good()) << "shipped";
        EXPECT_EQ("Vrk3Morvale.exc", std::string(t->GetExclusionFile().fileName));
        EXPECT_EQ(c.key, std::string(t->GetExclusionFile().testKey));
        const bool reservation = std::string(c.key) == "Persisresout" || std::string(c.key) == "Persisresin";
        const std::string config = std::string("Configured for:  VRK") + (c.vrk2 ? "2 " : "3 ") +
                                   (reservation ? "Morvale" : "KRT") + " SA drive personality";
        log().clear();
        EXPECT_EQ(test + "\nValidation file: " + file + "\n" + config + "\n", std::string(t->PrintHeader()));
        const std::vector<std::string> expected = {"\n" + stars + "\n", test + "\n", "Validation file: " + file + "\n",
                                                   config + "\n", stars + "\n"};
        EXPECT_EQ(expected, log().lines());
    }
}

}  // namespace
