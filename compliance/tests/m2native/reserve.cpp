#include "compliance/tests/m2native/reserve.h"

#include "compliance/framework/test_args.h"

namespace m2 {

const ProperLunRow kReserveLun{.cdb = MakeCdb6(0x16, 0, 0, 0, 0, 0)};

const generic::Row kReserveSataReserved6{.cdb = MakeCdb6(0x16, 0, 0, 0, 0, 0),
                                         .tag = " (CDB-6)",
                                         .reserved = {{1, 0x01}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}}};
// The third-party bit (byte 1 bit 4) is passed over.
const generic::Row kReserveSataReserved10{.cdb = Cdb{10, {0x56}},
                                          .noLunBits = true,
                                          .tag = " (CDB-10)",
                                          .reserved = {{1, 0x0C}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}}};

const FlagLinkRow kReserveFlagLink6{.cdb = MakeCdb6(0x16, 0, 0, 0, 0, 0), .lines = kFlagLink6};
const FlagLinkRow kReserveFlagLink10{.cdb = Cdb{10, {0x56}}, .noLunBits = true, .lines = kFlagLink10};

namespace {

i16 reserve6(const Steps& s, ui8 bits = 0) { return cdb6(0x16, s.lun(bits), 0, 0, 0, 0); }

void rewindBot(Steps& s, const char* line) {
    log_msg("%s", line);
    s.options(kGood);
    s.pass(rewind_tape(0));
}

// The reservation sub-tests of the SATA layer start from a reset and a ready drive.
ui32 resetAndWait(Steps& s) {
    const ui32 own = get_g_info("iid");
    bus_reset();
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
    s.options(kGood);
    return own;
}

}  // namespace

void ParamListLengthBody(Steps& s, ui8 opcode) {
    s.options(kGood);
    for (ui32 n = 2; n <= 0x8000; n <<= 1) {
        log_msg(" - The param. list len. = 0x%04X", n);
        s.invalidField([&] { return cdb10(opcode, 0, 0, 0, 0, 0, 0, static_cast<ui8>(n >> 8), static_cast<ui8>(n), 0); },
                       7, 7);
    }
}

void ReserveFlushBody(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    rewindBot(s, " - Rewind to BOT");
    log_msg(" - Write data to tape, but it will be buffered");
    s.pass(write6(0x10000));
    log_msg(" - Verify that the data is buffered");
    if (s.bufferedBlocks() != 1) s.fail(" - Could not get a block of data to store in buffer");
    log_msg(" - Issue command should not flush buffered data to tape");
    s.pass(reserve6(s));
    log_msg(" - Verify that the data is still buffered");
    if (s.bufferedBlocks() != 1) s.fail(" - Bufferred data flushed when not suppose to be");
}

void RemainInEffectBody(Steps& s) {
    s.options(kGood);
    const ui32 own = get_g_info("iid");
    log_msg(" - Reserve target by initiator #%d", own);
    s.pass(reserve6(s));
    log_msg(" - Issue a hard SCSI reset to remove reservations");
    bus_reset();
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
}

void FunctionalityBody(Steps& s, bool release) {
    s.options(kGood);
    const ui32 own = resetAndWait(s);
    log_msg(" - Reserve the drive for initiator #%d", own);
    s.pass(reserve6(s));
    if (!release) log_msg(" - Init. #%d should be accepted for all cmds", own);
    const int personality = g_pTestArgs ? g_pTestArgs->GetPersonality() : 0;
    s.hold(s.ctx.utils->ValidateAcceptanceState(static_cast<ui8>(own), static_cast<ui8>(own), personality, 4) != 1);
    if (release) {
        log_msg(" - Release the drive for initiator #%d", own);
        s.options(kGood);
        s.pass(cdb6(0x17, s.lun(), 0, 0, 0, 0));
    } else {
        rewindBot(s, " - Rewind to BOT, verify that reserve was a NOP");
    }
}

void ThirdPartyReserveBody(Steps& s) {
    s.options(kGood);
    const ui32 own = get_g_info("iid");
    const ui32 target = get_g_info("tid");
    resetAndWait(s);
    ui32 party = (own + 1) % 8;
    if (party == target) party = (party + 1) % 8;
    log_msg(" - Initiator #%d; 3rd party reserve for initiator #%d", own, party);
    s.pass(reserve6(s, static_cast<ui8>(0x10 | party << 1)));
    rewindBot(s, " - Rewind to BOT, verify that 3rd party reserve was a NOP");
}

}  // namespace m2
