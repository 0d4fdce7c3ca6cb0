#include "zedaz/LogFile.h"

#include <algorithm>
#include <cstring>

#include "compliance/framework/zedaz_interface.h"
#include "platform/win32/windows.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/HarnessUtility.h"

namespace {

// One row of the shared output table. A slot writes to its file; the harness opens every slot
// through LogFile::Open.
struct OutputSlot {
    HANDLE file = INVALID_HANDLE_VALUE;
    BYTE free = 1;
    BYTE selector = 1;  // audience 0 reaches slots with it set, audience 1 those with it clear
    BYTE stamp = 1;     // stamp flag for stamp modes 0 and 1
    BYTE channel = 0;   // 0 ordinary lines, 67 CDB lines
    LONG threshold = 0; // lowest level that reaches the slot (compared unsigned)
    CString name;       // the file's name, to say it when a write fails
    BYTE told = 0;      // a failed write has been said on the screen
};

OutputSlot g_slots[LogFile::SlotCount];
int g_highestSlot = -1;

void recomputeHighest() {
    g_highestSlot = -1;
    for (int i = 0; i < LogFile::SlotCount; ++i)
        if (!g_slots[i].free) g_highestSlot = i;
}

// A log that stops taking the run's lines (a full disk) is said once on the screen, with the
// system's reason: the run goes on, and its result would otherwise stand on a cut-off log.
void tellWriteFailed(OutputSlot& s, DWORD error) {
    if (s.told) return;
    s.told = 1;
    char reason[256];
    HarnessUtility::GetSystemErrorText(error, reason, sizeof reason);
    size_t n = std::strlen(reason);
    while (n > 0 && (reason[n - 1] == '\r' || reason[n - 1] == '\n' || reason[n - 1] == ' ')) reason[--n] = '\0';
    PrintScreen("Unable to write log file %s: %s\r\n", s.name.GetString(), reason);
}

bool writeBytes(OutputSlot& s, const char* text, size_t length) {
    if (length == 0) return true;
    DWORD done = 0;
    SetLastError(NO_ERROR);
    if (WriteFile(s.file, text, static_cast<DWORD>(length), &done, nullptr) && done == length) return true;
    // A short write without an error is a disk that filled up.
    const DWORD error = GetLastError();
    tellWriteFailed(s, error != NO_ERROR ? error : ERROR_DISK_FULL);
    return false;
}

// "MM/DD hh:mm:ss.mmm  " of the clock's time; half a millisecond or more rounds up, except at 999.
void formatStamp(char* out, size_t size) {
    SYSTEMTIME t{};
    WORD micro = 0;
    ElapsedTimer::ToSystemTime(ElapsedTimer::Now(), t, micro);
    int ms = t.wMilliseconds;
    if (micro >= 500 && ms < 999) ++ms;
    FormatText(out, size, "%02i/%02i %02i:%02i:%02i.%03i  ", t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, ms);
}

// Writes to one slot: the blank lines, the stamp when asked, then the text.
bool writeToSlot(OutputSlot& s, bool stamped, const char* text, int blankLines) {
    for (int i = 0; i < blankLines; ++i)
        if (!writeBytes(s, "\r\n", 2)) return false;
    if (stamped) {
        char stamp[32];
        formatStamp(stamp, sizeof stamp);
        if (!writeBytes(s, stamp, std::strlen(stamp))) return false;
    }
    return writeBytes(s, text, std::strlen(text));
}

bool inUse(const OutputSlot& s) { return !s.free && s.file != INVALID_HANDLE_VALUE; }

// The process-wide clock of every ElapsedTimer.
struct TimerClock {
    LONGLONG frequency = 1;
    LONGLONG baseCount = 0;
    LONGLONG baseLocal = 0;
    bool calibrated = false;
};
TimerClock g_clock;

bool detailWrite(const char* indent, size_t bufferSize, DWORD level, BYTE channel, bool plain, const char* text,
                 int blankLines) {
    char buf[112];
    FormatText(buf, std::min(bufferSize, sizeof buf), indent, text ? text : "");
    return plain ? LogFile::Emit(level, channel, AudienceAll, StampNever, buf, blankLines)
                 : LogFile::Write(level, channel, AudienceAll, StampAlways, buf, blankLines);
}

constexpr const char* kIndent3 = "    %s";
constexpr const char* kIndent2 = "      %s";
constexpr const char* kIndent1 = "        %s";
constexpr const char* kIndent0 = "          %s";

}  // namespace

ElapsedTimer HarnessClock;
LogFile StandardLog;
LogFile CdbLog;

// ---------------------------------------------------------------------------------------------
// ElapsedTimer

// The clock is not read here: the program's timers are made before any platform context exists.
// Initialize calibrates it at the start of every run.
ElapsedTimer::ElapsedTimer() {}

void ElapsedTimer::Calibrate() {
    LARGE_INTEGER f{}, c{};
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    FILETIME utc{}, local{};
    GetSystemTimeAsFileTime(&utc);
    if (!FileTimeToLocalFileTime(&utc, &local)) local = utc;
    g_clock.frequency = f.QuadPart != 0 ? f.QuadPart : 1;
    g_clock.baseCount = c.QuadPart;
    g_clock.baseLocal = pf::win32::fileTimeValue(local);
    g_clock.calibrated = true;
}

LONGLONG ElapsedTimer::Now() {
    if (!g_clock.calibrated) Calibrate();
    LARGE_INTEGER c{};
    QueryPerformanceCounter(&c);
    const LONGLONG diff = c.QuadPart - g_clock.baseCount;
    const LONGLONG f = g_clock.frequency;
    // Split so that long runs cannot overflow the product.
    return g_clock.baseLocal + diff / f * 10000000LL + diff % f * 10000000LL / f;
}

void ElapsedTimer::ToSystemTime(LONGLONG count, SYSTEMTIME& fields, WORD& microseconds) {
    FILETIME ft = pf::win32::fileTimeFrom(count < 0 ? 0 : count);
    if (!FileTimeToSystemTime(&ft, &fields)) fields = SYSTEMTIME{};
    microseconds = static_cast<WORD>((count < 0 ? 0 : count) / 10 % 1000);
}

double ElapsedTimer::ElapsedSeconds() const { return static_cast<double>(Now() - start_) * 1e-7; }

void ElapsedTimer::Restart() { start_ = Now(); }

// ---------------------------------------------------------------------------------------------
// LogFile

LogFile::LogFile() {}

LogFile::~LogFile() { Close(); }

bool LogFile::Open(const char* name, bool append, BYTE channel) {
    // A slot this object still holds is given back first, so that it cannot be lost.
    Close();
    name_ = name ? name : "";
    HANDLE h = CreateFileA(name_, GENERIC_WRITE, 0, nullptr, append ? OPEN_ALWAYS : CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    int index = -1;
    for (int i = 0; i < SlotCount && index < 0; ++i)
        if (g_slots[i].free) index = i;
    if (index < 0) {
        CloseHandle(h);
        return false;
    }
    SetLastError(NO_ERROR);
    if (SetFilePointer(h, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) {
        CloseHandle(h);
        return false;
    }
    // A reused slot starts as a fresh one: a threshold or selector of an earlier file must not stick.
    g_slots[index] = OutputSlot{};
    g_slots[index].name = name_;
    g_slots[index].file = h;
    g_slots[index].free = 0;
    g_slots[index].channel = channel;
    g_highestSlot = std::max(g_highestSlot, index);
    slot_ = index;
    return true;
}

void LogFile::Close() {
    if (slot_ < 0) return;
    OutputSlot& s = g_slots[slot_];
    if (s.file != INVALID_HANDLE_VALUE) CloseHandle(s.file);
    s.file = INVALID_HANDLE_VALUE;
    s.free = 1;
    slot_ = -1;
    recomputeHighest();
}

bool LogFile::Reopen() {
    CString name = name_;
    Close();
    return Open(name, false, ChannelStandard);
}

bool LogFile::SetLevel(LONG threshold) {
    if (slot_ < 0) return false;
    g_slots[slot_].threshold = threshold;
    return true;
}

bool LogFile::SetSelector(BYTE selector) {
    if (slot_ < 0) return false;
    g_slots[slot_].selector = selector;
    return true;
}

bool LogFile::SetStampFlag(BYTE stamp) {
    if (slot_ < 0) return false;
    g_slots[slot_].stamp = stamp;
    return true;
}

bool LogFile::SetChannel(BYTE channel) {
    if (slot_ < 0) return false;
    g_slots[slot_].channel = channel;
    return true;
}

bool LogFile::GetLevel(LONG& threshold) const {
    if (slot_ < 0) return false;
    threshold = g_slots[slot_].threshold;
    return true;
}

bool LogFile::GetSelector(BYTE& selector) const {
    if (slot_ < 0) return false;
    selector = g_slots[slot_].selector;
    return true;
}

bool LogFile::GetStampFlag(BYTE& stamp) const {
    if (slot_ < 0) return false;
    stamp = g_slots[slot_].stamp;
    return true;
}

bool LogFile::GetChannel(BYTE& channel) const {
    if (slot_ < 0) return false;
    channel = g_slots[slot_].channel;
    return true;
}

bool LogFile::Emit(DWORD level, BYTE channel, int audience, int stampMode, const char* text, int blankLines) {
    if (audience < AudienceSelected || audience > AudienceAll || stampMode < StampBySlot || stampMode > StampNever)
        return false;
    if (!text) text = "";
    for (int i = 0; i <= g_highestSlot; ++i) {
        OutputSlot& s = g_slots[i];
        if (!inUse(s)) continue;
        const bool addressed = (audience == AudienceSelected && s.selector) ||
                               (audience == AudienceUnselected && !s.selector) || audience == AudienceAll;
        if (!addressed || level < static_cast<DWORD>(s.threshold) || channel != s.channel) continue;
        const bool stamped = (stampMode == StampBySlot && s.stamp) || (stampMode == StampByInverse && !s.stamp) ||
                             stampMode == StampAlways;
        if (!writeToSlot(s, stamped, text, blankLines)) return false;
    }
    return true;
}

bool LogFile::Write(DWORD level, BYTE channel, int audience, int stampMode, const char* text, int blankLines) {
    return Emit(level, channel, audience, OutputTimestamp ? stampMode : StampNever, text, blankLines);
}

bool LogFile::WriteChannel(BYTE channel, const char* text, int blankLines) {
    if (!text) text = "";
    for (int i = 0; i <= g_highestSlot; ++i) {
        OutputSlot& s = g_slots[i];
        if (!inUse(s) || !s.selector || s.channel != channel) continue;
        if (!writeToSlot(s, s.stamp != 0, text, blankLines)) return false;
    }
    return true;
}

bool LogFile::WriteSeparatorLine() {
    return Emit(4, ChannelStandard, AudienceAll, StampNever,
                "***********************************************************************\r\n");
}

bool LogFile::WriteOwn(const char* text) {
    if (slot_ < 0 || !inUse(g_slots[slot_])) return false;
    return writeToSlot(g_slots[slot_], g_slots[slot_].stamp != 0, text ? text : "", 0);
}

bool LogFile::AnySelectedOutput() {
    for (int i = 0; i <= g_highestSlot; ++i)
        if (inUse(g_slots[i]) && g_slots[i].selector) return true;
    return false;
}

bool LogFile::WritePlainAtLevel(DWORD level, const char* text, int blankLines) {
    return Emit(level, ChannelStandard, AudienceAll, StampNever, text, blankLines);
}
bool LogFile::WritePlainAtLevel0(const char* text, int blankLines) { return WritePlainAtLevel(0, text, blankLines); }
bool LogFile::WritePlainAtLevel1(const char* text, int blankLines) { return WritePlainAtLevel(1, text, blankLines); }

bool LogFile::WriteLevel3(const char* t, int b) { return detailWrite(kIndent3, 102, 3, ChannelStandard, false, t, b); }
bool LogFile::WriteLevel3Plain(const char* t, int b) { return detailWrite(kIndent3, 102, 3, ChannelStandard, true, t, b); }
bool LogFile::WriteLevel3Channel(BYTE c, const char* t, int b) { return detailWrite(kIndent3, 102, 3, c, false, t, b); }
bool LogFile::WriteLevel3ChannelPlain(BYTE c, const char* t, int b) { return detailWrite(kIndent3, 102, 3, c, true, t, b); }
bool LogFile::WriteLevel2(const char* t, int b) { return detailWrite(kIndent2, 104, 2, ChannelStandard, false, t, b); }
bool LogFile::WriteLevel2Plain(const char* t, int b) { return detailWrite(kIndent2, 104, 2, ChannelStandard, true, t, b); }
bool LogFile::WriteLevel2Channel(BYTE c, const char* t, int b) { return detailWrite(kIndent2, 104, 2, c, false, t, b); }
bool LogFile::WriteLevel2ChannelPlain(BYTE c, const char* t, int b) { return detailWrite(kIndent2, 104, 2, c, true, t, b); }
bool LogFile::WriteLevel1(const char* t, int b) { return detailWrite(kIndent1, 106, 1, ChannelStandard, false, t, b); }
bool LogFile::WriteLevel1Plain(const char* t, int b) { return detailWrite(kIndent1, 106, 1, ChannelStandard, true, t, b); }
bool LogFile::WriteLevel1Channel(BYTE c, const char* t, int b) { return detailWrite(kIndent1, 106, 1, c, false, t, b); }
bool LogFile::WriteLevel1ChannelPlain(BYTE c, const char* t, int b) { return detailWrite(kIndent1, 106, 1, c, true, t, b); }
bool LogFile::WriteLevel0(const char* t, int b) { return detailWrite(kIndent0, 108, 0, ChannelStandard, false, t, b); }
bool LogFile::WriteLevel0Plain(const char* t, int b) { return detailWrite(kIndent0, 108, 0, ChannelStandard, true, t, b); }
bool LogFile::WriteLevel0Channel(BYTE c, const char* t, int b) { return detailWrite(kIndent0, 108, 0, c, false, t, b); }
bool LogFile::WriteLevel0ChannelPlain(BYTE c, const char* t, int b) { return detailWrite(kIndent0, 108, 0, c, true, t, b); }

int LogFile::UsedSlots() {
    int n = 0;
    for (const OutputSlot& s : g_slots) n += s.free ? 0 : 1;
    return n;
}

// ---------------------------------------------------------------------------------------------
// The standard-log writers, the screen and the shared formatter.

bool LogStandard(const char* text, int blankLines) {
    ElapsedTimer::Calibrate();
    return LogFile::Write(4, ChannelStandard, AudienceAll, StampAlways, text, blankLines);
}

bool LogStandardChannel(BYTE channel, const char* text, int blankLines) {
    ElapsedTimer::Calibrate();
    return LogFile::Write(4, channel, AudienceAll, StampAlways, text, blankLines);
}

bool LogStandardStamped(const char* text, int blankLines) {
    ElapsedTimer::Calibrate();
    return LogFile::Emit(4, ChannelStandard, AudienceAll, StampAlways, text, blankLines);
}

bool LogStandardPlain(const char* text, int blankLines) {
    return LogFile::Emit(4, ChannelStandard, AudienceAll, StampNever, text, blankLines);
}

bool LogChannelPlain(BYTE channel, const char* text, int blankLines) {
    return LogFile::Emit(4, channel, AudienceAll, StampNever, text, blankLines);
}

void LogError(const char* text) {
    char buf[150];
    FormatText(buf, sizeof buf, "*** ERROR: %s\r\n", text ? text : "");
    LogFile::WriteChannel(ChannelCdb, buf);
    LogStandard(buf, 1);
}

bool IsTimestampEnabled() { return OutputTimestamp != 0; }

int FormatTextV(char* buffer, size_t size, const char* format, crt::ArgList args) {
    if (!buffer || size == 0) return -1;
    int r = crt::_vsnprintf(buffer, size, format ? format : "", args);
    if (r < 0 || static_cast<size_t>(r) >= size) buffer[size - 1] = '\0';
    return r;
}

void PrintScreenV(const char* format, crt::ArgList args) {
    char buf[2048];
    FormatTextV(buf, sizeof buf, format, args);
    log_raw("%s", buf);
}

void FormatElapsedTime() {
    ElapsedTimer::Calibrate();
    LONGLONG d = ElapsedTimer::Now() - RunStartTime;
    if (d < 0) d = 0;
    const LONGLONG ms = d / 10000;
    char clock[40];
    FormatText(clock, sizeof clock, "%02i:%02i:%02i.%03i", static_cast<int>(ms / 3600000 % 24),
               static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
    char line[100];
    FormatText(line, sizeof line, "           Total Test Time: %s\r\n", clock);
    LogStandardPlain(line);
    PrintScreen("%s", line);
}
