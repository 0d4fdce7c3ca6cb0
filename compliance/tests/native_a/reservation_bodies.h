// Sub-test bodies that several commands share around reservations: the opening of the
// multi-initiator scripts (a bus reset, then the switch to another initiator, which the simulated
// tester does not offer), and the long-ID, reservation-ID and parameter-list-length walks of
// RESERVE(10) and RELEASE(10).
#pragma once

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/sub_test_frame.h"

namespace reservation {

// The opening of a multi-initiator script: (expect GOOD,) read the own initiator and the target
// id, bus reset, the media wait with `heading`, expect GOOD. `first` is set, as soon as the target
// id is known, to the first initiator from 0 up that is not the target.
struct Opening {
    i16 heading = 0;
    bool optionsFirst = false;  // SetCmdOptions before the ids are read
};
void OtherInitiatorOpening(Steps& s, const Opening& o, ui32& first);

// The switch to initiator i (`iid` with host adapter 0): the simulated tester raises here.
[[noreturn]] void SwitchTo(ui32 initiator);

// The opening, " - Reserve the drive for initiator #%d" and the switch.
void ReserveForOtherInitiatorBody(Steps& s, const Opening& o);
// The opening, `line` with the initiator i and the 3rd party t = i + 1 (mod 8) it would reserve
// for, and the switch to i (`first` as for the opening).
void ThirdPartyBody(Steps& s, const char* line, ui32& first);

// The generic rows of the 6-byte (RESERVE 0x16, RELEASE 0x17) and the 10-byte forms (0x56, 0x57).
// The 6-byte form keeps the LUN bits and has its extent bit reserved; the 10-byte form has no LUN
// bits, and its 3rd-party bit (byte 1 bit 4) is never walked. `tag` (" (CDB-6)") goes into the
// titles and result lines of the sub-tests that test both forms.
generic::Row Row6(ui8 opcode, const char* tag = nullptr);
generic::Row Row10(ui8 opcode);

// The sub-tests of the 10-byte forms' fields, chained, for RESERVE(10) (0x56) or RELEASE(10)
// (0x57): the four long-ID and extent combinations of byte 1 (0x00 GOOD; 0x02, 0x01 and 0x03
// refused at bit 1, 0 and 1); reservation ids 1, 2, 4 ... 128 without the extent bit, each
// accepted; parameter list lengths 1, 2, 4 ... 0x8000, each refused at byte 7 bit 7.
i16 LongIdExtent(const SubTestContext& c, ui16 number, ui8 opcode);
i16 ReservationId(const SubTestContext& c, ui16 number, ui8 opcode);
i16 ParamListLength(const SubTestContext& c, ui16 number, ui8 opcode);

// The multi-initiator sub-tests of RESERVE and RELEASE.
extern const SubTestLines kFunctionality;  // "funtionality", as the drive tests spell it
extern const SubTestLines kThirdParty;
// The chained functionality test: the opening and the switch to reserve for another initiator.
i16 Functionality(const SubTestContext& c, ui16 number);

}  // namespace reservation
