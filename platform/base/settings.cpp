#include "platform/base/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/base/file_check.h"

extern char** environ;

namespace pf {

namespace {
// The blanks a line's parts are trimmed of (those of isspace() in the C locale).
bool blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// What a problem line may repeat of a line of the file: nothing from its first "=" on (the rest
// may be a key's value, a secret among them), and only the start of a long line. A cut is shown.
std::string quotable(std::string_view text) {
    constexpr size_t kShown = 64;
    const size_t end = std::min({text.find('='), text.size(), kShown});
    if (end == text.size()) return std::string(text);
    std::string_view shown = text.substr(0, end);
    while (!shown.empty() && std::isspace(static_cast<unsigned char>(shown.back()))) shown.remove_suffix(1);
    return std::string(shown) + "...";
}

// The order of two whole names, as std::string orders them, without making either.
int compareNames(const std::string_view (&a)[3], const std::string_view (&b)[3]) {
    size_t ia = 0, oa = 0, ib = 0, ob = 0;
    for (;;) {
        while (ia < 3 && oa == a[ia].size()) ++ia, oa = 0;
        while (ib < 3 && ob == b[ib].size()) ++ib, ob = 0;
        if (ia == 3 || ib == 3) return (ia == 3 ? 0 : 1) - (ib == 3 ? 0 : 1);
        const size_t n = std::min(a[ia].size() - oa, b[ib].size() - ob);
        if (const int c = std::memcmp(a[ia].data() + oa, b[ib].data() + ob, n)) return c;
        oa += n;
        ob += n;
    }
}

// Whether a whole name begins with `prefix`.
bool startsWith(const std::string_view (&name)[3], std::string_view prefix) {
    for (const std::string_view& piece : name) {
        const size_t n = std::min(piece.size(), prefix.size());
        if (piece.compare(0, n, prefix.substr(0, n)) != 0) return false;
        prefix.remove_prefix(n);
        if (prefix.empty()) return true;
    }
    return prefix.empty();
}

// The first 8 bytes of a key as a number that orders as they do.
uint64_t headOf(std::string_view key) {
    uint64_t h = 0;
    for (size_t i = 0; i < 8; ++i) h = h << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return h;
}

std::string joined(const std::string_view (&name)[3]) {
    std::string r;
    r.reserve(name[0].size() + name[1].size() + name[2].size());
    for (const std::string_view& piece : name) r.append(piece);
    return r;
}

std::atomic<bool (*)()> gStopCheck{nullptr};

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
bool readSettingsFile(const std::string& path, std::string* text, std::string* problem, bool* stopped) {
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
        // A stop is looked for between the pieces: a large file takes a while.
        if (Settings::stopAsked()) {
            *stopped = true;
            ok = false;
            break;
        }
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
        std::string().swap(*text);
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
    n.reserve(4 + key.size());
    // Upper case as toupper() makes it in the C locale, without a call per letter: every get() of
    // a key makes its name.
    for (char c : key) {
        if (c == '.' || c == '-' || c == ' ')
            n += '_';
        else
            n += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return n;
}

std::string Settings::defaultFilePath() {
    if (const char* p = std::getenv("VRK_SETTINGS"); p && *p) return p;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/vrk-platform/platform.ini";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/vrk-platform/platform.ini";
}

std::string_view Settings::keyOf(const Entry& e) const {
    if (e.section == kSetKey) {
        uint32_t size;
        std::memcpy(&size, text_.data() + e.at, sizeof size);
        return std::string_view(text_).substr(e.at + 8, size);
    }
    // The key ends at the line's first "=", its blanks cut. Keys are short, and looked at often
    // (the sort of millions of them): a plain loop finds the "=" sooner than a call would.
    const char* const begin = text_.data() + e.at;
    const char* end = begin;
    while (*end != '=') ++end;
    while (end > begin && blank(end[-1])) --end;
    return std::string_view(begin, static_cast<size_t>(end - begin));
}

std::string_view Settings::valueOf(const Entry& e) const {
    if (e.section == kSetKey) {
        uint32_t sizes[2];
        std::memcpy(sizes, text_.data() + e.at, sizeof sizes);
        return std::string_view(text_).substr(e.at + 8 + sizes[0], sizes[1]);
    }
    std::string_view rest = std::string_view(text_).substr(e.at);
    rest = rest.substr(0, rest.find('\n'));
    std::string_view v = trim(rest.substr(rest.find('=') + 1));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
}

Settings::Name Settings::nameOf(const Entry& e, const std::vector<Span>& sections) const {
    if (e.section == kNoSection || e.section == kSetKey) return {{keyOf(e), {}, {}}};
    return {{view(sections[e.section]), ".", keyOf(e)}};
}

std::vector<Settings::Entry>::const_iterator Settings::lowerBound(std::string_view name) const {
    const std::string_view wanted[3] = {name, {}, {}};
    return std::lower_bound(entries_.begin(), entries_.end(), name, [&](const Entry& e, std::string_view) {
        return compareNames(nameOf(e).piece, wanted) < 0;
    });
}

const Settings::Entry* Settings::find(std::string_view name) const {
    const auto it = lowerBound(name);
    if (it == entries_.end()) return nullptr;
    const std::string_view wanted[3] = {name, {}, {}};
    return compareNames(nameOf(*it).piece, wanted) == 0 ? &*it : nullptr;
}

void Settings::setStopCheck(bool (*stopAsked)()) { gStopCheck = stopAsked; }

bool Settings::stopAsked() {
    bool (*check)() = gStopCheck.load();
    return check && check();
}

void Settings::stopped() {
    *this = Settings();
    readStopped_ = true;
}

bool Settings::parse() {
    // Offsets into the text are 32 bits: far more than any file the reader takes.
    if (text_.size() > 0xF0000000u) {
        fileProblem_ = tooLargeText(text_.size(), 0xF0000000u);
        text_.clear();
        return true;
    }
    // How often a stop is looked for: a check costs a call, a stretch of lines takes microseconds.
    constexpr size_t kLinesBetweenChecks = 16384;
    const std::string_view text = text_;
    // The keys are kept as places in the text, found in one pass and put in name order once: a
    // file of millions of lines costs a few bytes a line beside its text. Room for one entry per
    // line that holds a "=" is taken at once, so that it never grows by copies.
    size_t withEquals = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        if (text.substr(at, end - at).find('=') != std::string_view::npos) ++withEquals;
        at = end + 1;
    }
    entries_.reserve(withEquals);
    // A byte-order mark, as some editors write at the start of a text file.
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    std::vector<Span> headers;  // every "[section]" header with a name, in the file's order
    uint32_t section = kNoSection;
    // After a header without its "]": its keys belong to no section anyone can name, and are
    // not filed under the section before it either.
    bool brokenSection = false;
    size_t number = 0;
    auto problem = [&](const std::string& what) {
        lineProblems_.add("settings line " + std::to_string(number) + what);
    };
    auto span = [&](std::string_view part) {
        return Span{static_cast<uint32_t>(part.data() - text.data()), static_cast<uint32_t>(part.size())};
    };
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view t = trim(text.substr(at, end - at));
        at = end + 1;
        if (++number % kLinesBetweenChecks == 0 && stopAsked()) return false;
        if (t.empty() || t[0] == '#' || t[0] == ';') continue;
        if (t.front() == '[') {
            // A header ends at its first "]"; a comment may follow it, as it may stand on a line
            // of its own.
            const size_t close = t.find(']');
            const std::string_view after = close == std::string_view::npos ? "" : trim(t.substr(close + 1));
            const char* why = nullptr;
            if (close == std::string_view::npos)
                why = "has no closing \"]\"";
            else if (!after.empty() && after[0] != '#' && after[0] != ';')
                why = "has text after its \"]\" that is not a comment";
            else if (t.find('=') < close)
                // What follows a "=" may be a value, a secret among them: a section of that name
                // would repeat it wherever the section is named.
                why = "has \"=\" inside its brackets";
            if (why) {
                problem(": \"" +
                        quotable(t.substr(0, close == std::string_view::npos ? t.size() : close + 1)) +
                        "\" " + why + "; it and the keys under it are ignored");
                brokenSection = true;
                continue;
            }
            const std::string_view name = trim(t.substr(1, close - 1));
            brokenSection = false;
            section = kNoSection;
            if (!name.empty()) {
                section = static_cast<uint32_t>(headers.size());
                headers.push_back(span(name));
            }
            continue;
        }
        // The text of a line that is not "key = value" is not repeated: it may be a secret.
        const size_t eq = t.find('=');
        if (eq == std::string_view::npos) {
            problem(" has no \"=\" (ignored)");
            continue;
        }
        const std::string_view k = trim(t.substr(0, eq));
        if (k.empty()) {
            problem(" has no key before \"=\" (ignored)");
            continue;
        }
        if (brokenSection) continue;
        const Entry e{span(t).at, section, headOf(k)};
        // A key given again on the next line replaces it at once (a file of one key again and
        // again costs nothing more); the others wait for the sort below.
        if (!entries_.empty() && entries_.back().section == section && entries_.back().head == e.head &&
            keyOf(entries_.back()) == k)
            entries_.back() = e;
        else
            entries_.push_back(e);
    }

    if (stopAsked()) return false;
    // The distinct sections in name order, and each header's place among them.
    std::vector<uint32_t> order(headers.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int c = view(headers[a]).compare(view(headers[b]));
        return c != 0 ? c < 0 : a < b;
    });
    std::vector<uint32_t> distinct(headers.size());
    sections_.reserve(headers.size());
    for (uint32_t i : order) {
        if (sections_.empty() || view(sections_.back()) != view(headers[i])) sections_.push_back(headers[i]);
        distinct[i] = static_cast<uint32_t>(sections_.size() - 1);
    }
    std::vector<uint32_t>().swap(order);
    std::vector<Span>().swap(headers);
    sections_.shrink_to_fit();
    for (Entry& e : entries_)
        if (e.section != kNoSection) e.section = distinct[e.section];
    std::vector<uint32_t>().swap(distinct);

    if (stopAsked()) return false;
    // The keys in name order, each name once with the last value the file gives it (a later line
    // lies further into the text).
    // Two keys of different sections, neither section's name the start of the other's, are in the
    // order of their sections (whose indexes follow their names): the names differ before either
    // section's name ends. A section is the start of others only where it is of the next one.
    std::vector<bool> startsOthers(sections_.size());
    for (size_t i = 0; i + 1 < sections_.size(); ++i)
        startsOthers[i] = view(sections_[i + 1]).substr(0, sections_[i].size) == view(sections_[i]);
    std::sort(entries_.begin(), entries_.end(), [&](const Entry& a, const Entry& b) {
        if (a.section == b.section && a.head != b.head) return a.head < b.head;
        if (a.section != b.section && a.section < kSetKey && b.section < kSetKey &&
            !startsOthers[std::min(a.section, b.section)])
            return a.section < b.section;
        const int c = a.section == b.section ? keyOf(a).compare(keyOf(b))
                                             : compareNames(nameOf(a).piece, nameOf(b).piece);
        return c != 0 ? c < 0 : a.at < b.at;
    });
    std::vector<bool>().swap(startsOthers);
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const bool last = i + 1 == entries_.size() ||
                          compareNames(nameOf(entries_[i]).piece, nameOf(entries_[i + 1]).piece) != 0;
        if (last) entries_[kept++] = entries_[i];
    }
    entries_.resize(kept);
    entries_.shrink_to_fit();
    return !stopAsked();
}

std::shared_ptr<Settings> Settings::fromText(const std::string& text, bool applyEnvironment) {
    auto s = std::make_shared<Settings>();
    s->text_ = text;
    if (!s->parse()) s->stopped();
    s->useEnv_ = applyEnvironment;
    return s;
}

std::shared_ptr<Settings> Settings::fromFile(const std::string& path, bool applyEnvironment) {
    auto s = std::make_shared<Settings>();
    bool stop = false;
    if (readSettingsFile(path, &s->text_, &s->fileProblem_, &stop) ? !s->parse() : stop) s->stopped();
    s->useEnv_ = applyEnvironment;
    s->path_ = path;
    return s;
}

std::shared_ptr<Settings> Settings::loadDefault() { return fromFile(defaultFilePath(), true); }

std::optional<std::string> Settings::get(const std::string& key) const {
    if (useEnv_) {
        if (const char* e = std::getenv(envName(key).c_str())) return std::string(e);
    }
    const Entry* e = find(key);
    if (!e) return std::nullopt;
    return std::string(valueOf(*e));
}

std::string Settings::getString(const std::string& key, const std::string& def) const {
    auto v = get(key);
    return v ? *v : def;
}

namespace {
int64_t wholeNumber(const std::optional<std::string>& v, int64_t def) {
    if (!v || v->empty()) return def;
    char* end = nullptr;
    long long r = std::strtoll(v->c_str(), &end, 0);
    if (end == v->c_str()) return def;
    return r;
}
}  // namespace

int64_t Settings::getInt(const std::string& key, int64_t def) const { return wholeNumber(get(key), def); }

Settings::Section Settings::section(const std::string& prefix, size_t from) const {
    Section r;
    r.settings_ = this;
    r.prefix_ = prefix;
    r.range_ = keyRange(prefix, from);
    if (useEnv_) {
        const std::string start = envName(prefix) + "_";
        for (char** e = environ; e && *e && !r.environment_; ++e)
            r.environment_ = std::strncmp(*e, start.c_str(), start.size()) == 0;
    }
    return r;
}

std::optional<std::string> Settings::Section::get(const std::string& key) const {
    const std::string name = prefix_ + "." + key;
    if (environment_) {
        if (const char* e = std::getenv(envName(name).c_str())) return std::string(e);
    }
    const std::string_view wanted[3] = {name, {}, {}};
    const auto& entries = settings_->entries_;
    const auto first = entries.begin() + static_cast<std::ptrdiff_t>(range_.first);
    const auto last = entries.begin() + static_cast<std::ptrdiff_t>(range_.second);
    const auto it = std::lower_bound(first, last, name, [&](const Entry& e, const std::string&) {
        return compareNames(settings_->nameOf(e).piece, wanted) < 0;
    });
    if (it == last || compareNames(settings_->nameOf(*it).piece, wanted) != 0) return std::nullopt;
    return std::string(settings_->valueOf(*it));
}

std::string Settings::Section::getString(const std::string& key, const std::string& def) const {
    auto v = get(key);
    return v ? *v : def;
}

int64_t Settings::Section::getInt(const std::string& key, int64_t def) const {
    return wholeNumber(get(key), def);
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

void Settings::set(const std::string& key, const std::string& value) {
    // A record of its own at the end of the text; the entry of the name points there.
    const uint32_t sizes[2] = {static_cast<uint32_t>(key.size()), static_cast<uint32_t>(value.size())};
    const Entry e{static_cast<uint32_t>(text_.size()), kSetKey, headOf(key)};
    text_.append(reinterpret_cast<const char*>(sizes), sizeof sizes);
    text_ += key;
    text_ += value;
    const auto it = lowerBound(key);
    const std::string_view wanted[3] = {key, {}, {}};
    if (it != entries_.end() && compareNames(nameOf(*it).piece, wanted) == 0)
        entries_[static_cast<size_t>(it - entries_.begin())] = e;
    else
        entries_.insert(it, e);
}

void Settings::erase(const std::string& key) {
    if (const Entry* e = find(key)) entries_.erase(entries_.begin() + (e - entries_.data()));
}

std::vector<std::string> Settings::keysWithPrefix(const std::string& prefix) const {
    // The keys are sorted: those of a prefix lie together, and are found without a look at the others.
    std::vector<std::string> r;
    const auto [first, last] = keyRange(prefix);
    for (size_t i = first; i < last; ++i) r.push_back(keyName(i));
    return r;
}

std::string Settings::keyName(size_t i) const { return joined(nameOf(entries_[i]).piece); }

Settings::KeyParts Settings::keyParts(size_t i) const {
    const Name n = nameOf(entries_[i]);
    return n.piece[1].empty() ? KeyParts{{}, n.piece[0]} : KeyParts{n.piece[0], n.piece[2]};
}

namespace {
// The first index from `from` on where `holds` stops holding (it holds, then does not), found by
// steps that double and then halves: near `from`, it is found in a few looks.
template <class Holds>
size_t firstNotFrom(size_t from, size_t n, Holds holds) {
    size_t lo = from, hi = from, step = 1;
    while (hi < n && holds(hi)) {
        lo = hi + 1;
        hi += step;
        step *= 2;
    }
    hi = std::min(hi, n);
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (holds(mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}
}  // namespace

std::pair<size_t, size_t> Settings::keyRange(const std::string& prefix, size_t from) const {
    const std::string p = prefix + ".";
    const std::string_view wanted[3] = {p, {}, {}};
    auto before = [&](size_t i) { return compareNames(nameOf(entries_[i]).piece, wanted) < 0; };
    from = std::min(from, entries_.size());
    if (from > 0 && !before(from - 1)) from = 0;
    const size_t first = from == 0 ? static_cast<size_t>(lowerBound(p) - entries_.begin())
                                   : firstNotFrom(from, entries_.size(), before);
    const size_t last = firstNotFrom(first, entries_.size(),
                                     [&](size_t i) { return startsWith(nameOf(entries_[i]).piece, p); });
    return {first, last};
}

std::vector<std::string> Settings::keyNames() const {
    std::vector<std::string> r;
    r.reserve(entries_.size());
    for (const Entry& e : entries_) r.push_back(joined(nameOf(e).piece));
    return r;
}

std::vector<std::string> Settings::sectionNames() const {
    std::vector<std::string> r;
    r.reserve(sections_.size());
    for (const Span& s : sections_) r.emplace_back(view(s));
    return r;
}

std::vector<std::string> Settings::subsections(const std::string& prefix) const {
    std::vector<std::string> names;
    const std::string p = prefix + ".";
    const auto [first, last] = keyRange(prefix);
    for (size_t i = first; i < last; ++i) {
        // The part of the name after the prefix, up to its next dot: the keys of one section lie
        // together, so that a name is seldom taken twice. A key of the section "prefix.name" has
        // the name of that section, taken below.
        const Name n = nameOf(entries_[i]);
        if (!n.piece[1].empty() && n.piece[0].size() > p.size() &&
            n.piece[0].find('.', p.size()) == std::string_view::npos)
            continue;
        std::string part;
        bool dot = false;
        size_t skip = p.size();
        for (const std::string_view& piece : n.piece) {
            const std::string_view rest = piece.substr(std::min(skip, piece.size()));
            skip -= std::min(skip, piece.size());
            const size_t at = rest.find('.');
            part.append(rest.substr(0, at));
            if (at != std::string_view::npos) {
                dot = true;
                break;
            }
        }
        if (dot && (names.empty() || names.back() != part)) names.push_back(std::move(part));
    }
    const auto inside = std::lower_bound(sections_.begin(), sections_.end(), std::string_view(p),
                                         [&](const Span& s, std::string_view v) { return view(s) < v; });
    // The sections' names come in name order; those of the keys seldom come at all.
    std::sort(names.begin(), names.end());
    const auto fromKeys = static_cast<std::ptrdiff_t>(names.size());
    for (auto it = inside; it != sections_.end() && view(*it).compare(0, p.size(), p) == 0; ++it)
        if (it->size > p.size()) names.emplace_back(view(*it).substr(p.size()));
    std::inplace_merge(names.begin(), names.begin() + fromKeys, names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace pf
