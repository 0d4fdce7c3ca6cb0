// The command layer of the harness: one operation per SCSI command and form. Each checks whether
// the operator stopped the run, selects the command's time-out, lets a command object send the
// CDB, and checks the status word: true when it is 0. A variant named with a status suffix (Good,
// Check, Any, Busy, Conflict, Full) sets the status the command must end with first; after every
// command the expected status is GOOD again.
//
// ScsiCommands has no data: the time-out table, the history of the last ten commands and the tags
// are process-wide, shared by every instance. Its own messages, the dumps of mismatching data and
// the teletype exchanges (Teletype.cpp) are here too.
#pragma once

#include "compliance/framework/zedaz_types.h"
#include "platform/win32/types.h"
#include "zedaz/CommonVal/CdbIssuer.h"

class ScsiCommands {
public:
    virtual ~ScsiCommands() = default;

    // ---- time-outs ------------------------------------------------------------------------
    static WORD GetCommandTimeout(BYTE opcode);
    // Every opcode's entry from the settings (after the ini file is read).
    static void InitAllCommandTimeouts();
    static WORD InitCommandTimeout(BYTE opcode);
    static void SetCommandTimeout(BYTE opcode, WORD seconds);
    static void SelectCommandTimeout(BYTE opcode);
    // False (nothing selected) when the operator stopped the run.
    static bool StopCheckAndSelectTimeout(BYTE opcode);
    static void SetTimeoutIfChanged(WORD seconds);
    static void RestoreTimeoutAfterCommand();
    static void SetAlternateTimeout(BYTE enabled, WORD seconds);

    // ---- history --------------------------------------------------------------------------
    static bool RecordCommand(BYTE opcode, WORD tag, WORD value, DWORD extra);
    static void RecordLastCommand();
    static BYTE HistoryOpcode(WORD back);
    static WORD HistoryTag(WORD back);
    static WORD HistoryValue(WORD back);
    static DWORD HistoryExtra(WORD back);
    static void SetHistoryValue(WORD value);
    static WORD HistoryTagForOpcode(BYTE opcode);
    static DWORD HistoryExtraForOpcode(BYTE opcode);
    static WORD AdvanceHistoryIndex();
    static WORD HistoryIndexBack(WORD back);
    static WORD HistoryCountSoFar();
    static void PrintCommandHistory();

    // ---- tags (kept for tester cards; the host adapter reports tag 0) ----------------------
    static void SetCommandTag(WORD tag);
    static void RestoreCommandTag();
    static void EnableTagPassing();
    static void DisableTagPassing();
    static void NextCommandTag();
    static void SelectTagForMode(BYTE mode);
    static void PreviousTagForMode(BYTE mode);
    static void ReuseLastTag();
    static WORD GetCommandTag();

    // ---- status ---------------------------------------------------------------------------
    static bool CheckCommandStatus(i16 word);
    static void DecodeCommandError(i16 word);
    // The bytes read by the last command, with the pad-byte rule of information units.
    static DWORD GetBytesRead(DWORD expected);
    static bool CheckBytesRead(DWORD expected, DWORD block);
    static void SetSasTransferMode(DWORD blockSize);
    static void DumpOnBoardBuffer(BYTE which, DWORD start, DWORD count);
    static void PrintResponseFrame();
    static void ShowDataCompareError(DWORD bytesRead);

    // ---- generic CDBs ---------------------------------------------------------------------
    bool IssueCdb6(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool IssueCdb6Good(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool IssueCdb6Check(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool IssueCdb6Any(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool IssueCdb10(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool IssueCdb10Good(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool IssueCdb10Check(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool IssueCdb10Any(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool IssueCdb12(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10,
                    ui8 b11);
    bool IssueCdb12Good(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10,
                        ui8 b11);
    bool IssueCdb12Check(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10,
                         ui8 b11);
    bool IssueCdb12Conflict(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9,
                            ui8 b10, ui8 b11);
    bool IssueCdb16(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10,
                    ui8 b11, ui8 b12, ui8 b13, ui8 b14, ui8 b15);
    bool IssueCdb16Good(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10,
                        ui8 b11, ui8 b12, ui8 b13, ui8 b14, ui8 b15);
    bool IssueCdb16Check(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10,
                         ui8 b11, ui8 b12, ui8 b13, ui8 b14, ui8 b15);
    bool IssueCdb16Conflict(ui8 op, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9,
                            ui8 b10, ui8 b11, ui8 b12, ui8 b13, ui8 b14, ui8 b15);

    // ---- the commands ---------------------------------------------------------------------
    bool Erase(ui8 immediate, ui8 longErase);
    bool EraseGood(ui8 immediate, ui8 longErase);
    bool EraseCheck(ui8 immediate, ui8 longErase);

    bool Inquiry(ui8 evpd, ui8 page, ui8 length);
    bool InquiryGood(ui8 evpd, ui8 page, ui8 length);
    bool InquiryCheck(ui8 evpd, ui8 page, ui8 length);
    bool InquiryFull(ui8 evpd, ui8 page, ui8 length);

    bool Locate10(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool Locate10Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool Locate10Check(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool Locate10Any(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool Locate10BlockGood(DWORD position);

    bool LogSelect(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool LogSelectGood(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool LogSelectCheck(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool LogSense(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool LogSenseGood(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool LogSenseCheck(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);

    bool MaintenanceIn(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10, ui8 b11);
    bool MaintenanceInGood(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10, ui8 b11);
    bool MaintenanceInCheck(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10, ui8 b11);
    bool MaintenanceInConflict(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10,
                               ui8 b11);
    bool MaintenanceInAny(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10, ui8 b11);
    bool MaintenanceOut(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10, ui8 b11);
    bool MaintenanceOutGood(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10, ui8 b11);
    bool MaintenanceOutCheck(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10,
                             ui8 b11);
    bool MaintenanceOutConflict(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10,
                                ui8 b11);
    bool MaintenanceOutAny(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9, ui8 b10, ui8 b11);

    bool ModeSelect6(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool ModeSelect6Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    // MODE SELECT(6) of the block mode the mode-select object builds (no CDB-log line).
    bool SetBlockMode(ui8 fixed);
    // MODE SENSE(6) of the default values of a page, then MODE SELECT(6) with the block length.
    bool SetBlockSize(DWORD size);
    bool SetBlockSizeAndBurst(DWORD size, DWORD burst);
    bool SetBlockSizeAndCompression(DWORD size, BYTE on);
    // Changes bit fields of one mode page; offsets count from the page (12 is added in place when
    // the page byte is not 0).
    bool ModifyModePageFields(ui8 pageByte, ui8 subpage, BYTE* offsets, const BYTE* positions, const int* widths,
                              const BYTE* values, int count);
    bool ModifyModePageField(ui8 pageByte, ui8 subpage, BYTE offset, BYTE position, int width, BYTE value);
    bool ModeSense6(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool ModeSense6Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool ModeSense6Conflict(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool ModeSense6Any(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);

    bool PersistentReserveIn(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool PersistentReserveInGood(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool PersistentReserveInConflict(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool PersistentReserveInAny(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool PersistentReserveOut(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool PersistentReserveOutGood(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool PersistentReserveOutConflict(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool PersistentReserveOutCheck(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool PersistentReserveOutAny(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);

    bool PreventAllow(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool PreventAllowGood(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool PreventAllowAny(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool PreventAllowConflict(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);

    bool Read6(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool Read6Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool Read6Any(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool Read6Fixed(DWORD count);
    bool Read6FixedGood(DWORD count);
    bool Read6FixedAny(DWORD count);
    bool Read6FixedCheck(DWORD count);
    bool Read6Variable(DWORD length, ui8 sili);
    bool Read6VariableGood(DWORD length, ui8 sili);
    bool Read6VariableCheck(DWORD length, ui8 sili);
    bool Read6VariableFull(DWORD length, ui8 sili);
    bool Read6VariableAny(DWORD length, ui8 sili);

    bool ReadBlockLimits();
    bool ReadBlockLimitsGood();

    bool ReadBuffer(DWORD length, ui8 mode, ui8 bufferId, DWORD offset);
    bool ReadBufferGood(DWORD length, ui8 mode, ui8 bufferId, DWORD offset);

    bool ReadPosition();
    bool ReadPositionGood();
    bool ReadPositionLong();
    bool ReadPositionLongGood();

    bool Release10(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool Release10Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool Release10ThirdParty(ui8 thirdParty, ui8 deviceId, ui8 longId);
    bool Release10ThirdPartyGood(ui8 thirdParty, ui8 deviceId, ui8 longId);
    bool Release6(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool Release6Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool Release6Any(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);

    bool ReportLuns();
    bool ReportLunsGood();
    bool ReportLunsAny();

    // REQUEST SENSE into the stored sense; with check 1 the result is the comparison with the
    // expected-sense row (printed with the log flag).
    bool RequestSense(BYTE check, int row, BYTE log);
    bool RequestSenseGood(BYTE check, int row, BYTE log);

    bool Reserve10(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool Reserve10Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool Reserve10Check(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7, ui8 b8, ui8 b9);
    bool Reserve10ThirdParty(ui8 thirdParty, ui8 deviceId, ui8 longId);
    bool Reserve10ThirdPartyGood(ui8 thirdParty, ui8 deviceId, ui8 longId);
    bool Reserve10ThirdPartyCheck(ui8 thirdParty, ui8 deviceId, ui8 longId);
    bool Reserve10ThirdPartyConflict(ui8 thirdParty, ui8 deviceId, ui8 longId);
    bool Reserve6(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool Reserve6Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool Reserve6Conflict(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);

    bool Rewind();
    bool RewindGood();
    bool RewindCheck();

    bool Space6(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool Space6Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool Space6Check(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);

    bool TestUnitReady(ui8 b1 = 0, ui8 b2 = 0, ui8 b3 = 0, ui8 b4 = 0, ui8 b5 = 0);
    bool TestUnitReadyGood(ui8 b1 = 0, ui8 b2 = 0, ui8 b3 = 0, ui8 b4 = 0, ui8 b5 = 0);
    bool TestUnitReadyConflict(ui8 b1 = 0, ui8 b2 = 0, ui8 b3 = 0, ui8 b4 = 0, ui8 b5 = 0);
    bool TestUnitReadyAny(ui8 b1 = 0, ui8 b2 = 0, ui8 b3 = 0, ui8 b4 = 0, ui8 b5 = 0);
    bool TestUnitReadyCheck(ui8 b1 = 0, ui8 b2 = 0, ui8 b3 = 0, ui8 b4 = 0, ui8 b5 = 0);
    bool TestUnitReadyFull(ui8 b1 = 0, ui8 b2 = 0, ui8 b3 = 0, ui8 b4 = 0, ui8 b5 = 0);
    bool TestUnitReadyBusy(ui8 b1 = 0, ui8 b2 = 0, ui8 b3 = 0, ui8 b4 = 0, ui8 b5 = 0);

    bool Verify6(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool Verify6Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool Verify6Any(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool Verify6Variable(DWORD length);
    bool Verify6VariableGood(DWORD length);
    bool Verify6VariableCheck(DWORD length);
    bool Verify6VariableAny(DWORD length);

    bool Write6(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool Write6Good(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool Write6Any(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool Write6Fixed(DWORD count);
    bool Write6FixedGood(DWORD count);
    bool Write6FixedAny(DWORD count);
    bool Write6Variable(DWORD length);
    bool Write6VariableGood(DWORD length);
    bool Write6VariableConflict(DWORD length);
    bool Write6VariableCheck(DWORD length);
    bool Write6VariableAny(DWORD length);
    bool Write6VariableFull(DWORD length);

    bool WriteEchoBuffer(ui8 length);
    bool WriteEchoBufferGood(ui8 length);
    // Data already in the write buffer; no operator check, the dump time-out.
    bool WriteBufferData(ui8 mode, ui8 bufferId, DWORD offset, DWORD length);
    bool WriteBufferDataGood(ui8 mode, ui8 bufferId, DWORD offset, DWORD length);

    bool WriteFilemarks(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool WriteFilemarksGood(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool WriteFilemarksCheck(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);
    bool WriteFilemarksAny(ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5);

    bool Unload(BYTE hold);
    bool Load();

    // ---- the teletype (buffer 0xA8) --------------------------------------------------------
    // Writes the command line and reads the console's answer (from byte 60, at most 500 bytes in
    // all) into `answer`, which holds at least TeletypeAnswerSize bytes.
    static constexpr int TeletypeAnswerSize = 441;
    bool SerialOverScsi(const char* text, char* answer);
    // The access code, then "<set verb> <name> <value>"; setting LastTrack unloads and reloads.
    bool SetSerialOverScsi(const char* name, LONG value);
    // The first (0) or second (1) value after the name in the answer to "p", or -1.
    LONG GetSerialOverScsi(int which, const char* name);
    // The access code, then "appenderr Hole a b" (0), "appenderr Clog a b" (1) or "appenderr 1".
    bool SetAppendErr(int kind, LONG a, LONG b);

    // ---- parameter and state accessors ------------------------------------------------------
    WORD GetInitImmediateCmndTimeout() const;
    WORD GetInitDumpCmndTimeout() const;
    WORD GetInitCmndTimeout() const;
    WORD GetInitRewindTimeout() const;
    WORD GetInitSpaceTimeout() const;
    DWORD GetInitDriveReadyTimeout() const;
    WORD GetMiscCmndFrequencyWaitingForReady() const;
    WORD GetCommandTimeoutEntry(BYTE opcode) const;
    BYTE GetUseImmediateTimeoutOnce() const;
    void SetUseImmediateTimeoutOnce(BYTE on);
    void SetLastTimeoutSet(WORD seconds);
    BYTE GetSelectedOpcode() const;
    void SetSelectedOpcode(BYTE opcode);
    DWORD GetDriveFixedBlockSize() const;
    bool TargetTypeIs4() const;
    bool TargetTypeIs8() const;
    bool TargetTypeIs4Or8() const;
    bool TargetTypeIs0() const;
    bool TargetTypeIs5() const;
    bool TargetTypeIs6() const;
    bool TargetTypeIs7() const;
    bool FibreChipIs1() const;
    DWORD GetExpectedReadLength() const;
    DWORD GetFixedBlockSize() const;
    BYTE GetResponseFrameValid() const;
    BYTE GetTransportFibre() const;
    BYTE GetTransportSas() const;
    BYTE GetTransportParallel() const;
    BYTE GetIsMorvaleDrive() const;
    BYTE GetIsHvrk600() const;
    BYTE GetIsVrkP3() const;
    BYTE GetIsHvrk320OrUltraVrk1() const;
    void SetTransportParallel(BYTE on);
    void SetIsMorvaleDrive(BYTE on);
    void SetIsHvrk600(BYTE on);
    void SetIsVrkP3(BYTE on);
    void SetIsUltraVrk1(BYTE on);
    void SetIsHvrk320(BYTE on);
    void SetLogoutAfterLos(BYTE on);
    void SetCommandQueuing(BYTE on);
    BYTE GetInquiryByte0() const;
    BYTE GetFirmwareLevel() const;
    BYTE GetSerialPageLength() const;
    BYTE GetSpc3Compliant() const;
    BYTE GetStoredSenseKey() const;
    BYTE GetMediumPresent() const;
    void SetMediumPresent(BYTE on);
    BYTE GetVariableBlocksWritten() const;
    void SetVariableBlocksWritten(BYTE on);
    DWORD GetVariableBlocksMin() const;
    void SetVariableBlocksMin(DWORD size);
    DWORD GetVariableBlocksMax() const;
    void SetVariableBlocksMax(DWORD size);
    BYTE GetReadPrepared() const;
    void SetReadPrepared(BYTE on);
    BYTE GetRewindPrepared() const;
    void SetRewindPrepared(BYTE on);
    BYTE GetOptimizedPrepared() const;
    void SetOptimizedPrepared(BYTE on);
    BYTE GetSasVarWriteBlockSizeOnlyMultiple4() const;
    BYTE GetSasSkipThisTest() const;
    BYTE GetSasNoDataCompare() const;
    BYTE GetGoldValidation() const;
    BYTE GetCodeImageMode() const;
    // The data patterns' enable flags (their arguments are the parameters themselves).
    BYTE GetDataPatternFill8b() const;
    BYTE GetDataPatternFillbcb() const;
    BYTE GetDataPatternFillbcdw() const;
    BYTE GetDataPatternFillbcw() const;
    BYTE GetDataPatternFillbyte() const;
    BYTE GetDataPatternFilld() const;
    BYTE GetDataPatternFilli() const;
    BYTE GetDataPatternFillk() const;
    BYTE GetDataPatternFillpr() const;
    BYTE GetDataPatternLoadbinbuf() const;
    // The summary counters.
    void AddTestCount(DWORD n);
    void AddSkipTopologySpecific(DWORD n);
    void AddSkipTapeRequired(DWORD n);
    void AddSkipTapeCommandsRequired(DWORD n);
    void AddSkipOlderDrive(DWORD n);
    void AddSkipFirmwareBug();
    void AddSkipFirmwareNotImplemented();

private:
    // Sets the expected status and returns the same object, for the variants.
    ScsiCommands& expect(i32 status);
    bool sendAccessCode(const char* failure);
};
