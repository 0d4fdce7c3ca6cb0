// Every key of the platform settings that a program reads, in one table, and the check of a
// settings file against it that the programs run at their start: unknown sections, unknown keys
// and known keys whose values make no sense are reported, each with the key and why. The keys of
// a [virtual.NAME] section are checked by the virtual backend, which names the drive; the table
// holds them too.
#pragma once

#include <string>
#include <vector>

namespace pf {
class Settings;
}

namespace pf::win32::storage {

// A key is named "section.key"; in a table name "*" stands for one name part the user chooses
// (virtual.*.image) and "?" for one letter (drive.?).
bool isKnownSetting(const std::string& key);
// A section is known when a known key lies inside it ([harness] and [harness.teletype] both hold
// harness.teletype.access-code).
bool isKnownSection(const std::string& section);
// The problems of these settings: one line per line of the file that is not "key = value" (with
// its number), per unknown section, per unknown key outside the sections reported (and the drive
// sections), and per known key whose value is not valid.
std::vector<std::string> settingsProblems(const pf::Settings& s);

}  // namespace pf::win32::storage
