/*
 * Checks how the platform layer reports Win32 errors: the message text for a system error number,
 * the last-error value of each thread, and the translation of host errno values. Text checks go
 * mostly through one helper that formats into a fixed buffer, fed by a table of number and text
 * pairs; the other tests call the API directly. Tests that read the last error do so right after
 * the call that sets it, since a later call may replace it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/win32/windows.h"

namespace {

// On failure the count is 0 and the zeroed buffer yields an empty string, so the length check
// still holds and the caller's comparison is what reports the missing text.
std::string systemText(DWORD code, DWORD flags = 0) {
    char buf[256] = {0};
    // Inserts are ignored because no argument array is passed, and some system texts contain %1.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | flags, nullptr, code,
                             MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buf, sizeof buf, nullptr);
    EXPECT_EQ(n, std::string(buf).size());
    return buf;
}

struct TextCase {
    DWORD code;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its number.
void PrintTo(const TextCase& c, std::ostream* os) { *os << "error " << c.code; }

class SystemMessages : public ::testing::TestWithParam<TextCase> {};

TEST_P(SystemMessages, TextEndsWithTheSystemsLineBreak) {
    EXPECT_EQ(systemText(GetParam().code), std::string(GetParam().text) + "\r\n");
    // Line breaks suppressed: the break becomes a blank, as the system gives it.
    EXPECT_EQ(systemText(GetParam().code, FORMAT_MESSAGE_MAX_WIDTH_MASK), std::string(GetParam().text) + " ");
}

INSTANTIATE_TEST_SUITE_P(
    ErrorsTheProgramsMeet, SystemMessages,
    ::testing::Values(TextCase{1, "Incorrect function."}, TextCase{2, "The system cannot find the file specified."},
                      TextCase{3, "The system cannot find the path specified."}, TextCase{5, "Access is denied."},
                      TextCase{6, "The handle is invalid."}, TextCase{21, "The device is not ready."},
                      TextCase{31, "A device attached to the system is not functioning."},
                      TextCase{32, "The process cannot access the file because it is being used by another process."},
                      TextCase{55, "The specified network resource or device is no longer available."},
                      TextCase{87, "The parameter is incorrect."},
                      TextCase{121, "The semaphore timeout period has expired."},
                      TextCase{126, "The specified module could not be found."},
                      TextCase{170, "The requested resource is in use."},
                      TextCase{1117, "The request could not be performed because of an I/O device error."},
                      TextCase{1167, "The device is not connected."}));

TEST(FormatMessage, AllocatedBufferUnknownNumbersAndShortBuffers) {
    char* text = nullptr;
    // With ALLOCATE_BUFFER the buffer argument is really the address of a pointer, hence the cast;
    // the size 0 is then only a minimum, and the caller must release the result with LocalFree.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, ERROR_SHARING_VIOLATION, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    ASSERT_NE(text, nullptr);
    // 79 characters of text plus CR and LF; the terminating null is not counted.
    EXPECT_EQ(n, 81u);
    EXPECT_EQ(std::string(text), "The process cannot access the file because it is being used by another process.\r\n");
    EXPECT_EQ(LocalFree(text), nullptr);

    char buf[64];
    // Cleared so that the number checked below can only come from the failing call.
    SetLastError(0);
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x7777, 0, buf, sizeof buf, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));

    // The text of error 2 needs 45 bytes: 42 characters, the line break and the null.
    char small[10];
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 2, 0, small, sizeof small, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    // Win32 errors wrapped as HRESULTs have the same texts; inserts stay when ignored.
    EXPECT_EQ(systemText(static_cast<DWORD>(E_ACCESSDENIED)), "Access is denied.\r\n");
    EXPECT_EQ(systemText(ERROR_BAD_EXE_FORMAT), "%1 is not a valid Win32 application.\r\n");
}

TEST(LastError, IsKeptPerThread) {
    SetLastError(ERROR_NOT_READY);
    DWORD other = 0;
    HANDLE t = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            *static_cast<DWORD*>(p) = GetLastError();
            // If the value were shared, this would overwrite the creator's ERROR_NOT_READY, which
            // is checked at the end.
            SetLastError(ERROR_BUSY);
            return 0;
        },
        &other, 0, nullptr);
    ASSERT_NE(t, nullptr);
    // The thread writes into this function's local variable, so it must have ended before that is
    // read.
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    CloseHandle(t);
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
}

TEST(ErrnoTable, MapsHostErrorsToWindowsErrors) {
    using pf::win32::errorFromErrno;
    EXPECT_EQ(errorFromErrno(ENOENT), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(errorFromErrno(EACCES), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(errorFromErrno(EEXIST), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(errorFromErrno(ENOSPC), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_EQ(errorFromErrno(EIO), static_cast<DWORD>(ERROR_IO_DEVICE));
    EXPECT_EQ(errorFromErrno(EBUSY), static_cast<DWORD>(ERROR_BUSY));
    EXPECT_EQ(errorFromErrno(ENOTEMPTY), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_EQ(errorFromErrno(EINVAL), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // ENOENT alone does not tell a missing file from a missing folder, so the path decides: here
    // the parent folder is absent, while /tmp below exists and only the file is missing.
    EXPECT_EQ(pf::win32::pathErrorFromErrno(ENOENT, "/no/such/folder/file"), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(pf::win32::pathErrorFromErrno(ENOENT, "/tmp/no-such-file-here"), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
