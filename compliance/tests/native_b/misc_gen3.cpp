// The misc tests of generation 3: its run groups, the four replaced and the fourteen added
// sub-tests (all guarded).
#include <string>

#include "compliance/framework/test_args.h"
#include "compliance/tests/native_a/tape_steps.h"
#include "compliance/tests/native_b/attribute_bodies.h"
#include "compliance/tests/native_b/misc.h"
#include "platform/win32/timing.h"

namespace {

using staged::Stage;
using staged::Wait;

constexpr DWORD kLongestPollMs = 300000;

const ui8 kTq160Gen3Head[20] = {0x00, 0x36, 0x00, 0x00, 0x50, 0x50, 0x00, 0x00, 0x00, 0x00,
                                0x1C, 0x73, 0x00, 0x7F, 0x00, 0x3C, 0x00, 0x01, 0x38, 0x80};
const ui8 kVrk3Head[20] = {0x00, 0x36, 0x00, 0x00, 0x51, 0x51, 0xA0, 0x00, 0x00, 0x00,
                           0x21, 0xB4, 0x00, 0x7F, 0x00, 0x58, 0x00, 0x02, 0x71, 0x00};

bool mediaAccess3(ui8 op) {
    for (ui8 m : {0x00, 0x01, 0x08, 0x0A, 0x10, 0x11, 0x19, 0x1B, 0x28, 0x2B, 0x34, 0x8C, 0x8D, 0xCC, 0xCD})
        if (op == m) return true;
    return false;
}

}  // namespace

void MiscNonMediaBody(Steps& s, int commandSet) {
    const int p = g_pTestArgs ? g_pTestArgs->GetPersonality() : 0;
    for (int o = 0; o <= 0xFF; ++o) {
        const ui8 op = static_cast<ui8>(o);
        if (!s.ctx.utils->ExpectAccepted(op, p, commandSet)) continue;
        s.options(kGood);
        if (mediaAccess3(op)) {
            s.options(kCheckCondition);
            log_msg(" - Command code 0x%02X is supported, is it rejected?", op);
            s.pass(cdb16(op, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
            RequireSense(s, 0x02, 0x3A00);
            continue;
        }
        log_msg(" - Command code 0x%02X is supported, is it accepted?", op);
        if (op == 0x44) {
            s.pass(cdb10(0x44, 0, 0, 0, 0, 0, 0, 0, 0x02, 0));
            s.options(kCheckCondition);
            log_msg(" - Command code 0x%02X is supported, is it accepted?", op);
            s.pass(cdb10(0x44, 0x01, 0, 0, 0, 0, 0, 0, 0, 0));
            RequireSense(s, 0x02, 0x3A00);
            continue;
        }
        NonMediaCommand(s, op);
    }
}

namespace {

void nonMediaGen3Body(Steps& s) { MiscNonMediaBody(s, 3); }

// The header and block descriptor read and copied to "W" with the mode data length cleared.
void readAndCopy(Steps& s) {
    log_msg(" - Get current values on header & block desc.");
    ModePageToWriteBuffer(s, 0x00, 12);
}

i16 modeSelect(const Steps& s) {
    dmarst("A");
    return cdb6(0x15, s.lun(0x10), 0, 0, 0x0C, 0);
}

// The density the drive reports after a legal selection must still be D.
void densityKept(Steps& s, ui8 set, ui8 d) {
    log_msg(" - Get the present setting of density code");
    dmarst("A");
    s.pass(cdb6(0x1A, s.lun(), 0, 0, 0x0C, 0));
    const ui8 got = get_byte("R", 4);
    if (got == d) return;
    log_msg(" - Set density = 0x%02X, target reporting = 0x%02X", set, got);
    if (set != d) log_msg(" - Target previously set density = 0x%02X", d);
    s.fail();
}

void densityCodeGen3Body(Steps& s, ui8 d, bool resetCompression) {
    s.options(kGood);
    set_fixed(0);
    bus_reset();
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
    for (int c = 0x01; c <= 0xFF; ++c) {
        if (c == 0x7F) continue;
        readAndCopy(s);
        log_msg(" - Set density code; byte #%d(0x%02X) = 0x%02X", 4, 4, c);
        put_byte("W", 4, static_cast<ui32>(c));
        if (c != d) {
            log_msg(" - This value is an illegal code");
            s.options(kCheckCondition);
            s.pass(modeSelect(s));
            RequireSense(s, 0x05, 0x2600);
            s.pass(s.ctx.senseCheck->ValidateKeySpecific(0, 1, 7, 4));
            continue;
        }
        log_msg(" - This value is the only legal code");
        s.options(kGood);
        s.pass(modeSelect(s));
        densityKept(s, d, d);
        if (resetCompression) {
            log_msg(" - Reset all values on compression ratio page");
            s.pass(cdb10(0x4C, 0x02, 0, 0, 0, 0, 0, 0, 0, 0));
        }
        for (ui8 legal : {ui8{0x7F}, ui8{0x00}}) {
            readAndCopy(s);
            if (legal == 0x00) put_byte("W", 1, 0);
            log_msg(" - Set density code; byte #%d(0x%02X) = 0x%02X", 4, 4, legal);
            put_byte("W", 4, legal);
            log_msg(" - This value is a legal code");
            s.options(kGood);
            s.pass(modeSelect(s));
            densityKept(s, legal, d);
        }
    }
}

void inquiryCalibratingBody(Steps& s) {
    MiscInsertForCalibration(s);
    s.options(kGood, 1);
    log_msg(" - This inquiry command should not be delayed due to calibration");
    s.pass(cdb6(0x12, 0, 0, 0, 0x3A, 0));
    s.options(kGood);
    s.hold(s.ctx.utils->WaitMediaReady(300000, 1, 20000) != 1);
}

void writeProtectBufferedBody(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    s.ctx.utils->PromptOperator("Please DISABLE WRITE PROTECT, then click OK!", 0);
    log_msg(" - The tape is no longer write-protected");
    log_msg(" - Write data to tape, but it will be bufferred");
    s.pass(cdb6(0x0A, 0, 0x01, 0, 0, 0));
    s.ctx.utils->PromptOperator("Please RE-WRITE PROTECT, then click OK!", 0);
    log_msg(" - Rewinding should allow data to flush to tape");
    s.pass(cdb6(0x01, 0, 0, 0, 0, 0));
}

void wpBitIs(Steps& s, ui8 v, const char* step, const char* mismatch) {
    dmarst("A");
    log_msg("%s", step);
    s.pass(cdb6(0x1A, s.lun(), 0x80, 0, 0xFF, 0));
    if (((get_byte("R", 2) >> 7) & 1) != v) s.fail(mismatch);
    dmarst("A");
    log_msg("%s", step);
    s.pass(cdb10(0x5A, s.lun(), 0x80, 0, 0, 0, 0, 0, 0x10, 0));
    if (((get_byte("R", 3) >> 7) & 1) != v) s.fail(mismatch);
}

void wpBitBody(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    const char* protectedLine = " - Write protected tapes require setting WP bit";
    wpBitIs(s, 1, protectedLine, " - WP bit in mode sense header != 1");
    s.ctx.utils->PromptOperator("Please DISABLE WRITE PROTECT, then click OK!", 0);
    log_msg(" - The tape is no longer write-protected");
    log_msg(" - Write data to tape, but it will be bufferred");
    s.pass(cdb6(0x0A, 0, 0x01, 0, 0, 0));
    wpBitIs(s, 0, " - Non-write protected tapes require resetting WP bit", " - WP bit in mode sense header != 0");
    s.ctx.utils->PromptOperator("Please RE-WRITE PROTECT, then click OK!", 0);
    wpBitIs(s, 1, protectedLine, " - WP bit in mode sense header != 1");
}

void busyBody(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    RewindToBot(s);
    log_msg(" - Write data to tape");
    for (int i = 0; i < 500; ++i) s.pass(cdb6(0x0A, 0, 0x01, 0, 0, 0));
    bus_reset();
    log_msg(" - The target should be BUSY rewinding after SCSI reset");
    log_msg(" - However, target should accept inquiry command");
    s.pass(cdb6(0x12, 0, 0, 0, 0x3A, 0));
    log_msg(" - However, target should accept request sense command");
    s.pass(s.ctx.senseCheck->FetchSense());
    s.hold(s.ctx.utils->WaitMediaReady(300000, 1, 1) != 1);
}

void writeRejectionBody(Steps& s) {
    s.options(kGood);
    s.pass(cdb6(0x01, 0, 0, 0, 0, 0));
    s.options(kCheckCondition);
    set_fixed(0);
    s.pass(cdb6(0x0A, 0, 0, 0x80, 0, 0));
    RequireSense(s, 0x07, 0x3005);
}

void notOffered(Steps& s) {
    s.options(kGood);
    log_msg(" - Feature not supported for present personality");
}

void downloadBody(Steps& s) {
    s.options(kCheckCondition);
    dmarst("A");
    log_msg(" - First command in CUP process should be denied");
    s.pass(cdb10(0x3B, s.lun(0x04), 0, 0, 0, 0, 0, 0x20, 0, 0));
    RequireSense(s, 0x05, 0x2484);
}

}  // namespace

void MiscTapeAlertIs(Steps& s, ui32 byte, ui8 v) {
    log_msg(" - Retrieving the tape alert flags via log sense");
    dmarst("A");
    s.pass(cdb10(0x4D, 0, 0x2E, 0, 0, 0, 0, 0x01, 0x44, 0));
    log_msg(" - Check log sense flags");
    const ui8 got = get_byte("R", byte);
    if (got == v) return;
    log_msg(v ? " - Byte #%d = 0x%02X, instead of 1" : " - Byte #%d = 0x%02X, instead of 0", byte, got);
    s.fail();
}

namespace {

// The cleaning-media flag (0x0B, byte 58).
void cleaningAlertBody(Steps& s) {
    s.options(kGood);
    dmarst("A");
    log_msg(" - Verify tape alert flag set");
    MiscTapeAlertIs(s, 58, 1);
    log_msg(" - Verify tape alert flag reset");
    MiscTapeAlertIs(s, 58, 0);
    // The cleaning cycle ends with the ejected cartridge; a drive that never ends it must not hold
    // the run.
    const DWORD t0 = GetTickCount();
    for (;;) {
        s.ctx.utils->SetCmdOptions("CONT", "CONT", 0, 60, kCheckCondition, 0);
        test_unit_ready();
        s.options(kGood);
        s.pass(s.ctx.senseCheck->FetchSense());
        const bool cleaning = s.ctx.senseCheck->CheckSenseFields(0x02, 0x3003, 0) == 0;
        Sleep(2000);
        if (!cleaning) break;
        if (GetTickCount() - t0 > kLongestPollMs) {
            log_msg(" - Drive is busy for longer than: %d s.", kLongestPollMs / 1000);
            s.fail();
        }
    }
    s.options(kCheckCondition);
    test_unit_ready();
    s.options(kGood);
    s.pass(s.ctx.senseCheck->FetchSense());
    if (s.ctx.senseCheck->CheckSenseFields(0x02, 0x3A00, 0) != 0) s.fail(" - Wrong sense data returned after cleaning done");
}

}  // namespace

std::vector<Stage<MiscVrk3Morvale>> MiscVrk3Morvale::Stages(bool numbered50) {
    using M = MiscVrk3Morvale;
    return {
        {.number = 1,
         .members = {&M::LoadRejection, &M::TurRejection, &M::EraseRejection, &M::LocateRejection,
                     &M::RewindRejection, &M::SpaceRejection, &M::FilemarkRejection, &M::DensityRejection,
                     &M::NonMediaAccess, &M::ExhaustiveResets}},
        {.eject = true, .wait = Wait::CleaningRejected, .kind = 10000, .number = 50, .members = {}, .numberedInFullRun = numbered50},
        {.wait = Wait::CleaningReady, .kind = 20000, .number = 51, .members = {&M::CleaningTapeAlert}},
        {.eject = true, .wait = Wait::Media, .kind = 10000, .heading = 0, .number = 70,
         .members = {&M::DensityMediaVrk1, &M::Vrk1DensityCode, &M::Vrk1WriteRejection}},
        {.eject = true, .wait = Wait::Media, .kind = 20002, .number = 90,
         .members = {&M::DensityMediaTq160, &M::Tq160DensityCode, &M::Tq160WriteRejection}},
        {.eject = true, .wait = Wait::Media, .kind = 20007, .number = 110,
         .members = {&M::DegaussedDeviceAttributes, &M::DegaussedMediumAttributes}, .raises = true},
        {.eject = true, .wait = Wait::Media, .kind = 20006, .number = 150,
         .members = {&M::MediaAccessRejection, &M::WriteProtectBuffered, &M::EraseWriteProtected,
                     &M::WriteWriteProtected, &M::FilemarksWriteProtected, &M::ModeSenseWpBit}},
        {.eject = true, .wait = Wait::Media, .kind = 20005, .heading = 0, .number = 170,
         .members = {&M::UnsupportedCommands, &M::DmaCollision, &M::Reselection, &M::UniqueLun,
                     &M::UnsupportedCommand07, &M::SuspectReset, &M::ReadWriteTransition, &M::WritingAfterEod,
                     &M::InquiryWhileCalibrating, &M::DensityMediaVrk3, &M::CommandsDuringBusy,
                     &M::CleanBitOnModePage, &M::IntermediateStatus, &M::DownloadWhileCalibrating}},
    };
}

i16 MiscVrk3Morvale::RunSubTests(ui16* index) {
    static const std::vector<Stage<MiscVrk3Morvale>> kStages = Stages();
    return RunStages(this, kStages, index, true);
}

i16 MiscVrk3Morvale::UnsupportedCommands(ui16 n) {
    return Guarded(n, VRK_SUB_TEST_LINES("unsupported commands"), [](Steps& s) { MiscUnsupportedBody(s, 3); });
}
i16 MiscVrk3Morvale::NonMediaAccess(ui16 n) {
    return Guarded(n, VRK_PLAIN_LINES("non-media access commands"), nonMediaGen3Body);
}
i16 MiscVrk3Morvale::Vrk1DensityCode(ui16 n) {
    return Guarded(n,
                   SubTestLines{"Validating VRK1 density code", " - Passed validation VRK1 density code test",
                                " - Failed validation VRK1 density code test"},
                   [](Steps& s) { densityCodeGen3Body(s, 0x40, true); });
}
i16 MiscVrk3Morvale::Tq160DensityCode(ui16 n) {
    return Guarded(n,
                   SubTestLines{"Validating TQ160 density code", " - Passed validation TQ160 density code test",
                                " - Failed validation TQ160 density code test"},
                   [](Steps& s) { densityCodeGen3Body(s, 0x50, false); });
}
i16 MiscVrk3Morvale::DensityMediaTq160(ui16 n) {
    return Guarded(n, VRK_PLAIN_LINES("rpt. density media bit TQ-160"),
                   [](Steps& s) { DensityMediaBody(s, DensityReply(kTq160Gen3Head, "MORVALE", "VRK", "VRK-TQ160")); });
}
i16 MiscVrk3Morvale::DensityMediaVrk3(ui16 n) {
    return Guarded(n, VRK_PLAIN_LINES("rpt. density media bit VRK3"),
                   [](Steps& s) { DensityMediaBody(s, DensityReply(kVrk3Head, "MORVALE", "VRK", "VRK-M2")); });
}
i16 MiscVrk3Morvale::InquiryWhileCalibrating(ui16 n) {
    return Guarded(n, VRK_PLAIN_LINES("Inquiry data avail while cal."), inquiryCalibratingBody);
}
i16 MiscVrk3Morvale::WriteProtectBuffered(ui16 n) {
    return Guarded(n, VRK_PLAIN_LINES("write prot. with buff'd data"), writeProtectBufferedBody);
}
i16 MiscVrk3Morvale::ModeSenseWpBit(ui16 n) { return Guarded(n, VRK_PLAIN_LINES("mode sense WP bit"), wpBitBody); }
i16 MiscVrk3Morvale::CommandsDuringBusy(ui16 n) {
    return Guarded(n, VRK_PLAIN_LINES("commands during busy"), busyBody);
}
i16 MiscVrk3Morvale::Vrk1WriteRejection(ui16 n) {
    return Guarded(n,
                   SubTestLines{"Validating VRK1 write rejection", " - Passed validation VRK1 write rejection test",
                                " - Failed validation VRK1 write rejection test"},
                   writeRejectionBody);
}
i16 MiscVrk3Morvale::Tq160WriteRejection(ui16 n) {
    return Guarded(n,
                   SubTestLines{"Validating TQ160 write rejection", " - Passed validation TQ160 write rejection test",
                                " - Failed validation TQ160 write rejection test"},
                   writeRejectionBody);
}
i16 MiscVrk3Morvale::DegaussedDeviceAttributes(ui16 n) {
    return Guarded(n, VRK_PLAIN_LINES("device attribute"),
                   [](Steps& s) { attr::DegaussedBody(s, attr::kReadAttribute, true); });
}
i16 MiscVrk3Morvale::DegaussedMediumAttributes(ui16 n) {
    return Guarded(n, VRK_PLAIN_LINES("medium attribute"),
                   [](Steps& s) { attr::DegaussedBody(s, attr::kReadAttribute, false); });
}
i16 MiscVrk3Morvale::CleanBitOnModePage(ui16 n) {
    return Guarded(n, VRK_PLAIN_LINES("clean bit on mode page"), notOffered);
}
i16 MiscVrk3Morvale::IntermediateStatus(ui16 n) {
    return Guarded(n, VRK_PLAIN_LINES("intermediate status"), notOffered);
}
i16 MiscVrk3Morvale::DownloadWhileCalibrating(ui16 n) {
    return Guarded(n, VRK_PLAIN_LINES("CUP while tape cal."), downloadBody);
}
i16 MiscVrk3Morvale::CleaningTapeAlert(ui16 n) {
    return Guarded(n, VRK_PLAIN_LINES("tape alert flag 0x0B"), cleaningAlertBody);
}

// The drive emptied, the operator asked for a written cartridge, then 10 s while it loads and
// calibrates.
void MiscInsertForCalibration(Steps& s) {
    s.options(kGood);
    s.hold(s.ctx.utils->WaitNonMediaReady(10000, 1) != 1);
    log_msg(" - This portion of the test requires the following media...\n");
    log_msg(" - Media:\tTQ1\n");
    log_msg(" - Format:\tTQ-160/VRK-M2\n");
    log_msg(" - State:\tn/a\n");
    log_msg(" - Labeled:\t\"TQ160 Written\" if testing a TQ-160, or\n");
    log_msg(" - Labeled:\t\"VRK-M2 Written\" if testing a VRK-M2\n");
    s.ctx.utils->PromptOperator(
        "This portion of the test requires the following media...\nMedia:\tTQ1\nFormat:\tTQ-160/VRK-M2\nState:\tn/a\n"
        "Labeled:\t\"TQ160 Written\" if testing a TQ-160, or\nLabeled:\t\"VRK-M2 Written\" if testing a VRK-M2\n\n"
        "Please insert now, then proceed by clicking OK...waiting",
        0);
    Sleep(10000);
}
