#include "zedaz/HarnessUtility.h"

#include <cstring>
#include <string>

#include "compliance/framework/zedaz_interface.h"
#include "platform/crt/crt_time.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/LogFile.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\b' || c == '\f' || c == '\t' || c == '\v'; }

bool isFolder(const char* path) {
    DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

struct IoErrorName {
    DWORD code;
    const char* name;
};

const IoErrorName kIoErrors[] = {
    {0, "ZEDAZ_ERROR_SUCCESSFUL or OK"},
    {1, "ZEDAZ_ERROR_SCSI_STATUS_MISMATCH"},
    {2, "ZEDAZ_ERROR_HARDWARE_MISCOMPARE"},
    {3, "ZEDAZ_ERROR_INVALID_STATE"},
    {4, "ZEDAZ_ERROR_IO_CMD_TIMEOUT"},
    {5, "ZEDAZ_ERROR_PROTOCOL_LOWLEVEL_TIMEOUT"},
    {6, "ZEDAZ_ERROR_OPEN_FAILURE"},
    {9, "ZEDAZ_ERROR_RESET_DETECTED"},
    {10, "ZEDAZ_ERROR_INVALID_NUMBYTES_XFERED"},
    {13, "ZEDAZ_ERROR_SUSPENDED"},
    {16, "ZEDAZ_ERROR_RSP_CODE_ERROR"},
    {17, "ZEDAZ_ERROR_NO_FRAME_RECEIVED"},
    {32, "ZEDAZ_ERROR_RESIDUAL_COUNT_ERROR"},
    {37, "ZEDAZ_ERROR_ADDRESS_OUT_OF_RANGE"},
    {39, "ZEDAZ_ERROR_INVALID"},
    {40, "ZEDAZ_ERROR_SSP_RSP_RECEIVED"},
    {41, "ZEDAZ_ERROR_RECEIVED_CLOSE"},
    {43, "ZEDAZ_ERROR_HARDWARE_FAULT"},
    {44, "ZEDAZ_ERROR_LINK_ERROR_ON_RCVD_FRAME"},
    {47, "ZEDAZ_ERROR_CRC_ERROR"},
    {48, "ZEDAZ_ERROR_SET_STATE_FAILED"},
    {53, "ZEDAZ_ERROR_BUSBUSY"},
    {64, "ZEDAZ_ERROR_CONTINGENT_ALLEGIANCE"},
    {96, "ZEDAZ_ERROR_NO_RESOURCES"},
    {112, "ZEDAZ_ERROR_COMPLETE_PARTIAL_WRITE"},
    {128, "ZEDAZ_ERROR_UNEXPECTED_FRAME_TYPE"},
    {129, "ZEDAZ_ERROR_ETHREAD_EMPTY"},
    {130, "ZEDAZ_ERROR_ETHREAD_UNEXPECTED_RESE"},
    {131, "ZEDAZ_ERROR_OPEN_ADDRESS_SEQ_ERROR"},
    {132, "ZEDAZ_ERROR_SMP_RESP_FRAME_ERROR"},
    {133, "ZEDAZ_ERROR_IDENTIFY_ADDRESS_SEQ_ERROR"},
    {134, "ZEDAZ_ERROR_LINK_FAILURE"},
    {135, "ZEDAZ_ERROR_BREAK_RECEIVED"},
    {136, "ZEDAZ_ERROR_CREDIT_BLOCKED"},
    {137, "ZEDAZ_ERROR_QUEUE_STRUCTURE_FULL"},
    {192, "ZEDAZ_ERROR_OOB_FAILURE"},
    {193, "ZEDAZ_ERROR_SPEED_NEG_FAILURE"},
    {194, "ZEDAZ_ERROR_COMSAS_DETECT_TIMEOUT"},
    {195, "ZEDAZ_ERROR_HOTPLUG_TIMEOUT"},
    {196, "ZEDAZ_ERROR_RCDT_TIMEOUT"},
    {197, "ZEDAZ_ERROR_SNLT_TIMEOUT"},
    {198, "ZEDAZ_ERROR_SNTT_TIMEOUT"},
    {272, "ZEDAZ_ERROR_TIMEOUT_WU"},
    {293, "ZEDAZ_ERROR_TESTER_IN_USE"},
    {294, "ZEDAZ_ERROR_CANNOT_ALLOCATE_RESOURCES"},
    {295, "ZEDAZ_ERROR_INVALID_TESTER_ID"},
    {296, "ZEDAZ_ERROR_INVALID_TESTER_LOCATION"},
    {304, "ZEDAZ_ERROR_BUFFER_MOV_TO_LONG"},
    {305, "ZEDAZ_ERROR_BUFFER_MOV_NULL_PTR"},
    {306, "ZEDAZ_ERROR_BUFFER_ADDRESS_INVALID"},
    {307, "ZEDAZ_ERROR_PARAMETER_INVALID"},
    {512, "ITECHRTOS_ERROR"},
    {513, "ITECHRTOS_ERROR_RTOS_UNRESPONSIVE"},
    {514, "ZEDAZ_HOST_TO_LOCAL_DMA_ERROR"},
    {515, "ITECHRTOS_ERROR_UNKNOWN_WU"},
    {528, "ITECHRTOS_ERROR_BUFFILL_UNKNOWN_FILL"},
    {529, "ITECHRTOS_ERROR_BUFFILL_UNKNOWN_BUFFER"},
    {560, "ITECHRTOS_ERROR_SAS"},
    {576, "ITECHRTOS_ERROR_PDI_BAD_INSTRUCTION"},
    {768, "ZEDAZ_PLX_LIBERROR"},
    {0xFFFFFFFFu, "ZEDAZ_ERROR_DEVICE_IO_CONTROL"},
};

// The edition of an NT system, from the extended record.
const char* ntEdition(const OSVERSIONINFOEXA& v) {
    const DWORD major = v.dwMajorVersion, minor = v.dwMinorVersion;
    const WORD suite = v.wSuiteMask;
    if (v.wProductType == VER_NT_WORKSTATION) {
        if (major == 4) return " Workstation";
        return (suite & VER_SUITE_PERSONAL) ? " Home Edition" : " Professional";
    }
    if (v.wProductType == VER_NT_SERVER) {
        if (major == 5 && minor == 2) {
            if (suite & VER_SUITE_DATACENTER) return " Datacenter Edition";
            if (suite & VER_SUITE_ENTERPRISE) return " Enterprise Edition";
            if (suite == VER_SUITE_BLADE) return " Web Edition";
            return " Standard Edition";
        }
        if (major == 5 && minor == 0) {
            if (suite & VER_SUITE_DATACENTER) return " Datacenter Server";
            if (suite & VER_SUITE_ENTERPRISE) return " Advanced Server";
            return " Server";
        }
        return (suite & VER_SUITE_ENTERPRISE) ? " Enterprise Edition" : " Server";
    }
    return "";  // domain controllers
}

}  // namespace

void HarnessUtility::CopyReversed(void* destination, const void* source, size_t length) {
    BYTE* d = static_cast<BYTE*>(destination);
    const BYTE* s = static_cast<const BYTE*>(source);
    for (size_t i = 0; i < length; ++i) d[i] = s[length - 1 - i];
}

DWORD HarnessUtility::GetBigEndianBits(const BYTE* bytes, unsigned width, unsigned bitOffset) {
    if (width == 0) return 0;
    if (width > 32) width = 32;
    const unsigned first = bitOffset / 8;
    const unsigned last = (bitOffset + width - 1) / 8;
    uint64_t acc = 0;
    for (unsigned i = first; i <= last; ++i) acc = acc << 8 | bytes[i];
    const unsigned spanned = (last - first + 1) * 8;
    const unsigned shift = spanned - (bitOffset % 8) - width;
    return static_cast<DWORD>((acc >> shift) & ((width == 32) ? 0xFFFFFFFFull : ((1ull << width) - 1)));
}

void HarnessUtility::TrimBlanks(char* text) {
    if (!text) return;
    size_t n = std::strlen(text);
    while (n > 0 && isBlank(text[n - 1])) text[--n] = '\0';
    size_t first = 0;
    while (first < n && isBlank(text[first])) ++first;
    if (first) std::memmove(text, text + first, n - first + 1);
}

int HarnessUtility::CopyBounded(char* destination, const char* source, size_t size) {
    if (!destination || size == 0) return 0;
    size_t n = source ? std::strlen(source) : 0;
    if (n > size - 1) n = size - 1;
    if (n) std::memcpy(destination, source, n);
    destination[n] = '\0';
    return static_cast<int>(n);
}

int HarnessUtility::AppendBounded(char* destination, const char* source, size_t size) {
    if (!destination || size == 0) return -1;
    const size_t have = strnlen(destination, size);
    if (have >= size) return -1;
    const size_t add = source ? std::strlen(source) : 0;
    const size_t room = size - 1 - have;
    const size_t n = add < room ? add : room;
    if (n) std::memcpy(destination + have, source, n);
    destination[have + n] = '\0';
    return n == add ? static_cast<int>(have + n) : -1;
}

void* HarnessUtility::MoveWithinRange(void* destination, const void* source, size_t length, const void* rangeStart,
                                      const void* rangeEnd) {
    const auto s = reinterpret_cast<uintptr_t>(source);
    const auto lo = reinterpret_cast<uintptr_t>(rangeStart), hi = reinterpret_cast<uintptr_t>(rangeEnd);
    if (!destination || !source || s < lo || s > hi || length > hi - s) return nullptr;
    std::memmove(destination, source, length);
    return destination;
}

void HarnessUtility::GetSystemErrorText(DWORD error, char* buffer, size_t size) {
    if (!buffer || size == 0) return;
    buffer[0] = '\0';
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                             MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, static_cast<DWORD>(size), nullptr);
    if (n >= size) n = static_cast<DWORD>(size - 1);
    buffer[n] = '\0';
}

bool HarnessUtility::FileExists(const char* path) {
    DWORD a = path ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool HarnessUtility::FolderExists(const char* path) {
    if (!path) return false;
    return isFolder(path) || isFolder((std::string(path) + "\\").c_str());
}

void HarnessUtility::GetDateTimeText(char* buffer, size_t size) {
    if (!buffer || size == 0) return;
    time_t now = crt::time(nullptr);
    const struct tm* t = crt::localtime(&now);
    if (!t || crt::strftime(buffer, size, "%m/%d/%Y  %I:%M  %p", t) == 0) buffer[0] = '\0';
}

bool HarnessUtility::GetWindowsVersionText(OSVERSIONINFOEXA& v, char* buffer, size_t size) {
    if (!buffer || size == 0) return false;
    std::memset(&v, 0, sizeof v);
    v.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    bool extended = GetVersionExA(&v) != FALSE;
    if (!extended) {
        v.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
        if (!GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&v))) return false;
    }
    const DWORD major = v.dwMajorVersion, minor = v.dwMinorVersion;
    std::string name;
    switch (v.dwPlatformId) {
        case VER_PLATFORM_WIN32_CE:
            if ((major == 1 && minor == 0) || (major == 2 && (minor == 0 || minor == 1)) || (major == 3 && minor == 0))
                name = crt::format("CE %lu.%lu", major, minor);
            break;
        case VER_PLATFORM_WIN32_WINDOWS:
            if (major == 4 && minor <= 9) name = "95";
            else if (major == 4 && minor == 10) name = "98";
            else if (major == 4 && minor == 90) name = "ME";
            break;
        case VER_PLATFORM_WIN32_NT:
            if (major == 3 && minor == 51) name = "NT 3.51";
            else if (major == 4 && minor == 0) name = "NT 4";
            else if (major == 5 && minor == 0) name = "2000";
            else if (major == 5 && minor == 1) name = "XP";
            else if (major == 5 && minor == 2) name = "Server 2003";
            break;
        default: break;
    }
    if (name.empty()) {
        // Windows 9x keeps the version in the high word of the build number.
        const DWORD build = v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? (v.dwBuildNumber & 0xFFFF) : v.dwBuildNumber;
        name = crt::format("%lu.%lu.%lu", major, minor, build);
    }
    if (v.dwPlatformId == VER_PLATFORM_WIN32_NT && extended) name += ntEdition(v);
    CopyBounded(buffer, name.c_str(), size);
    return true;
}

DWORD HarnessUtility::GetLastTargetId() { return get_f_status("TID"); }

DWORD HarnessUtility::GetInitiatorId() { return get_g_info("iid"); }

DWORD HarnessUtility::GetTesterLun() { return IsFibre() ? get_g_info("hi_lun") : get_g_info("lun"); }

DWORD HarnessUtility::GetTargetLun() {
    if (IsScsi()) return GetTesterLun();
    DWORD lun = GetTesterLun();
    if (lun > 0xFFFF) lun >>= 16;
    if ((lun & 0xFFFF) == 0) {
        lun = get_g_info("lun");
        if (lun > 0xFFFF) lun >>= 16;
    }
    return lun;
}

const char* HarnessUtility::GetSasIOError() { return GetSasIOErrorName(get_f_status("IO")); }

const char* HarnessUtility::GetSasIOErrorName(DWORD code) {
    for (const IoErrorName& e : kIoErrors)
        if (e.code == code) return e.name;
    char line[200];
    FormatText(line, sizeof line, "GetSasIOError: Undocumented Error = 0x%.8lX\r\n", code);
    PrintScreen("%s", line);
    return "Undocumented Error!";
}
