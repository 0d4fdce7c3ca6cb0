/*
 * Serves version queries from registered VersionInfo records rather than from resources inside a
 * program file. lookup finds a record by name, versionBlock turns it into one flat run of bytes,
 * GetFileVersionInfoA copies that into the caller's buffer, and VerQueryValueA reads the buffer
 * alone, without going back to the record. Callers ask for the size, then the copy, then query it.
 * Writer and reader share the offsets below, so a layout change must be made on both sides.
 */
#include "platform/win32/version.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/win32/build_version.h"
#include "platform/win32/errors.h"
#include "platform/win32/files.h"
#include "platform/win32/internal.h"
#include "platform/win32/state.h"

namespace pf::win32 {

namespace {

// Layout of the version block this layer hands out (its own, read only by VerQueryValueA):
//   0  DWORD magic, 4 DWORD size of the block as copied, 8 VS_FIXEDFILEINFO,
//   then the translation (WORD language, WORD code page), the language block name (16 bytes),
//   a DWORD count of strings, and per string: WORD name length, WORD value length, the name and
//   the value each with its NUL, padded to 4 bytes.
constexpr DWORD kMagic = 0x564B5256u;
constexpr size_t kFixedOffset = 8;
// VS_FIXEDFILEINFO is 13 DWORDs, 52 bytes, so the translation starts at 60, the language name at
// 64, the count at 80 and the strings at 84.
constexpr size_t kTranslationOffset = kFixedOffset + sizeof(VS_FIXEDFILEINFO);
constexpr size_t kLanguageOffset = kTranslationOffset + 4;
constexpr size_t kCountOffset = kLanguageOffset + 16;
constexpr size_t kStringsOffset = kCountOffset + 4;

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
size_t pad4(size_t n) { return (n + 3) & ~size_t(3); }

// Copies bytes, so the offset and the caller's buffer need no alignment. The vector must already
// be large enough; nothing is grown or checked here.
template <class T>
void put(std::vector<BYTE>& b, size_t off, T v) {
    std::memcpy(b.data() + off, &v, sizeof v);
}
template <class T>
T get(const BYTE* b, size_t off) {
    T v;
    std::memcpy(&v, b + off, sizeof v);
    return v;
}

bool lookup(LPCSTR name, VersionInfo& info) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // A registered record answers even if no such file exists on the host. The stat below serves
    // just to choose the error code.
    if (state().findVersionInfo(name, info)) return true;
    struct stat st;
    SetLastError(::stat(hostPathOf(name).c_str(), &st) == 0 ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_FILE_NOT_FOUND);
    return false;
}

bool same(const std::string& a, const char* b) { return ::strcasecmp(a.c_str(), b) == 0; }

}  // namespace

void VersionInfo::setString(const std::string& name, const std::string& value) {
    detail::putByName(strings, {name, value}, [](const auto& s) -> const std::string& { return s.first; });
}

VersionInfo buildVersionInfo(std::string fileName, std::string description, std::string productName,
                             std::string copyright) {
    VersionInfo v;
    v.fileName = std::move(fileName);
    // The braces make a version number too large for a WORD a compile error.
    const WORD numbers[4] = {VRK_BUILD_VERSION_MAJOR, VRK_BUILD_VERSION_MINOR, VRK_BUILD_VERSION_PATCH,
                             VRK_BUILD_VERSION_TWEAK};
    std::memcpy(v.fileVersion, numbers, sizeof numbers);
    std::memcpy(v.productVersion, numbers, sizeof numbers);
    v.setString("FileDescription", description);
    v.setString("FileVersion", VRK_BUILD_VERSION_TEXT);
    // Cuts at the first dot, so "Kestrelix.exe" gives "Kestrelix"; without a dot, find returns
    // npos and the whole name is kept. It reads v.fileName because the parameter has been moved
    // from.
    v.setString("InternalName", v.fileName.substr(0, v.fileName.find('.')));
    v.setString("OriginalFilename", v.fileName);
    v.setString("ProductName", productName);
    v.setString("ProductVersion", VRK_BUILD_VERSION_TEXT);
    v.setString("LegalCopyright", copyright);
    return v;
}

const char* buildVersionText() { return VRK_BUILD_VERSION_TEXT; }

void registerVersionInfo(const VersionInfo& info) { state().registerVersionInfo(info); }

VersionResource::VersionResource(VersionInfo info) { detail::LinkedTable<VersionInfo>::instance().add(std::move(info)); }

std::vector<VersionInfo> linkedVersionResources() { return detail::LinkedTable<VersionInfo>::instance().all(); }

std::vector<BYTE> versionBlock(const VersionInfo& info) {
    size_t size = kStringsOffset;
    // Must match the step that advances off in the writing loop below. A name of 11 characters
    // with a value of 4 needs 17 bytes with both NULs, padded to 20, plus 4 for the lengths: 24.
    for (const auto& s : info.strings) size += 4 + pad4(s.first.size() + 1 + s.second.size() + 1);
    // The zero fill also supplies the padding and the NUL after the language name.
    std::vector<BYTE> b(size, 0);
    put<DWORD>(b, 0, kMagic);
    put<DWORD>(b, 4, static_cast<DWORD>(size));
    VS_FIXEDFILEINFO f{};
    f.dwSignature = VS_FFI_SIGNATURE;
    f.dwStrucVersion = VS_FFI_STRUCVERSION;
    // The first number goes in the high word: 4.20 becomes 0x00040014.
    f.dwFileVersionMS = (DWORD(info.fileVersion[0]) << 16) | info.fileVersion[1];
    f.dwFileVersionLS = (DWORD(info.fileVersion[2]) << 16) | info.fileVersion[3];
    f.dwProductVersionMS = (DWORD(info.productVersion[0]) << 16) | info.productVersion[1];
    f.dwProductVersionLS = (DWORD(info.productVersion[2]) << 16) | info.productVersion[3];
    f.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
    f.dwFileFlags = info.fileFlags;
    f.dwFileOS = VOS_NT_WINDOWS32;
    f.dwFileType = info.fileType;
    put(b, kFixedOffset, f);
    // The language block is hexadecimal text: "040904B0" splits into language 0x0409 and code page
    // 0x04B0, which is 1200.
    unsigned long block = std::strtoul(info.languageBlock.c_str(), nullptr, 16);
    put<WORD>(b, kTranslationOffset, static_cast<WORD>(block >> 16));
    put<WORD>(b, kTranslationOffset + 2, static_cast<WORD>(block & 0xFFFF));
    // At most 15 of the 16 bytes are filled, which keeps the name terminated for the comparison in
    // VerQueryValueA.
    std::memcpy(b.data() + kLanguageOffset, info.languageBlock.c_str(), std::min<size_t>(15, info.languageBlock.size()));
    put<DWORD>(b, kCountOffset, static_cast<DWORD>(info.strings.size()));
    size_t off = kStringsOffset;
    for (const auto& s : info.strings) {
        put<WORD>(b, off, static_cast<WORD>(s.first.size()));
        put<WORD>(b, off + 2, static_cast<WORD>(s.second.size()));
        std::memcpy(b.data() + off + 4, s.first.c_str(), s.first.size() + 1);
        std::memcpy(b.data() + off + 4 + s.first.size() + 1, s.second.c_str(), s.second.size() + 1);
        off += 4 + pad4(s.first.size() + 1 + s.second.size() + 1);
    }
    return b;
}

}  // namespace pf::win32

using namespace pf::win32;

DWORD GetFileVersionInfoSizeA(LPCSTR lptstrFilename, LPDWORD lpdwHandle) {
    if (lpdwHandle) *lpdwHandle = 0;
    VersionInfo info;
    if (!lookup(lptstrFilename, info)) return 0;
    // Builds the whole block to measure it, so the size agrees with what GetFileVersionInfoA
    // copies as long as the record stays the same between the calls.
    return static_cast<DWORD>(versionBlock(info).size());
}

BOOL GetFileVersionInfoA(LPCSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
    VersionInfo info;
    if (!lookup(lptstrFilename, info)) return FALSE;
    if (!lpData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<BYTE> b = versionBlock(info);
    // A short buffer receives the front of the block, as on Windows; what did not fit is absent.
    size_t n = std::min<size_t>(dwLen, b.size());
    // The stored size becomes the copied size, which VerQueryValueA uses as its limit. With 60
    // bytes copied, the fixed info (8 + 52) is still found, but the translation, ending at 64, is
    // not.
    if (n >= 8) put<DWORD>(b, 4, static_cast<DWORD>(n));
    std::memcpy(lpData, b.data(), n);
    return TRUE;
}

// Results point into the caller's block, so they last as long as it does and are not freed
// separately. A failure returns FALSE with *puLen at 0 and sets no last error here.
BOOL VerQueryValueA(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen) {
    if (puLen) *puLen = 0;
    if (!pBlock || !lpSubBlock || !lplpBuffer) return FALSE;
    const auto* b = static_cast<const BYTE*>(pBlock);
    if (get<DWORD>(b, 0) != kMagic) return FALSE;
    const size_t size = get<DWORD>(b, 4);
    auto inBlock = [&](size_t off, size_t len) { return off + len <= size; };
    std::vector<std::string> parts = detail::splitAt(lpSubBlock, '\\');
    // A path without parts is the root query.
    if (parts.empty()) {
        if (!inBlock(kFixedOffset, sizeof(VS_FIXEDFILEINFO))) return FALSE;
        *lplpBuffer = const_cast<BYTE*>(b + kFixedOffset);
        if (puLen) *puLen = sizeof(VS_FIXEDFILEINFO);
        return TRUE;
    }
    if (parts.size() == 2 && same(parts[0], "VarFileInfo") && same(parts[1], "Translation")) {
        if (!inBlock(kTranslationOffset, 4)) return FALSE;
        *lplpBuffer = const_cast<BYTE*>(b + kTranslationOffset);
        if (puLen) *puLen = 4;
        return TRUE;
    }
    // Checking up to kStringsOffset covers the language name and the count, both read next.
    if (parts.size() != 3 || !same(parts[0], "StringFileInfo") || !inBlock(kStringsOffset, 0)) return FALSE;
    if (!same(parts[1], reinterpret_cast<const char*>(b + kLanguageOffset))) return FALSE;
    const DWORD count = get<DWORD>(b, kCountOffset);
    size_t off = kStringsOffset;
    // The count still describes the full block, so the loop also stops where a shortened copy
    // ends.
    for (DWORD i = 0; i < count && inBlock(off, 4); ++i) {
        const size_t nameLen = get<WORD>(b, off), valueLen = get<WORD>(b, off + 2);
        const size_t entry = 4 + pad4(nameLen + 1 + valueLen + 1);
        // Leaves out the padding but includes both NULs, so a cut entry is refused before its name
        // is compared as a C string.
        if (!inBlock(off, 4 + nameLen + 1 + valueLen + 1)) return FALSE;
        const char* name = reinterpret_cast<const char*>(b + off + 4);
        if (same(parts[2], name)) {
            *lplpBuffer = const_cast<BYTE*>(b + off + 4 + nameLen + 1);
            // The length includes the NUL: "4.20.0" reports 7.
            if (puLen) *puLen = static_cast<UINT>(valueLen + 1);
            return TRUE;
        }
        off += entry;
    }
    return FALSE;
}
