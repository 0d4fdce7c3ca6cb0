#include "platform/win32/storage/settings_keys.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>

#include "platform/base/settings.h"
#include "platform/win32/storage/ntddstor.h"

namespace pf::win32::storage {

std::optional<BYTE> parseBusType(const std::string& text) {
    static const struct {
        const char* name;
        BYTE type;
    } names[] = {{"unknown", BusTypeUnknown}, {"scsi", BusTypeScsi}, {"atapi", BusTypeAtapi}, {"ata", BusTypeAta},
                 {"1394", BusType1394},       {"ssa", BusTypeSsa},   {"fibre", BusTypeFibre}, {"fc", BusTypeFibre},
                 {"usb", BusTypeUsb},         {"raid", BusTypeRAID}, {"iscsi", BusTypeiScsi}, {"sas", BusTypeSas},
                 {"sata", BusTypeSata}};
    for (const auto& n : names)
        if (::strcasecmp(n.name, text.c_str()) == 0) return n.type;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 0);
    if (!text.empty() && end && !*end && v >= 0 && v <= BusTypeMaxReserved) return static_cast<BYTE>(v);
    return std::nullopt;
}

AdapterSpec adapterFromSettings(const pf::Settings& s, const std::string& prefix, AdapterSpec a, std::string* problem) {
    auto bad = [&](const std::string& key) {
        if (problem && problem->empty()) *problem = prefix + "." + key + ": \"" + s.getString(prefix + "." + key) + "\" is not valid";
    };
    if (auto v = s.get(prefix + ".bustype")) {
        if (auto b = parseBusType(*v))
            a.busType = *b;
        else
            bad("bustype");
    }
    auto number = [&](const char* key, DWORD* out, int64_t min, int64_t max) {
        if (!s.get(prefix + "." + key)) return;
        int64_t v = s.getInt(prefix + "." + key, -1);
        if (v < min || v > max)
            bad(key);
        else
            *out = static_cast<DWORD>(v);
    };
    number("maxtransfer", &a.maxTransferLength, 1, 0xFFFFFFFFll);
    number("physicalpages", &a.maxPhysicalPages, 0, 0xFFFFFFFFll);
    number("alignmentmask", &a.alignmentMask, 0, 0xFFFF);
    DWORD id = a.initiatorId;
    number("initiatorid", &id, 0, 255);
    a.initiatorId = static_cast<UCHAR>(id);
    if (auto v = s.get(prefix + ".driver"); v && !v->empty()) a.driver = *v;
    return a;
}

}  // namespace pf::win32::storage
