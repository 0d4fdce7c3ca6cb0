// The registry: a tree of keys with typed values.
//
// HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER and HKEY_USERS are kept in one file, named by the setting
// "registry.file" (default: <user config folder>/vrk-platform/registry.dat) -- never the host's own
// configuration. HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\SOFTWARE\Classes. HKEY_LOCAL_MACHINE\HARDWARE
// and keys created with REG_OPTION_VOLATILE live in memory only, in the registry object of the current
// context, so every storage stack has its own device map.
//
// Key names ignore case and keep the case they were created with. Subkeys enumerate in name order,
// values in the order they were first set. The file is rewritten whole (into a new file that then
// replaces it) after every change, under a lock file, and read again when another process changed
// it, so programs sharing the file see each other's settings.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/types.h"

namespace pf {
class Settings;
}

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))
#define HKEY_CURRENT_CONFIG ((HKEY)(ULONG_PTR)((LONG)0x80000005))

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE 0x20019
#define KEY_ALL_ACCESS 0xF003F
typedef DWORD REGSAM;

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_OPTION_VOLATILE 0x00000001
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
inline LONG RegOpenKeyEx(HKEY k, LPCSTR sub, DWORD opt, REGSAM sam, PHKEY out) {
    return RegOpenKeyExA(k, sub, opt, sam, out);
}
LONG RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
inline LONG RegOpenKey(HKEY k, LPCSTR sub, PHKEY out) { return RegOpenKeyA(k, sub, out); }
LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                     const LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult, LPDWORD lpdwDisposition);
inline LONG RegCreateKeyEx(HKEY k, LPCSTR sub, DWORD r, LPSTR cls, DWORD opt, REGSAM sam,
                           const LPSECURITY_ATTRIBUTES sa, PHKEY out, LPDWORD disp) {
    return RegCreateKeyExA(k, sub, r, cls, opt, sam, sa, out, disp);
}
LONG RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
inline LONG RegCreateKey(HKEY k, LPCSTR sub, PHKEY out) { return RegCreateKeyA(k, sub, out); }
LONG RegCloseKey(HKEY hKey);
LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData);
inline LONG RegQueryValueEx(HKEY k, LPCSTR name, LPDWORD r, LPDWORD type, LPBYTE data, LPDWORD size) {
    return RegQueryValueExA(k, name, r, type, data, size);
}
LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData);
inline LONG RegSetValueEx(HKEY k, LPCSTR name, DWORD r, DWORD type, const BYTE* data, DWORD size) {
    return RegSetValueExA(k, name, r, type, data, size);
}
LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPSTR lpClass,
                   LPDWORD lpcchClass, LPFILETIME lpftLastWriteTime);
inline LONG RegEnumKeyEx(HKEY k, DWORD i, LPSTR name, LPDWORD n, LPDWORD r, LPSTR cls, LPDWORD ncls, LPFILETIME t) {
    return RegEnumKeyExA(k, i, name, n, r, cls, ncls, t);
}
LONG RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName);
inline LONG RegEnumKey(HKEY k, DWORD i, LPSTR name, DWORD n) { return RegEnumKeyA(k, i, name, n); }
LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
inline LONG RegEnumValue(HKEY k, DWORD i, LPSTR name, LPDWORD n, LPDWORD r, LPDWORD type, LPBYTE data,
                         LPDWORD size) {
    return RegEnumValueA(k, i, name, n, r, type, data, size);
}
LONG RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                      LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                      LPFILETIME lpftLastWriteTime);
inline LONG RegQueryInfoKey(HKEY k, LPSTR cls, LPDWORD ncls, LPDWORD r, LPDWORD nsub, LPDWORD maxsub,
                            LPDWORD maxcls, LPDWORD nval, LPDWORD maxvalname, LPDWORD maxval, LPDWORD sd,
                            LPFILETIME t) {
    return RegQueryInfoKeyA(k, cls, ncls, r, nsub, maxsub, maxcls, nval, maxvalname, maxval, sd, t);
}
// A key that still has subkeys is refused with ERROR_ACCESS_DENIED, as on Windows.
LONG RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);
inline LONG RegDeleteKey(HKEY k, LPCSTR sub) { return RegDeleteKeyA(k, sub); }
// The key (NULL or "": the key itself) with everything below it.
LONG RegDeleteTreeA(HKEY hKey, LPCSTR lpSubKey);
inline LONG RegDeleteTree(HKEY k, LPCSTR sub) { return RegDeleteTreeA(k, sub); }
LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);
inline LONG RegDeleteValue(HKEY k, LPCSTR name) { return RegDeleteValueA(k, name); }
LONG RegFlushKey(HKEY hKey);

namespace pf::win32 {

enum class RegistryRoot { LocalMachine, CurrentUser, Users };

struct RegistryValue {
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

struct RegistryKeyInfo {
    std::vector<std::string> subkeys;      // in enumeration order
    std::vector<RegistryValue> values;     // in enumeration order
    int64_t lastWrite = 0;                 // FILETIME value
    bool isVolatile = false;
};

// One registry: the persisted roots in a file (none: memory only) and the volatile part.
// Paths are key names separated by '\'. Results are Windows error numbers.
class Registry {
public:
    // `filePath` empty: nothing is persisted.
    explicit Registry(std::string filePath);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    const std::string& filePath() const { return path_; }
    // The default file: the setting "registry.file", else <user config folder>/vrk-platform/registry.dat.
    static std::string defaultFilePath(const pf::Settings& s);

    // Opens (create: creates missing keys, volatile ones when asked) the key; `actualPath` receives the
    // path with the stored case; `created` whether the last key was made.
    LONG openKey(RegistryRoot root, const std::string& path, bool create, bool makeVolatile, std::string* actualPath,
                 bool* created);
    bool keyExists(RegistryRoot root, const std::string& path);
    LONG keyInfo(RegistryRoot root, const std::string& path, RegistryKeyInfo& out);
    LONG queryValue(RegistryRoot root, const std::string& path, const std::string& name, RegistryValue& out);
    LONG setValue(RegistryRoot root, const std::string& path, const RegistryValue& v);
    LONG deleteValue(RegistryRoot root, const std::string& path, const std::string& name);
    // Deletes the last key of `path`; with `tree` also everything below it, else only a key without subkeys.
    LONG deleteKey(RegistryRoot root, const std::string& path, bool tree);

    // Convenience for code of the platform (the storage stack's device map, tests).
    LONG setString(RegistryRoot root, const std::string& path, const std::string& name, const std::string& value,
                   bool makeVolatile = false);
    LONG setDword(RegistryRoot root, const std::string& path, const std::string& name, DWORD value,
                  bool makeVolatile = false);
    LONG getString(RegistryRoot root, const std::string& path, const std::string& name, std::string& out);
    LONG getDword(RegistryRoot root, const std::string& path, const std::string& name, DWORD& out);

    // Implementation (opaque).
    struct Node;
    struct Impl;

private:
    std::string path_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pf::win32
