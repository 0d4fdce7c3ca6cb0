// What the simulated tester uses of the device layer and of the program log, in one place: the
// current device's generic sends, its last-command accessors, the simulated bus reset, the adapter's
// maximum transfer, the Stop Test flag and the log buffer.
#pragma once

#include "compliance/framework/zedaz_types.h"
#include "platform/afx/core/afxstr.h"

namespace zedaz::device {

// A result code standing for a missing device: a failed pass-through call (device not connected).
constexpr ui32 kNoDeviceResult = 0xFF00048F;

// False while no device is connected (every command then fails as a system failure).
bool present();

ui32 sendIn(const ui8* cdb, ui8 cdbLength, ui32 length, ui8* data, bool quiet, ui16 timeout, bool forceLog,
            bool dumpLimit);
ui32 sendOut(const ui8* cdb, ui8 cdbLength, ui32 length, ui8* data, bool quiet, ui16 timeout, bool forceLog,
             bool dumpLimit);
ui32 sendNoData(const ui8* cdb, ui8 cdbLength, bool quiet, ui16 timeout, bool forceLog);

// The last command of the current device: its SCSI status byte (0xFF before any), the byte count
// moved, its result code and its 32 sense bytes (all zero without a device).
ui8 lastStatus();
ui32 transferred();
ui32 lastResult();
const ui8* senseData();

// The request text (START, CDB and DATA lines) and the result text of the last logged command; empty
// without a device.
CString requestText();
CString resultText();

// The device's address.
ui8 targetId();
ui8 lun();

// The drive's reset through its vendor diagnostic page; 0 when it succeeded.
ui32 simulateBusReset();

ui32 maxTransferLength();
bool userAbort();

// One text into the program log (dropped while the program has no log).
void appendLog(const CString& text, bool stamp);

}  // namespace zedaz::device
