// The class table of a VRK-M2 personality's layers, expanded from the one command list, and the
// check of every class's banner, validation file and exclusion key.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "compliance/tests/command_list.h"
#include "tests/compliance/framework/object_run_fixture.h"

namespace vrktest {

struct ClassRow {
    const char* stem;  // the lower-case command stem
    const char* key;
    bool vrk2Line;     // the attribute commands keep the generation-2 configuration line
    ComplianceTest* (*scsi)();
    ComplianceTest* (*sata)();
};

// One personality's values: "Morvale" in "VRK3 Morvale SA drive personality", the validation
// files' suffix, and whether each class's shipped validation file is checked for.
struct Personality {
    const char* configured;
    const char* fileSuffix;
    bool shippedFiles;
};

class ClassTableFixture : public ObjectRunFixture {
protected:
    // Both layers of every command: the banner's five lines (the middle three returned), the
    // generation-3 validation file and the exclusion key.
    template <std::size_t N>
    void checkBannersFilesAndKeys(const ClassRow (&classes)[N], const Personality& p);
};

template <std::size_t N>
void ClassTableFixture::checkBannersFilesAndKeys(const ClassRow (&classes)[N], const Personality& p) {
    for (const ClassRow& c : classes) {
        for (bool sata : {false, true}) {
            SCOPED_TRACE(std::string(c.key) + (sata ? " SATA" : " SCSI"));
            std::unique_ptr<ComplianceTest> t(sata ? c.sata() : c.scsi());
            const std::string file = std::string(c.stem) + p.fileSuffix;
            EXPECT_EQ(file, t->GetValidationFileName());
            const ExclusionInfo e = t->GetExclusionFile();
            EXPECT_EQ("Vrk3Morvale.exc", std::string(e.fileName));
            EXPECT_EQ(c.key, std::string(e.testKey));
            log().clear();
            const std::string program = sata ? "SATA / VRK-M2"
                                             : (std::string(c.key) == "Persisresout" ? "SCSI / VRK-M2.exe" : "SCSI / VRK-M2");
            const std::string test = "Test:   Kestrelix.exe / " + program + ",     v/1.2";
            const std::string config =
                std::string("Configured for:  VRK") + (c.vrk2Line ? "2 " : "3 ") + p.configured + " SA drive personality";
            EXPECT_EQ(test + "\nValidation file: " + file + "\n" + config + "\n", std::string(t->PrintHeader()));
            // Each logged line keeps its line feed; the first begins with one.
            const std::string stars(48, '*');
            const std::vector<std::string> expected = {"\n" + stars + "\n", test + "\n", "Validation file: " + file + "\n",
                                                       config + "\n", stars + "\n"};
            EXPECT_EQ(expected, log().lines());
            // The shipped validation file of the class exists.
            if (p.shippedFiles) {
                EXPECT_TRUE(std::ifstream(validationFolder() + "/" + file).good());
            }
        }
    }
}

}  // namespace vrktest
