/*
 * Runs the LOG SENSE sub-tests against a page list that includes the drive usage page. The
 * constructor installs that list for the PPC and SP bit tests, while the page code, parameter
 * pointer and supported pages bodies read oem::kDriveUsagePages directly. The SATA overrides
 * differ in allocation lengths and in the row they send.
 */
#include "compliance/tests/m2krtx/logsense.h"

#include <algorithm>

#include "compliance/tests/oem/logsense.h"

namespace krtx {

// Page 0x00 lists nine pages: 13 bytes, walked to 16 over SATA.
const m2::AllocationPages kScsiAllocationPages{.supportedFull = 13, .driveUsage = true};
const m2::AllocationPages kSataAllocationPages{.supportedFull = 13, .supportedLastSata = 16, .driveUsage = true};

// Made on first use: the native row is a constant of another file.
const generic::Row& LogsenseSataReserved() {
    static const generic::Row row = [] {
        generic::Row r = m2::kLogsenseSataReserved;
        // Byte 8 is the low byte of the CDB's allocation length: a 4-byte header plus nine
        // one-byte page codes makes 13. A change to the page list must also change this and the
        // two constants above.
        r.cdb[8] = 13;
        return r;
    }();
    return row;
}

namespace {
// The array in supportedLogPages carries no length, so this count must come from the same list the
// constructor copies.
int pageCount() { return static_cast<int>(oem::kDriveUsagePages.supported.size()); }
}  // namespace

}  // namespace krtx

LogsenseM2ScsiKrtx::LogsenseM2ScsiKrtx() {
    const std::vector<ui8>& pages = oem::kDriveUsagePages.supported;
    // Replaces whatever list the base constructor left; the object owns this copy.
    supportedLogPages = std::make_unique<ui8[]>(pages.size());
    std::copy(pages.begin(), pages.end(), supportedLogPages.get());
}

i16 LogsenseM2ScsiKrtx::PpcBit(ui16 n) {
    return m2::Run(Context(), n, logsense::kPpcBit,
                   [&](Steps& s) { logsense::PageBitBody(s, supportedLogPages.get(), krtx::pageCount(), false); });
}

i16 LogsenseM2ScsiKrtx::SpBit(ui16 n) {
    // Same body as PpcBit; the last argument selects the SP bit.
    return m2::Run(Context(), n, logsense::kSpBit,
                   [&](Steps& s) { logsense::PageBitBody(s, supportedLogPages.get(), krtx::pageCount(), true); });
}

i16 LogsenseM2ScsiKrtx::PageCode(ui16 n) {
    return m2::Run(Context(), n, logsense::kPageCode, [](Steps& s) { logsense::PageCodeBody(s, oem::kDriveUsagePages); });
}

i16 LogsenseM2ScsiKrtx::ParameterPointer(ui16 n) {
    return m2::Run(Context(), n, logsense::kParameterPointer,
                   [](Steps& s) { logsense::ParameterPointerBody(s, oem::kDriveUsagePages, true); });
}

i16 LogsenseM2ScsiKrtx::AllocationLength(ui16 n) {
    return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                   [](Steps& s) { m2::LogsenseAllocationBody(s, m2::Rule::Exact, krtx::kScsiAllocationPages); });
}

i16 LogsenseM2ScsiKrtx::SupportedPages(ui16 n) {
    return m2::Run(Context(), n, logsense::kSupportedPages,
                   [](Steps& s) { logsense::SupportedPagesBody(s, oem::kDriveUsagePages); });
}

i16 LogsenseM2ScsiKrtx::DriveUsage(ui16 n) { return m2::Run(Context(), n, logsense::kDriveUsage, oem::DriveUsageBody); }

i16 LogsenseM2SataKrtx::ReservedFields(ui16 n) {
    return m2::SataReservedFields(Context(), n, krtx::LogsenseSataReserved());
}

i16 LogsenseM2SataKrtx::FlagLink(ui16 n) {
    // Derived from the row ReservedFields sends, so both commands keep the same length.
    return m2::FlagLink(Context(), n, m2::FlagLinkOf(krtx::LogsenseSataReserved()));
}

i16 LogsenseM2SataKrtx::AllocationLength(ui16 n) {
    return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                   [](Steps& s) { m2::LogsenseAllocationBody(s, m2::Rule::Rounded, krtx::kSataAllocationPages); });
}

// The 13-byte page read with 14 bytes, so that the bridge moves it whole; bytes 0 to 12 are checked.
i16 LogsenseM2SataKrtx::SupportedPages(ui16 n) {
    return m2::Run(Context(), n, logsense::kSupportedPages,
                   [](Steps& s) { logsense::SupportedPagesBody(s, oem::kDriveUsagePages, 14); });
}
