// The tester abstraction. The harness's modules were written for an outside tester card; whatever
// depends on the tester rather than on the drive goes through the virtual operations of one Tester
// object (the current tester). Their order is fixed, spares included, so that every tester keeps
// the same table of operations.
//
// Besides them Tester carries the helpers the modules share: failure reports, the skip notices
// that keep the summary honest, the reservation clean-up, the drive-state loops, the write and
// read passes and data patterns (TesterTape.cpp), and the drive identification and set-up
// (DriveIdentity.cpp). Tester has no data: its state is module-level.
#pragma once

#include "compliance/framework/zedaz_types.h"
#include "platform/win32/types.h"

// The text a helper formats before it logs it or hands it to ReportError.
constexpr int TesterMessageSize = 200;
extern char TesterMessage[TesterMessageSize];
// Bytes of the tester's on-board buffer used since its pointers were reset.
extern DWORD BufferOffset;
// The tester's run counters (ClearCounters).
extern DWORD TesterRunCounters[3];

// Tape state of the helpers.
extern BYTE MediumPresent;
extern BYTE VariableBlocksWritten;
extern DWORD VariableBlocksMin;
extern DWORD VariableBlocksMax;
extern BYTE ReadPrepared;
extern BYTE RewindPrepared;
extern BYTE OptimizedPrepared;

// The source name of the tester's own failure reports.
extern const char* const TesterSource;

class Tester {
public:
    virtual ~Tester() = default;

    // ---- the virtual operations, in their fixed order --------------------------------------
    virtual bool InitializeTester() = 0;
    virtual void ReportError(const char* text) = 0;
    // Asked before every subtest with the module's one-shot flag.
    virtual bool PermitSubtest(BYTE oneShot) = 0;
    virtual bool InitHardware() = 0;
    virtual bool SpareOpB() = 0;
    virtual bool WaitReady() = 0;
    virtual void AfterReprogramWait() = 0;
    virtual void BeforeReprogramWait() = 0;
    virtual bool SetHost(DWORD initiator) = 0;
    virtual DWORD SpareOpC(DWORD a) = 0;
    virtual bool ClearCounters() = 0;
    virtual bool SpareOpD(DWORD a, DWORD b, DWORD c) = 0;
    virtual bool SpareOpE(DWORD a, DWORD b, DWORD c) = 0;
    virtual bool SpareOpF(DWORD a, DWORD b) = 0;
    virtual bool SpareOpG(DWORD a, DWORD b, DWORD c, DWORD d) = 0;
    virtual bool SpareOpH(DWORD a, DWORD b, DWORD c) = 0;
    virtual bool SpareOpI(DWORD a);
    virtual bool SpareOpJ(DWORD a, DWORD b);
    virtual bool SpareOpK(DWORD a, DWORD b);
    virtual bool SpareOpL(DWORD a, DWORD b);
    virtual bool SpareOpM(DWORD a, DWORD b, DWORD c);
    virtual bool SpareOpN(DWORD a, DWORD b);
    virtual bool SpareOpO(DWORD a, DWORD b);
    virtual bool SpareOpP(DWORD a, DWORD b, DWORD c, DWORD d) = 0;
    virtual bool SpareOpQ(DWORD a, DWORD b, DWORD c) = 0;
    virtual bool TapeAlertError(DWORD flag) = 0;
    // Waits for the drive after a code download; with checkUA the microcode-changed attention.
    virtual bool WaitForReprogram(bool checkUA) = 0;
    virtual bool LogicalUnitReset(DWORD a, DWORD b) = 0;
    virtual bool TargetReset() = 0;
    virtual bool SpareOpR() = 0;
    // The drive set-up before the first module (DriveIdentity.cpp).
    virtual bool SetEepromDefaults();
    virtual bool ContinueAfterSetup();
    virtual bool ClearReservations();
    // Test kind 1 fixed-block, 0 variable-block.
    virtual void LogDisconnectModeFor(int kind);
    virtual void LogDisconnectMode();
    virtual void BeginWritePass(int fixedBlocks);
    virtual void BeginReadPass();
    virtual void EndPass();
    virtual bool SetTransferParameters(DWORD offset, DWORD period, DWORD width, DWORD options);
    virtual bool FinishTesting();
    virtual void SpareOpS();
    virtual bool SpareOpT(DWORD a, DWORD b, DWORD c);
    virtual bool SpareOpU(DWORD a, DWORD b);
    virtual bool SpareOpV(DWORD a);
    virtual void SpareOpW();
    virtual DWORD SpareOpX(DWORD a);
    virtual DWORD SpareOpY(DWORD a);
    virtual bool SpareOpZ();
    virtual void ResetBufferOffset();
    virtual void ReserveBufferSpace(DWORD bytes);
    virtual DWORD AdvanceBufferOffset(DWORD bytes);

    // ---- failure reports --------------------------------------------------------------------
    // "Failure at Line %ld in %s" to ReportError (toReportError) or the standard log; false.
    bool ReportFailure(const char* sourceFile, LONG line, bool toReportError);

    // ---- skip notices: true (after the notice) when the caller skips its n subtests ----------
    bool SkipIfNoTape(DWORD n);
    bool SkipNeedsTapeCommands(DWORD n);
    bool SkipForFirmwareBug();
    bool SkipForFirmwareNotImplemented();
    bool SkipFor600Products(DWORD n);
    bool SkipFor220Or320Products(DWORD n);
    bool SkipForSasPerIni(DWORD n);
    bool SkipForParallelHvrk600();
    bool SkipForFibre();
    bool SkipForSas();
    bool SkipUnlessSas();
    bool SkipForSasNeedsWork();
    bool SkipForScsiNeedsWork();
    bool SkipForHostAdapter();
    bool SkipForInformationUnits(DWORD n);

    // ---- predicates and small helpers --------------------------------------------------------
    bool UseSasMultipleOf4();
    bool SkipSasDataCompare();
    static DWORD RoundUpToMultipleOf4(DWORD n);
    void AlignWritePointer();
    void AlignReadPointer();
    static DWORD LookupPair(DWORD key, const DWORD (*table)[2], DWORD count);
    void WriteCdbLogText(const char* text);
    void LogPassBanner(bool isRead);
    void ReportIoTimeout();

    // ---- tape helpers (TesterTape.cpp) --------------------------------------------------------
    // Brings the drive to GOOD status (or finds no medium when none is wanted); with
    // setBlockSize the block length follows (DriveFixedBlockSize for fixed 1, else variable).
    bool LoopUntilGoodStatus(bool setBlockSize, BYTE fixed);
    bool ClearUnitAttention();
    // The operator's medium prompt; true when a unit attention reports a change.
    bool WaitForMedia(BYTE noMedium);
    bool CheckMicrocodeChangedUA(bool expected);
    bool CheckResetSense();
    bool CheckResetUnitAttentions();
    bool LogicalUnitResetAndCheck(const ui8* cdb16);
    BYTE GetNumberOfAdditionalPartitions();
    BYTE CountTestPartitions(BYTE additional, const BYTE* list6);
    bool LocateToPartition(BYTE enabled, const BYTE* list6, int index);
    bool WriteVariableBlocks(DWORD first, DWORD limit, bool stamp);
    bool WriteBlockStamp(DWORD number, DWORD size);
    bool WroteVariableBlocksPreviously(DWORD first, DWORD limit, bool exact);
    void RememberVariableBlocks(DWORD first, DWORD limit);
    bool WriteFixedBlocks64K();
    bool ReadFixedBlocks64K();
    bool PrepareFor(int kind);
    bool PrepareOnce(int kind);
    bool RewindAndReadBlock(DWORD number, DWORD length);
    bool CheckReadData(DWORD start, DWORD bytesRead, DWORD number, bool checkAfter);
    bool FillWriteBuffer(WORD seed);
    bool FillWriteBufferDefaultSeed();
    void LogDataPattern();
    bool CheckTapeAlertFlag(DWORD flag);
    DWORD FindUnsupportedLun(DWORD start);
    DWORD FirstUnsupportedLun();
    bool CheckLunInquiry(DWORD lunHigh, DWORD lunLow, DWORD secondHigh, DWORD secondLow);

    // ---- identification (DriveIdentity.cpp) ---------------------------------------------------
    bool ValidateDevIdVendorIdPage();
    // label "Logical Unit", "Fibre Port" or "Sas Port".
    bool ValidateDevIdNaaPage(const char* label, bool port, bool sas);
    bool ValidateDevIdRelPortPage();
    void PrintDriveInformation();
    void LogLogoutAfterLos();

protected:
    // ReportFailure of the tester's own source, to ReportError.
    bool failAt(LONG line);
};
