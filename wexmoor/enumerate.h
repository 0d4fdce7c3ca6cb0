// Device enumeration: every device Wexmoor can reach, each tape drive and medium changer classified
// against the ini file's device sections and given a firmware state, and the ordered device list
// the verbs work on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wexmoor/scsidev.h"

// scsienumerate flags.
#define SE_SCREEN 0x01          // show the walk and every device on the screen (scan)
#define SE_LIST_ORDERED 0x02    // list classified devices, changers after all other devices
#define SE_LIST_STATUS 0x04     // list classified devices
#define SE_LIST 0x08            // list classified devices
#define SE_LISTFLAGS (SE_LIST_ORDERED | SE_LIST_STATUS | SE_LIST)
#define SE_SIMULATED 0x10       // simulated devices, built from the device sections
// scsienum_device flags, besides the above.
#define SE_OWNSECTION 0x10      // match the device's own section only; read no INQUIRY
#define SE_NOCLASSIFY 0x20      // show the device without classifying it (adapter rows)

// The device list of the run.
extern scsidev* devlist;
extern int devlist_count;
extern int devlist_changers;

// Builds the device list; the count of listed devices, or -1 when the transport cannot be prepared.
int scsienumerate(int flags);
// Classifies one device; the copy put in the list, or nullptr.
scsidev* scsienum_device(int flags, scsidev* d);
// Opens a claimed device through its class driver, then classifies it.
scsidev* scsienum_portdevice(int flags, scsidev* d);

// Fills the device's new version from its automatic version; 0 equal, 1 the device is newer, -1 older.
int autoupdate_compare(scsidev* d);
// The device's tape class name, or nullptr (the reason is logged).
const char* get_tclassp(const scsidev* d);
// Keeps the current failure in the record as the reason it is inaccessible.
void scsidev_save_inaccessible(scsidev* d, int code);
// A listed device at an address, or nullptr.
scsidev* scsidev_lookup(int adapter, int bus, int target, int lun);
// Reads the OEM code of VPD page 0xC0 into the record; the count of page bytes, or -1. `offset`
// gets the byte the code starts at.
int scsidev_read_oem(scsidev* d, int* offset = nullptr);
// "Tape:" or "Changer:" and INQUIRY bytes 8 to 35; empty for other device types.
std::string pattern_subject(const scsidev* d);

// One unit of the port's IOCTL_SCSI_GET_INQUIRY_DATA answer.
struct inqdata_unit {
    int bus, target, lun;
    bool claimed;
    std::vector<uint8_t> inquiry;  // at most SCSIDEV_INQUIRY_MAX bytes
};
struct inqdata_bus {
    int initiator;
    std::vector<inqdata_unit> units;
};
// Reads the bus table and each bus's chain of units from `n` bytes, never reading outside them:
// a chain entry that lies outside the answer, or points backwards, ends its chain.
std::vector<inqdata_bus> parse_inquiry_data(const uint8_t* buf, uint32_t n);

void enumerate_reset();
