#include "tools/device_reporter.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "shell/main_window.h"

namespace {

constexpr WORD kInquiryTimeout = 300;
constexpr WORD kLogSenseTimeout = 300;
constexpr WORD kRequestSenseTimeout = 30;
constexpr DWORD kInquiryBytes = 255;
constexpr DWORD kLogPageBytes = 8192;

// A drive's answer: the bytes it returned. Fields read only those; a byte the drive did not return
// reads 0.
class Reply {
public:
    explicit Reply(DWORD capacity) : m_Data(capacity, 0) {}
    BYTE* Buffer() { return m_Data.data(); }
    void Received() { m_nGot = std::min<DWORD>(g_pCurrentDevice->GetTransferred(), static_cast<DWORD>(m_Data.size())); }
    DWORD Got() const { return m_nGot; }
    BYTE operator[](size_t i) const { return i < m_nGot ? m_Data[i] : 0; }

    // Bytes from..to (inclusive), each in base 16 with no leading zeros, one after the other.
    CString Hex(size_t from, size_t to) const {
        CString s, b;
        for (size_t i = from; i <= to; ++i) {
            b.Format("%X", (*this)[i]);
            s += b;
        }
        return s;
    }
    // Bytes from..to as characters, trailing blanks removed. Zero bytes are skipped, or with
    // printableOnly every byte outside 0x20-0x7E; without either a zero byte ends the text, as a
    // character string ends there.
    enum class Chars { SkipZeros, PrintableOnly, UpToZero };
    CString Text(size_t from, size_t to, Chars rule) const {
        CString s;
        for (size_t i = from; i <= to; ++i) {
            const BYTE c = (*this)[i];
            if (rule == Chars::UpToZero && c == 0) break;
            if (rule == Chars::SkipZeros && c == 0) continue;
            if (rule == Chars::PrintableOnly && !IsPrintableChar(static_cast<char>(c))) continue;
            s += static_cast<char>(c);
        }
        s.TrimRight(' ');
        return s;
    }

private:
    std::vector<BYTE> m_Data;
    DWORD m_nGot = 0;
};

bool Inquiry(int evpd, int page, Reply& r) {
    const DWORD rc = g_pCurrentDevice->Inquiry(evpd, 0, page, kInquiryBytes, r.Buffer(), 1, kInquiryTimeout);
    r.Received();
    return rc == 0;
}

bool LogSense(int pageControl, int page, int pointer, Reply& r) {
    const DWORD rc = g_pCurrentDevice->LogSense(pageControl, page, pointer, kLogPageBytes, r.Buffer(), 1, kLogSenseTimeout);
    r.Received();
    return rc == 0;
}

// A section's command failed: its message (when it has one) is logged and the report ends.
struct ReportFailed {};

void Line(const char* label, const CString& value) { LogLine(CString(label) + value + "\n"); }
const char* YesNo(bool b) { return b ? "Yes" : "No"; }

bool FirstGroup(int family) { return family >= kFamilyVrk4000 && family <= kFamilyVrkM2; }
bool SecondGroup(int family) { return family >= kFamilyHvrk220 && family <= kFamilyVrkP3; }

// The family, or nothing when a command that decides it failed.
std::optional<int> DetectFamily() {
    Reply c1(kInquiryBytes);
    if (!Inquiry(1, 0xC1, c1)) return kFamilyUnknown;
    switch (c1[4] & 0xF0) {
        case 0x10: return kFamilyTq80;
        case 0x30: return kFamilyTq160;
        case 0x40: return kFamilyVrkM2;
        case 0x50: return kFamilyVrk4000;
        case 0x70: return kFamilyVrk7000;
        case 0xA0: return kFamilyHvrk220;
        case 0xB0: return kFamilyHvrk320;
        case 0xC0: return kFamilyHvrk600;
        case 0xD0: return kFamilyVrkP3;
        case 0x80: {
            // The 80 GB drives of this line have serial numbers beginning P, J, U, S or 0.
            Reply serial(kInquiryBytes);
            if (!Inquiry(1, 0x80, serial)) return std::nullopt;
            const BYTE first = serial[4];
            return first == 'P' || first == 'J' || first == 'U' || first == 'S' || first == '0' ? kFamilyTq80
                                                                                              : kFamilyVrk8000;
        }
        default: break;
    }
    Reply ff(kInquiryBytes);
    if (Inquiry(1, 0xFF, ff)) {
        switch (ff[22] & 0xF0) {
            case 0x00: return kFamilyTq160;
            case 0x10: return kFamilyVrkM2;
            default: return kFamilyTq80;
        }
    }
    Reply standard(kInquiryBytes);
    if (!Inquiry(0, 0, standard)) return std::nullopt;
    const CString product = standard.Text(16, 31, Reply::Chars::UpToZero);
    if (product == "HVRK600") return kFamilyHvrk600;
    if (product == "HVRK320") return kFamilyHvrk320;
    if (product == "UltraVRK1") return kFamilyHvrk220;
    return kFamilyUnknown;
}

const char* const kParsingLines[] = {
    "Parsing for an unknown product\n", "Parsing for an VRK4000 product\n", "Parsing for an VRK7000 product\n",
    "Parsing for an VRK8000 product\n", "Parsing for an TQ80 product\n",    "Parsing for an TQ160 product\n",
    "Parsing for an VRK-M2 product\n",  "Parsing for an HVRK220 product\n", "Parsing for an HVRK320 product\n",
    "Parsing for an HVRK600 product\n", "Parsing for an VRK-P3 product\n",
};

void SerialNumberSection() {
    Reply r(kInquiryBytes);
    if (!Inquiry(1, 0x80, r)) {
        LogLine("Device doesn't support inquiry page code 0x80\n");
        throw ReportFailed{};
    }
    Line("Drive Serial Number -------- : ", r.Text(4, 13, Reply::Chars::SkipZeros));
}

const char* DeviceTypeName(BYTE type) {
    static const char* const kNames[] = {"Direct access device", "Sequential access device", "Printer device",
                                         "Processor device",     "Write once device",        "CD-ROM device",
                                         "Scanner device",       "Optical memory device",    "Medium changer device",
                                         "Communications device"};
    return type < sizeof kNames / sizeof kNames[0] ? kNames[type] : "Unknown";
}

const char* ProductFamilyName(BYTE nibble) {
    switch (nibble) {
        case 0x20: return "40/80 GB (TQ80";
        case 0x30: return "80/160 GB (TQ160)";
        case 0x40: return "160/320 GB (VRK-M2)";
        case 0xA0: return "110/220 GB (HVRK220)";
        case 0xB0: return "160/320 GB (HVRK320)";
        case 0xC0: return "300/600 GB (HVRK600)";
        case 0xD0: return "600/1200 GB (VRK-P3)";
        default: return "Unknown";
    }
}

void StandardInquirySection(int family) {
    Reply r(kInquiryBytes);
    if (!Inquiry(0, 0, r)) {
        LogLine("Device doesn't support standard inquiry data\n");
        throw ReportFailed{};
    }
    Line("Device Type ---------------- : ", DeviceTypeName(r[0] & 0x1F));
    CString ansi;
    ansi.Format("%d", r[2] & 0x1F);
    Line("ANSI Version --------------- : ", ansi);
    Line("Media Chngr Present -------- : ", YesNo(r[6] & 0x08));
    Line("SftRe ---------------------- : ", YesNo(r[7] & 0x01));
    Line("Tagged Command Queuing ----- : ", YesNo(r[7] & 0x02));
    Line("Linked Commands Support ---- : ", YesNo(r[7] & 0x08));
    Line("Synchronous Data Transfers - : ", YesNo(r[7] & 0x10));
    Line("16-bit Data Transfer ------- : ", YesNo(r[7] & 0x20));
    Line("32-bit Data Transfer ------- : ", YesNo(r[7] & 0x40));
    Line("Relative Addressing -------- : ", YesNo(r[7] & 0x80));
    Line("Vendor ID ------------------ : ", r.Text(8, 15, Reply::Chars::UpToZero));
    Line("Product ID ----------------- : ", r.Text(16, 31, Reply::Chars::UpToZero));
    // As they stand: trailing blanks kept.
    CString revision;
    for (size_t i = 32; i <= 35 && r[i]; ++i) revision += static_cast<char>(r[i]);
    Line("Product Revision Level ----- : ", revision);
    Line("Product Family ------------- : ", ProductFamilyName(r[36] & 0xF0));
    Line("Released Firmware ---------- : ", (r[36] & 0xF0) ? "Release code (V/xxxx)" : "Test code (T/xxxx)");
    Line("Firmware Major Version ----- : ", r.Hex(37, 37));
    Line("Firmware Minor Version ----- : ", r.Hex(38, 38));
    Line("EEPROM Fmt Major Version --- : ", r.Hex(39, 39));
    Line("EEPROM Fmt Minor Version --- : ", r.Hex(40, 40));
    Line("Firmware Personality ------- : ", r.Hex(41, 41));
    Line("Firmware SubPersonality ---- : ", r.Hex(42, 42));
    if (FirstGroup(family)) Line("Tape Dir. Format Version --- : ", r.Hex(43, 43));
    if (SecondGroup(family)) {
        Line("Vendor Specific Subtype ---- : ", r.Hex(43, 43));
        Line("Controller HW Version ------ : ", r.Hex(44, 44));
        Line("Drive EEPROM Version ------- : ", r.Hex(45, 45));
        Line("Drive HW Version ----------- : ", r.Hex(46, 46));
    }
    Line("Media Loader FW Version ---- : ", r.Hex(47, 47));
    Line("Media Loader HW Version ---- : ", r.Hex(48, 48));
    Line("Media Loader Mech Version -- : ", r.Hex(49, 49));
    Line("Loader Present ------------- : ", YesNo(r[50]));
    Line("Library Present ------------ : ", YesNo(r[51]));
    Line("Module Revision ------------ : ", r.Hex(52, 55));
}

void ChecksumSection(int family) {
    Reply r(kInquiryBytes);
    if (!Inquiry(1, 0xC0, r)) {
        LogLine("Device doesn't support inquiry page code 0xC0\n");
        throw ReportFailed{};
    }
    if (SecondGroup(family)) {
        Line("Servo FW Revision ---------- : ", r.Hex(4, 7));
        Line("Servo FW Checksum ---------- : ", r.Hex(8, 11));
        Line("Servo EEPROM Checksum ------ : ", r.Hex(12, 15));
        Line("Controller FW Checksum ----- : ", r.Hex(16, 19));
        Line("Controller FW Build Date --- : ", r.Text(20, 43, Reply::Chars::PrintableOnly));
    } else if (FirstGroup(family)) {
        Line("Servo FW Checksum ---------- : ", r.Hex(4, 7));
        Line("SCSI FW Checksum ----------- : ", r.Hex(8, 11));
        Line("Controller FW Build Date --- : ", r.Text(12, 35, Reply::Chars::UpToZero));
    }
}

void RequestSenseSection() {
    Reply r(kInquiryBytes);
    const DWORD rc = g_pCurrentDevice->RequestSense(kInquiryBytes, r.Buffer(), 1, kRequestSenseTimeout);
    r.Received();
    if (rc != 0) {
        LogLine("Device doesn't support request sense\n");
        throw ReportFailed{};
    }
    Line("Tape Motion Hours ---------- : ", r.Hex(19, 20));
    Line("Power On Hours ------------- : ", r.Hex(21, 24));
    Line("Tape Remaining ------------- : ", r.Hex(25, 28));
}

void LoadCountSection() {
    Reply r(kLogPageBytes);
    if (!LogSense(0, 0x3E, 2, r)) {
        LogLine("Device doesn't support log page code 0x3E\n");
        throw ReportFailed{};
    }
    Line("# of Tape Loads ------------ : ", r.Hex(8, 11));
}

void UsageSection(int family) {
    if (family == kFamilyUnknown) return;
    Reply r(kLogPageBytes);
    struct Fields {
        size_t toHost, fromTape, fromHost, toTape;  // first byte of each; 4 bytes on 0x32, 8 on 0x0C
    };
    const bool sequential = family == kFamilyVrkP3;
    if (!LogSense(0, sequential ? 0x0C : 0x32, 0, r)) {
        if (!sequential) LogLine("Device doesn't support log page code 0x32\n");
        throw ReportFailed{};
    }
    const Fields f = sequential ? Fields{44, 32, 8, 20} : Fields{20, 36, 52, 68};
    const size_t n = sequential ? 8 : 4;
    Line("MB Transfered to Host ------ : ", r.Hex(f.toHost, f.toHost + n - 1));
    Line("MB Read from Tape ---------- : ", r.Hex(f.fromTape, f.fromTape + n - 1));
    Line("MB Transfered from Host ---- : ", r.Hex(f.fromHost, f.fromHost + n - 1));
    Line("MB Written to Tape --------- : ", r.Hex(f.toTape, f.toTape + n - 1));
}

// Page 0x07 (cumulative values): each parameter's printable text, one line a parameter (first
// group), a pair of parameters (families 7 to 9) or an event (family 10: from a code that is a
// multiple of 16 to the next). The walk stays inside the page and the bytes returned; a parameter
// that runs past them ends it.
void ErrorEventSection(int family) {
    Reply r(kLogPageBytes);
    if (!LogSense(1, 0x07, 0, r)) throw ReportFailed{};
    if (family == kFamilyUnknown) return;
    const size_t end = std::min<size_t>((r[2] << 8 | r[3]) + 4, r.Got());
    auto logTrimmed = [](CString text) {
        text.TrimRight(' ');
        LogLine(text + "\n");
    };
    std::optional<CString> event;  // family 10: the event being gathered
    std::optional<CString> first;  // families 7 to 9: the first parameter of a pair
    for (size_t o = 4; o + 4 <= end;) {
        const size_t length = r[o + 3];
        if (o + 4 + length > end) break;
        const unsigned code = r[o] << 8 | r[o + 1];
        CString text;
        for (size_t i = 0; i < length; ++i)
            if (IsPrintableChar(static_cast<char>(r[o + 4 + i]))) text += static_cast<char>(r[o + 4 + i]);
        o += 4 + length;
        if (family == kFamilyVrkP3) {
            if (code % 16 == 0) {
                if (event) logTrimmed(*event);
                event = CString();
            }
            if (event) *event += text;
        } else if (SecondGroup(family)) {
            if (!first) {
                first = text;
            } else {
                logTrimmed(*first + text);
                first.reset();
            }
        } else {
            logTrimmed(text);
        }
    }
    if (event) logTrimmed(*event);
}

void RunReport() {
    const std::optional<int> detected = DetectFamily();
    if (!detected) throw ReportFailed{};
    const int family = *detected;
    LogLine("\n---------- Device Information Reporter ----------\n");
    LogLine(kParsingLines[family]);
    SerialNumberSection();
    StandardInquirySection(family);
    ChecksumSection(family);
    RequestSenseSection();
    LoadCountSection();
    UsageSection(family);
    LogLine("---------------- Report Complete ----------------\n\n");
    LogLine("------------- Collecting Log Page 7 -------------\n");
    ErrorEventSection(family);
    LogLine("---------- Log Page 7 Report Complete -----------\n\n");
    LogLine("All reporting completed SUCCESSFULLY!\n");
}

}  // namespace

UINT DeviceReporterThread(LPVOID) {
    NotifyWorkerStart();
    try {
        RunReport();
    } catch (ReportFailed) {
        LogLine("Reporting FAILED.\n");
    }
    NotifyWorkerEnd();
    return 0;
}

int CDeviceReporter::Start() {
    AfxBeginThread(DeviceReporterThread, nullptr, THREAD_PRIORITY_NORMAL);
    return 0;
}
