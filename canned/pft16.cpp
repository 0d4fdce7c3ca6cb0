#include "canned/pft16.h"

#include <memory>

#include "canned/canned_constants.h"
#include "platform/crt/rand.h"

namespace {

constexpr DWORD kMarker = 0x50;
constexpr int kReferenceBytes = 65535;

}  // namespace

CPFT16TestObj::CPFT16TestObj(int nMode) : CFunctionalTestObj(nMode, "16 - Write/Read/Append Records.") {
    if (nMode == 0) {
        m_nOuterCount = 32;
        m_nInnerFactor = 13;
    } else if (nMode == 1) {
        m_nOuterCount = 100;
        m_nInnerFactor = 25;
    }
}

int CPFT16TestObj::Fail(int nStep, DWORD nPass, DWORD nGroup, DWORD nRecord) {
    ReportFailedStepCounters(m_strStep, nStep,
                             FormatText(" Compress = %d, OuterLoop = %d, InnerLoop = %d.", nPass, nGroup, nRecord));
    return 0;
}

int CPFT16TestObj::StartTests(int nLevel, CTestBuffer& buffer, CTestLog& log) {
    log.LogAtLevel("Start WriteReadAppend Tests.", 1);
    m_strProductId = buffer.GetInquiryProductId();
    return nLevel <= 1 ? SubTest1(buffer, log) : 1;
}

int CPFT16TestObj::SubTest1(CTestBuffer& buffer, CTestLog& log) {
    const bool pelmar = IsProduct(kProductPelmar);
    BYTE* data = buffer.GetData(0x100000);
    CTestUnitReadyCdb tur;
    CRewindCdb rewind;
    CModeSense6Cdb sense(0x0F, 1);
    CModeSelect6Cdb select(0x0F, 8);
    CWrite6Cdb write(0);
    CRead6Cdb read(0);
    CWriteFileMarksCdb filemarks(0, 1);
    CSpaceCdb space(1, 1);
    auto send = [&](CCdb& cdb) { return SendStep(cdb, buffer, m_strStep); };
    auto detail = [&](const char* text) { log.LogAtLevel(text, 3); };
    auto detailText = [&](const CString& text) { log.LogTextAtLevel(text, 3); };
    auto good = [&](CCdb& cdb, const CString& failure) { return SendStep(cdb, buffer, m_strStep, failure); };

    log.LogAtLevel("Start WriteReadAppend Tests.", 2);
    log.LogLine("Start WriteReadAppend Tests.");
    send(tur);
    send(tur);
    SetProgress(5);
    detail("Rewind.");
    log.LogLine("Rewinding.");
    if (!send(rewind)) return Fail(0);
    log.LogLine("Start Test.");

    int n = 1;
    detail("Mode Sense/Select Compression off.");
    if (!send(sense)) return Fail(n);
    select.CopyModeData(sense);
    if (HasRawErrorRates() && !RawErrorRatesStep(buffer, log, true, m_strStep)) return Fail(n);
    ++n;
    detail("Log Select to clear retries.");
    CLogSelectCdb logSelect(1);
    if (!send(logSelect)) return Fail(n);

    // The reference: every data record is its front part with the record's identifier in bytes 0-3.
    crt::srand(1);
    for (int i = 4; i < kReferenceBytes; ++i) data[i] = static_cast<BYTE>(crt::rand() % 256);
    auto reference = std::make_unique<CTestData>(data, kReferenceBytes);

    for (DWORD pass = 0; pass < 2; ++pass) {
        detailText(FormatText("Compress toggle loop = %d.", pass));
        if (!pelmar) {
            select.BufferModeOn();
            if (pass == 0) select.CompressionOn();
            else select.CompressionOff();
            detail("Mode Select Toggle Compression.");
            if (!good(select, " Failed - Mode Select Compression.")) return Fail(n, pass);
        }
        ++n;
        detail("Write 1 File Mark.");
        filemarks.SetCount(0, 1);
        if (!good(filemarks, " FAILED - Issue Write 1 File Mark")) return Fail(n, pass);

        for (DWORD group = 1; group <= m_nOuterCount; ++group) {
            const DWORD size = 256 * group;
            const DWORD shortSize = 2 + 2 * group;
            const DWORD records = m_nInnerFactor * group;
            auto failHere = [&](DWORD record = 0) { return Fail(n, pass, group, record); };
            detailText(FormatText("Outer loop = %d.", group));
            SetProgress(static_cast<int>(group * 90.0 / m_nOuterCount + 5.0));

            ++n;
            detail("Write 1 0x50 byte record.");
            write.SetVariable(data, kMarker, static_cast<DWORD>(n));
            if (!good(write, FormatText(" Failed Issue Write6, variable block size = 0x%X.", kMarker))) return failHere();
            // The marker's filemark and the group's closing pair go to the medium unbuffered.
            auto unbufferedFilemarks = [&](DWORD count, const char* line, const char* failure) {
                ++n;
                detail("Mode Select Buffered Mode off.");
                select.BufferModeOff();
                if (!good(select, " Failed - Mode Select, Buffered Mode Off.")) return false;
                ++n;
                detail(line);
                filemarks.SetCount(0, count);
                if (!good(filemarks, failure)) return false;
                ++n;
                detail("Mode Select Buffered Mode on.");
                select.BufferModeOn();
                return good(select, " Failed - Mode Select, Buffered Mode On.") != 0;
            };
            if (!unbufferedFilemarks(1, "Write 1 File Mark.", " FAILED - Issue Write 1 File Mark")) return failHere();

            const DWORD firstId = static_cast<DWORD>(n) + 1;
            for (DWORD i = 1; i <= records; ++i) {
                detailText(FormatText("Inner loop = %d.", i));
                detailText(FormatText("Issue Write6 1 V 0x%X with pseudo random data.", size));
                ++n;
                write.SetVariable(data, size, static_cast<DWORD>(n));
                if (!good(write, FormatText(" Failed Write6, variable block 0x%X.", size))) return failHere(i);
            }
            detailText(FormatText("Issue Write6 1 V 0x%X with pseudo random data.", shortSize));
            ++n;
            write.SetVariable(data, shortSize, static_cast<DWORD>(n));
            if (!good(write, FormatText(" Failed Write6, variable block 0x%X.", shortSize))) return failHere();

            if (!unbufferedFilemarks(2, "Write 2 File Mark.", " FAILED - Issue Write 2 File Marks")) return failHere();

            // Back over the new pair, the group's mark and the last mark before the group.
            ++n;
            detail("Backspace 4 Filemarks.");
            space.SetCount(1, -4);
            if (!good(space, " Failed - Space -4 Filemarks.")) return failHere();
            ++n;
            detail("Space 1 Filemark.");
            space.SetCount(1, 1);
            if (!good(space, " Failed - Space 1 Filemark.")) return failHere();
            ++n;
            detailText(FormatText("Read6 1 V 0x%X with pseudo random data.", kMarker));
            read.SetVariable(data, kMarker);
            if (!good(read, FormatText(" Failed - Issue Read6, variable block size = 0x%X.", kMarker))) return failHere();
            ++n;
            detail("Space 1 Filemark.");
            space.SetCount(1, 1);
            if (!good(space, " Failed - Space 1 Filemark.")) return failHere();

            // The data records and the short one, identifiers in the order written.
            for (DWORD i = 1; i <= records + 1; ++i) {
                const bool last = i > records;
                const DWORD length = last ? shortSize : size;
                const DWORD expected = firstId + i - 1;
                const DWORD record = last ? 0 : i;
                detailText(FormatText("Read6 1 V 0x%X with pseudo random data.", length));
                ++n;
                read.SetVariable(data, length);
                if (!good(read, FormatText(" Failed - Issue Read6, variable block size = 0x%X.", length)))
                    return failHere(record);
                detail("Compare block ID with expected ID.");
                const DWORD id = GetDataTag(read);
                if (id != expected) {
                    AppendText(m_strStep, " Failed comparing Read ID to Written ID.");
                    AppendText(m_strStep, FormatText(" Failed - Written ID = 0x%X, Read ID = 0x%X.", expected, id));
                    return failHere(record);
                }
                if (last) break;
                detail("Compare full block ID with written block.");
                reference->StampRecords(1, static_cast<int>(length), expected);
                if (!reference->StartsWith(data, static_cast<int>(length))) {
                    DWORD at = 0;
                    while (at < length && reference->m_Bytes[at] == data[at]) ++at;
                    AppendText(m_strStep, " Failed comparing Read block to Written block.");
                    AppendText(m_strStep, FormatText(" Failed - Written[%d] = 0x%X, Read[%d] = 0x%X.", at,
                                                     reference->m_Bytes[at], at, data[at]));
                    return failHere(record);
                }
            }

            // Two marks written over the group's closing pair; the next group follows them.
            detail("Write 1 File Mark.");
            for (int mark = 0; mark < 2; ++mark) {
                ++n;
                filemarks.SetCount(0, 1);
                if (!good(filemarks, " FAILED - Issue Write 1 File Marks")) return failHere();
            }
        }
    }

    if (!pelmar) {
        detail("Get Log Sense Errors.");
        CLogSenseCdb writeErrors(0x02, 0x40);
        if (!good(writeErrors, " Failed - Issue Log Sense Write Error.")) return Fail(n);
        CLogSenseCdb readErrors(0x03, 0x40);
        if (!good(readErrors, " Failed - Issue Log Sense Read Error.")) return Fail(n);
        log.LogLine(ErrorSummary(writeErrors, true));
        log.LogLine(ErrorSummary(readErrors, false));
        if (HasRawErrorRates() && !RawErrorRatesStep(buffer, log, false, m_strStep)) return Fail(n);
    }

    ++n;
    detail("Rewind.");
    log.LogLine("Rewinding.");
    if (!send(rewind)) return Fail(n);
    log.LogLine(FormatText("# Steps = %d.", n));
    log.LogLine("WriteReadAppend Tests.");
    return 1;
}
