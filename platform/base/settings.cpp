#include "platform/base/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>

#include "platform/base/file_check.h"

namespace pf {

namespace {
std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

// What a problem line may repeat of a line of the file: nothing from its first "=" on (the rest
// may be a key's value, a secret among them), and only the start of a long line. A cut is shown.
std::string quotable(const std::string& text) {
    constexpr size_t kShown = 64;
    const size_t end = std::min({text.find('='), text.size(), kShown});
    if (end == text.size()) return text;
    std::string shown = text.substr(0, end);
    while (!shown.empty() && std::isspace(static_cast<unsigned char>(shown.back()))) shown.pop_back();
    return shown + "...";
}

// Why a text cannot be settings, told at the first byte that shows it: a byte no text file holds,
// or a line too long for the reader. The text is looked at piece by piece as it is read, so that a
// large binary file is refused after its first piece.
class TextCheck {
public:
    // False once the text, up to the end of `piece`, cannot be settings; why() says why.
    bool take(std::string_view piece) {
        for (size_t i = 0; i < piece.size(); ++i, ++offset_) {
            const unsigned char c = static_cast<unsigned char>(piece[i]);
            if (c == '\n') {
                ++line_;
                length_ = 0;
                continue;
            }
            if ((c < 0x20 && c != '\t' && c != '\r' && c != '\f' && c != '\v') || c == 0x7F) {
                char b[96];
                std::snprintf(b, sizeof b, "is not text (byte 0x%02X at offset %llu, line %llu)", c,
                              static_cast<unsigned long long>(offset_),
                              static_cast<unsigned long long>(line_));
                why_ = b;
                return false;
            }
            if (++length_ > Settings::kMaxLineBytes) {
                why_ = "is not text (line " + std::to_string(line_) + " is longer than " +
                       std::to_string(Settings::kMaxLineBytes) + " bytes)";
                return false;
            }
        }
        return true;
    }
    const std::string& why() const { return why_; }

private:
    uint64_t offset_ = 0, line_ = 1;
    size_t length_ = 0;
    std::string why_;
};

// The text of a settings file. A missing file is no problem here (the caller says what that
// means); anything else that keeps the file from being read sets *problem. A folder, FIFO or device
// is never opened for reading (opening a FIFO waits for a writer), nor is a file larger than
// kMaxFileBytes: their kind and size are checked first, and again on the opened file in case the
// name was replaced in between. A file that grows past the limit while it is read is refused too.
bool readSettingsFile(const std::string& path, std::string* text, std::string* problem) {
    constexpr uint64_t kMax = Settings::kMaxFileBytes;
    // What keeps a file of this kind and size from being read, "" when nothing does.
    auto refused = [](const struct stat& st) {
        if (!S_ISREG(st.st_mode)) return notAFileText(st.st_mode);
        if (static_cast<uint64_t>(st.st_size) > kMax)
            return tooLargeText(static_cast<uint64_t>(st.st_size), kMax);
        return std::string();
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) *problem = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    if (std::string why = refused(st); !why.empty()) {
        *problem = why;
        return false;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *problem = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) *problem = refused(st);
    ok = ok && problem->empty();
    if (ok) text->reserve(static_cast<size_t>(st.st_size));
    TextCheck check;
    char buf[65536];
    while (ok) {
        // At most one byte past the limit: enough to tell that the file grew past it.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof buf, kMax - text->size() + 1));
        ssize_t n = ::read(fd, buf, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *problem = std::string("cannot be read: ") + std::strerror(errno);
            ok = false;
        }
        if (n <= 0) break;
        const size_t got = static_cast<size_t>(n);
        if (text->size() + got > kMax) {
            const uint64_t seen = text->size() + got;
            *problem = tooLargeText(
                ::fstat(fd, &st) == 0 ? std::max(seen, static_cast<uint64_t>(st.st_size)) : seen, kMax);
            ok = false;
        } else if (!check.take(std::string_view(buf, got))) {
            *problem = check.why();
            ok = false;
        } else {
            text->append(buf, got);
        }
    }
    ::close(fd);
    if (!ok) {
        text->clear();
        return false;
    }
    if (text->empty()) {
        *problem = "is empty";
        return false;
    }
    return true;
}
}  // namespace

std::string Settings::envName(const std::string& key) {
    std::string n = "VRK_";
    for (char c : key) {
        if (c == '.' || c == '-' || c == ' ')
            n += '_';
        else
            n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return n;
}

std::string Settings::defaultFilePath() {
    if (const char* p = std::getenv("VRK_SETTINGS"); p && *p) return p;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/vrk-platform/platform.ini";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/vrk-platform/platform.ini";
}

void Settings::parse(const std::string& text) {
    // A byte-order mark, as some editors write at the start of a text file. The lines are taken
    // from the text itself, not from a copy of it (a settings file may be large).
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    std::string section;
    // After a header without its "]": its keys belong to no section anyone can name, and are
    // not filed under the section before it either.
    bool brokenSection = false;
    size_t number = 0;
    auto problem = [&](const std::string& what) {
        lineProblems_.push_back("settings line " + std::to_string(number) + what);
    };
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line(text.data() + at, end - at);
        at = end + 1;
        ++number;
        std::string t = trim(line);
        if (t.empty() || t[0] == '#' || t[0] == ';') continue;
        if (t.front() == '[') {
            // A header ends at its first "]"; a comment may follow it, as it may stand on a line
            // of its own.
            const size_t close = t.find(']');
            const std::string after = close == std::string::npos ? "" : trim(t.substr(close + 1));
            std::string why;
            if (close == std::string::npos)
                why = "has no closing \"]\"";
            else if (!after.empty() && after[0] != '#' && after[0] != ';')
                why = "has text after its \"]\" that is not a comment";
            else if (t.find('=') < close)
                // What follows a "=" may be a value, a secret among them: a section of that name
                // would repeat it wherever the section is named.
                why = "has \"=\" inside its brackets";
            if (!why.empty()) {
                problem(": \"" + quotable(t.substr(0, close == std::string::npos ? t.size() : close + 1)) +
                        "\" " + why + "; it and the keys under it are ignored");
                brokenSection = true;
                continue;
            }
            section = trim(t.substr(1, close - 1));
            brokenSection = false;
            if (!section.empty()) sections_.insert(section);
            continue;
        }
        // The text of a line that is not "key = value" is not repeated: it may be a secret.
        auto eq = t.find('=');
        if (eq == std::string::npos) {
            problem(" has no \"=\" (ignored)");
            continue;
        }
        std::string k = trim(t.substr(0, eq));
        std::string v = trim(t.substr(eq + 1));
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (k.empty()) {
            problem(" has no key before \"=\" (ignored)");
            continue;
        }
        if (brokenSection) continue;
        values_[section.empty() ? k : section + "." + k] = v;
    }
}

std::shared_ptr<Settings> Settings::fromText(const std::string& text, bool applyEnvironment) {
    auto s = std::make_shared<Settings>();
    s->parse(text);
    s->useEnv_ = applyEnvironment;
    return s;
}

std::shared_ptr<Settings> Settings::fromFile(const std::string& path, bool applyEnvironment) {
    auto s = std::make_shared<Settings>();
    std::string text;
    if (readSettingsFile(path, &text, &s->fileProblem_)) s->parse(text);
    s->useEnv_ = applyEnvironment;
    s->path_ = path;
    return s;
}

std::shared_ptr<Settings> Settings::loadDefault() { return fromFile(defaultFilePath(), true); }

std::optional<std::string> Settings::get(const std::string& key) const {
    if (useEnv_) {
        if (const char* e = std::getenv(envName(key).c_str())) return std::string(e);
    }
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string Settings::getString(const std::string& key, const std::string& def) const {
    auto v = get(key);
    return v ? *v : def;
}

int64_t Settings::getInt(const std::string& key, int64_t def) const {
    auto v = get(key);
    if (!v || v->empty()) return def;
    char* end = nullptr;
    long long r = std::strtoll(v->c_str(), &end, 0);
    if (end == v->c_str()) return def;
    return r;
}

double Settings::getDouble(const std::string& key, double def) const {
    auto v = get(key);
    if (!v || v->empty()) return def;
    char* end = nullptr;
    double r = std::strtod(v->c_str(), &end);
    if (end == v->c_str()) return def;
    return r;
}

bool Settings::getBool(const std::string& key, bool def) const {
    auto v = get(key);
    if (!v) return def;
    std::string s;
    for (char c : *v) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "1" || s == "true" || s == "yes" || s == "on") return true;
    if (s == "0" || s == "false" || s == "no" || s == "off") return false;
    return def;
}

void Settings::set(const std::string& key, const std::string& value) { values_[key] = value; }
void Settings::erase(const std::string& key) { values_.erase(key); }

std::vector<std::string> Settings::keysWithPrefix(const std::string& prefix) const {
    // The keys are sorted: those of a prefix lie together, and are found without a look at the others.
    std::vector<std::string> r;
    std::string p = prefix + ".";
    for (auto it = values_.lower_bound(p); it != values_.end() && it->first.compare(0, p.size(), p) == 0; ++it)
        r.push_back(it->first);
    return r;
}

std::vector<std::string> Settings::keyNames() const {
    std::vector<std::string> r;
    r.reserve(values_.size());
    for (auto& [k, v] : values_) r.push_back(k);
    return r;
}

std::vector<std::string> Settings::subsections(const std::string& prefix) const {
    std::set<std::string> names;
    std::string p = prefix + ".";
    for (auto it = values_.lower_bound(p); it != values_.end() && it->first.compare(0, p.size(), p) == 0; ++it) {
        const std::string& k = it->first;
        auto rest = k.substr(p.size());
        auto dot = rest.find('.');
        if (dot != std::string::npos) names.insert(rest.substr(0, dot));
    }
    for (auto it = sections_.lower_bound(p); it != sections_.end() && it->compare(0, p.size(), p) == 0; ++it)
        if (it->size() > p.size()) names.insert(it->substr(p.size()));
    return {names.begin(), names.end()};
}

}  // namespace pf
