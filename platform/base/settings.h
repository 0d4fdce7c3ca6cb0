// The platform settings: one ini-style file in the user's configuration folder, with environment
// variables that override single keys.
//
//   file:      $VRK_SETTINGS, else $XDG_CONFIG_HOME/vrk-platform/platform.ini,
//              else ~/.config/vrk-platform/platform.ini
//   format:    "[section]" lines, "key = value" lines, comments starting with '#' or ';' (also
//              after a header's "]"; a value keeps its '#'). A key inside a section is named
//              "section.key". Any other line is skipped and noted in lineProblems(); so is a "["
//              without its "]", with other text after it or with "=" inside the brackets, and the
//              keys under it. A noted line is named by its number and never repeated from its
//              first "=" on.
//   overrides: key "a.b-c" is overridden by the environment variable VRK_A_B_C.
//   reading:   only a regular file of at most kMaxFileBytes is read (a folder, a FIFO, a device or
//              a larger file is never opened for reading); a file that is empty or not text (binary
//              bytes, a line longer than kMaxLineBytes) gives no keys, and fileProblem() says why.
//              Reading stops at the first byte that shows the file is not text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/problem_lines.h"

namespace pf {

class Settings {
public:
    Settings() = default;

    // The user's settings file with the environment applied (missing file: no keys).
    static std::shared_ptr<Settings> loadDefault();
    static std::string defaultFilePath();
    // A settings object from a text (tests); the environment is applied unless told otherwise.
    static std::shared_ptr<Settings> fromText(const std::string& text, bool applyEnvironment = false);
    static std::shared_ptr<Settings> fromFile(const std::string& path, bool applyEnvironment = true);

    // The longest line the reader takes.
    static constexpr size_t kMaxLineBytes = 16384;
    // The largest file the reader takes. A file of the stack's 256 adapters with 16 drives on each,
    // every drive's section with an image path of 4 KiB and all its other keys, is about 17 MB;
    // anything much larger is not a settings file, and is refused before a byte of it is read. A
    // file of this size costs a few times its size to hold and seconds to check, whatever its
    // lines.
    static constexpr uint64_t kMaxFileBytes = uint64_t{24} << 20;

    std::optional<std::string> get(const std::string& key) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    int64_t getInt(const std::string& key, int64_t def = 0) const;
    double getDouble(const std::string& key, double def = 0.0) const;
    bool getBool(const std::string& key, bool def = false) const;

    void set(const std::string& key, const std::string& value);
    void erase(const std::string& key);

    // Keys starting with prefix + "." (file keys and set() keys; the environment cannot add keys).
    std::vector<std::string> keysWithPrefix(const std::string& prefix) const;
    // The distinct names N of sections "prefix.N" (for lists such as virtual drives), in name order;
    // a section without keys counts too.
    std::vector<std::string> subsections(const std::string& prefix) const;

    // A check that the reading of the settings file gives way to (the program's stop on a
    // signal, installed before the file is read): once it answers true, the reading and the
    // parse end, the settings keep no key and readStopped() says so. None: they never stop.
    static void setStopCheck(bool (*stopAsked)());
    // The check's answer now (false without one), for the work on the settings that follows.
    static bool stopAsked();
    bool readStopped() const { return readStopped_; }

    static std::string envName(const std::string& key);
    const std::string& sourcePath() const { return path_; }
    // Why the file named by sourcePath() gave no keys although it exists ("is a folder, not a
    // file"); empty when it was read, or does not exist.
    const std::string& fileProblem() const { return fileProblem_; }

    // The names of the keys that come from the file or set() (not the environment), in name
    // order; keyName(i) is the i-th of the keyCount() names.
    std::vector<std::string> keyNames() const;
    size_t keyCount() const { return entries_.size(); }
    std::string keyName(size_t i) const;
    // The i-th name as its section's name and the key's own ("" and the whole name when it has no
    // section): its whole name is section + "." + key. Valid until the next set().
    struct KeyParts {
        std::string_view section, key;
    };
    KeyParts keyParts(size_t i) const;
    // The indexes [first, last) of the names that start with prefix + ".". `from`: where to look
    // first (a caller that goes through prefixes in name order gives the last range's end), found
    // again from the start when the range lies before it.
    std::pair<size_t, size_t> keyRange(const std::string& prefix, size_t from = 0) const;

    // The keys of one section, for many lookups of them (a drive's): each looks only among the
    // section's keys, and at the environment only when a variable of the section's is set. Valid
    // while the settings are not changed.
    class Section {
    public:
        const std::string& prefix() const { return prefix_; }
        // The indexes of its keys among the settings' (keyRange()).
        std::pair<size_t, size_t> range() const { return range_; }
        // The value of prefix + "." + key, as Settings::get() gives it.
        std::optional<std::string> get(const std::string& key) const;
        std::string getString(const std::string& key, const std::string& def = "") const;
        int64_t getInt(const std::string& key, int64_t def = 0) const;

    private:
        friend class Settings;
        const Settings* settings_ = nullptr;
        std::string prefix_;
        std::pair<size_t, size_t> range_;
        bool environment_ = false;  // a VRK_ variable may name one of its keys
    };
    Section section(const std::string& prefix, size_t from = 0) const;
    // The "[section]" names of the file, empty sections too, in name order; sectionName(i) is the
    // i-th of sectionCount(), valid until the next set().
    std::vector<std::string> sectionNames() const;
    size_t sectionCount() const { return sections_.size(); }
    std::string_view sectionName(size_t i) const { return view(sections_[i]); }
    // One line per line of the file that was skipped because it is not "key = value", a comment
    // or a "[section]" header, with its line number ("settings line 3: ..."): the first
    // ProblemLines::kShown of them, and how many more there were.
    const std::vector<std::string>& lineProblems() const { return lineProblems_.shown(); }
    uint64_t lineProblemsNotShown() const { return lineProblems_.notShown(); }

private:
    // Where a name or a value lies in text_.
    struct Span {
        uint32_t at = 0, size = 0;
    };
    // A key: where its line's text begins in text_ ("key = value"), and the index of its section
    // in sections_, or kNoSection; a key of set() has kSetKey, and `at` is its record in text_
    // (the key's size and the value's, 4 bytes each, then their bytes). `head`: the key's first 8
    // bytes as a number that orders as they do (zeros after a shorter key), so that most of the
    // comparisons of a sort of millions of keys need no look into the text. 16 bytes, so that a
    // file of millions of short lines costs little more than a few times its text.
    struct Entry {
        uint32_t at;
        uint32_t section;
        uint64_t head;
    };
    static constexpr uint32_t kNoSection = 0xFFFFFFFF, kSetKey = 0xFFFFFFFE;
    // A key's whole name as the pieces it is made of: "section" "." "key", or the key alone.
    struct Name {
        std::string_view piece[3];
    };

    // False when a stop was asked for meanwhile (readStopped()).
    bool parse();
    void stopped();
    std::string_view view(Span s) const { return std::string_view(text_).substr(s.at, s.size); }
    std::string_view keyOf(const Entry& e) const;
    std::string_view valueOf(const Entry& e) const;
    Name nameOf(const Entry& e, const std::vector<Span>& sections) const;
    Name nameOf(const Entry& e) const { return nameOf(e, sections_); }
    // The first entry whose name is not before `name`.
    std::vector<Entry>::const_iterator lowerBound(std::string_view name) const;
    const Entry* find(std::string_view name) const;

    std::string text_;            // the file's text, then the records of set()
    std::vector<Span> sections_;  // the distinct "[section]" names, in name order
    std::vector<Entry> entries_;  // one per key name (the last the file gives), in name order
    ProblemLines lineProblems_;
    bool useEnv_ = false;
    bool readStopped_ = false;
    std::string path_;
    std::string fileProblem_;
};

}  // namespace pf
