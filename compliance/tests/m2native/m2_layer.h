// What the VRK-M2 layers add to the generation-3 native classes they derive from, and the kinds of
// sub-test that many of their commands share:
//
//   - the family's helper objects (utilitiesM2, reqSenseCheckM2) in place of the base's;
//   - the banner of the layer ("Test:   Kestrelix.exe / SCSI / VRK-M2,     v/1.2");
//   - the sub-tests that only say they do not map onto the simulated tester;
//   - proper LUN: the LUN field of byte 1 ignored for LUN 0 to 7 (CDBs only);
//   - flag & link: the command sent once with the flag and link bits of its control byte, GOOD;
//   - the copy of the drive's mode header and block descriptor into the write buffer, which the
//     MODE SELECT forms of these kinds send.
//
// A command's SCSI-layer class derives from its `<Cmd>Vrk3Morvale`; its SATA-layer class is a
// template over a SCSI-layer class (`TurM2Sata<TurM2ScsiMorvale>`), so that a personality layer
// that derives from the native SCSI class (KRTX) instantiates the same SATA layer over its own.
// Every kind is a function of the test object's context and of a row held as data, so the layers
// of the other personalities call the same bodies with rows of their own. The overrides a command's
// SCSI classes share across personalities are written once, in `m2::<Cmd>M2Overrides<Base>`, a
// template over a personality's SCSI layer (`TurM2ScsiMorvale` derives from
// `TurM2Overrides<ScsiLayer<TurVrk3Morvale>>`, `TurM2ScsiKrt` from the same over the KRT layer); a
// personality's class keeps as its own only the members where it differs.
#pragma once

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/native_test.h"

// The lines of a sub-test whose result lines have no "of": "Validating <what> test",
// " - Passed validation <what> test", " - Failed validation <what> test".
#define VRK_SUB_TEST_LINES_PLAIN(what) \
    SubTestLines { "Validating " what " test", " - Passed validation " what " test", " - Failed validation " what " test" }

namespace m2 {

// The banner's test lines of the two layers (the persistent reserve out test of the SCSI layer
// names its program with ".exe").
inline constexpr char kScsiProgram[] = "Kestrelix.exe / SCSI / VRK-M2";
inline constexpr char kScsiExeProgram[] = "Kestrelix.exe / SCSI / VRK-M2.exe";
inline constexpr char kSataProgram[] = "Kestrelix.exe / SATA / VRK-M2";
// The configuration lines of the native personality: most commands, and the attribute commands
// (write attribute, the vendor-specific pair, read attribute), which keep the generation-2 line.
inline constexpr char kVrk3Morvale[] = "Configured for:  VRK3 Morvale SA drive personality";
inline constexpr char kVrk2Morvale[] = "Configured for:  VRK2 Morvale SA drive personality";

// Puts the family's helper objects in place of those the command base made.
void InstallHelpers(NativeTest& t);

// The SCSI layer over a command's generation-3 class: the family's helpers and the banner. A
// personality layer over it names its own configuration line in kConfiguredFor, which the SATA
// layer over it logs.
template <class Base, const char* Config = kVrk3Morvale, const char* Program = kScsiProgram>
class ScsiLayer : public Base {
public:
    ScsiLayer() { InstallHelpers(*this); }
    CString PrintHeader() override { return this->NativeHeader(Program, Config); }
    static constexpr const char* kConfiguredFor = Config;
    static constexpr const char* kProgram = Program;
};

// The SATA layer over a SCSI-layer class: its banner.
template <class Scsi>
class SataLayer : public Scsi {
public:
    CString PrintHeader() override { return this->NativeHeader(kSataProgram, Scsi::kConfiguredFor); }
};

// ---------------------------------------------------------------------------------------------
// Sub-tests that do not map onto the simulated tester: the banner, the title, the two lines of
// LogNotMapped and the pass line; nothing is sent and the sub-test passes.

enum class NotMapped : ui8 {
    FlagLink,
    FlagLink6,
    FlagLink10,
    HardReset,
    ImmediateBit,
    EraseLongBit,
    Functionality,
    ThirdParty,
    Permutate64K,
    Permutate512K,
    ReadEod,
    Aptpl,
    ReserveKey,
    ServiceActionKey,
    TypeFunction,
    RegisterFunction,
    RegisterIgnoreFunction,
    ReserveFunction,
    ReleaseFunction,
    ClearFunction,
    PreemptFunction,
    PreemptClearFunction,
    CommandsUnderReservation,
    UniqueLun,
    Reselection,
    SuspectReset,
    ExhaustiveResets,
    DmaCollision,
    // The VQ drive's peripheral device page test (MODE SENSE 23).
    PeripheralDevice,
};

i16 NotMappedTest(ComplianceTest& t, ui16 number, NotMapped which);
// The title and pass line of a not-mapped sub-test.
SubTestLines NotMappedLines(NotMapped which);

// ---------------------------------------------------------------------------------------------
// The mode header and block descriptor copy: MODE SENSE of page 0 (12 bytes, or 16 through the
// 10-byte form) into the read buffer, then into the write buffer with the mode data length cleared.

enum class ModeCopy : ui8 { None, Six, Ten };
struct ModeCopyLines {
    const char* get;
    const char* copy;
};
// The lines of the proper LUN and flag & link forms, and those of the reserved fields walk.
constexpr ModeCopyLines kHeaderCopyLines{" - Get hdr and block data", " - Copy page data to the Z-Edaz write buffer"};
constexpr ModeCopyLines kCurrentValuesLines{" - Get current values on header & block desc.",
                                            " - Copy these parameters to write buffer"};
void CopyModeHeader(Steps& s, ModeCopy form, const ModeCopyLines& lines);

// ---------------------------------------------------------------------------------------------
// Proper LUN: for LUN 0 to 7, " - LUN = %d should be ignored" and the command with the LUN in byte
// 1 bits 5 to 7 (the row's own bits kept), GOOD expected.

struct ProperLunRow {
    Cdb cdb{};
    ui16 timeout = 60;
    // The attribute commands carry no LUN field: nothing is sent.
    bool noCommand = false;
    // MODE SELECT: the header and block descriptor copied first, the buffer pointers reset before
    // every command.
    ModeCopy copy = ModeCopy::None;
    // The words of a title of its own ("proper LUN (CDB-6)"): "Validating <what> test" and the
    // lines with the same words.
    const char* what = "proper LUN operating";
};

i16 ProperLun(const SubTestContext& c, ui16 number, const ProperLunRow& row);
void ProperLunBody(Steps& s, const ProperLunRow& row);

// ---------------------------------------------------------------------------------------------
// Flag & link, where the drive ignores the control byte's flag and link bits: the command once
// with its control byte 0x03, GOOD expected.

struct FlagLinkRow {
    Cdb cdb{};
    bool noLunBits = false;
    SubTestLines lines{};  // an empty failure line: the dump alone
    // " - The flag and link bits should be ignored" after the title (and the copy).
    bool ignoredLine = true;
    ModeCopy copy = ModeCopy::None;
};

// The titles of the two forms: the SATA layer's commands that log the reserved fields title, and
// the reserve, release, mode and load forms that carry flag & link titles of their own.
constexpr SubTestLines kReservedTitleFlagLink{"Validating reserved fields permutation test",
                                              " - Passed validation of flag & link bits test", ""};
constexpr SubTestLines kFlagLink6{"Validating flag & link bits (CDB-6) test",
                                  " - Passed validation of flag & link bits (CDB-6) test", ""};
constexpr SubTestLines kFlagLink10{"Validating flag & link bits (CDB-10) test",
                                   " - Passed validation of flag & link bits (CDB-10) test", ""};

i16 FlagLink(const SubTestContext& c, ui16 number, const FlagLinkRow& row);
void FlagLinkBody(Steps& s, const FlagLinkRow& row);
// The flag & link row of a command whose reserved fields row the SATA layer walks: the same CDB,
// the reserved fields title.
FlagLinkRow FlagLinkOf(const generic::Row& reserved);

// The SATA layer's reserved fields walk (guarded): the row's bits refused one at a time, then the
// control byte's bits 2 to 5 taken.
i16 SataReservedFields(const SubTestContext& c, ui16 number, const generic::Row& row);

// ---------------------------------------------------------------------------------------------

// A sub-test of the layer: the guarded frame (the tester's refusals fail the sub-test as well).
template <class Body>
i16 Run(const SubTestContext& c, ui16 number, const SubTestLines& lines, Body&& body) {
    return RunFramed(c, Frame::Guarded, number, lines, body);
}

}  // namespace m2
