/*
 * Runs the kinds of sub-test that the layer's commands have in common, taking what differs between
 * commands from the row handed in. The proper LUN and flag & link entries wrap their body in Run,
 * which hands it the Steps object that sends commands and judges the outcome; a MODE SELECT row
 * first has its parameter list prepared by CopyModeHeader. Not-mapped sub-tests take a shorter
 * path, a table lookup and a few log lines.
 */
#include "compliance/tests/m2native/m2_layer.h"

#include <new>

#include "compliance/framework/utilities_family.h"

namespace m2 {

// ScsiLayer calls this from its constructor, once the base is complete, so the objects deleted are
// those the base made. A failed allocation leaves the pointer null.
void InstallHelpers(NativeTest& t) {
    delete t.utils;
    t.utils = nullptr;
    delete t.senseCheck;
    t.senseCheck = nullptr;
    t.utils = new (std::nothrow) utilitiesM2;
    t.senseCheck = new (std::nothrow) reqSenseCheckM2;
}

// ---------------------------------------------------------------------------------------------

namespace {

struct NotMappedText {
    NotMapped which;
    SubTestLines lines;
};

// The words must be a string literal, as they are joined at compile time: "reselection test" gives
// "Validating reselection test". The failure line is empty because these sub-tests always pass.
#define VRK_NOT_MAPPED(which, what) {NotMapped::which, {"Validating " what, " - Passed validation of " what, ""}}
#define VRK_NOT_MAPPED_PLAIN(which, title, pass) {NotMapped::which, {title, pass, ""}}

// Searched by kind, so the order of rows is free, but a new NotMapped value needs a row here:
// without one the code still compiles and logs a blank title and pass line.
const NotMappedText kNotMapped[] = {
    VRK_NOT_MAPPED(FlagLink, "flag & link bits test"),
    VRK_NOT_MAPPED(FlagLink6, "flag & link bits (CDB-6) test"),
    VRK_NOT_MAPPED(FlagLink10, "flag & link bits (CDB-10) test"),
    VRK_NOT_MAPPED(HardReset, "hard reset test"),
    VRK_NOT_MAPPED(ImmediateBit, "immediate bit test"),
    VRK_NOT_MAPPED(EraseLongBit, "erase long bit test"),
    VRK_NOT_MAPPED(Functionality, "funtionality test"),
    VRK_NOT_MAPPED(ThirdParty, "3rd party func. test"),
    VRK_NOT_MAPPED_PLAIN(Permutate64K, "Validating cmd permutate 64K test", " - Passed validation cmd permutate 64K test"),
    VRK_NOT_MAPPED_PLAIN(Permutate512K, "Validating cmd permutate 512K test",
                         " - Passed validation cmd permutate 512K test"),
    VRK_NOT_MAPPED(ReadEod, "read EOD test"),
    VRK_NOT_MAPPED(Aptpl, "APTPL test"),
    VRK_NOT_MAPPED(ReserveKey, "reserve key test"),
    VRK_NOT_MAPPED(ServiceActionKey, "serv. act. res. key test"),
    VRK_NOT_MAPPED(TypeFunction, "type func. test"),
    VRK_NOT_MAPPED(RegisterFunction, "register func. test"),
    VRK_NOT_MAPPED(RegisterIgnoreFunction, "register & ignore func. test"),
    VRK_NOT_MAPPED(ReserveFunction, "reserve func. test"),
    VRK_NOT_MAPPED(ReleaseFunction, "release func. test"),
    VRK_NOT_MAPPED(ClearFunction, "clear func. test"),
    VRK_NOT_MAPPED(PreemptFunction, "preempt func. test"),
    VRK_NOT_MAPPED(PreemptClearFunction, "preempt & clear func. test"),
    VRK_NOT_MAPPED(CommandsUnderReservation, "cmds under res. test"),
    VRK_NOT_MAPPED_PLAIN(UniqueLun, "Validating unique LUN problem test", " - Passed validation unique LUN problem test"),
    VRK_NOT_MAPPED(Reselection, "reselection test"),
    VRK_NOT_MAPPED_PLAIN(SuspectReset, "Validating suspect reset prob. code", " - Passed validation suspect reset prob. test"),
    VRK_NOT_MAPPED_PLAIN(ExhaustiveResets, "Validating exhaustive resets", " - Passed validation exhaustive resets test"),
    VRK_NOT_MAPPED(DmaCollision, "DMA collision test"),
    VRK_NOT_MAPPED(PeripheralDevice, "peripheral dev. test"),
};

#undef VRK_NOT_MAPPED
#undef VRK_NOT_MAPPED_PLAIN

}  // namespace

SubTestLines NotMappedLines(NotMapped which) {
    for (const NotMappedText& t : kNotMapped)
        if (t.which == which) return t.lines;
    return {"", "", ""};
}

i16 NotMappedTest(ComplianceTest& t, ui16 number, NotMapped which) {
    const SubTestLines lines = NotMappedLines(which);
    LogSubTestBanner(number, lines.title);
    t.LogNotMapped();
    log_msg("%s", lines.pass);
    return 0;
}

// ---------------------------------------------------------------------------------------------

void CopyModeHeader(Steps& s, ModeCopy form, const ModeCopyLines& lines) {
    if (form == ModeCopy::None) return;
    const bool ten = form == ModeCopy::Ten;
    // Header plus one 8-byte block descriptor: 4 + 8 = 12 bytes in the 6-byte form, 8 + 8 = 16 in
    // the 10-byte form.
    const ui8 length = ten ? 16 : 12;
    log_msg("%s", lines.get);
    dmarst("A");
    s.pass(ten ? s.ctx.utils->GetModePage10(0, 0, length) : s.ctx.utils->GetModePage6(0, 0, length));
    log_msg("%s", lines.copy);
    copybuf("RW", 0, length);
    // The mode data length is reserved in a parameter list.
    put_byte("W", 0, 0);
    // Only the 10-byte form's length field spans bytes 0 and 1; in the 6-byte form byte 1 is the
    // medium type and goes back as read.
    if (ten) put_byte("W", 1, 0);
}

// ---------------------------------------------------------------------------------------------

void ProperLunBody(Steps& s, const ProperLunRow& row) {
    s.options(kGood, row.timeout);
    if (row.noCommand) return;
    CopyModeHeader(s, row.copy, kHeaderCopyLines);
    for (ui8 lun = 0; lun < 8; ++lun) {
        // Every MODE SELECT has to send the same list from the start of the buffer, so one reset
        // before the loop would not do.
        if (row.copy != ModeCopy::None) dmarst("A");
        log_msg(" - LUN = %d should be ignored", lun);
        Cdb cdb = row.cdb;
        // Clears the LUN field before filling it: with byte 1 = 0x10 and LUN 3, 0x10 | 0x60 =
        // 0x70, so the PF bit of a MODE SELECT survives.
        cdb[1] = static_cast<ui8>((cdb[1] & 0x1F) | lun << 5);
        s.pass(SendCdb(cdb));
    }
}

i16 ProperLun(const SubTestContext& c, ui16 number, const ProperLunRow& row) {
    // Named locals keep the three texts alive until Run has logged its result.
    const CString title = CString("Validating ") + row.what + " test";
    const CString pass = CString(" - Passed validation of ") + row.what + " test";
    const CString fail = CString(" - Failed validation of ") + row.what + " test";
    return Run(c, number, {title, pass, fail}, [&](Steps& s) { ProperLunBody(s, row); });
}

// ---------------------------------------------------------------------------------------------

void FlagLinkBody(Steps& s, const FlagLinkRow& row) {
    // The copy's MODE SENSE must end GOOD too.
    if (row.copy != ModeCopy::None) s.options(kGood);
    CopyModeHeader(s, row.copy, kHeaderCopyLines);
    if (row.ignoredLine) log_msg(" - The flag and link bits should be ignored");
    s.options(kGood);
    Cdb cdb = row.cdb;
    if (!row.noLunBits) cdb[1] = static_cast<ui8>(cdb[1] | s.ctx.lunBits);
    // Link is bit 0 and flag is bit 1. The whole byte is assigned, so control bits set in the row
    // are replaced.
    cdb.control() = 0x03;
    s.pass(SendCdb(cdb));
}

i16 FlagLink(const SubTestContext& c, ui16 number, const FlagLinkRow& row) {
    return Run(c, number, row.lines, [&](Steps& s) { FlagLinkBody(s, row); });
}

// The copy form stays None, so this suits only commands that send no data; MODE SELECT needs rows
// of its own.
FlagLinkRow FlagLinkOf(const generic::Row& reserved) {
    return {.cdb = reserved.cdb, .noLunBits = reserved.noLunBits, .lines = kReservedTitleFlagLink};
}

i16 SataReservedFields(const SubTestContext& c, ui16 number, const generic::Row& row) {
    generic::Row walked = row;
    // The SATA bridge passes no control byte on: its bits 2 to 5 must be taken.
    walked.takenControlBits = 0x3C;
    return generic::ReservedFields(c, number, walked, Frame::Guarded);
}

}  // namespace m2
