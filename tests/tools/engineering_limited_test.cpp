// The limited edition: EV Dump and Domain Validation are offered; the CAM tools, Schematic to UCF,
// the EV decrypt and Glacet Media stay greyed for good and are not carried out however they arrive.
#include <gtest/gtest.h>

#include "tests/tools/engineering_fixture.h"

namespace toolstest {
namespace {

class EngineeringLimited : public EngineeringFixture {};

TEST_F(EngineeringLimited, OnlyEvDumpAndDomainValidationAreOffered) {
    start();
    for (UINT id : {ID_TOOLS_CAM_TEST, ID_TOOLS_CONVERT_CAM_FILES, ID_TOOLS_SCHEMATIC_TO_UCF, ID_TOOLS_EV_DUMP_DECRYPT,
                    ID_TOOLS_GLACET_MEDIA})
        expectGreyedForGood(id);
    EXPECT_TRUE(drv().menuItem(ID_TOOLS_EV_DUMP).enabled);
    run(ID_TOOLS_DOMAIN_VALIDATION, IDD_DOMAIN_VALIDATION, [](afx::ui::DialogScript& s) { s.click(IDC_DV_EXECUTE); });
    EXPECT_NE(newLog().find("<TS>Domain validation completed SUCCESSFULLY!\n"), std::string::npos);
}

}  // namespace
}  // namespace toolstest
