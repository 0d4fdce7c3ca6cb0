// Small shared functions of the harness: byte order, bounded strings, file and folder tests, the
// Windows version text and tester queries. Stateless; callers make one on the stack or call the
// static members directly.
#pragma once

#include <cstddef>

#include "platform/win32/windows.h"

class HarnessUtility {
public:
    virtual ~HarnessUtility() = default;

    // Copies the bytes in reverse order (big-endian fields to numbers and back).
    static void CopyReversed(void* destination, const void* source, size_t length);
    // The field of `width` bits (at most 32) starting `bitOffset` bits after the most significant
    // bit of the first byte, read from as many whole bytes as it spans.
    static DWORD GetBigEndianBits(const BYTE* bytes, unsigned width, unsigned bitOffset);
    // Removes space, backspace, form feed, tab and vertical tab at both ends, in place.
    static void TrimBlanks(char* text);
    // Copies at most size - 1 bytes and always terminates; returns the length copied.
    static int CopyBounded(char* destination, const char* source, size_t size);
    // Appends within `size` bytes; the new length, or -1 when the text did not fit whole.
    static int AppendBounded(char* destination, const char* source, size_t size);
    // Copies only when [source, source + length) lies within [rangeStart, rangeEnd); the
    // destination, or null.
    static void* MoveWithinRange(void* destination, const void* source, size_t length, const void* rangeStart,
                                 const void* rangeEnd);
    // The system's message text of an error code, terminated.
    static void GetSystemErrorText(DWORD error, char* buffer, size_t size);
    // An existing file that is not a folder.
    static bool FileExists(const char* path);
    // An existing folder (also tried with a "\" appended).
    static bool FolderExists(const char* path);
    // "%m/%d/%Y  %I:%M  %p" of the local time.
    static void GetDateTimeText(char* buffer, size_t size);
    // Reads the version into `version` (the extended record, else the short one) and writes the
    // Windows name with its edition; false when the version cannot be read.
    static bool GetWindowsVersionText(OSVERSIONINFOEXA& version, char* buffer, size_t size);

    // Tester queries.
    static DWORD GetLastTargetId();
    static DWORD GetInitiatorId();
    static DWORD GetTesterLun();
    static DWORD GetTargetLun();
    // The name of the tester's I/O status of the last command.
    static const char* GetSasIOError();
    // The name of one I/O status value; "Undocumented Error!" with a screen line for an unknown one.
    static const char* GetSasIOErrorName(DWORD code);
};
