// The VRK-M2 native objects whose run of all waits on sub-tests of later layers (attribute, mode,
// log, reservation, inquiry and WORM bodies): each sub-test this layer writes, run alone; the
// layers' not-mapped positions; and the faults the layer's sub-tests catch, each failing with its
// own line.
#include "compliance/tests/m2native/inquiry.h"
#include "compliance/tests/m2native/locate.h"
#include "compliance/tests/m2native/logsel.h"
#include "compliance/tests/m2native/logsense.h"
#include "compliance/tests/m2native/misc.h"
#include "compliance/tests/m2native/modesel.h"
#include "compliance/tests/m2native/modesense.h"
#include "compliance/tests/m2native/persisresin.h"
#include "compliance/tests/m2native/readattrib.h"
#include "compliance/tests/m2native/readbuf.h"
#include "compliance/tests/m2native/release.h"
#include "compliance/tests/m2native/reserve.h"
#include "compliance/tests/m2native/rewind.h"
#include "compliance/tests/m2native/sense.h"
#include "compliance/tests/m2native/system.h"
#include "compliance/tests/m2native/vscc.h"
#include "compliance/tests/m2native/vscd.h"
#include "compliance/tests/m2native/writeattrib.h"
#include "tests/compliance/tests/m2native/m2_rows.h"
#include "tests/compliance/tests/native_b/drive_answers.h"

namespace {

using namespace vrktest;

ObjectRun Alone(const std::string& stem, std::function<ComplianceTest*()> make, ui16 index, bool sata,
                std::vector<std::string> lines = {}, std::vector<std::string> absent = {}) {
    ObjectRun row{.name = stem + "_" + std::to_string(index), .make = std::move(make), .steps = {{index, Verdict::Pass}},
                  .exclusions = Exclusions::Shipped, .expectLines = std::move(lines), .absentLines = std::move(absent)};
    if (sata) row.profile = kSata;
    return row;
}

#define VRK_SCSI(Stem, index, ...) Alone(#Stem "M2ScsiMorvale", Make<Stem##M2ScsiMorvale>, index, false, ##__VA_ARGS__)
#define VRK_SATA(Stem, index, ...) Alone(#Stem "M2SataMorvale", Make<Stem##M2SataMorvale>, index, true, ##__VA_ARGS__)

const std::string kNotMapped = " - This ZEDAZ test does not map into the simulated ZEDAZ interface";

const ObjectRun kAloneRuns[] = {
    // Write attribute and the vendor-specific attribute write: no LUN field, nothing sent.
    VRK_SCSI(Writeattrib, 1, {"Validating proper LUN operating test", " - Passed validation of proper LUN operating test"}),
    VRK_SCSI(Writeattrib, 4, {kNotMapped}),
    VRK_SATA(Writeattrib, 1),
    VRK_SATA(Writeattrib, 2, {" - Vendor specific commands implies no SKSV bit support", " - Issue cmd; set byte #15, reserved bit pos. #5"}),
    VRK_SATA(Writeattrib, 4, {" - The flag and link bits should be ignored"}),
    VRK_SCSI(Vscd, 1),
    VRK_SCSI(Vscd, 4, {kNotMapped}),
    VRK_SATA(Vscd, 1),
    VRK_SATA(Vscd, 2, {" - Issue cmd; set byte #11, reserved bit pos. #2"}),
    VRK_SATA(Vscd, 4),
    // Reserve and release: reserve's numbers 12 and 13 run positions 13 and 12, release's run their own.
    VRK_SCSI(Reserve, 1, {" - LUN = 7 should be ignored"}),
    VRK_SCSI(Reserve, 6, {"Validating flag & link bits (CDB-6) test", kNotMapped}),
    VRK_SCSI(Reserve, 7, {"Validating flag & link bits (CDB-10) test", kNotMapped}),
    VRK_SCSI(Reserve, 12, {"***************** SUB-TEST (12) *****************", "Validating 3rd party func. test"}),
    VRK_SCSI(Reserve, 13, {"Validating funtionality test", " - Passed validation of funtionality test"}),
    VRK_SATA(Reserve, 1),
    VRK_SATA(Reserve, 2, {"Validating reserved fields permutation (CDB-6) test", " - Passed validation of reserved fields (CDB-6) test"}),
    VRK_SATA(Reserve, 3, {"Validating reserved fields permutation (CDB-10) test", " - Issue cmd; set byte #1, reserved bit pos. #3"}),
    VRK_SATA(Reserve, 6, {" - The flag and link bits should be ignored", " - Passed validation of flag & link bits (CDB-6) test"}),
    VRK_SATA(Reserve, 7, {" - Passed validation of flag & link bits (CDB-10) test"}),
    VRK_SCSI(Release, 1, {"Validating proper LUN (CDB-6) test", " - Passed validation of proper LUN (CDB-6) test"}),
    VRK_SCSI(Release, 6, {kNotMapped}),
    VRK_SCSI(Release, 7, {kNotMapped}),
    VRK_SCSI(Release, 12, {"Validating funtionality test", kNotMapped}),
    VRK_SCSI(Release, 13, {"Validating 3rd party func. test", kNotMapped}),
    VRK_SATA(Release, 1),
    VRK_SATA(Release, 2, {" - Passed validation of reserved fields (CDB-6) test"}),
    VRK_SATA(Release, 3, {" - Passed validation of reserved fields (CDB-10) test"}),
    VRK_SATA(Release, 6, {" - Passed validation of flag & link bits (CDB-6) test"}),
    VRK_SATA(Release, 7, {" - Passed validation of flag & link bits (CDB-10) test"}),
    VRK_SATA(Release, 13, {"Validating 3rd party func. test", kNotMapped}),
    // Mode sense and mode select: the proper LUN forms of both CDBs (mode select sends the drive's
    // own header and block descriptor), the reserved walks (mode sense's byte 1 bit 4 first, without
    // its line), the flag & link forms and the SATA mode sense allocation lengths.
    VRK_SCSI(Modesense, 1, {"Validating proper LUN (CDB-6) operating test", " - LUN = 7 should be ignored",
                            " - Passed validation of proper LUN (CDB-6) operating test"}),
    VRK_SCSI(Modesense, 2, {"Validating proper LUN (CDB-10) operating test",
                            " - Passed validation of proper LUN (CDB-10) operating test"}),
    VRK_SCSI(Modesense, 7, {"Validating flag & link bits (CDB-6) test", kNotMapped}),
    VRK_SCSI(Modesense, 8, {"Validating flag & link bits (CDB-10) test", kNotMapped}),
    VRK_SATA(Modesense, 1, {" - Passed validation of proper LUN (CDB-6) operating test"}),
    VRK_SATA(Modesense, 2, {" - Passed validation of proper LUN (CDB-10) operating test"}),
    VRK_SATA(Modesense, 3, {"Validating res. fields (CDB-6) permutation test", " - Issue cmd; set byte #1, reserved bit pos. #2",
                            " - Issue cmd; set byte #3, reserved bit pos. #7", " - Issue cmd; set byte #5, reserved bit pos. #5",
                            " - Passed validation of res. fields (CDB-6) test"},
             {" - Issue cmd; set byte #1, reserved bit pos. #3", " - Issue cmd; set byte #1, reserved bit pos. #4"}),
    VRK_SATA(Modesense, 4, {" - Issue cmd; set byte #6, reserved bit pos. #7", " - Issue cmd; set byte #9, reserved bit pos. #2",
                            " - Passed validation of res. fields (CDB-10) test"}),
    VRK_SATA(Modesense, 7, {"Validating flag & link bits (CDB-6) test\n - The flag and link bits should be ignored",
                            " - Passed validation of flag & link bits (CDB-6) test"}),
    VRK_SATA(Modesense, 8, {" - Passed validation of flag & link bits (CDB-10) test"}),
    VRK_SATA(Modesense, 14, {"Validating allocation length (CDB-6) test", " - Issue cmd with page code = 0x3F\n"
                             " - Issue cmd with PC = 0x80\n - Issue cmd with alloc. len = 0x00FA",
                             " - Passed validation of allocation length (CDB-6) test"},
             {" - Verify we got back an even number of bytes"}),
    VRK_SATA(Modesense, 15, {" - Issue cmd with page code = 0x3D\n - Issue cmd with PC = 0x40\n"
                             " - Issue cmd with alloc. len = 0x00F0",
                             " - Passed validation of allocation length (CDB-10) test"}),
    VRK_SCSI(Modesel, 1, {" - Get hdr and block data", " - Copy page data to the Z-Edaz write buffer",
                          " - LUN = 7 should be ignored", " - Passed validation of proper LUN (CDB-6) operating test"}),
    VRK_SCSI(Modesel, 2, {" - Passed validation of proper LUN (CDB-10) operating test"}),
    VRK_SCSI(Modesel, 7, {"Validating flag & link bits (CDB-6) test", kNotMapped}),
    VRK_SCSI(Modesel, 8, {"Validating flag & link bits (CDB-10) test", kNotMapped}),
    VRK_SATA(Modesel, 1, {" - Passed validation of proper LUN (CDB-6) operating test"}),
    VRK_SATA(Modesel, 2, {" - Passed validation of proper LUN (CDB-10) operating test"}),
    VRK_SATA(Modesel, 3, {" - Issue cmd; set byte #1, reserved bit pos. #1", " - Issue cmd; set byte #3, reserved bit pos. #7\n",
                          " - Get current values on header & block desc.", " - Copy these parameters to write buffer\n"
                          " - Issue cmd; set byte #5, reserved bit pos. #2",
                          " - Passed validation of res. fields (CDB-6) test"}),
    VRK_SATA(Modesel, 4, {" - Issue cmd; set byte #6, reserved bit pos. #7", " - Issue cmd; set byte #9, reserved bit pos. #5",
                          " - Passed validation of res. fields (CDB-10) test"}),
    VRK_SATA(Modesel, 7, {"Validating flag & link bits (CDB-6) test\n - Get hdr and block data",
                          " - Copy page data to the Z-Edaz write buffer\n - The flag and link bits should be ignored",
                          " - Passed validation of flag & link bits (CDB-6) test"}),
    VRK_SATA(Modesel, 8, {" - Passed validation of flag & link bits (CDB-10) test"}),
    // Log sense and log select; log select's number 9 is its hard reset (position 18).
    VRK_SCSI(Logsense, 1),
    VRK_SCSI(Logsense, 4, {kNotMapped}),
    VRK_SCSI(Logsense, 11, {" - Issue cmd with param ptr = 0x003F", " - Issue cmd with param ptr = 0x9005",
                            " - Passed validation of allocation length test"}),
    VRK_SATA(Logsense, 1),
    VRK_SATA(Logsense, 2, {" - Issue cmd; set byte #4, reserved bit pos. #7"}),
    VRK_SATA(Logsense, 4),
    VRK_SATA(Logsense, 11, {" - Issue cmd with param ptr = 0x0040", " - Passed validation of allocation length test"}),
    VRK_SCSI(Logsel, 1),
    VRK_SCSI(Logsel, 4, {kNotMapped}),
    VRK_SCSI(Logsel, 9, {"Validating hard reset test", " - Verify PC(0x32) was reset in previous attempt",
                         " - Passed validation of hard reset test"}),
    VRK_SATA(Logsel, 1),
    VRK_SATA(Logsel, 2, {" - Issue cmd; set byte #2, reserved bit pos. #5"}),
    VRK_SATA(Logsel, 4),
    VRK_SATA(Logsel, 9),
    VRK_SCSI(Persisresin, 3, {kNotMapped}),
    // Inquiry over SATA.
    VRK_SATA(Inquiry, 2, {" - LUN = 7 should be ignored"}),
    VRK_SATA(Inquiry, 3, {" - Issue cmd; set byte #3, reserved bit pos. #7"}),
    VRK_SATA(Inquiry, 5, {" - Passed validation of allocation length test"}),
    VRK_SATA(Inquiry, 7, {" - Passed validation of flag & link bits test"}),
    // The attribute reads over SATA.
    VRK_SATA(Vscc, 1),
    VRK_SATA(Vscc, 2),
    VRK_SATA(Vscc, 4),
    VRK_SATA(Vscc, 13, {" - Available data field in header = 613 (0x0265)", " - Passed validation alloc. length test"}),
    VRK_SATA(Readattrib, 1),
    VRK_SATA(Readattrib, 2),
    VRK_SATA(Readattrib, 4),
    VRK_SATA(Readattrib, 13, {" - Total expected allocation length = 613 (0x0265)", " - Passed validation alloc. length test"}),
    // The immediate LOCATE (sub-test 6, position 10): its busy check names the unload.
    VRK_SATA(Locate, 10, {" - Verify proper status with next cmd\n - The drive is busy unloading, issue a test cmd"},
             {" - The drive is busy locating, issue a test cmd"}),
    // The misc groups of the layer's own sub-tests (the run of all waits on the cleaning cartridges'
    // rules): 170 unsupported commands, 171 DMA collision, 172 reselection, 173 unique LUN, 175
    // suspect reset, 10 exhaustive resets, 9 non-media access, 110 and 111 the degaussed cartridge.
    VRK_SCSI(Misc, 170, {" - Passed validation of unsupported commands test"}),
    VRK_SCSI(Misc, 172, {"Validating reselection test", kNotMapped}),
    VRK_SCSI(Misc, 173, {"Validating unique LUN problem test", " - Passed validation unique LUN problem test"}),
    VRK_SCSI(Misc, 175, {"Validating suspect reset prob. code", " - Passed validation suspect reset prob. test"}),
    VRK_SCSI(Misc, 10, {"Validating exhaustive resets", " - Passed validation exhaustive resets test"}),
    VRK_SATA(Misc, 170, {" - Passed validation of unsupported commands test"}),
    VRK_SATA(Misc, 171, {"Validating DMA collision test", " - Passed validation of DMA collision test"}),
    VRK_SATA(Misc, 9, {" - Command code 0xCC is supported, is it rejected?", " - Passed validation non-media access commands test"}),
    VRK_SATA(Misc, 110, {" - Get attributes on degaused media", " - Passed validation device attribute test"}),
    VRK_SATA(Misc, 111, {" - Passed validation medium attribute test"}),
    // Misc 183, excluded: both layers inherit the generation-3 body, whose wait ends with the tape
    // ready, and the drive refuses the download as one made with a tape loaded, not as one made
    // while the tape calibrates.
    {.name = "MiscM2ScsiMorvale_183", .make = Make<MiscM2ScsiMorvale>, .steps = {{183, Verdict::Fail}},
     .exclusions = Exclusions::Shipped,
     .expectLines = kTapeReadyNotCalibrating},
    {.name = "MiscM2SataMorvale_183", .make = Make<MiscM2SataMorvale>, .steps = {{183, Verdict::Fail}},
     .profile = kSata, .exclusions = Exclusions::Shipped,
     .expectLines = kTapeReadyNotCalibrating},
    // Readbuf 13, excluded: the echo buffer descriptor test that the SATA layer inherits wants every
    // length read whole, where the SATA bridge moves an odd length one byte short (as the layer's own
    // allocation and echo buffer tests expect); over SCSI it passes.
    VRK_SCSI(Readbuf, 13, kEchoDescOverScsi),
    {.name = "ReadbufM2SataMorvale_13", .make = Make<ReadbufM2SataMorvale>, .steps = {{13, Verdict::Fail}},
     .profile = kSata, .exclusions = Exclusions::Shipped,
     .expectLines = kEchoDescOverSata},
    // The persistent reservation classes over SATA run nothing, whatever the index.
    {.name = "PersisresinM2SataMorvale_5", .make = Make<PersisresinM2SataMorvale>, .steps = {{5, Verdict::Pass}},
     .profile = kSata, .exclusions = Exclusions::Shipped, .absentLines = {"***************** SUB-TEST (5) *****************"}},
};

VRK_OBJECT_RUNS(M2Alone, kAloneRuns);

// A drive whose echo buffer reads GOOD, without data, the first time after a reset.
RecordingDrive::Answer FirstEchoReadAfterResetGood(RecordingDrive&) {
    auto armed = std::make_shared<bool>(false);
    return [armed](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] == 0x1D) *armed = true;  // the tester's reset is a SEND DIAGNOSTIC
        if (!*armed || r.cdb[0] != 0x3C || (r.cdb[1] & 0x1F) != 0x0A) return false;
        *armed = false;
        res = sim::ScsiResult{};
        return true;
    };
}

// The remaining capacity (attribute 0x0000, the low 32 bits of its 8-byte value) made 0x25800 in
// an attribute list read with the vendor-specific command.
void remainingCapacity25800(const sim::ScsiRequest& r, sim::ScsiResult& res) {
    uint32_t at = 4;
    while (at + 5 <= res.transferred) {
        const uint16_t id = static_cast<uint16_t>(r.data[at] << 8 | r.data[at + 1]);
        const uint16_t len = static_cast<uint16_t>(r.data[at + 3] << 8 | r.data[at + 4]);
        if (id == 0x0000 && len == 8 && at + 13 <= res.transferred) {
            const uint8_t value[8] = {0, 0, 0, 0, 0x00, 0x02, 0x58, 0x00};
            std::copy(value, value + 8, r.data + at + 5);
        }
        at += 5u + len;
    }
}

const ObjectRun kFaultRuns[] = {
    // LUN 1 refused: the sub-test ends after the second command.
    {.name = "RewindM2ScsiMorvale_lunRefused", .make = Make<RewindM2ScsiMorvale>, .steps = {{1, Verdict::Fail}},
     .answer = CheckOn({0x01, 0x20}, 0x05, 0x25, 0x00),
     .expectLines = {" - LUN = 1 should be ignored", " - Failed validation of proper LUN operating test"},
     .absentLines = {" - LUN = 2 should be ignored"}},
    // 31 bytes of sense data for an allocation length of 35.
    {.name = "SenseM2ScsiMorvale_31Bytes", .make = Make<SenseM2ScsiMorvale>, .steps = {{3, Verdict::Fail}},
     .answer = PatchedReply({0x03, 0x00, 0x00, 0x00, 0x23}, [](const sim::ScsiRequest&, sim::ScsiResult& res) { res.transferred = 31; }),
     .expectLines = {" - Receive 31 bytes, and expected 30 bytes", " - Failed validation of allocation length test"}},
    // A drive that holds the immediate REWIND for 1.3 s.
    {.name = "RewindM2SataMorvale_immediateHeld", .make = Make<RewindM2SataMorvale>, .steps = {{6, Verdict::Fail}},
     .profile = kSata, .answer = DelayedOn({0x01, 0x01}, 1300),
     .expectLines = {" - Drive did not reply immediately, 1 second(s)", " - Failed validation of immediate bit test"}},
    // A drive that finishes the plain REWIND, from the end of 327 MB, within 1.2 s.
    {.name = "RewindM2SataMorvale_plainQuick", .make = Make<RewindM2SataMorvale>, .steps = {{6, Verdict::Fail}},
     .profile = kSata, .tweak = [](sim::Profile& p) { p.timing.rewindBase = std::chrono::seconds(1); },
     .expectLines = {" - Verify immediate bit reset performs properly", " - Issue cmd with immediate bit reset",
                     " - Drive replied immediately, within 1 second(s)", " - Failed validation of immediate bit test"},
     .absentLines = {" - Drive did not reply immediately, 1 second(s)"}},
    // The first echo buffer read after the reset answered GOOD.
    {.name = "ReadbufM2ScsiMorvale_echoAfterReset", .make = Make<ReadbufM2ScsiMorvale>, .steps = {{12, Verdict::Fail}},
     .answer = FirstEchoReadAfterResetGood,
     .expectLines = {" - Issueing ECHO BUFFER mode should be rejected", " - Failed validation of echo buffer mode test"}},
    // A drive that writes to the physical end without an early warning.
    {.name = "SystemM2SataMorvale_noEarlyWarning", .make = Make<SystemM2SataMorvale>, .steps = {{3, Verdict::Fail}},
     .profile = kSata, .answer = PatchedReply({0x0A}, [](const sim::ScsiRequest&, sim::ScsiResult& res) {
         if (res.status == sim::status::kCheckCondition && res.sense[12] == 0x00 && res.sense[13] == 0x02 &&
             (res.sense[2] & 0x0F) == 0x00) {
             res = sim::ScsiResult{};
         }
     }),
     .expectLines = {" - Verify sense data reported at logical EOT", " - Failed validation of SC = 0x00", " - SC found to be = 0x0D",
                     " - Failed write tape with 128K block data test"}},
    // A degaussed cartridge whose remaining capacity is exactly 0x25800: it must be above it.
    {.name = "MiscM2SataMorvale_remainingCapacity", .make = Make<MiscM2SataMorvale>, .steps = {{110, Verdict::Fail}},
     .profile = kSata, .answer = PatchedReply({0xCC}, remainingCapacity25800),
     .expectLines = {" - Attribute ID 0x0000 has incorrect value ", " - Orig. value: 0x00025800 < 0x00025800",
                     "Original Device Attributes", " - Failed validation device attribute test"}},
    // The SATA mode sense allocation lengths with the interface 0, where the counts are read: the
    // bridge moves even counts, and a drive moving an odd one fails, with no failure line.
    {.name = "ModesenseM2SataMorvale_14_interface0", .make = Make<ModesenseM2SataMorvale>, .steps = {{14, Verdict::Pass}},
     .profile = kSata, .hostInterface = 0, .exclusions = Exclusions::Shipped,
     .expectLines = {" - Issue cmd with alloc. len = 0x0005\n - Verify we got back an even number of bytes",
                     " - Passed validation of allocation length (CDB-6) test"}},
    {.name = "ModesenseM2SataMorvale_oddCount", .make = Make<ModesenseM2SataMorvale>, .steps = {{15, Verdict::Fail}},
     .profile = kSata, .hostInterface = 0, .exclusions = Exclusions::Shipped,
     .answer = PatchedReply({0x5A}, [](const sim::ScsiRequest& r, sim::ScsiResult& res) {
         if (r.cdb[2] == 0x3D && res.transferred > 0) --res.transferred;
     }),
     .expectLines = {" - Issue cmd with page code = 0x3D", " - Receive odd # of bytes: 13, and expected an even amount"},
     .absentLines = {" - Failed validation of allocation length (CDB-10) test", " - Issue cmd with page code = 0x3F"}},
    // Mode select's copy of the header fails: no MODE SELECT is sent.
    {.name = "ModeselM2ScsiMorvale_copyFails", .make = Make<ModeselM2ScsiMorvale>, .steps = {{1, Verdict::Fail}},
     .answer = CheckOn({0x1A, 0x00, 0x00, 0x00, 0x0C}, 0x05, 0x24, 0x00),
     .expectLines = {" - Get hdr and block data", " - Failed (CDB-6) retrieving mode page",
                     " - Failed validation of proper LUN (CDB-6) operating test"},
     .absentLines = {" - LUN = 0 should be ignored"}},
    // A SATA drive that refuses the link bit: the dump, and no failure line.
    {.name = "ModesenseM2SataMorvale_linkRefused", .make = Make<ModesenseM2SataMorvale>, .steps = {{7, Verdict::Fail}},
     .profile = kSata, .tweak = [](sim::Profile& p) { p.controlRejectMask = 0x01; }, .exclusions = Exclusions::Shipped,
     .expectLines = {" - The flag and link bits should be ignored", " ---------------- Processing Failed Test"},
     .absentLines = {" - Failed validation of flag & link bits (CDB-6) test",
                     " - Passed validation of flag & link bits (CDB-6) test"}},
    // PERSISTENT RESERVE IN accepted over the SATA bridge.
    {.name = "MiscM2SataMorvale_5eAccepted", .make = Make<MiscM2SataMorvale>, .steps = {{170, Verdict::Fail}},
     .profile = kSata, .answer = AcceptedUnseen({0x5E}),
     .expectLines = {" - Failed validation of unsupported commands test"}},
};

VRK_OBJECT_RUNS(M2Faults, kFaultRuns);

}  // namespace
