/*
 * Checks that the prevent state set by opcode 0x1E governs the unload command 0x1B. Both bodies
 * start from a bus reset and a wait for ready media, then set the prevention; one expects the
 * unload to be refused, the other resets the bus again and expects it to succeed.
 */
#include "compliance/tests/m2native/medrmv.h"

namespace m2 {

const ProperLunRow kMedrmvLun{.cdb = MakeCdb6(0x1E, 0, 0, 0, 0, 0)};
// Byte 4 is masked with 0xFE because its bit 0 is the prevent bit, and byte 1 with 0x1F because
// its upper three bits are the LUN field.
const generic::Row kMedrmvSataReserved{.cdb = MakeCdb6(0x1E, 0, 0, 0, 0, 0),
                                       .reserved = {{1, 0x1F}, {2, 0xFF}, {3, 0xFF}, {4, 0xFE}}};

void MediumRemoval(Steps& s, ui8 prevent) { s.pass(cdb6(0x1E, s.lun(), 0, 0, prevent, 0)); }

void AllowRemoval(Steps& s) {
    log_msg(" - Allow this initiator for media removal");
    MediumRemoval(s, 0);
}

namespace {

// The simulated tester is one initiator; the lines name the initiator the tests were written for.
constexpr int kInitiator = 7;

void prevent(Steps& s, const char* firstLine, const char* preventLine) {
    log_msg("%s", firstLine);
    log_msg(" - Setting initiator ID = %d", kInitiator);
    log_msg("%s", preventLine);
    MediumRemoval(s, 1);
}

void unloadRefused(Steps& s) {
    s.options(kCheckCondition, 240);
    log_msg(" - Trying to remove media...please wait...");
    // Byte 4 is zero, so the load bit is clear and the command asks for an unload.
    s.pass(cdb6(0x1B, s.lun(), 0, 0, 0, 0));
    s.sense(0x05, 0x5302);
}

void resetClean(Steps& s) {
    s.options(kGood);
    bus_reset();
    log_msg(" - Remove all unit attentions from all initiators");
    // The wait returns 1 once the media is ready; any other value counts against the sub-test.
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
}

}  // namespace

void PreventBitBody(Steps& s) {
    resetClean(s);
    log_msg(" - For all initiators allow media removal");
    log_msg(" - Setting initiator ID = %d", kInitiator);
    AllowRemoval(s);
    prevent(s, " - Execute test by setting the prevent bit", " - Prevent this initiator from media removal");
    unloadRefused(s);
    AllowRemoval(s);
    s.options(kGood);
    prevent(s, " - For all initiators prevent media removal", " - Prevent this initiator for media removal");
    unloadRefused(s);
    AllowRemoval(s);
}

void ResetConditionsBody(Steps& s) {
    resetClean(s);
    prevent(s, " - For all initiators prevent media removal", " - Prevent this initiator from media removal");
    log_msg(" - Perform a hard SCSI reset");
    bus_reset();
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
    log_msg(" - Trying to remove media...please wait...");
    // GOOD is the proof here: had the prevention outlived the reset, this unload would be refused
    // as in unloadRefused.
    s.options(kGood, 240);
    s.pass(cdb6(0x1B, s.lun(), 0, 0, 0, 0));
    s.options(kGood);
    s.hold(s.ctx.utils->ValidateMediaUnloaded() != 1, " - SCSI hard reset did not reset all prevent bits");
    // The unload took the cartridge out, so the body ends only after waiting for ready media
    // again.
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
}

}  // namespace m2
