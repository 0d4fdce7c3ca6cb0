// The Linux SCSI generic devices as sysfs describes them (real hardware): a sysfs tree in the
// scratch folder whose device link name (the address), attribute files and host limits come from
// the input, read as the sg backend reads /sys before it attaches the devices.
//
// Input: the device link's name, then the texts of type, vendor, model, rev and vpd_pg80, then the
// host's proc_name, max_sectors and sg_tablesize (each a length byte and the bytes).
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "platform/win32/storage/sg/sg_sysfs.h"

namespace fs = std::filesystem;

namespace {

// A name sysfs could hold: no folder separators, never "." or "..", not empty.
std::string fileName(const std::string& s) {
    std::string n;
    for (char c : s)
        if (c != '/' && c != '\0') n += c;
    if (n.empty() || n == "." || n == "..") n = "x";
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vrkfuzz::Input in(data, size);
    const fs::path root = fs::path(vrkfuzz::scratchDir()) / "sys";
    std::error_code ec;
    fs::remove_all(root, ec);
    const fs::path devices = root / "devices";
    const fs::path unit = devices / fileName(in.text());
    const fs::path sg = root / "class" / "scsi_generic" / "sg0";
    const fs::path host = root / "class" / "scsi_host" / "host0";
    fs::create_directories(unit, ec);
    fs::create_directories(sg, ec);
    fs::create_directories(host, ec);
    fs::create_directory_symlink(unit, sg / "device", ec);
    for (const char* name : {"type", "vendor", "model", "rev", "vpd_pg80"}) {
        std::string t = in.text();
        vrkfuzz::writeFile((unit / name).string(), t.data(), t.size());
    }
    for (const char* name : {"proc_name", "max_sectors", "sg_tablesize"}) {
        std::string t = in.text();
        vrkfuzz::writeFile((host / name).string(), t.data(), t.size());
    }

    for (const auto& d : pf::win32::storage::sg::scanSgDevices(root.string(), "/nonexistent")) {
        if (d.host < 0 || d.channel < 0 || d.target < 0 || d.lun < 0) vrkfuzz::fail("a negative address was taken");
        if (d.type > 0x1F) vrkfuzz::fail("a device type outside five bits");
        (void)pf::win32::storage::sg::readSgHost(root.string(), d.host);
    }
    (void)pf::win32::storage::sg::readSgHost(root.string(), 0);
    (void)pf::win32::storage::sg::serialFromVpd80(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
