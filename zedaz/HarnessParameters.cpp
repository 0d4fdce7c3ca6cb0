/*
 * Turns an ini file, a code image path or the dump switch into the global parameters of a run,
 * then opens the logs. One table ties ini keys to their variables, types, defaults and loader
 * groups: SetDefaults walks it to reset the values, and the Load functions walk it again, group by
 * group, to overwrite those that the file names. Initialize drives the sequence after SetDefaults
 * and SetTesterType, and a step that fails ends it through PrintTestSummary. Limits taken from the
 * device are applied after loading, while the Ini variables keep the values as loaded.
 */
#include "zedaz/HarnessParameters.h"

#include <cstring>

#include "compliance/framework/zedaz_device.h"
#include "platform/crt/convert.h"
#include "platform/crt/crt_conio.h"
#include "platform/win32/windows.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessRun.h"
#include "zedaz/HarnessUtility.h"
#include "zedaz/IniFile.h"
#include "zedaz/LogFile.h"
#include "zedaz/TestRunner.h"

// ---------------------------------------------------------------------------------------------
// The parameters.

DWORD MasterTestLoops;

// SetDefaults empties it and fills in the standard name at once; a name in the ini file then
// replaces that one.
CString OutputFilename;
CString CDBOutputFilename;
BYTE LogCDBs;
LONG OutputVerboseMode;
BYTE OutputTimestamp = 1;
DWORD ZEdazDebugLevel;
CString MiscErrorControl;
DWORD MiscMaxFailures;
BYTE MiscPowerOffOnPrompt;
WORD MiscCmndFrequencyWaitingForReady;
BYTE DriveLUN;
WORD InitImmediateCmndTimeout;
WORD InitDumpCmndTimeout;
WORD InitCoadloadCmndTimeout;
WORD InitCmndTimeout;
WORD InitRewindTimeout;
WORD InitSpaceTimeout;
DWORD InitDriveReadyTimeout;
DWORD TargetType;
BYTE AskUserToTakeADump;
// Several places write this flag and the last one wins: SetDefaults turns it on, then come the
// common section, the title and dump checks in LoadCommonParameters and, for SasVal and FibreVal,
// the TapeRequiredPrompt key. Initialize clears it for dump and code image runs, which load no ini
// file.
BYTE AskUserToLoadTape;
BYTE SasVarWriteBlockSizeOnlyMultiple4;
BYTE SasSkipThisTest;
BYTE SasNoDataCompare;

BYTE DataPatternFill8b;
DWORD Fill8b0, Fill8b1, Fill8b2, Fill8b3, Fill8b4, Fill8b5, Fill8b6, Fill8b7;
BYTE DataPatternFillbcb;
DWORD Fillbcb0, Fillbcb1, Fillbcb2, Fillbcb3;
BYTE DataPatternFillbcdw;
DWORD Fillbcdw0, Fillbcdw1, Fillbcdw2, Fillbcdw3;
BYTE DataPatternFillbcw;
DWORD Fillbcw0, Fillbcw1, Fillbcw2, Fillbcw3;
BYTE DataPatternFillbyte;
DWORD Fillbyte0, Fillbyte1, Fillbyte2;
BYTE DataPatternFilld;
DWORD Filld0, Filld1, Filld2;
BYTE DataPatternFilli;
DWORD Filli0, Filli1, Filli2;
BYTE DataPatternFillk;
CString Fillk0;
DWORD Fillk1, Fillk2;
BYTE DataPatternFillpr;
DWORD Fillpr0, Fillpr1, Fillpr2;
BYTE DataPatternLoadbinbuf;
CString Loadbinbuf0;
DWORD Loadbinbuf1, Loadbinbuf2, Loadbinbuf3;

DWORD FixedWriteReadPassCount, FixedWriteReadTotalBlockCount, FixedWriteReadMinBlockCount, FixedWriteReadMaxBlockCount,
    FixedWriteReadBlockSize, FixedWriteReadSeed;
BYTE FixedWriteReadCompression, FixedWriteReadOnlyRead, FixedWriteReadOnlyWrite, FixedWriteReadBlockIds,
    FixedWriteReadBlockIdsSize, FixedWriteReadNoDisconnect;
// These three flags and the two chances below hold their values from run to run, unlike the
// ComTest variables with the same endings, which SetDefaults resets. The VariableWriteRead set
// behaves like this one.
BYTE FixedWriteReadInjectWrHoles, FixedWriteReadInjectRdHoles, FixedWriteReadHeadClog;
DWORD FixedWriteReadForceErasureChance, FixedWriteReadForcePartialChance;

DWORD VariableWriteReadPassCount, VariableWriteReadTotalBlockCount, VariableWriteReadMinBlockSize,
    VariableWriteReadMaxBlockSize, VariableWriteReadSeed;
BYTE VariableWriteReadCompression, VariableWriteReadCompare, VariableWriteReadBlockIds, VariableWriteReadBlockIdsSize,
    VariableWriteReadOnlyRead, VariableWriteReadOnlyWrite, VariableWriteReadVerify, VariableWriteReadNoDisconnect;
BYTE VariableWriteReadInjectWrHoles, VariableWriteReadInjectRdHoles, VariableWriteReadHeadClog;
DWORD VariableWriteReadForceErasureChance, VariableWriteReadForcePartialChance;

DWORD ComTestPassCount, ComTestTotalBlockCount, ComTestMinBlockSize, ComTestMaxBlockSize, ComTestSeed,
    ComTestForceErasureChance, ComTestForcePartialChance, ComTestDensity, ComTestSpaceCount, ComTestMaxFMsPerCmd,
    ComTestMaxNumBlksToBackUp, ComTestFixedWriteMaxSameSize, ComTestFixedWriteMaxBlksPerCmd;
BYTE ComTestInjectWrHoles, ComTestInjectRdHoles, ComTestHeadClog, ComTestVarBlockWriting, ComTestVarBlockReading,
    ComTestFixedBlockWriting, ComTestFixedBlockReading, ComTestSpacing, ComTestForceDensity, ComTestNoDisconnect;
CString ComTestChanceWriteFM, ComTestChanceCheckPosDuringVar, ComTestChanceCheckPosDuringFixed, ComTestChanceRandomVar,
    ComTestChanceRandomFixed, ComTestChanceImmed, ComTestChanceReposition, ComTestChanceVerify, ComTestChanceSILI;

DWORD OddTestPassCount, OddTestWritePasses, OddTestFactor;
BYTE OddTestVariableModeOnly;
DWORD OddTestVariablePassCount;
BYTE OddTestVariableBurstSizeUnlimited, OddTestVariableBurstSize4K, OddTestVariableBurstSize8K,
    OddTestVariableBurstSize16K, OddTestVariableBurstSize32K, OddTestVariableBurstSize64K, OddTestVariableBurstSize128K;

BYTE Reserve3rdParty;

DWORD ResidualPassCount, ResidualTotalBlockCount, ResidualBlockSize, ResidualWritePasses,
    ResidualStartingBlockSizeOnRead;
BYTE ResidualCheckBytesRead, ResidualVerifyPass;

DWORD SiliTestPassCount, SiliTestTotalBlockCount, SiliTestMinBlockSize, SiliTestMaxBlockSize, SiliTestWritePasses,
    SiliTestSeed;

DWORD LocateReadSeed, LocateReadNumberOfLocates, LocateReadLocatesPerRewind;
BYTE LocateReadUnloadTape;
CString LocateReadPercentageOfLocatesThatRead;

CString CodeDownloadFileName;
DWORD CodeDownloadDriveType;

DWORD TrackTurnTestPassCount, TrackTurnTestStartingTrack, TrackTurnTestNumberOfTurns;
BYTE TrackTurnTestDoEndOfOddTracks;
BYTE TrackTurnTestDoEndOfEvenTracks;

BYTE TapeCmdsWriteReadBlockIds;

// The limits as the ini file or the defaults gave them, copied before LoadTestParameters lowers
// the working variables to what the adapter can transfer. Compare the two to see whether a limit
// was applied.
DWORD IniFixedWriteReadMaxBlockCount;
DWORD IniVariableWriteReadMaxBlockSize;
DWORD IniComTestMaxBlockSize;
DWORD IniComTestFixedWriteMaxBlksPerCmd;
DWORD IniSiliTestMaxBlockSize;

// InitIID serves SCSI and fibre testers: its default 7 comes from the SCSI row, and
// LoadFibreParameters reads it again under its own range rule. DriveTID has rows in three groups;
// SetDefaults applies them in turn and the last one wins, so their defaults must stay equal, as
// they are now at 0.
DWORD InitIID, DriveTID;
BYTE MiscGiveBusAReset, MiscResetBeforeEachTest, PressAnyKeyToContinue;
DWORD MiscResetTimeoutSelectionDelay;
CString BusMode;
DWORD Offset, Period, Width, Params;
DWORD InitBusFreeDelay, DriveFixedBlockSize, DriveFixedTestBlocks, DriveVariableTestBytes, ResetHoldTime;
BYTE SelectionAbortMsg, SelectionBusResetMsg, SelectionInitErrorMsg, SelectionNoOpMsg, SelectionReservedMsg;
BYTE SavePtrsAbortMsg, SavePtrsBusResetMsg, SavePtrsInitErrorMsg, SavePtrsNoOpMsg, SavePtrsReservedMsg,
    SavePtrsParityMsg, SavePtrsRejectMsg;
BYTE DisconAbortMsg, DisconBusResetMsg, DisconInitErrorMsg, DisconNoOpMsg, DisconReservedMsg, DisconParityMsg,
    DisconRejectMsg;
BYTE ReselAbortMsg, ReselBusResetMsg, ReselInitErrorMsg, ReselNoOpMsg, ReselReservedMsg, ReselParityMsg,
    ReselRejectMsg;
BYTE AttnCmndAbortMsg, AttnCmndBusResetMsg, AttnCmndInitErrorMsg, AttnDataAbortMsg, AttnDataBusResetMsg,
    AttnDataInitErrorMsg, AttnDataNoOpMsg, AttnDataReservedMsg, AttnStatusInitErrorMsg, AttnStatusAbortMsg,
    AttnStatusBusResetMsg, AttnStatusNoOpMsg, AttnStatusReservedMsg;
IniStringList AttnFixedDataTable, AttnVariableDataTable, ParityDataOutFixedTable, ParityDataOutVariableTable;
BYTE OutputZedazBusLog, TargetHardAddressing;
DWORD InitFabricAddress, InitNodeNameHi, InitNodeNameLo, InitPortNameHi, InitPortNameLo, InitFrameTimeout,
    TargetHardLoopID, InitRcvDataSize, FibreChip;
CString PDIScriptPath;
BYTE OutputPdiTextOnError, IssueLipResetDuringInit, GoldValidation;
DWORD InitTargetLipOnErrorTimeout, TapeCmdStartingReceiveDataSize, SpeedPassCount;

// ---------------------------------------------------------------------------------------------
// The table of keys: section, key, type, variable, default, and the loader that reads it.

namespace {

// Tells setDefault and load what type stands behind a row's untyped target. They cast by it alone,
// so a wrong kind corrupts memory: Unsigned on a WORD would write four bytes into two. Unsigned8
// and Bool both mean a BYTE, but the first is read as a number and the second through GetBool.
enum class Kind { Unsigned, Unsigned16, Unsigned8, Signed, Bool, Text, Values };

// Which loader reads a key. Custom keys get their default here but are read by hand (a range
// rule, a screen line, or a variable shared between sections).
enum class Group {
    // The enum is scoped, so its names do not clash with the tester types of the same spelling,
    // and the values differ: Group::ScsiVal is 6, while the tester type ScsiVal is 0. Do not
    // convert one into the other.
    Execution, Common, Pattern, Test, Scsi, ScsiZedaz, ScsiVal, Fibre, FibreZedaz, SasZedaz, FibreVal,
    FibreValOnly, Custom
};

// One row of the table. It holds the address of a variable, not its value, so the same row serves
// both resetting and loading.
struct Param {
    Group group;
    const char* section;  // nullptr: the tester type's execution section
    const char* key;
    Kind kind;
    void* target;
    DWORD number;        // default of numbers and bools
    const char* text;    // default of texts
    bool kept;           // not reset by SetDefaults
};

constexpr DWORD T = 1, F = 0;

// The key is the spelling of the variable itself, through #k, so renaming a variable also renames
// its key and existing ini files stop setting it. Choose the macro by the variable's declared
// type, since the compiler cannot check it behind the void pointer.
#define U(g, s, k, d) {Group::g, s, #k, Kind::Unsigned, &k, d, nullptr, false}
#define U16(g, s, k, d) {Group::g, s, #k, Kind::Unsigned16, &k, d, nullptr, false}
#define U8(g, s, k, d) {Group::g, s, #k, Kind::Unsigned8, &k, d, nullptr, false}
#define B(g, s, k, d) {Group::g, s, #k, Kind::Bool, &k, d, nullptr, false}
#define S(g, s, k, d) {Group::g, s, #k, Kind::Text, &k, 0, d, false}
// The forms ending in K mark kept rows. Their variables start at zero or empty with the process
// and then hold the last value loaded or set, until a later file names the key; the default in the
// row is not applied.
#define UK(g, s, k) {Group::g, s, #k, Kind::Unsigned, &k, 0, nullptr, true}
#define BK(g, s, k) {Group::g, s, #k, Kind::Bool, &k, 0, nullptr, true}
#define SK(g, s, k) {Group::g, s, #k, Kind::Text, &k, 0, "", true}
#define V(g, s, k) {Group::g, s, #k, Kind::Values, &k, 0, nullptr, false}

// ValidateIniSections builds some of these names itself by adding " Parameters" to a short name,
// so a change of spelling here needs the same change there.
constexpr const char* kCommon = "CommonValidator Parameters";
constexpr const char* kPattern = "CommonZedaz Parameters";
constexpr const char* kFixed = "Zedaz FixedWriteRead Test Parameters";
constexpr const char* kVar = "Zedaz VarWriteRead Test Parameters";
constexpr const char* kComTest = "Zedaz ComTest Test Parameters";
constexpr const char* kOdd = "Zedaz OddTest Test Parameters";
constexpr const char* kOddVar = "Zedaz OddTest Variable Test Parameters";
constexpr const char* kReserve = "Zedaz Reserve Test Parameters";
constexpr const char* kResidual = "Zedaz Residual Test Parameters";
constexpr const char* kSili = "Zedaz SiliTest Test Parameters";
constexpr const char* kLocate = "Zedaz LocateRead Test Parameters";
constexpr const char* kDownload = "Zedaz CodeDownload Test Parameters";
constexpr const char* kTrackTurn = "Zedaz TrackTurn Test Parameters";
constexpr const char* kTapeCmds = "Zedaz TapeCmds Test Parameters";
constexpr const char* kScsi = "CommonScsi Parameters";
constexpr const char* kScsiZedaz = "ScsiZedaz Parameters";
constexpr const char* kScsiVal = "ScsiVal Parameters";
constexpr const char* kSelection = "ScsiVal Selection Test Parameters";
constexpr const char* kDiscon = "ScsiVal Disconnection Test Parameters";
constexpr const char* kResel = "ScsiVal Reselection Test Parameters";
constexpr const char* kAttn = "ScsiVal Attention Test Parameters";
constexpr const char* kReset = "ScsiVal Reset Test Parameters";
constexpr const char* kParity = "ScsiVal Parity Test Parameters";
constexpr const char* kFibre = "CommonFibre Parameters";
constexpr const char* kFibreZedaz = "FibreZedaz Parameters";
constexpr const char* kSasZedaz = "SasZedaz Parameters";
constexpr const char* kFibreVal = "FibreVal Parameters";
// Differs from kTapeCmds by one letter and is another section: this one is read for FibreVal and
// SasVal, the other for the four Zedaz types.
constexpr const char* kTapeCmd = "Zedaz TapeCmd Test Parameters";
constexpr const char* kSpeed = "Zedaz Speed Test Parameters";

// Example of a row's life: SetDefaults sets FixedWriteReadMaxBlockCount to 256, LoadTestParameters
// may replace that from the kFixed section, and then lowers it to the adapter's limit. A new row
// needs a group that the wanted tester type loads, or it gets its default and nothing else.
const Param kParams[] = {
    U(Execution, nullptr, MasterTestLoops, 1),

    {Group::Custom, kCommon, "OutputFilename", Kind::Text, &OutputFilename, 0, "", false},
    SK(Custom, kCommon, CDBOutputFilename),
    B(Common, kCommon, LogCDBs, F),
    {Group::Custom, kCommon, "OutputVerboseMode", Kind::Signed, &OutputVerboseMode, 4, nullptr, false},
    B(Common, kCommon, OutputTimestamp, T),
    {Group::Custom, kCommon, "ZEdazDebugLevel", Kind::Unsigned, &ZEdazDebugLevel, 0, nullptr, false},
    S(Common, kCommon, MiscErrorControl, "halt"),
    U(Common, kCommon, MiscMaxFailures, 50),
    B(Common, kCommon, MiscPowerOffOnPrompt, F),
    U16(Common, kCommon, MiscCmndFrequencyWaitingForReady, 2000),
    U8(Common, kCommon, DriveLUN, 0),
    U16(Common, kCommon, InitImmediateCmndTimeout, 3),
    U16(Common, kCommon, InitDumpCmndTimeout, 480),
    U16(Common, kCommon, InitCoadloadCmndTimeout, 10),
    U16(Common, kCommon, InitCmndTimeout, 240),
    U16(Common, kCommon, InitRewindTimeout, 600),
    U16(Common, kCommon, InitSpaceTimeout, 1200),
    U(Common, kCommon, InitDriveReadyTimeout, 240),
    {Group::Custom, kCommon, "TargetType", Kind::Unsigned, &TargetType, 0, nullptr, false},
    B(Common, kCommon, AskUserToTakeADump, F),
    B(Common, kCommon, AskUserToLoadTape, T),
    B(Common, kCommon, SasVarWriteBlockSizeOnlyMultiple4, F),
    B(Common, kCommon, SasSkipThisTest, F),
    {Group::Custom, kCommon, "SasNoDataCompare", Kind::Bool, &SasNoDataCompare, F, nullptr, false},

    B(Pattern, kPattern, DataPatternFill8b, F),
    U(Pattern, kPattern, Fill8b0, 0), U(Pattern, kPattern, Fill8b1, 1), U(Pattern, kPattern, Fill8b2, 2),
    U(Pattern, kPattern, Fill8b3, 3), U(Pattern, kPattern, Fill8b4, 4), U(Pattern, kPattern, Fill8b5, 5),
    U(Pattern, kPattern, Fill8b6, 6), U(Pattern, kPattern, Fill8b7, 7),
    B(Pattern, kPattern, DataPatternFillbcb, F),
    U(Pattern, kPattern, Fillbcb0, 0), U(Pattern, kPattern, Fillbcb1, 4), U(Pattern, kPattern, Fillbcb2, 0),
    U(Pattern, kPattern, Fillbcb3, 0),
    B(Pattern, kPattern, DataPatternFillbcdw, F),
    U(Pattern, kPattern, Fillbcdw0, 0), U(Pattern, kPattern, Fillbcdw1, 8), U(Pattern, kPattern, Fillbcdw2, 0),
    U(Pattern, kPattern, Fillbcdw3, 0),
    B(Pattern, kPattern, DataPatternFillbcw, F),
    U(Pattern, kPattern, Fillbcw0, 0), U(Pattern, kPattern, Fillbcw1, 6), U(Pattern, kPattern, Fillbcw2, 0),
    U(Pattern, kPattern, Fillbcw3, 0),
    B(Pattern, kPattern, DataPatternFillbyte, F),
    U(Pattern, kPattern, Fillbyte0, 0), U(Pattern, kPattern, Fillbyte1, 0), U(Pattern, kPattern, Fillbyte2, 0),
    B(Pattern, kPattern, DataPatternFilld, F),
    U(Pattern, kPattern, Filld0, 0), U(Pattern, kPattern, Filld1, 0), U(Pattern, kPattern, Filld2, 0),
    B(Pattern, kPattern, DataPatternFilli, F),
    U(Pattern, kPattern, Filli0, 0), U(Pattern, kPattern, Filli1, 0), U(Pattern, kPattern, Filli2, 0),
    B(Pattern, kPattern, DataPatternFillk, F),
    S(Pattern, kPattern, Fillk0, "0123456789"), U(Pattern, kPattern, Fillk1, 0), U(Pattern, kPattern, Fillk2, 0),
    B(Pattern, kPattern, DataPatternFillpr, F),
    U(Pattern, kPattern, Fillpr0, 665), U(Pattern, kPattern, Fillpr1, 0), U(Pattern, kPattern, Fillpr2, 0),
    B(Pattern, kPattern, DataPatternLoadbinbuf, F),
    S(Pattern, kPattern, Loadbinbuf0, "rand.bin"), U(Pattern, kPattern, Loadbinbuf1, 0),
    U(Pattern, kPattern, Loadbinbuf2, 0), U(Pattern, kPattern, Loadbinbuf3, 0),

    U(Test, kFixed, FixedWriteReadPassCount, 0), U(Test, kFixed, FixedWriteReadTotalBlockCount, 0),
    U(Test, kFixed, FixedWriteReadMinBlockCount, 16), U(Test, kFixed, FixedWriteReadMaxBlockCount, 256),
    U(Test, kFixed, FixedWriteReadBlockSize, 32768), U(Test, kFixed, FixedWriteReadSeed, 25),
    B(Test, kFixed, FixedWriteReadCompression, F), B(Test, kFixed, FixedWriteReadOnlyRead, F),
    B(Test, kFixed, FixedWriteReadOnlyWrite, F), B(Test, kFixed, FixedWriteReadBlockIds, F),
    B(Test, kFixed, FixedWriteReadBlockIdsSize, F), B(Test, kFixed, FixedWriteReadNoDisconnect, F),
    BK(Test, kFixed, FixedWriteReadInjectWrHoles), BK(Test, kFixed, FixedWriteReadInjectRdHoles),
    BK(Test, kFixed, FixedWriteReadHeadClog), UK(Test, kFixed, FixedWriteReadForceErasureChance),
    UK(Test, kFixed, FixedWriteReadForcePartialChance),

    U(Test, kVar, VariableWriteReadPassCount, 0), U(Test, kVar, VariableWriteReadTotalBlockCount, 0),
    U(Test, kVar, VariableWriteReadMinBlockSize, 16), U(Test, kVar, VariableWriteReadMaxBlockSize, 256),
    U(Test, kVar, VariableWriteReadSeed, 25),
    B(Test, kVar, VariableWriteReadCompression, F), B(Test, kVar, VariableWriteReadCompare, F),
    B(Test, kVar, VariableWriteReadBlockIds, F), B(Test, kVar, VariableWriteReadBlockIdsSize, F),
    B(Test, kVar, VariableWriteReadOnlyRead, F), B(Test, kVar, VariableWriteReadOnlyWrite, F),
    B(Test, kVar, VariableWriteReadVerify, F), B(Test, kVar, VariableWriteReadNoDisconnect, F),
    BK(Test, kVar, VariableWriteReadInjectWrHoles), BK(Test, kVar, VariableWriteReadInjectRdHoles),
    BK(Test, kVar, VariableWriteReadHeadClog), UK(Test, kVar, VariableWriteReadForceErasureChance),
    UK(Test, kVar, VariableWriteReadForcePartialChance),

    U(Test, kComTest, ComTestPassCount, 0), U(Test, kComTest, ComTestTotalBlockCount, 0),
    U(Test, kComTest, ComTestMinBlockSize, 4096), U(Test, kComTest, ComTestMaxBlockSize, 131072),
    U(Test, kComTest, ComTestSeed, 1), U(Test, kComTest, ComTestForceErasureChance, 8),
    U(Test, kComTest, ComTestForcePartialChance, 100), U(Test, kComTest, ComTestDensity, 0),
    U(Test, kComTest, ComTestSpaceCount, 64), U(Test, kComTest, ComTestMaxFMsPerCmd, 3),
    U(Test, kComTest, ComTestMaxNumBlksToBackUp, 16), U(Test, kComTest, ComTestFixedWriteMaxSameSize, 4096),
    U(Test, kComTest, ComTestFixedWriteMaxBlksPerCmd, 128),
    B(Test, kComTest, ComTestInjectWrHoles, T), B(Test, kComTest, ComTestInjectRdHoles, T),
    B(Test, kComTest, ComTestHeadClog, T), B(Test, kComTest, ComTestVarBlockWriting, T),
    B(Test, kComTest, ComTestVarBlockReading, T), B(Test, kComTest, ComTestFixedBlockWriting, T),
    B(Test, kComTest, ComTestFixedBlockReading, T), B(Test, kComTest, ComTestSpacing, T),
    B(Test, kComTest, ComTestForceDensity, F), B(Test, kComTest, ComTestNoDisconnect, F),
    S(Test, kComTest, ComTestChanceWriteFM, "0.001"), S(Test, kComTest, ComTestChanceCheckPosDuringVar, "0.01"),
    S(Test, kComTest, ComTestChanceCheckPosDuringFixed, "0.08"), S(Test, kComTest, ComTestChanceRandomVar, "0.001"),
    S(Test, kComTest, ComTestChanceRandomFixed, "0.02"), S(Test, kComTest, ComTestChanceImmed, "0.5"),
    S(Test, kComTest, ComTestChanceReposition, "0.001"), S(Test, kComTest, ComTestChanceVerify, "0.02"),
    S(Test, kComTest, ComTestChanceSILI, "0.8"),

    U(Test, kOdd, OddTestPassCount, 2), U(Test, kOdd, OddTestWritePasses, 2), U(Test, kOdd, OddTestFactor, 4),
    B(Test, kOdd, OddTestVariableModeOnly, F),
    U(Test, kOddVar, OddTestVariablePassCount, 1),
    B(Test, kOddVar, OddTestVariableBurstSizeUnlimited, T), B(Test, kOddVar, OddTestVariableBurstSize4K, T),
    B(Test, kOddVar, OddTestVariableBurstSize8K, T), B(Test, kOddVar, OddTestVariableBurstSize16K, T),
    B(Test, kOddVar, OddTestVariableBurstSize32K, T), B(Test, kOddVar, OddTestVariableBurstSize64K, T),
    B(Test, kOddVar, OddTestVariableBurstSize128K, T),

    B(Test, kReserve, Reserve3rdParty, T),

    U(Test, kResidual, ResidualPassCount, 1), U(Test, kResidual, ResidualTotalBlockCount, 100),
    U(Test, kResidual, ResidualBlockSize, 65536), U(Test, kResidual, ResidualWritePasses, 1),
    U(Test, kResidual, ResidualStartingBlockSizeOnRead, 4),
    B(Test, kResidual, ResidualCheckBytesRead, T), B(Test, kResidual, ResidualVerifyPass, T),

    U(Test, kSili, SiliTestPassCount, 1), U(Test, kSili, SiliTestTotalBlockCount, 100),
    U(Test, kSili, SiliTestMinBlockSize, 256), U(Test, kSili, SiliTestMaxBlockSize, 32768),
    U(Test, kSili, SiliTestWritePasses, 1), U(Test, kSili, SiliTestSeed, 1),

    U(Test, kLocate, LocateReadSeed, 0), U(Test, kLocate, LocateReadNumberOfLocates, 0),
    U(Test, kLocate, LocateReadLocatesPerRewind, 0), B(Test, kLocate, LocateReadUnloadTape, F),
    S(Test, kLocate, LocateReadPercentageOfLocatesThatRead, "0.5"),

    S(Test, kDownload, CodeDownloadFileName, "Zedaz.img"), U(Test, kDownload, CodeDownloadDriveType, 6),

    U(Test, kTrackTurn, TrackTurnTestPassCount, 0), U(Test, kTrackTurn, TrackTurnTestStartingTrack, 1),
    U(Test, kTrackTurn, TrackTurnTestNumberOfTurns, 1), B(Test, kTrackTurn, TrackTurnTestDoEndOfOddTracks, F),
    BK(Test, kTrackTurn, TrackTurnTestDoEndOfEvenTracks),

    B(Test, kTapeCmds, TapeCmdsWriteReadBlockIds, T),

    // The other tester types.
    U(Scsi, kScsi, InitIID, 7), U(Scsi, kScsi, DriveTID, 0), B(Scsi, kScsi, MiscGiveBusAReset, T),
    B(Scsi, kScsi, MiscResetBeforeEachTest, T), U(Scsi, kScsi, MiscResetTimeoutSelectionDelay, 2000),
    B(Scsi, kScsi, PressAnyKeyToContinue, F), S(Scsi, kScsi, BusMode, "differential"),

    U(ScsiZedaz, kScsiZedaz, Offset, 31), U(ScsiZedaz, kScsiZedaz, Period, 10), U(ScsiZedaz, kScsiZedaz, Width, 2),
    U(ScsiZedaz, kScsiZedaz, Params, 2),

    U(ScsiVal, kScsiVal, InitBusFreeDelay, 500), U(ScsiVal, kScsiVal, DriveFixedBlockSize, 512),
    U(ScsiVal, kScsiVal, DriveFixedTestBlocks, 256), U(ScsiVal, kScsiVal, DriveVariableTestBytes, 128000),
    B(ScsiVal, kSelection, SelectionAbortMsg, T), B(ScsiVal, kSelection, SelectionBusResetMsg, T),
    B(ScsiVal, kSelection, SelectionInitErrorMsg, T), B(ScsiVal, kSelection, SelectionNoOpMsg, T),
    B(ScsiVal, kSelection, SelectionReservedMsg, T),
    B(ScsiVal, kDiscon, SavePtrsAbortMsg, T), B(ScsiVal, kDiscon, SavePtrsBusResetMsg, T),
    B(ScsiVal, kDiscon, SavePtrsInitErrorMsg, T), B(ScsiVal, kDiscon, SavePtrsNoOpMsg, T),
    B(ScsiVal, kDiscon, SavePtrsReservedMsg, T), B(ScsiVal, kDiscon, SavePtrsParityMsg, T),
    B(ScsiVal, kDiscon, SavePtrsRejectMsg, T), B(ScsiVal, kDiscon, DisconAbortMsg, T),
    B(ScsiVal, kDiscon, DisconBusResetMsg, T), B(ScsiVal, kDiscon, DisconInitErrorMsg, T),
    B(ScsiVal, kDiscon, DisconNoOpMsg, T), B(ScsiVal, kDiscon, DisconReservedMsg, T),
    B(ScsiVal, kDiscon, DisconParityMsg, T), B(ScsiVal, kDiscon, DisconRejectMsg, T),
    B(ScsiVal, kResel, ReselAbortMsg, T), B(ScsiVal, kResel, ReselBusResetMsg, T),
    B(ScsiVal, kResel, ReselInitErrorMsg, T), B(ScsiVal, kResel, ReselNoOpMsg, T),
    B(ScsiVal, kResel, ReselReservedMsg, T), B(ScsiVal, kResel, ReselParityMsg, T),
    B(ScsiVal, kResel, ReselRejectMsg, T),
    B(ScsiVal, kAttn, AttnCmndAbortMsg, T), B(ScsiVal, kAttn, AttnCmndBusResetMsg, T),
    B(ScsiVal, kAttn, AttnCmndInitErrorMsg, T), B(ScsiVal, kAttn, AttnDataAbortMsg, T),
    B(ScsiVal, kAttn, AttnDataBusResetMsg, T), B(ScsiVal, kAttn, AttnDataInitErrorMsg, T),
    B(ScsiVal, kAttn, AttnDataNoOpMsg, T), B(ScsiVal, kAttn, AttnDataReservedMsg, T),
    B(ScsiVal, kAttn, AttnStatusInitErrorMsg, T), B(ScsiVal, kAttn, AttnStatusAbortMsg, T),
    B(ScsiVal, kAttn, AttnStatusBusResetMsg, T), B(ScsiVal, kAttn, AttnStatusNoOpMsg, T),
    B(ScsiVal, kAttn, AttnStatusReservedMsg, T),
    V(ScsiVal, kAttn, AttnFixedDataTable), V(ScsiVal, kAttn, AttnVariableDataTable),
    U(ScsiVal, kReset, ResetHoldTime, 25),
    V(ScsiVal, kParity, ParityDataOutFixedTable), V(ScsiVal, kParity, ParityDataOutVariableTable),

    B(Fibre, kFibre, OutputZedazBusLog, T), U(Fibre, kFibre, InitFabricAddress, 336896),
    UK(Fibre, kFibre, InitNodeNameHi), UK(Fibre, kFibre, InitNodeNameLo), UK(Fibre, kFibre, InitPortNameHi),
    UK(Fibre, kFibre, InitPortNameLo), U(Fibre, kFibre, InitFrameTimeout, 3), B(Fibre, kFibre, TargetHardAddressing, F),
    U(Fibre, kFibre, TargetHardLoopID, 2), U(Fibre, kFibre, InitRcvDataSize, 2048),
    {Group::Custom, kFibre, "FibreChip", Kind::Unsigned, &FibreChip, 0, nullptr, true},

    U(FibreZedaz, kFibreZedaz, DriveTID, 0),
    U(SasZedaz, kSasZedaz, DriveTID, 0),

    S(FibreVal, kFibreVal, PDIScriptPath, "pdi\\"), B(FibreVal, kFibreVal, OutputPdiTextOnError, T),
    U(FibreVal, kTapeCmd, TapeCmdStartingReceiveDataSize, 256), U(FibreVal, kSpeed, SpeedPassCount, 25),
    UK(FibreValOnly, kFibreVal, InitTargetLipOnErrorTimeout), B(FibreValOnly, kFibreVal, IssueLipResetDuringInit, T),
    B(FibreValOnly, kFibreVal, GoldValidation, F),
};

#undef U
#undef U16
#undef U8
#undef B
#undef S
#undef UK
#undef BK
#undef SK
#undef V

// The narrowing casts lose nothing with the present table: the largest 16-bit default is 2000, and
// the 8-bit ones are 0 or 1. A new default has to fit its variable too.
void setDefault(const Param& p) {
    switch (p.kind) {
        case Kind::Unsigned: *static_cast<DWORD*>(p.target) = p.number; break;
        case Kind::Unsigned16: *static_cast<WORD*>(p.target) = static_cast<WORD>(p.number); break;
        case Kind::Unsigned8:
        case Kind::Bool: *static_cast<BYTE*>(p.target) = static_cast<BYTE>(p.number); break;
        case Kind::Signed: *static_cast<LONG*>(p.target) = static_cast<LONG>(p.number); break;
        case Kind::Text: *static_cast<CString*>(p.target) = p.text; break;
        // This is half of the reset: a row has no place for a list, so SetDefaults fills the four
        // lists after the walk.
        case Kind::Values: static_cast<IniStringList*>(p.target)->clear(); break;
    }
}

// Reads one key into its variable; an absent key leaves it alone. True when the key was there.
bool load(const Param& p) {
    // The execution section is looked up at load time because it depends on the tester type, which
    // can differ from one run to the next in the same process.
    const CString section = p.section ? p.section : GetExecutionSectionName();
    const IniFile& ini = TheIniFile;
    switch (p.kind) {
        case Kind::Unsigned: return ini.GetInt(section, p.key, *static_cast<DWORD*>(p.target));
        case Kind::Unsigned16:
        case Kind::Unsigned8: {
            // GetInt fills a DWORD, so the value goes through v; reading straight into the target
            // would overwrite the bytes behind a smaller variable. With the casts below, 300 for
            // DriveLUN is stored as 44, and 70000 for a 16-bit timeout as 4464.
            DWORD v = 0;
            if (!ini.GetInt(section, p.key, v)) return false;
            // Stored narrower than read: the low bits.
            if (p.kind == Kind::Unsigned16)
                *static_cast<WORD*>(p.target) = static_cast<WORD>(v);
            else
                *static_cast<BYTE*>(p.target) = static_cast<BYTE>(v);
            return true;
        }
        case Kind::Signed: return ini.GetLong(section, p.key, *static_cast<LONG*>(p.target));
        case Kind::Bool: return ini.GetBool(section, p.key, *static_cast<BYTE*>(p.target));
        case Kind::Text: return ini.GetString(section, p.key, *static_cast<CString*>(p.target));
        case Kind::Values: return ini.GetValues(section, p.key, *static_cast<IniStringList*>(p.target));
    }
    // Reached only with a value outside the enum, since each case above returns.
    return false;
}

// The result of load is ignored on purpose of the rule for absent keys: the variable then keeps
// its default or, in a kept row, its earlier value. Custom is not passed by the callers here, so
// those rows are read by hand in LoadCommonParameters and LoadFibreParameters.
void loadGroup(Group g) {
    for (const Param& p : kParams)
        if (p.group == g) load(p);
}

// Defaults for the list parameters. SetDefaults copies them into the variables, so loading a file
// changes the copies and leaves these as they are.
const IniStringList kAttnFixedDefault = {"0,0", "1,1", "3,81"};
const IniStringList kAttnVariableDefault = {"0", "512"};
const IniStringList kParityFixedDefault = {"0,0", "3,0", "3,-1", "-1,-1"};
const IniStringList kParityVariableDefault = {"0", "512", "-1"};

bool g_controlHandlerInstalled = false;

// The handler is added once per process: a program that runs many suites would otherwise grow
// the system's handler list by one entry per run.
bool InstallControlHandler() {
    if (g_controlHandlerInstalled) return true;
    // A failed call leaves the flag false, so a later run tries again; Initialize ends the present
    // run with ExitControlHandler.
    g_controlHandlerInstalled = SetConsoleCtrlHandler(ConsoleControlHandler, TRUE) != FALSE;
    return g_controlHandlerInstalled;
}

// The text reaches the screen as an argument of "%s", not as the format, so a percent sign in a
// path is printed as it stands.
void screenAndStandard(const char* line) {
    LogStandardPlain(line);
    PrintScreen("%s", line);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void SetDefaults() {
    // This walk must come first: it empties OutputFilename and clears the four lists, which the
    // lines below fill again. Placed after them, it would wipe their work.
    for (const Param& p : kParams)
        if (!p.kept) setDefault(p);
    AttnFixedDataTable = kAttnFixedDefault;
    AttnVariableDataTable = kAttnVariableDefault;
    ParityDataOutFixedTable = kParityFixedDefault;
    ParityDataOutVariableTable = kParityVariableDefault;
    // Uses the tester type in force at this moment, which HarnessMain sets again afterwards. For
    // that reason Initialize picks the name once more for dump and code image runs, and
    // LoadCommonParameters does so when the file gives no name.
    GetStandardLogName();
    // Repeats the copies made in LoadTestParameters, so that a run which loads no ini file does
    // not show the limits of the run before it.
    IniFixedWriteReadMaxBlockCount = FixedWriteReadMaxBlockCount;
    IniVariableWriteReadMaxBlockSize = VariableWriteReadMaxBlockSize;
    IniComTestMaxBlockSize = ComTestMaxBlockSize;
    IniComTestFixedWriteMaxBlksPerCmd = ComTestFixedWriteMaxBlksPerCmd;
    IniSiliTestMaxBlockSize = SiliTestMaxBlockSize;

    // Clears what the previous run left behind. A flag raised before this call is lost, so
    // HarnessMain sets DumpOnly after it.
    StopRequested = 0;
    CodeImageMode = 0;
    DumpOnly = 0;
    PromptAtEnd = 0;
    DriveSetupFlag = 0;
    LoopCount = TestCount = TestErrorCount = 0;
    SkipFirmwareBugs = SkipTopologySpecific = SkipRequireHardAddress = SkipTapeRequired = 0;
    SkipTapeCommandsRequired = SkipFirmwareNotImplemented = SkipOlderDrive = 0;
    ProtocolSelect = ProtocolCurrent = 0;
    SupportsInformationUnits = SupportsDualTransition = 0;
    LinkSpeed = 2;
    ResultPrefix = "L2 ";
}

void GetStandardLogName() {
    // Indexed by TesterType, so the order must follow the enum from ScsiVal, 0, to HBAZedaz, 6.
    // The last name lies in a folder that Initialize creates before it opens the log.
    static const char* const kNames[] = {"ScsiVal.log", "ScsiZedaz.log", "FibreVal.log", "FibreZedaz.log",
                                         "SasVal.log", "SasZedaz.log", "c:\\KXLogs\\HBAZedaz.log"};
    // An unknown type leaves the name as it was; right after the table walk in SetDefaults that is
    // an empty name.
    if (TesterType < sizeof kNames / sizeof kNames[0]) OutputFilename = kNames[TesterType];
}

// Does not look at TesterType, and replaces both names, including those read from an ini file.
void SetFallbackLogNames() {
    OutputFilename = "ScsiVal.log";
    CDBOutputFilename = "CDB.log";
}

bool IsCodeImagePath(const char* path) {
    // Just the four Zedaz types accept a code image. For the three Val types a path is taken as an
    // ini file whatever its ending, and a null path is not an image for any type.
    if (!(IsScsiZedaz() || IsFibreZedaz() || IsSasZedaz() || IsHbaZedaz()) || !path) return false;
    const size_t n = std::strlen(path);
    // The length test asks for something before the extension: "a.img" and "A.IMG" pass, ".img"
    // alone does not. It also keeps path + n - 4 inside the string.
    return n > 4 && _stricmp(path + n - 4, ".img") == 0;
}

// Fills the one shared TheIniFile that ValidateIniSections and the loaders read, so it must
// succeed before they are called.
bool LoadIniFile(const char* path) { return TheIniFile.Load(path); }

// Returns 0 for an acceptable file, otherwise the exit code that tells why it was refused.
// Initialize calls it before LoadParameters, so a refused file has not changed a parameter.
int ValidateIniSections() {
    if (TheIniFile.HasSection("Zedaz General")) return ExitObsoleteIniFile;
    struct Rule {
        int code;
        // Unused slots are null, and the loop below stops at the first of them. The longest list
        // has nine names, so ten slots still leave room for that end mark.
        const char* sections[10];
    };
    // One row for each tester type, in the order of the enum, naming the sections that this type
    // refuses. A row added out of order would apply the rule of another type.
    static const Rule kRules[] = {
        {29, {"CommonFibre", "CommonSas", "ScsiZedaz", "SasZedaz", "FibreZedaz", "FibreVal", "SasVal"}},
        {30, {"CommonFibre", "CommonSas", "SasZedaz", "FibreZedaz", "ScsiVal", "FibreVal", "SasVal"}},
        {31, {"CommonScsi", "CommonSas", "SasZedaz", "FibreZedaz", "ScsiZedaz", "ScsiVal", "SasVal"}},
        {32, {"CommonScsi", "CommonSas", "SasZedaz", "ScsiZedaz", "ScsiVal", "FibreVal", "SasVal"}},
        {33, {"CommonScsi", "CommonFibre", "SasZedaz", "FibreZedaz", "ScsiZedaz", "ScsiVal", "FibreVal"}},
        {34, {"CommonScsi", "CommonFibre", "FibreZedaz", "ScsiZedaz", "ScsiVal", "FibreVal", "SasVal"}},
        {35, {"CommonFibre", "CommonSas", "CommonScsi", "SasZedaz", "FibreZedaz", "ScsiZedaz", "ScsiVal", "FibreVal",
              "SasVal"}},
    };
    if (TesterType >= sizeof kRules / sizeof kRules[0]) return 0;
    const Rule& rule = kRules[TesterType];
    for (const char* name : rule.sections) {
        if (!name) break;
        // Example: with ScsiVal as the tester type, row 0 applies, and a file that has "FibreVal
        // Parameters" is refused with 29. One match is enough, because the names of a row share
        // its code.
        if (TheIniFile.HasSection(CString(name) + " Parameters")) return rule.code;
    }
    return 0;
}

void LoadCommonParameters() {
    const IniFile& ini = TheIniFile;
    // The Execution row has no fixed section, so MasterTestLoops comes from the section that
    // GetExecutionSectionName gives for the current tester type.
    loadGroup(Group::Execution);
    loadGroup(Group::Common);
    // Without the key, the standard name is picked again for the present tester type, because the
    // name from SetDefaults may belong to the type of an earlier run.
    if (!ini.GetString(kCommon, "OutputFilename", OutputFilename)) GetStandardLogName();
    ini.GetString(kCommon, "CDBOutputFilename", CDBOutputFilename);
    // Limits the upper end alone: 9 becomes 4, while a negative value is stored as it is.
    if (ini.GetLong(kCommon, "OutputVerboseMode", OutputVerboseMode) && OutputVerboseMode > 4) OutputVerboseMode = 4;
    DWORD level = 0;
    // Read into a local first, so an absent key leaves the variable alone. A value that is present
    // but is neither 0 nor 2 to 6 is stored as 0: 1 and 7 both give 0, and 6 stays 6.
    if (ini.GetInt(kCommon, "ZEdazDebugLevel", level))
        ZEdazDebugLevel = level == 0 || (level >= 2 && level <= 6) ? level : 0;
    DWORD target = 0;
    // A value above 10 is dropped, which leaves the 0 from SetDefaults.
    if (ini.GetInt(kCommon, "TargetType", target) && target <= 10) TargetType = target;
    if (ini.GetBool(kCommon, "SasNoDataCompare", SasNoDataCompare))
        PrintScreen("Found SasNoDataCompare, value = %d\r\n", SasNoDataCompare);

    // Sections read for their effect only.
    CString title;
    // The presence of the key counts, not its text. The check follows the load of the Common
    // group, so it overrides an AskUserToLoadTape set in the same file.
    if (ini.GetString("Zedaz CodeDownload Subtests", "CodeDownloadTitle", title)) AskUserToLoadTape = 0;
    BYTE dump = 0;
    // Here the value has to be true as well. DumpOnly is set after Initialize has chosen its
    // branch, so the rest of the ini file is still loaded; the flag takes effect on code that
    // tests it later.
    if (ini.GetBool("Zedaz WriteDump Subtests", "WriteDumpSubtest1", dump) && dump) {
        AskUserToLoadTape = 0;
        DumpOnly = 1;
    }
}

// The common values come first, so that a section read later can override them, as
// TapeRequiredPrompt does with AskUserToLoadTape.
void LoadParameters() {
    LoadCommonParameters();
    switch (TesterType) {
        case ScsiVal: LoadScsiParameters(); LoadScsiValParameters(); break;
        case ScsiZedaz: LoadScsiParameters(); LoadScsiZedazParameters(); break;
        case FibreVal: LoadFibreParameters(); LoadFibreValParameters(); break;
        case FibreZedaz: LoadFibreParameters(); LoadFibreZedazParameters(); break;
        case SasVal: LoadSasParameters(); LoadSasValParameters(); break;
        case SasZedaz: LoadSasParameters(); LoadSasZedazParameters(); break;
        // HBAZedaz has no adapter section and goes straight on to the pattern and test groups
        // below.
        default: break;
    }
    // The three Val types skip these sections, so their pattern and test variables keep what
    // SetDefaults left in them.
    if (IsScsiZedaz() || IsFibreZedaz() || IsSasZedaz() || IsHbaZedaz()) {
        LoadPatternParameters();
        LoadTestParameters();
    }
}

void LoadPatternParameters() { loadGroup(Group::Pattern); }

void LoadTestParameters() {
    loadGroup(Group::Test);
    // The copies must be taken between the load and the limits below. Taken later, they would hold
    // the lowered values and the wish of the ini file would be lost.
    IniFixedWriteReadMaxBlockCount = FixedWriteReadMaxBlockCount;
    IniVariableWriteReadMaxBlockSize = VariableWriteReadMaxBlockSize;
    IniComTestMaxBlockSize = ComTestMaxBlockSize;
    IniComTestFixedWriteMaxBlksPerCmd = ComTestFixedWriteMaxBlksPerCmd;
    IniSiliTestMaxBlockSize = SiliTestMaxBlockSize;

    // The limits use one reading of the adapter's maximum transfer length, in bytes, so that they
    // agree with one another.
    const DWORD m = GetMaxTransferLength();
    // A block size of 0 from the file leaves the count as it is: there is nothing to divide by.
    if (FixedWriteReadBlockSize != 0 && m >= FixedWriteReadBlockSize) {
        // Example with the default block size of 32768: a limit of 4194304 bytes gives 128 blocks,
        // so a count of 256 becomes 128. If not even one block fits, the count stays as it is
        // instead of dropping to 0.
        const DWORD most = m / FixedWriteReadBlockSize;
        if (FixedWriteReadMaxBlockCount > most) FixedWriteReadMaxBlockCount = most;
    }
    // The first test keeps the range from turning over. With sizes 16 to 256, a limit of 128
    // lowers the maximum to 128, but a limit of 8 changes nothing, since the maximum would fall
    // below the minimum.
    if (m >= VariableWriteReadMinBlockSize && m < VariableWriteReadMaxBlockSize) VariableWriteReadMaxBlockSize = m;
    if (m >= ComTestMinBlockSize) {
        // The size must be lowered before the block count, which is divided by it. With a limit of
        // 65536 and the defaults, 131072 becomes 65536 and the count 128 becomes 65536 / 65536 =
        // 1; divided by the old size, the count would be 0.
        if (ComTestMaxBlockSize > m) ComTestMaxBlockSize = m;
        // The test for 0 guards the division, because the ini file can set the maximum block size
        // to 0.
        if (ComTestMaxBlockSize != 0 && ComTestFixedWriteMaxBlksPerCmd > m / ComTestMaxBlockSize)
            ComTestFixedWriteMaxBlksPerCmd = m / ComTestMaxBlockSize;
    }
    if (m >= SiliTestMinBlockSize && m < SiliTestMaxBlockSize) SiliTestMaxBlockSize = m;
}

void LoadScsiParameters() { loadGroup(Group::Scsi); }
void LoadScsiZedazParameters() { loadGroup(Group::ScsiZedaz); }
void LoadScsiValParameters() { loadGroup(Group::ScsiVal); }

// The group load comes first, then the keys that need a range check or are not kept. The local v
// is used only after a successful read, so a value from one key cannot leak into the next
// variable.
void LoadFibreParameters() {
    const IniFile& ini = TheIniFile;
    loadGroup(Group::Fibre);
    DWORD v = 0;
    // Accepts 0 to 125. With 126 or more, or without the key, InitIID keeps the value it had,
    // which after SetDefaults is the 7 of the SCSI row.
    if (ini.GetInt(kFibre, "InitIID", v) && v < 126) InitIID = v;
    // Accepts 0 and 1. FibreChip is a kept row, so an absent or larger value leaves the chip of an
    // earlier run in place, or 0 in the first.
    if (ini.GetInt(kFibre, "FibreChip", v) && v < 2) FibreChip = v;
    ini.GetInt(kFibre, "InitPort2NameHi", v);  // read and dropped
}

void LoadFibreZedazParameters() { loadGroup(Group::FibreZedaz); }
// The SAS testers share the Fibre Channel cards' common section.
void LoadSasParameters() { LoadFibreParameters(); }
void LoadSasZedazParameters() { loadGroup(Group::SasZedaz); }

// Loads what SasVal and FibreVal have in common; LoadFibreValParameters calls it and then adds the
// keys that belong to FibreVal alone. A change here therefore reaches both tester types.
void LoadSasValParameters() {
    loadGroup(Group::FibreVal);
    // Another key for the variable that the common section already set. It is read later, so it
    // wins when both are present.
    TheIniFile.GetBool(kFibreVal, "TapeRequiredPrompt", AskUserToLoadTape);
}

void LoadFibreValParameters() {
    LoadSasValParameters();
    loadGroup(Group::FibreValOnly);
}

bool CreateLogFolder(const char* folder) {
    // An existing folder counts as success and prints nothing, so repeated runs stay quiet.
    if (HarnessUtility::FolderExists(folder)) return true;
    // CreateDirectoryA makes one level, so the parent must exist. The folders passed in by
    // Initialize lie directly under the drive's root.
    if (CreateDirectoryA(folder, nullptr)) {
        PrintScreen("===>Directory '%s' was successfully created\r\n", folder);
        return true;
    }
    PrintScreen("Problem creating directory '%s'\r\n", folder);
    return false;
}

DWORD GetMaxTransferLength() { return zedaz::device::maxTransferLength(); }

// Rounds down, so the blocks fit in one transfer: a limit of 100000 with blocks of 32768 gives 3.
// The result is 0 for a block size of 0 and also for a block larger than the limit, so a caller
// must be ready for 0 before dividing by it.
DWORD GetMaxTransferBlocks(DWORD blockSize) { return blockSize ? GetMaxTransferLength() / blockSize : 0; }

// Blocks the calling thread until a key is pressed, and returns that key's code. With the prompt
// switched off it returns 0 at once; _getch also gives 0 as the first code of some function keys,
// so 0 does not prove that no prompt was shown.
int PromptPowerCycle() {
    if (!MiscPowerOffOnPrompt) return 0;
    PrintScreen("Please power off and on the tape drive.  Press any key to continue\r\n");
    return _getch();
}

// A value set here lasts until the next SetDefaults, which puts the command timeout back to 240
// and the immediate one to 3.
void SetCommandTimeoutParameter(WORD seconds) { InitCmndTimeout = seconds; }
void SetImmediateTimeoutParameter(WORD seconds) { InitImmediateCmndTimeout = seconds; }
// The four node and port name variables have kept rows, so a value set here survives SetDefaults.
// Loading a CommonFibre section that names the key replaces it.
void SetInitNodeNameHi(DWORD value) { InitNodeNameHi = value; }
void SetInitNodeNameLo(DWORD value) { InitNodeNameLo = value; }
void SetInitPortNameHi(DWORD value) { InitPortNameHi = value; }
void SetInitPortNameLo(DWORD value) { InitPortNameLo = value; }

void ApplyVerboseMode() {
    // Maps the mode to a log level: 0 gives 2, 1 gives 3, and other values, negative ones
    // included, give 4.
    StandardLog.SetLevel(OutputVerboseMode == 0 ? 2 : OutputVerboseMode == 1 ? 3 : 4);
}

void PrintTargetFound(DWORD targetId) {
    // The size is exact: 29 characters of text, up to 8 hex digits, the line end and the
    // terminator make 40. A longer text needs a larger buffer.
    char line[40];
    FormatText(line, sizeof line, "Target device found at ID: 0x%x\r\n", targetId);
    // The line already ends in a line break, so the screen gets an empty line after it and the log
    // does not.
    PrintScreen("%s\r\n", line);
    LogStandard(line);
}

// ---------------------------------------------------------------------------------------------

int Initialize(const char* inputPath, const char* versionText, bool cdbLegend) {
    // Expects SetDefaults and SetTesterType to have run, and DumpOnly to be set if a dump was
    // asked for. Returns 0 when the tests may start; otherwise the summary is already printed and
    // the caller must return the code without running tests, as HarnessMain does.
    const char* path = inputPath ? inputPath : "";
    if (!InstallControlHandler()) return PrintTestSummary(ExitControlHandler, true);

    ElapsedTimer::Calibrate();
    RunStartTime = ElapsedTimer::Now();
    // The process's timer starts with the first run (it is made before the platform is ready).
    if (HarnessClock.StartTime() == 0) HarnessClock.Restart();

    PrintScreen("Initialize():  Call Initialize HBA code...\r\n");

    // Dump is tested before the path, so a dump run does not look at the path. Dump and code image
    // runs read no ini file and work with the defaults, apart from the variables set in their
    // branches.
    if (DumpOnly) {
        // SetDefaults turns on both the tape prompt and the bus reset, so they have to be switched
        // off here; with no ini file, nothing else would do it.
        AskUserToLoadTape = 0;
        MiscGiveBusAReset = 0;
        GetStandardLogName();
    } else if (IsCodeImagePath(path)) {
        CodeDownloadFileName = path;
        CodeImageMode = 1;
        AskUserToLoadTape = 0;
        MiscGiveBusAReset = 0;
        GetStandardLogName();
    } else {
        // A FIFO or device would be waited on or read without end: it is not opened, and fails as a
        // file that cannot be opened, with the reason after.
        if (const std::string why = pf::win32::wholeFileProblem(path, IniFile::MaxFileBytes); !why.empty()) {
            const std::string reason = "Ini file " + std::string(path) + " " + why + "\r\n";
            return PrintTestSummary(ExitIniFile, false, reason.c_str());
        }
        if (!LoadIniFile(path)) return PrintTestSummary(ExitIniFile, false);
        // A code of 0 ends the test and lets loading go on. Checking the sections first keeps a
        // file meant for another tester type from being loaded in part.
        if (int code = ValidateIniSections()) return PrintTestSummary(code, true);
        LoadParameters();
    }

    // Rebuilds the prefix now that the tester type is settled: SetDefaults left "L2 ", and
    // HBAZedaz needs "KX ".
    GetResultPrefix();
    PrepareCommandLayer();

    bool folders = true;
    if (IsScsi()) {
        // CreateLogFolder stands to the left of &&, so it runs for the remaining folders even
        // after one has failed. With the operands swapped, the first failure would stop the
        // creation of the others.
        for (const char* f : {"C:\\ScsiLogs1", "C:\\ScsiLogs2", "C:\\ScsiLogs3"}) folders = CreateLogFolder(f) && folders;
    } else if (IsSas()) {
        folders = CreateLogFolder("C:\\SASLogs");
    } else if (IsHbaZedaz()) {
        folders = CreateLogFolder("C:\\KXLogs");
    } else if (IsFibre()) {
        folders = CreateLogFolder("C:\\FCLogs");
    }
    // Tested before the log is opened, because the standard HBAZedaz log lies in the folder made
    // just above.
    if (!folders) return PrintTestSummary(ExitLogFolder, true);

    if (!StandardLog.Open(OutputFilename, false, ChannelStandard)) return PrintTestSummary(ExitStandardLog, true);
    // Set before the first banner line, so the banner is written under this run's level and not
    // under one left by an earlier run.
    StandardLog.SetLevel(OutputVerboseMode);
    // The name can be empty if neither this file nor an earlier run gave one. With LogCDBs off,
    // the file is not opened and its name does not matter.
    if (LogCDBs && !CdbLog.Open(CDBOutputFilename, false, ChannelStandard)) return PrintTestSummary(ExitCdbLog, true);

    // The banner; both logs are still on channel 0, so the CDB log gets its copy.
    const char* version = versionText ? versionText : "";
    LogFile::WriteSeparatorLine();
    LogStandardPlain(version);
    PrintScreen("************************************************************\r\n");
    PrintScreen("%s\r\n", version);
    LogStandardPlain("\r\n");
    char line[150];
    char folder[100];
    DWORD n = GetCurrentDirectoryA(sizeof folder, folder);
    // GetCurrentDirectoryA returns 0 on failure and the needed size when the buffer is too small,
    // and in both cases the line is left out. The longest folder accepted has 99 characters and
    // gives 22 + 99 + 2 = 123, within the 150 bytes.
    if (n > 0 && n < sizeof folder) {
        FormatText(line, 150, "   Current Directory: %s\r\n", folder);
        screenAndStandard(line);
    }
    // Formats into 100 of the 150 bytes. The label takes 22, and the line end and terminator 3, so
    // a path of up to 75 characters fits whole.
    FormatText(line, 100, "          Input File: %s\r\n", path);
    screenAndStandard(line);
    FormatText(line, 100, "            Log File: %s\r\n", OutputFilename.GetString());
    screenAndStandard(line);
    // Shows the flag after the dump, code image and ini file steps have had their say, so it can
    // differ from the value written in the common section.
    FormatText(line, 100, "       Tape Required: %d\r\n", AskUserToLoadTape ? 1 : 0);
    screenAndStandard(line);
    LogStandard("\r\n");

    // The switch must follow the banner, since the CDB log would miss its copy if it left the
    // standard channel earlier. The column headings below go out on the new channel.
    if (LogCDBs) CdbLog.SetChannel(ChannelCdb);
    if (cdbLegend) LogChannelPlain(ChannelCdb, "CDBs  * in front of CDB bytes indicates the CDB was microprogrammed\r\n");
    // The heading takes two lines that must stay aligned: 74 stars and a space put "Status" at the
    // same column as "Exp" after 75 spaces. The temporary string lives until the call ends, so its
    // pointer is valid for the call and must not be stored.
    LogChannelPlain(ChannelCdb, (CString('*', 74) + " Status\r\n").GetString());
    LogChannelPlain(ChannelCdb, (CString(' ', 75) + "Exp Act IID TID  LUN\r\n").GetString());
    LogChannelPlain(ChannelCdb, " Initialization\r\n");
    return 0;
}
