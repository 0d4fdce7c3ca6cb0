// Result codes of device commands. Every SCSI or ATA request ends in one 32-bit value:
//   0                      success (GOOD status; ATA: no ERR together with ABRT)
//   status << 24 | key << 16 | ASC << 8 | ASCQ
//                          the device answered with a status other than GOOD (top byte never 0 or 0xFF)
//   RC_OS_ERROR | error    the pass-through call itself failed with that Windows error
//   0xFF123001..0xFF123004 conditions the program detects itself
// Device commands never throw and never retry; callers decide from the code alone (0 is success).
#pragma once

#include "platform/win32/types.h"

constexpr DWORD RC_SUCCESS = 0x00000000;
// OR-ed with GetLastError() when DeviceIoControl fails; 0xFF000015 (ERROR_NOT_READY) is the busy case.
constexpr DWORD RC_OS_ERROR = 0xFF000000;
// The data length of a request exceeds g_nMaxTransferLength: nothing was sent.
constexpr DWORD RC_BUFFER_OVERRUN = 0xFF123001;
// An ATA task file came back with ERR in its status and ABRT in its error register.
constexpr DWORD RC_ATA_ABORTED = 0xFF123002;
// The device semaphore could not be taken.
constexpr DWORD RC_SEMAPHORE_UNAVAILABLE = 0xFF123003;
// g_bUserAbort was set when a regular request started and the request then completed with GOOD.
constexpr DWORD RC_USER_ABORT = 0xFF123004;

// Well-known device codes callers compare whole.
constexpr DWORD RC_EARLY_WARNING = 0x02000002;     // CHECK CONDITION, NO SENSE, end-of-partition/medium
constexpr DWORD RC_SOS_END_OF_DATA = 0x02000005;   // CHECK CONDITION, NO SENSE, end-of-data detected
constexpr DWORD RC_OPERATION_IN_PROGRESS = 0x02000016;  // CHECK CONDITION, NO SENSE, operation in progress
constexpr DWORD RC_END_OF_DATA = 0x02080005;       // CHECK CONDITION, BLANK CHECK, end-of-data detected
constexpr DWORD RC_BUSY = 0x08000000;              // BUSY status, no sense

// A system or own failure (top byte 0xFF) rather than a device status.
inline bool IsSystemOrOwnFailure(DWORD result) { return (result & 0xFF000000) == 0xFF000000; }
// The sense code of a device status: key << 16 | ASC << 8 | ASCQ.
inline DWORD SenseCodeOf(DWORD result) { return result & 0x00FFFFFF; }
