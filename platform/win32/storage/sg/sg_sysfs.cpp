#include "platform/win32/storage/sg/sg_sysfs.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "platform/win32/storage/ntddstor.h"

namespace pf::win32::storage::sg {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    if (!f) return std::nullopt;
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::string readLine(const fs::path& p) {
    std::string s = readFile(p).value_or("");
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

std::optional<long> readNumber(const fs::path& p) {
    auto s = readFile(p);
    if (!s) return std::nullopt;
    char* end = nullptr;
    long v = std::strtol(s->c_str(), &end, 10);
    if (end == s->c_str()) return std::nullopt;
    return v;
}

// "2:0:5:1" -> host, channel, target, LUN.
bool parseHctl(const std::string& s, SgDevice* d) {
    char tail = 0;
    return std::sscanf(s.c_str(), "%d:%d:%d:%d%c", &d->host, &d->channel, &d->target, &d->lun, &tail) == 4 &&
           d->host >= 0 && d->channel >= 0 && d->target >= 0 && d->lun >= 0;
}

}  // namespace

std::string serialFromVpd80(const std::string& page) {
    if (page.size() < 4 || static_cast<unsigned char>(page[1]) != 0x80) return "";
    size_t n = std::min<size_t>(static_cast<unsigned char>(page[3]), page.size() - 4);
    std::string s = page.substr(4, n);
    s = s.substr(0, s.find('\0'));
    return s;
}

std::vector<SgDevice> scanSgDevices(const std::string& root, const std::string& devFolder) {
    std::vector<SgDevice> r;
    std::error_code ec;
    fs::path cls = fs::path(root) / "class" / "scsi_generic";
    for (const auto& e : fs::directory_iterator(cls, ec)) {
        SgDevice d;
        d.name = e.path().filename().string();
        d.devicePath = devFolder + "/" + d.name;
        fs::path dev = e.path() / "device";
        std::error_code lec;
        fs::path target = fs::read_symlink(dev, lec);
        if (lec || !parseHctl(target.filename().string(), &d)) continue;
        d.type = static_cast<BYTE>(readNumber(dev / "type").value_or(0x1F) & 0x1F);
        d.vendor = readLine(dev / "vendor");
        d.model = readLine(dev / "model");
        d.revision = readLine(dev / "rev");
        if (auto page = readFile(dev / "vpd_pg80")) d.serialNumber = serialFromVpd80(*page);
        r.push_back(d);
    }
    std::sort(r.begin(), r.end(), [](const SgDevice& a, const SgDevice& b) {
        return std::tie(a.host, a.channel, a.target, a.lun) < std::tie(b.host, b.channel, b.target, b.lun);
    });
    return r;
}

std::optional<SgHost> readSgHost(const std::string& root, int host) {
    const std::string name = "host" + std::to_string(host);
    fs::path dir = fs::path(root) / "class" / "scsi_host" / name;
    std::error_code ec;
    if (!fs::exists(dir, ec)) return std::nullopt;
    SgHost h;
    h.host = host;
    h.driver = readLine(dir / "proc_name");
    // Sectors of 512 bytes, as many as one request can carry (the SCSI generic driver and the
    // pass-through take a length of type int).
    if (auto v = readNumber(dir / "max_sectors"); v && *v > 0)
        h.maxTransferLength = static_cast<DWORD>(std::min<long>(*v, INT_MAX / 512) * 512);
    if (auto v = readNumber(dir / "sg_tablesize"); v && *v > 0) h.maxPhysicalPages = static_cast<DWORD>(*v);
    auto has = [&](const char* cls) { return fs::exists(fs::path(root) / "class" / cls / name, ec); };
    std::string where = fs::read_symlink(dir, ec).string();
    if (has("fc_host"))
        h.busType = BusTypeFibre;
    else if (has("sas_host"))
        h.busType = BusTypeSas;
    else if (has("iscsi_host"))
        h.busType = BusTypeiScsi;
    else if (h.driver == "usb-storage" || h.driver == "uas")
        h.busType = BusTypeUsb;
    else if (where.find("/ata") != std::string::npos)
        h.busType = BusTypeAta;
    else
        h.busType = BusTypeScsi;
    return h;
}

}  // namespace pf::win32::storage::sg
