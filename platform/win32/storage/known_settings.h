// Every key of the platform settings that a program reads, in one table, and the check of a
// settings file against it that the programs run at their start: unknown sections, unknown keys
// and known keys whose values make no sense are reported, each with the key and why. The keys of
// a [virtual.NAME] section are checked by the virtual backend, which names the drive; the table
// holds them too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/problem_lines.h"

namespace pf {
class Settings;
}

namespace pf::win32::storage {

// A key is named "section.key"; in a table name "*" stands for one name part the user chooses
// (virtual.*.image) and "?" for one letter (drive.?).
bool isKnownSetting(std::string_view key);
// The same of the key section + "." + key (a key without a section: section "").
bool isKnownSetting(std::string_view section, std::string_view key);
// A section is known when a known key lies inside it ([harness] and [harness.teletype] both hold
// harness.teletype.access-code).
bool isKnownSection(std::string_view section);
// The problems of these settings: one line per line of the file that is not "key = value" (with
// its number), per unknown section, per unknown key outside the sections reported (and the drive
// sections), and per known key whose value is not valid: the first of them, and how many more.
void settingsProblems(const pf::Settings& s, pf::ProblemLines& problems);
std::vector<std::string> settingsProblems(const pf::Settings& s);

}  // namespace pf::win32::storage
