// The SCSI transport of Wexmoor: every device command goes through SCSI pass-through
// (IOCTL_SCSI_PASS_THROUGH_DIRECT). The outcome of a failed command is sorted into one error class
// and kept in wx_lastfail; every command is traced to the log. ASPI for Win32 is not built: the
// pass-through road serves every Windows version.
#pragma once

#include <cstdint>
#include <string>

#include "wexmoor/scsidev.h"

// Directions of scsi_execute and cdbio.
#define DIR_NONE 0
#define DIR_IN 0x400
#define DIR_OUT 0x800

// Pages of scsicmd_inquiry: 0 the standard data, VPD_PAGE | n the VPD page n.
#define VPD_PAGE 0x100

// scsidev_open flags.
#define OPEN_ANYWAY 0x01  // try even when the device was found inaccessible

// Prepares the transport: counts the SCSI ports of the device map (the key stays open for the
// enumeration). 0, or -1 with a pending error. In simulation it returns 0 at once.
int scsihook();
int scsihook_ports();
// The open key HARDWARE\DEVICEMAP\Scsi (an HKEY), or nullptr.
void* scsihook_mapkey();

// The CDB length of an opcode's group: 6, 10, 10, 6, 16, 12, 6, 10 for groups 0 to 7.
int cdb_length(uint8_t opcode);

// Sends one CDB; 0 for GOOD (or a CHECK CONDITION without sense), else -1 with wx_lastfail set.
int scsi_execute(scsidev* d, int dir, const uint8_t* cdb, void* data, uint32_t len, int seconds);
// The same, with the command traced to the log. In simulation nothing is sent and 0 returned.
int cdbio(scsidev* d, int dir, const uint8_t* cdb, void* data, uint32_t len, int seconds);

int scsicmd_nodata(scsidev* d, const uint8_t* cdb6, int seconds);
// The count of valid bytes (byte 4 + 5, or byte 3 + 4 for a VPD page, at most len), or -1.
int scsicmd_inquiry(scsidev* d, int page, uint8_t* buf, int len);
int scsicmd_tur(scsidev* d);
// mode: the low byte is the WRITE BUFFER mode; bit 0x100 sets the control byte to 0x80.
// adrs: the buffer ID in the top byte and the offset below.
int scsicmd_writebuffer(scsidev* d, int mode, uint32_t adrs, const void* data, uint32_t len, int seconds);

// Opens a device for the verbs: 0, or -1 with a pending error (the handle closed again).
int scsidev_open(int flags, scsidev* d);
// Closes the handle scsidev_open opened; the C-library and system error values stay as they were.
void scsidev_close(scsidev* d);
// Reports the error saved when the device was found inaccessible; returns -1.
int scsidev_report_inaccessible(const scsidev* d);

// The text of the last failure (class ERRCLASS_LAST).
std::string lastfail_text();
// Whether the last failure was CHECK CONDITION with this sense key (and ASC, when asc >= 0).
bool lastfail_sense(int key, int asc = -1);

// Hexadecimal text of bytes: two upper-case digits each, separated by one blank, at most 23 bytes;
// with `chars`, at most 16 bytes, blanks up to column 51, then the bytes as characters in quotes
// ("." outside 32-126).
std::string hex_text(const uint8_t* p, int n, bool chars);
// A dump listing: "%4x: %s\n" per 16 bytes, with the characters.
std::string hex_dump(const uint8_t* p, int n);

void transport_reset();
