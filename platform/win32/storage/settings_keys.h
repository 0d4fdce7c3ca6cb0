// Reading the adapter keys that every backend's settings share (see configured.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/settings.h"
#include "platform/win32/storage/stack.h"

namespace pf::win32::storage {

// A yes/no value: yes, no, true, false, on, off, 1 or 0 (case ignored); nullopt for anything else.
std::optional<bool> parseYesNo(const std::string& text);
// A whole number, decimal or 0x hexadecimal, with nothing after it; nullopt for anything else.
std::optional<int64_t> parseWholeNumber(const std::string& text);
// A count of bytes, optionally followed by K, M or G (1K = 1,024 bytes); nullopt for anything else
// and for a size past 64 bits.
std::optional<uint64_t> parseByteSize(const std::string& text);

// A STORAGE_BUS_TYPE from a name ("scsi", "fibre", "sata" ...) or a number; nullopt for neither.
std::optional<BYTE> parseBusType(const std::string& text);
// `defaults` with the adapter keys of section `prefix` ("virtual.drive1") applied. A key whose value
// makes no sense is left at its default and reported in `problem`.
AdapterSpec adapterFromSettings(const pf::Settings& s, const std::string& prefix, AdapterSpec defaults,
                                std::string* problem);
AdapterSpec adapterFromSettings(const pf::Settings::Section& section, AdapterSpec defaults,
                                std::string* problem);

}  // namespace pf::win32::storage
