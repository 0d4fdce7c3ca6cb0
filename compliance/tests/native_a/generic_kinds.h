// The generic sub-tests that most command classes begin with, each one function over the command's
// parameter row: proper LUN, reserved fields permutation, unused bits, flag & link bits, flush data
// to tape and hard reset. A command keeps one `generic::Row` as data and its sub-test members call
// the kinds with it:
//
//   const generic::Row kTur{
//       .cdb = MakeCdb6(0x00, 0, 0, 0, 0, 0),
//       .reserved = {{1, 0x1F}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0x3C}},
//       .linked = {generic::Stub::B, 5},
//       .flush = {generic::Flush::MustNot},
//   };
//   i16 TurVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kTur); }
//
// Byte 1 of the template holds the command's own bits; the kinds add the test's LUN bits unless the
// row says the command carries none. Every kind runs in the chained frame unless the caller names
// the guarded one; each also exists as a body (…Body) for a member that wraps it in a frame of its
// own with other lines.
#pragma once

#include <optional>
#include <vector>

#include "compliance/tests/native_a/sub_test_frame.h"

namespace generic {

// One reserved CDB byte of the walk and its reserved bits (walked from the lowest up).
struct ReservedByte {
    ui8 byte;
    ui8 mask;
};

// The improper-LUN half of the proper LUN kind: the first LUN other than the test's own (walking
// up from 0), or the LUNs from 7 down to 0 without skipping the test's own (so 0xE0 comes first).
enum class ImproperLuns : ui8 { FirstOther, SevenDown };

// The stub object of the flag & link kind and the number of its FIRST operation, which issues the
// four linked commands (LinkedB5 is {Stub::B, 5}; LinkedB1 is {Stub::B, 1}, which also takes the
// expected data length, as LinkedB2 does; LinkedC3 is {Stub::C, 3}). THIRD (operation 3) issues the flag-only command
// and LAST (operation 4) ends the pair; the linked CDB itself goes through LinkedA6 or LinkedA7 (by
// the CDB's length) of linkedA.
enum class Stub : ui8 { None, B, C, D, E };
struct Linked {
    Stub stub = Stub::None;
    ui8 first = 5;  // 1, 2, 3 or 5
    ui32 dataLength = 6;
};

struct Flush {
    enum Kind : ui8 { None, MustNot, Must } kind = None;
    // The command issued between the buffer checks (default: the template).
    std::optional<Cdb> command{};
    // The line before it when it must flush (" - Issue command to flush buffered write data to tape").
    const char* issueLine = nullptr;
    // After a must-flush command: read the position, write and flush one block, and the position
    // must have moved by one.
    bool appendCheck = false;
    // The command under test as steps of their own (a utility sequence) in place of a CDB.
    void (*issue)(Steps&) = nullptr;
};

// Steps a command adds to a kind: after the title and before the kind's first step, and after its
// last step (before the pass line), such as the persistent-reservation tests' cleanup.
struct Extra {
    void (*before)(Steps&) = nullptr;
    void (*after)(Steps&) = nullptr;
};

struct HardReset {
    enum Prep : ui8 {
        None,
        Rewind,          // " - Rewind to BOT" and REWIND
        WriteAndFlush,   // one 65,536-byte block written and flushed, no rewind
        RewindAndWrite,  // REWIND, then one 65,536-byte block of the byte pattern left buffered
        RewindWriteAndFlush,  // REWIND, one 65,536-byte block written, then flushed
    } prep = None;
    // The long-running command sent with IMMED before each reset; without one nothing is aborted
    // (and no line says so).
    std::optional<Cdb> immediate{};
    // Lines before the first and the second half (none when null).
    const char* firstHalf = nullptr;
    const char* secondHalf = nullptr;
    // The unit attention the reset must leave (ASC << 8 | ASCQ).
    ui16 attention = 0x2902;
    // A check after the media wait that follows the reset (the data written before it is on tape).
    void (*afterReset)(Steps&) = nullptr;
};

// Texts of a kind that differ from its own (null: the kind's).
struct Texts {
    const char* title = nullptr;
    const char* pass = nullptr;
    const char* fail = nullptr;
};

struct Row {
    Cdb cdb{};
    // The command carries no LUN bits in byte 1 (attribute and maintenance commands).
    bool noLunBits = false;
    // The time-out of every SetCmdOptions of the kinds.
    ui16 timeout = 60;
    // " (CDB-6)" or " (CDB-10)" for classes that test both forms of a command: put before the last
    // word of the titles and result lines (the reserved-fields failure line then names no byte).
    const char* tag = nullptr;

    // Proper LUN: the loop over LUN 0 to 7 in byte 1 (none in the attribute tests), then the
    // identify-message half.
    bool lunLoop = true;
    ImproperLuns improper = ImproperLuns::FirstOther;
    // The line before the identify-message half (null: " - Issue improper LUN's in the identify
    // message").
    const char* improperLine = nullptr;
    std::vector<ReservedByte> reserved{};
    // The walk's rejections carry no sense-key specific bytes (the vendor-specific commands): SKSV
    // must be clear instead of pointing at the bit.
    bool noSksv = false;
    // The walk's bits are taken (REQUEST SENSE over a bridge): each must end GOOD and leave NO SENSE.
    bool reservedTaken = false;
    // One bit sent before the walk, without its " - Issue cmd" line, and checked as the walk's are
    // (mask 0: none).
    ReservedByte leadBit{0, 0};
    // Steps between the walk and the control-byte bits (MODE SELECT copies its parameter list).
    void (*beforeControl)(Steps&) = nullptr;
    // The control-byte bits sent one at a time after the walk, each of which must end GOOD (a
    // layer whose drive ignores them).
    ui8 takenControlBits = 0;
    ui8 unusedControl = 0xC0;
    // Unused bits: the tester's count of unreported errors must be 0 too.
    bool unusedChecksErrorCount = false;
    Linked linked{};
    Flush flush{};
    HardReset reset{};

    Texts lunTexts{}, reservedTexts{}, unusedTexts{}, linkTexts{}, flushTexts{}, resetTexts{};
    Extra lunExtra{}, reservedExtra{}, unusedExtra{}, linkExtra{}, flushExtra{}, resetExtra{};
};

// The template with the test's LUN bits in byte 1 (unless the row says none).
Cdb Template(const Row& row, const SubTestContext& c);

i16 ProperLun(const SubTestContext& c, ui16 number, const Row& row, Frame frame = Frame::Chained);
i16 ReservedFields(const SubTestContext& c, ui16 number, const Row& row, Frame frame = Frame::Chained);
i16 UnusedBits(const SubTestContext& c, ui16 number, const Row& row, Frame frame = Frame::Chained);
i16 FlagLink(const SubTestContext& c, ui16 number, const Row& row, Frame frame = Frame::Chained);
i16 FlushData(const SubTestContext& c, ui16 number, const Row& row, Frame frame = Frame::Chained);
i16 HardResetTest(const SubTestContext& c, ui16 number, const Row& row, Frame frame = Frame::Chained);

// The bodies, for members with frames of their own (without the row's extra steps).
void ProperLunBody(Steps& s, const Row& row);
void ReservedFieldsBody(Steps& s, const Row& row);
void UnusedBitsBody(Steps& s, const Row& row);
void FlagLinkBody(Steps& s, const Row& row);
void FlushDataBody(Steps& s, const Row& row);
void HardResetBody(Steps& s, const Row& row);

// The common start of the flush kinds: variable blocks, rewind, one 65,536-byte block written and
// proved buffered (" - Could not get a block of data to store in buffer").
void WriteOneBufferedBlock(Steps& s, ui16 timeout);

}  // namespace generic
