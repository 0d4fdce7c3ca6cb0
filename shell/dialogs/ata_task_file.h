// The ATA task file dialog (template 214, "ATA TaskFile") with its worker, and the three fixed ATA
// commands of the "&ATA/ATAPI" menu. The dialog takes the seven task-file registers in hexadecimal,
// a data phase (none, in, or out with a generated pattern) and a time-out; a worker sends the task
// file through the current device's ATA pass-through and logs the outcome. It remembers nothing.
#pragma once

#include "shell/command_dialog.h"

// The heap block handed to AtaTaskFileThread, which owns and frees it.
struct AtaTaskFileParams {
    WORD timeout = 0;      // seconds
    BYTE taskFile[8] = {};  // features, sector count, sector number, cylinder low, cylinder high,
                            // device/head, command, reserved 0
    int dataPhase = 0;     // radio 1686 none, 1687 in, 1688 out
    int pattern = 0;       // radio 1584, 1628, 1629 or 1630
    int transferSize = 0;  // bytes
};

// The worker: title, the refusal of ATAPI PACKET, the time-out line, the task file, the outcome.
UINT AtaTaskFileThread(LPVOID pParam);

// Fills a data-out buffer with the pattern of a pattern radio: incrementing 16-bit words high byte
// first, incrementing bytes, all 0x00 or all 0x01.
void FillAtaPattern(int patternRadio, BYTE* buffer, int size);

class CAtaTaskFile : public CCommandDialog {
    DECLARE_DYNAMIC(CAtaTaskFile)
public:
    explicit CAtaTaskFile(CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;

    // The time-out of a time-out radio (30, 300 or 1,200 seconds), 0 for no radio.
    static WORD TimeoutOf(int radio);

protected:
    void LoadSettings() override;
    void ReadControls() override;
    void Run() override;

    afx_msg void OnNoData();
    afx_msg void OnDataIn();
    afx_msg void OnDataOut();

    void EnablePattern(BOOL enable);

    // The register edits, in task-file order.
    CEdit m_Registers[7];
    int m_nTransferSize = 0;  // of the chosen data phase
    AtaTaskFileParams m_Params;

    DECLARE_MESSAGE_MAP()
};

// The fixed commands of the menu, on the user-interface thread with full logging and a 5 s time-out;
// the result is only logged.
void AtaDeviceReset();           // DEVICE RESET (0x08), no data
void AtaIdentifyDevice();        // IDENTIFY DEVICE (0xEC), 512 bytes in
void AtaIdentifyPacketDevice();  // IDENTIFY PACKET DEVICE (0xA1), 512 bytes in
