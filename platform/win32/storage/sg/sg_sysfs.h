// The Linux SCSI generic devices as sysfs describes them, and the limits of their hosts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/types.h"

namespace pf::win32::storage::sg {

struct SgDevice {
    std::string name;        // "sg3"
    std::string devicePath;  // "/dev/sg3"
    int host = 0, channel = 0, target = 0, lun = 0;
    BYTE type = 0x1F;        // peripheral device type
    std::string vendor, model, revision;  // as sysfs gives them, without the line end
    std::string serialNumber;             // from the VPD page 0x80 sysfs keeps; empty: none
};

struct SgHost {
    int host = 0;
    std::string driver;          // proc_name
    DWORD maxTransferLength = 0; // max_sectors x 512; 0: unknown
    DWORD maxPhysicalPages = 0;  // sg_tablesize; 0: unknown
    BYTE busType = 1;            // STORAGE_BUS_TYPE from the host's transport
};

// Every SCSI generic device under `root` (normally "/sys"), in host, channel, target, LUN order, with
// its device node in `devFolder`. Entries whose address cannot be read are skipped.
std::vector<SgDevice> scanSgDevices(const std::string& root, const std::string& devFolder = "/dev");
std::optional<SgHost> readSgHost(const std::string& root, int host);

// The unit serial number of a VPD page 0x80, or empty.
std::string serialFromVpd80(const std::string& page);

}  // namespace pf::win32::storage::sg
