/*
 * Turns plain arguments into big-endian CDBs or task files and passes them to the transport, then
 * decides from the result and the quiet settings whether the command gets logged. Fixed commands
 * go through Run, which adds the LUN, into Execute; the generic methods and the two buffer
 * commands call Execute directly, and ATA requests take the parallel road RunAta. The rest keeps
 * the log texts per thread: a table shared by the device and its threads, guarded by one mutex,
 * which each thread leaves when it ends. The lock is taken only around table lookups and copies,
 * while the deferred texts are formatted after it is released.
 */
#include "device/scsi_device.h"

#include <atomic>
#include <cstring>

CScsiDevice* g_pCurrentDevice = nullptr;

namespace {

// A flag argument sets its bit only when it equals 1.
inline BYTE Bit(int flag, int bit) { return flag == 1 ? static_cast<BYTE>(1u << bit) : 0; }

// SCSI fields are big-endian, so the highest byte goes first whatever the host's order. Bits above
// the field's width are dropped: 0x12345 is stored as 23 45.
inline void Put16(BYTE* p, DWORD v) {
    p[0] = static_cast<BYTE>(v >> 8);
    p[1] = static_cast<BYTE>(v);
}
// Stores bits 23-0 only. A negative count converted to DWORD keeps its 24-bit two's complement
// form: -1 becomes FF FF FF.
inline void Put24(BYTE* p, DWORD v) {
    p[0] = static_cast<BYTE>(v >> 16);
    p[1] = static_cast<BYTE>(v >> 8);
    p[2] = static_cast<BYTE>(v);
}
// Takes the whole DWORD, so unlike the two helpers above it loses nothing: 0x00012345 is stored as
// 00 01 23 45.
inline void Put32(BYTE* p, DWORD v) {
    p[0] = static_cast<BYTE>(v >> 24);
    p[1] = static_cast<BYTE>(v >> 16);
    p[2] = static_cast<BYTE>(v >> 8);
    p[3] = static_cast<BYTE>(v);
}

// Names for Run's withLun argument. kNoLun is for commands whose byte 1 must reach the drive
// exactly as the method built it.
constexpr bool kLun = true;
constexpr bool kNoLun = false;

}  // namespace

// The base class takes over the record. The text table starts empty, so until a first command
// logs, the text getters return empty strings.
CScsiDevice::CScsiDevice(CDeviceRecord* pRecord) : CScsiPassThrough(pRecord) {}

// Releasing m_pTexts makes the weak references held by the threads expire, so a thread that ends
// later finds nothing to clean up. A thread ending at this very moment may still hold the table,
// which then lives until that thread is done with it.
CScsiDevice::~CScsiDevice() = default;

// Returns the live member, not a copy: a later regular request that ends with a status other than
// GOOD overwrites it, from whichever thread it comes. pLength may be null.
BYTE* CScsiDevice::GetSenseData(int* pLength) {
    if (pLength) *pLength = SENSE_AREA_LENGTH;
    return m_Sense;
}

// The stored text begins with a newline, which Mid(1) cuts off. The test for an empty text covers
// a device on which nothing has been logged yet.
CString CScsiDevice::GetRequestText() const {
    const CString text = TextCopy(false).GetText();
    return text.IsEmpty() ? CString() : text.Mid(1);
}

CString CScsiDevice::GetResultText() const { return TextCopy(true).GetText(); }

// The returned object shares the immutable record of the command or holds its finished text, so
// commands sent afterwards do not change what it will show.
CCommandText CScsiDevice::GetDeferredResultText() const { return TextCopy(true); }

// The string is copied into the return value before the guard is destroyed, so the copy is made
// entirely under the lock.
CString CScsiDevice::GetAtaRequestText() const {
    std::lock_guard<std::mutex> g(m_pTexts->lock);
    const ThreadTexts* t = TextsToRead();
    return t ? t->ataRequest : CString();
}

size_t CScsiDevice::GetThreadTextsCount() const {
    std::lock_guard<std::mutex> g(m_pTexts->lock);
    return m_pTexts->byThread.size();
}

// One object per thread, whose destructor runs at the thread's end and removes that thread's texts
// from each table still alive. The serial is the key in those tables; a thread id would not do, as
// the system may give it to a new thread, which would then find the texts of a dead one. Relaxed
// order is enough because only uniqueness matters.
class CScsiDevice::ThreadEnd {
public:
    // Given on the thread's first use and never again (a thread's id may be).
    const uint64_t serial = s_next.fetch_add(1, std::memory_order_relaxed) + 1;

    // The thread now has texts in the table.
    void Holds(const std::shared_ptr<TextTable>& table) {
        // Those of devices that are gone are forgotten, so that a thread that outlives many
        // devices (the user interface's, one device a connection) keeps no list of them.
        std::erase_if(m_Tables, [](const std::weak_ptr<TextTable>& t) { return t.expired(); });
        // No duplicates arise: OwnTexts calls this only when it creates the thread's entry, which
        // happens once per table.
        m_Tables.push_back(table);
    }
    // Runs on the ending thread itself, so m_Tables needs no lock; the tables do, since other
    // threads may be logging on the same devices.
    ~ThreadEnd() {
        for (const std::weak_ptr<TextTable>& held : m_Tables) {
            // The strong reference keeps the table and its mutex alive through this pass even if
            // the device is destroyed meanwhile. Being declared before the guard, it is released
            // after the unlock.
            const std::shared_ptr<TextTable> table = held.lock();
            // Null means the device is gone and took its table with it.
            if (!table) continue;
            // Freed after the lock is let go.
            std::unordered_map<uint64_t, std::shared_ptr<ThreadTexts>>::node_type mine;
            std::lock_guard<std::mutex> g(table->lock);
            // extract unhooks the node without freeing it. If the table's last points to the same
            // texts they survive the thread, and threads without texts of their own can still read
            // them.
            mine = table->byThread.extract(serial);
        }
    }

private:
    // Shared by all devices and threads. The first thread gets serial 1.
    static inline std::atomic<uint64_t> s_next{0};
    // Weak, so that a long-lived thread does not keep the texts of a closed device in memory.
    std::vector<std::weak_ptr<TextTable>> m_Tables;
};

// The thread_local object is made at a thread's first call here, which may be a mere read. That
// gives the thread a serial but no entry in a table.
CScsiDevice::ThreadEnd& CScsiDevice::CallingThread() {
    thread_local ThreadEnd me;
    return me;
}

// Null when the thread has no texts and nothing was ever logged on the device. The pointer is good
// only while the caller holds the lock, since another thread may replace last and free the old
// texts.
const CScsiDevice::ThreadTexts* CScsiDevice::TextsToRead() const {
    const auto own = m_pTexts->byThread.find(CallingThread().serial);
    return own != m_pTexts->byThread.end() ? own->second.get() : m_pTexts->last.get();
}

// Finds the calling thread's entry or makes one, seeded from the device's last texts. With extend
// false the caller is about to overwrite the request and result, and the entry becomes the
// device's last; with extend true the texts are to be appended to and last stays as it is. The
// lock must stay held for as long as the returned reference is used.
CScsiDevice::ThreadTexts& CScsiDevice::OwnTexts(bool extend) {
    TextTable& table = *m_pTexts;
    ThreadEnd& me = CallingThread();
    auto own = table.byThread.find(me.serial);
    if (own == table.byThread.end()) {
        auto made = std::make_shared<ThreadTexts>();
        // Without last texts, the new entry keeps its defaults: empty texts and a zeroed sense
        // area.
        if (table.last) {
            if (extend) {
                // The device's last texts, as its own: they stay those of the command that made
                // them, and are never another thread's.
                *made = *table.last;
            } else {
                // The regular area as the device's last texts have it, for a command that does
                // not replace it (the serial channel's).
                std::memcpy(made->sense, table.last->sense, SENSE_AREA_LENGTH);
            }
        }
        // Registered before the insertion, so that an entry is never in the table without its
        // thread being bound to remove it.
        me.Holds(m_pTexts);
        own = table.byThread.emplace(me.serial, std::move(made)).first;
    }
    // Shares the object rather than copying it: text this thread appends later also shows to
    // threads that read the device's last texts. A thread that extends without having logged works
    // on its separate copy instead, and leaves last untouched.
    if (!extend) table.last = own->second;
    return *own->second;
}

// Copies under the lock and leaves the formatting to the caller's GetText, so that writing a long
// dump does not hold up other threads that log.
CCommandText CScsiDevice::TextCopy(bool result) const {
    std::lock_guard<std::mutex> g(m_pTexts->lock);
    const ThreadTexts* t = TextsToRead();
    if (!t) return CCommandText();
    return result ? t->result : t->request;
}

// The LUN's low three bits moved to bits 7-5: LUN 2 gives 0x40. A LUN above 7 wraps, so 9 gives
// 0x20.
inline BYTE CScsiDevice::LunBits() const { return static_cast<BYTE>((m_pRecord->GetLun() & 0x07) << 5); }

// Each SCSI command passes here: choose the path, send, keep the result, then log if required. A
// quiet success ends after the send without touching the text table or its lock.
inline DWORD CScsiDevice::Execute(const Command& c) {
    // This request's own count and sense bytes. The log must use these and not the members, which
    // another thread's request may overwrite as soon as the device is released.
    Taken taken;
    DWORD result = c.channel
                       ? SendCdbUncounted(c.cdb, c.cdbLength, c.data, c.length, c.direction, c.timeout, &taken)
                       : SendCdb(c.cdb, c.cdbLength, c.data, c.length, c.direction, c.timeout, &taken);
    // Stored before logging, and for serial-channel commands too, so GetLastResult gives the
    // latest command of either path.
    m_nLastResult.store(result, std::memory_order_relaxed);
    // Log-all overrides quiet on the regular path only. With log-all on, a TEST UNIT READY sent
    // with quiet 1 is logged even on success, while a channel command with quiet 1 stays quiet.
    int quiet = (!c.channel && m_bLogAll == 1) ? 0 : c.quiet;
    if (quiet == 0 || result != 0 || c.forceLog) [[unlikely]] {
        // A copy: the command itself then need not be laid out in memory for the commands that do
        // not log, most of them.
        const Command logged = c;
        // Gets the effective quiet value, not the one in the command; it decides between
        // delivering the texts now and keeping them for a later read.
        LogCommand(logged, result, quiet, taken);
    }
    return result;
}

// Supplies the constants of a fixed command: no force-log, dump limit set, regular path. Commands
// that need other values, such as a channel, must call Execute themselves.
inline DWORD CScsiDevice::Run(BYTE* cdb, int cdbLength, bool withLun, BYTE* data, DWORD length, int direction,
                              LogData logIn, int quiet, WORD timeout, DWORD logCount) {
    // OR-ed in, so the method must have left bits 7-5 of byte 1 clear. It changes the caller's
    // array, which is why cdb is not const here.
    if (withLun) cdb[1] |= LunBits();
    return Execute(Command{cdb, cdbLength, data, length, direction, logIn, logCount, quiet, timeout, 0, 1, 0});
}

// --- generic methods ----------------------------------------------------------------------------

DWORD CScsiDevice::SendCdbOut(const BYTE* cdb, int cdbLength, DWORD dataLength, BYTE* data, int quiet, WORD timeout,
                              int forceLog, int dumpLimit) {
    // Outgoing data belongs to the request block, so it can be shown whether or not the drive
    // accepts the command.
    return Execute(Command{cdb, cdbLength, data, dataLength, PT_DATA_OUT, LogData::Request, dataLength, quiet,
                           timeout, forceLog, dumpLimit, 0});
}

DWORD CScsiDevice::SendCdbIn(const BYTE* cdb, int cdbLength, DWORD dataLength, BYTE* data, int quiet, WORD timeout,
                             int forceLog, int dumpLimit) {
    // Incoming data belongs to the result block, whose DATA line appears after GOOD status only.
    return Execute(Command{cdb, cdbLength, data, dataLength, PT_DATA_IN, LogData::Result, dataLength, quiet, timeout,
                           forceLog, dumpLimit, 0});
}

DWORD CScsiDevice::SendCdbNoData(const BYTE* cdb, int cdbLength, int quiet, WORD timeout, int forceLog) {
    // The count of 0 leaves the DATA line out of both blocks, so the null data pointer is not
    // needed for a dump.
    return Execute(
        Command{cdb, cdbLength, nullptr, 0, PT_NO_DATA, LogData::None, 0, quiet, timeout, forceLog, 1, 0});
}

// The ATA counterpart of Execute, with the same rule for keeping the result and for logging, but
// with no force-log and no serial channel. The request and result blocks are built by two separate
// calls.
DWORD CScsiDevice::RunAta(const BYTE* taskFile, BYTE* data, DWORD length, int direction, LogData logIn, int quiet,
                          WORD timeout) {
    // Receives the registers the drive hands back. The transport fills them in on failure as well,
    // so the result block can show them for a failed command.
    BYTE returned[8] = {};
    DWORD result = SendAtaTaskFile(taskFile, returned, data, length, direction, timeout);
    m_nLastResult.store(result, std::memory_order_relaxed);
    int effectiveQuiet = m_bLogAll == 1 ? 0 : quiet;
    if (effectiveQuiet == 0 || result != 0) {
        // logIn gives the data length to one block and 0 to the other, so the data is dumped once:
        // a write's with the request, a read's with the result.
        LogAtaRequest(taskFile, data, logIn == LogData::Request ? length : 0, effectiveQuiet);
        LogAtaResult(returned, result, data, logIn == LogData::Result ? length : 0, effectiveQuiet);
    }
    return result;
}

DWORD CScsiDevice::AtaTaskFileOut(const BYTE* taskFile, DWORD dataLength, BYTE* data, int quiet, WORD timeout) {
    return RunAta(taskFile, data, dataLength, PT_DATA_OUT, LogData::Request, quiet, timeout);
}

DWORD CScsiDevice::AtaTaskFileIn(const BYTE* taskFile, DWORD dataLength, BYTE* data, int quiet, WORD timeout) {
    return RunAta(taskFile, data, dataLength, PT_DATA_IN, LogData::Result, quiet, timeout);
}

DWORD CScsiDevice::AtaTaskFileNoData(const BYTE* taskFile, int quiet, WORD timeout) {
    return RunAta(taskFile, nullptr, 0, PT_NO_DATA, LogData::None, quiet, timeout);
}

// --- command methods ----------------------------------------------------------------------------

DWORD CScsiDevice::Erase(int immed, int longErase, int quiet, WORD timeout) {
    // Byte 1 holds immed in bit 1 and the long-erase flag in bit 0; with both set to 1 it is 0x03
    // before the LUN is added.
    BYTE cdb[6] = {0x19, static_cast<BYTE>(Bit(immed, 1) | Bit(longErase, 0))};
    return Run(cdb, 6, kLun, nullptr, 0, PT_NO_DATA, LogData::None, quiet, timeout, 0);
}

DWORD CScsiDevice::Inquiry(int evpd, int cmddt, int pageCode, DWORD allocationLength, BYTE* buffer, int quiet,
                           WORD timeout) {
    BYTE cdb[6] = {0x12, static_cast<BYTE>(Bit(evpd, 0) | Bit(cmddt, 1)), static_cast<BYTE>(pageCode), 0,
                   static_cast<BYTE>(allocationLength)};
    // Masked like the CDB byte, so that the drive and the transport work with the same length:
    // 0x124 becomes 0x24 in both, and 256 becomes 0.
    DWORD length = allocationLength & 0xFF;
    return Run(cdb, 6, kLun, buffer, length, PT_DATA_IN, LogData::Result, quiet, timeout, length);
}

// The two unnamed arguments are not sent. load must be exactly 1 to load; any other value leaves
// the bit clear, which asks for an unload.
DWORD CScsiDevice::LoadUnload(int immed, int load, int, int, int quiet, WORD timeout) {
    BYTE cdb[6] = {0x1B, Bit(immed, 0), 0, 0, Bit(load, 0)};
    return Run(cdb, 6, kLun, nullptr, 0, PT_NO_DATA, LogData::None, quiet, timeout, 0);
}

DWORD CScsiDevice::Locate(int bt, int cp, int immed, DWORD blockAddress, int partition, int quiet, WORD timeout) {
    BYTE cdb[10] = {0x2B, static_cast<BYTE>(Bit(bt, 2) | Bit(cp, 1) | Bit(immed, 0))};
    // The block address fills bytes 3-6. The partition in byte 8 matters to the drive only when cp
    // is 1.
    Put32(cdb + 3, blockAddress);
    cdb[8] = static_cast<BYTE>(partition);
    return Run(cdb, 10, kLun, nullptr, 0, PT_NO_DATA, LogData::None, quiet, timeout, 0);
}

DWORD CScsiDevice::LogSelect(int pcr, int pageControl, DWORD parameterLength, BYTE* buffer, int quiet, WORD timeout) {
    BYTE cdb[10] = {0x4C, Bit(pcr, 1), static_cast<BYTE>((pageControl & 0x03) << 6)};
    DWORD length = parameterLength & 0xFFFF;
    Put16(cdb + 7, length);
    return Run(cdb, 10, kLun, buffer, length, PT_DATA_OUT, LogData::Result, quiet, timeout, length);
}

DWORD CScsiDevice::LogSense(int pageControl, int pageCode, int parameterPointer, DWORD allocationLength, BYTE* buffer,
                            int quiet, WORD timeout) {
    // Page control takes the top two bits and the page code the low six: control 1 with page 0x2E
    // gives 0x6E. The masks keep an oversized argument out of the other field.
    BYTE cdb[10] = {0x4D, 0, static_cast<BYTE>((pageControl & 0x03) << 6 | (pageCode & 0x3F))};
    Put16(cdb + 5, static_cast<DWORD>(parameterPointer));
    DWORD length = allocationLength & 0xFFFF;
    Put16(cdb + 7, length);
    return Run(cdb, 10, kLun, buffer, length, PT_DATA_IN, LogData::Result, quiet, timeout, length);
}

DWORD CScsiDevice::ModeSelect6(int pf, DWORD parameterLength, BYTE* buffer, int quiet, WORD timeout) {
    DWORD length = parameterLength & 0xFF;
    BYTE cdb[6] = {0x15, Bit(pf, 4), 0, 0, static_cast<BYTE>(length)};
    return Run(cdb, 6, kLun, buffer, length, PT_DATA_OUT, LogData::Result, quiet, timeout, length);
}

// Sends the page-format bit (0x10) unconditionally, and dumps its parameter list with the request,
// so the list can be seen when the drive rejects it.
DWORD CScsiDevice::ModeSelect6Pf(DWORD parameterLength, BYTE* buffer, int quiet, WORD timeout) {
    DWORD length = parameterLength & 0xFF;
    BYTE cdb[6] = {0x15, 0x10, 0, 0, static_cast<BYTE>(length)};
    return Run(cdb, 6, kLun, buffer, length, PT_DATA_OUT, LogData::Request, quiet, timeout, length);
}

DWORD CScsiDevice::ModeSelect10(int pf, DWORD parameterLength, BYTE* buffer, int quiet, WORD timeout) {
    BYTE cdb[10] = {0x55, Bit(pf, 4)};
    DWORD length = parameterLength & 0xFFFF;
    Put16(cdb + 7, length);
    return Run(cdb, 10, kLun, buffer, length, PT_DATA_OUT, LogData::Result, quiet, timeout, length);
}

DWORD CScsiDevice::ModeSense6(int dbd, int pageCode, int pageControl, DWORD allocationLength, BYTE* buffer, int quiet,
                              WORD timeout) {
    DWORD length = allocationLength & 0xFF;
    // dbd set to 1 gives 0x08 in byte 1, which asks the drive to leave out the block descriptors.
    // Byte 2 packs control and page as in LogSense: control 2 with page 0x0F gives 0x8F.
    BYTE cdb[6] = {0x1A, Bit(dbd, 3), static_cast<BYTE>((pageControl & 0x03) << 6 | (pageCode & 0x3F)), 0,
                   static_cast<BYTE>(length)};
    return Run(cdb, 6, kLun, buffer, length, PT_DATA_IN, LogData::Result, quiet, timeout, length);
}

DWORD CScsiDevice::ModeSense10(int dbd, int pageCode, int pageControl, DWORD allocationLength, BYTE* buffer,
                               int quiet, WORD timeout) {
    BYTE cdb[10] = {0x5A, Bit(dbd, 3), static_cast<BYTE>((pageControl & 0x03) << 6 | (pageCode & 0x3F))};
    Put16(cdb + 7, allocationLength);
    return Run(cdb, 10, kLun, buffer, allocationLength, PT_DATA_IN, LogData::Result, quiet, timeout,
               allocationLength);
}

DWORD CScsiDevice::PersistentReserveIn(int serviceAction, DWORD allocationLength, BYTE* buffer, int quiet,
                                       WORD timeout) {
    BYTE cdb[10] = {0x5E, static_cast<BYTE>(serviceAction & 0x1F)};
    Put16(cdb + 7, allocationLength);
    return Run(cdb, 10, kNoLun, buffer, allocationLength, PT_DATA_IN, LogData::Result, quiet, timeout,
               allocationLength);
}

DWORD CScsiDevice::PersistentReserveOut(int serviceAction, int type, int scope, DWORD parameterLength, BYTE* buffer,
                                        int quiet, WORD timeout) {
    // Scope goes into the high half of byte 2 and type into the low half: scope 0 with type 3
    // gives 0x03.
    BYTE cdb[10] = {0x5F, static_cast<BYTE>(serviceAction & 0x1F), static_cast<BYTE>((scope & 0x0F) << 4 | (type & 0x0F))};
    DWORD length = parameterLength & 0xFFFF;
    Put16(cdb + 7, length);
    return Run(cdb, 10, kNoLun, buffer, length, PT_DATA_OUT, LogData::Result, quiet, timeout, length);
}

DWORD CScsiDevice::PreventAllowMediumRemoval(int prevent, int quiet, WORD timeout) {
    BYTE cdb[6] = {0x1E, 0, 0, 0, Bit(prevent, 0)};
    return Run(cdb, 6, kLun, nullptr, 0, PT_NO_DATA, LogData::None, quiet, timeout, 0);
}

// In fixed mode the two lengths differ: for 4 blocks of 512 bytes, transferLength is 4 and
// byteCount 2048. The caller must keep them in step with the drive's block size, as nothing here
// checks it.
DWORD CScsiDevice::Read6(int fixed, int sili, DWORD transferLength, BYTE* buffer, DWORD byteCount, int quiet,
                         WORD timeout) {
    BYTE cdb[6] = {0x08, static_cast<BYTE>(Bit(fixed, 0) | Bit(sili, 1))};
    Put24(cdb + 2, transferLength);
    return Run(cdb, 6, kLun, buffer, byteCount, PT_DATA_IN, LogData::Result, quiet, timeout, transferLength);
}

DWORD CScsiDevice::ReadBlockLimits(BYTE* buffer, int quiet, WORD timeout) {
    BYTE cdb[6] = {0x05};
    // The answer has a fixed size and the CDB carries no length field, so the buffer must hold at
    // least 6 bytes.
    return Run(cdb, 6, kLun, buffer, 6, PT_DATA_IN, LogData::Result, quiet, timeout, 6);
}

DWORD CScsiDevice::ReadBuffer(int mode, int bufferId, DWORD offset, DWORD allocationLength, BYTE* buffer, int quiet,
                              WORD timeout, int channel) {
    // Adds the LUN here because the command bypasses Run in order to pass its channel. The mask
    // keeps mode below the LUN bits: mode 2 on LUN 1 gives 0x22.
    BYTE cdb[10] = {0x3C, static_cast<BYTE>((mode & 0x07) | LunBits()), static_cast<BYTE>(bufferId)};
    Put24(cdb + 3, offset);
    Put24(cdb + 6, allocationLength);
    return Execute(Command{cdb, 10, buffer, allocationLength, PT_DATA_IN, LogData::Result, allocationLength, quiet,
                           timeout, 0, 1, channel});
}

// The CDB has no length in it; dataLength only tells the transport how much to accept. The caller
// must choose it to fit the form asked for: 20 bytes for the short form, 32 for the long one.
DWORD CScsiDevice::ReadPosition(int longForm, int tclp, int bt, DWORD dataLength, BYTE* buffer, int quiet,
                                WORD timeout) {
    BYTE cdb[10] = {0x34, static_cast<BYTE>(Bit(longForm, 2) | Bit(tclp, 1) | Bit(bt, 0))};
    return Run(cdb, 10, kLun, buffer, dataLength, PT_DATA_IN, LogData::Result, quiet, timeout, dataLength);
}

DWORD CScsiDevice::ReceiveDiagnosticResults(DWORD allocationLength, BYTE* buffer, int quiet, WORD timeout) {
    // Byte 1 and the page code stay 0 apart from the LUN, so no particular page is requested and
    // the drive returns what the preceding SEND DIAGNOSTIC prepared.
    BYTE cdb[6] = {0x1C};
    DWORD length = allocationLength & 0xFFFF;
    Put16(cdb + 3, length);
    return Run(cdb, 6, kLun, buffer, length, PT_DATA_IN, LogData::Request, quiet, timeout, length);
}

DWORD CScsiDevice::Release6(int thirdPartyDeviceId, int thirdParty, int quiet, WORD timeout) {
    // The third-party flag is bit 4 and the device id occupies bits 3-1: id 3 with the flag set
    // gives 0x16. The mask stops a larger id from reaching the flag.
    BYTE cdb[6] = {0x17, static_cast<BYTE>(Bit(thirdParty, 4) | (thirdPartyDeviceId & 0x07) << 1)};
    return Run(cdb, 6, kLun, nullptr, 0, PT_NO_DATA, LogData::None, quiet, timeout, 0);
}

DWORD CScsiDevice::Release10(int extent, int longId, int thirdParty, int reservationId, int thirdPartyDeviceId,
                             DWORD parameterLength, BYTE* buffer, int quiet, WORD timeout) {
    BYTE cdb[10] = {0x57, static_cast<BYTE>(Bit(thirdParty, 4) | Bit(longId, 1) | Bit(extent, 0)),
                    static_cast<BYTE>(reservationId), static_cast<BYTE>(thirdPartyDeviceId)};
    // A length of 0 is allowed; the request then still goes out with the data-out direction.
    DWORD length = parameterLength & 0xFFFF;
    Put16(cdb + 7, length);
    return Run(cdb, 10, kNoLun, buffer, length, PT_DATA_OUT, LogData::Result, quiet, timeout, length);
}

// The sense data lands in the caller's buffer. The automatic sense area that GetSenseData returns
// is not filled from it.
DWORD CScsiDevice::RequestSense(DWORD allocationLength, BYTE* buffer, int quiet, WORD timeout) {
    DWORD length = allocationLength & 0xFF;
    BYTE cdb[6] = {0x03, 0, 0, 0, static_cast<BYTE>(length)};
    return Run(cdb, 6, kLun, buffer, length, PT_DATA_IN, LogData::Result, quiet, timeout, length);
}

DWORD CScsiDevice::Reserve6(int thirdPartyDeviceId, int thirdParty, int quiet, WORD timeout) {
    BYTE cdb[6] = {0x16, static_cast<BYTE>(Bit(thirdParty, 4) | (thirdPartyDeviceId & 0x07) << 1)};
    return Run(cdb, 6, kLun, nullptr, 0, PT_NO_DATA, LogData::None, quiet, timeout, 0);
}

DWORD CScsiDevice::Reserve10(int extent, int longId, int thirdParty, int reservationId, int thirdPartyDeviceId,
                             DWORD parameterLength, BYTE* buffer, int quiet, WORD timeout) {
    BYTE cdb[10] = {0x56, static_cast<BYTE>(Bit(thirdParty, 4) | Bit(longId, 1) | Bit(extent, 0)),
                    static_cast<BYTE>(reservationId), static_cast<BYTE>(thirdPartyDeviceId)};
    DWORD length = parameterLength & 0xFFFF;
    Put16(cdb + 7, length);
    return Run(cdb, 10, kNoLun, buffer, length, PT_DATA_OUT, LogData::Result, quiet, timeout, length);
}

DWORD CScsiDevice::ReportDensitySupport(int media, DWORD allocationLength, BYTE* buffer, int quiet, WORD timeout) {
    BYTE cdb[10] = {0x44, Bit(media, 0)};
    Put16(cdb + 7, allocationLength);
    return Run(cdb, 10, kNoLun, buffer, allocationLength, PT_DATA_IN, LogData::Result, quiet, timeout,
               allocationLength);
}

DWORD CScsiDevice::ReportDeviceIdentifier(int serviceAction, DWORD allocationLength, BYTE* buffer, int quiet,
                                          WORD timeout) {
    BYTE cdb[12] = {0xA3, static_cast<BYTE>(serviceAction & 0x1F)};
    Put32(cdb + 6, allocationLength);
    return Run(cdb, 12, kNoLun, buffer, allocationLength, PT_DATA_IN, LogData::Result, quiet, timeout,
               allocationLength);
}

DWORD CScsiDevice::ReportLuns(DWORD allocationLength, BYTE* buffer, int quiet, WORD timeout) {
    BYTE cdb[12] = {0xA0};
    Put32(cdb + 6, allocationLength);
    return Run(cdb, 12, kNoLun, buffer, allocationLength, PT_DATA_IN, LogData::Result, quiet, timeout,
               allocationLength);
}

DWORD CScsiDevice::Rewind(int immed, int quiet, WORD timeout) {
    BYTE cdb[6] = {0x01, Bit(immed, 0)};
    return Run(cdb, 6, kLun, nullptr, 0, PT_NO_DATA, LogData::None, quiet, timeout, 0);
}

DWORD CScsiDevice::SendDiagnostic(int flags, DWORD parameterLength, BYTE* buffer, int quiet, WORD timeout) {
    // The caller supplies the whole of byte 1, whose top three bits are the self-test code in this
    // command, so no LUN may be OR-ed in. Flags of 0x18 go out as 0x10.
    BYTE cdb[6] = {0x1D, static_cast<BYTE>(flags & ~0x08)};
    Put16(cdb + 3, parameterLength);
    return Run(cdb, 6, kNoLun, buffer, parameterLength, PT_DATA_OUT, LogData::Request, quiet, timeout,
               parameterLength);
}

DWORD CScsiDevice::SetDeviceIdentifier(int serviceAction, DWORD parameterLength, BYTE* buffer, int quiet,
                                       WORD timeout) {
    BYTE cdb[12] = {0xA4, static_cast<BYTE>(serviceAction & 0x1F)};
    Put32(cdb + 6, parameterLength);
    return Run(cdb, 12, kNoLun, buffer, parameterLength, PT_DATA_OUT, LogData::Result, quiet, timeout,
               parameterLength);
}

DWORD CScsiDevice::Space(int code, int count, int quiet, WORD timeout) {
    BYTE cdb[6] = {0x11, static_cast<BYTE>(code & 0x07)};
    // A negative count spaces backwards: -1 is sent as FF FF FF. Counts outside the signed 24-bit
    // range lose their upper bits.
    Put24(cdb + 2, static_cast<DWORD>(count));
    return Run(cdb, 6, kLun, nullptr, 0, PT_NO_DATA, LogData::None, quiet, timeout, 0);
}

DWORD CScsiDevice::TestUnitReady(int quiet, WORD timeout) {
    BYTE cdb[6] = {0x00};
    return Run(cdb, 6, kLun, nullptr, 0, PT_NO_DATA, LogData::None, quiet, timeout, 0);
}

// As with Read6, transferLength goes to the drive and byteCount to the transport. The data is
// dumped with the request, so a failed write can still show what was to be written.
DWORD CScsiDevice::Write6(int fixed, DWORD transferLength, BYTE* buffer, DWORD byteCount, int quiet, WORD timeout) {
    BYTE cdb[6] = {0x0A, Bit(fixed, 0)};
    Put24(cdb + 2, transferLength);
    return Run(cdb, 6, kLun, buffer, byteCount, PT_DATA_OUT, LogData::Request, quiet, timeout, transferLength);
}

DWORD CScsiDevice::WriteBuffer(int mode, int bufferId, DWORD offset, DWORD parameterLength, BYTE* buffer, int quiet,
                               WORD timeout, int channel) {
    // Builds byte 1 with the LUN itself and calls Execute directly, as ReadBuffer does, so that
    // the channel argument can select the uncounted path.
    BYTE cdb[10] = {0x3B, static_cast<BYTE>((mode & 0x07) | LunBits()), static_cast<BYTE>(bufferId)};
    Put24(cdb + 3, offset);
    Put24(cdb + 6, parameterLength);
    return Execute(Command{cdb, 10, buffer, parameterLength, PT_DATA_OUT, LogData::Request, parameterLength, quiet,
                           timeout, 0, 1, channel});
}

DWORD CScsiDevice::WriteFilemarks(int immed, DWORD count, int quiet, WORD timeout) {
    BYTE cdb[6] = {0x10, Bit(immed, 0)};
    // A count of 0 writes no mark, but with immed 0 it makes the drive put its buffered data on
    // the medium before it answers.
    Put24(cdb + 2, count);
    return Run(cdb, 6, kLun, nullptr, 0, PT_NO_DATA, LogData::None, quiet, timeout, 0);
}
