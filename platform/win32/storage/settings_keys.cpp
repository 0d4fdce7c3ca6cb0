/*
 * Turns the text of settings values into typed values and lays the adapter keys of one settings
 * section over an AdapterSpec supplied by the caller. The parsers keep no state and answer nullopt
 * for text they do not accept, so the caller decides what that means. adapterFromSettings then
 * leaves the field as it was and records the key, and a key that is absent changes nothing.
 */
#include "platform/win32/storage/settings_keys.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/base/settings.h"
#include "platform/win32/storage/ntddstor.h"

namespace pf::win32::storage {

std::optional<bool> parseYesNo(const std::string& text) {
    for (const char* yes : {"yes", "true", "on", "1"})
        if (::strcasecmp(text.c_str(), yes) == 0) return true;
    for (const char* no : {"no", "false", "off", "0"})
        if (::strcasecmp(text.c_str(), no) == 0) return false;
    return std::nullopt;
}

std::optional<int64_t> parseWholeNumber(const std::string& text) {
    // strtoll skips leading white space and turns empty text into 0 with nothing left over, so
    // both are refused before it runs.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
    char* end = nullptr;
    // strtoll reports overflow through errno and does not clear it on success, so an old value
    // would look like a failure.
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 0);
    if (errno != 0 || !end || *end) return std::nullopt;
    return v;
}

std::optional<uint64_t> parseByteSize(const std::string& text) {
    size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    // At least one digit and at most one character after the digits: "64K" passes, "K" and "64KB"
    // do not.
    if (digits == 0 || text.size() > digits + 1) return std::nullopt;
    int shift = 0;
    if (text.size() == digits + 1) {
        switch (std::toupper(static_cast<unsigned char>(text.back()))) {
            case 'K': shift = 10; break;
            case 'M': shift = 20; break;
            case 'G': shift = 30; break;
            default: return std::nullopt;
        }
    }
    uint64_t v = 0;
    for (size_t i = 0; i < digits; ++i) {
        unsigned d = static_cast<unsigned>(text[i] - '0');
        // Tested before multiplying, because v * 10 + d would wrap silently.
        if (v > (UINT64_MAX - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    // The shift could push bits out at the top: with G, v may be at most 2^34 - 1.
    if (shift && v > (UINT64_MAX >> shift)) return std::nullopt;
    return v << shift;
}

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
    return adapterFromSettings(s.section(prefix), std::move(a), problem);
}

AdapterSpec adapterFromSettings(const pf::Settings::Section& s, AdapterSpec a, std::string* problem) {
    auto bad = [&](const std::string& key) {
        // Only the first bad key is kept; later ones do not overwrite it.
        if (problem && problem->empty())
            *problem = s.prefix() + "." + key + ": \"" + s.getString(key) + "\" is not valid";
    };
    if (auto v = s.get("bustype")) {
        if (auto b = parseBusType(*v))
            a.busType = *b;
        else
            bad("bustype");
    }
    auto number = [&](const char* key, DWORD* out, int64_t min, int64_t max) {
        if (!s.get(key)) return;
        // The fallback -1 lies below the minimum of each call here, so a value that yields it is
        // reported.
        int64_t v = s.getInt(key, -1);
        if (v < min || v > max)
            bad(key);
        else
            *out = static_cast<DWORD>(v);
    };
    number("maxtransfer", &a.maxTransferLength, 1, 0xFFFFFFFFll);
    number("physicalpages", &a.maxPhysicalPages, 0, 0xFFFFFFFFll);
    number("alignmentmask", &a.alignmentMask, 0, 0xFFFF);
    // number() writes through a DWORD pointer, so the one-byte id goes through a local; the limit
    // of 255 makes the cast back lossless.
    DWORD id = a.initiatorId;
    number("initiatorid", &id, 0, 255);
    a.initiatorId = static_cast<UCHAR>(id);
    if (auto v = s.get("driver"); v && !v->empty()) a.driver = *v;
    return a;
}

}  // namespace pf::win32::storage
