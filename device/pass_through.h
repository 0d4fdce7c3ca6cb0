// The pass-through transport of a device object: every CDB and every ATA task file leaves through
// one of its three send operations, as a Windows SCSI or ATA pass-through request on the opened
// device, serialised by a semaphore and turned into a result code (device/result_codes.h).
#pragma once

#include <atomic>

#include "device/device_scan.h"
#include "device/result_codes.h"
#include "platform/afx/core/afx.h"
#include "platform/win32/windows.h"

// The Stop Test flag: set by the user interface, cleared at the start and end of every worker. A
// regular request that starts while it is set is still sent and reports RC_USER_ABORT when it then
// completes with GOOD status.
extern std::atomic<int> g_bUserAbort;

// The largest data length the transport lets through: 0x10000 until an adapter query succeeds.
extern DWORD g_nMaxTransferLength;
constexpr DWORD kDefaultMaxTransferLength = 0x10000;

// Directions of the transport's requests (the Windows pass-through numbering: 0 out, 1 in, 2 none).
constexpr int PT_DATA_OUT = 0;
constexpr int PT_DATA_IN = 1;
constexpr int PT_NO_DATA = 2;

constexpr int SENSE_AREA_LENGTH = 32;

// The main frame's private message WM_SET_STATUS_TEXT (WM_USER + 12): a status-bar text as a heap
// CString* in wParam, freed by the frame.
constexpr UINT kWmSetStatusText = 0x040C;

// How the device layer posts to the application's main window without knowing windows: the shell
// installs a function that posts to its main frame and returns FALSE when there is none.
typedef BOOL (*MainWindowPoster)(UINT message, WPARAM wParam, LPARAM lParam);
extern MainWindowPoster g_pfnPostToMainWindow;

// What the adapter query reports (the maximum transfer length after the physical-page cap).
struct AdapterProperties {
    DWORD MaximumTransferLength;
    DWORD MaximumPhysicalPages;
    DWORD AlignmentMask;
    BYTE AdapterUsesPio;
    BYTE AdapterScansDown;
    BYTE CommandQueueing;
    BYTE AcceleratedTransfer;
    BYTE BusType;
    WORD BusMajorVersion;
    WORD BusMinorVersion;
};

class CScsiPassThrough {
public:
    // Takes ownership of the (opened) record.
    explicit CScsiPassThrough(CDeviceRecord* pRecord);
    ~CScsiPassThrough();
    CScsiPassThrough(const CScsiPassThrough&) = delete;
    CScsiPassThrough& operator=(const CScsiPassThrough&) = delete;

    // What a request left for its command log: the count and the sense area as they stood when it
    // let go of the device. Another thread's request may change the members at once after that.
    struct Taken {
        DWORD transferred;
        BYTE sense[SENSE_AREA_LENGTH];
    };
    // The regular path: counted, with the user-abort preset and the length check.
    DWORD SendCdb(const BYTE* cdb, int cdbLength, BYTE* data, DWORD dataLength, int direction, DWORD timeout,
                  Taken* taken = nullptr);
    // The serial-channel path: no abort preset, no counters; sense goes to the uncounted area.
    DWORD SendCdbUncounted(const BYTE* cdb, int cdbLength, BYTE* data, DWORD dataLength, int direction,
                           DWORD timeout, Taken* taken = nullptr);
    // taskFileIn and taskFileOut are 8 bytes each; the returned registers are copied out whatever happens.
    DWORD SendAtaTaskFile(const BYTE* taskFileIn, BYTE* taskFileOut, BYTE* data, DWORD dataLength, int direction,
                          DWORD timeout);
    // 0 on success (g_nMaxTransferLength set from the adapter), 1 when the query failed.
    int QueryAdapter(AdapterProperties* pProperties);

    void CloseDevice();
    void OpenDevice();

    // The transfer-rate line since the last report, posted to the main window as WM_SET_STATUS_TEXT.
    void ReportThroughput(DWORD interval);
    // The same line, without posting (the total is cleared).
    CString TakeThroughputText(DWORD interval);

    BYTE GetLastStatus() const { return m_nLastStatus; }
    DWORD GetTransferred() const { return m_nTransferred; }
    CDeviceRecord* GetDeviceRecord() const { return m_pRecord; }
    DWORD GetLastResult() const { return m_nLastResult.load(std::memory_order_relaxed); }

protected:
    BYTE m_Sense[SENSE_AREA_LENGTH] = {};           // last non-GOOD regular request
    BYTE m_UncountedSense[SENSE_AREA_LENGTH] = {};  // last non-GOOD serial-channel request
    CDeviceRecord* m_pRecord;
    DWORD m_nTransferred = 0;
    CSemaphore m_Semaphore;
    BYTE m_nLastStatus = 0;
    // Set after the device is let go: another thread's command may set it at the same time.
    std::atomic<DWORD> m_nLastResult{0};
    std::atomic<int> m_nLastDirection{PT_NO_DATA};
    std::atomic<ULONGLONG> m_nTotal{0};

private:
    struct Outcome {
        BOOL delivered;     // DeviceIoControl succeeded
        DWORD osError;      // GetLastError() when it did not
        BYTE status;        // SCSI status byte
        DWORD transferred;  // DataTransferLength written back
        DWORD code;         // the device status result of a status other than GOOD
    };
    // Builds one SCSI_PASS_THROUGH_DIRECT request with its sense buffer and sends it; after a status
    // other than GOOD the request's 32 sense bytes are copied to senseOut. Built into both senders.
    [[gnu::always_inline]] inline Outcome Transmit(const BYTE* cdb, int cdbLength, BYTE* data, DWORD dataLength,
                                                   int direction, DWORD timeout, BYTE* senseOut);
};
