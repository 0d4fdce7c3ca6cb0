// The device record of Wexmoor: one SCSI device found by the enumeration, with its address, its
// INQUIRY data, how it was classified against the ini file's device sections and its firmware state.
#pragma once

#include <cstdint>
#include <string>

#include "wexmoor/errors.h"

struct devsection;
struct updatealg;

// Device flags.
#define SDF_ASPI 0x01      // reached through ASPI (not built: every device is reached by pass-through)
#define SDF_PASSTHRU 0x02  // reached through SCSI pass-through
#define SDF_CLAIMED 0x04   // claimed by a class driver: opened exclusively, through its own device name
#define SDF_RESIDUAL 0x10  // the ASPI adapter reports residual counts
#define SDF_IDE 0x20       // on an IDE ASPI adapter
#define SDF_NOVPD 0x40     // answers no VPD request

// Why a device could not be used at enumeration.
enum {
    INACC_NONE = 0,
    INACC_OPEN = 1,     // the open failed
    INACC_INUSE = 2,    // the open failed with a sharing violation or a busy error
    INACC_COMMAND = 4,  // a device command failed
    INACC_NONAME = 5,   // the class driver's device name is missing
};

// Firmware states (names: messages 0x2400 plus the state).
enum {
    FW_UNCLASSIFIED = 0,
    FW_UNRECOGNIZED = 1,
    FW_INACCESSIBLE = 2,
    FW_INUSE = 3,
    FW_IGNORED = 4,
    FW_CURRENT = 5,
    FW_NEWER = 6,
    FW_NEEDSDOS = 7,
    FW_NEEDSALTERNATE = 8,
    FW_OUTOFDATE = 9,
};

// Update marks of autoupdate (names: messages 0x2500 plus the mark).
enum { UPD_NONE = 0, UPD_MARKED = 1, UPD_UPDATING = 2, UPD_UPDATED = 3, UPD_FAILED = 4 };

// Bus classes.
#define BUSCLASS_SCSI 1
#define BUSCLASS_ATAPI 2

#define SCSIDEV_INQUIRY_MAX 256

struct scsidev {
    scsidev* next = nullptr;
    devsection* section = nullptr;
    uint32_t flags = 0;
    int32_t number = 0;
    std::string name;
    std::string path;
    void* handle = nullptr;  // an open pass-through handle, or nullptr
    bool owns_handle = false;  // the handle was opened by scsidev_open (closed by scsidev_close)
    int inaccessible = INACC_NONE;
    // The failure behind the inaccessible code.
    int saved_class = 0;
    wx_errvalues saved{};
    int saved_errno = 0;
    uint32_t saved_oserror = 0;
    int adapter = 0;
    int bus = 0;
    int target = 0;
    int lun = 0;
    int busclass = 0;
    int state = FW_UNCLASSIFIED;
    int updmark = UPD_NONE;
    uint8_t inquiry[SCSIDEV_INQUIRY_MAX] = {};
    int inqlen = 0;
    char oem[4] = {};
    char serial[25] = {};
    char curver[5] = {};
    char enumver[5] = {};
    char newver[5] = {};
    char autover[9] = {};
    char cmpcontrol[5] = {};
    const char* tclass = nullptr;
    const updatealg* alg = nullptr;
    uint32_t alignmask = 0;
    uint32_t maxxfer = 0x7FFFFFFF;
};

// Texts of a device: the address ("port:bus:target.lun"), the identification (vendor, product and
// revision, 30 characters, each byte outside 32-126 a blank) and the peripheral device type.
std::string scsidev_address(const scsidev* d);
std::string scsidev_ident(const scsidev* d);
int scsidev_pdt(const scsidev* d);
// Bytes [from, from+count) of the INQUIRY data as text, each byte outside 32-126 a blank; bytes
// beyond the valid length are not included.
std::string inquiry_text(const scsidev* d, int from, int count);
