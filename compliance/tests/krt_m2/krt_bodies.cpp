#include "compliance/tests/krt_m2/krt_bodies.h"

#include "compliance/tests/m2native/medrmv.h"
#include "compliance/tests/oem/oem_layer.h"
#include "platform/win32/timing.h"

namespace krt {

void MidTapeLoadNoteBody(Steps&) {
    log_msg(" - NOTE: Test elliminated for KRT personality only");
    log_msg(" -       Since KRT doesn't respond on the bus while");
    log_msg(" -       media is calibrating, is makes this test");
    log_msg(" -       nearly impossible since Windows loses the");
    log_msg(" -       device while the test is in progress");
}

namespace {

constexpr int kOperatorNo = 7;

void waitReady(Steps& s) { s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1); }

// The host's unload, which a prevent must not stop on this drive.
void unloadTaken(Steps& s) {
    log_msg(" - Prevent for KRT means prevent button eject only");
    s.options(kGood, 240);
    log_msg(" - Trying to remove media...please wait...");
    s.pass(cdb6(0x1B, s.lun(), 0, 0, 0, 0));
}

}  // namespace

void PreventBitBody(Steps& s) {
    s.options(kGood);
    const int initiator = static_cast<int>(get_g_info("iid") & 0xFF);
    bus_reset();
    log_msg(" - Remove all unit attentions from all initiators");
    waitReady(s);
    m2::AllowRemoval(s);
    log_msg(" - Execute test by setting the prevent bit");
    log_msg(" - Prevent this initiator from media removal");
    m2::MediumRemoval(s, 1);
    unloadTaken(s);
    m2::AllowRemoval(s);
    waitReady(s);
    s.options(kGood);
    log_msg(" - For all initiators prevent media removal");
    log_msg(" - Prevent this initiator for media removal");
    m2::MediumRemoval(s, 1);
    log_msg(" - Execute test by resetting the prevent bit");
    log_msg(" - Pick a single initiator to test front panel button");
    log_msg(" - Display MESSAGE BOX");
    CString text;
    text.Format(kFrontPanelPrompt, initiator);
    s.hold(s.ctx.utils->PromptOperator(text, 4) != kOperatorNo);
    m2::AllowRemoval(s);
    unloadTaken(s);
    waitReady(s);
}

namespace {

// The device configuration page 0x10 through MODE SENSE(6): header, block descriptor, 16 bytes.
constexpr ui8 kConfigBytes = 0x1C;
constexpr ui32 kClnchkByte = 22;  // page byte 10
constexpr ui8 kClnchk = 0x02;
constexpr char kWriteFault[] = "wrtfault 10000 10000 10000 10000";
constexpr char kNoWriteFault[] = "wrtfault 0 0 0 0";
constexpr ui32 kCartridgeMedia = 20005;
constexpr ui32 kCleaningMedia = 20000;
constexpr DWORD kCleaningMs = 480000;

// The current device configuration page with CLNCHK set or cleared, sent back.
void selectClnchk(Steps& s, bool set, const char* line) {
    dmarst("A");
    s.hold(s.ctx.utils->GetModePage6(0x00, 0x10, kConfigBytes) != 1);
    log_msg(" - Copy these parameters to write buffer");
    copybuf("RW", 0, kConfigBytes);
    put_byte("W", 0, 0);
    if (line != nullptr) log_msg("%s", line);
    const ui8 b = static_cast<ui8>(get_byte("W", kClnchkByte));
    put_byte("W", kClnchkByte, static_cast<ui8>(set ? b | kClnchk : b & ~kClnchk));
    dmarst("A");
    s.pass(cdb6(0x15, s.lun(0x10), 0, 0, kConfigBytes, 0));
}

void senseOrCleaningLine(Steps& s, ui8 key, ui16 code, const CString& line) {
    s.pass(s.ctx.senseCheck->FetchSense());
    s.pass(s.ctx.senseCheck->CheckSenseFields(key, code, 0), line);
}

// One buffered block, the drive's write fault armed, the flush by a rewind refused.
void writeFailedByFault(Steps& s, bool& armed) {
    log_msg(" - Write data to tape, but it will be bufferred");
    s.pass(write6(0x10000));
    log_msg(" - Force a write perm error when data is flushed");
    armed = true;
    s.pass(s.ctx.utils->SendSosCommand(kWriteFault, 1));
    s.options(kCheckCondition);
    log_msg(" - Force data to flush and thus a write perm error");
    s.pass(rewind_tape(0));
    s.options(kGood);
}

// A rewind that must ask for cleaning (1/00/17).
void cleaningRequested(Steps& s, const char* line, const CString& cleaning) {
    s.options(kCheckCondition);
    log_msg("%s", line);
    s.pass(rewind_tape(0));
    s.options(kGood);
    log_msg(" - Retrieve the expected sense data");
    senseOrCleaningLine(s, 0x01, 0x0017, cleaning);
}

void unload(Steps& s) {
    s.pass(cdb6(0x1B, 0, 0, 0, 0, 0));
    s.hold(s.ctx.utils->WaitNonMediaReady(10000, 0) != 1);
}

}  // namespace

i16 CleanBitOnModePage(const SubTestContext& c, ui16 number) {
    bool armed = false;
    auto body = [&](Steps& s) {
        utilities& u = *s.ctx.utils;
        s.options(kGood);
        set_fixed(0);
        dmarst("A");
        const int initiator = static_cast<int>(get_g_info("iid") & 0xFF);
        CString cleaning;
        cleaning.Format(" - Cleaning required sense data not returned for initiator %d", initiator);
        log_msg(" - Restore system back to the default");
        s.pass(u.SendSosCommand(kNoWriteFault, 1));
        selectClnchk(s, false, " - Reset CLNCHK bit on device configuration page (0x10)");
        s.hold(u.WaitMediaReady(300000, 0, kCartridgeMedia) != 1);
        log_msg(" - Rewind to BOT");
        s.pass(rewind_tape(0));
        writeFailedByFault(s, armed);
        log_msg(" - Retrieve the expected sense data");
        senseOrCleaningLine(s, 0x03, 0x0C00, cleaning);
        log_msg(" - This rewind is OK, since CLNCHK bit is not yet set");
        s.pass(rewind_tape(0));
        selectClnchk(s, true, " - Set CLNCHK bit on device configuration page (0x10)");
        s.sense(0x00, 0x0000);
        writeFailedByFault(s, armed);
        log_msg(" - Get expected medium error for initiator #%d", initiator);
        senseOrCleaningLine(s, 0x03, 0x0C00, cleaning);
        cleaningRequested(s, " - This rewind is should fail, since CLNCHK bit is set", cleaning);
        log_msg(" - Restore system back to the default");
        s.pass(u.SendSosCommand(kNoWriteFault, 1));
        armed = false;
        log_msg(" - Verify Further Cleaning Req.");
        unload(s);
        s.hold(u.WaitMediaReady(300000, 0, kCartridgeMedia) != 1);
        cleaningRequested(s, " - This rewind is should fail, since a reload occured", cleaning);
        unload(s);
        s.hold(u.WaitCleaningTapeReady(300000, 0, kCleaningMedia) != 1);
        log_msg(" - Wait for cleaning to be completed...");
        Sleep(kCleaningMs);
        selectClnchk(s, false, nullptr);
    };
    auto restore = [&] {
        if (armed) c.utils->SendSosCommand(kNoWriteFault, 1);
    };
    return oem::GuardedRestoring(c, number, kCleanBitLines, body, restore);
}

i16 MidTapeLoadNote(const SubTestContext& c, ui16 number) { return m2::Run(c, number, kMidTapeLoadLines, MidTapeLoadNoteBody); }

}  // namespace krt
