// Canned Testing as a user runs it: the menu command, the dialog, the chosen tests run by the
// worker on a virtual drive, and the run's log.
#include <gtest/gtest.h>

#include "tests/canned/canned_fixture.h"

namespace cannedtest {
namespace {

class CannedSession : public CannedFixture {};

TEST_F(CannedSession, Pft02Pft04Dvt02Dvt04OnVrkM2EndSuccessfully) {
    start("VRK-M2");
    const std::string log = runDialog({IndexOf("PFT02 - Basic SCSI Commands"), IndexOf("PFT04 - Basic Positioning"),
                                       IndexOf("DVT02 - Basic SCSI Commands"), IndexOf("DVT04 - Basic Positioning")});
    EXPECT_NE(log.find("All execution completed SUCCESSFULLY!"), std::string::npos);
}

}  // namespace
}  // namespace cannedtest

