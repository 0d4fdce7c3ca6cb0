/*
 * Turns Windows-style paths into host paths. A drive letter is first replaced by its folder from
 * the settings, with the rest resolved purely by name; the result can then be matched against the
 * disk, part by part, to find names that differ only in letter case. The mapping step never
 * touches the disk, the matching step does, and when matching fails the mapped path comes back
 * unchanged.
 */
#include "platform/base/paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/base/context.h"
#include "platform/base/settings.h"

namespace pf {

namespace {
bool exists(const std::string& p) {
    struct stat st;
    // lstat looks at the link itself, so a symbolic link whose target is gone still counts as
    // existing.
    return ::lstat(p.c_str(), &st) == 0;
}
}  // namespace

std::string homeFolder() {
    const char* h = std::getenv("HOME");
    return (h && *h) ? h : "/";
}

std::string userConfigFolder() {
    const char* x = std::getenv("XDG_CONFIG_HOME");
    if (x && *x) return x;
    return homeFolder() + "/.config";
}

bool isDevicePath(std::string_view p) {
    if (p.size() < 4) return false;
    auto sep = [](char c) { return c == '\\' || c == '/'; };
    return sep(p[0]) && sep(p[1]) && (p[2] == '.' || p[2] == '?') && sep(p[3]);
}

// Drops the four-character prefix: "\\.\COM1" gives "COM1". Other paths come back as they are.
std::string devicePathName(std::string_view p) {
    if (!isDevicePath(p)) return std::string(p);
    return std::string(p.substr(4));
}

std::string driveFolder(char letter, const Settings& s) {
    char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    std::string key = std::string("drive.") + up;
    auto v = s.get(key);
    // The upper-case key wins; the lower-case one is read only when the first is absent. A key
    // that is present but empty leads to the home folder.
    if (!v) v = s.get(std::string("drive.") + static_cast<char>(std::tolower(static_cast<unsigned char>(up))));
    std::string f = v && !v->empty() ? *v : homeFolder();
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    return f;
}

std::string driveFolder(char letter) { return driveFolder(letter, settings()); }

std::string mapPath(std::string_view in, const Settings& s) {
    std::string p(in);
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
        std::string folder = driveFolder(p[0], s);
        // As Windows does, "." and ".." are resolved by name, and ".." stops at the drive's root:
        // "C:\..\x" is "C:\x", never a file beside the drive's folder.
        std::vector<std::string> parts;
        // Starts right after the colon, and empty parts are skipped, so "C:x" and "C:\x" map
        // alike. With C: at /home/u, "C:\a\.\b\..\c\" leaves the parts a and c and gives
        // "/home/u/a/c/".
        size_t i = 2;
        while (i < p.size()) {
            size_t j = p.find('/', i);
            if (j == std::string::npos) j = p.size();
            std::string name = p.substr(i, j - i);
            if (name == "..") {
                if (!parts.empty()) parts.pop_back();
            } else if (!name.empty() && name != ".") {
                parts.push_back(std::move(name));
            }
            i = j + 1;
        }
        if (parts.empty()) return folder;
        // A drive mapped to "/" adds nothing here, as each part brings its own slash; otherwise
        // the result would start with "//".
        std::string r = folder == "/" ? std::string() : folder;
        for (const auto& name : parts) r += "/" + name;
        if (p.back() == '/') r += '/';
        return r;
    }
    return p;
}

std::string mapPath(std::string_view in) { return mapPath(in, settings()); }

std::string resolveExisting(const std::string& hostPath) {
    if (hostPath.empty() || exists(hostPath)) return hostPath;
    std::vector<std::string> parts;
    size_t i = 0;
    bool absolute = hostPath[0] == '/';
    while (i < hostPath.size()) {
        size_t j = hostPath.find('/', i);
        if (j == std::string::npos) j = hostPath.size();
        if (j > i) parts.push_back(hostPath.substr(i, j - i));
        i = j + 1;
    }
    std::string cur = absolute ? "/" : "";
    for (size_t k = 0; k < parts.size(); ++k) {
        const std::string& name = parts[k];
        std::string cand = cur.empty() ? name : (cur == "/" ? "/" + name : cur + "/" + name);
        // An exact spelling wins over one that differs in case, and the folder is listed only when
        // there is none. "." and ".." are kept as written.
        if (name == "." || name == ".." || exists(cand)) {
            cur = cand;
            continue;
        }
        DIR* d = ::opendir(cur.empty() ? "." : cur.c_str());
        if (!d) return hostPath;
        std::string found;
        while (dirent* e = ::readdir(d)) {
            if (::strcasecmp(e->d_name, name.c_str()) == 0) {
                found = e->d_name;
                break;
            }
        }
        ::closedir(d);
        // One part without a match gives back the whole original path, not the half-corrected one.
        if (found.empty()) return hostPath;
        // The name as spelled on disk goes into the path, so the next part is looked up in the
        // real folder.
        cur = cur.empty() ? found : (cur == "/" ? "/" + found : cur + "/" + found);
    }
    return cur;
}

std::string mapExisting(std::string_view windowsPath) { return resolveExisting(mapPath(windowsPath)); }

}  // namespace pf
