// The internal features: every object run of both generations, the faults their sub-tests catch,
// and what the drive holds after the sub-tests that change its identity.
#include "compliance/tests/native_b/internal.h"
#include "tests/compliance/tests/native_b/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

const ObjectRun kInternalRuns[] = {
    {.name = "InternalVrk3Morvale_all", .make = Make<InternalVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"----------------------------- WWUIdentifier -------------------------------------",
                     " - Passed validation of manuf. SOS feature", " - Passed validation of inq. page 0xFF test"}},
    {.name = "InternalVrk2Morvale", .make = Make<InternalVrk2Morvale>, .steps = InOrder("PPPPPPPPP"),
     .profile = "VRK TQ160",
     .expectLines = {" - Readbuf ID = 0x32 (FLASH - 1MB)", " - Testing ManufMode parameter",
                     " - Passed validation of mode select page 3D test"}},
    // A drive whose page 0x98 keeps its old values.
    {.name = "InternalVrk3Morvale_page98Kept", .make = Make<InternalVrk3Morvale>, .steps = {{5, Verdict::Fail}},
     .answer = vrktest::AcceptedUnseen({0x1D, 0x10, 0x00, 0x00, 0x10}),
     .expectLines = {" - Validating byte #14 = 0x12", " - Reset value back to orginal value",
                     " - Failed validation of send. diag. page 98 test"}},
    // A short memory window.
    {.name = "InternalVrk3Morvale_shortWindow", .make = Make<InternalVrk3Morvale>, .steps = {{1, Verdict::Fail}},
     .answer = vrktest::PatchedReply({0x3C, 0x02, 0x31}, [](const sim::ScsiRequest&, sim::ScsiResult& res) {
         if (res.transferred > 0) --res.transferred;
     }),
     .expectLines = {" - Receive 8191 bytes, and expected 8192 bytes", " - Failed validation of read buf. ID's test"}},
    // A drive that accepts a parameter list with PF set.
    {.name = "InternalVrk3Morvale_pfAccepted", .make = Make<InternalVrk3Morvale>, .steps = {{3, Verdict::Fail}},
     .answer = vrktest::AcceptedUnseen({0x1D, 0x10, 0x00, 0x00, 0x01}),
     .expectLines = {" - Sending PF bit set, param list length = 1 (0x0001)",
                     " - Failed validation of send. diag. PF bit test"}},
};

VRK_OBJECT_RUNS(Internal, kInternalRuns);

}  // namespace
