// The VQ layers' own texts in the bodies they share with the native layers: the generation test
// announces its second registration with the reservation's line.
#include "tests/compliance/tests/m2vq/vq_rows.h"

namespace {

using namespace vrktest;

class VqTexts : public ObjectRunFixture {};

TEST_F(VqTexts, TheGenerationTestAnnouncesItsSecondRegistrationAsAReservation) {
    runRow(VqAlone("PersisresinM2ScsiVq", Make<PersisresinM2ScsiVq>, false, 7));
    ExpectGenerationLines(log(), 1, 3);
}

}  // namespace
