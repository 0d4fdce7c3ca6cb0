// The KRT SCSI layer's own texts in the bodies it shares with the native SCSI layer: the generation
// test announces its second registration with the reservation's line.
#include "tests/compliance/tests/krt_m2/scsi_classes.h"
#include "tests/compliance/tests/krt_m2/scsi_rows.h"

namespace {

using namespace vrktest;

class KrtScsiTexts : public ObjectRunFixture {};

TEST_F(KrtScsiTexts, TheGenerationTestAnnouncesItsSecondRegistrationAsAReservation) {
    runRow(KrtAlone("PersisresinM2ScsiKrt", Make<PersisresinM2ScsiKrt>, false, 7));
    ExpectGenerationLines(log(), 1, 3);
}

}  // namespace
