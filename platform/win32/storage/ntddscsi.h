// SCSI port requests: pass-through (SCSI and ATA), address, inquiry data and capabilities.
//
// The structures keep the Win32 field order and meaning with the pointer width of this build, as on
// 64-bit Windows: SCSI_PASS_THROUGH(_DIRECT) is 56 bytes and ATA_PASS_THROUGH_EX/_DIRECT 48 bytes
// here (44 and 40 on a 32-bit build). The stack checks a request's Length against sizeof of the
// build's structure and refuses other values with ERROR_INVALID_PARAMETER; the sense buffer must lie
// after the structure, inside the output buffer. Code that fills these requests uses sizeof and
// offsetof, never the 32-bit byte offsets.
#pragma once

#include <cstddef>

#include "platform/win32/ioctl.h"
#include "platform/win32/types.h"

// DataIn of the SCSI pass-through requests.
#define SCSI_IOCTL_DATA_OUT 0
#define SCSI_IOCTL_DATA_IN 1
#define SCSI_IOCTL_DATA_UNSPECIFIED 2

// IOCTL_SCSI_PASS_THROUGH: the data lies in the caller's buffer, DataBufferOffset bytes after the
// start of the structure (data-out in the input buffer, data-in in the output buffer).
typedef struct _SCSI_PASS_THROUGH {
    USHORT Length;              // in: sizeof(SCSI_PASS_THROUGH)
    UCHAR ScsiStatus;           // out: SCSI status byte
    UCHAR PathId;               // in: bus (ignored on a class device: its own address is used)
    UCHAR TargetId;             // in
    UCHAR Lun;                  // in
    UCHAR CdbLength;            // in: 1..16
    UCHAR SenseInfoLength;      // in: room for sense; out: sense bytes returned
    UCHAR DataIn;               // in: SCSI_IOCTL_DATA_*
    ULONG DataTransferLength;   // in: bytes to move; out: bytes moved
    ULONG TimeOutValue;         // in: seconds
    ULONG_PTR DataBufferOffset; // in
    ULONG SenseInfoOffset;      // in: from the start of the structure
    UCHAR Cdb[16];              // in
} SCSI_PASS_THROUGH, *PSCSI_PASS_THROUGH;

// IOCTL_SCSI_PASS_THROUGH_DIRECT: the data buffer is the caller's own, used in place.
typedef struct _SCSI_PASS_THROUGH_DIRECT {
    USHORT Length;              // in: sizeof(SCSI_PASS_THROUGH_DIRECT)
    UCHAR ScsiStatus;           // out
    UCHAR PathId;               // in
    UCHAR TargetId;             // in
    UCHAR Lun;                  // in
    UCHAR CdbLength;            // in: 1..16
    UCHAR SenseInfoLength;      // in: room for sense; out: sense bytes returned
    UCHAR DataIn;               // in: SCSI_IOCTL_DATA_*
    ULONG DataTransferLength;   // in: bytes to move; out: bytes moved
    ULONG TimeOutValue;         // in: seconds
    PVOID DataBuffer;           // in: aligned to the adapter's AlignmentMask
    ULONG SenseInfoOffset;      // in: from the start of the structure, in the output buffer
    UCHAR Cdb[16];              // in
} SCSI_PASS_THROUGH_DIRECT, *PSCSI_PASS_THROUGH_DIRECT;

// AtaFlags of the ATA pass-through requests.
#define ATA_FLAGS_DRDY_REQUIRED (1 << 0)
#define ATA_FLAGS_DATA_IN (1 << 1)
#define ATA_FLAGS_DATA_OUT (1 << 2)
#define ATA_FLAGS_48BIT_COMMAND (1 << 3)
#define ATA_FLAGS_USE_DMA (1 << 4)
#define ATA_FLAGS_NO_MULTIPLE (1 << 5)

// Task-file bytes, in and out: features (error), sector count, sector number (LBA low), cylinder low
// (LBA mid), cylinder high (LBA high), device/head, command (status), reserved. PreviousTaskFile
// holds the high-order bytes of a 48-bit command.

// IOCTL_ATA_PASS_THROUGH: data DataBufferOffset bytes after the start of the structure.
typedef struct _ATA_PASS_THROUGH_EX {
    USHORT Length;              // in: sizeof(ATA_PASS_THROUGH_EX)
    USHORT AtaFlags;            // in: ATA_FLAGS_*
    UCHAR PathId;               // in
    UCHAR TargetId;             // in
    UCHAR Lun;                  // in
    UCHAR ReservedAsUchar;
    ULONG DataTransferLength;   // in: bytes to move; out: bytes moved
    ULONG TimeOutValue;         // in: seconds
    ULONG ReservedAsUlong;
    ULONG_PTR DataBufferOffset; // in
    UCHAR PreviousTaskFile[8];  // in/out
    UCHAR CurrentTaskFile[8];   // in/out
} ATA_PASS_THROUGH_EX, *PATA_PASS_THROUGH_EX;

// IOCTL_ATA_PASS_THROUGH_DIRECT: the caller's data buffer, used in place.
typedef struct _ATA_PASS_THROUGH_DIRECT {
    USHORT Length;              // in: sizeof(ATA_PASS_THROUGH_DIRECT)
    USHORT AtaFlags;            // in: ATA_FLAGS_*
    UCHAR PathId;               // in
    UCHAR TargetId;             // in
    UCHAR Lun;                  // in
    UCHAR ReservedAsUchar;
    ULONG DataTransferLength;   // in: bytes to move; out: bytes moved
    ULONG TimeOutValue;         // in: seconds
    ULONG ReservedAsUlong;
    PVOID DataBuffer;           // in
    UCHAR PreviousTaskFile[8];  // in/out
    UCHAR CurrentTaskFile[8];   // in/out
} ATA_PASS_THROUGH_DIRECT, *PATA_PASS_THROUGH_DIRECT;

// IOCTL_SCSI_GET_ADDRESS (out).
typedef struct _SCSI_ADDRESS {
    ULONG Length;  // sizeof(SCSI_ADDRESS)
    UCHAR PortNumber;
    UCHAR PathId;
    UCHAR TargetId;
    UCHAR Lun;
} SCSI_ADDRESS, *PSCSI_ADDRESS;

// IOCTL_SCSI_GET_INQUIRY_DATA (out): the bus table, then a chain of SCSI_INQUIRY_DATA entries per bus.
// Offsets count from the start of the output buffer; 0 ends a chain (or means a bus without units).
typedef struct _SCSI_BUS_DATA {
    UCHAR NumberOfLogicalUnits;
    UCHAR InitiatorBusId;
    ULONG InquiryDataOffset;  // first entry of the bus
} SCSI_BUS_DATA, *PSCSI_BUS_DATA;

typedef struct _SCSI_ADAPTER_BUS_INFO {
    UCHAR NumberOfBuses;
    SCSI_BUS_DATA BusData[1];  // NumberOfBuses entries
} SCSI_ADAPTER_BUS_INFO, *PSCSI_ADAPTER_BUS_INFO;

typedef struct _SCSI_INQUIRY_DATA {
    UCHAR PathId;
    UCHAR TargetId;
    UCHAR Lun;
    BOOLEAN DeviceClaimed;  // a class driver owns the unit
    ULONG InquiryDataLength;
    ULONG NextInquiryDataOffset;
    UCHAR InquiryData[1];  // InquiryDataLength bytes of standard INQUIRY data
} SCSI_INQUIRY_DATA, *PSCSI_INQUIRY_DATA;

// Standard INQUIRY bytes the port keeps per unit.
#define INQUIRYDATABUFFERSIZE 36

// IOCTL_SCSI_GET_CAPABILITIES (out).
typedef struct _IO_SCSI_CAPABILITIES {
    ULONG Length;  // sizeof(IO_SCSI_CAPABILITIES)
    ULONG MaximumTransferLength;
    ULONG MaximumPhysicalPages;
    ULONG SupportedAsynchronousEvents;
    ULONG AlignmentMask;
    BOOLEAN TaggedQueuing;
    BOOLEAN AdapterScansDown;
    BOOLEAN AdapterUsesPio;
} IO_SCSI_CAPABILITIES, *PIO_SCSI_CAPABILITIES;

static_assert(sizeof(SCSI_ADDRESS) == 8);
static_assert(sizeof(IO_SCSI_CAPABILITIES) == 24);
static_assert(offsetof(SCSI_ADAPTER_BUS_INFO, BusData) == 4 && sizeof(SCSI_BUS_DATA) == 8);
static_assert(offsetof(SCSI_INQUIRY_DATA, InquiryData) == 12);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, DataTransferLength) == 12);
static_assert(sizeof(void*) != 8 ||
              (sizeof(SCSI_PASS_THROUGH_DIRECT) == 56 && sizeof(SCSI_PASS_THROUGH) == 56 &&
               sizeof(ATA_PASS_THROUGH_DIRECT) == 48 && sizeof(ATA_PASS_THROUGH_EX) == 48));
