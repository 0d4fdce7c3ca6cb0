// The version-resource stand-in: GetFileVersionInfoSizeA, GetFileVersionInfoA and VerQueryValueA
// answer, for a program file asked for by its Windows name ("Kestrelix.exe", with or without a
// folder), from the version data the program registered. Every other name has no version resource.
//
// Registration: a program links a pf::win32::VersionResource object (made once at start-up, like a
// resource compiled into it) or calls pf::win32::registerVersionInfo() for the current context.
// buildVersionInfo() fills the numbers from the project version of the build.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win32/types.h"

#define VS_FFI_SIGNATURE 0xFEEF04BDu
#define VS_FFI_STRUCVERSION 0x00010000u
#define VS_FFI_FILEFLAGSMASK 0x0000003Fu
#define VS_FF_DEBUG 0x00000001u
#define VS_FF_PRERELEASE 0x00000002u
#define VS_FF_PATCHED 0x00000004u
#define VS_FF_PRIVATEBUILD 0x00000008u
#define VS_FF_INFOINFERRED 0x00000010u
#define VS_FF_SPECIALBUILD 0x00000020u
#define VOS_NT_WINDOWS32 0x00040004u
#define VFT_UNKNOWN 0x00000000u
#define VFT_APP 0x00000001u
#define VFT_DLL 0x00000002u

typedef struct tagVS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;

// 0 for a file without version data (ERROR_RESOURCE_TYPE_NOT_FOUND; ERROR_FILE_NOT_FOUND when no
// program file of that name exists either).
DWORD GetFileVersionInfoSizeA(LPCSTR lptstrFilename, LPDWORD lpdwHandle);
inline DWORD GetFileVersionInfoSize(LPCSTR name, LPDWORD handle) { return GetFileVersionInfoSizeA(name, handle); }
// Copies at most dwLen bytes of the version block; FALSE for a file without version data.
BOOL GetFileVersionInfoA(LPCSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
inline BOOL GetFileVersionInfo(LPCSTR name, DWORD handle, DWORD len, LPVOID data) {
    return GetFileVersionInfoA(name, handle, len, data);
}
// "\\" gives the VS_FIXEDFILEINFO; "\\VarFileInfo\\Translation" the language and code page pairs;
// "\\StringFileInfo\\<language block>\\<name>" a string (puLen counts its characters with the NUL).
BOOL VerQueryValueA(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen);
inline BOOL VerQueryValue(LPCVOID block, LPCSTR sub, LPVOID* out, PUINT len) { return VerQueryValueA(block, sub, out, len); }

namespace pf::win32 {

struct VersionInfo {
    std::string fileName;  // the Windows file name, e.g. "Kestrelix.exe"
    WORD fileVersion[4] = {0, 0, 0, 0};
    WORD productVersion[4] = {0, 0, 0, 0};
    DWORD fileFlags = 0;
    DWORD fileType = VFT_APP;
    // A console program (Wexmoor) rather than a windowed one (Kestrelix), as SHGetFileInfoA tells.
    bool console = false;
    // The language block of the strings: US English, Unicode ("040904B0").
    std::string languageBlock = "040904B0";
    // FileDescription, FileVersion, ProductName, ProductVersion, LegalCopyright, ... (Windows-1252 text).
    std::vector<std::pair<std::string, std::string>> strings;

    void setString(const std::string& name, const std::string& value);
};

// Version data with the build's project version (numbers and the FileVersion and ProductVersion
// strings) and the given texts.
VersionInfo buildVersionInfo(std::string fileName, std::string description, std::string productName,
                             std::string copyright);
// The build's project version text ("4.20.0").
const char* buildVersionText();

// Registers version data with the current context.
void registerVersionInfo(const VersionInfo& info);

// Version data linked into the program: every context made afterwards knows it. Define one as a
// static object in the program's sources.
class VersionResource {
public:
    explicit VersionResource(VersionInfo info);
};
// What VersionResource objects registered (read by each new context).
std::vector<VersionInfo> linkedVersionResources();

// The version block GetFileVersionInfoA hands out (exposed for tests).
std::vector<BYTE> versionBlock(const VersionInfo& info);

}  // namespace pf::win32
