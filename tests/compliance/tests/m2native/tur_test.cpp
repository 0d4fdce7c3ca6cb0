// TEST UNIT READY on the VRK-M2: both layers' runs of all, and the faults the layer's sub-tests
// catch.
#include "compliance/tests/m2native/tur.h"
#include "tests/compliance/tests/m2native/m2_rows.h"

namespace {

using namespace vrktest;

const ObjectRun kTurRuns[] = {
    {.name = "TurM2ScsiMorvale_all", .make = Make<TurM2ScsiMorvale>, .steps = {{0, Verdict::Pass}},
     .exclusions = Exclusions::Shipped,
     .expectLines = {"Test:   Kestrelix.exe / SCSI / VRK-M2,     v/1.2", " - LUN = 7 should be ignored",
                     " - This ZEDAZ test does not map into the simulated ZEDAZ interface",
                     " - OPERATION_IN_PROGRESS no longer reported",
                     " - Passed validation of unit attention initiators test"}},
    {.name = "TurM2SataMorvale_all", .make = Make<TurM2SataMorvale>, .steps = {{0, Verdict::Pass}},
     .profile = kSata, .exclusions = Exclusions::Shipped,
     .expectLines = {"Test:   Kestrelix.exe / SATA / VRK-M2,     v/1.2", " - Issue cmd; set byte #5, reserved bit pos. #5",
                     " - The flag and link bits should be ignored", " - Passed validation of flag & link bits test"}},

    // A drive whose unit attention after the reset is another one than the bus reset's.
    {.name = "TurM2ScsiMorvale_otherAttention", .make = Make<TurM2ScsiMorvale>, .steps = {{5, Verdict::Fail}},
     .answer = SenseAnswer({0x00}, 0x06, 0x29, 0x00),
     .expectLines = {" - First UA is not bus reset related", " - Failed validation of unit attention initiators test"}},
    // A SATA drive that refuses control-byte bit 2.
    {.name = "TurM2SataMorvale_controlRefused", .make = Make<TurM2SataMorvale>, .steps = {{2, Verdict::Fail}},
     .profile = kSata, .tweak = [](sim::Profile& p) { p.controlRejectMask = 0x04; },
     .expectLines = {" - Issue cmd; set byte #5, reserved bit pos. #2", " - Failed validation of reserved fields test; byte #5"}},
    // A SATA drive whose field pointer names byte 0.
    {.name = "TurM2SataMorvale_fieldPointer", .make = Make<TurM2SataMorvale>, .steps = {{2, Verdict::Fail}},
     .profile = kSata, .answer = PatchedReply({0x00}, SenseKeySpecific(0xC8, 0x0000)),
     .expectLines = {" - Sense data byte 0x11 expected = 0x01, actual = 0x00", " - Failed validation sense key specific fields",
                     " - Failed validation of reserved fields test; byte #1"}},
};

VRK_OBJECT_RUNS(Tur, kTurRuns);

}  // namespace
