// The harness's outputs: the screen (the program's log window), the standard log and the CDB log.
//
// The two files are LogFile objects sharing one process-wide table of 16 output slots. A write is
// addressed by level, channel, audience and stamp mode and goes to every open slot that accepts
// it, which is how one call reaches both files: while both logs are open on channel 0 an ordinary
// line lands in both; Initialize moves the CDB log to channel 67 after its opening banner, so the
// CDB log begins with a copy of that banner and then holds only channel-67 lines.
//
// Every writer formats into a fixed buffer of the size stated and writes straight to the file,
// unbuffered, so each line is on disk when the call returns. Lines end in "\r\n".
#pragma once

#include "platform/afx/core/afx.h"
#include "platform/crt/printf.h"
#include "platform/win32/types.h"

// ElapsedTimer: times in 100-ns units of local time. The clock behind every timer is process-wide:
// the performance-counter frequency, a base count and the local time read at the same moment.
class ElapsedTimer {
public:
    ElapsedTimer();
    virtual ~ElapsedTimer() = default;

    // Reads the frequency (1 when the system reports 0), a base count and the local time.
    static void Calibrate();
    // Local time: base local time + (count now - base count) x 10,000,000 / frequency.
    static LONGLONG Now();
    // Calendar fields of a count; `microseconds` gets the rest below the millisecond (0 to 999).
    static void ToSystemTime(LONGLONG count, SYSTEMTIME& fields, WORD& microseconds);

    double ElapsedSeconds() const;
    void Restart();
    LONGLONG StartTime() const { return start_; }

private:
    LONGLONG start_ = 0;
};

// The process's timer; its start is set by the first harness run, which also calibrates the clock.
extern ElapsedTimer HarnessClock;

// Audiences of a write: slots with the selector set, slots with it clear, all slots.
enum : int { AudienceSelected = 0, AudienceUnselected = 1, AudienceAll = 2 };
// Stamp modes: the slot's stamp flag, its inverse, always, never.
enum : int { StampBySlot = 0, StampByInverse = 1, StampAlways = 2, StampNever = 3 };
// Channels: ordinary lines and the CDB log's lines.
enum : BYTE { ChannelStandard = 0, ChannelCdb = 67 };

class LogFile {
public:
    static constexpr int SlotCount = 16;

    LogFile();
    // Releases its slot when still open.
    virtual ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Opens the file for writing without sharing (append keeps it, else it is created anew),
    // takes the first free slot, moves to the end, sets the slot's channel. False on any failure,
    // releasing what it took (also when all 16 slots are in use).
    bool Open(const char* name, bool append, BYTE channel);
    void Close();
    // Closes and opens the same name again, truncating it, on channel 0.
    bool Reopen();
    bool IsOpen() const { return slot_ >= 0; }
    const CString& FileName() const { return name_; }

    bool SetLevel(LONG threshold);
    bool SetSelector(BYTE selector);
    bool SetStampFlag(BYTE stamp);
    bool SetChannel(BYTE channel);
    bool GetLevel(LONG& threshold) const;
    bool GetSelector(BYTE& selector) const;
    bool GetStampFlag(BYTE& stamp) const;
    bool GetChannel(BYTE& channel) const;

    // The core writer over the whole table: every used slot that is addressed (by audience), whose
    // threshold is at most the level (compared unsigned) and whose channel equals the channel gets
    // "\r\n" per blank line, the stamp when stamped, then the text. False for a bad audience or stamp
    // mode, or when a write was short.
    static bool Emit(DWORD level, BYTE channel, int audience, int stampMode, const char* text, int blankLines = 0);
    // Emit with the stamp mode replaced by StampNever unless OutputTimestamp is set.
    static bool Write(DWORD level, BYTE channel, int audience, int stampMode, const char* text, int blankLines = 0);
    // To every used slot with its selector set and that channel, whatever its threshold, stamped by
    // the slot's own flag (so always stamped: the harness never clears a stamp flag).
    static bool WriteChannel(BYTE channel, const char* text, int blankLines = 0);
    // 71 asterisks, level 4, channel 0, all audiences, no stamp.
    static bool WriteSeparatorLine();
    // To this object's slot only, stamped by the slot's flag; false when not open.
    bool WriteOwn(const char* text);
    // Whether any used slot has its selector set.
    static bool AnySelectedOutput();
    // Channel 0, all audiences, no stamp: to slots whose threshold is at most the level; at most 0; at most 1.
    static bool WritePlainAtLevel(DWORD level, const char* text, int blankLines = 0);
    static bool WritePlainAtLevel0(const char* text, int blankLines = 0);
    static bool WritePlainAtLevel1(const char* text, int blankLines = 0);

    // Detail writers: the text behind an indent, cut to the buffer, at a lower level. The members
    // without Plain stamp when OutputTimestamp is set; the Channel members take a channel.
    static bool WriteLevel3(const char* text, int blankLines = 0);
    static bool WriteLevel3Plain(const char* text, int blankLines = 0);
    static bool WriteLevel3Channel(BYTE channel, const char* text, int blankLines = 0);
    static bool WriteLevel3ChannelPlain(BYTE channel, const char* text, int blankLines = 0);
    static bool WriteLevel2(const char* text, int blankLines = 0);
    static bool WriteLevel2Plain(const char* text, int blankLines = 0);
    static bool WriteLevel2Channel(BYTE channel, const char* text, int blankLines = 0);
    static bool WriteLevel2ChannelPlain(BYTE channel, const char* text, int blankLines = 0);
    static bool WriteLevel1(const char* text, int blankLines = 0);
    static bool WriteLevel1Plain(const char* text, int blankLines = 0);
    static bool WriteLevel1Channel(BYTE channel, const char* text, int blankLines = 0);
    static bool WriteLevel1ChannelPlain(BYTE channel, const char* text, int blankLines = 0);
    static bool WriteLevel0(const char* text, int blankLines = 0);
    static bool WriteLevel0Plain(const char* text, int blankLines = 0);
    static bool WriteLevel0Channel(BYTE channel, const char* text, int blankLines = 0);
    static bool WriteLevel0ChannelPlain(BYTE channel, const char* text, int blankLines = 0);

    // The slot index of this object, -1 when not open (for tests and diagnostics).
    int Slot() const { return slot_; }
    // The number of slots in use.
    static int UsedSlots();

private:
    int slot_ = -1;
    CString name_;
    ElapsedTimer timer_;
};

extern LogFile StandardLog;
extern LogFile CdbLog;

// The standard-log writers (level 4). Each returns false when a write failed.
bool LogStandard(const char* text, int blankLines = 0);                     // channel 0, stamp by OutputTimestamp
bool LogStandardChannel(BYTE channel, const char* text, int blankLines = 0);  // given channel, stamp by OutputTimestamp
bool LogStandardStamped(const char* text, int blankLines = 0);              // channel 0, always stamped
bool LogStandardPlain(const char* text, int blankLines = 0);                // channel 0, never stamped
bool LogChannelPlain(BYTE channel, const char* text, int blankLines = 0);   // given channel, never stamped

// "*** ERROR: %s\r\n" on channel 67 and, after one blank line, through LogStandard.
void LogError(const char* text);

bool IsTimestampEnabled();

// Formats at most `size` bytes; when the text does not fit the last byte becomes 0. Returns the
// formatter's result (-1 when the text did not fit, as _snprintf does).
int FormatTextV(char* buffer, size_t size, const char* format, crt::ArgList args);
template <class... Args>
int FormatText(char* buffer, size_t size, const char* format, const Args&... args) {
    return FormatTextV(buffer, size, format, crt::packArgs(args...));
}

// The screen: formats into 2,048 bytes and hands the text to the simulated tester's raw log writer
// as the argument of "%s" (no stamp, no line end added).
void PrintScreenV(const char* format, crt::ArgList args);
template <class... Args>
void PrintScreen(const char* format, const Args&... args) {
    PrintScreenV(format, crt::packArgs(args...));
}

// "           Total Test Time: hh:mm:ss.mmm\r\n" since RunStartTime (hours wrap at 24), to the
// standard log (plain) and the screen.
void FormatElapsedTime();
