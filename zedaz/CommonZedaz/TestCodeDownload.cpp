#include "zedaz/CommonZedaz/TestCodeDownload.h"

#include <cstring>

#include "compliance/framework/zedaz_interface.h"
#include "platform/afx/core/afxfile.h"
#include "platform/crt/crt_conio.h"
#include "platform/win32/files.h"
#include "zedaz/CommonVal/SenseData.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

namespace {

const char* const Source = "CommonZedaz\\TestCodeDownload";

constexpr DWORD Chunk = 0x8000;
// With information-unit transfers a piece must fit the adapter's information units.
constexpr DWORD IuChunk = 12252;
// WRITE BUFFER addresses a piece by a 24-bit offset: a larger file is no code image.
constexpr ULONGLONG MaxImageFileBytes = 1u << 24;

void logAndShow(const char* text) {
    LogStandard(text);
    PrintScreen("%s", text);
}

// The length of the file, or -1 when it cannot be opened.
LONGLONG fileLength(const char* path) {
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite, &error)) return -1;
    const LONGLONG n = static_cast<LONGLONG>(file.GetLength());
    file.Abort();
    return n;
}

}  // namespace

TestCodeDownload::TestCodeDownload(Tester& tester) {
    ModuleTester = &tester;
    subtestCount_ = 1;
}

bool TestCodeDownload::RunSubtest(int index) {
    if (!PrepareSubtest()) return false;
    bool passed = true;
    if (index == 0) passed = DownloadCode(false);
    end_run_hook();
    return passed;
}

DWORD TestCodeDownload::ImageSize() {
    switch (CodeDownloadDriveType) {
        case 4: return 0xA2000;
        case 5: return 0x122000;
        case 6: return 0x230220;
        default: return 0x90000;
    }
}

bool TestCodeDownload::DownloadCode(bool commandLine) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    char line[200];
    if (commandLine) logAndShow("Loading Code with Command Line Option: No Ini File!\r\n");
    if (!tester.LoopUntilGoodStatus(false, 1)) return false;
    end_run_hook();
    reset_hook();

    // A FIFO or device would be waited on or read without end: it is not opened, and fails as a
    // file that cannot be opened, with the reason after.
    const std::string why = pf::win32::wholeFileProblem(CodeDownloadFileName.GetString(), MaxImageFileBytes);
    if (!why.empty() || fileLength(CodeDownloadFileName.GetString()) < 0) {
        FormatText(line, sizeof line, "Cannot open download file %s\r\n", CodeDownloadFileName.GetString());
        logAndShow(line);
        if (!why.empty())
            logAndShow(CString("Download file " + CodeDownloadFileName + " " + CString(why) + "\r\n").GetString());
        return false;
    }
    if (CodeDownloadDriveType > 6) {
        FormatText(line, sizeof line, "Invalid Drive Type: %d\r\n", CodeDownloadDriveType);
        logAndShow(line);
        return false;
    }

    if (!commands.TestUnitReadyAny()) return tester.ReportFailure(Source, 202, true);
    if (!commands.RequestSense(0, 0, 0)) return tester.ReportFailure(Source, 204, true);
    // A drive takes code only with its tape out of the way: unloaded, and held so that it is not
    // loaded again before the download.
    if (!RequestSenseCommand().CheckExpectedSense(SenseMediumNotPresent, 0)) {
        PrintScreen("    Unloading media...Hold Set to 1...");
        if (!commands.Unload(1)) {
            logAndShow("Unload with Hold=1 failed\r\n");
            return tester.ReportFailure(Source, 229, true);
        }
        PrintScreen("Unload complete\r\n");
    }
    if (!commands.TestUnitReadyAny()) return tester.ReportFailure(Source, 238, true);
    if (!commands.TestUnitReadyAny()) return tester.ReportFailure(Source, 241, true);

    if (!DownloadImage(ImageSize())) {
        LogStandard("Download failed\r\n");
        return false;
    }

    PrintScreen("    Waiting for drive to finish reprogramming .");
    for (int i = 0; i < 7; ++i) {
        if (OperatorStopped()) return false;
        delay_s(10);
        PrintScreen(".");
    }
    tester.BeforeReprogramWait();
    bool back = tester.WaitForReprogram(true);
    tester.AfterReprogramWait();
    if (!back) {
        PrintScreen("\r\n    When drive is done reprogramming, please press any key\r\n");
        _getch();
        // The operator's word is not proof: a drive that still does not come back with its new
        // code fails the download, so that the firmware update does not report it as done.
        back = tester.WaitForReprogram(true);
    }
    return back;
}

bool TestCodeDownload::DownloadImage(DWORD size) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    const DWORD chunk = SupportsInformationUnits ? IuChunk : Chunk;
    const bool typeSix = CodeDownloadDriveType == 6;
    xfermode("DMAHC", 0x20000);
    setfill_buf("W");

    char path[100];
    std::strncpy(path, CodeDownloadFileName.GetString(), sizeof path - 1);
    path[sizeof path - 1] = '\0';
    char line[300];
    FormatText(line, sizeof line, "    Downloading %s", path);
    logAndShow(line);
    LogStandard("\r\n");

    bool first = true;
    for (DWORD offset = 0; offset < size;) {
        dmarst("A");
        const DWORD request = size - offset < chunk ? size - offset : chunk;
        DWORD n = load_file(path, 0, request, offset);
        if (n == 0) {
            FormatText(line, sizeof line, "\r\nloadbinbuf(%s, 0, %ld, %ld) Failed!\r\n", path, request, offset);
            logAndShow(line);
            return tester.ReportFailure(Source, 374, false);
        }
        if (first && typeSix) {
            size = get_long("W", 4);
            // The image names its own length: a length beyond the file would leave a download
            // unfinished, a shorter one would commit a cut image with the saving last piece.
            const LONGLONG file = fileLength(path);
            if (size == 0 || static_cast<LONGLONG>(size) > file) {
                FormatText(line, sizeof line, "Invalid code image size %ld, file %ld bytes\r\n", size,
                           static_cast<LONG>(file));
                logAndShow(line);
                return false;
            }
            // Exactly the image goes to the drive: the file's padding after it stays home.
            if (n > size) n = size;
        }
        first = false;
        const bool last = static_cast<uint64_t>(offset) + n >= size;
        if (!commands.WriteBufferDataGood(last ? 5 : 4, 0, offset, n)) {
            tester.ReportFailure(Source, last ? 388 : 396, false);
            PrintScreen("...Download failed\r\n");
            return false;
        }
        offset += n;
    }
    PrintScreen("...Download complete\r\n");
    return true;
}
