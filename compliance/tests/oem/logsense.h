// LOG SENSE in the OEM layers. The KRT drive lists the drive usage page 0x3C (nine pages), so its
// class walks nine pages in the PPC, SP, page code and pointer tests, reads 13 bytes of page 0x00
// and checks page 0x3C itself; the VQ drive keeps 21 parameters on the error counter pages, so its
// class runs the PC field, pointer, allocation and error counter tests over that layout. Each
// replacement is the native body with the personality's pages.
#pragma once

#include "compliance/tests/native_pages/logsense.h"
#include "compliance/tests/oem/commands.h"

namespace oem {
// The KRT and KRTX drives' pages: the native ones with 0x3C before 0x3E.
extern const logsense::Layout kDriveUsagePages;
// The VQ drive's: the native list, 21 error counter parameters.
extern const logsense::Layout kVqLogPages;
// Page 0x3C read whole (174 bytes): its header, then each parameter's code and its control byte
// (DU and DS where every value byte is 0xFF, DS alone otherwise); of code 0x15 the code only.
void DriveUsageBody(Steps& s);
}  // namespace oem

class LogsenseVrk3Krt : public oem::Krt<LogsenseVrk3Morvale, oem::kLogsense> {
public:
    // Installs the nine pages in place of the native list.
    LogsenseVrk3Krt();

    i16 PpcBit(ui16 n) override;            // 6
    i16 SpBit(ui16 n) override;             // 7
    i16 PageCode(ui16 n) override;          // 9
    i16 ParameterPointer(ui16 n) override;  // 10
    i16 AllocationLength(ui16 n) override;  // 11
    i16 SupportedPages(ui16 n) override;    // 12
    i16 DriveUsage(ui16 n) override;        // 20

    static constexpr int kKrtLogPages = 9;
};

class LogsenseVrk3Vq : public oem::Vq<LogsenseVrk3Morvale, oem::kLogsense> {
public:
    i16 SetAllPcsNonDefault();

    i16 PcField(ui16 n) override;           // 8
    i16 ParameterPointer(ui16 n) override;  // 10
    i16 AllocationLength(ui16 n) override;  // 11
    i16 WriteErrors(ui16 n) override;       // 13
    i16 ReadErrors(ui16 n) override;        // 14
};

using LogsenseVrk3Brix = oem::Brix<LogsenseVrk3Morvale, oem::kLogsense>;
