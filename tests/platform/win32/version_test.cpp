/*
 * Checks the version-information calls and the module-name and executable-type calls against
 * version data made by buildVersionInfo. One set is linked in by the static kLinked; the others
 * are registered inside a test, before the first lookup that needs them. Strings are read through
 * query(), which runs the size, block and value steps in order and reports which one failed, while
 * the binary parts are read straight from a block. The module-name test sets a name partway
 * through, so its checks depend on their order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/windows.h"
#include "tests/support/fixtures.h"

namespace {

// Version data linked into this program, as a program links its own.
const pf::win32::VersionResource kLinked(
    pf::win32::buildVersionInfo("Wexmoor.exe", "Wexmoor firmware utility", "Wexmoor", "Copyright (c) 2026 Morvale"));

class Win32Version : public vrktest::PlatformFixture {
protected:
    // Reads one string the way the programs do: size, block, query.
    std::string query(const char* file, const char* sub, int* failure) {
        // Starts at 1 so that the check for 0 proves the call wrote to it.
        DWORD handle = 1;
        DWORD size = GetFileVersionInfoSizeA(file, &handle);
        EXPECT_EQ(handle, 0u);
        if (size == 0) {
            *failure = 1;
            return "";
        }
        // The block is allocated at exactly the size reported, so a size too small would cut the
        // strings that lie at its end.
        std::vector<BYTE> block(size);
        if (!GetFileVersionInfoA(file, 0, size, block.data())) {
            *failure = 2;
            return "";
        }
        LPVOID p = nullptr;
        UINT len = 0;
        if (!VerQueryValueA(block.data(), sub, &p, &len)) {
            *failure = 3;
            return "";
        }
        *failure = 0;
        // The length counts the terminating null: "Wexmoor" gives 8.
        EXPECT_EQ(len, std::strlen(static_cast<char*>(p)) + 1);
        // The value points into `block`, which is destroyed on return, so the text is copied into
        // the returned string.
        return static_cast<char*>(p);
    }
};

TEST_F(Win32Version, ProgramsAreFoundByTheirWindowsNames) {
    pf::win32::registerVersionInfo(pf::win32::buildVersionInfo("Kestrelix.exe", "Kestrelix MFC Application",
                                                               "Kestrelix Application", "Copyright (c) 2026"));
    // -1 is a value query() never sets, so a 0 afterwards shows that all three steps ran.
    int failure = -1;
    EXPECT_EQ(query("Kestrelix.exe", "\\StringFileInfo\\040904B0\\FileVersion", &failure), VRK_PROJECT_VERSION);
    EXPECT_EQ(failure, 0);
    // The lookup ignores the directory and the letter case of the file name, and the table name
    // matches with a lower-case b too.
    EXPECT_EQ(query("C:\\Program Files\\Kestrelix\\KESTRELIX.EXE", "\\StringFileInfo\\040904b0\\FileDescription", &failure),
              "Kestrelix MFC Application");
    EXPECT_EQ(query("Kestrelix.exe", "\\StringFileInfo\\040904B0\\LegalCopyright", &failure), "Copyright (c) 2026");
    EXPECT_EQ(query("Kestrelix.exe", "\\StringFileInfo\\040904B0\\ProductVersion", &failure), VRK_PROJECT_VERSION);

    // The linked program needs no registration in this context.
    EXPECT_EQ(query("Wexmoor.exe", "\\StringFileInfo\\040904B0\\ProductName", &failure), "Wexmoor");

    // The three ways the callers fail: no version data, no block, no such value.
    query("Other.exe", "\\StringFileInfo\\040904B0\\FileVersion", &failure);
    // query() returns at its first failing step, so the last error read next is still that of the
    // size call.
    EXPECT_EQ(failure, 1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // This file exists but carries no version data, which must give a different error from a file
    // that is not found.
    tmp().write("plain.exe", "MZ");
    EXPECT_EQ(GetFileVersionInfoSizeA("C:\\plain.exe", nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    BYTE buf[16];
    EXPECT_FALSE(GetFileVersionInfoA("Other.exe", 0, sizeof buf, buf));
    // The file has a block, so the size and block steps pass and only the lookup of another table
    // fails, hence 3 and not 1 or 2.
    query("Kestrelix.exe", "\\StringFileInfo\\040904E4\\FileVersion", &failure);
    EXPECT_EQ(failure, 3);
    query("Kestrelix.exe", "\\StringFileInfo\\040904B0\\NoSuchValue", &failure);
    EXPECT_EQ(failure, 3);
}

TEST_F(Win32Version, FixedInformationTranslationAndShortBuffers) {
    auto info = pf::win32::buildVersionInfo("Tool.exe", "d", "p", "c");
    // Four different numbers, so that two parts exchanged in the packing would show.
    info.fileVersion[0] = 4;
    info.fileVersion[1] = 20;
    info.fileVersion[2] = 3;
    info.fileVersion[3] = 7;
    pf::win32::registerVersionInfo(info);
    DWORD size = GetFileVersionInfoSizeA("Tool.exe", nullptr);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoA("Tool.exe", 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<LPVOID*>(&fixed), &len));
    EXPECT_EQ(len, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
    // Each DWORD packs two parts, the first in the high word: 4 and 20 give 0x00040014, 3 and 7
    // give 0x00030007.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00040014u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00030007u);
    EXPECT_EQ(fixed->dwFileType, VFT_APP);
    WORD* tr = nullptr;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&tr), &len));
    // Four bytes are one pair of WORDs, language then code page; together they spell the table
    // name 040904B0 used in the string queries.
    EXPECT_EQ(len, 4u);
    EXPECT_EQ(tr[0], 0x0409);
    EXPECT_EQ(tr[1], 0x04B0);
    // A short buffer holds the front of the block: what did not fit is not found.
    std::vector<BYTE> part(100);
    ASSERT_TRUE(GetFileVersionInfoA("Tool.exe", 0, static_cast<DWORD>(part.size()), part.data()));
    EXPECT_TRUE(VerQueryValueA(part.data(), "\\", reinterpret_cast<LPVOID*>(&fixed), &len));
    LPVOID p = nullptr;
    EXPECT_FALSE(VerQueryValueA(part.data(), "\\StringFileInfo\\040904B0\\LegalCopyright", &p, &len));
    // A failed query resets the length, which still held that of the successful query before it.
    EXPECT_EQ(len, 0u);
}

TEST_F(Win32Version, ModuleFileNameCarriesTheProgramsWindowsName) {
    char exe[PATH_MAX];
    // readlink adds no terminating null, so one byte is kept free for the one written at exe[n].
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = '\0';
    char name[MAX_PATH];
    DWORD len = GetModuleFileNameA(nullptr, name, sizeof name);
    EXPECT_EQ(std::string(name), exe);  // no Windows name set: the host program
    EXPECT_EQ(len, std::strlen(exe));

    // From here on the name is set, so the check of the host program's own path has to come first.
    pf::win32::setModuleName("Wexmoor.exe");
    len = GetModuleFileNameA(nullptr, name, sizeof name);
    // Only the last path component changes: /a/b/tests becomes /a/b/Wexmoor.exe.
    std::string expect = std::string(exe).substr(0, std::string(exe).rfind('/')) + "/Wexmoor.exe";
    EXPECT_EQ(std::string(name), expect);
    EXPECT_EQ(len, expect.size());
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), name, sizeof name), expect.size());
    // The running program's own version block, by the module file name.
    EXPECT_GT(GetFileVersionInfoSizeA(name, nullptr), 0u);
    // Console or windowed program, by its module file name.
    SHFILEINFOA sfi;
    // The high word tells the two kinds apart: 0x0400 for a windowed program, 0 for a console one.
    // The low word 0x4550 is the same for both.
    EXPECT_EQ(SHGetFileInfoA(name, 0, &sfi, sizeof sfi, SHGFI_EXETYPE), 0x04004550u);
    auto console = pf::win32::buildVersionInfo("Wexmoor.exe", "w", "w", "c");
    console.console = true;
    // This uses the name kLinked already has; the changed answer below shows that the later
    // registration is the one found.
    pf::win32::registerVersionInfo(console);
    EXPECT_EQ(SHGetFileInfoA(name, 0, &sfi, sizeof sfi, SHGFI_EXETYPE), 0x4550u);
    EXPECT_EQ(SHGetFileInfoA("C:\\other.exe", 0, &sfi, sizeof sfi, SHGFI_EXETYPE), 0u);
    // Too small: cut, terminated, the buffer size returned.
    char small[8];
    // A return equal to the buffer size means the name was cut: 7 characters and the null fill the
    // 8 bytes.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 8u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::strlen(small), 7u);
}

}  // namespace
