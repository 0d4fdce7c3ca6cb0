// The Brix layers' own texts in the bodies they share with the native layers: the generation test
// announces its second registration with the reservation's line.
#include "tests/compliance/tests/m2brix/brix_rows.h"

namespace {

using namespace vrktest;

class BrixTexts : public ObjectRunFixture {};

TEST_F(BrixTexts, TheGenerationTestAnnouncesItsSecondRegistrationAsAReservation) {
    runRow(BrixRun("PersisresinM2ScsiBrix_7", Make<PersisresinM2ScsiBrix>, false, 7));
    ExpectGenerationLines(log(), 1, 3);
}

}  // namespace
