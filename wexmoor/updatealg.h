// Update algorithms: the ways tape drives and libraries take their firmware, one row each, and
// `download`, which checks an image or writes it to a device with WRITE BUFFER and waits for the
// device to restart. Firmware images are raw, Intel HEX or behind a 1088-byte data header.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "wexmoor/scsidev.h"

// Algorithm flags.
#define UA_DETECTONLY 0x800  // serves recognition, not updates
#define UA_CFROEM 0x400      // the device carries an OEM code in VPD page 0xC0
#define UA_PREPEND48 0x200   // 48 zero bytes ahead of the image for some products
#define UA_HEX 0x100         // a ".hex" file is Intel HEX
#define UA_DATAHDR 0x80      // a ".frm" file starts with a 1088-byte data header
#define UA_SEGOFS 0x40       // offsets in segment form
#define UA_FIXEDOFFSET 0x20  // every WRITE BUFFER uses the initial offset
#define UA_RESETOFFSET 0x10  // the final command uses the initial offset
#define UA_EOFIRMWARE 0x08   // a final zero-length transfer ends the firmware
#define UA_ONEWRITE 0x04     // one WRITE BUFFER carries the whole image and commits it

#define UA_MAXPREP 9

struct updatealg {
    const char* name;
    int id;
    int ua_fw_signature;           // 0 none; 1 byte 0 is 0xEA; 2 bytes 0-1 are 0E 00; 3 byte 3 is 0xEA
    const char* ua_prepcmds[UA_MAXPREP + 1];  // ended by nullptr; ua_prepdefault: by device type
    bool ua_prepdefault;
    uint32_t flags;
    int ua_wrbuf_mode_multi;
    int ua_wrbuf_mode_final;
    int ua_wrbuf_bufid;
    uint32_t ua_wrbuf_offset;
    uint32_t ua_wrbuf_size;        // 0 = 4096
    int ua_wrbuf_seconds;
    uint32_t ua_image_fixedsize;   // 0 = any
    uint32_t ua_image_minsize;
    uint32_t ua_image_maxsize;
    uint32_t ua_image_pagesize;
    const char* filepattern;
};

// The rows in table order, ended by a row without a name.
const updatealg* updatealg_table();
// The row of a name (case ignored), or nullptr.
const updatealg* updatealg_lookup(const char* name);
// ONEWRITE with a fixed image size above 0xFFFF bytes.
bool updatealg_needs_dos(const updatealg* a);

// Download modes.
#define DNLCMD_CHECKIMAGE 0  // check an image without a device
#define DNLCMD_CHECK 1       // also the rules that depend on the device
#define DNLCMD_WRITE 2       // write the image to the device

// 0 when a firmware image may be read; -1 with message 0x8140 pending when it is no file (a folder,
// a FIFO, a device) or too large, the reason on a line of its own.
int image_refused(const char* file);
// Checks or writes an image; the count of image bytes, or -1 with a pending error.
// bufid 0 to 255 replaces the algorithm's buffer ID.
long download(scsidev* d, int mode, const updatealg* a, const char* file, long imagesize, int seconds, int bufid);

// The Intel HEX reader, for one image at a time.
struct ihex_record {
    int type;
    uint32_t address;
    uint8_t data[255];
    int length;
};
// Opens a file for the reader (nullptr on failure, errno set).
FILE* ihex_open(const char* path);
void ihex_close();
// The next record: 0, or -1 with message 0x8150 pending.
int ihex_read_record(ihex_record* r);
// The image bytes of the open HEX file, or of a raw file: the count delivered (0 at the end), or -1
// with a pending error.
long image_read(FILE* f, bool hex, uint8_t* buf, long count);
