#include "tools/tape_steps.h"

#include "platform/crt/rand.h"
#include "platform/win32/files.h"

namespace {

// MODE SENSE(6) of page 0Fh with its block descriptor: header 4, descriptor 8, page 16.
constexpr DWORD kModeBlockLength = 28;
constexpr int kCompressionPage = 0x0F;
constexpr int kDceByte = 14;
constexpr BYTE kDceBit = 0x80;

}  // namespace

DWORD SetCompressionPage(CompressionAction action, std::optional<DWORD> fixedBlockLength, const char* logLine) {
    BYTE mode[kModeBlockLength] = {};
    DWORD rc = g_pCurrentDevice->ModeSense6(0, kCompressionPage, 0, kModeBlockLength, mode, 1, kToolCommandTimeout);
    if (rc != 0) return rc;
    if (logLine) LogLine(logLine);
    mode[0] = 0;  // the mode data length is reserved in MODE SELECT
    if (action == CompressionAction::Set) mode[kDceByte] |= kDceBit;
    if (action == CompressionAction::Clear) mode[kDceByte] &= static_cast<BYTE>(~kDceBit);
    if (fixedBlockLength) {
        mode[9] = static_cast<BYTE>(*fixedBlockLength >> 16);
        mode[10] = static_cast<BYTE>(*fixedBlockLength >> 8);
        mode[11] = static_cast<BYTE>(*fixedBlockLength);
    }
    return g_pCurrentDevice->ModeSelect6Pf(kModeBlockLength, mode, 1, kToolCommandTimeout);
}

void FillRandomPattern(BYTE* buffer, size_t length) {
    crt::randWords(buffer, length / 2);
    if (length % 2) buffer[length - 1] = static_cast<BYTE>(crt::rand() >> 8);
}

bool SendStatisticsCommand(const char* command) {
    // The drive prints the statistics on its own serial port; what comes back over SCSI is not kept.
    CByteArray answer;
    return g_pCurrentDevice->SendSosCommand(command, 1, &answer, g_bSosAvailable, 0);
}

bool StatisticsCommandFailed(const char* command) { return !SendStatisticsCommand(command) && g_bSosAvailable; }

bool CheckTapeReady(const char* box) {
    if (g_pCurrentDevice->TestUnitReady(1, kToolReadyTimeout) == 0) return true;
    AppendLastCommandTexts();
    AfxMessageBox(box, MB_OK);
    return false;
}

ParsedSense SenseOf(DWORD rc) {
    if ((rc >> 24) != 0x02) return {};
    int length = 0;
    const BYTE* sense = g_pCurrentDevice->GetSenseData(&length);
    return ParseSense(sense, static_cast<size_t>(length));
}

DWORD TapeCapacityBlocks(TapeFormat format) { return format == TapeFormat::Tq80 ? 704512 : 1359872; }

double FormatGigabytes(DWORD blocks) { return static_cast<double>(blocks) * 65536.0 * 1e-9; }

void FailRun() { AfxThrowUserException(); }

namespace {
[[noreturn]] void FailStep(const char* failureLine) {
    if (failureLine) LogLine(failureLine);
    AppendLastCommandTexts();
    FailRun();
}
}  // namespace

void RewindStep(const char* failureLine) {
    LogLine("Rewinding...Please wait...\n");
    if (g_pCurrentDevice->Rewind(0, 1, kToolRewindTimeout) != 0) FailStep(failureLine);
    LogLine("Completed the rewinding phase\n");
}

void StatisticsStep(const char* line, const char* command, const char* failureLine) {
    LogLine(line);
    if (StatisticsCommandFailed(command)) FailStep(failureLine);
}

namespace {
// What ends a wait for a FIFO's writer or its next bytes, beside the program's end.
bool StopPressed() { return g_bUserAbort != 0; }
}  // namespace

bool OpenToolInputFile(CFile& file, const CString& path) {
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite, &error)) {
        error.ReportError();
        return false;
    }
    // The framework names an opened file by its full host path; its later boxes (a failed seek or
    // read) name it as the user picked it, as the box of a failed open and the tools' lines do.
    file.SetFilePath(path);
    if (pf::win32::waitForFifoWriter(file.m_hFile, StopPressed)) return true;
    file.Abort();
    return false;
}

bool RefusedToolInput(const CString& path, ULONGLONG maxBytes, const char* failureLine) {
    const std::string why = pf::win32::wholeFileProblem(path.GetString(), maxBytes);
    if (why.empty()) return false;
    if (failureLine) LogLine(failureLine);
    LogLine("Input file " + path + " " + CString(why) + "\n");
    // The box of a file that may not be opened, as a folder's open is refused.
    CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, path).ReportError(MB_OK);
    return true;
}

UINT ReadToolFile(CFile& file, BYTE* data, UINT count, bool* stopped) {
    if (stopped) *stopped = false;
    // A FIFO's read would wait for its writer's next bytes however long it stops writing: each read
    // waits first as the open waits for the writer (until bytes are there or the writer has gone).
    // An ordinary file's read never waits, and costs no look more than its type.
    const bool stream = GetFileType(file.m_hFile) == FILE_TYPE_PIPE;
    UINT total = 0;
    while (total < count) {
        if (stream && !pf::win32::waitForFifoWriter(file.m_hFile, StopPressed)) {
            if (stopped) *stopped = true;
            break;
        }
        const UINT got = file.Read(data + total, count - total);
        if (got == 0) break;
        total += got;
    }
    return total;
}

void CloseToolFile(CFile& file) {
    if (file.m_hFile != CFile::hFileNull) file.Abort();
}
