// LOG SENSE: LogsenseVrk2Morvale (generation 2) and LogsenseVrk3Morvale (generation 3), 22 sub-tests
// each. Five generic sub-tests, then the fields of the CDB (PPC, SP, page control, page code,
// parameter pointer, allocation length), then one sub-test per supported page: its header, parameter
// codes, control bytes, lengths and a few values, with the tape alert flags and the compression
// statistics made to change first and the drive driven to streaming. Generation 3 rewrites the
// parameter pointer and allocation length walks (the device status page has its generation-3
// parameters), the error events, device status and streaming sub-tests.
#pragma once

#include <memory>
#include <vector>

#include "compliance/tests/native_a/native_test.h"
#include "compliance/tests/native_pages/log_blocks.h"

// The LOG SENSE sub-tests' bodies over the pages a personality's drive keeps, for the layers whose
// drives list more pages (the drive usage page 0x3C of KRT and KRTX) or hold more parameters on the
// error counter pages (VQ).
namespace logsense {
// Parameter codes first..last, each with a value of `length` bytes.
struct Codes {
    ui16 first;
    ui16 last;
    ui8 length;
};
struct Layout {
    std::vector<ui8> supported;  // page 0x00's list: the pages the page code walk leaves out
    const logblocks::ErrorLayout* errors;
    bool driveUsage = false;  // page 0x3C: its pointers and allocation lengths are walked too
};
extern const Layout kNativeLayout;
// Page 0x3C: codes 1 to 21 (174 bytes).
extern const std::vector<Codes> kDriveUsageCodes;

extern const SubTestLines kPpcBit, kSpBit, kPcField, kPageCode, kParameterPointer, kAllocationLength, kSupportedPages,
    kWriteError, kReadError, kDriveUsage;

// A byte of "R": " - Byte #%d = 0x%02X, instead of 0x%02X" when it differs (Verify: after
// " - Verify byte #%d = 0x%02X").
void QuietByte(const Steps& s, ui32 o, ui8 v);
void VerifyByte(const Steps& s, ui32 o, ui8 v);
// 6 and 7 over the first `count` pages of the list.
void PageBitBody(Steps& s, const ui8* pages, int count, bool sp);
// 8: every page control of pages 0x02, 0x03 and 0x32 after the values set away from their defaults.
void PcFieldBody(Steps& s, const logblocks::ErrorLayout& errors, i16 (*setNonDefault)(utilities& u));
void PageCodeBody(Steps& s, const Layout& l);
void ParameterPointerBody(Steps& s, const Layout& l, bool gen3);
void AllocationLengthBody(Steps& s, const Layout& l, bool gen3);
void SupportedPagesBody(Steps& s, const Layout& l);
// With an allocation length of its own (a bridge that moves even counts reads the odd page one byte
// longer); the bytes of the page are checked alike.
void SupportedPagesBody(Steps& s, const Layout& l, ui16 allocation);
// 13 and 14: the header and every parameter's code, control byte and length, each page control.
void ErrorCountersBody(Steps& s, const logblocks::ErrorLayout& e, ui8 page);
}  // namespace logsense

class LogsenseVrk2Morvale : public NativeTest {
public:
    LogsenseVrk2Morvale() : LogsenseVrk2Morvale(0) {}
    explicit LogsenseVrk2Morvale(ui8 lunBits);

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("logsenseVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "logsenseVrk2Morvale.val"; }

    // Sub-tests in slot order (= run order).
    virtual i16 ProperLun(ui16 n);          // 1
    virtual i16 ReservedFields(ui16 n);     // 2
    virtual i16 UnusedBits(ui16 n);         // 3
    virtual i16 FlagLink(ui16 n);           // 4
    virtual i16 FlushData(ui16 n);          // 5
    virtual i16 PpcBit(ui16 n);             // 6
    virtual i16 SpBit(ui16 n);              // 7
    virtual i16 PcField(ui16 n);            // 8
    virtual i16 PageCode(ui16 n);           // 9
    virtual i16 ParameterPointer(ui16 n);   // 10
    virtual i16 AllocationLength(ui16 n);   // 11
    virtual i16 SupportedPages(ui16 n);     // 12
    virtual i16 WriteErrors(ui16 n);        // 13
    virtual i16 ReadErrors(ui16 n);         // 14
    virtual i16 LastErrorEvents(ui16 n);    // 15
    virtual i16 TapeAlertParams(ui16 n);    // 16
    virtual i16 CompressionRatio(ui16 n);   // 17
    virtual i16 CompressionStats(ui16 n);   // 18
    virtual i16 DeviceWellness(ui16 n);     // 19
    virtual i16 DriveUsage(ui16 n);         // 20
    virtual i16 DeviceStatus(ui16 n);       // 21
    virtual i16 PeculiarBehavior(ui16 n);   // 22

    // The log pages the sub-tests that walk the supported pages go through, in order. A derived
    // personality may install a list of its own (the old one is freed); the walks read the first
    // kWalkedLogPages entries of whatever list is held, however long it is.
    std::unique_ptr<ui8[]> supportedLogPages;
    static constexpr int kWalkedLogPages = 8;

protected:
    static const SubTest<LogsenseVrk2Morvale> kRunOrder[22];
};

class LogsenseVrk3Morvale : public LogsenseVrk2Morvale {
public:
    LogsenseVrk3Morvale() : LogsenseVrk2Morvale(0) {}
    explicit LogsenseVrk3Morvale(ui8 lunBits) : LogsenseVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Logsense"); }
    CString PrintHeader() override { return NativeHeader("logsenseVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "logsenseVrk3Morvale.val"; }

    // Guarded rewrites: the pointer and length walks over the generation-3 device status page, the
    // error events with each event's header, the device status values, a longer streaming run.
    i16 ParameterPointer(ui16 n) override;
    i16 AllocationLength(ui16 n) override;
    i16 LastErrorEvents(ui16 n) override;
    i16 DeviceStatus(ui16 n) override;
    i16 PeculiarBehavior(ui16 n) override;
};
