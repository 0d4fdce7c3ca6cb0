/*
 * Tests the command with operation code 0xA4 and service action 0x06, which sets the device
 * identifier. The generic checks run from one row, while two bodies of its own cover the other
 * service actions and the parameter list length. Both generations run the same table, and
 * generation 3 replaces only the frame of the last sub-test. The length body writes an identifier
 * and resets the bus, so it changes state in the drive.
 */
#include "compliance/tests/native_a/setdevid.h"

#include "compliance/tests/native_a/generic_kinds.h"

namespace {

// The LUN bits never go into this CDB: byte 1 bits 5 to 7 are reserved.
const generic::Row kSetdevid{
    .cdb = Cdb{12, {0xA4, 0x06}},
    .noLunBits = true,
    .reserved = {{1, 0xE0}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {10, 0xFF}, {11, 0x3C}},
    .linked = {generic::Stub::E, 5},
    .flush = {generic::Flush::MustNot},
};

// The length goes into bytes 6 to 9, high byte first: 2 is sent as 0, 0, 0, 2. It is the number of
// bytes the drive takes from the write buffer, so the buffer must be filled before a call with a
// length above 0.
i16 setDeviceIdentifier(ui32 length) {
    return cdb12(0xA4, 0x06, 0, 0, 0, 0, static_cast<ui8>(length >> 24), static_cast<ui8>(length >> 16),
                 static_cast<ui8>(length >> 8), static_cast<ui8>(length), 0, 0);
}

// Tries the 31 values of the five-bit field other than 0x06. Each must be refused as an invalid
// field in the CDB, with the field pointer at byte 1, bit 4.
void serviceActionBody(Steps& s) {
    for (ui8 sa = 0x00; sa <= 0x1F; ++sa) {
        // This is the supported action. With a list length of 0 it completes with good status, as
        // listLengthBody expects, so it would fail the check for a check condition.
        if (sa == 0x06) continue;
        s.options(kCheckCondition);
        log_msg(" - Issue cmd with service action = 0x%02X", sa);
        s.pass(cdb12(0xA4, sa, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        // Fetching the sense must itself succeed, so the expected status goes back to kGood here
        // and is set again at the top of the next round.
        s.options(kGood);
        s.sense(0x05, 0x2400);
        s.fieldPointer(1, 4);  // the top bit of the service action field
    }
}

void listLengthBody(Steps& s) {
    s.options(kGood);
    get_g_info("iid");
    const ui32 tid = get_g_info("tid");
    setfill_buf("W");
    // Block length 1: every byte is the high byte of its counter, so the identifiers are zeros.
    fill_blk_word32(0, 1, 0, 64);
    log_msg(" - Make certain the ID is non-zero");
    s.pass(setDeviceIdentifier(2));
    bus_reset();
    // Waits up to 300,000 ms, five minutes, for the drive to come back from the reset; a result of
    // 1 fails the sub-test.
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
    dmarst("A");
    log_msg(" - Parameter list length = 0x%08X", 0);
    log_msg(" - This param list len. is valid");
    s.options(kGood);
    // A list length of 0 means that no data are transferred, which SCSI does not treat as an
    // error, so good status is expected.
    s.pass(setDeviceIdentifier(0));
    // Finds the lowest ID that differs from the target's: 1 when the target is 0, and 0 for any
    // other target.
    ui32 other = 0;
    while (other == tid) ++other;
    // The unit attention of the other initiators needs a tester card: the simulated tester raises.
    iid(0, other);
}

const SubTestLines kServiceAction{"Validating service action test", " - Passed validation of service action test",
                                  " - Failed validation of service action test"};
const SubTestLines kListLength{"Validating param. list len. test", " - Passed validation of param. list len. test",
                               " - Failed validation of param. list len. test"};

}  // namespace

// There is no slot for a proper LUN, since the bits that would carry it are reserved in this CDB
// and ReservedFields covers them.
const SetdevidVrk2Morvale::SubTest<SetdevidVrk2Morvale> SetdevidVrk2Morvale::kRunOrder[6] = {
    &SetdevidVrk2Morvale::ReservedFields, &SetdevidVrk2Morvale::UnusedBits,    &SetdevidVrk2Morvale::FlagLink,
    &SetdevidVrk2Morvale::FlushData,      &SetdevidVrk2Morvale::ServiceAction, &SetdevidVrk2Morvale::ParamListLength,
};

i16 SetdevidVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
// The shared table holds pointers to virtual methods, so slot 6 runs the guarded override when the
// object is of generation 3.
i16 SetdevidVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 SetdevidVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kSetdevid); }
i16 SetdevidVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kSetdevid); }
i16 SetdevidVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kSetdevid); }
i16 SetdevidVrk2Morvale::FlushData(ui16 n) { return generic::FlushData(Context(), n, kSetdevid); }
i16 SetdevidVrk2Morvale::ServiceAction(ui16 n) { return Chained(n, kServiceAction, serviceActionBody); }
i16 SetdevidVrk2Morvale::ParamListLength(ui16 n) { return Chained(n, kListLength, listLengthBody); }
i16 SetdevidVrk3Morvale::ParamListLength(ui16 n) { return Guarded(n, kListLength, listLengthBody); }
