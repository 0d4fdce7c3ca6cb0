// RECEIVE DIAGNOSTIC RESULTS: every object run of both generations, and the faults its sub-tests
// catch.
#include "compliance/tests/native_a/recdiag.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

// An 8-byte answer wherever the allocation length leaves room for it.
const auto kEightBytes = vrktest::PatchedReply({0x1C}, [](const sim::ScsiRequest& r, sim::ScsiResult& res) {
    const uint32_t allocation = static_cast<uint32_t>(r.cdb[3]) << 8 | r.cdb[4];
    if (res.status == sim::status::kGood && allocation >= 8) {
        std::memset(r.data + res.transferred, 0, 8 - res.transferred);
        res.transferred = 8;
    }
});

const ObjectRun kRecdiagRuns[] = {
    // Generation 3: a run of all passes with 1, 4 and 6 excluded; each of those alone ends the run
    // (the identify message, the linked command, the other initiator).
    {.name = "RecdiagVrk3Morvale_all", .make = Make<RecdiagVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"...skipping test Recdiag index = 6", " - Issue cmd; set byte #1, reserved bit pos. #0",
                     " - Passed validation of allocation length test", " - Passed validation of flush data to tape test",
                     " - Passed validation of PCV bit test"}},
    {.name = "RecdiagVrk3Morvale_1", .make = Make<RecdiagVrk3Morvale>, .steps = {{1, Verdict::Escape}},
     .expectLines = {" - LUN = 7 should be ignored", " - Issue improper LUN's in the identify message"}},
    {.name = "RecdiagVrk3Morvale_4", .make = Make<RecdiagVrk3Morvale>, .steps = {{4, Verdict::Escape}},
     .expectLines = {" - Issue 1st linked command satisfying flag=0, link=1"}},
    {.name = "RecdiagVrk3Morvale_6", .make = Make<RecdiagVrk3Morvale>, .steps = {{6, Verdict::Escape}},
     .expectLines = {" - Reserve the drive for initiator #1", "\"i16 iid(ui8 ha, ui32 newid)\""}},
    // Generation 2 on a TQ-160 drive, index by index.
    {.name = "RecdiagVrk2Morvale", .make = Make<RecdiagVrk2Morvale>, .steps = InOrder("EPPEPEP"),
     .profile = "VRK TQ160",
     .expectLines = {"Test:   recdiagVrk2.exe,     v/1.2", " - Passed validation of allocation length test"}},

    // Faults: an 8-byte answer, PCV honoured, page code 1 refused with the pointer on the wrong
    // byte, the buffer flushed.
    {.name = "RecdiagVrk3Morvale_eightBytes", .make = Make<RecdiagVrk3Morvale>, .steps = {{5, Verdict::Fail}},
     .answer = kEightBytes,
     .expectLines = {" - Receive 8 bytes, and expected 4 bytes", " - Failed validation of allocation length test"}},
    {.name = "RecdiagVrk3Morvale_pcvHonoured", .make = Make<RecdiagVrk3Morvale>, .steps = {{2, Verdict::Fail}},
     .answer = vrktest::AcceptedUnseen({0x1C, 0x01, 0x00}),
     .expectLines = {" - Issue cmd; set byte #1, reserved bit pos. #0",
                     " - Failed validation of reserved fields test; byte #1"}},
    {.name = "RecdiagVrk3Morvale_pageCodePointer", .make = Make<RecdiagVrk3Morvale>, .steps = {{8, Verdict::Fail}},
     .answer = vrktest::PatchedReply({0x1C, 0x00, 0x01}, vrktest::SenseKeySpecific(0xC8, 1)),
     .expectLines = {" - Issue cmd; set byte #2, reserved bit pos. #0",
                     " - Sense data byte 0x11 expected = 0x02, actual = 0x01", " - Failed validation of PCV bit test"}},
    {.name = "RecdiagVrk3Morvale_flushes", .make = Make<RecdiagVrk3Morvale>, .steps = {{7, Verdict::Fail}},
     .answer = vrktest::FlushesOn(0x1C),
     .expectLines = {" - Bufferred data flushed when not suppose to be",
                     " - Failed validation of flush data to tape test"}},
};

VRK_OBJECT_RUNS(Recdiag, kRecdiagRuns);

}  // namespace
