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
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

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
    // every drive's section with an image path of 4 KiB and all its other keys, is about 20 MB;
    // anything much larger is not a settings file, and is refused before a byte of it is read.
    static constexpr uint64_t kMaxFileBytes = uint64_t{64} << 20;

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

    static std::string envName(const std::string& key);
    const std::string& sourcePath() const { return path_; }
    // Why the file named by sourcePath() gave no keys although it exists ("is a folder, not a
    // file"); empty when it was read, or does not exist.
    const std::string& fileProblem() const { return fileProblem_; }

    // The names of the keys that come from the file or set() (not the environment), and the
    // "[section]" names of the file, empty sections too.
    std::vector<std::string> keyNames() const;
    const std::set<std::string>& sectionNames() const { return sections_; }
    // One line per line of the file that was skipped because it is not "key = value", a comment
    // or a "[section]" header, with its line number ("settings line 3: ...").
    const std::vector<std::string>& lineProblems() const { return lineProblems_; }

private:
    void parse(const std::string& text);
    std::map<std::string, std::string> values_;
    std::set<std::string> sections_;  // every "[section]" of the file, empty ones too
    std::vector<std::string> lineProblems_;
    bool useEnv_ = false;
    std::string path_;
    std::string fileProblem_;
};

}  // namespace pf
