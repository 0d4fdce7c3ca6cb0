// Reading the adapter keys that every backend's settings share (see configured.h).
#pragma once

#include <optional>
#include <string>

#include "platform/win32/storage/stack.h"

namespace pf {
class Settings;
}

namespace pf::win32::storage {

// A STORAGE_BUS_TYPE from a name ("scsi", "fibre", "sata" ...) or a number; nullopt for neither.
std::optional<BYTE> parseBusType(const std::string& text);
// `defaults` with the adapter keys of section `prefix` ("virtual.drive1") applied. A key whose value
// makes no sense is left at its default and reported in `problem`.
AdapterSpec adapterFromSettings(const pf::Settings& s, const std::string& prefix, AdapterSpec defaults,
                                std::string* problem);

}  // namespace pf::win32::storage
