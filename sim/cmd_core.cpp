// TEST UNIT READY and REQUEST SENSE.
#include "sim/command.h"

namespace sim {

namespace {

// TEST UNIT READY: the checks of the dispatcher (unit attention, busy, medium ready) are the
// whole answer.
void testUnitReady(Command& cmd) { cmd.good(); }

// REQUEST SENSE: the sense data of the drive's present condition, cut to the allocation length.
// A CHECK CONDITION's own sense travels with it as autosense and counts as reported, so what is
// left to report is a pending unit attention or deferred error, an immediate operation still
// running, a medium that is not ready, or nothing.
void requestSense(Command& cmd) {
    DriveCore& core = cmd.core();
    Sense s = Sense::noSense();
    if (auto ua = core.attentions.take(cmd.initiator())) {
        s = Sense::fixed(key::kUnitAttention, *ua);
    } else if (core.deferredError) {
        s = *core.deferredError;
        core.deferredError.reset();
    } else if (core.background.active) {
        s = Sense::fixed(key::kNoSense, asc::kOperationInProgress);
    } else if (auto nr = core.notReadySense()) {
        s = *nr;
    } else if (core.pastEarlyWarning(core.pos)) {
        s.eom();
    }
    uint8_t buf[kMaxSenseBytes] = {};
    size_t n = core.encodeSense(s, buf, sizeof buf);
    cmd.respond(buf, n, cmd.byte(4));
}

}  // namespace

void registerCoreCommands(Dispatch& d) {
    d.add(0x00, CommandSpec{"TEST UNIT READY", 6, ReservedBits{}.byte(1, 0x1F).bytes(2, 4),
                            kNeedsMedium | kAnswersBusy, testUnitReady});
    // The DESC bit (byte 1 bit 0) asks for descriptor format, which these drives do not have.
    d.add(0x03, CommandSpec{"REQUEST SENSE", 6, ReservedBits{}.byte(1, 0x1F).bytes(2, 3),
                            kAllowedWithUnitAttention | kAllowedUnderReservation | kKeepsDeferredError,
                            requestSense});
}

}  // namespace sim
