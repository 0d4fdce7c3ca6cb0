// The harness parameters: process-wide variables named after their ini keys, set to their defaults
// by SetDefaults at the start of every run and then read from the run's ini file by the loaders.
// A key that is absent leaves the default in place. Parameters marked "kept" are not touched by
// SetDefaults: they start at 0 or empty and keep the value of an earlier run in the same process.
#pragma once

#include "platform/afx/core/afx.h"
#include "platform/win32/types.h"
#include "zedaz/IniSection.h"

// Section "Zedaz Test Execution Parameters" (GetExecutionSectionName).
extern DWORD MasterTestLoops;  // 0 loops until an error or a stop

// Section "CommonValidator Parameters".
extern CString OutputFilename;     // standard log, created anew each run
extern CString CDBOutputFilename;  // kept; no default name
extern BYTE LogCDBs;
extern LONG OutputVerboseMode;     // level threshold of the standard log; at most 4
extern BYTE OutputTimestamp;
extern DWORD ZEdazDebugLevel;      // 0, 2, 3, 4, 5 or 6
extern CString MiscErrorControl;
extern DWORD MiscMaxFailures;
extern BYTE MiscPowerOffOnPrompt;
extern WORD MiscCmndFrequencyWaitingForReady;  // milliseconds between polls
extern BYTE DriveLUN;
extern WORD InitImmediateCmndTimeout;  // seconds, as are the time-outs below
extern WORD InitDumpCmndTimeout;
extern WORD InitCoadloadCmndTimeout;
extern WORD InitCmndTimeout;
extern WORD InitRewindTimeout;
extern WORD InitSpaceTimeout;
extern DWORD InitDriveReadyTimeout;
extern DWORD TargetType;  // 0 to 10
extern BYTE AskUserToTakeADump;
extern BYTE AskUserToLoadTape;
extern BYTE SasVarWriteBlockSizeOnlyMultiple4;
extern BYTE SasSkipThisTest;
extern BYTE SasNoDataCompare;

// Section "CommonZedaz Parameters": the data patterns of the write buffer.
extern BYTE DataPatternFill8b;
extern DWORD Fill8b0, Fill8b1, Fill8b2, Fill8b3, Fill8b4, Fill8b5, Fill8b6, Fill8b7;
extern BYTE DataPatternFillbcb;
extern DWORD Fillbcb0, Fillbcb1, Fillbcb2, Fillbcb3;
extern BYTE DataPatternFillbcdw;
extern DWORD Fillbcdw0, Fillbcdw1, Fillbcdw2, Fillbcdw3;
extern BYTE DataPatternFillbcw;
extern DWORD Fillbcw0, Fillbcw1, Fillbcw2, Fillbcw3;
extern BYTE DataPatternFillbyte;
extern DWORD Fillbyte0, Fillbyte1, Fillbyte2;
extern BYTE DataPatternFilld;
extern DWORD Filld0, Filld1, Filld2;
extern BYTE DataPatternFilli;
extern DWORD Filli0, Filli1, Filli2;
extern BYTE DataPatternFillk;
extern CString Fillk0;
extern DWORD Fillk1, Fillk2;
extern BYTE DataPatternFillpr;
extern DWORD Fillpr0, Fillpr1, Fillpr2;
extern BYTE DataPatternLoadbinbuf;
extern CString Loadbinbuf0;
extern DWORD Loadbinbuf1, Loadbinbuf2, Loadbinbuf3;

// "Zedaz FixedWriteRead Test Parameters".
extern DWORD FixedWriteReadPassCount, FixedWriteReadTotalBlockCount, FixedWriteReadMinBlockCount,
    FixedWriteReadMaxBlockCount, FixedWriteReadBlockSize, FixedWriteReadSeed;
extern BYTE FixedWriteReadCompression, FixedWriteReadOnlyRead, FixedWriteReadOnlyWrite, FixedWriteReadBlockIds,
    FixedWriteReadBlockIdsSize, FixedWriteReadNoDisconnect;
extern BYTE FixedWriteReadInjectWrHoles, FixedWriteReadInjectRdHoles, FixedWriteReadHeadClog;  // kept
extern DWORD FixedWriteReadForceErasureChance, FixedWriteReadForcePartialChance;              // kept

// "Zedaz VarWriteRead Test Parameters".
extern DWORD VariableWriteReadPassCount, VariableWriteReadTotalBlockCount, VariableWriteReadMinBlockSize,
    VariableWriteReadMaxBlockSize, VariableWriteReadSeed;
extern BYTE VariableWriteReadCompression, VariableWriteReadCompare, VariableWriteReadBlockIds,
    VariableWriteReadBlockIdsSize, VariableWriteReadOnlyRead, VariableWriteReadOnlyWrite, VariableWriteReadVerify,
    VariableWriteReadNoDisconnect;
extern BYTE VariableWriteReadInjectWrHoles, VariableWriteReadInjectRdHoles, VariableWriteReadHeadClog;  // kept
extern DWORD VariableWriteReadForceErasureChance, VariableWriteReadForcePartialChance;                 // kept

// "Zedaz ComTest Test Parameters".
extern DWORD ComTestPassCount, ComTestTotalBlockCount, ComTestMinBlockSize, ComTestMaxBlockSize, ComTestSeed,
    ComTestForceErasureChance, ComTestForcePartialChance, ComTestDensity, ComTestSpaceCount, ComTestMaxFMsPerCmd,
    ComTestMaxNumBlksToBackUp, ComTestFixedWriteMaxSameSize, ComTestFixedWriteMaxBlksPerCmd;
extern BYTE ComTestInjectWrHoles, ComTestInjectRdHoles, ComTestHeadClog, ComTestVarBlockWriting,
    ComTestVarBlockReading, ComTestFixedBlockWriting, ComTestFixedBlockReading, ComTestSpacing, ComTestForceDensity,
    ComTestNoDisconnect;
extern CString ComTestChanceWriteFM, ComTestChanceCheckPosDuringVar, ComTestChanceCheckPosDuringFixed,
    ComTestChanceRandomVar, ComTestChanceRandomFixed, ComTestChanceImmed, ComTestChanceReposition,
    ComTestChanceVerify, ComTestChanceSILI;

// "Zedaz OddTest Test Parameters" and "Zedaz OddTest Variable Test Parameters".
extern DWORD OddTestPassCount, OddTestWritePasses, OddTestFactor;
extern BYTE OddTestVariableModeOnly;
extern DWORD OddTestVariablePassCount;
extern BYTE OddTestVariableBurstSizeUnlimited, OddTestVariableBurstSize4K, OddTestVariableBurstSize8K,
    OddTestVariableBurstSize16K, OddTestVariableBurstSize32K, OddTestVariableBurstSize64K,
    OddTestVariableBurstSize128K;

// "Zedaz Reserve Test Parameters".
extern BYTE Reserve3rdParty;

// "Zedaz Residual Test Parameters".
extern DWORD ResidualPassCount, ResidualTotalBlockCount, ResidualBlockSize, ResidualWritePasses,
    ResidualStartingBlockSizeOnRead;
extern BYTE ResidualCheckBytesRead, ResidualVerifyPass;

// "Zedaz SiliTest Test Parameters".
extern DWORD SiliTestPassCount, SiliTestTotalBlockCount, SiliTestMinBlockSize, SiliTestMaxBlockSize,
    SiliTestWritePasses, SiliTestSeed;

// "Zedaz LocateRead Test Parameters".
extern DWORD LocateReadSeed, LocateReadNumberOfLocates, LocateReadLocatesPerRewind;
extern BYTE LocateReadUnloadTape;
extern CString LocateReadPercentageOfLocatesThatRead;

// "Zedaz CodeDownload Test Parameters".
extern CString CodeDownloadFileName;
extern DWORD CodeDownloadDriveType;

// "Zedaz TrackTurn Test Parameters".
extern DWORD TrackTurnTestPassCount, TrackTurnTestStartingTrack, TrackTurnTestNumberOfTurns;
extern BYTE TrackTurnTestDoEndOfOddTracks;
extern BYTE TrackTurnTestDoEndOfEvenTracks;  // kept

// "Zedaz TapeCmds Test Parameters".
extern BYTE TapeCmdsWriteReadBlockIds;

// The clamped maxima as the ini file gave them, before LoadTestParameters lowered them to the
// adapter's maximum transfer (for the modules' report lines).
extern DWORD IniFixedWriteReadMaxBlockCount;
extern DWORD IniVariableWriteReadMaxBlockSize;
extern DWORD IniComTestMaxBlockSize;
extern DWORD IniComTestFixedWriteMaxBlksPerCmd;
extern DWORD IniSiliTestMaxBlockSize;

// Keys of the other tester types (an HBAZedaz run never reads them).
// "CommonScsi Parameters" (types 0 and 1); InitIID also in "CommonFibre Parameters".
extern DWORD InitIID, DriveTID;
extern BYTE MiscGiveBusAReset, MiscResetBeforeEachTest, PressAnyKeyToContinue;
extern DWORD MiscResetTimeoutSelectionDelay;
extern CString BusMode;
// "ScsiZedaz Parameters".
extern DWORD Offset, Period, Width, Params;
// "ScsiVal Parameters" and its test sections.
extern DWORD InitBusFreeDelay, DriveFixedBlockSize, DriveFixedTestBlocks, DriveVariableTestBytes, ResetHoldTime;
extern BYTE SelectionAbortMsg, SelectionBusResetMsg, SelectionInitErrorMsg, SelectionNoOpMsg, SelectionReservedMsg;
extern BYTE SavePtrsAbortMsg, SavePtrsBusResetMsg, SavePtrsInitErrorMsg, SavePtrsNoOpMsg, SavePtrsReservedMsg,
    SavePtrsParityMsg, SavePtrsRejectMsg;
extern BYTE DisconAbortMsg, DisconBusResetMsg, DisconInitErrorMsg, DisconNoOpMsg, DisconReservedMsg, DisconParityMsg,
    DisconRejectMsg;
extern BYTE ReselAbortMsg, ReselBusResetMsg, ReselInitErrorMsg, ReselNoOpMsg, ReselReservedMsg, ReselParityMsg,
    ReselRejectMsg;
extern BYTE AttnCmndAbortMsg, AttnCmndBusResetMsg, AttnCmndInitErrorMsg, AttnDataAbortMsg, AttnDataBusResetMsg,
    AttnDataInitErrorMsg, AttnDataNoOpMsg, AttnDataReservedMsg, AttnStatusInitErrorMsg, AttnStatusAbortMsg,
    AttnStatusBusResetMsg, AttnStatusNoOpMsg, AttnStatusReservedMsg;
extern IniStringList AttnFixedDataTable, AttnVariableDataTable, ParityDataOutFixedTable, ParityDataOutVariableTable;
// "CommonFibre Parameters" (types 2 to 5).
extern BYTE OutputZedazBusLog, TargetHardAddressing;
extern DWORD InitFabricAddress, InitNodeNameHi, InitNodeNameLo, InitPortNameHi, InitPortNameLo, InitFrameTimeout,
    TargetHardLoopID, InitRcvDataSize, FibreChip;
// "FibreVal Parameters" (types 2 and 4) and the two test sections read with it.
extern CString PDIScriptPath;
extern BYTE OutputPdiTextOnError, IssueLipResetDuringInit, GoldValidation;
extern DWORD InitTargetLipOnErrorTimeout, TapeCmdStartingReceiveDataSize, SpeedPassCount;

// ---------------------------------------------------------------------------------------------

// Every parameter to its default; clears the flags, counters and protocol state of the run.
void SetDefaults();
// 0, or the exit code (already reported through PrintTestSummary).
int Initialize(const char* inputPath, const char* versionText, bool cdbLegend);
// 0, or 29 to 36 for a file of another tester type or an obsolete one.
int ValidateIniSections();

// Every parameter the tester type reads from the ini image: the common ones, its own sections',
// and for the Zedaz testers the data patterns and the test modules'.
void LoadParameters();
void LoadCommonParameters();
void LoadPatternParameters();
void LoadTestParameters();
void LoadScsiParameters();
void LoadScsiZedazParameters();
void LoadScsiValParameters();
void LoadFibreParameters();
void LoadFibreZedazParameters();
void LoadSasParameters();
void LoadSasZedazParameters();
void LoadFibreValParameters();
void LoadSasValParameters();

// OutputFilename = the tester type's default standard log.
void GetStandardLogName();
// Code-image testers only: longer than 4 characters and ending in ".img" in any case.
bool IsCodeImagePath(const char* path);
// True when the folder exists or was created (with a screen line either way).
bool CreateLogFolder(const char* folder);
DWORD GetMaxTransferLength();
DWORD GetMaxTransferBlocks(DWORD blockSize);
// With MiscPowerOffOnPrompt: asks on the screen and returns the key; else 0 at once.
int PromptPowerCycle();

void SetCommandTimeoutParameter(WORD seconds);
void SetImmediateTimeoutParameter(WORD seconds);
void SetInitNodeNameHi(DWORD value);
void SetInitNodeNameLo(DWORD value);
void SetInitPortNameHi(DWORD value);
void SetInitPortNameLo(DWORD value);
// One entry of the command layer's per-opcode time-out table (defined with the command layer).
void SetCommandTimeoutEntry(BYTE opcode, WORD seconds);
// The standard log's threshold from OutputVerboseMode: 0 -> 2, 1 -> 3, anything else -> 4.
void ApplyVerboseMode();
bool LoadIniFile(const char* path);
// OutputFilename "ScsiVal.log" and CDBOutputFilename "CDB.log" (Initialize does not call it).
void SetFallbackLogNames();
void PrintTargetFound(DWORD targetId);
