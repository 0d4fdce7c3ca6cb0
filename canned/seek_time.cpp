/*
 * Lays down a run of equal blocks on the tape, then times LOCATE commands to evenly spaced block
 * positions and logs the times as a table. Run shows the parameters dialog, prints the accepted
 * values and hands over to RunSeeks, which prepares the drive, writes, seeks and reports. The
 * dialog's limits matter to RunSeeks, which divides by the block size, the location count and the
 * blocks per location without checking them. Commands go through SendCommand, whose failure text
 * stays in one shared string until a caller logs it.
 */
#include "canned/seek_time.h"

#include <algorithm>
#include <climits>

#include "canned/canned_constants.h"
#include "device/device.h"
#include "platform/afx/core/afxtime.h"
#include "platform/win32/timing.h"

// --- the parameters dialog ------------------------------------------------------------------------

CSeekTestParameters::CSeekTestParameters(CWnd* pParent) : CDialog(IDD_SEEK_TEST_PARAMETERS, pParent) {}

// The fields are exchanged in order of dependence: the block size limits the number of locations,
// and both limit the data amount. When values are being saved, a failed DDV check throws, so the
// later limits are computed from entries already accepted.
void CSeekTestParameters::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SEEK_BLOCK_SIZE, m_nBlockSize);
    // A larger block would overrun the run's 64 KB data area; 0 divides by zero.
    DDV_MinMaxUInt(pDX, m_nBlockSize, 1, CSeekTimeTest::kMaxBlockSize);
    DDX_Check(pDX, IDC_SEEK_FROM_BOT, m_bFromBot);
    DDX_Check(pDX, IDC_SEEK_FROM_EOD, m_bFromEod);
    DDX_Check(pDX, IDC_SEEK_FROM_MIDPOINT, m_bFromMidpoint);
    DDX_Text(pDX, IDC_SEEK_PASSES, m_nPasses);
    DDV_MinMaxInt(pDX, m_nPasses, 1, CSeekTimeTest::kMaxPasses);
    DDX_Check(pDX, IDC_SEEK_USE_LOCATE, m_bUseLocate);
    DDX_Check(pDX, IDC_SEEK_USE_SPACE, m_bUseSpace);
    // The run counts its blocks in 32 bits, and each location needs one block at least: no more
    // locations than the largest data amount holds blocks, and a data amount of at least one block
    // per location whose block count does not wrap.
    const ULONGLONG blockSize = std::max<ULONGLONG>(m_nBlockSize, 1);
    // The most blocks that the largest KB entry can hold, capped at 32 bits. With 65536-byte
    // blocks that is 4294967295 x 1024 / 65536 = 67108863; with 1-byte blocks the cap applies.
    const ULONGLONG mostBlocks = std::min<ULONGLONG>(ULONGLONG(UINT_MAX) * 1024 / blockSize, UINT_MAX);
    DDX_Text(pDX, IDC_SEEK_LOCATIONS, m_nLocations);
    DDV_MinMaxInt(pDX, m_nLocations, 1, static_cast<int>(std::min<ULONGLONG>(mostBlocks, INT_MAX)));
    DDX_Text(pDX, IDC_SEEK_DATA_AMOUNT, m_nDataAmountKb);
    const ULONGLONG locations = static_cast<ULONGLONG>(std::max(m_nLocations, 1));
    // Rounded up, so that a partial KB still leaves room for the last location: 3 locations of 512
    // bytes need 1536 bytes, hence 2 KB.
    const ULONGLONG leastKb = (blockSize * locations + 1023) / 1024;
    // The largest KB value whose byte count stays below 2^32 blocks. For 512-byte blocks it is
    // 2147483647 KB; for 65536-byte blocks the 32-bit field itself is the limit.
    const ULONGLONG mostKb = std::min<ULONGLONG>(((ULONGLONG(1) << 32) * blockSize - 1) / 1024, UINT_MAX);
    DDV_MinMaxUInt(pDX, m_nDataAmountKb, static_cast<UINT>(std::min(leastKb, mostKb)), static_cast<UINT>(mostKb));
}

// --- the test ---------------------------------------------------------------------------------------

CSeekTimeTest::CSeekTimeTest() { m_strName = "Seek Time Test"; }

// Works on a copy of the parameters held by the dialog, so leaving it by anything but OK changes
// nothing here. The widening before the multiplication by 1024 keeps amounts of 4 GiB and more
// from wrapping.
void CSeekTimeTest::EditParameters() {
    CSeekTestParameters dlg(nullptr);
    dlg.m_nBlockSize = m_nBlockSize;
    dlg.m_nDataAmountKb = static_cast<UINT>(m_nDataAmount / 1024);
    dlg.m_nPasses = m_nTestPasses;
    dlg.m_nLocations = m_nSeekLocations;
    dlg.m_bFromBot = m_bFromBot;
    dlg.m_bFromEod = m_bFromEod;
    dlg.m_bFromMidpoint = m_bFromMidpoint;
    dlg.m_bUseLocate = m_bUseLocate;
    dlg.m_bUseSpace = m_bUseSpace;
    if (dlg.DoModal() != IDOK) return;
    m_nBlockSize = dlg.m_nBlockSize;
    m_nDataAmount = static_cast<ULONGLONG>(dlg.m_nDataAmountKb) * 1024;
    m_nTestPasses = dlg.m_nPasses;
    m_nSeekLocations = dlg.m_nLocations;
    m_bFromBot = dlg.m_bFromBot;
    m_bFromEod = dlg.m_bFromEod;
    m_bFromMidpoint = dlg.m_bFromMidpoint;
    m_bUseLocate = dlg.m_bUseLocate;
    m_bUseSpace = dlg.m_bUseSpace;
}

CString CSeekTimeTest::FormatParameters() const {
    CString text;
    text.Format("Block Size  = %d\n", m_nBlockSize);
    text.AppendFormat("Total write data amount = %d KB\n", static_cast<DWORD>(m_nDataAmount / 1024));
    // The line says passes; the number is that of the seek locations.
    text.AppendFormat("Number of Locate/Space passes %d\n", m_nSeekLocations);
    text.AppendFormat("Number of test passes = %d\n", m_nTestPasses);
    text.AppendFormat("Use Locate = %d\n", m_bUseLocate ? 1 : 0);
    text.AppendFormat("Use Space  = %d\n", m_bUseSpace ? 1 : 0);
    text.AppendFormat("Seek from BOT  = %d\n", m_bFromBot ? 1 : 0);
    text.AppendFormat("Seek from midpoint  = %d\n", m_bFromMidpoint ? 1 : 0);
    text.AppendFormat("Seek from EOT  = %d\n", m_bFromEod ? 1 : 0);
    return text;
}

// The text is written only on failure, so it keeps the latest failure across later successes. An
// expected status of 0xFF waives the status check, but the command must still have been carried
// out. A CTestIFException ends here as text and a 0 result, so callers need only test the return
// value.
int CSeekTimeTest::SendCommand(CCdb& cdb, CTestBuffer& buffer, CString& text, int nExpectedStatus) {
    try {
        if (buffer.ExecuteCdb(cdb) && (nExpectedStatus == 0xFF || nExpectedStatus == cdb.m_nStatus)) return 1;
        text = "Failed trying to send " + cdb.GetName();
        text.AppendFormat(" - expected 0x%X SCSI status\n", nExpectedStatus);
        text += DumpCdbResult(cdb);
    } catch (CTestIFException* e) {
        text = CFunctionalTestObj::ExceptionMessage(e) + "\n" + DumpCdbResult(cdb);
    }
    return 0;
}

int CSeekTimeTest::Run(CTestContext& context) {
    if (!context.m_pLog || !context.m_pBuffer) return 0;
    CTestBuffer& buffer = *context.m_pBuffer;
    AppendLogLine(kCannedSeparator);
    AppendLogLine("Starting " + m_strName + GetVersionText());
    CTestUnitReadyCdb tur;
    CString text;
    // Both results are ignored: a drive may answer the first command after a reset or tape change
    // with a unit attention, which must not decide the test.
    SendCommand(tur, buffer, text, 0xFF);
    SendCommand(tur, buffer, text, 0xFF);
    // Cancelling the dialog does not cancel the run; it goes on with the values the object already
    // holds.
    EditParameters();
    AppendLogLine(FormatParameters());
    const int result = RunSeeks(context.m_nLevel, buffer, *context.m_pLog);
    PostProgress(100);
    AppendLogLine(m_strName + (result ? " passed " : " failed "));
    AppendLogLine(kCannedSeparator);
    return result;
}

int CSeekTimeTest::RunSeeks(int, CTestBuffer& buffer, CTestLog& log) {
    CLogSelectCdb logSelect(1);
    CLogSenseCdb writePage(0x02, 0x40);
    CLogSenseCdb readPage(0x03, 0x40);
    CModeSense6Cdb modeSense(0x0F, 0);
    CModeSelect6Cdb modeSelect(0x0F, 0);
    CRewindCdb rewind;
    CTestUnitReadyCdb tur;
    CWrite6Cdb write(0);
    CString text;
    auto send = [&](CCdb& cdb, int expected) { return SendCommand(cdb, buffer, text, expected); };
    // The rewind must end with good status; the two TEST UNIT READY commands after it may return
    // any status but must complete.
    auto rewound = [&]() {
        return send(rewind, 0) && send(tur, 0xFF) && send(tur, 0xFF);
    };

    SetProgress(5);
    if (!send(logSelect, 0)) return 0;
    // Cut down to whole blocks, since the write loop sends only full ones: 10240 bytes in
    // 3000-byte blocks become 9000.
    m_nDataAmount = m_nDataAmount / m_nBlockSize * m_nBlockSize;
    if (!send(tur, 0xFF) || !send(tur, 0xFF)) return 0;
    log.LogLine("Rewinding");
    if (!rewound()) return 0;
    if (!send(modeSense, 0)) return 0;
    // The drive's current page is the starting point, and the two settings are changed on top of
    // it, so the copy has to come first. With compression off, the tape used per location does not
    // depend on how well the data compresses.
    modeSelect.CopyModeData(modeSense);
    modeSelect.BufferModeOn();
    modeSelect.CompressionOff();
    if (!send(modeSelect, 0)) return 0;

    const DWORD blocks = static_cast<DWORD>(m_nDataAmount / m_nBlockSize);
    // The defaults give 1073741824 / 65536 = 16384 blocks and 1024 per location, so the targets
    // are 0, 1024, up to 15360. A remainder is written but never sought: 10 blocks over 4
    // locations give targets 0, 2, 4 and 6. There must be at least one block per location, as the
    // write loop divides by this value.
    const DWORD perLocation = blocks / static_cast<DWORD>(m_nSeekLocations);
    AppendLogLine(FormatText("Write %5d Kbytes using block size = %d", static_cast<DWORD>(m_nDataAmount / 1024),
                             m_nBlockSize));
    BYTE* data = buffer.GetData(0x100000);
    for (DWORD b = 0; b < blocks; ++b) {
        // The last argument changes once per location: with 1024 blocks each, blocks 0 to 1023
        // pass 0 and block 1024 passes 1.
        write.SetVariable(data, m_nBlockSize, b / perLocation);
        if (send(write, 0)) continue;
        if (write.m_Sense.Parsed().Is(SENSE_EARLY_WARNING)) {
            // The seeks run on what was written.
            log.LogLine("Reached EOM while writing");
            break;
        }
        // A write that fails for another reason than early warning ends the run before any seek.
        AppendLogLine(text + "\n");
        return 0;
    }

    // Sized for kMaxPasses, whatever the chosen count, because TimeAt uses that as its stride:
    // location 2, row 3, pass 1 is element (2 x 6 + 3) x 50 + 1 = 751. Combinations that are not
    // run keep 0.0.
    std::vector<double> times(static_cast<size_t>(m_nSeekLocations) * 6 * kMaxPasses, 0.0);
    const int passes = std::min(m_nTestPasses, kMaxPasses);
    // The order here fixes the row number, method x 3 + start, and must match the label arrays of
    // the report: Locate from the midpoint is row 4.
    const int methodOn[2] = {m_bUseSpace, m_bUseLocate};
    const int startOn[3] = {m_bFromBot, m_bFromMidpoint, m_bFromEod};
    bool failed = false;
    for (int pass = 0; pass < passes && !failed && !g_bUserAbort; ++pass) {
        for (int method = 0; method < 2 && !failed && !g_bUserAbort; ++method) {
            if (!methodOn[method]) continue;
            for (int start = 0; start < 3 && !failed && !g_bUserAbort; ++start) {
                if (!startOn[start]) continue;
                DWORD position = 0;
                // The tape returns to the start point before every location, so a time measures
                // the way from there and not from the previous target.
                for (int location = 0; location < m_nSeekLocations && !g_bUserAbort; ++location) {
                    if (start == 0) {
                        log.LogLine("Rewinding");
                        failed = !rewound();
                    } else if (start == 2) {
                        log.LogLine("Space to EOD");
                        // Code 3 of the SPACE command means end of data; the count plays no part.
                        CSpaceCdb space(3, 0);
                        failed = !send(space, 0);
                        if (failed) text = "Trying to position to EOD\n" + text;
                    } else {
                        // This falls on a target itself: with 16 locations of 1024 blocks it is
                        // 8192, so the seek to location 8 begins where it ends.
                        const DWORD middle = static_cast<DWORD>(m_nSeekLocations / 2) * perLocation;
                        AppendLogLine(FormatText("Locate to position %d", middle));
                        CLocateCdb locate(0, middle);
                        failed = !send(locate, 0);
                        if (failed) text = "Trying to position to Middle of data set\n" + text;
                    }
                    if (failed) break;

                    // Only the seek itself is timed: the move to the start point is done.
                    const CTime startTime = CTime::GetCurrentTime();
                    LARGE_INTEGER frequency{}, begin{}, end{};
                    const bool counter = QueryPerformanceFrequency(&frequency) && QueryPerformanceCounter(&begin);
                    AppendLogLine(FormatText("Locate to position %d", position));
                    CLocateCdb seek(0, position);
                    if (!send(seek, 0)) {
                        failed = true;
                        break;
                    }
                    double seconds;
                    // Ticks divided by ticks per second: 25000000 ticks at 10 MHz are 2.5 seconds.
                    // Without a counter the clock gives whole seconds, and 0 is raised to 1 so
                    // that the entry differs from a seek that was not run.
                    if (counter && frequency.QuadPart != 0 && QueryPerformanceCounter(&end)) {
                        seconds = static_cast<double>(end.QuadPart - begin.QuadPart) /
                                  static_cast<double>(frequency.QuadPart);
                    } else {
                        const LONGLONG whole = (CTime::GetCurrentTime() - startTime).GetTotalSeconds();
                        seconds = whole == 0 ? 1.0 : static_cast<double>(whole);
                    }
                    TimeAt(times, location, method * 3 + start, pass) = seconds;
                    position += perLocation;
                }
            }
        }
        // Five passes report 5, 24, 43, 62 and 81; the end of the run sets 100.
        SetProgress(95 * pass / m_nTestPasses + 5);
    }
    // A failed seek does not suppress the report: the times gathered so far are still printed.
    if (failed) AppendLogLine(text);

    log.LogLine("Seek search times in seconds,,");
    CString header = "Type  ,Start,Pass#,Location->,";
    for (int location = 0; location < m_nSeekLocations; ++location) header.AppendFormat("%6d,", location);
    AppendLogLine(header);
    static const char* const kStartLabels[3] = {" bot ,", " mid ,", " eot ,"};
    static const char* const kMethodLabels[2] = {"Space ,", "Locate,"};
    // The method varies inside the start point, which puts the Space and Locate rows of one start
    // next to each other.
    for (int start = 0; start < 3; ++start)
        for (int method = 0; method < 2; ++method)
            for (int pass = 0; pass < m_nTestPasses; ++pass) {
                CString row = kMethodLabels[method];
                row += kStartLabels[start];
                row.AppendFormat(" %4d,          ,", pass);
                // Passes beyond kMaxPasses have no place in the table and print as 0.00 instead of
                // being looked up.
                for (int location = 0; location < m_nSeekLocations; ++location)
                    row.AppendFormat("%4.2f,", pass < kMaxPasses ? TimeAt(times, location, method * 3 + start, pass) : 0.0);
                AppendLogLine(row);
            }

    if (!send(writePage, 0)) return 0;
    AppendLogLine(writePage.WriteErrorSummary());
    if (!send(readPage, 0)) return 0;
    AppendLogLine(readPage.ReadErrorSummary());
    if (!send(rewind, 0)) return 0;
    SetProgress(100);
    // The verdict rests on the commands alone; no time is compared with a limit.
    return failed ? 0 : 1;
}
