#include "compliance/framework/compliance_test.h"

#include <cstring>
#include <string>

#include "compliance/framework/zedaz_device.h"
#include "compliance/framework/zedaz_interface.h"
#include "platform/win32/files.h"
#include "platform/win32/timing.h"

namespace {

// The value of an exclusion line read as an unsigned decimal number of 32 bits: leading blanks
// allowed, reading stops at the first non-digit, a number too large for 32 bits reads as all ones.
ui32 exclusionIndex(const CString& value) {
    const char* p = value;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f') ++p;
    uint64_t n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + static_cast<unsigned>(*p - '0');
        if (n > 0xFFFFFFFFull) return 0xFFFFFFFF;
    }
    return static_cast<ui32>(n);
}

// A validation or exclusion file is text of some kilobytes; a file a thousand times larger is none.
constexpr uint64_t kMaxListFileBytes = 16u << 20;

bool openText(CStdioFile& file, const CString& path) {
    return file.Open(path, CFile::modeRead | CFile::typeText | CFile::shareDenyNone);
}

// Why a validation or exclusion file is not opened at all: a FIFO would be waited on, a device read
// without end. "" when it may be opened.
std::string unreadable(const CString& path) {
    return pf::win32::wholeFileProblem(path.GetString(), kMaxListFileBytes);
}

// Whether a first line is UTF-16 text: it starts with a byte-order mark in either byte order, or,
// without one, holds a zero byte in every other place (the high bytes of its characters). Read as
// bytes, such text gives keys and values with a zero byte in every other place, which match nothing.
bool utf16Line(const CString& line) {
    const int n = line.GetLength();
    if (n >= 2 && ((static_cast<BYTE>(line[0]) == 0xFF && static_cast<BYTE>(line[1]) == 0xFE) ||
                   (static_cast<BYTE>(line[0]) == 0xFE && static_cast<BYTE>(line[1]) == 0xFF)))
        return true;
    bool zero = false, evenZero = true, oddZero = true;
    for (int i = 0; i < n; ++i) {
        if (line[i] == '\0')
            zero = true;
        else
            (i % 2 == 0 ? evenZero : oddZero) = false;
    }
    return zero && (evenZero || oddZero);
}

// The two lines of a file that cannot be opened, then the reason when it was not opened for what
// it is ("is a folder, not a file").
void logNotOpened(const char* what, const CString& path, const char* consequence, const std::string& why) {
    log_msg("%s \"%s\"...", what, path.GetString());
    log_msg("\t...not found. Thus, %s", consequence);
    if (!why.empty()) log_msg("%s \"%s\" %s", what, path.GetString(), why.c_str());
}

// Hands fn the lines of an open text file, leading white space removed, empty and "#" lines left
// out, until fn returns false; a UTF-8 byte-order mark before the first line, as editors write it,
// is no part of it. Returns false when the reading stopped before the end: fn said so, or a read
// failed part-way (the lines before it were handed over).
template <class Fn>
bool forEachLine(CStdioFile& file, Fn fn) {
    bool ok = true;
    try {
        CString line;
        bool first = true;
        while (file.ReadString(line)) {
            if (first && line.Left(3) == "\xEF\xBB\xBF") line = line.Mid(3);
            first = false;
            if (line.IsEmpty()) continue;
            line.TrimLeft();
            if (line.IsEmpty() || line[0] == '#') continue;
            if (!fn(line)) {
                ok = false;
                break;
            }
        }
    } catch (CFileException* e) {
        e->Delete();
        ok = false;
    }
    file.Abort();
    return ok;
}

}  // namespace

ComplianceTest::ComplianceTest(ui8 bits)
    : valMap(10),
      mode("DMARW"),
      maxTransfer(zedaz::device::maxTransferLength()),
      testParam(0),
      skipTable{},
      lunBits(bits) {}

ComplianceTest::~ComplianceTest() = default;

i16 ComplianceTest::ResetTester(const char*, const char*, const char*, ui16, i16 armMode, ui32 param) {
    dmarst("A");
    set_exp_status(0);
    set_sense_arming(armMode);
    set_sili(0);
    testParam = param;
    return 0;
}

ExclusionInfo ComplianceTest::GetExclusionFile() { return exclusion; }

void ComplianceTest::ReadValidationFile(CString path) {
    valMap.RemoveAll();
    CStdioFile file;
    if (const std::string why = unreadable(path); !why.empty() || !openText(file, path)) {
        logNotOpened("Val. file", path, "it will not be used", why);
        return;
    }
    log_msg("Using validation file...");
    log_msg("\n...\"%s\"", path);
    bool first = true, utf16 = false;
    bool complete = forEachLine(file, [&](const CString& line) {
        if (first && utf16Line(line)) {
            utf16 = true;
            return false;
        }
        first = false;
        int colon = line.Find(':');
        if (colon < 0) return true;
        CString key = line.Left(colon);
        // The text after the colon without its first character (the opening quote), up to the next
        // quote; without a closing quote the value is empty.
        CString rest = line.Mid(colon + 2);
        int quote = rest.Find('"');
        CString value = quote < 0 ? CString() : rest.Left(quote);
        if (!key.IsEmpty() && !value.IsEmpty() && value.CompareNoCase("NULL") != 0) valMap.SetAt(key, value);
        return true;
    });
    if (utf16) {
        log_msg("...the validation file is UTF-16 text, which is not read; it will not be used");
        return;
    }
    if (!complete) log_msg("...the validation file could not be read to its end; the lines read are used");
}

void ComplianceTest::ReadExclusionFile(CString path) {
    CStdioFile file;
    if (const std::string why = unreadable(path); !why.empty() || !openText(file, path)) {
        logNotOpened("Exclusion file", path, "no tests will be skipped", why);
        return;
    }
    log_msg("\nUsing exclusion file...");
    log_msg("...\"%s\"", path);
    ClearSkipTable();
    const CString testKey = GetExclusionFile().testKey;
    // A damaged line makes the whole file untrustworthy: nothing it excluded so far stays excluded,
    // and nothing after it is read, so the test runs whole.
    bool corrupted = false, first = true, utf16 = false;
    auto damaged = [&](const char* what) {
        log_msg(what);
        log_msg("...the exclusion file has been found to be corrupted");
        ClearSkipTable();
        corrupted = true;
        return false;
    };
    bool complete = forEachLine(file, [&](const CString& line) {
        if (first && utf16Line(line)) {
            utf16 = true;
            return false;
        }
        first = false;
        int colon = line.Find(':');
        CString key = colon < 0 ? CString() : line.Left(colon);
        CString value = colon < 0 ? CString() : line.Mid(colon + 1);
        if (key.IsEmpty() || value.IsEmpty()) return damaged("...found a <KEY> or <VALUE> to be missing//empty//NULL");
        ui32 index = exclusionIndex(value);
        if (index == 0 || index == 0xFFFFFFFF) return damaged("...found a <VALUE> to be assigned a non decimal integer");
        if (key.CompareNoCase(testKey) == 0) {
            log_msg("...skipping test %s index = %d", key, index);
            // An index past the table raises the invalid-argument exception out of the call.
            SkipEntry(index > static_cast<ui32>(kSkipEntries) ? kSkipEntries : static_cast<int>(index)) = 0xFFFF;
        }
        return true;
    });
    if (utf16) {
        log_msg("...the exclusion file is UTF-16 text, which is not read; no tests will be skipped");
        return;
    }
    if (!complete && !corrupted) log_msg("...the exclusion file could not be read to its end; the lines read still apply");
}

void ComplianceTest::LogNotMapped() {
    log_msg(" - This ZEDAZ test does not map into the simulated ZEDAZ interface");
    log_msg(" - This sub-test will therefore be overridden and not used.");
}

ui16& ComplianceTest::SkipEntry(int i) {
    if (i < 0 || i >= kSkipEntries) AfxThrowInvalidArgException();
    return skipTable[i];
}

void ComplianceTest::ClearSkipTable() { std::memset(skipTable, 0, sizeof skipTable); }

i16 ComplianceTest::changeTheLun(ui8) { zedaz::scriptError("\"CZedazInterface::changeTheLun( ui8 theLunToSet )\""); }

void ComplianceTest::power_cycle() {
    for (int i = 0; i < 3; ++i) test_unit_ready();
    static const ui8 kPage[22] = {0x99, 0x00, 0x00, 0x12, 0x00, 0x02};  // power-cycle action, then zeros
    for (ui32 i = 0; i < sizeof kPage; ++i) put_byte("W", i, kPage[i]);
    dmarst("A");
    log_msg(" - START: Simulated power cycle via send diagnostics");
    if (cdb6(0x1D, static_cast<ui8>(lunBits | 0x10), 0, 0, 0x16, 0) != 0) AfxThrowUserException();
    log_msg(" - END: Simulated power cycle via send diagnostics");
    log_msg(" - Wait 15s. for target to power-up");
    Sleep(15000);
}

i16 ComplianceTest::MissedErrorCheck() {
    if (get_error_count() == 0) return 0;
    log_msg("************************************************");
    log_msg("*       Z-EDAZ MISSED REPORTING AN ERROR       *");
    log_msg("*         SEARCH LOG FILE FOR \"ERROR\"          *");
    log_msg("************************************************");
    return 1;
}
