#include "compliance/tests/m2native/setdevid.h"

#include "compliance/tests/m2native/allocation_walk.h"

namespace m2 {

const generic::Row kSetdevidSataReserved{
    .cdb = Cdb{12, {0xA4, 0x06}},
    .noLunBits = true,
    .reserved = {{1, 0xE0}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {10, 0xFF}},
};

namespace {

Cdb maintenance(ui8 opcode, ui8 action, ui32 length) {
    return WithLength(Cdb{12, {opcode, action}}, 6, 4, length);
}

void resetAndWait(Steps& s) {
    bus_reset();
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
}

// The identifier of n bytes reported back after a reset: the length, then the bytes written.
void identifierKept(Steps& s, ui32 n, ui32 initiator) {
    log_msg(" - Verify device ID remains through a hard reset");
    resetAndWait(s);
    log_msg(" - All initiators should \"see\" the same ID");
    log_msg(" - This is initiator %d", initiator);
    log_msg(" - Retrieve back the device identifier");
    dmarst("A");
    s.options(kGood);
    s.pass(ReportDeviceIdentifier(68));
    std::vector<ui8> expected{static_cast<ui8>(n >> 24), static_cast<ui8>(n >> 16), static_cast<ui8>(n >> 8),
                              static_cast<ui8>(n)};
    s.readBytes(expected);
    log_msg(" - Parameter list length = 0x%08X", n);
    for (ui32 i = 0; i < n; ++i) expected.push_back(get_byte("W", i));
    s.readBytes(expected, 4);
}

void refused(Steps& s, ui32 n) {
    s.invalidField([n] { return SetDeviceIdentifier(n); }, 6, 7);
}

}  // namespace

i16 SetDeviceIdentifier(ui32 length) { return SendCdb(maintenance(0xA4, 0x06, length)); }
i16 ReportDeviceIdentifier(ui32 allocation) { return SendCdb(maintenance(0xA3, 0x05, allocation)); }

void SetdevidListLengthBody(Steps& s, bool evenOnly, ui32 lastDoubled) {
    s.options(kGood);
    const ui32 initiator = get_g_info("iid");
    setfill_buf("W");
    // Block length 1: the identifier bytes are all 0 (kept as the drive's tests have always sent it).
    fill_blk_word32(0, 1, 0, 64);
    log_msg(" - Make certain the ID is non-zero");
    s.pass(SetDeviceIdentifier(2));
    resetAndWait(s);
    for (ui32 n = 0; n <= 69; ++n) {
        if (n == 1) continue;
        dmarst("A");
        log_msg(" - Parameter list length = 0x%08X", n);
        if (evenOnly && (n & 1) && n >= 3 && n <= 63) {
            log_msg(" - Device must never allow odd xfers, SCSI spec. violation however");
            log_msg(" - This param list len. is invalid for SATA only");
            refused(s, n);
            continue;
        }
        if (n > 64) {
            log_msg(" - This param list len. is invalid");
            refused(s, n);
            continue;
        }
        log_msg(" - This param list len. is valid");
        s.options(kGood);
        s.pass(SetDeviceIdentifier(n));
        log_msg(" - Expect no sense to be generated for init. #%d", initiator);
        s.sense(0x00, 0x0000);
        identifierKept(s, n, initiator);
    }
    // The powers of two up to the adapter's maximum transfer, inside the tester's buffer.
    for (ui32 n : Lengths{}.doubling(128, lastDoubled, MaxTransfer()).values) {
        log_msg(" - Parameter list length = 0x%08X", n);
        refused(s, n);
    }
    log_msg(" - Set ID back to zero");
    s.options(kGood);
    s.pass(SetDeviceIdentifier(0));
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
}

}  // namespace m2
