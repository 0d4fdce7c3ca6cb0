// The miscellaneous drive behaviours: MiscVrk2Morvale (25 sub-tests, misc.cpp) and
// MiscVrk3Morvale (39: four replaced, fourteen added, misc_gen3.cpp), run in groups by the medium
// the drive holds (misc_runner.h).
#pragma once

#include "compliance/tests/native_b/misc_runner.h"

class MiscVrk2Morvale : public StagedTest {
public:
    MiscVrk2Morvale() : MiscVrk2Morvale(0) {}
    explicit MiscVrk2Morvale(ui8 lunBits) : StagedTest(lunBits, {Helper::LinkedA, Helper::Watchdog}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("miscVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "miscVrk2Morvale.val"; }

    // Slots 1 to 25 (the run numbers are the groups' numbers: misc.cpp).
    virtual i16 UnsupportedCommands(ui16 n);
    virtual i16 EraseWriteProtected(ui16 n);
    virtual i16 WriteWriteProtected(ui16 n);
    virtual i16 FilemarksWriteProtected(ui16 n);
    virtual i16 LoadRejection(ui16 n);
    virtual i16 TurRejection(ui16 n);
    virtual i16 EraseRejection(ui16 n);
    virtual i16 LocateRejection(ui16 n);
    virtual i16 RewindRejection(ui16 n);
    virtual i16 SpaceRejection(ui16 n);
    virtual i16 FilemarkRejection(ui16 n);
    virtual i16 DensityRejection(ui16 n);
    virtual i16 NonMediaAccess(ui16 n);
    virtual i16 UniqueLun(ui16 n);
    virtual i16 DmaCollision(ui16 n);
    virtual i16 DensityMediaVrk1(ui16 n);
    virtual i16 Vrk1DensityCode(ui16 n);
    virtual i16 DensityMediaTq160(ui16 n);
    virtual i16 MediaAccessRejection(ui16 n);
    virtual i16 Reselection(ui16 n);
    virtual i16 UnsupportedCommand07(ui16 n);
    virtual i16 SuspectReset(ui16 n);
    virtual i16 ExhaustiveResets(ui16 n);
    virtual i16 ReadWriteTransition(ui16 n);
    virtual i16 WritingAfterEod(ui16 n);
};

class MiscVrk3Morvale : public MiscVrk2Morvale {
public:
    MiscVrk3Morvale() : MiscVrk2Morvale(0) {}
    explicit MiscVrk3Morvale(ui8 lunBits) : MiscVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Misc"); }
    CString PrintHeader() override { return NativeHeader("miscVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "miscVrk3Morvale.val"; }

    i16 UnsupportedCommands(ui16 n) override;
    i16 NonMediaAccess(ui16 n) override;
    i16 Vrk1DensityCode(ui16 n) override;
    i16 DensityMediaTq160(ui16 n) override;
    // Slots 26 to 39.
    virtual i16 InquiryWhileCalibrating(ui16 n);
    virtual i16 WriteProtectBuffered(ui16 n);
    virtual i16 DensityMediaVrk3(ui16 n);
    virtual i16 ModeSenseWpBit(ui16 n);
    virtual i16 CommandsDuringBusy(ui16 n);
    virtual i16 Tq160DensityCode(ui16 n);
    virtual i16 Vrk1WriteRejection(ui16 n);
    virtual i16 Tq160WriteRejection(ui16 n);
    virtual i16 DegaussedDeviceAttributes(ui16 n);
    virtual i16 DegaussedMediumAttributes(ui16 n);
    virtual i16 CleanBitOnModePage(ui16 n);
    virtual i16 IntermediateStatus(ui16 n);
    virtual i16 DownloadWhileCalibrating(ui16 n);
    virtual i16 CleaningTapeAlert(ui16 n);

protected:
    // The run groups. A layer whose runner logs no banner for the cleaning-rejection wait (50) and
    // leaves the index alone there passes false.
    static std::vector<staged::Stage<MiscVrk3Morvale>> Stages(bool numbered50 = true);
};

// The density support descriptor data REPORT DENSITY SUPPORT returns for a medium (56 bytes).
std::vector<ui8> DensityReply(const ui8 (&head)[20], const char* organization, const char* name,
                              const char* description);
// REPORT DENSITY SUPPORT with the MEDIA bit, compared byte by byte with the expected reply.
void DensityMediaBody(Steps& s, const std::vector<ui8>& expected);
// The opcodes and commands of the non-media access tests: the command each accepted opcode is
// given (0x1D, 0x4C, 0x5E, 0x5F, 0xA0, 0xA3, 0xA4 have their own).
void NonMediaCommand(Steps& s, ui8 opcode);
// The accepted opcodes of a command set without a medium: the media-access ones refused with
// 02/3A/00, the others accepted (generation 3's list 3, the SATA bridge's list 4).
void MiscNonMediaBody(Steps& s, int commandSet);
// Every opcode the command set does not accept must be refused with 05/20/00.
void MiscUnsupportedBody(Steps& s, int commandSet);
// The same without the opcodes that are never sent.
void MiscUnsupportedBody(Steps& s, int commandSet, std::initializer_list<ui8> neverSent);
// LOG SENSE of the TapeAlert page: its byte (the flag's value) must be v; a read clears the flag.
void MiscTapeAlertIs(Steps& s, ui32 byte, ui8 v);
// The drive emptied, a written cartridge asked of the operator, then 10 s while it loads and
// calibrates.
void MiscInsertForCalibration(Steps& s);
