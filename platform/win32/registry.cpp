#include "platform/win32/registry.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/base/file_replace.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/win32/errors.h"
#include "platform/win32/internal.h"
#include "platform/win32/kernel.h"
#include "platform/win32/state.h"
#include "platform/win32/timing.h"

namespace pf::win32 {

namespace {

std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

std::vector<std::string> splitKeyPath(std::string_view p) { return detail::splitAt(p, '\\'); }

std::string joinKeyPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + "\\" + b;
}

const char* rootName(RegistryRoot r) {
    switch (r) {
        case RegistryRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
        case RegistryRoot::CurrentUser: return "HKEY_CURRENT_USER";
        case RegistryRoot::Users: return "HKEY_USERS";
    }
    return "?";
}

// Names in the file: bytes outside '!'..'~' and the characters '%', '\' and '@' are written as
// %XX; an empty name is "@".
std::string escapeName(const std::string& s) {
    if (s.empty()) return "@";
    std::string o;
    for (unsigned char c : s) {
        if (c <= 0x20 || c >= 0x7F || c == '%' || c == '\\' || c == '@') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            o += buf;
        } else {
            o += static_cast<char>(c);
        }
    }
    return o;
}

bool unescapeName(const std::string& s, std::string& out) {
    out.clear();
    if (s == "@") return true;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(s[i + 2])))
            return false;
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    return true;
}

std::string hexOf(const std::vector<BYTE>& d) {
    static const char* digits = "0123456789abcdef";
    std::string o;
    o.reserve(d.size() * 2);
    for (BYTE b : d) {
        o += digits[b >> 4];
        o += digits[b & 15];
    }
    return o;
}

bool fromHex(const std::string& s, std::vector<BYTE>& out) {
    out.clear();
    if (s == "-") return true;
    if (s.size() % 2) return false;
    for (size_t i = 0; i < s.size(); i += 2) {
        if (!std::isxdigit(static_cast<unsigned char>(s[i])) || !std::isxdigit(static_cast<unsigned char>(s[i + 1])))
            return false;
        out.push_back(static_cast<BYTE>(std::stoi(s.substr(i, 2), nullptr, 16)));
    }
    return true;
}

constexpr const char* kHeader = "VRK-REGISTRY 1";

}  // namespace

struct Registry::Node {
    std::string name;
    bool isVolatile = false;
    int64_t lastWrite = 0;
    std::map<std::string, std::unique_ptr<Node>> children;  // by lower-case name: enumeration order
    std::vector<RegistryValue> values;                      // in the order first set

    Node* child(const std::string& n) {
        auto it = children.find(lower(n));
        return it == children.end() ? nullptr : it->second.get();
    }
    RegistryValue* value(const std::string& n) {
        for (auto& v : values)
            if (::strcasecmp(v.name.c_str(), n.c_str()) == 0) return &v;
        return nullptr;
    }
    void touch() { lastWrite = nowFileTime(); }
};

struct Registry::Impl {
    std::mutex m;
    Node roots[3];
    Node hardware;  // HKEY_LOCAL_MACHINE\HARDWARE: memory only
    bool loaded = false;
    bool unreadable = false;  // the file exists but is not a registry file: kept aside on the next save
    struct stat seen {};

    Impl() {
        hardware.name = "HARDWARE";
        hardware.isVolatile = true;
        for (const char* n : {"DESCRIPTION", "DEVICEMAP", "RESOURCEMAP"}) {
            auto c = std::make_unique<Node>();
            c->name = n;
            c->isVolatile = true;
            hardware.children[lower(n)] = std::move(c);
        }
    }

    Node& root(RegistryRoot r) { return roots[static_cast<int>(r)]; }

    // The node of a path (null when missing); `parentVolatile` tells whether a missing key would be made under a volatile key.
    Node* find(RegistryRoot r, const std::vector<std::string>& parts, size_t count) {
        Node* n = &root(r);
        size_t i = 0;
        if (r == RegistryRoot::LocalMachine && count > 0 && ::strcasecmp(parts[0].c_str(), "HARDWARE") == 0) {
            n = &hardware;
            i = 1;
        }
        for (; i < count && n; ++i) n = n->child(parts[i]);
        return n;
    }

    static bool sameStat(const struct stat& a, const struct stat& b) {
        return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
               a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
    }

    // Moves the volatile keys of `from` into `to` where their parents still exist.
    static void graftVolatile(Node& from, Node& to) {
        for (auto& [k, c] : from.children) {
            if (c->isVolatile) {
                if (!to.children.count(k)) to.children[k] = std::move(c);
                continue;
            }
            auto it = to.children.find(k);
            if (it != to.children.end()) graftVolatile(*c, *it->second);
        }
    }

    void parse(std::istream& in) {
        Node fresh[3];
        std::string line;
        if (!std::getline(in, line) || line != kHeader) {
            unreadable = true;
            return;
        }
        Node* cur = nullptr;
        while (std::getline(in, line)) {
            if (line.empty()) continue;
            std::istringstream ls(line);
            std::string tag;
            ls >> tag;
            if (tag == "K") {
                std::string path;
                int64_t lw = 0;
                ls >> path >> lw;
                cur = nullptr;
                auto parts = splitKeyPath(path);
                if (parts.empty()) continue;
                int r = -1;
                for (int i = 0; i < 3; ++i)
                    if (parts[0] == rootName(static_cast<RegistryRoot>(i))) r = i;
                if (r < 0) continue;
                Node* n = &fresh[r];
                bool ok = true;
                for (size_t i = 1; i < parts.size() && ok; ++i) {
                    std::string name;
                    if (!unescapeName(parts[i], name)) {
                        ok = false;
                        break;
                    }
                    Node* c = n->child(name);
                    if (!c) {
                        auto nn = std::make_unique<Node>();
                        nn->name = name;
                        c = nn.get();
                        n->children[lower(name)] = std::move(nn);
                    }
                    n = c;
                }
                if (!ok) continue;
                n->lastWrite = lw;
                cur = n;
            } else if (tag == "V" && cur) {
                std::string name, hex;
                DWORD type = 0;
                ls >> name >> type >> hex;
                RegistryValue v;
                if (!unescapeName(name, v.name) || !fromHex(hex, v.data)) continue;
                v.type = type;
                if (RegistryValue* old = cur->value(v.name))
                    *old = std::move(v);
                else
                    cur->values.push_back(std::move(v));
            }
        }
        unreadable = false;
        for (int i = 0; i < 3; ++i) {
            graftVolatile(roots[i], fresh[i]);
            roots[i].children = std::move(fresh[i].children);
            roots[i].values = std::move(fresh[i].values);
        }
    }

    static void write(std::ostream& out, const Node& n, const std::string& path) {
        if (n.isVolatile) return;
        out << "K " << path << ' ' << n.lastWrite << '\n';
        for (const auto& v : n.values) out << "V " << escapeName(v.name) << ' ' << v.type << ' ' << (v.data.empty() ? "-" : hexOf(v.data)) << '\n';
        for (const auto& [k, c] : n.children) write(out, *c, path + "\\" + escapeName(c->name));
    }
};

Registry::Registry(std::string filePath) : path_(std::move(filePath)), impl_(std::make_unique<Impl>()) {}
Registry::~Registry() = default;

std::string Registry::defaultFilePath(const pf::Settings& s) {
    std::string p = s.getString("registry.file");
    if (!p.empty()) return pf::mapPath(p);
    return pf::userConfigFolder() + "/vrk-platform/registry.dat";
}

namespace {

// Holds the registry file's lock file for a change (other processes wait meanwhile).
class FileLock {
public:
    explicit FileLock(const std::string& path) {
        if (path.empty()) return;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

// With impl_->m held: reads the file again when it changed since it was last read.
static void refresh(const std::string& path, Registry::Impl& im) {
    if (path.empty()) return;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (!im.loaded) im.loaded = true;
        return;
    }
    if (im.loaded && Registry::Impl::sameStat(st, im.seen)) return;
    std::ifstream in(path, std::ios::binary);
    if (in) im.parse(in);
    im.seen = st;
    im.loaded = true;
}

namespace {

bool writeWhole(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

static LONG save(const std::string& path, Registry::Impl& im) {
    if (path.empty()) return ERROR_SUCCESS;
    // A file named through a symbolic link is written where the link leads, and the link stays.
    const std::string file = pf::followLinks(path);
    if (im.unreadable) {
        // Never overwrite a file this layer cannot read: keep it beside the new one.
        std::rename(file.c_str(), (file + ".bad").c_str());
        im.unreadable = false;
    }
    std::ostringstream out;
    out << kHeader << '\n';
    for (int i = 0; i < 3; ++i) Registry::Impl::write(out, im.roots[i], rootName(static_cast<RegistryRoot>(i)));
    // The keys go into a new file of this change's own beside the file (never one that was there:
    // a link would lead the change elsewhere), with its mode, owner and group from the start, and
    // take its place once they are on the disk: the name gives the old keys or the new ones whole.
    const pf::ReplacedFile replaced = pf::replacedFileAt(file);
    const std::string stem = ".tmp" + std::to_string(::getpid());
    std::string tmp;
    int fd = -1;
    pf::createBeside(file, [&](int n) { return n ? stem + "." + std::to_string(n) : stem; }, replaced, &tmp, &fd);
    bool ok = fd >= 0 && writeWhole(fd, out.str()) && ::fsync(fd) == 0;
    if (ok) ok = std::rename(tmp.c_str(), file.c_str()) == 0;
    if (fd >= 0) ::close(fd);
    if (!ok) {
        if (fd >= 0) ::unlink(tmp.c_str());
        im.loaded = false;
        return ERROR_CANTWRITE;
    }
    ::stat(path.c_str(), &im.seen);
    return ERROR_SUCCESS;
}

namespace {
// Runs `fn` on the key of a path, with the registry read afresh when its file changed.
template <class F>
LONG readKey(const std::string& filePath, Registry::Impl& im, RegistryRoot root, const std::string& path, F&& fn) {
    auto parts = splitKeyPath(path);
    std::lock_guard<std::mutex> g(im.m);
    refresh(filePath, im);
    Registry::Node* n = im.find(root, parts, parts.size());
    if (!n) return ERROR_FILE_NOT_FOUND;
    return fn(*n, parts.empty());
}
}  // namespace

bool Registry::keyExists(RegistryRoot root, const std::string& path) {
    return readKey(path_, *impl_, root, path, [](Node&, bool) -> LONG { return ERROR_SUCCESS; }) == ERROR_SUCCESS;
}

LONG Registry::openKey(RegistryRoot root, const std::string& path, bool create, bool makeVolatile,
                       std::string* actualPath, bool* created) {
    if (created) *created = false;
    auto parts = splitKeyPath(path);
    Impl& im = *impl_;
    std::lock_guard<std::mutex> g(im.m);
    refresh(path_, im);
    Node* n = im.find(root, parts, parts.size());
    if (!n && !create) return ERROR_FILE_NOT_FOUND;
    if (!n) {
        // Create the missing keys, then write the file (under its lock, after reading it again).
        bool underHardware = root == RegistryRoot::LocalMachine && !parts.empty() &&
                             ::strcasecmp(parts[0].c_str(), "HARDWARE") == 0;
        std::unique_ptr<FileLock> lock;
        if (!underHardware && !makeVolatile) {
            lock = std::make_unique<FileLock>(path_);
            im.loaded = false;
            refresh(path_, im);
        }
        Node* cur = underHardware ? &im.hardware : &im.root(root);
        bool persistent = false;
        for (size_t i = underHardware ? 1 : 0; i < parts.size(); ++i) {
            Node* c = cur->child(parts[i]);
            if (!c) {
                // A stable key cannot live under a volatile one (everything under HARDWARE is volatile).
                if (cur->isVolatile && !makeVolatile && !underHardware) return ERROR_CHILD_MUST_BE_VOLATILE;
                auto nn = std::make_unique<Node>();
                nn->name = parts[i];
                nn->isVolatile = underHardware || makeVolatile;
                nn->touch();
                c = nn.get();
                cur->children[lower(parts[i])] = std::move(nn);
                cur->touch();
                if (!c->isVolatile) persistent = true;
                if (created) *created = true;
            }
            cur = c;
        }
        if (persistent) {
            if (!lock) lock = std::make_unique<FileLock>(path_);
            if (LONG e = save(path_, im)) return e;
        }
    }
    if (actualPath) {
        // The stored case of every component.
        std::string ap;
        Node* cur = &im.root(root);
        for (size_t i = 0; i < parts.size(); ++i) {
            cur = (i == 0 && root == RegistryRoot::LocalMachine && ::strcasecmp(parts[0].c_str(), "HARDWARE") == 0)
                      ? &im.hardware
                      : cur->child(parts[i]);
            ap = joinKeyPath(ap, cur ? cur->name : parts[i]);
            if (!cur) break;
        }
        *actualPath = ap;
    }
    return ERROR_SUCCESS;
}


LONG Registry::keyInfo(RegistryRoot root, const std::string& path, RegistryKeyInfo& out) {
    return readKey(path_, *impl_, root, path, [&](Node& n, bool isRoot) -> LONG {
        out = RegistryKeyInfo{};
        std::map<std::string, std::string> names;
        for (const auto& [k, c] : n.children) names[k] = c->name;
        // HARDWARE sits under HKEY_LOCAL_MACHINE beside the persisted keys.
        if (root == RegistryRoot::LocalMachine && isRoot) names[lower(impl_->hardware.name)] = impl_->hardware.name;
        for (const auto& [k, v] : names) out.subkeys.push_back(v);
        out.values = n.values;
        out.lastWrite = n.lastWrite;
        out.isVolatile = n.isVolatile;
        return ERROR_SUCCESS;
    });
}

LONG Registry::queryValue(RegistryRoot root, const std::string& path, const std::string& name, RegistryValue& out) {
    return readKey(path_, *impl_, root, path, [&](Node& n, bool) -> LONG {
        RegistryValue* v = n.value(name);
        if (!v) return ERROR_FILE_NOT_FOUND;
        out = *v;
        return ERROR_SUCCESS;
    });
}

namespace {
template <class F>
LONG change(const std::string& filePath, Registry::Impl& im, RegistryRoot root, const std::vector<std::string>& parts,
            F&& fn) {
    std::lock_guard<std::mutex> g(im.m);
    Registry::Node* n = im.find(root, parts, parts.size());
    bool persistent = true;
    for (size_t k = 0; n && k <= parts.size(); ++k) {
        Registry::Node* a = im.find(root, parts, k);
        if (a && a->isVolatile) persistent = false;
    }
    std::unique_ptr<FileLock> lock;
    if (!n || persistent) {
        lock = std::make_unique<FileLock>(filePath);
        im.loaded = false;
        refresh(filePath, im);
        n = im.find(root, parts, parts.size());
    }
    if (!n) return ERROR_FILE_NOT_FOUND;
    LONG e = fn(*n);
    if (e) return e;
    if (persistent && !n->isVolatile) return save(filePath, im);
    return ERROR_SUCCESS;
}
}  // namespace

LONG Registry::setValue(RegistryRoot root, const std::string& path, const RegistryValue& v) {
    return change(path_, *impl_, root, splitKeyPath(path), [&](Node& n) -> LONG {
        if (RegistryValue* old = n.value(v.name)) {
            old->type = v.type;
            old->data = v.data;
        } else {
            n.values.push_back(v);
        }
        n.touch();
        return ERROR_SUCCESS;
    });
}

LONG Registry::deleteValue(RegistryRoot root, const std::string& path, const std::string& name) {
    return change(path_, *impl_, root, splitKeyPath(path), [&](Node& n) -> LONG {
        auto it = std::find_if(n.values.begin(), n.values.end(),
                               [&](const RegistryValue& x) { return ::strcasecmp(x.name.c_str(), name.c_str()) == 0; });
        if (it == n.values.end()) return ERROR_FILE_NOT_FOUND;
        n.values.erase(it);
        n.touch();
        return ERROR_SUCCESS;
    });
}

LONG Registry::deleteKey(RegistryRoot root, const std::string& path, bool tree) {
    auto parts = splitKeyPath(path);
    if (parts.empty()) return ERROR_ACCESS_DENIED;
    if (root == RegistryRoot::LocalMachine && parts.size() == 1 && ::strcasecmp(parts[0].c_str(), "HARDWARE") == 0)
        return ERROR_ACCESS_DENIED;
    std::vector<std::string> parent(parts.begin(), parts.end() - 1);
    std::string leaf = lower(parts.back());
    return change(path_, *impl_, root, parent, [&](Node& n) -> LONG {
        auto it = n.children.find(leaf);
        if (it == n.children.end()) return ERROR_FILE_NOT_FOUND;
        if (!tree && !it->second->children.empty()) return ERROR_ACCESS_DENIED;
        n.children.erase(it);
        n.touch();
        return ERROR_SUCCESS;
    });
}

LONG Registry::setString(RegistryRoot root, const std::string& path, const std::string& name, const std::string& value,
                         bool makeVolatile) {
    if (LONG e = openKey(root, path, true, makeVolatile, nullptr, nullptr)) return e;
    RegistryValue v{name, REG_SZ, std::vector<BYTE>(value.begin(), value.end())};
    v.data.push_back(0);
    return setValue(root, path, v);
}

LONG Registry::setDword(RegistryRoot root, const std::string& path, const std::string& name, DWORD value,
                        bool makeVolatile) {
    if (LONG e = openKey(root, path, true, makeVolatile, nullptr, nullptr)) return e;
    RegistryValue v{name, REG_DWORD, std::vector<BYTE>(4)};
    std::memcpy(v.data.data(), &value, 4);
    return setValue(root, path, v);
}

LONG Registry::getString(RegistryRoot root, const std::string& path, const std::string& name, std::string& out) {
    RegistryValue v;
    if (LONG e = queryValue(root, path, name, v)) return e;
    if (v.type != REG_SZ && v.type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
    out.assign(v.data.begin(), v.data.end());
    while (!out.empty() && out.back() == '\0') out.pop_back();
    return ERROR_SUCCESS;
}

LONG Registry::getDword(RegistryRoot root, const std::string& path, const std::string& name, DWORD& out) {
    RegistryValue v;
    if (LONG e = queryValue(root, path, name, v)) return e;
    if (v.type != REG_DWORD || v.data.size() != 4) return ERROR_INVALID_DATA;
    std::memcpy(&out, v.data.data(), 4);
    return ERROR_SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// The Reg* functions

namespace {

class KeyObject : public KernelObject {
public:
    KeyObject(std::shared_ptr<Registry> r, RegistryRoot root, std::string path, REGSAM sam)
        : KernelObject(ObjectKind::RegistryKey), reg(std::move(r)), root(root), path(std::move(path)), sam(sam) {}
    const std::shared_ptr<Registry> reg;
    const RegistryRoot root;
    const std::string path;
    const REGSAM sam;
};

struct Target {
    std::shared_ptr<Registry> reg;
    RegistryRoot root = RegistryRoot::LocalMachine;
    std::string path;
    REGSAM sam = KEY_ALL_ACCESS;
    bool predefined = false;
};

LONG resolve(HKEY h, Target& t) {
    if (h == HKEY_LOCAL_MACHINE || h == HKEY_CURRENT_USER || h == HKEY_USERS || h == HKEY_CLASSES_ROOT ||
        h == HKEY_CURRENT_CONFIG) {
        t.reg = state().registryPtr();
        t.predefined = true;
        t.sam = KEY_ALL_ACCESS;
        if (h == HKEY_CURRENT_USER) t.root = RegistryRoot::CurrentUser;
        if (h == HKEY_USERS) t.root = RegistryRoot::Users;
        if (h == HKEY_CLASSES_ROOT) t.path = "SOFTWARE\\Classes";
        if (h == HKEY_CURRENT_CONFIG) t.path = "SYSTEM\\CurrentControlSet\\Hardware Profiles\\Current";
        return ERROR_SUCCESS;
    }
    Ref<KernelObject> o = lookupHandle(h);
    auto* k = o ? dynamic_cast<KeyObject*>(o.get()) : nullptr;
    if (!k) return ERROR_INVALID_HANDLE;
    t.reg = k->reg;
    t.root = k->root;
    t.path = k->path;
    t.sam = k->sam;
    // An open key deleted meanwhile.
    if (!t.reg->keyExists(t.root, t.path)) return ERROR_KEY_DELETED;
    return ERROR_SUCCESS;
}

bool allowed(const Target& t, REGSAM need) { return (t.sam & need) == need; }

HKEY publishKey(const Target& t, const std::string& path, REGSAM sam) {
    return static_cast<HKEY>(publishHandle(makeRef<KeyObject>(t.reg, t.root, path, sam)));
}

LONG copyName(const std::string& name, LPSTR buf, LPDWORD cch) {
    if (!cch) return ERROR_INVALID_PARAMETER;
    if (!buf || *cch < name.size() + 1) return ERROR_MORE_DATA;
    std::memcpy(buf, name.c_str(), name.size() + 1);
    *cch = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

}  // namespace

}  // namespace pf::win32

using namespace pf::win32;

LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    Target t;
    if (LONG e = resolve(hKey, t)) return e;
    std::string sub = lpSubKey ? lpSubKey : "";
    if (sub.empty() && t.predefined) {
        *phkResult = hKey;
        return ERROR_SUCCESS;
    }
    std::string actual;
    if (LONG e = t.reg->openKey(t.root, joinKeyPath(t.path, sub), false, false, &actual, nullptr)) return e;
    *phkResult = publishKey(t, actual, samDesired);
    return ERROR_SUCCESS;
}

LONG RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
    return RegOpenKeyExA(hKey, lpSubKey, 0, KEY_ALL_ACCESS, phkResult);
}

LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD dwOptions, REGSAM samDesired,
                     const LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition) {
    if (!phkResult || !lpSubKey) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    Target t;
    if (LONG e = resolve(hKey, t)) return e;
    std::string full = joinKeyPath(t.path, lpSubKey);
    std::string actual;
    bool created = false;
    if (!t.reg->keyExists(t.root, full) && !allowed(t, KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    if (LONG e = t.reg->openKey(t.root, full, true, (dwOptions & REG_OPTION_VOLATILE) != 0, &actual, &created))
        return e;
    if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *phkResult = publishKey(t, actual, samDesired);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
    return RegCreateKeyExA(hKey, lpSubKey ? lpSubKey : "", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                           phkResult, nullptr);
}

LONG RegCloseKey(HKEY hKey) {
    if (hKey == HKEY_LOCAL_MACHINE || hKey == HKEY_CURRENT_USER || hKey == HKEY_USERS || hKey == HKEY_CLASSES_ROOT ||
        hKey == HKEY_CURRENT_CONFIG)
        return ERROR_SUCCESS;
    Ref<KernelObject> o = lookupHandle(hKey);
    if (!o || o->kind() != ObjectKind::RegistryKey) return ERROR_INVALID_HANDLE;
    o = Ref<KernelObject>();
    return closeHandleObject(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    Target t;
    if (LONG e = resolve(hKey, t)) return e;
    if (!allowed(t, KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    RegistryValue v;
    if (LONG e = t.reg->queryValue(t.root, t.path, lpValueName ? lpValueName : "", v)) return e;
    if (lpType) *lpType = v.type;
    DWORD size = static_cast<DWORD>(v.data.size());
    if (!lpData) {
        if (lpcbData) *lpcbData = size;
        return ERROR_SUCCESS;
    }
    if (*lpcbData < size) {
        *lpcbData = size;
        return ERROR_MORE_DATA;
    }
    if (size) std::memcpy(lpData, v.data.data(), size);
    *lpcbData = size;
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
    if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
    Target t;
    if (LONG e = resolve(hKey, t)) return e;
    if (!allowed(t, KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    RegistryValue v;
    v.name = lpValueName ? lpValueName : "";
    v.type = dwType;
    if (cbData) v.data.assign(lpData, lpData + cbData);
    return t.reg->setValue(t.root, t.path, v);
}

LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                   LPDWORD lpcchClass, LPFILETIME lpftLastWriteTime) {
    if (!lpcchName) return ERROR_INVALID_PARAMETER;
    Target t;
    if (LONG e = resolve(hKey, t)) return e;
    if (!allowed(t, KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
    RegistryKeyInfo info;
    if (LONG e = t.reg->keyInfo(t.root, t.path, info)) return e;
    if (dwIndex >= info.subkeys.size()) return ERROR_NO_MORE_ITEMS;
    const std::string& name = info.subkeys[dwIndex];
    if (LONG e = copyName(name, lpName, lpcchName)) return e;
    if (lpClass && lpcchClass && *lpcchClass > 0) lpClass[0] = '\0';
    if (lpcchClass) *lpcchClass = 0;
    if (lpftLastWriteTime) {
        RegistryKeyInfo sub;
        t.reg->keyInfo(t.root, joinKeyPath(t.path, name), sub);
        *lpftLastWriteTime = fileTimeFrom(sub.lastWrite);
    }
    return ERROR_SUCCESS;
}

LONG RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
    DWORD n = cchName;
    return RegEnumKeyExA(hKey, dwIndex, lpName, &n, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                   LPBYTE lpData, LPDWORD lpcbData) {
    if (!lpcchValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
    Target t;
    if (LONG e = resolve(hKey, t)) return e;
    if (!allowed(t, KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    RegistryKeyInfo info;
    if (LONG e = t.reg->keyInfo(t.root, t.path, info)) return e;
    if (dwIndex >= info.values.size()) return ERROR_NO_MORE_ITEMS;
    const RegistryValue& v = info.values[dwIndex];
    if (LONG e = copyName(v.name, lpValueName, lpcchValueName)) return e;
    if (lpType) *lpType = v.type;
    DWORD size = static_cast<DWORD>(v.data.size());
    if (lpData) {
        if (*lpcbData < size) {
            *lpcbData = size;
            return ERROR_MORE_DATA;
        }
        if (size) std::memcpy(lpData, v.data.data(), size);
    }
    if (lpcbData) *lpcbData = size;
    return ERROR_SUCCESS;
}

LONG RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                      LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                      LPFILETIME lpftLastWriteTime) {
    Target t;
    if (LONG e = resolve(hKey, t)) return e;
    RegistryKeyInfo info;
    if (LONG e = t.reg->keyInfo(t.root, t.path, info)) return e;
    if (lpClass && lpcchClass && *lpcchClass > 0) lpClass[0] = '\0';
    if (lpcchClass) *lpcchClass = 0;
    DWORD maxSub = 0, maxName = 0, maxData = 0;
    for (const auto& s : info.subkeys) maxSub = std::max<DWORD>(maxSub, static_cast<DWORD>(s.size()));
    for (const auto& v : info.values) {
        maxName = std::max<DWORD>(maxName, static_cast<DWORD>(v.name.size()));
        maxData = std::max<DWORD>(maxData, static_cast<DWORD>(v.data.size()));
    }
    if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(info.subkeys.size());
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = maxSub;
    if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
    if (lpcValues) *lpcValues = static_cast<DWORD>(info.values.size());
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = maxName;
    if (lpcbMaxValueLen) *lpcbMaxValueLen = maxData;
    if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = fileTimeFrom(info.lastWrite);
    return ERROR_SUCCESS;
}

LONG RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
    if (!lpSubKey) return ERROR_INVALID_PARAMETER;
    Target t;
    if (LONG e = resolve(hKey, t)) return e;
    return t.reg->deleteKey(t.root, joinKeyPath(t.path, lpSubKey), false);
}

LONG RegDeleteTreeA(HKEY hKey, LPCSTR lpSubKey) {
    Target t;
    if (LONG e = resolve(hKey, t)) return e;
    if (lpSubKey && *lpSubKey) return t.reg->deleteKey(t.root, joinKeyPath(t.path, lpSubKey), true);
    // NULL: the key's values and subkeys go, the key stays.
    RegistryKeyInfo info;
    if (LONG e = t.reg->keyInfo(t.root, t.path, info)) return e;
    for (const auto& s : info.subkeys)
        if (LONG e = t.reg->deleteKey(t.root, joinKeyPath(t.path, s), true)) return e;
    for (const auto& v : info.values)
        if (LONG e = t.reg->deleteValue(t.root, t.path, v.name)) return e;
    return ERROR_SUCCESS;
}

LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
    Target t;
    if (LONG e = resolve(hKey, t)) return e;
    if (!allowed(t, KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    return t.reg->deleteValue(t.root, t.path, lpValueName ? lpValueName : "");
}

LONG RegFlushKey(HKEY hKey) {
    Target t;
    return resolve(hKey, t);
}
