// The configuration manager calls the device scan uses: a device instance's identifier.
#pragma once

#include "platform/win32/types.h"

typedef DWORD CONFIGRET;
typedef DWORD DEVINST;
typedef DWORD DEVNODE;
typedef DEVINST* PDEVINST;

#define CR_SUCCESS 0x00000000
#define CR_DEFAULT 0x00000001
#define CR_OUT_OF_MEMORY 0x00000002
#define CR_INVALID_POINTER 0x00000003
#define CR_INVALID_FLAG 0x00000004
#define CR_INVALID_DEVNODE 0x00000005
#define CR_INVALID_DEVINST CR_INVALID_DEVNODE
#define CR_NO_SUCH_DEVNODE 0x0000000D
#define CR_NO_SUCH_DEVINST CR_NO_SUCH_DEVNODE
#define CR_FAILURE 0x00000013
#define CR_BUFFER_SMALL 0x0000001A

// Longest device instance identifier, without its NUL.
#define MAX_DEVICE_ID_LEN 200

// Copies the instance identifier of `dnDevInst`. It is NUL-terminated when there is room for the NUL;
// a buffer too small for the text receives what fits and the call answers CR_BUFFER_SMALL.
CONFIGRET CM_Get_Device_IDA(DEVINST dnDevInst, PSTR Buffer, ULONG BufferLen, ULONG ulFlags);
inline CONFIGRET CM_Get_Device_ID(DEVINST d, PSTR b, ULONG n, ULONG f) { return CM_Get_Device_IDA(d, b, n, f); }
// The length of the identifier, without its NUL.
CONFIGRET CM_Get_Device_ID_Size(PULONG pulLen, DEVINST dnDevInst, ULONG ulFlags);
