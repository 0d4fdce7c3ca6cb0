/*
 * Saves the drive's dump buffer, together with text about the host, as a numbered zip file.
 * TakeDump runs the whole sequence and the other functions are its steps: a name is chosen, the
 * buffer picked and sized, its chunks copied to a temporary file, host sections appended and the
 * result zipped. Errors go to CurrentTester, which must be set before anything here runs. Name and
 * serial travel through shared state: an INQUIRY fills the identity record, DumpSerialText reads
 * it, and DumpFileName carries the chosen name to the later steps.
 */
#include "zedaz/CommonVal/Dump.h"

#include <cctype>
#include <cstring>

#include "compliance/framework/zedaz_interface.h"
#include "platform/win32/files.h"
#include "platform/win32/system.h"
#include "platform/win32/timing.h"
#include "zedaz/CommonVal/DriveIdentity.h"
#include "zedaz/CommonVal/DumpZipFile.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessUtility.h"
#include "zedaz/LogFile.h"
#include "zedaz/ReadBufferCommand.h"
#include "zedaz/ScsiCommands.h"

// GenValidDumpName sets this only once it has found a name, so after a failure it still holds the
// previous one.
CString DumpFileName;

namespace {

const char* const Source = "CommonVal\\Dump";

void reportError(const char* text) { CurrentTester->ReportError(text); }
// Hands back the tester's own answer, which readBufferFailed and GetBufferSize pass on as their
// result.
bool reportFailure(LONG line) { return CurrentTester->ReportFailure(Source, line, true); }

// A descriptor read (mode 3) of a buffer and its capacity value, taken as signed.
bool readDescriptor(DWORD allocation, BYTE id, LONG& capacity) {
    ScsiCommands commands;
    if (!commands.ReadBufferGood(allocation, 3, id, 0)) return false;
    // The capacity is that of the command just completed, so it is fetched before another READ
    // BUFFER is sent. A value that turns negative here counts as no data in DeviceHasBugCheck and
    // GetBufferSize. On failure the caller's variable stays untouched, which is why callers start
    // it at 0.
    capacity = static_cast<LONG>(ReadBufferCommand().GetReadBufferCapacity());
    return true;
}

// The three reports of a failed READ BUFFER of the dump.
bool readBufferFailed(LONG line) {
    PrintScreen("    ERROR: Read Buffer command failed\r\n");
    LogStandard("Read Buffer command failed\r\n");
    return reportFailure(line);
}

// A write that succeeds but stores fewer bytes than asked counts as a failure.
bool writeAll(HANDLE file, const void* data, DWORD length) {
    DWORD written = 0;
    return WriteFile(file, data, length, &written, nullptr) && written == length;
}

bool addNumberSection(HANDLE file, const char* name, DWORD value) {
    char text[100];
    FormatText(text, sizeof text, "%d", value);
    return AddTextSection(file, name, text);
}

// The index is Windows' wProcessorArchitecture value, so the order of the names is fixed: 0 is
// X86, 5 ARM, 9 AMD64. Values past 10, such as 12 for ARM64, give "Unknown".
const char* architectureName(WORD architecture) {
    static const char* const names[] = {"X86",  "MIPS", "ALPHA", "PPC",  "SHX",          "ARM",
                                        "IA64", "ALPHA64", "MSIL", "AMD64", "IA32 on Win64"};
    return architecture < sizeof names / sizeof names[0] ? names[architecture] : "Unknown";
}

// Reads the buffer in chunks into the open temporary file; writeFailed tells a failed write (the
// caller then deletes the file) from a failed read.
bool readBufferInto(HANDLE file, BYTE id, DWORD chunkSize, LONG capacity, bool& writeFailed) {
    writeFailed = false;
    ScsiCommands commands;
    // Static, so the 32 KB stay off the stack; two reads must therefore not run at the same time.
    // It holds one full chunk of the size GetBufferSize hands out.
    static BYTE transfer[DumpChunkSize];
    DWORD offset = 0;
    LONG remaining = capacity;
    while (remaining > 0) {
        // The last chunk takes only what is left. A capacity of 0x12000 gives 0x8000 bytes at
        // offset 0, 0x8000 at 0x8000 and 0x2000 at 0x10000.
        const DWORD length = static_cast<DWORD>(remaining) < chunkSize ? static_cast<DWORD>(remaining) : chunkSize;
        dmarst("A");
        if (!commands.ReadBufferGood(length, 2, id, offset)) return readBufferFailed(__LINE__);
        // The number of bytes that arrived decides how much is copied and written; the limit below
        // keeps the copy inside the transfer array.
        DWORD got = ReadBufferBytesRead;
        if (got > sizeof transfer) got = sizeof transfer;
        read_buf(0, got, transfer);
        if (!writeAll(file, transfer, got)) {
            writeFailed = true;
            return false;
        }
        offset += length;
        remaining -= static_cast<LONG>(length);
    }
    return true;
}

// The member name: the zip file name without its extension and folder, then ".dmp".
CString memberNameOf(const CString& zipName) {
    // "out\AB12--003.dmz" becomes "AB12--003.dmp". The serial part of a generated name holds no
    // dot, so the last dot is the one before the extension.
    CString name = zipName;
    const int dot = name.ReverseFind('.');
    if (dot >= 0) name = name.Left(dot);
    const int slash = name.ReverseFind('\\');
    if (slash >= 0) name = name.Mid(slash + 1);
    return name + ".dmp";
}

}  // namespace

// ---- the name ------------------------------------------------------------------------------------

// The serial number comes from the drive and names a file: it keeps only characters that cannot
// reach another folder or mean anything to the file system.
CString DumpSerialText() {
    char serial[40];
    HarnessUtility::CopyBounded(serial, SerialNumberText(), sizeof serial);
    // Without a blank this is the full length, and the zero lands on the one already there. A
    // leading blank leaves an empty text, which becomes "Unknown_SN".
    const size_t end = std::strcspn(serial, " ");
    serial[end] = '\0';
    // This test has to come before the replacement loop, which would turn a "?" into "_" and hide
    // it.
    if (std::strchr(serial, '?') != nullptr || serial[0] == '\0') return "Unknown_SN";
    for (char* c = serial; *c; ++c) {
        // isalnum is undefined for negative char values, hence the cast. The 0x80 limit keeps out
        // bytes that some locales count as letters. "AB/12.3" becomes "AB_12_3".
        const unsigned char u = static_cast<unsigned char>(*c);
        if (!(u < 0x80 && (std::isalnum(u) || u == '-' || u == '_'))) *c = '_';
    }
    return serial;
}

bool GenValidDumpName() {
    ScsiCommands commands;
    // Fetches page 0x80 anew so that DumpSerialText names the drive attached now. The 20 bytes are
    // the 4-byte page header and up to 16 of serial number.
    if (!commands.InquiryGood(1, 0x80, 20)) {
        reportError("GenValidDumpName(): Inquiry command failed\r\n");
        return false;
    }
    const CString serial = DumpSerialText();
    for (int n = 0; n <= 999; ++n) {
        char name[80];
        FormatText(name, sizeof name, "%s--%03d.dmz", serial.GetString(), n);
        // A file that opens means the number is taken: with 000 and 001 present, 002 is chosen. A
        // failed open counts as free whatever its cause; the CREATE_NEW test in TakeDump then
        // settles whether the name can really be made.
        HANDLE probe = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe != INVALID_HANDLE_VALUE) {
            CloseHandle(probe);
            continue;
        }
        DumpFileName = name;
        char line[200];
        FormatText(line, sizeof line, "    Creating %s\r\n", name);
        LogStandardStamped(line);
        PrintScreen("%s", line);
        return true;
    }
    reportError("GenValidDumpName(): Unable to generate a valid dump name\r\n");
    return false;
}

// ---- the buffers -----------------------------------------------------------------------------------

bool DeviceUsesBufferSet81() {
    // A capacity of buffer 0x81 above 0x200000 decides for the first set at once. Otherwise buffer
    // 0xA0 decides: with 0x100000 in 0x81, an empty 0xA0 still means the first set and a filled
    // one the second. If either descriptor read fails, the answer is false, the second set.
    LONG capacity = 0;
    if (!readDescriptor(8, 0x81, capacity)) return false;
    if (capacity > 0x200000) return true;
    if (!readDescriptor(8, 0xA0, capacity)) return false;
    return capacity == 0;
}

// False means either an empty buffer or a failed read. TakeDump goes on with the live buffer in
// both cases.
bool DeviceHasBugCheck(BYTE bugcheckId) {
    LONG capacity = 0;
    if (!readDescriptor(8, bugcheckId, capacity)) {
        reportError("DeviceHasBugCheck(): Read Buffer command failed\r\n");
        return false;
    }
    return capacity > 0;
}

bool GetBufferSize(BYTE id, DWORD& chunkSize, LONG& capacity) {
    // Both results are set before the drive is asked, so the caller has defined values even after
    // a failure.
    chunkSize = DumpChunkSize;
    capacity = 0;
    if (!readDescriptor(4, id, capacity)) {
        LogStandard("GetBufferSize(): Read Buffer command failed\r\n");
        return reportFailure(__LINE__);
    }
    // Here an empty buffer is an error, since there is nothing to dump. For the live buffer this
    // is the first look at its capacity; a bugcheck buffer has already passed DeviceHasBugCheck.
    if (capacity <= 0) {
        char text[100];
        FormatText(text, sizeof text, "Dump file Buffer Id 0x%x is empty (Capacity = %ld)\r\n", id, capacity);
        reportError(text);
        return false;
    }
    return true;
}

// ---- the image's text sections ---------------------------------------------------------------------

bool AddTextSection(HANDLE file, const char* name, const char* text) {
    // For "-Host_OS" and "Windows" the section is 8 name bytes, 27 zeros, the type byte, the
    // length 00 00 00 08 and 8 text bytes, 48 in all. Writing starts at the file's current
    // position, and a failure midway leaves the part already written. A name of 32 or more
    // characters is refused before anything is written.
    const size_t nameLength = std::strlen(name);
    if (nameLength >= 32) return false;
    if (!writeAll(file, name, static_cast<DWORD>(nameLength))) {
        reportError("AddTextSection(): Error trying to write Section Name\r\n");
        return false;
    }
    const BYTE zero = 0;
    for (size_t i = nameLength; i < 35; ++i)
        if (!writeAll(file, &zero, 1)) {
            reportError("AddTextSection(): Error trying to write Section Name pad bytes\r\n");
            return false;
        }
    const BYTE type = 2;
    if (!writeAll(file, &type, 1)) {
        reportError("AddTextSection(): Error trying to write Section Type\r\n");
        return false;
    }
    const DWORD length = static_cast<DWORD>(std::strlen(text) + 1);
    BYTE bigEndian[4];
    // The length lies in memory with its low byte first, so reversing its four bytes gives the
    // big-endian field.
    HarnessUtility::CopyReversed(bigEndian, &length, sizeof bigEndian);
    if (!writeAll(file, bigEndian, sizeof bigEndian)) {
        reportError("AddTextSection(): Error trying to write Section NbrBytes\r\n");
        return false;
    }
    if (!writeAll(file, text, length)) {
        reportError("AddTextSection(): Error trying to write Section DATA\r\n");
        return false;
    }
    return true;
}

bool Dump::AddHostSections(HANDLE file) {
    if (!AddTextSection(file, "-Email_Address", DumpSupportAddress)) return false;
    if (!AddTextSection(file, "-Company", "Morvale")) return false;
    if (!AddTextSection(file, "-Host_Adapter_Desc", "HBA")) return false;
    // The adapter's id has no source of its own on this tester: the target's LUN stands for it.
    if (!addNumberSection(file, "-Host_Adapter_Id", HarnessUtility::GetTargetLun())) return false;
    if (!addNumberSection(file, "-Host_Adapter_SCSI_Id", HarnessUtility::GetInitiatorId())) return false;
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    if (!AddTextSection(file, "-Host_CPU_Architecture", architectureName(system.wProcessorArchitecture))) return false;
    if (!AddTextSection(file, "-Host_OS", "Windows")) return false;

    OSVERSIONINFOEXA version{};
    char edition[80] = {};
    // The edition, service pack and version sections are left out, without failing the dump, when
    // Windows does not give its version.
    if (HarnessUtility::GetWindowsVersionText(version, edition, sizeof edition)) {
        if (!AddTextSection(file, "-Host_OS_Edition", edition)) return false;
        // One byte longer than the source and zeroed, so the text ends even if szCSDVersion is
        // filled to its last byte.
        char csd[sizeof version.szCSDVersion + 1] = {};
        std::memcpy(csd, version.szCSDVersion, sizeof version.szCSDVersion);
        if (csd[0] != '\0' && !AddTextSection(file, "-Host_OS_Service_Pack", csd)) return false;
        char number[100];
        FormatText(number, sizeof number, "%d.%d.%d", version.dwMajorVersion, version.dwMinorVersion,
                   version.dwBuildNumber);
        if (!AddTextSection(file, "-Host_OS_Version", number)) return false;
    }
    char machine[25] = {};
    DWORD machineSize = sizeof machine;
    // A machine name that cannot be had only drops its section; false is returned only when
    // writing the section fails.
    if (GetComputerNameA(machine, &machineSize) && !AddTextSection(file, "-Machine_Name", machine)) return false;
    if (!addNumberSection(file, "-Tape_Drive_SCSI_Id", HarnessUtility::GetLastTargetId())) return false;

    SYSTEMTIME now{};
    // Local time, whereas the zip member is dated in UTC from the data file's last write.
    GetLocalTime(&now);
    char stamp[31];
    FormatText(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d", now.wYear, now.wMonth, now.wDay, now.wHour,
               now.wMinute, now.wSecond);
    if (!AddTextSection(file, "-Timestamp", stamp)) return false;
    return AddTextSection(file, "-Tool_Name", "HBAZedaz");
}

// ---- the zip file ----------------------------------------------------------------------------------

bool Dump::WriteDumpZip(HANDLE dataFile, const CString& zipPath, const CString& memberName) {
    // AddFiles carries over the members of a zip file already at the path, so an old one has to go
    // first. Open accepts a path with no file.
    DeleteFileA(zipPath.GetString());
    DumpZipFile zip;
    if (!zip.Open(zipPath)) return false;
    ZipEntry entry;
    entry.SetFullName(memberName);
    entry.SetSourceFile(dataFile);
    // Level -1 is zlib's default compression. The zip file is written and renamed into place
    // within this call, so Close has nothing left to save.
    if (!zip.AddFiles({entry}, true, -1)) return false;
    return zip.Close();
}

// ---- the dump ----------------------------------------------------------------------------------------

bool Dump::TakeDump() {
    Tester& tester = *CurrentTester;
    xfermode("DMARW", 0);
    end_run_hook();
    // 0x12 is the opcode of INQUIRY, which GenValidDumpName sends, and 0x03 that of REQUEST SENSE.
    ScsiCommands::SetCommandTimeout(0x12, 10);
    ScsiCommands::SetCommandTimeout(0x03, 10);
    if (!tester.LoopUntilGoodStatus(false, 1)) return false;
    if (!GenValidDumpName()) {
        PrintScreen("    ERROR: Unable to generate a valid dump name\r\n");
        return false;
    }

    const bool firstSet = DeviceUsesBufferSet81();
    const BYTE bugcheckId = firstSet ? 0x81 : 0xA1;
    const BYTE liveId = firstSet ? 0x82 : 0xA2;
    const BYTE followUpId = firstSet ? 0x83 : 0xA3;
    const bool bugcheck = DeviceHasBugCheck(bugcheckId);
    // A stored bugcheck goes before the live state: with the first set, 0x81 is dumped when it
    // holds data, otherwise 0x82.
    const BYTE id = bugcheck ? bugcheckId : liveId;

    DWORD chunkSize = 0;
    LONG capacity = 0;
    if (!GetBufferSize(id, chunkSize, capacity)) {
        PrintScreen("    ERROR: Failed getting the size of the buffer\r\n");
        return false;
    }

    // The name must be creatable before the drive's buffer is read; the test file goes again.
    HANDLE probe = CreateFileA(DumpFileName.GetString(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        PrintScreen("    ERROR: Couldn't open dump file\r\n");
        reportError("Couldn't open dump file\r\n");
        return false;
    }
    CloseHandle(probe);
    DeleteFileA(DumpFileName.GetString());

    // The temporary file is always a new one, never a file or link of that name that was there, and
    // the dump is read, added to and zipped through the handles the files were made with: the
    // current folder may be one that others write, who could take a name in the meantime.
    DeleteFileA(DumpTemporaryFile);
    HANDLE temporary = CreateFileA(DumpTemporaryFile, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (temporary == INVALID_HANDLE_VALUE) {
        PrintScreen("    ERROR: Couldn't open temporary file\r\n");
        reportError("Couldn't open temporary file\r\n");
        return false;
    }
    bool writeFailed = false;
    const bool read = readBufferInto(temporary, id, chunkSize, capacity, writeFailed);
    // Tested before the read result, because readBufferInto returns false for both kinds of
    // failure.
    if (writeFailed) {
        CloseHandle(temporary);
        DeleteFileA(DumpTemporaryFile);
        PrintScreen("    ERROR: Trying to write to temporary file\r\n");
        reportError("Error trying to write to temporary file\r\n");
        return false;
    }
    // After a failed read the bytes received so far stay in the temporary file; the next dump that
    // gets this far deletes it before making its own.
    if (!read) {
        CloseHandle(temporary);
        return false;
    }

    // A drive that compresses its dump sends a zip file holding a ".dmp" member.
    CString extracted;
    HANDLE extractedFile = INVALID_HANDLE_VALUE;
    HANDLE data = temporary;
    // Takes the first member whose name contains ".dmp". On false, for whatever reason, the bytes
    // are used as they came, and the extracted name stays empty, which the deletions below rely
    // on.
    if (ExtractZipMember(temporary, ".dmp", 0, extracted, &extractedFile)) {
        PrintScreen("      Data was compressed\n");
        data = extractedFile;
    } else {
        PrintScreen("      Older drive without compression\n");
    }
    // The data handle is one of these two, so it must not be closed separately.
    const auto closeAll = [&] {
        CloseHandle(temporary);
        if (extractedFile != INVALID_HANDLE_VALUE) CloseHandle(extractedFile);
    };

    // Looking for a zip member moves the temporary file's position, and AddTextSection writes
    // wherever the handle stands, so without this step the sections could overwrite dump data.
    if (SetFilePointer(data, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER) {
        closeAll();
        PrintScreen("    ERROR: Couldn't go to the end of the temporary file\r\n");
        reportError("Couldn't go to the end of the temporary file\r\n");
        return false;
    }
    if (!AddHostSections(data)) {
        closeAll();
        PrintScreen("    ERROR: Trying to append text sections\r\n");
        return false;
    }

    const bool zipped = WriteDumpZip(data, DumpFileName, memberNameOf(DumpFileName));
    // The handles must stay open until the zip is written from them, and be closed before the
    // deletions below, since neither file was opened with sharing for deletion.
    closeAll();
    if (!zipped) {
        PrintScreen("    ERROR: Unable to compress dump file.  Are you out of disk space?\r\n");
        reportError("Couldn't compress dump file.  Are you out of disk space?\r\n");
        DeleteFileA(DumpTemporaryFile);
        if (!extracted.IsEmpty()) DeleteFileA(extracted.GetString());
        DeleteFileA(DumpFileName.GetString());
        return false;
    }
    DeleteFileA(DumpTemporaryFile);
    if (!extracted.IsEmpty()) DeleteFileA(extracted.GetString());

    // Runs only after the zip file is stored. The capacity is not used; what counts is whether the
    // command completes, and if it fails the zip file stays.
    if (bugcheck) {
        LONG ignored = 0;
        if (!readDescriptor(8, followUpId, ignored)) return readBufferFailed(__LINE__);
    }
    const char* done = bugcheck ? "    Successfully created a Bugcheck dump\r\n" : "    Successfully created a Live Drive dump\r\n";
    PrintScreen("%s", done);
    LogStandardStamped(done);
    ScsiCommands::InitCommandTimeout(0x12);
    ScsiCommands::InitCommandTimeout(0x03);
    return true;
}
