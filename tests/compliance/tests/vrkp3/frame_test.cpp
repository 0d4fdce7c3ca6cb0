// The frame of the VRK-P3 classes: names, files, keys, the banner and the helpers every class holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "compliance/framework/utilities_family.h"
#include "tests/compliance/tests/vrkp3/p3_rows.h"

namespace {

using p3test::P3Class;
using p3test::kAllClasses;


std::string lowerFirst(std::string s) {
    s[0] = static_cast<char>(s[0] - 'A' + 'a');
    return s;
}

class P3Frame : public vrktest::ObjectRunFixture {};

// Both personalities: the validation file from the stem, one exclusion file with the native key
// (the same pair on every call), the five banner lines and the three returned.
TEST_F(P3Frame, NamesFilesKeysAndBanner) {
    const std::string stars(48, '*');
    const std::string test = "Test:   Kestrelix.exe / VRK-P3,     v/1.2";
    for (const P3Class& c : kAllClasses) {
        for (bool vq : {false, true}) {
            SCOPED_TRACE(std::string(c.key) + (vq ? " VQ" : " native"));
            std::unique_ptr<ComplianceTest> t(vq ? c.vq() : c.native());
            const std::string file = lowerFirst(c.key) + (vq ? "OrbelVq.val" : "OrbelMorvale.val");
            EXPECT_EQ(file, t->GetValidationFileName());
            EXPECT_TRUE(t->exclusion.fileName.IsEmpty());
            for (int call = 0; call < 2; ++call) {
                const ExclusionInfo e = t->GetExclusionFile();
                EXPECT_EQ("OrbelMorvale.exc", std::string(e.fileName));
                EXPECT_EQ(c.key, std::string(e.testKey));
            }
            EXPECT_EQ("OrbelMorvale.exc", std::string(t->exclusion.fileName));
            EXPECT_EQ(c.key, std::string(t->exclusion.testKey));
            log().clear();
            const std::string config =
                std::string("Configured for:  VRK-P3 ") + (vq ? "VQ" : "Morvale") + " SA drive personality";
            EXPECT_EQ(test + "\nValidation file: " + file + "\n" + config + "\n", std::string(t->PrintHeader()));
            const std::vector<std::string> expected = {"\n" + stars + "\n", test + "\n", "Validation file: " + file + "\n",
                                                       config + "\n", stars + "\n"};
            EXPECT_EQ(expected, log().lines());
        }
    }
}

// The VRK-P3 helpers replace the VRK-M2 ones in every class, also where the native base makes no
// further helper (Lockreel, Glc).
TEST_F(P3Frame, FamilyHelpers) {
    for (const P3Class& c : kAllClasses) {
        for (bool vq : {false, true}) {
            SCOPED_TRACE(std::string(c.key) + (vq ? " VQ" : " native"));
            std::unique_ptr<ComplianceTest> t(vq ? c.vq() : c.native());
            auto* n = dynamic_cast<NativeTest*>(t.get());
            ASSERT_NE(nullptr, n);
            EXPECT_NE(nullptr, dynamic_cast<utilitiesHvrk*>(n->utils));
            EXPECT_NE(nullptr, dynamic_cast<reqSenseCheckHvrk*>(n->senseCheck));
        }
    }
}

}  // namespace
