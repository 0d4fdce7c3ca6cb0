#include "platform/base/settings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace pf {

namespace {
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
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
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty() || t[0] == '#' || t[0] == ';') continue;
        if (t.front() == '[' && t.back() == ']') {
            section = trim(t.substr(1, t.size() - 2));
            if (!section.empty()) sections_.insert(section);
            continue;
        }
        auto eq = t.find('=');
        if (eq == std::string::npos) continue;
        std::string k = trim(t.substr(0, eq));
        std::string v = trim(t.substr(eq + 1));
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (k.empty()) continue;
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
    std::ifstream f(path, std::ios::binary);
    if (f) {
        std::stringstream ss;
        ss << f.rdbuf();
        s->parse(ss.str());
    }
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
    std::vector<std::string> r;
    std::string p = prefix + ".";
    for (auto& [k, v] : values_)
        if (k.compare(0, p.size(), p) == 0) r.push_back(k);
    return r;
}

std::vector<std::string> Settings::subsections(const std::string& prefix) const {
    std::set<std::string> names;
    std::string p = prefix + ".";
    for (auto& [k, v] : values_) {
        if (k.compare(0, p.size(), p) != 0) continue;
        auto rest = k.substr(p.size());
        auto dot = rest.find('.');
        if (dot != std::string::npos) names.insert(rest.substr(0, dot));
    }
    for (const std::string& section : sections_)
        if (section.size() > p.size() && section.compare(0, p.size(), p) == 0) names.insert(section.substr(p.size()));
    return {names.begin(), names.end()};
}

}  // namespace pf
