// SetupAPI: device information sets of the storage devices, by setup class or by device interface
// class, and the device interfaces' paths that CreateFileA opens.
//
// A device information set is a snapshot of the current context's storage stack when it was made.
// Structures keep this build's layout; their cbSize must be sizeof of the build's structure, except
// that SP_DEVICE_INTERFACE_DETAIL_DATA_A also accepts 5, the size the 32-bit rules give it. A wrong
// cbSize fails with ERROR_INVALID_USER_BUFFER, as Windows does.
#pragma once

#include <cstddef>

#include "platform/win32/kernel.h"
#include "platform/win32/storage/cfgmgr32.h"
#include "platform/win32/types.h"

#ifndef ANYSIZE_ARRAY
#define ANYSIZE_ARRAY 1
#endif

typedef PVOID HDEVINFO;

// SetupDiGetClassDevs(Ex) flags.
#define DIGCF_DEFAULT 0x00000001
#define DIGCF_PRESENT 0x00000002  // only devices present now
#define DIGCF_ALLCLASSES 0x00000004
#define DIGCF_PROFILE 0x00000008
#define DIGCF_DEVICEINTERFACE 0x00000010  // ClassGuid is a device interface class

// SP_DEVICE_INTERFACE_DATA.Flags.
#define SPINT_ACTIVE 0x00000001
#define SPINT_DEFAULT 0x00000002
#define SPINT_REMOVED 0x00000004

#define LINE_LEN 256
#define MAX_CLASS_NAME_LEN 32

typedef struct _SP_DEVINFO_DATA {
    DWORD cbSize;  // in: sizeof(SP_DEVINFO_DATA)
    GUID ClassGuid;
    DWORD DevInst;  // for CM_Get_Device_IDA
    ULONG_PTR Reserved;
} SP_DEVINFO_DATA, *PSP_DEVINFO_DATA;

typedef struct _SP_DEVICE_INTERFACE_DATA {
    DWORD cbSize;  // in: sizeof(SP_DEVICE_INTERFACE_DATA)
    GUID InterfaceClassGuid;
    DWORD Flags;  // SPINT_*
    ULONG_PTR Reserved;
} SP_DEVICE_INTERFACE_DATA, *PSP_DEVICE_INTERFACE_DATA;

typedef struct _SP_DEVICE_INTERFACE_DETAIL_DATA_A {
    DWORD cbSize;  // in: sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A), or 5
    CHAR DevicePath[ANYSIZE_ARRAY];
} SP_DEVICE_INTERFACE_DETAIL_DATA_A, *PSP_DEVICE_INTERFACE_DETAIL_DATA_A;
typedef SP_DEVICE_INTERFACE_DETAIL_DATA_A SP_DEVICE_INTERFACE_DETAIL_DATA;
typedef PSP_DEVICE_INTERFACE_DETAIL_DATA_A PSP_DEVICE_INTERFACE_DETAIL_DATA;

static_assert(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) == 4);

// The setup class identifiers of a class name (compared ignoring case). Succeeds with *RequiredSize
// 0 for an unknown name; fails with ERROR_INSUFFICIENT_BUFFER when the list has no room.
// Only the local machine (MachineName NULL or "") is known.
BOOL SetupDiClassGuidsFromNameExA(PCSTR ClassName, LPGUID ClassGuidList, DWORD ClassGuidListSize, PDWORD RequiredSize,
                                  PCSTR MachineName, PVOID Reserved);
BOOL SetupDiClassGuidsFromNameA(PCSTR ClassName, LPGUID ClassGuidList, DWORD ClassGuidListSize, PDWORD RequiredSize);
inline BOOL SetupDiClassGuidsFromNameEx(PCSTR n, LPGUID l, DWORD s, PDWORD r, PCSTR m, PVOID x) {
    return SetupDiClassGuidsFromNameExA(n, l, s, r, m, x);
}
inline BOOL SetupDiClassGuidsFromName(PCSTR n, LPGUID l, DWORD s, PDWORD r) {
    return SetupDiClassGuidsFromNameA(n, l, s, r);
}

// A device information set: the devices of a setup class (or of all classes with DIGCF_ALLCLASSES),
// or with DIGCF_DEVICEINTERFACE the devices that expose interfaces of an interface class. Enumerator
// is an enumerator name ("SCSI") or, with DIGCF_DEVICEINTERFACE, one device's instance identifier.
// Returns INVALID_HANDLE_VALUE on failure.
HDEVINFO SetupDiGetClassDevsExA(const GUID* ClassGuid, PCSTR Enumerator, HWND hwndParent, DWORD Flags,
                                HDEVINFO DeviceInfoSet, PCSTR MachineName, PVOID Reserved);
HDEVINFO SetupDiGetClassDevsA(const GUID* ClassGuid, PCSTR Enumerator, HWND hwndParent, DWORD Flags);
inline HDEVINFO SetupDiGetClassDevsEx(const GUID* g, PCSTR e, HWND w, DWORD f, HDEVINFO s, PCSTR m, PVOID r) {
    return SetupDiGetClassDevsExA(g, e, w, f, s, m, r);
}
inline HDEVINFO SetupDiGetClassDevs(const GUID* g, PCSTR e, HWND w, DWORD f) {
    return SetupDiGetClassDevsA(g, e, w, f);
}

// The MemberIndex-th device of the set; ERROR_NO_MORE_ITEMS past the last.
BOOL SetupDiEnumDeviceInfo(HDEVINFO DeviceInfoSet, DWORD MemberIndex, PSP_DEVINFO_DATA DeviceInfoData);
// The MemberIndex-th interface of class InterfaceClassGuid (of one device when DeviceInfoData is
// given); ERROR_NO_MORE_ITEMS past the last.
BOOL SetupDiEnumDeviceInterfaces(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData, const GUID* InterfaceClassGuid,
                                 DWORD MemberIndex, PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData);
// The interface's device path. Called first without a buffer (size 0): fails with
// ERROR_INSUFFICIENT_BUFFER and gives the size needed in *RequiredSize.
BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO DeviceInfoSet, PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData,
                                      PSP_DEVICE_INTERFACE_DETAIL_DATA_A DeviceInterfaceDetailData,
                                      DWORD DeviceInterfaceDetailDataSize, PDWORD RequiredSize,
                                      PSP_DEVINFO_DATA DeviceInfoData);
inline BOOL SetupDiGetDeviceInterfaceDetail(HDEVINFO s, PSP_DEVICE_INTERFACE_DATA i,
                                            PSP_DEVICE_INTERFACE_DETAIL_DATA_A d, DWORD n, PDWORD r,
                                            PSP_DEVINFO_DATA di) {
    return SetupDiGetDeviceInterfaceDetailA(s, i, d, n, r, di);
}
// The instance identifier of a device of the set (NUL-terminated; ERROR_INSUFFICIENT_BUFFER with
// the size needed when it does not fit).
BOOL SetupDiGetDeviceInstanceIdA(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData, PSTR DeviceInstanceId,
                                 DWORD DeviceInstanceIdSize, PDWORD RequiredSize);
inline BOOL SetupDiGetDeviceInstanceId(HDEVINFO s, PSP_DEVINFO_DATA d, PSTR b, DWORD n, PDWORD r) {
    return SetupDiGetDeviceInstanceIdA(s, d, b, n, r);
}
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet);
