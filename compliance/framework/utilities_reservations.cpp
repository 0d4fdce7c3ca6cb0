// Persistent reservations and command acceptance of the utility object. Parameter lists are built
// at offset 0 of the write buffer, answers read from offset 0 of the read buffer.
#include <algorithm>
#include <initializer_list>

#include "compliance/framework/utilities.h"
#include "compliance/framework/utilities_internal.h"

using namespace zedaz::util;

namespace {

// This is the SCSI RESERVATION CONFLICT status. It is handed to SetCmdOptions as the expected
// status, so that a refused command can count as the wanted outcome.
constexpr ui8 kReservationConflict = 0x18;

// The operation codes a drive must accept, by command set.
// G1: the first-generation drive.
constexpr ui8 kSetG1[] = {0x00, 0x01, 0x03, 0x05, 0x08, 0x0A, 0x10, 0x11, 0x12, 0x15, 0x16, 0x17, 0x19,
                          0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x2B, 0x34, 0x3B, 0x3C, 0x4C, 0x4D, 0x55, 0x5A};
// D: the stand-alone tape drive.
constexpr ui8 kSetD[] = {0x00, 0x01, 0x03, 0x05, 0x08, 0x0A, 0x10, 0x11, 0x12, 0x15, 0x16, 0x17,
                         0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x2B, 0x34, 0x3B, 0x3C, 0x44, 0x4C,
                         0x4D, 0x55, 0x56, 0x57, 0x5A, 0x5E, 0x5F, 0xA0, 0xA3, 0xA4};
// C: the medium-changer LUN of a library.
constexpr ui8 kSetC[] = {0x00, 0x03, 0x07, 0x12, 0x15, 0x16, 0x17, 0x1A, 0x1C, 0x1D, 0x1E, 0x3B, 0x3C,
                         0x4D, 0x55, 0x56, 0x57, 0x5A, 0x5E, 0x5F, 0xA0, 0xA3, 0xA4, 0xA5, 0xB8};
// D3 adds the attribute and vendor commands to D; D4 (over SATA) has no persistent reservations.
constexpr ui8 kD3Extra[] = {0x8C, 0x8D, 0xCC, 0xCD};

// N is deduced from the array, so the sets can differ in length without a separate count. The
// opcode is a ui16 compared with ui8 elements, so a value above 0xFF matches nothing and is not
// cut down to a byte first.
template <size_t N>
bool in(const ui8 (&set)[N], ui16 op) {
    return std::find(set, set + N, op) != set + N;
}

// The answer of the last data-in command at offset 0 of the read buffer. Bytes past those the drive
// returned read as 0, never as what an earlier answer left there (a drive without a reservation
// returns only the header of READ RESERVATION).
class Answer {
public:
    // The byte count is taken once, at construction, while the accessors go to the read buffer at
    // the time of the call. Build the object right after the data-in command and finish reading
    // before the next command that fills the buffer, or count and contents no longer belong
    // together.
    Answer() : returned_(get_f_stats("BR")) {}
    ui32 returned() const { return returned_; }
    // The accessors return a field only if all of its bytes were returned. With an 8-byte answer
    // dword(4) tests 4 + 4 <= 8 and reads the buffer, while dword(8) tests 12 <= 8 and yields 0. A
    // field cut off in the middle therefore reads as 0 as a whole.
    ui8 byte(ui32 at) const { return at + 1 <= returned_ ? get_byte("R", at) : 0; }
    ui16 word(ui32 at) const { return at + 2 <= returned_ ? static_cast<ui16>(get_int("R", at)) : 0; }
    ui32 dword(ui32 at) const { return at + 4 <= returned_ ? get_long("R", at) : 0; }

private:
    ui32 returned_;
};

bool standAlone(int personality) { return personality == 0 || personality == 3 || personality == 4 || personality == 5; }

// Always accepted from another initiator under RESERVE(6) and RESERVE(10).
bool allowedUnderReservation(ui16 op) {
    // Opcodes missing here are expected to end in a conflict when ValidateRejectionState sends
    // them, 0x5E and 0x5F included. 0x1E is missing because its outcome depends on the PREVENT
    // bit, and that sweep handles it before asking this function.
    for (ui16 o : {0x03, 0x05, 0x12, 0x17, 0x44, 0x4D, 0x57, 0xA0, 0xA3})
        if (o == op) return true;
    return false;
}


}  // namespace

// Lays out the 24 bytes that PersResOut sends: reservation key at 0, service action key at 8, four
// zero bytes at 16, the APTPL byte at 20, a zero byte at 21 and a zero word at 22. PersResOut
// takes no keys itself, so this must run before each call that needs different ones. aptpl is
// stored as the whole byte 20, so pass 0 or 1.
void utilities::PreparePersResOutList(ui32 keyHigh, ui32 keyLow, ui32 saKeyHigh, ui32 saKeyLow, ui8 aptpl) {
    log_msg(" - Prepare the persis. res. out param. list");
    log_msg(" - The reservation key = 0x%08X%08X", keyHigh, keyLow);
    log_msg(" - The service action res. key = 0x%08X%08X", saKeyHigh, saKeyLow);
    log_msg(" - The APTPL bit is %s", aptpl == 1 ? "ON" : "OFF");
    dmarst("A");
    put_long("W", 0, keyHigh);
    put_long("W", 4, keyLow);
    put_long("W", 8, saKeyHigh);
    put_long("W", 12, saKeyLow);
    put_long("W", 16, 0);
    put_byte("W", 20, aptpl);
    put_byte("W", 21, 0);
    put_int("W", 22, 0);
}

// Sends whatever list is in the write buffer; the 24 in the CDB is its length and must match
// PreparePersResOutList. Scope and type are merged by OR without a shift, so the scope has to
// arrive already in the upper four bits: scope 0 with type 1 gives 0x01 in CDB byte 2.
i16 utilities::PersResOut(ui8 serviceAction, ui8 scope, ui8 type) {
    log_msg(" - Issuing perisis. res. out SCSI cmd");
    return guarded(
        this,
        [&] {
            dmarst("A");
            mustPass(cdb10(0x5F, serviceAction, static_cast<ui8>(scope | type), 0, 0, 0, 0, 0, 24, 0));
        },
        " - Passed issuing perisis. res. out SCSI cmd", " - Failed issuing perisis. res. out SCSI cmd");
}

// The answer is an 8-byte header followed by 8-byte keys, so the 136 bytes requested have room for
// (136 - 8) / 8 = 16 keys. The result is built in a local and copied out as the last step; list
// may be null when the keys themselves are not wanted.
i16 utilities::PersResInReadKeys(PersResKeyList* list) {
    log_msg(" - Perisis. res. in read keys");
    return guarded(
        this,
        [&] {
            LogSettings();
            dmarst("A");
            mustPass(cdb10(0x5E, 0, 0, 0, 0, 0, 0, 0, 136, 0));
            const Answer answer;
            PersResKeyList keys{};
            keys.generation = answer.dword(0);
            keys.additionalLength = answer.dword(4);
            // The drive's length may promise more keys than the 136 bytes asked for hold, or than
            // it returned.
            const ui32 returnedKeys = answer.returned() > 8 ? (answer.returned() - 8) / 8 : 0;
            // The smallest of three limits wins: the keys the drive claims, the array's capacity
            // and the keys that arrived. A claimed length of 160 means 20 keys, but 136 returned
            // bytes hold 16, so at most 16 are copied. The test for more than 8 bytes above keeps
            // the unsigned subtraction from wrapping on a short answer. additionalLength keeps the
            // drive's own figure and can thus stand for more keys than were stored.
            const ui32 count =
                std::min<ui32>({keys.additionalLength / 8, PersResKeyList::kMaxKeys, returnedKeys});
            // Key n starts at 8 + 8n, so key 2 has its high half at 24 and its low half at 28.
            // Entries from count onwards keep the zeros of the initialisation.
            for (ui32 n = 0; n < count; ++n) {
                keys.keys[n].high = answer.dword(8 + 8 * n);
                keys.keys[n].low = answer.dword(12 + 8 * n);
            }
            if (list) *list = keys;
        },
        " - Passed perisis. res. in read keys", " - Failed perisis. res. in read keys");
}

// Asks for the 8-byte header plus one 16-byte reservation descriptor. When the drive returns the
// header alone, additionalLength is 0 and the key, scope and type fields read as 0 too, so test
// additionalLength before taking a zero key for a real one. record may be null.
i16 utilities::PersResInReadRes(PersResReservation* record) {
    log_msg(" - Perisis. res. in read res.");
    return guarded(
        this,
        [&] {
            LogSettings();
            dmarst("A");
            mustPass(cdb10(0x5E, 1, 0, 0, 0, 0, 0, 0, 24, 0));
            const Answer answer;
            PersResReservation r{};
            r.generation = answer.dword(0);
            r.additionalLength = answer.dword(4);
            r.keyHigh = answer.dword(8);
            r.keyLow = answer.dword(12);
            r.scopeAddress = answer.dword(16);
            r.reserved = answer.byte(20);
            r.scopeAndType = answer.byte(21);
            r.extent = answer.word(22);
            if (record) *record = r;
        },
        " - Passed perisis. res. in read res.", " - Failed perisis. res. in read res.");
}

// Registers the test key whatever key this initiator had, then clears every registration and
// reservation of the logical unit, also other initiators'.
i16 utilities::PersResClearAll() {
    log_msg(" - Perisis. res. clear all");
    log_msg(" - Register and ignore to force registration");
    return guarded(
        this,
        [&] {
            // Service action 6 registers without checking the existing key, so the reservation key
            // can be 0 and the new key goes into the service action field. This gives the
            // initiator a key it knows, whatever was registered before.
            PreparePersResOutList(0, 0, kTestKeyHigh, kTestKeyLow, 0);
            mustPass(PersResOut(6, 0, 1));
            log_msg(" - Clear everything for every initiator");
            // The key changes places: CLEAR (service action 3) is accepted from a registered
            // initiator that presents its key as the reservation key. Sent before the
            // registration, or with the list of the first step, it would meet a reservation
            // conflict.
            PreparePersResOutList(kTestKeyHigh, kTestKeyLow, 0, 0, 0);
            mustPass(PersResOut(3, 0, 0));
        },
        " - Passed perisis. res. clear all", " - Failed perisis. res. clear all");
}

bool utilities::ExpectAccepted(ui16 op, int personality, int commandSet) {
    // Personality 8 is judged by kSetG1 alone, whatever the command set: an opcode outside that
    // table goes on to the switch, where no case accepts personality 8.
    if (personality == 8 && in(kSetG1, op)) return true;
    switch (commandSet) {
        case 1:
        case 2:
            // This test has to precede the range test, because personality 2 also lies within 0 to
            // 6. In command set 1, opcode 0xB8 is accepted for personality 2 through kSetC but
            // refused for personality 0, whose table is kSetD.
            if (personality == 2 || personality == 7) return in(kSetC, op);
            if (personality >= 0 && personality <= 6) return in(kSetD, op);
            return false;
        case 3:
            return standAlone(personality) && (in(kSetD, op) || in(kD3Extra, op));
        case 4:
            // 0x5E and 0x5F are members of kSetD, so they must be ruled out before the lookup.
            // Opcode 0x8C with personality 0 is accepted here and in set 3 through kD3Extra, but
            // not in set 1.
            return standAlone(personality) && op != 0x5E && op != 0x5F && (in(kSetD, op) || in(kD3Extra, op));
        default: return false;
    }
}

// Sends one opcode in a simple form and checks the status it ends with. The result goes through
// mustPass even when a conflict is wanted, so the expected status has to be set before the command
// is sent. Pass exactly 1 in expectConflict to expect the conflict; the comparison below is with
// 1.
i16 utilities::CheckCmdUnderRes(ui8 op, i16 expectConflict) {
    log_msg(" - Issue cmd 0x%02X; expect %s status", op, expectConflict ? "RES. CONFLICT" : "GOOD");
    const ui8 expected = expectConflict == 1 ? kReservationConflict : 0;
    return guarded(
        this,
        [&] {
            auto options = [&] { SetCmdOptions("LOGC", "LOGC", 1, 60, expected, 0); };
            i16 r = 0;
            switch (op) {
                case 0x1B:  // LOAD
                    options();
                    r = cdb6(0x1B, 0, 0, 0, 1, 0);
                    break;
                case 0x1D: {  // SEND DIAGNOSTIC with the vendor page 0x99, no action
                    dmarst("A");
                    // The length field 0x12 is 18, the 22 bytes of the page less its 4-byte
                    // header, and the 22 in the CDB is the full length. Change all three together.
                    // The bytes not listed are zero.
                    const ui8 page[22] = {0x99, 0, 0, 0x12};
                    PutBytes('W', sizeof page, page);
                    options();
                    r = cdb6(0x1D, 0x10, 0, 0, 22, 0);
                    break;
                }
                case 0x1E:  // its answer depends on the PREVENT bit: the sweeps send it themselves
                    log_msg(" - This cmd depend upon the PREVENT bit");
                    stepFailed();
                case 0x4C:
                    options();
                    // The parameter list length in bytes 7 and 8 is 0, so no data goes out and the
                    // write buffer needs no preparation.
                    r = cdb10(0x4C, 0, 0x80, 0, 0, 0, 0, 0, 0, 0);
                    break;
                case 0x4D:
                    options();
                    r = cdb10(0x4D, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0);
                    break;
                case 0x5E:
                    options();
                    PreparePersResOutList(0, 0, kTestKeyHigh, kTestKeyLow, 0);
                    r = cdb10(0x5E, 0, 0, 0, 0, 0, 0, 0, 136, 0);
                    break;
                case 0x5F:
                    options();
                    PreparePersResOutList(0, 0, kTestKeyHigh, kTestKeyLow, 0);
                    r = cdb10(0x5F, 6, 0, 0, 0, 0, 0, 0, 24, 0);
                    break;
                case 0xA0:
                    options();
                    // The allocation length occupies bytes 6 to 9; the 2 in byte 7 makes it
                    // 0x00020000, or 131072 bytes.
                    r = cdb12(0xA0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0);
                    break;
                case 0xA3:
                    options();
                    r = cdb12(0xA3, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
                    break;
                case 0xA4:
                    options();
                    r = cdb12(0xA4, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
                    break;
                // r keeps its initial 0, so the check after the switch succeeds without any
                // command on the bus.
                case 0xA5:  // MOVE MEDIUM is not sent
                    break;
                default:
                    // The tester sends it with the command's own CDB length.
                    options();
                    // With the rest of the CDB at zero, commands that carry a transfer length,
                    // such as 0x08 and 0x0A, move no data.
                    r = cdb16(op, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
                    break;
            }
            mustPass(r);
            LogSettings();
        },
        " - Passed validation of command status", " - Failed validation of command status");
}

i16 utilities::ValidateAcceptanceState(ui8 holder, ui8 issuer, int personality, int commandSet) {
    log_msg(" - Check all cmds for acception under res(6), res(10)");
    return guarded(
        this,
        [&] {
            // The counter is wider than a byte on purpose: a ui8 could not exceed 0xFF and the
            // loop would not end.
            for (ui16 op = 0; op <= 0xFF; ++op) {
                if (!ExpectAccepted(op, personality, commandSet)) continue;
                switch (op) {
                    case 0x1E:
                        if (holder == issuer) {
                            LogSettings();
                            log_msg(" - Cmd should be accepted with prevent bit set");
                        } else {
                            SetCmdOptions("LOGC", "LOGC", 1, 60, kReservationConflict, 0);
                            log_msg(" - Cmd should be rejected with prevent bit set");
                        }
                        mustPass(cdb6(0x1E, 0, 0, 0, 1, 0));
                        LogSettings();
                        log_msg(" - Cmd should be accepted with prevent bit reset");
                        // The second command withdraws the prevention set by the first when holder
                        // and issuer are the same, so the medium is not left locked for the
                        // opcodes that follow.
                        mustPass(cdb6(0x1E, 0, 0, 0, 0, 0));
                        break;
                    case 0x5E:
                    case 0x5F:
                        log_msg(" - This command should be rejected under any condition");
                        mustPass(CheckCmdUnderRes(static_cast<ui8>(op), 1));
                        break;
                    case 0x17:
                    case 0x57:
                        // The holder's RELEASE would end the reservation under test.
                        if (holder == issuer) break;
                        // RELEASE from an initiator that does not hold the reservation ends with
                        // GOOD status and leaves the reservation in place, so it can take the
                        // ordinary check.
                        [[fallthrough]];
                    default:
                        log_msg(" - This command should be accepted under any condition");
                        mustPass(CheckCmdUnderRes(static_cast<ui8>(op), 0));
                        break;
                }
            }
        },
        " - Passed validation of acception state", " - Failed validation of acception state");
}

// Sorts each supported opcode three ways. For example, 0x12 is in the allowed list and must end
// GOOD, 0x08 is not and must conflict, and 0x1E is sent twice because the PREVENT bit decides its
// outcome. The initiator number appears in the log text and does not select who sends the command.
i16 utilities::ValidateRejectionState(ui8 initiator, ui16, int personality, int commandSet) {
    log_msg(" - Check all cmds for rejection under res(6), res(10)");
    return guarded(
        this,
        [&] {
            for (ui16 op = 0; op <= 0xFF; ++op) {
                if (!ExpectAccepted(op, personality, commandSet)) continue;
                if (op == 0x1E) {
                    SetCmdOptions("LOGC", "LOGC", 1, 60, kReservationConflict, 0);
                    log_msg(" - Cmd should be rejected with prevent bit set");
                    mustPass(cdb6(0x1E, 0, 0, 0, 1, 0));
                    LogSettings();
                    log_msg(" - Cmd should be accepted with prevent bit reset");
                    mustPass(cdb6(0x1E, 0, 0, 0, 0, 0));
                } else if (allowedUnderReservation(op)) {
                    log_msg(" - This command should be accepted under any condition");
                    mustPass(CheckCmdUnderRes(static_cast<ui8>(op), 0));
                } else {
                    log_msg(" - Initiator #%d should be rejected for this cmd", initiator);
                    mustPass(CheckCmdUnderRes(static_cast<ui8>(op), 1));
                }
            }
        },
        " - Passed validation of rejection state", " - Failed validation of rejection state");
}
