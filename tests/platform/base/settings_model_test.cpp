// The settings reader against a plain model of its rules: a map of whole names to values and a set
// of section names, built line by line. Random files of a few kinds of lines, over names that begin
// alike ("a", "a.b", "ab", "a b"), keys given again and broken headers, must give the same keys,
// values, sections, subsections and problem lines as the model, and set() and erase() must act on
// them as on the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/base/settings.h"

namespace {

// Also drops the "\r" of a CRLF line end, since isspace counts it. A text of nothing but spaces
// gives "". The cast matters: isspace on a negative char is undefined.
std::string trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// What a file means, line by line, as a user reads the rules.
struct Model {
    // Whole name to value, in byte order, which is also the order expectSame demands of
    // keyNames().
    std::map<std::string, std::string> values;
    // Filled from accepted headers alone, so a section without keys is here and one known only
    // from a dotted key is not.
    std::set<std::string> sections;
    std::vector<size_t> problemLines;  // the numbers of the lines reported

    explicit Model(const std::string& text) {
        std::string section;
        // True from a refused header to the next good one; keys in between belong to no known
        // section and are dropped.
        bool broken = false;
        size_t number = 0;
        size_t at = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;  // a byte-order mark
        while (at < text.size()) {
            // Without a final newline, find gives npos and min makes the text's end the line's
            // end; `at` then lands past the size and the loop stops.
            const size_t end = std::min(text.find('\n', at), text.size());
            const std::string t = trimmed(text.substr(at, end - at));
            at = end + 1;
            ++number;
            if (t.empty() || t[0] == '#' || t[0] == ';') continue;
            if (t[0] == '[') {
                // Only an "=" before the "]" breaks a header: in "[a=b]" it stands at 2 and the
                // "]" at 4. One in a comment after the "]" does no harm, and with no "=" at all
                // npos is never below `close`.
                const size_t close = t.find(']');
                const std::string after = close == std::string::npos ? "" : trimmed(t.substr(close + 1));
                if (close == std::string::npos || (!after.empty() && after[0] != '#' && after[0] != ';') ||
                    t.find('=') < close) {
                    problemLines.push_back(number);
                    broken = true;
                    continue;
                }
                // "[ a ]" names "a". "[]" is a good header too: it returns to keys without a
                // section and adds no name to the set.
                section = trimmed(t.substr(1, close - 1));
                broken = false;
                if (!section.empty()) sections.insert(section);
                continue;
            }
            const size_t eq = t.find('=');
            const std::string k = eq == std::string::npos ? "" : trimmed(t.substr(0, eq));
            if (k.empty()) {
                problemLines.push_back(number);
                continue;
            }
            // Stands after the check for an empty key, so a line without a key is reported even
            // under a broken header, while a well-formed one is dropped silently.
            if (broken) continue;
            std::string v = trimmed(t.substr(eq + 1));
            // One pair of quotes comes off, and spaces inside it stay. The size check keeps a lone
            // quote as a value of its own.
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            // The last value given wins, also across sections: "b.k" under [a] and "k" under [a.b]
            // are both "a.b.k".
            values[section.empty() ? k : section + "." + k] = v;
        }
    }

    // The dot is part of what is matched, so "a" takes in "a.k" but not "ab.k".
    std::vector<std::string> withPrefix(const std::string& prefix) const {
        std::vector<std::string> r;
        for (const auto& [k, v] : values)
            if (k.rfind(prefix + ".", 0) == 0) r.push_back(k);
        return r;
    }

    // The names after "prefix." up to the next dot of the keys, and the whole rest of the sections.
    std::vector<std::string> subsections(const std::string& prefix) const {
        // For prefix "a", key "a.b.k" gives "b", key "a.k" gives nothing, and section "a.b.c"
        // gives "b.c". The set merges a name that comes from both sides and sorts the result.
        const std::string p = prefix + ".";
        std::set<std::string> names;
        for (const auto& [k, v] : values) {
            if (k.rfind(p, 0) != 0) continue;
            const std::string rest = k.substr(p.size());
            const size_t dot = rest.find('.');
            if (dot != std::string::npos) names.insert(rest.substr(0, dot));
        }
        for (const std::string& s : sections)
            if (s.size() > p.size() && s.rfind(p, 0) == 0) names.insert(s.substr(p.size()));
        return {names.begin(), names.end()};
    }
};

// Names that begin alike, so that the order of whole names and the order of their sections differ.
const std::vector<std::string> kSections = {
    "a",           "a.b",     "a.b.c",        "ab",        "a b", "b",  "virtual.m2",
    "virtual.m2x", "virtual", "virtual.m2.x", "iscsi.lab", "",    "a.", "A"};
// Dotted keys let two sections form the same whole name, and the last ones differ only in their
// ninth byte or in having one.
const std::vector<std::string> kKeys = {"k",        "k2",       "kk",    "b", "b.k", "c", "longer-key-name",
                                        "x.y",      "m2.image", "image", "a", "k k", "K", "kkkkkkkkk",
                                        "kkkkkkkk", "kkkkkkkkj"};
// "x" is no section, but the key "x.y" without a section falls under it.
const std::vector<std::string> kPrefixes = {"a",     "a.b", "ab", "virtual", "virtual.m2",
                                            "iscsi", "b",   "x",  "a b"};

std::string randomFile(std::mt19937& rng, int lines) {
    auto pick = [&](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
    };
    std::string text;
    if (rng() % 8 == 0) text += "\xEF\xBB\xBF";
    for (int i = 0; i < lines; ++i) {
        // Of 20 kinds, 3 are headers, 1 each a broken header, a comment, a line without a key and
        // a blank line, and the other 13 key lines.
        const unsigned kind = rng() % 20;
        const std::string pad = rng() % 4 == 0 ? " \t" : "";
        if (kind < 3) {
            text += pad + "[" + pad + pick(kSections) + pad + "]";
            if (rng() % 5 == 0) text += " # a comment";
        } else if (kind == 3) {
            // A broken header: no "]", text after it, or "=" inside it.
            const unsigned how = rng() % 3;
            text += how == 0 ? "[" + pick(kSections) : how == 1 ? "[" + pick(kSections) + "]]" : "[a=b]";
        } else if (kind == 4) {
            text += rng() % 2 ? "# comment = x" : "; comment";
        } else if (kind == 5) {
            text += rng() % 2 ? "no equals here" : " = value without a key";
        } else if (kind == 6) {
            text += "";
        } else {
            // Seven plain values, so repeats are common; an empty value still makes a key.
            std::string value = "v" + std::to_string(rng() % 7);
            if (rng() % 6 == 0) value = "\"" + value + " quoted\"";
            if (rng() % 9 == 0) value = "";
            text += pad + pick(kKeys) + pad + "=" + pad + value + pad;
        }
        text += rng() % 10 == 0 ? "\r\n" : "\n";
    }
    return text;
}

// A failed ASSERT leaves only this function, so callers look at HasFailure() themselves.
void expectSame(const pf::Settings& s, const Model& m, const std::string& text) {
    std::vector<std::string> names;
    for (const auto& [k, v] : m.values) names.push_back(k);
    ASSERT_EQ(names, s.keyNames()) << text;
    for (const auto& [k, v] : m.values)
        EXPECT_EQ(std::optional<std::string>(v), s.get(k)) << k << "\n" << text;
    EXPECT_EQ(std::nullopt, s.get("no.such.key"));
    EXPECT_EQ(std::vector<std::string>(m.sections.begin(), m.sections.end()), s.sectionNames()) << text;
    for (const std::string& p : kPrefixes) {
        EXPECT_EQ(m.withPrefix(p), s.keysWithPrefix(p)) << p << "\n" << text;
        EXPECT_EQ(m.subsections(p), s.subsections(p)) << p << "\n" << text;
        const pf::Settings::Section section = s.section(p);
        // Both sides are the reader's own answers: the view of a section must agree with the whole
        // name, for absent keys too.
        for (const std::string& k : kKeys)
            EXPECT_EQ(s.get(p + "." + k), section.get(k)) << p << "." << k << "\n" << text;
    }
    // Sizes first, as the loop indexes both lists. This holds only while a file has no more
    // problem lines than the reader keeps (ProblemLines::kShown).
    ASSERT_EQ(m.problemLines.size(), s.lineProblems().size()) << text;
    for (size_t i = 0; i < m.problemLines.size(); ++i) {
        const std::string start = "settings line " + std::to_string(m.problemLines[i]);
        const std::string& line = s.lineProblems()[i];
        EXPECT_TRUE(line.rfind(start, 0) == 0 && line.size() > start.size() &&
                    (line[start.size()] == ':' || line[start.size()] == ' '))
            << line << "\n"
            << text;
    }
}

TEST(SettingsModel, RandomFilesMeanWhatTheirLinesSay) {
    // A fixed seed repeats the same files from run to run, and a failure prints the file's text.
    std::mt19937 rng(20261230);
    for (int round = 0; round < 400; ++round) {
        const std::string text = randomFile(rng, 1 + static_cast<int>(rng() % 60));
        const auto s = pf::Settings::fromText(text);
        const Model m(text);
        expectSame(*s, m, text);
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(SettingsModel, SetAndEraseActOnTheKeysAsOnAMap) {
    std::mt19937 rng(31);
    for (int round = 0; round < 200; ++round) {
        const std::string text = randomFile(rng, 1 + static_cast<int>(rng() % 40));
        auto s = pf::Settings::fromText(text);
        Model m(text);
        for (int change = 0; change < 12; ++change) {
            // With the empty section the name is ".k", which differs from the "k" a file gives.
            const std::string name = kSections[rng() % kSections.size()] + "." + kKeys[rng() % kKeys.size()];
            if (rng() % 3 == 0) {
                // The name is often absent, and erasing it must then change nothing.
                s->erase(name);
                m.values.erase(name);
            } else {
                const std::string value = "set" + std::to_string(change);
                s->set(name, value);
                m.values[name] = value;
            }
        }
        // The model's sections stay as the file gave them, so set() and erase() must leave
        // sectionNames() alone. The printed text is the file before the twelve changes.
        expectSame(*s, m, text);
        if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace
