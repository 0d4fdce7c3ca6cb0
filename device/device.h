// Device access in one include: result codes, the device record and scan, the pass-through transport
// and the device object with its globals (g_pCurrentDevice, g_bUserAbort, g_nMaxTransferLength).
#pragma once

#include "device/device_scan.h"
#include "device/pass_through.h"
#include "device/result_codes.h"
#include "device/scsi_device.h"
