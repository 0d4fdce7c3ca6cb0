#include "platform/win32/storage/known_settings.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>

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

// A name's parts between its dots, as views of it. A name of more parts than any row's is
// unknown: `more` says so.
struct Parts {
    static constexpr size_t kMax = 4;
    std::string_view part[kMax];
    size_t count = 0;
    bool more = false;
};

// Adds the parts of `name` to `r`.
void addParts(Parts& r, std::string_view name) {
    for (size_t start = 0;;) {
        const size_t dot = name.find('.', start);
        if (r.count == Parts::kMax) {
            r.more = true;
            return;
        }
        r.part[r.count++] =
            name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (dot == std::string_view::npos) return;
        start = dot + 1;
    }
}

Parts parts(std::string_view name) {
    Parts r;
    addParts(r, name);
    return r;
}

bool partMatches(std::string_view pattern, std::string_view part) {
    if (pattern == "*") return !part.empty();
    if (pattern == "?") return part.size() == 1 && std::isalpha(static_cast<unsigned char>(part[0]));
    return pattern == part;
}

// The rows' names in parts, made once: a file of millions of keys is checked against them.
struct Row {
    const KnownSetting* setting;
    Parts parts;
};
const std::vector<Row>& rows() {
    static const std::vector<Row> r = [] {
        std::vector<Row> all;
        for (const KnownSetting& row : kKnown) all.push_back({&row, parts(row.name)});
        return all;
    }();
    return r;
}

// The row of a key, or null.
const KnownSetting* rowOf(const Parts& k) {
    if (k.more) return nullptr;
    for (const Row& row : rows()) {
        const Parts& p = row.parts;
        if (p.count != k.count) continue;
        bool all = true;
        for (size_t i = 0; i < p.count && all; ++i) all = partMatches(p.part[i], k.part[i]);
        if (all) return row.setting;
    }
    return nullptr;
}

}  // namespace

bool isKnownSection(std::string_view section) {
    const Parts s = parts(section);
    if (s.more) return false;
    for (const Row& row : rows()) {
        const Parts& p = row.parts;
        if (p.count <= s.count) continue;
        bool all = true;
        for (size_t i = 0; i < s.count && all; ++i) all = partMatches(p.part[i], s.part[i]);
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

bool isKnownSetting(std::string_view key) { return rowOf(parts(key)) != nullptr; }

bool isKnownSetting(std::string_view section, std::string_view key) {
    Parts p;
    if (!section.empty()) addParts(p, section);
    addParts(p, key);
    return rowOf(p) != nullptr;
}

void settingsProblems(const pf::Settings& s, pf::ProblemLines& problems) {
    // The lines the reader could not take come first, in the file's order.
    for (const std::string& line : s.lineProblems()) problems.add(line);
    problems.addNotShown(s.lineProblemsNotShown());
    // The keys inside an unknown section (the name starts with the section's and a dot) are not
    // reported one by one. Those of a section lie together in name order, and a section's keys
    // hold those of the sections inside it, which come after it: each key is marked once.
    std::vector<bool> inUnknownSection(s.keyCount());
    // A file of millions of keys takes seconds to check: a stop is looked for now and then.
    constexpr size_t kBetweenChecks = 4096;
    for (size_t i = 0; i < s.sectionCount(); ++i) {
        if (i % kBetweenChecks == 0 && pf::Settings::stopAsked()) return;
        const std::string_view section = s.sectionName(i);
        if (isKnownSection(section)) continue;
        if (problems.showsMore())
            problems.add("unknown section [" + std::string(section) + "] (ignored)");
        else
            problems.addNotShown(1);
        const auto [first, last] = s.keyRange(std::string(section));
        if (first == last || inUnknownSection[first]) continue;
        for (size_t k = first; k < last; ++k) inUnknownSection[k] = true;
    }
    // The keys of fixed names (no "*" or "?") that were checked, so that the environment's are
    // checked once; every other key of the file is checked once as it comes.
    std::set<std::string> checked;
    auto checkValue = [&](const KnownSetting& row, const std::string& key) {
        if (std::strpbrk(row.name, "*?") == nullptr && !checked.insert(key).second) return;
        auto v = s.get(key);
        if (!v || isValid(row, *v)) return;
        std::string line = key + ": \"" + *v + "\" is not valid (" + row.valid + ")";
        if (row.used) line += std::string("; ") + row.used + " is used";
        problems.add(line);
    };
    for (size_t i = 0; i < s.keyCount(); ++i) {
        if (i % kBetweenChecks == 0 && pf::Settings::stopAsked()) return;
        if (inUnknownSection[i]) continue;
        const pf::Settings::KeyParts name = s.keyParts(i);
        Parts p;
        if (!name.section.empty()) addParts(p, name.section);
        addParts(p, name.key);
        // A drive section's keys are the virtual backend's to report, with the drive's name.
        if (p.part[0] == "virtual" && (p.count > 2 || p.more)) continue;
        const KnownSetting* row = rowOf(p);
        if (row) {
            checkValue(*row, s.keyName(i));
        } else if (problems.showsMore()) {
            problems.add("unknown key " + s.keyName(i) + " (ignored)");
        } else {
            problems.addNotShown(1);
        }
    }
    // A known key that only the environment sets is checked too.
    for (const KnownSetting& row : kKnown)
        if (std::strpbrk(row.name, "*?") == nullptr) checkValue(row, row.name);
}

std::vector<std::string> settingsProblems(const pf::Settings& s) {
    pf::ProblemLines problems;
    settingsProblems(s, problems);
    return problems.lines();
}

}  // namespace pf::win32::storage
