/*
 * Forwards the tester's sends and queries to g_pCurrentDevice and answers with fixed fallback
 * values while that pointer is null. A send that finds a device passes its result through
 * noteSent, which records whether the command was refused before it went out, and transferred()
 * consults that flag. The byte count therefore has to be read after its own send and before the
 * next one.
 */
#include "compliance/framework/zedaz_device.h"

#include <atomic>

#include "device/device.h"
#include "log/log_buffer.h"

namespace zedaz::device {

namespace {
const ui8 kNoSense[SENSE_AREA_LENGTH] = {};

// A request refused before it reached the drive (longer than the adapter takes, or the device's
// lock not taken) leaves the device's byte count of the command before; the tester must not move
// its pointers by bytes this command never moved.
std::atomic<bool> g_lastUnsent{false};

ui32 noteSent(ui32 result) {
    g_lastUnsent = result == RC_BUFFER_OVERRUN || result == RC_SEMAPHORE_UNAVAILABLE;
    return result;
}
}  // namespace

bool present() { return g_pCurrentDevice != nullptr; }

ui32 sendIn(const ui8* cdb, ui8 cdbLength, ui32 length, ui8* data, bool quiet, ui16 timeout, bool forceLog,
            bool dumpLimit) {
    if (!g_pCurrentDevice) return kNoDeviceResult;
    return noteSent(g_pCurrentDevice->SendCdbIn(cdb, cdbLength, length, data, quiet, timeout, forceLog, dumpLimit));
}

ui32 sendOut(const ui8* cdb, ui8 cdbLength, ui32 length, ui8* data, bool quiet, ui16 timeout, bool forceLog,
             bool dumpLimit) {
    if (!g_pCurrentDevice) return kNoDeviceResult;
    return noteSent(g_pCurrentDevice->SendCdbOut(cdb, cdbLength, length, data, quiet, timeout, forceLog, dumpLimit));
}

ui32 sendNoData(const ui8* cdb, ui8 cdbLength, bool quiet, ui16 timeout, bool forceLog) {
    if (!g_pCurrentDevice) return kNoDeviceResult;
    return noteSent(g_pCurrentDevice->SendCdbNoData(cdb, cdbLength, quiet, timeout, forceLog));
}

ui8 lastStatus() { return g_pCurrentDevice ? g_pCurrentDevice->GetLastStatus() : 0xFF; }

// Gives 0 without a device and after a refused send, so advancePointer can add the value without a
// check of its own.
ui32 transferred() { return g_pCurrentDevice && !g_lastUnsent ? g_pCurrentDevice->GetTransferred() : 0; }

ui32 lastResult() { return g_pCurrentDevice ? g_pCurrentDevice->GetLastResult() : 0; }

const ui8* senseData() {
    // The zero block keeps the result readable without a device, so map_result can copy from it
    // with no null test.
    if (!g_pCurrentDevice) return kNoSense;
    int length = 0;
    return g_pCurrentDevice->GetSenseData(&length);
}

CString requestText() { return g_pCurrentDevice ? g_pCurrentDevice->GetRequestText() : CString(); }

CString resultText() { return g_pCurrentDevice ? g_pCurrentDevice->GetResultText() : CString(); }

ui8 targetId() {
    // The record is tested apart from the device, since a device may have none. In both cases the
    // answer is 0, which therefore does not tell a missing record from address 0.
    CDeviceRecord* r = g_pCurrentDevice ? g_pCurrentDevice->GetDeviceRecord() : nullptr;
    return r ? r->GetTargetId() : 0;
}

ui8 lun() {
    CDeviceRecord* r = g_pCurrentDevice ? g_pCurrentDevice->GetDeviceRecord() : nullptr;
    return r ? r->GetLun() : 0;
}

ui32 simulateBusReset() { return g_pCurrentDevice ? g_pCurrentDevice->SimulateBusReset() : kNoDeviceResult; }

ui32 maxTransferLength() { return g_nMaxTransferLength; }

bool userAbort() { return g_bUserAbort.load() != 0; }

void appendLog(const CString& text, bool stamp) {
    if (g_pLogBuffer) g_pLogBuffer->AppendLine(text, stamp ? TRUE : FALSE);
}

}  // namespace zedaz::device
