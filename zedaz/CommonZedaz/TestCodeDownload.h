// The code download module ("CodeDownload", one subtest): writes a code image into the drive with
// WRITE BUFFER, waits for the drive to reprogram itself and checks that it came back. It is the
// first module of every master loop, and the whole of a code-image run: the firmware update of the
// windowed program starts the harness with an image path, and the run loop then makes only this
// module and calls DownloadCode(true).
#pragma once

#include "zedaz/CommonZedaz/TestModule.h"

class TestCodeDownload : public TestModule {
public:
    explicit TestCodeDownload(Tester& tester);
    ~TestCodeDownload() override = default;

    bool RunSubtest(int index) override;
    CString GetName() override { return "CodeDownload"; }
    bool Setup() override { return true; }

    // The whole subtest; commandLine: the image came from the command line (no ini file).
    bool DownloadCode(bool commandLine);
    // The transfer loop over the image file.
    bool DownloadImage(DWORD size);
    // The image size of CodeDownloadDriveType (type 6: replaced by the image's own length word).
    DWORD ImageSize();
};
