// The tester of this program: the modules written for the tester cards run with it on the PC's own
// host adapter, through the simulated tester library. What a card would do in hardware (bus resets,
// initiator IDs, transfer negotiation, error injection) is a no-op here or refused with a screen
// notice, so that a module still runs to its end.
#pragma once

#include "zedaz/CommonVal/Tester.h"

class TesterHBA : public Tester {
public:
    ~TesterHBA() override = default;

    bool InitializeTester() override;
    void ReportError(const char* text) override;
    bool PermitSubtest(BYTE oneShot) override;
    bool InitHardware() override;
    bool SpareOpB() override;
    bool WaitReady() override;
    void AfterReprogramWait() override;
    void BeforeReprogramWait() override;
    bool SetHost(DWORD initiator) override;
    DWORD SpareOpC(DWORD a) override;
    bool ClearCounters() override;
    bool SpareOpD(DWORD a, DWORD b, DWORD c) override;
    bool SpareOpE(DWORD a, DWORD b, DWORD c) override;
    bool SpareOpF(DWORD a, DWORD b) override;
    bool SpareOpG(DWORD a, DWORD b, DWORD c, DWORD d) override;
    bool SpareOpH(DWORD a, DWORD b, DWORD c) override;
    bool SpareOpP(DWORD a, DWORD b, DWORD c, DWORD d) override;
    bool SpareOpQ(DWORD a, DWORD b, DWORD c) override;
    bool TapeAlertError(DWORD flag) override;
    bool WaitForReprogram(bool checkUA) override;
    bool LogicalUnitReset(DWORD a, DWORD b) override;
    bool TargetReset() override;
    bool SpareOpR() override;
    bool SetEepromDefaults() override;
    void LogDisconnectModeFor(int kind) override;
    void LogDisconnectMode() override;
    void ResetBufferOffset() override;
    void ReserveBufferSpace(DWORD bytes) override;
    DWORD AdvanceBufferOffset(DWORD bytes) override;

    // Operations of the host adapter that nothing in the program calls.
    bool SetHostId(DWORD id);
    void SetSupportsInformationUnits(BYTE on);
    void SetSupportsDualTransition(BYTE on);
    BYTE GetFixedWriteReadNoDisconnect() const;
    BYTE GetVariableWriteReadNoDisconnect() const;
    BYTE GetComTestNoDisconnect() const;
    BYTE GetDumpOnly() const;
    DWORD GetZEdazDebugLevel() const;
    // INQUIRY byte 56: the clocking field (bits 3-2) and the information-units bit.
    BYTE GetClocking() const;
    BYTE GetInformationUnitsBit() const;
    void IncrementLoopCount();
    void ResetLoopCount();
    // WaitReady, then two TEST UNIT READY with GOOD status.
    bool DriveIsReady();
};
