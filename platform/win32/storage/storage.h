// The Windows storage interfaces the programs call, in one include: the SCSI and ATA pass-through
// requests, the storage property queries, SetupAPI and the configuration manager, the setup and
// interface class identifiers, and the I/O control codes. CreateFileA, DeviceIoControl and
// CloseHandle come with platform/win32/windows.h; the storage stack behind them is
// platform/win32/storage/stack.h.
#pragma once

#include "platform/win32/ioctl.h"
#include "platform/win32/storage/cfgmgr32.h"
#include "platform/win32/storage/devguid.h"
#include "platform/win32/storage/ntddscsi.h"
#include "platform/win32/storage/ntddstor.h"
#include "platform/win32/storage/setupapi.h"
