#include "device/pass_through.h"

#include <cstddef>
#include <cstring>

#include "device/sense.h"
#include "platform/win32/storage/storage.h"

std::atomic<int> g_bUserAbort{0};
DWORD g_nMaxTransferLength = kDefaultMaxTransferLength;
MainWindowPoster g_pfnPostToMainWindow = nullptr;

namespace {

// The request as the driver sees it: the structure, then its sense buffer after a filler (Length is
// the build's sizeof, the sense offset lies after the structure).
struct ScsiRequestWithSense {
    SCSI_PASS_THROUGH_DIRECT sptd;
    ULONG filler;
    UCHAR sense[SENSE_AREA_LENGTH];
};

constexpr DWORD kAdapterQueryBufferSize = 1024;
constexpr DWORD kLargeTransfer = 0x100000;  // 1 MiB: from here on the page count limits a transfer
constexpr DWORD kPageSize = 4096;

// Holds the transport's semaphore for a scope. The semaphore's own lock and unlock are called
// directly rather than through the class library's virtual ones: a pair for every command.
class SemaphoreHold {
public:
    explicit SemaphoreHold(CSemaphore& s) : m_semaphore(s), m_bHeld(s.CSemaphore::Lock(INFINITE) != FALSE) {}
    ~SemaphoreHold() {
        if (m_bHeld) m_semaphore.CSemaphore::Unlock(1, nullptr);
    }
    SemaphoreHold(const SemaphoreHold&) = delete;
    SemaphoreHold& operator=(const SemaphoreHold&) = delete;
    bool Held() const { return m_bHeld; }

private:
    CSemaphore& m_semaphore;
    const bool m_bHeld;
};

DWORD DeviceStatusCode(BYTE status, const BYTE* sense) {
    const ParsedSense s = ParseSense(sense, SENSE_AREA_LENGTH);
    return static_cast<DWORD>(status) << 24 | static_cast<DWORD>(s.key) << 16 | static_cast<DWORD>(s.asc) << 8 | s.ascq;
}

}  // namespace

CScsiPassThrough::CScsiPassThrough(CDeviceRecord* pRecord) : m_pRecord(pRecord), m_Semaphore(1, 1) {}

CScsiPassThrough::~CScsiPassThrough() { delete m_pRecord; }

inline CScsiPassThrough::Outcome CScsiPassThrough::Transmit(const BYTE* cdb, int cdbLength, BYTE* data,
                                                             DWORD dataLength, int direction, DWORD timeout,
                                                             BYTE* senseOut) {
    // Field by field, not one memset of the whole: the structure, its filler and the sense area.
    ScsiRequestWithSense req;
    req.sptd = SCSI_PASS_THROUGH_DIRECT{};
    req.filler = 0;
    std::memset(req.sense, 0, sizeof req.sense);
    req.sptd.Length = sizeof(SCSI_PASS_THROUGH_DIRECT);
    req.sptd.PathId = m_pRecord->GetPathId();
    req.sptd.TargetId = m_pRecord->GetTargetId();
    req.sptd.Lun = m_pRecord->GetLun();
    int n = cdbLength < 0 ? 0 : (cdbLength > 16 ? 16 : cdbLength);
    req.sptd.CdbLength = static_cast<UCHAR>(cdbLength);
    req.sptd.SenseInfoLength = SENSE_AREA_LENGTH;
    req.sptd.DataIn = static_cast<UCHAR>(direction);
    req.sptd.DataTransferLength = dataLength;
    req.sptd.TimeOutValue = timeout;
    req.sptd.DataBuffer = data;
    req.sptd.SenseInfoOffset = offsetof(ScsiRequestWithSense, sense);
    if (cdb && n > 0) std::memcpy(req.sptd.Cdb, cdb, static_cast<size_t>(n));

    Outcome out{};
    DWORD returned = 0;
    out.delivered = DeviceIoControl(m_pRecord->GetHandle(), IOCTL_SCSI_PASS_THROUGH_DIRECT, &req, sizeof(req), &req,
                                    sizeof(req), &returned, nullptr);
    if (!out.delivered) {
        out.osError = GetLastError();
        return out;
    }
    out.status = req.sptd.ScsiStatus;
    out.transferred = req.sptd.DataTransferLength;
    // The sense bytes matter only after a status other than GOOD; they replace those of the last one.
    if (out.status != 0) {
        std::memcpy(senseOut, req.sense, SENSE_AREA_LENGTH);
        out.code = DeviceStatusCode(out.status, req.sense);
    }
    return out;
}

namespace {

DWORD leaving(DWORD result, DWORD transferred, const BYTE* sense, CScsiPassThrough::Taken* taken) {
    if (taken) {
        taken->transferred = transferred;
        std::memcpy(taken->sense, sense, SENSE_AREA_LENGTH);
    }
    return result;
}

}  // namespace

DWORD CScsiPassThrough::SendCdb(const BYTE* cdb, int cdbLength, BYTE* data, DWORD dataLength, int direction,
                                DWORD timeout, Taken* taken) {
    // While the user-abort flag is set the request is still sent (the storage stack refuses an
    // over-long one itself), so a loop ends after the command in progress.
    DWORD preset = RC_SUCCESS;
    if (g_bUserAbort) preset = RC_USER_ABORT;
    else if (dataLength > g_nMaxTransferLength)
        return leaving(RC_BUFFER_OVERRUN, m_nTransferred, m_Sense, taken);

    SemaphoreHold hold(m_Semaphore);
    if (!hold.Held()) return leaving(RC_SEMAPHORE_UNAVAILABLE, m_nTransferred, m_Sense, taken);
    m_nTransferred = 0;
    m_nLastStatus = 0xFF;

    Outcome o = Transmit(cdb, cdbLength, data, dataLength, direction, timeout, m_Sense);
    DWORD result;
    if (!o.delivered) {
        result = RC_OS_ERROR | o.osError;
        if (result == (RC_OS_ERROR | ERROR_NOT_READY)) m_nLastStatus = 8;
        m_nTransferred = 0;
        m_nTotal = 0;
        m_nLastDirection = direction;
    } else if (o.status != 0) {
        m_nLastStatus = o.status;
        result = o.code;
        m_nTransferred = 0;
        m_nTotal = 0;
        m_nLastDirection = direction;
    } else if (direction == PT_NO_DATA) {
        m_nLastStatus = 0;
        m_nTotal = 0;
        m_nLastDirection = PT_NO_DATA;
        result = preset;
    } else {
        m_nLastStatus = 0;
        m_nTransferred = o.transferred;
        if (direction != m_nLastDirection) m_nTotal = 0;
        m_nTotal += o.transferred;
        m_nLastDirection = direction;
        result = preset;
    }
    return leaving(result, m_nTransferred, m_Sense, taken);
}

DWORD CScsiPassThrough::SendCdbUncounted(const BYTE* cdb, int cdbLength, BYTE* data, DWORD dataLength,
                                         int direction, DWORD timeout, Taken* taken) {
    if (dataLength > g_nMaxTransferLength)
        return leaving(RC_BUFFER_OVERRUN, m_nTransferred, m_UncountedSense, taken);
    SemaphoreHold hold(m_Semaphore);
    if (!hold.Held()) return leaving(RC_SEMAPHORE_UNAVAILABLE, m_nTransferred, m_UncountedSense, taken);

    Outcome o = Transmit(cdb, cdbLength, data, dataLength, direction, timeout, m_UncountedSense);
    DWORD result = RC_SUCCESS;
    if (!o.delivered) result = RC_OS_ERROR | o.osError;
    else if (o.status != 0) result = o.code;
    return leaving(result, m_nTransferred, m_UncountedSense, taken);
}

DWORD CScsiPassThrough::SendAtaTaskFile(const BYTE* taskFileIn, BYTE* taskFileOut, BYTE* data, DWORD dataLength,
                                        int direction, DWORD timeout) {
    SemaphoreHold hold(m_Semaphore);
    if (!hold.Held()) return RC_SEMAPHORE_UNAVAILABLE;

    ATA_PASS_THROUGH_DIRECT req;
    std::memset(&req, 0, sizeof(req));
    std::memset(taskFileOut, 0, 8);
    req.Length = sizeof(ATA_PASS_THROUGH_DIRECT);
    if (direction == PT_DATA_OUT) req.AtaFlags = ATA_FLAGS_DRDY_REQUIRED | ATA_FLAGS_DATA_OUT;
    else if (direction == PT_DATA_IN) req.AtaFlags = ATA_FLAGS_DRDY_REQUIRED | ATA_FLAGS_DATA_IN;
    else req.AtaFlags = ATA_FLAGS_DRDY_REQUIRED;
    req.PathId = m_pRecord->GetPathId();
    req.TargetId = m_pRecord->GetTargetId();
    req.Lun = m_pRecord->GetLun();
    req.DataTransferLength = dataLength;
    req.TimeOutValue = timeout;
    req.DataBuffer = data;
    std::memcpy(req.CurrentTaskFile, taskFileIn, 8);

    DWORD returned = 0;
    BOOL ok = DeviceIoControl(m_pRecord->GetHandle(), IOCTL_ATA_PASS_THROUGH_DIRECT, &req, sizeof(req), &req,
                              sizeof(req), &returned, nullptr);
    DWORD error = ok ? 0 : GetLastError();
    std::memcpy(taskFileOut, req.CurrentTaskFile, 8);
    if (!ok) return RC_OS_ERROR | error;
    // status register at 6, error register at 0
    if ((req.CurrentTaskFile[6] & 0x01) && (req.CurrentTaskFile[0] & 0x04)) return RC_ATA_ABORTED;
    return RC_SUCCESS;
}

int CScsiPassThrough::QueryAdapter(AdapterProperties* pProperties) {
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageAdapterProperty;
    query.QueryType = PropertyStandardQuery;
    BYTE buffer[kAdapterQueryBufferSize] = {};
    auto* desc = reinterpret_cast<PSTORAGE_ADAPTER_DESCRIPTOR>(buffer);
    desc->Version = sizeof(STORAGE_ADAPTER_DESCRIPTOR);
    desc->Size = kAdapterQueryBufferSize;
    DWORD returned = 0;
    if (!DeviceIoControl(m_pRecord->GetHandle(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof(query), buffer,
                         kAdapterQueryBufferSize, &returned, nullptr))
        return 1;

    DWORD maxLength = desc->MaximumTransferLength;
    DWORD pages = desc->MaximumPhysicalPages;
    // A large transfer must also fit the pages the adapter can map (one of them partly used).
    DWORD pageLimit = (pages - 1) * kPageSize;
    if ((maxLength & ~DWORD(0x3FF)) >= kLargeTransfer && maxLength >= pageLimit) maxLength = pageLimit;

    pProperties->MaximumTransferLength = maxLength;
    pProperties->MaximumPhysicalPages = pages;
    pProperties->AlignmentMask = desc->AlignmentMask;
    pProperties->AdapterUsesPio = desc->AdapterUsesPio;
    pProperties->AdapterScansDown = desc->AdapterScansDown;
    pProperties->CommandQueueing = desc->CommandQueueing;
    pProperties->AcceleratedTransfer = desc->AcceleratedTransfer;
    pProperties->BusType = desc->BusType;
    pProperties->BusMajorVersion = desc->BusMajorVersion;
    pProperties->BusMinorVersion = desc->BusMinorVersion;
    g_nMaxTransferLength = maxLength;
    return 0;
}

void CScsiPassThrough::CloseDevice() { m_pRecord->CloseHandle(); }

void CScsiPassThrough::OpenDevice() {
    m_pRecord->CloseHandle();  // an open handle is replaced, not leaked
    m_pRecord->SetHandle(OpenDevicePath(m_pRecord->GetDevicePath()));
}

CString CScsiPassThrough::TakeThroughputText(DWORD interval) {
    DWORD seconds = interval / 1000;
    if (seconds == 0) seconds = 1;  // the interval is at least a second
    ULONGLONG total = m_nTotal.exchange(0);
    int bytesPerSecond = static_cast<int>(total / seconds);
    int kbPerSecond = static_cast<int>((total / 1024) / seconds);
    int mbPerSecond = static_cast<int>((total / 1048576) / seconds);
    CString text;
    int direction = m_nLastDirection;
    if (direction == PT_DATA_OUT || direction == PT_DATA_IN) {
        text = direction == PT_DATA_OUT ? " Writing " : " Reading ";
        text.AppendFormat("%d bytes/s, %d KB/s, %d MB/s", bytesPerSecond, kbPerSecond, mbPerSecond);
    } else {
        text = " Idle";
    }
    return text;
}

void CScsiPassThrough::ReportThroughput(DWORD interval) {
    CString* pText = new CString(TakeThroughputText(interval));
    // The main window owns and frees the text once the message is posted.
    if (!g_pfnPostToMainWindow ||
        !g_pfnPostToMainWindow(kWmSetStatusText, reinterpret_cast<WPARAM>(pText), 0))
        delete pText;
}
