/*
 * Measures how well a tape drive compresses by writing records whose compressibility is controlled
 * through the mix of a fixed pattern and random bytes. StartTest identifies the product, Setup
 * rewinds, switches compression on and clears the counters, and TestPass then loops over record
 * sizes and ratios. For each pair SetBuffer builds the data, the records go out and come back, and
 * CheckRatio judges the log page fetched after each phase. The product string chooses both the
 * data recipe and the limits, so it must be stored before the loops start. Step number and step
 * text are members shared by Setup, TestPass and CheckRatio.
 */
#include "canned/compression.h"

#include <cstring>

#include "canned/canned_constants.h"
#include "device/device.h"
#include "platform/afx/core/afxmsgbox.h"

namespace {

// A product in neither group still gets the base pattern from SetBuffer, but no random bytes on
// top for ratios 1.0 to 8.0.
bool InGroupA(const CString& product) {
    return product == kProductVrk1 || product == kProductTq4080 || product == kProductTq80 || product == kProductVrk80;
}

bool InGroupB(const CString& product) {
    return product == kProductTq160 || product == kProductVrkM2 || product == kProductVrk1Plus;
}

}  // namespace

// The loop line takes one value, so just the first counter given to ReportFailedStep shows: a
// failure at record 255 prints 0xFF.
CSysPerfTest::CSysPerfTest() : CFrameTestObj(-1, "", " LoopCount = 0x%X.", "Start Test.", 1) {
    m_strName = "Compression Test";
}

bool CSysPerfTest::IsGroupA() const { return InGroupA(m_strProductId); }

bool CSysPerfTest::IsGroupB() const { return InGroupB(m_strProductId); }

void CSysPerfTest::SetBuffer(double dRatio, BYTE* pData, UINT nLength, const CString& product) {
    // The flag belongs to the object, so the seed of 1 replaces TestPass's seed of 2 on the first
    // fill; later record sizes continue the sequence that seed 2 started.
    if (!m_bSeeded) {
        SeedPattern(1);
        m_bSeeded = 1;
    }
    const bool a = InGroupA(product);
    const bool b = InGroupB(product);
    const bool plus = product == kProductVrk1Plus;
    const bool tq = product == kProductTq160 || product == kProductVrkM2;
    // The base pattern, then random bytes at each stride in turn (for the products it names).
    auto fill = [&](const BYTE* pattern, UINT patternLength, std::initializer_list<std::pair<bool, UINT>> strides) {
        // The pattern must go down first, since it would overwrite the random bytes. With 0x10000
        // bytes and the 12-byte pattern, 5461 copies cover 65532 bytes and the last 4 keep their
        // earlier contents unless a stride hits them.
        RepeatPattern(pData, nLength, pattern, patternLength);
        // The strides share one generator, so their order is part of the recipe. For ratio 1.0,
        // group A uses 2 and 3, which leaves the pattern at offsets 1 and 5 of every 6 bytes.
        for (const auto& [when, stride] : strides)
            if (when) SprinkleRandom(pData, nLength, stride);
    };
    const double r = dRatio;
    // Exact comparison of doubles works because m_dRatios is initialised with the same literals. A
    // new ratio in that table needs a branch here as well.
    if (r == 0.9) SprinkleRandom(pData, nLength, 1);
    else if (r == 1.0) fill(kPattern15, 15, {{a, 2}, {b, 2}, {a, 3}, {b, 5}});
    else if (r == 2.0) fill(kPattern15, 15, {{a, 16}, {b, 5}, {a, 58}, {plus, 150}, {tq, 43}});
    else if (r == 3.0) fill(kPattern12, 12, {{a, 25}, {plus, 8}, {tq, 9}, {plus, 95}});
    else if (r == 4.0) fill(kPattern12, 12, {{a, 38}, {b, 12}, {a, 2400}, {b, 80}});
    else if (r == 5.0) fill(kPattern12, 12, {{a, 49}, {b, 18}, {a, 1821}, {b, 80}});
    else if (r == 6.0) fill(kPattern12, 12, {{a, 63}, {b, 20}, {a, 505}, {b, 210}});
    else if (r == 8.0) fill(kPattern12, 12, {{a, 87}, {b, 30}, {a, 3961}, {b, 400}});
    else if (r == 29.0) std::memset(pData, 0, nLength);
    else AfxMessageBox("PROGRAM ERROR:CSysPerfTest::SetBuffer():Unhandled compression ratio", MB_OK);
}

// Replaces the frame's StartTest, so there is no level gate: the level is ignored and the whole
// test runs whatever its value.
int CSysPerfTest::StartTest(int, CTestBuffer& buffer, CTestLog& log) {
    log.LogAtLevel(m_pszStartLine, 1);
    m_strProductId = buffer.GetInquiryProductId();
    if (IsProduct(kProductUltraVrk1)) {
        log.LogLine("HVRK220 is not supported!");
        return 0;
    }
    SetProgress(5);
    if (Setup(0, buffer, log) != 1) return 0;
    return TestPass(0, buffer, log);
}

int CSysPerfTest::Setup(int, CTestBuffer& buffer, CTestLog& log) {
    FrameCdbs c(1);
    auto fail = [&]() {
        ReportFailedStep(log, m_strStepText, m_nStep, 0);
        return 0;
    };
    LogOpeningLine(log, "Start Setup.");
    // The results are ignored because a drive reports a pending unit attention on the next
    // command, and that should not fail the rewind.
    SendTwoTestUnitReady(c, buffer, m_strStepText);
    m_nStep = 0;
    if (!RewindStep(c, buffer, log, m_strStepText)) return fail();
    log.LogAtLevel("Mode Sense/Select Compression on.", 3);
    m_nStep = 1;
    if (!SenseCompressionPage(c, buffer, m_strStepText)) return fail();
    log.LogAtLevel("Mode Select.", 3);
    // The failure text says "off" although compression is being switched on.
    if (!SelectCompression(c, buffer, m_strStepText, true, false, " Failed Compression off")) return fail();
    m_nStep = 2;
    if (!ClearLogStep(c, buffer, log, m_strStepText)) return fail();
    log.LogLine("Completed Setup.");
    return 1;
}

int CSysPerfTest::TestPass(int, CTestBuffer& buffer, CTestLog& log) {
    CRewindCdb rewind;
    CLogSelectCdb logSelect(1);
    CLogSenseCdb page(0x32, 0x40);
    CWrite6Cdb write(0);
    CRead6Cdb read(0);
    CWriteFileMarksCdb marks(0, 0);
    BYTE* data = buffer.GetData(0x100000);
    auto fail = [&](int nLoop) {
        ReportFailedStep(log, m_strStepText, m_nStep, nLoop);
        return 0;
    };
    auto send = [&](CCdb& cdb, const char* failure) {
        if (SendStep(cdb, buffer, m_strStepText)) return 1;
        if (failure) AppendText(m_strStepText, failure);
        return 0;
    };
    const bool verbose = log.m_nVerbosity >= 3;

    LogOpeningLine(log, "Start TestPass.");
    m_nStep = 0;
    bool stopped = false;
    for (int s = 0; s < m_nRecordSizeCount && !stopped; ++s) {
        const DWORD size = m_nRecordSizes[s];
        // The integer arithmetic gives 20, 35, 50, 65 and 80 percent for the five sizes.
        SetProgress((s + 1) * 90 / 6 + 5);
        SeedPattern(2);
        write.SetVariable(data, 0x10000, 0);
        // Draws 65530 values from the generator, so changing this range also shifts the random
        // bytes SetBuffer places for later record sizes.
        FillPattern(data, 4, m_nPrefillEnd, 256);
        log.LogLine("Start Write loop.");
        for (int r = 0; r < m_nRatioCount; ++r) {
            const double ratio = m_dRatios[r];
            SetBuffer(ratio, data, size, m_strProductId);
            if (g_bUserAbort) {
                stopped = true;
                break;
            }
            log.LogAtLevel("Log Select to clear.", 3);
            ++m_nStep;
            // Clearing the counters for each ratio keeps the previous ratio's records out of the
            // figures CheckRatio reads.
            if (!send(logSelect, nullptr)) return fail(0);
            for (int k = 0; k < kRecords; ++k) {
                if (verbose) log.LogLine(FormatText("Write6 1 V 0x%X block.", size));
                // Each record takes a step number of its own, while the log senses share the
                // preceding one. An uninterrupted ratio uses 2004 steps: 1 + 1000 + 1 + 1 + 1000 +
                // 1.
                ++m_nStep;
                write.SetVariable(data, size, 0);
                if (!SendStep(write, buffer, m_strStepText)) {
                    // The whole byte is compared, so this matches the end-of-medium bit with sense
                    // key 0; 0x4D, the same bit with another key, takes the other text. As k
                    // counts from 0, it equals the number of records already written.
                    if (SenseByte2(write) == m_nEomSenseByte)
                        AppendText(m_strStepText, FormatText("Unexpected EOM after 0x%X records.", k));
                    else
                        AppendText(m_strStepText, FormatText(" FAILED - Issue Write6 1 V 0x%X block into EOM.", size));
                    return fail(k);
                }
                // Leaves just the record loop. The flush, log sense, rewind, one read and the
                // final rewind still follow before the outer loops stop, so the tape ends up
                // rewound.
                if (g_bUserAbort) break;
            }
            log.LogAtLevel("WriteFileMarkZero.", 3);
            ++m_nStep;
            // A WRITE FILEMARKS with a count of zero writes no mark but makes the drive put its
            // buffered records on tape before the page is read.
            if (!send(marks, nullptr)) return fail(0);
            if (!send(page, " Failed - Issue Log Sense Compression.")) return fail(0);
            log.LogLine(kCannedSeparator);
            CheckRatio(log, page, true, s, ratio);
            log.LogAtLevel("Rewind.", 3);
            ++m_nStep;
            if (!send(rewind, nullptr)) return fail(0);

            log.LogAtLevel("Start Read tests, 1000 records.", 3);
            for (int k = 0; k < kRecords; ++k) {
                if (verbose) log.LogLine(FormatText("Read6 1 V 0x%X block.", size));
                ++m_nStep;
                // The reads land in the same area the records were written from, which is why
                // SetBuffer has to build the data again for each ratio.
                read.SetVariable(data, size);
                if (!SendStep(read, buffer, m_strStepText)) {
                    // Whatever the sense: the records were all written.
                    m_strStepText = FormatText("Unexpected FM after 0x%X records.", k);
                    return fail(k);
                }
                if (g_bUserAbort) break;
            }
            if (!send(page, " Failed - Issue Log Sense Compression.")) return fail(0);
            log.LogLine(kCannedSeparator);
            CheckRatio(log, page, false, s, ratio);
            log.LogAtLevel("Rewind.", 3);
            ++m_nStep;
            if (!send(rewind, nullptr)) return fail(0);
            if (g_bUserAbort) {
                stopped = true;
                break;
            }
        }
    }
    log.LogLine("Completed Write Tests.");
    // A user abort also arrives here and returns 1; a failed command is what makes the result 0.
    return 1;
}

void CSysPerfTest::CheckRatio(CTestLog& log, const CLogSenseCdb& page, bool bWrite, int s, double dRatio) {
    const DWORD size = m_nRecordSizes[s];
    double expected = dRatio;
    if (IsGroupB()) {
        // Tested before the size, so group B at 29.0 expects 29 down to 25 as s goes from 0 to 4.
        // Its other ratios change only at the 0x1000 size, where 2.0 becomes 1.9.
        if (dRatio == 29.0) expected = 29 - s;
        else if (s == 4) expected = dRatio * 0.95;
    }
    log.LogLine(FormatText(bWrite ? "RecordSize = 0x%X, expected WriteRatio = %.2f"
                                  : "RecordSize = 0x%X, expected ReadRatio = %.2f",
                           size, expected));
    // The page counts in hundredths: a counter of 200 is a ratio of 2.00.
    const float measured = static_cast<float>(page.GetCompressionCounter(bWrite ? 1 : 0) * 0.01);
    log.LogLine(FormatText(bWrite ? "   WriteCompression = %.2f" : "   ReadCompression = %.2f", measured));
    const double q = measured / expected;
    const bool m2 = IsProduct(kProductVrkM2);
    // The limits apply to the quotient, not the difference. Measured 4.25 against 4.0 gives
    // 1.0625, which is out for most products but within the wider band of kProductVrkM2.
    if (q < (m2 ? 0.9 : 0.95) || q > (m2 ? 1.75 : 1.05)) {
        // Reported; the test goes on and its verdict does not change.
        m_strStepText = FormatText(bWrite ? "Out of expected limited, expected Wratio of %.2f, received %.2f"
                                          : "Out of expected limited, expected Rratio of %.2f, received %.2f",
                                   dRatio, measured);
        ReportFailedStep(log, m_strStepText, m_nStep, 0);
    }
    const LONGLONG host = page.GetCompressionCounter(4);
    const LONGLONG tape = page.GetCompressionCounter(5);
    // A zero tape count gives 0.0 instead of a division by zero. This second ratio is logged for
    // comparison and plays no part in the limits above.
    const double calculated = tape ? static_cast<double>(host) / static_cast<double>(tape) : 0.0;
    log.LogLine(FormatText("  CalculatedRatio = %.3f", calculated));
    log.LogLine(FormatText("  Percent difference = %.1f", (measured - calculated) / measured * 100));
}
