#include "compliance/tests/oem/misc.h"

#include <cstring>

#include "platform/win32/timing.h"

namespace {

// The device configuration page 0x10 through MODE SENSE(6): header, block descriptor, 16 bytes.
constexpr ui8 kPageBytes = 28;
constexpr ui32 kClnchkByte = 22;  // page byte 10
constexpr ui8 kClnchk = 0x02;

const SubTestLines kCleanBit{"Validating clean bit on mode page test", " - Passed validation clean bit on mode page test",
                             " - Failed validation clean bit on mode page test"};
const SubTestLines kIntermediate{"Validating intermediate status test",
                                 " - Passed validation intermediate status test",
                                 " - Failed validation intermediate status test"};

constexpr ui32 kLoadLimitMs = 300000;

ui32 firstOtherInitiator(ui32 tid) { return tid == 0 ? 1 : 0; }

}  // namespace

i16 MiscVrk3Krt::CleanBitOnModePage(ui16 n) {
    utilities* u = utils;
    ui8 page[kPageBytes] = {};
    bool pageChanged = false;
    auto body = [&](Steps& s) {
        s.options(kGood);
        set_fixed(0);
        dmarst("A");
        get_g_info("iid");
        const ui32 tid = get_g_info("tid");
        log_msg(" - Restore system back to the default");
        s.pass(u->SendSosCommand("wrtfault 0 0 0 0", 1));
        dmarst("A");
        s.hold(u->GetModePage6(0x00, 0x10, kPageBytes) != 1);
        for (ui32 i = 0; i < kPageBytes; ++i) page[i] = get_byte("R", i);
        log_msg(" - Copy these parameters to write buffer");
        copybuf("RW", 0, kPageBytes);
        put_byte("W", 0, 0);
        log_msg(" - Reset CLNCHK bit on device configuration page (0x10)");
        put_byte("W", kClnchkByte, static_cast<ui8>(page[kClnchkByte] & ~kClnchk));
        s.options(kGood);
        s.pass(cdb6(0x15, s.lun(0x10), 0, 0, kPageBytes, 0));
        pageChanged = true;
        s.hold(u->WaitMediaReady(kLoadLimitMs, 0, 20005) != 1);
        log_msg(" - Rewind to BOT");
        s.options(kGood);
        s.pass(rewind_tape(0));
        log_msg(" - Write data to tape, but it will be bufferred");
        s.pass(write6(65536));
        log_msg(" - Force a write perm error when data is flushed");
        s.pass(u->SendSosCommand("wrtfault 10000 10000 10000 10000", 1));
        s.options(kCheckCondition);
        log_msg(" - Force data to flush and thus a write perm error");
        s.pass(rewind_tape(0));
        log_msg(" - Retrieve the expected sense data");
        s.options(kGood);
        const ui32 other = firstOtherInitiator(tid);
        log_msg(" - Get expected medium error for initiator #%d", other);
        // The other initiators need a tester card: the simulated tester raises here.
        iid(0, other);
    };
    // The write fault and the cleared cleaning check would fail every later write of the drive.
    auto restore = [&] {
        u->SendSosCommand("wrtfault 0 0 0 0", 1);
        if (!pageChanged) return;
        dmarst("A");
        u->PutBytes('W', kPageBytes, page);
        put_byte("W", 0, 0);
        u->SetCmdOptions("LOGC", "LOGC", 1, 60, kGood, 0);
        cdb6(0x15, static_cast<ui8>(lunBits | 0x10), 0, 0, kPageBytes, 0);
    };
    return oem::GuardedRestoring(Context(), n, kCleanBit, body, restore);
}

i16 MiscVrk3Krt::IntermediateStatus(ui16 n) {
    return Guarded(n, kIntermediate, [](Steps& s) {
        const SubTestContext& c = s.ctx;
        MiscInsertForCalibration(s);
        c.utils->SetCmdOptions("LOGC", "LOGC", 1, 300, 8, 0);
        c.watchdog->Start(kLoadLimitMs, c.watchdogExpired);
        // The watch ends with the sub-test, however it ends.
        struct Cancel {
            timeoutWatch* w;
            ~Cancel() { w->Cancel(); }
        } cancel{c.watchdog};
        test_unit_ready();
        if (get_f_status("TE") != 8) {
            log_msg(" - The target did not become BUSY");
            s.fail(" - Some intermediate status was issued, this is an error");
        }
        for (;;) {
            if (timeoutWatch::IsSet(*c.watchdogExpired)) break;
            c.utils->SetCmdOptions("CONT", "CONT", 1, 60, 8, 0);
            dmarst("A");
            test_unit_ready();
            const ui32 status = get_f_status("TE");
            if (status == 8) continue;
            // Only a CHECK CONDITION brings sense of its own: the load ends with a unit attention.
            if (status == 2 && (get_byte("S", 2) & 0x0F) == 0x06) break;
            s.fail(" - Some intermediate status was issued, this is an error");
        }
        c.watchdog->Cancel();
        if (*c.watchdogExpired) {
            log_msg(" - Drive is busy for longer than: %d s.", kLoadLimitMs / 1000);
            s.fail();
        }
    });
}
