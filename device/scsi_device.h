// The device object: the one object through which the program talks to a drive. One method per SCSI
// command the program uses (each builds its CDB from plain arguments), three generic CDB methods,
// three ATA task-file methods, the serial-over-SCSI console and the simulated bus reset. Every method
// sends through the transport (device/pass_through.h), keeps the result code, builds the command's
// request and result texts and returns the result code (device/result_codes.h); none throws.
//
// Argument rules shared by every command method:
//   - the arguments end with (quiet, timeout); the timeout is in seconds and reaches the transport as a
//     16-bit value;
//   - quiet, force-log and dump-limit count as set when nonzero; a flag that sets one CDB bit sets it
//     only when it equals 1 (2 sets nothing);
//   - byte 1 bits 7-5 carry the record's LUN, except in SEND DIAGNOSTIC, REPORT DENSITY SUPPORT,
//     RESERVE(10), RELEASE(10), PERSISTENT RESERVE IN/OUT, REPORT LUNS, REPORT/SET DEVICE IDENTIFIER
//     and the generic and ATA methods.
// A call logs its two blocks when it is not quiet (the log-all toggle makes every regular call
// loud), when it failed, or when a generic call sets force-log; a quiet failure builds the texts
// without delivering them, for the caller to fetch with GetRequestText/GetResultText. A quiet
// success leaves the texts of the previous logged command in place.
// The texts are each thread's own: a thread reads and extends those of its own last logged command
// on the device, so that threads that fail on one device at once each see their own command's,
// however many there are. A thread's texts are kept until the thread ends.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "device/pass_through.h"
#include "platform/afx/core/afx.h"

// The device's log hook: receives one finished text.
typedef void (*LogCallback)(CString text);

// Bytes a SCSI dump shows at most when its dump limit is set, and an ATA dump always.
constexpr DWORD SCSI_DUMP_LIMIT = 256;
constexpr DWORD ATA_DUMP_LIMIT = 512;

// The text of a 24-bit sense code (key << 16 | ASC << 8 | ASCQ), or "UNKNOWN CODE".
const char* GetSenseText(DWORD senseCode);

// What the request and result blocks of one SCSI command show, taken when the command ends.
struct CommandRecord {
    BYTE cdb[16] = {};
    int cdbLength = 0;
    int targetId = 0;
    int lun = 0;
    SYSTEMTIME stamp = {};        // local time when the command ended
    DWORD requestDataLength = 0;  // the count of the request block's DATA line (0: no DATA line)
    DWORD resultDataLength = 0;   // the same for the result block (shown after GOOD status only)
    DWORD transferred = 0;        // the transport's count
    DWORD result = 0;
    DWORD maxTransferLength = 0;  // the limit the overrun line names
    BYTE sense[SENSE_AREA_LENGTH] = {};
    DWORD dumpCount = 0;          // bytes the DATA line's dump shows
    std::vector<BYTE> kept;       // those bytes, when the texts are written later
};

// A request or result text. The texts of a quiet call are kept as the record they are written
// from, and written only when read: most quiet failures (a filemark, the end of data, a refused
// command a test expects) are never shown.
class CCommandText {
public:
    CCommandText() = default;
    explicit CCommandText(const CString& text) : m_strText(text) {}
    CCommandText(std::shared_ptr<const CommandRecord> record, bool result)
        : m_pRecord(std::move(record)), m_bResult(result) {}
    CString GetText() const;

private:
    CString m_strText;
    std::shared_ptr<const CommandRecord> m_pRecord;
    bool m_bResult = false;
};

class CScsiDevice : public CScsiPassThrough {
public:
    // Takes ownership of the (opened) record.
    explicit CScsiDevice(CDeviceRecord* pRecord);
    virtual ~CScsiDevice();

    void SetLogCallback(LogCallback callback) { m_pfnLogCallback = callback; }
    LogCallback GetLogCallback() const { return m_pfnLogCallback; }
    // Log-all on when it was off, else off (the dialog bar's Override/Default button).
    void ToggleLogAll() { m_bLogAll = m_bLogAll == 1 ? 0 : 1; }
    BYTE GetLogAll() const { return m_bLogAll; }
    // The 32-byte sense area of the regular path; stores 32 in *pLength.
    BYTE* GetSenseData(int* pLength);
    // The request text of the calling thread's last logged SCSI command, without its leading newline.
    // A thread that has logged no command on the device reads those of the device's last logged
    // command. The texts may be read on any thread, while commands of other threads set theirs.
    CString GetRequestText() const;
    CString GetResultText() const;
    // The result text as it stands, to be read later (it is written when read).
    CCommandText GetDeferredResultText() const;
    CString GetAtaRequestText() const;
    // The count of threads whose texts the device keeps: those that logged a command on it or
    // extended its texts, and have not ended. The device's last texts, kept after their thread
    // ended, are not counted.
    size_t GetThreadTextsCount() const;

    // --- generic methods: the caller's CDB is sent unchanged ---------------------------------------
    DWORD SendCdbOut(const BYTE* cdb, int cdbLength, DWORD dataLength, BYTE* data, int quiet, WORD timeout,
                     int forceLog, int dumpLimit);
    DWORD SendCdbIn(const BYTE* cdb, int cdbLength, DWORD dataLength, BYTE* data, int quiet, WORD timeout,
                    int forceLog, int dumpLimit);
    DWORD SendCdbNoData(const BYTE* cdb, int cdbLength, int quiet, WORD timeout, int forceLog);
    DWORD AtaTaskFileOut(const BYTE* taskFile, DWORD dataLength, BYTE* data, int quiet, WORD timeout);
    DWORD AtaTaskFileIn(const BYTE* taskFile, DWORD dataLength, BYTE* data, int quiet, WORD timeout);
    DWORD AtaTaskFileNoData(const BYTE* taskFile, int quiet, WORD timeout);

    // --- command methods -----------------------------------------------------------------------------
    DWORD Erase(int immed, int longErase, int quiet, WORD timeout);
    // Only the low byte of allocationLength is sent and transferred.
    DWORD Inquiry(int evpd, int cmddt, int pageCode, DWORD allocationLength, BYTE* buffer, int quiet, WORD timeout);
    DWORD LoadUnload(int immed, int load, int ignored1, int ignored2, int quiet, WORD timeout);
    DWORD Locate(int bt, int cp, int immed, DWORD blockAddress, int partition, int quiet, WORD timeout);
    DWORD LogSelect(int pcr, int pageControl, DWORD parameterLength, BYTE* buffer, int quiet, WORD timeout);
    DWORD LogSense(int pageControl, int pageCode, int parameterPointer, DWORD allocationLength, BYTE* buffer,
                   int quiet, WORD timeout);
    DWORD ModeSelect6(int pf, DWORD parameterLength, BYTE* buffer, int quiet, WORD timeout);
    DWORD ModeSelect6Pf(DWORD parameterLength, BYTE* buffer, int quiet, WORD timeout);
    DWORD ModeSelect10(int pf, DWORD parameterLength, BYTE* buffer, int quiet, WORD timeout);
    DWORD ModeSense6(int dbd, int pageCode, int pageControl, DWORD allocationLength, BYTE* buffer, int quiet,
                     WORD timeout);
    DWORD ModeSense10(int dbd, int pageCode, int pageControl, DWORD allocationLength, BYTE* buffer, int quiet,
                      WORD timeout);
    DWORD PersistentReserveIn(int serviceAction, DWORD allocationLength, BYTE* buffer, int quiet, WORD timeout);
    DWORD PersistentReserveOut(int serviceAction, int type, int scope, DWORD parameterLength, BYTE* buffer,
                               int quiet, WORD timeout);
    DWORD PreventAllowMediumRemoval(int prevent, int quiet, WORD timeout);
    // transferLength goes into the CDB (blocks in fixed mode, bytes otherwise); byteCount is what the
    // buffer holds and what the transport moves.
    DWORD Read6(int fixed, int sili, DWORD transferLength, BYTE* buffer, DWORD byteCount, int quiet, WORD timeout);
    DWORD ReadBlockLimits(BYTE* buffer, int quiet, WORD timeout);
    // channel nonzero: the serial-channel path (uncounted; the log-all toggle is not consulted).
    DWORD ReadBuffer(int mode, int bufferId, DWORD offset, DWORD allocationLength, BYTE* buffer, int quiet,
                     WORD timeout, int channel = 0);
    DWORD ReadPosition(int longForm, int tclp, int bt, DWORD dataLength, BYTE* buffer, int quiet, WORD timeout);
    DWORD ReceiveDiagnosticResults(DWORD allocationLength, BYTE* buffer, int quiet, WORD timeout);
    DWORD Release6(int thirdPartyDeviceId, int thirdParty, int quiet, WORD timeout);
    DWORD Release10(int extent, int longId, int thirdParty, int reservationId, int thirdPartyDeviceId,
                    DWORD parameterLength, BYTE* buffer, int quiet, WORD timeout);
    DWORD RequestSense(DWORD allocationLength, BYTE* buffer, int quiet, WORD timeout);
    DWORD Reserve6(int thirdPartyDeviceId, int thirdParty, int quiet, WORD timeout);
    DWORD Reserve10(int extent, int longId, int thirdParty, int reservationId, int thirdPartyDeviceId,
                    DWORD parameterLength, BYTE* buffer, int quiet, WORD timeout);
    DWORD ReportDensitySupport(int media, DWORD allocationLength, BYTE* buffer, int quiet, WORD timeout);
    DWORD ReportDeviceIdentifier(int serviceAction, DWORD allocationLength, BYTE* buffer, int quiet, WORD timeout);
    DWORD ReportLuns(DWORD allocationLength, BYTE* buffer, int quiet, WORD timeout);
    DWORD Rewind(int immed, int quiet, WORD timeout);
    // Bit 3 of the flags is never sent.
    DWORD SendDiagnostic(int flags, DWORD parameterLength, BYTE* buffer, int quiet, WORD timeout);
    DWORD SetDeviceIdentifier(int serviceAction, DWORD parameterLength, BYTE* buffer, int quiet, WORD timeout);
    // code: 0 blocks, 1 filemarks, 2 sequential filemarks, 3 end of data; count is signed (24 bits sent).
    DWORD Space(int code, int count, int quiet, WORD timeout);
    DWORD TestUnitReady(int quiet, WORD timeout);
    DWORD Write6(int fixed, DWORD transferLength, BYTE* buffer, DWORD byteCount, int quiet, WORD timeout);
    DWORD WriteBuffer(int mode, int bufferId, DWORD offset, DWORD parameterLength, BYTE* buffer, int quiet,
                      WORD timeout, int channel = 0);
    DWORD WriteFilemarks(int immed, DWORD count, int quiet, WORD timeout);

    // --- serial-over-SCSI console, bus reset ------------------------------------------------------
    // Writes one console command line into the drive and reads its whole answer into *answer (the
    // answer text followed by a 0 byte). TRUE when the answer was read completely.
    bool SendSosCommand(CString text, BYTE quiet, CByteArray* answer, int available, int allowEv);
    // The reset a pass-through program cannot cause on the bus: the drive resets through its vendor
    // diagnostic page 0x99. Returns the SEND DIAGNOSTIC's result.
    DWORD SimulateBusReset();

    // --- texts ------------------------------------------------------------------------------------
    // "%02d/%02d/%02d %02d:%02d:%02d - ": month, day, two-digit year, hour, minute, second (local time).
    static CString FormatTimestamp();
    static bool IsPrintable(BYTE b) { return b >= 32 && b <= 126; }

    void LogRequest(const BYTE* cdb, int cdbLength, const BYTE* data, DWORD dataLength, int quiet, int dumpLimit);
    // sense: the sense area the automatic-sense block shows (null: the regular area).
    void LogResult(DWORD result, const BYTE* data, DWORD dataLength, int quiet, int dumpLimit,
                   const BYTE* sense = nullptr);
    void LogAtaRequest(const BYTE* taskFile, const BYTE* data, DWORD dataLength, int quiet);
    void LogAtaResult(const BYTE* returnedTaskFile, DWORD result, const BYTE* data, DWORD dataLength, int quiet);
    // Append to the calling thread's result text (Get...Text above): the error line of a system or own
    // failure; the automatic-sense block (or the error line for a top byte of 0xFF), by default with
    // the sense area the command of that text left; a time stamp and the error line. A thread that
    // has logged no command on the device extends a copy of the device's last texts, as its own.
    void AppendErrorText(DWORD result);
    void AppendSenseText(DWORD result, const BYTE* sense = nullptr);
    void AppendTimestampedError(DWORD result);

private:
    enum class LogData { None, Request, Result };
    struct Command {
        const BYTE* cdb;
        int cdbLength;
        BYTE* data;
        DWORD length;       // to the transport
        int direction;
        LogData logIn;      // which block dumps the data
        DWORD logCount;     // the count the log shows
        int quiet;
        WORD timeout;
        int forceLog;
        int dumpLimit;
        int channel;
    };
    // Sends a command, keeps its result and logs it by the rules above. On every command's road:
    // built into each caller.
    [[gnu::always_inline]] inline DWORD Execute(const Command& c);
    // A fixed command: LUN in byte 1 when withLun, dump limit set, no force-log. Built into each
    // command method as well.
    [[gnu::always_inline]] inline DWORD Run(BYTE* cdb, int cdbLength, bool withLun, BYTE* data, DWORD length,
                                            int direction, LogData logIn, int quiet, WORD timeout, DWORD logCount);
    DWORD RunAta(const BYTE* taskFile, BYTE* data, DWORD length, int direction, LogData logIn, int quiet, WORD timeout);
    // Builds both blocks of a command that logs: written and delivered now when not quiet, kept
    // as a record otherwise (a dump above kKeptDumpLimit bytes is written now all the same).
    void LogCommand(const Command& c, DWORD result, int quiet, const Taken& taken);
    static constexpr DWORD kKeptDumpLimit = 4096;
    // Fills the record's fields from the device, the command and what its request left; returns the
    // bytes to dump (r.dumpCount of them at data).
    const BYTE* Describe(CommandRecord& r, const BYTE* cdb, int cdbLength, const BYTE* data, DWORD logCount,
                         DWORD available, int dumpLimit, DWORD result, DWORD transferred,
                         const BYTE* sense) const;
    void Deliver(const CString& text) const;
    BYTE LunBits() const;
    bool SosFailed(BYTE quiet);
    bool StreamSosAnswer(BYTE quiet, CByteArray* answer, BYTE* work);

    // The texts of one thread's last logged command, and the sense area that command left.
    struct ThreadTexts {
        CCommandText request, result;
        CString ataRequest;
        BYTE sense[SENSE_AREA_LENGTH] = {};
    };
    // The texts of each thread that logged on the device, by the thread's serial (never given to
    // another thread), and the device's last texts: those of the last logged command, which stay
    // after their thread ended. Two threads whose commands fail on one device set theirs at once,
    // after each let the device go, and a thread's end may come while another logs: the lock keeps
    // each text whole. Only commands that log take it. Shared with the threads that have texts
    // here: a thread takes its own out when it ends, also after the device is gone.
    struct TextTable {
        std::mutex lock;
        std::unordered_map<uint64_t, std::shared_ptr<ThreadTexts>> byThread;
        std::shared_ptr<const ThreadTexts> last;
    };
    // The calling thread's serial, and the tables it takes its texts out of when it ends.
    class ThreadEnd;
    static ThreadEnd& CallingThread();
    // The texts the calling thread reads (the table's lock held): its own; without, the device's last.
    const ThreadTexts* TextsToRead() const;
    // The calling thread's own texts (the table's lock held): for a command it logs, then the
    // device's last; to extend, its own, or a copy of the device's last made its own.
    ThreadTexts& OwnTexts(bool extend);
    // Keeps the sense area a logged command left as the thread's regular area (the table's lock held).
    static void KeepRegularSense(const Command& c, ThreadTexts& own, const Taken& taken);
    // A copy of the request or result text the calling thread reads (taken under the table's lock).
    CCommandText TextCopy(bool result) const;

    LogCallback m_pfnLogCallback = nullptr;
    BYTE m_bLogAll = 0;
    const std::shared_ptr<TextTable> m_pTexts = std::make_shared<TextTable>();
};

// The one current device, owned by the main frame (or none).
extern CScsiDevice* g_pCurrentDevice;
