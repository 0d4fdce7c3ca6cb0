#include "platform/win32/storage/known_settings.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <set>

#include "platform/base/settings.h"
#include "platform/win32/storage/settings_keys.h"
#include "platform/win32/system.h"

namespace pf::win32::storage {

namespace {

enum class Check {
    Text,      // any text
    Reader,    // the key's reader checks the value itself and says what it does with a bad one
    YesNo,     // yes/no (parseYesNo)
    Number,    // a whole number
    Positive,  // a number above 0
    Choice,    // one of the words of `valid`, case ignored
    OsName,    // a Windows version the version presets know
};

struct KnownSetting {
    const char* name;
    Check check = Check::Text;
    const char* valid = nullptr;  // what a valid value is, for the message (Choice: the words)
    const char* used = nullptr;   // what a program uses in place of a bad value, when it is fixed
};

// Built from the readers of the settings (pf::Settings getters throughout the tree); a key that a
// program reads belongs here, or its users are told that it is unknown.
const KnownSetting kKnown[] = {
    // platform/base: the clock and the drive letters.
    {"clock.mode", Check::Choice, "real, scaled or virtual", "real"},
    {"clock.scale", Check::Positive, "a number above 0", "10"},
    {"drive.?"},
    // platform/win32.
    {"win32.os", Check::OsName, "95, 98, me, nt351, nt4, 2000, xp or 2003", "xp"},
    {"win32.os.major", Check::Number, "a whole number"},
    {"win32.os.minor", Check::Number, "a whole number"},
    {"win32.os.build", Check::Number, "a whole number"},
    {"win32.os.platform", Check::Number, "a whole number"},
    {"win32.os.service-pack"},
    {"win32.os.service-pack-major", Check::Number, "a whole number"},
    {"win32.os.service-pack-minor", Check::Number, "a whole number"},
    {"win32.os.suite-mask", Check::Number, "a whole number"},
    {"win32.os.product-type", Check::Number, "a whole number"},
    {"win32.computerName"},
    {"win32.tempPath"},
    {"win32.tickStart", Check::Number, "a whole number"},
    {"registry.file"},
    {"desktop.opener"},
    {"console.codepage", Check::Choice, "437 or 850", "437"},
    // The storage stack's backends (configured.h). The adapter keys are checked by their reader.
    {"virtual.*.profile", Check::Reader},
    {"virtual.*.serial", Check::Reader},
    {"virtual.*.image", Check::Reader},
    {"virtual.*.image-readonly", Check::Reader},
    {"virtual.*.capacity", Check::Reader},
    {"virtual.*.early-warning", Check::Reader},
    {"virtual.*.auto-reload", Check::Reader},
    {"virtual.*.claimed", Check::Reader},
    {"virtual.*.port", Check::Reader},
    {"virtual.*.target", Check::Reader},
    {"virtual.*.lun", Check::Reader},
    {"virtual.*.vendorid", Check::Reader},
    {"virtual.*.ata", Check::Reader},
    {"virtual.*.bustype", Check::Reader},
    {"virtual.*.maxtransfer", Check::Reader},
    {"virtual.*.physicalpages", Check::Reader},
    {"virtual.*.alignmentmask", Check::Reader},
    {"virtual.*.driver", Check::Reader},
    {"virtual.*.initiatorid", Check::Reader},
    {"iscsi.*.portal"},
    {"iscsi.*.target"},
    {"iscsi.*.initiator"},
    {"iscsi.*.user"},
    {"iscsi.*.secret"},
    {"iscsi.*.claimed", Check::YesNo, "yes or no", "yes"},
    {"iscsi.*.bustype", Check::Reader},
    {"iscsi.*.maxtransfer", Check::Reader},
    {"iscsi.*.physicalpages", Check::Reader},
    {"iscsi.*.alignmentmask", Check::Reader},
    {"iscsi.*.driver", Check::Reader},
    {"iscsi.*.initiatorid", Check::Reader},
    {"sg.enabled", Check::YesNo, "yes or no", "no"},
    {"sg.sysfs"},
    {"sg.dev"},
    {"sg.claimed", Check::YesNo, "yes or no", "yes"},
    {"sg.bustype", Check::Reader},
    {"sg.maxtransfer", Check::Reader},
    {"sg.physicalpages", Check::Reader},
    {"sg.alignmentmask", Check::Reader},
    {"sg.driver", Check::Reader},
    {"sg.initiatorid", Check::Reader},
    // The virtual drive (sim/).
    {"sim.teletype.access-code"},
    {"sim.teletype.set-verb"},
    {"sim.firmware.keep-old-revision", Check::YesNo, "yes or no", "no"},
    {"sim.firmware.refuse-images", Check::YesNo, "yes or no", "no"},
    {"sim.ev.flash-erased", Check::YesNo, "yes or no", "no"},
    // The tester validation harness (zedaz/).
    {"harness.teletype.access-code"},
    {"harness.teletype.set-verb"},
    // Kestrelix (shell/, compliance/runners/).
    {"kestrelix.webtool"},
    {"kestrelix.docserver"},
    {"kestrelix.hvrkscripts"},
};

std::vector<std::string> parts(const std::string& name) {
    std::vector<std::string> r;
    size_t start = 0;
    for (;;) {
        size_t dot = name.find('.', start);
        r.push_back(name.substr(start, dot - start));
        if (dot == std::string::npos) return r;
        start = dot + 1;
    }
}

bool partMatches(const std::string& pattern, const std::string& part) {
    if (pattern == "*") return !part.empty();
    if (pattern == "?") return part.size() == 1 && std::isalpha(static_cast<unsigned char>(part[0]));
    return pattern == part;
}

// The row of a key, or null.
const KnownSetting* rowOf(const std::string& key) {
    const std::vector<std::string> k = parts(key);
    for (const KnownSetting& row : kKnown) {
        const std::vector<std::string> p = parts(row.name);
        if (p.size() != k.size()) continue;
        bool all = true;
        for (size_t i = 0; i < p.size() && all; ++i) all = partMatches(p[i], k[i]);
        if (all) return &row;
    }
    return nullptr;
}

}  // namespace

bool isKnownSection(const std::string& section) {
    const std::vector<std::string> s = parts(section);
    for (const KnownSetting& row : kKnown) {
        const std::vector<std::string> p = parts(row.name);
        if (p.size() <= s.size()) continue;
        bool all = true;
        for (size_t i = 0; i < s.size() && all; ++i) all = partMatches(p[i], s[i]);
        if (all) return true;
    }
    return false;
}

namespace {

bool isValid(const KnownSetting& row, const std::string& v) {
    switch (row.check) {
        case Check::Text:
        case Check::Reader: return true;
        case Check::YesNo: return parseYesNo(v).has_value();
        case Check::Number: return parseWholeNumber(v).has_value();
        case Check::Positive: {
            if (v.empty()) return false;
            char* end = nullptr;
            errno = 0;
            double d = std::strtod(v.c_str(), &end);
            return errno == 0 && end && !*end && d > 0;
        }
        case Check::Choice: {
            // The words of "a, b or c".
            const std::string words = row.valid;
            size_t start = 0;
            while (start < words.size()) {
                size_t end = words.find_first_of(", ", start);
                std::string w = words.substr(start, end == std::string::npos ? std::string::npos : end - start);
                if (!w.empty() && w != "or" && ::strcasecmp(w.c_str(), v.c_str()) == 0) return true;
                if (end == std::string::npos) break;
                start = end + 1;
            }
            return false;
        }
        case Check::OsName: {
            OsVersion ignored;
            return OsVersion::preset(v, ignored);
        }
    }
    return true;
}

}  // namespace

bool isKnownSetting(const std::string& key) { return rowOf(key) != nullptr; }

std::vector<std::string> settingsProblems(const pf::Settings& s) {
    // The lines the reader could not take come first, in the file's order.
    std::vector<std::string> problems = s.lineProblems();
    std::vector<std::string> unknownSections;
    for (const std::string& section : s.sectionNames()) {
        if (isKnownSection(section)) continue;
        problems.push_back("unknown section [" + section + "] (ignored)");
        unknownSections.push_back(section + ".");
    }
    auto inUnknownSection = [&](const std::string& key) {
        for (const std::string& p : unknownSections)
            if (key.compare(0, p.size(), p) == 0) return true;
        return false;
    };
    std::set<std::string> checked;
    auto checkValue = [&](const KnownSetting& row, const std::string& key) {
        if (!checked.insert(key).second) return;
        auto v = s.get(key);
        if (!v || isValid(row, *v)) return;
        std::string line = key + ": \"" + *v + "\" is not valid (" + row.valid + ")";
        if (row.used) line += std::string("; ") + row.used + " is used";
        problems.push_back(line);
    };
    for (const std::string& key : s.keyNames()) {
        if (inUnknownSection(key)) continue;
        // A drive section's keys are the virtual backend's to report, with the drive's name.
        if (key.compare(0, 8, "virtual.") == 0 && parts(key).size() > 2) continue;
        const KnownSetting* row = rowOf(key);
        if (!row) {
            problems.push_back("unknown key " + key + " (ignored)");
            continue;
        }
        checkValue(*row, key);
    }
    // A known key that only the environment sets is checked too.
    for (const KnownSetting& row : kKnown) {
        const std::string name = row.name;
        if (name.find_first_of("*?") == std::string::npos) checkValue(row, name);
    }
    return problems;
}

}  // namespace pf::win32::storage
