// The sense data a device returns with CHECK CONDITION, read into its fields once: the sense key,
// ASC and ASCQ, the FILEMARK, EOM and ILI bits, the INFORMATION field and the sense-key-specific
// field pointer, from fixed-format (response code 70h/71h) or descriptor-format (72h/73h) data.
// Code whose behaviour is about the bytes themselves (a dump, a check of the layout byte by byte)
// reads the bytes.
#pragma once

#include <cstddef>

#include "platform/win32/types.h"

// Sense keys.
constexpr BYTE SK_NO_SENSE = 0x0;
constexpr BYTE SK_RECOVERED_ERROR = 0x1;
constexpr BYTE SK_NOT_READY = 0x2;
constexpr BYTE SK_MEDIUM_ERROR = 0x3;
constexpr BYTE SK_HARDWARE_ERROR = 0x4;
constexpr BYTE SK_ILLEGAL_REQUEST = 0x5;
constexpr BYTE SK_UNIT_ATTENTION = 0x6;
constexpr BYTE SK_DATA_PROTECT = 0x7;
constexpr BYTE SK_BLANK_CHECK = 0x8;
constexpr BYTE SK_ABORTED_COMMAND = 0xB;
constexpr BYTE SK_VOLUME_OVERFLOW = 0xD;

// A condition: the sense key with its additional sense code and qualifier.
struct SenseCode {
    BYTE key = 0;
    BYTE asc = 0;
    BYTE ascq = 0;
    friend constexpr bool operator==(const SenseCode&, const SenseCode&) = default;
};

// The conditions the programs test.
constexpr SenseCode SENSE_NO_SENSE{SK_NO_SENSE, 0x00, 0x00};
constexpr SenseCode SENSE_FILEMARK_DETECTED{SK_NO_SENSE, 0x00, 0x01};
constexpr SenseCode SENSE_EARLY_WARNING{SK_NO_SENSE, 0x00, 0x02};  // end-of-partition/medium detected
constexpr SenseCode SENSE_END_OF_DATA{SK_BLANK_CHECK, 0x00, 0x05};  // end-of-data detected
constexpr SenseCode SENSE_NOT_READY_CAUSE_NOT_REPORTABLE{SK_NOT_READY, 0x04, 0x00};
constexpr SenseCode SENSE_BECOMING_READY{SK_NOT_READY, 0x04, 0x01};
constexpr SenseCode SENSE_INITIALIZING_COMMAND_REQUIRED{SK_NOT_READY, 0x04, 0x02};
constexpr SenseCode SENSE_OPERATION_IN_PROGRESS{SK_NOT_READY, 0x04, 0x07};
constexpr SenseCode SENSE_MEDIUM_NOT_PRESENT{SK_NOT_READY, 0x3A, 0x00};
constexpr SenseCode SENSE_NOT_SELF_CONFIGURED{SK_NOT_READY, 0x3E, 0x00};
constexpr SenseCode SENSE_NOT_READY_TO_READY{SK_UNIT_ATTENTION, 0x28, 0x00};  // the medium may have changed
constexpr SenseCode SENSE_RESET_OCCURRED{SK_UNIT_ATTENTION, 0x29, 0x00};
constexpr SenseCode SENSE_POWER_ON{SK_UNIT_ATTENTION, 0x29, 0x01};
constexpr SenseCode SENSE_BUS_RESET{SK_UNIT_ATTENTION, 0x29, 0x02};
constexpr SenseCode SENSE_DEVICE_RESET{SK_UNIT_ATTENTION, 0x29, 0x03};
constexpr SenseCode SENSE_INTERNAL_RESET{SK_UNIT_ATTENTION, 0x29, 0x04};
constexpr SenseCode SENSE_MICROCODE_CHANGED{SK_UNIT_ATTENTION, 0x3F, 0x01};

struct ParsedSense {
    BYTE responseCode = 0;    // byte 0 without the VALID bit
    bool descriptor = false;  // descriptor format (72h, 73h)
    BYTE key = 0, asc = 0, ascq = 0;
    bool filemark = false, eom = false, ili = false;
    bool valid = false;         // the INFORMATION field holds a value
    ULONGLONG information = 0;  // fixed: 4 bytes; descriptor: the information descriptor's 8
    // The sense-key-specific bytes: SKSV, and for ILLEGAL REQUEST where the fault lies (C/D set:
    // in the CDB; else in the parameter data), the bit when BPV is set.
    bool sksv = false;
    bool inCdb = false;
    bool bitPointerValid = false;
    BYTE bitPointer = 0;
    WORD fieldPointer = 0;

    SenseCode Code() const { return {key, asc, ascq}; }
    bool Is(const SenseCode& code) const { return Code() == code; }
    // The INFORMATION field as the tape commands' signed 32-bit residue.
    LONG SignedInformation() const { return static_cast<LONG>(static_cast<DWORD>(information)); }
};

// Reads sense data of `length` bytes (none with a null pointer); a field beyond the end reads as
// zero. Response codes other than 72h and 73h are read in the fixed layout, as the drives answer
// and as a cleared sense area reads (every field clear).
ParsedSense ParseSense(const BYTE* sense, size_t length);
