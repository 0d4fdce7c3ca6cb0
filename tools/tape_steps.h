// The steps the tape tools share: the compression page set through MODE SENSE / MODE SELECT, the
// random data fill, the drive's serial-console statistics, the loaded-tape check, the nominal tape
// capacities used for progress, and the failure scope every stop-at-first-failure worker runs in.
//
// Every worker of these tools sends its commands quiet with the time-outs below, logs each line
// time-stamped through LogLine, and after a failed quiet command appends the device's request and
// result texts (AppendLastCommandTexts).
#pragma once

#include <cstddef>
#include <optional>
#include <utility>

#include "device/device.h"
#include "device/sense.h"
#include "platform/afx/core/afx.h"
#include "shell/main_window.h"

// WRITE(6), READ(6), WRITE FILEMARKS, MODE SENSE(6) and MODE SELECT(6).
constexpr WORD kToolCommandTimeout = 300;
// REWIND with the immediate bit clear.
constexpr WORD kToolRewindTimeout = 1200;
// TEST UNIT READY.
constexpr WORD kToolReadyTimeout = 30;

// The data buffer of the 64 KB block tools, and the bytes one such block holds.
constexpr DWORD kToolBlockBytes = 65536;

// A write that met the physical end of the medium: CHECK CONDITION, VOLUME OVERFLOW,
// end-of-partition/medium detected.
constexpr DWORD RC_END_OF_MEDIUM = 0x020D0002;

// A read that met the end of the recorded data: CHECK CONDITION, BLANK CHECK with end-of-data
// detected (RC_END_OF_DATA, as our drives answer) or with no additional sense (as tgtd ends its
// data). A BLANK CHECK of any other ASC/ASCQ (end of data not found, a read error) is a failed read.
constexpr DWORD RC_BLANK_CHECK_NO_SENSE = 0x02080000;
inline bool IsEndOfData(DWORD rc) { return rc == RC_END_OF_DATA || rc == RC_BLANK_CHECK_NO_SENSE; }
inline bool IsEndOfData(const ParsedSense& s) {
    return s.key == SK_BLANK_CHECK && s.asc == 0x00 && (s.ascq == 0x05 || s.ascq == 0x00);
}

// What SetCompressionPage does with the DCE bit.
enum class CompressionAction { Set, Clear, Keep };

// MODE SENSE(6) of the data compression page (page 0x0F with its 8-byte block descriptor, 28
// bytes); then the log line, when given; then MODE SELECT(6) of the same 28 bytes with the mode data
// length cleared, DCE set, cleared or kept, and the fixed block length in the descriptor when given.
// A failed MODE SENSE is returned at once (no MODE SELECT); else the MODE SELECT's result.
DWORD SetCompressionPage(CompressionAction action, std::optional<DWORD> fixedBlockLength = std::nullopt,
                         const char* logLine = nullptr);

// Fills the buffer from the run-time generator of the calling thread, one draw per two bytes, high
// byte first; an odd length's last byte takes the high byte of its draw.
void FillRandomPattern(BYTE* buffer, size_t length);

// One of the drive's console commands "zstats\n", "wstats\n", "rstats\n", quiet; the answer is
// discarded. False when it failed or the drive has no console (nothing is then sent).
bool SendStatisticsCommand(const char* command);
// The statistics step as the tools run it: true only when the command failed on a drive whose
// console is available (without the console the step passes silently).
bool StatisticsCommandFailed(const char* command);
// Any other console command of the tools ("param tools 80\n"), sent and judged the same way.
inline bool ConsoleCommandFailed(const char* command) { return StatisticsCommandFailed(command); }

// TEST UNIT READY; on failure the command's texts, the box (by default "Please insert tape....then
// proceed", OK only) and false.
bool CheckTapeReady(const char* box = "Please insert tape....then proceed");

// The sense of a failed command as the tools judge it. Only a CHECK CONDITION brings sense of its
// own; for any other result (a system or own failure, BUSY, Stop Test) the device's sense area still
// holds an older command's, so every field is clear.
ParsedSense SenseOf(DWORD rc);

// The "Specify Tape Format" choice of the whole-tape tools, and its nominal capacity in 64 KB
// blocks (used for progress only).
enum class TapeFormat { Tq80, Tq160 };
DWORD TapeCapacityBlocks(TapeFormat format);
// Decimal gigabytes in a count of 64 KB blocks (printed with "%0.1f").
double FormatGigabytes(DWORD blocks);

// The progress bar of a worker. Set posts the value; Update posts it only when it differs from the
// last one posted, so a loop that moves one block at a time does not queue a message per block for
// an unchanged bar.
class CToolProgress {
public:
    void Set(ULONGLONG percent) {
        m_nLast = percent;
        PostToMainWindow(WM_WORKER_PROGRESS, static_cast<WPARAM>(percent));
    }
    void Update(ULONGLONG percent) {
        if (percent != m_nLast) Set(percent);
    }
    // done × 100 / total in unsigned integer arithmetic (0 for a total of 0); may exceed 100.
    static ULONGLONG Percent(ULONGLONG done, ULONGLONG total) { return total ? done * 100 / total : 0; }

private:
    ULONGLONG m_nLast = ~0ull;
};

// The failure scope of the tools that stop at their first failure: a failing step logs its lines
// and calls FailRun, which leaves the scope at once; LeaveIfAborted leaves it when Stop Test was
// pressed. RunFailureScope returns true when the run failed: it was left by a failure while
// g_bUserAbort was clear, or by a file error (shown in the framework's file-error box). A run ended
// by Stop Test is not failed. No exception leaves the scope.
[[noreturn]] void FailRun();
inline void LeaveIfAborted() {
    if (g_bUserAbort) FailRun();
}
template <class Steps>
bool RunFailureScope(Steps&& steps) {
    try {
        std::forward<Steps>(steps)();
        return false;
    } catch (CUserException* e) {
        e->Delete();
        return !g_bUserAbort;
    } catch (CFileException* e) {
        e->ReportError();
        e->Delete();
        return true;
    } catch (CException* e) {
        e->Delete();
        return true;
    }
}

// Steps of the failure scope. REWIND (immediate bit clear) between "Rewinding...Please wait...\n" and
// "Completed the rewinding phase\n"; the statistics command after its line. On failure: the
// failure line when given, the command's texts, FailRun.
void RewindStep(const char* failureLine = nullptr);
void StatisticsStep(const char* line, const char* command, const char* failureLine = nullptr);

// Opens a file for reading as raw bytes, denying writes to others; a failure shows the
// framework's file-error box and returns false. The file's later error boxes name it by `path`. A
// FIFO is read as a stream: the open waits for its writer, who may come after it. Stop Test, and so
// the program's end, ends that wait: false, the file closed, no box.
bool OpenToolInputFile(CFile& file, const CString& path);

// The largest firmware image or CAM file a tool takes: those are some megabytes at most, a CAM file
// is held whole to verify what was written, and WRITE BUFFER's 24-bit offset reaches no further.
constexpr ULONGLONG kMaxToolInputBytes = 1u << 24;
// A file that is read through in pieces (a CUP image, an EV dump, a netlist) may be of any size.
constexpr ULONGLONG kAnyToolInputSize = ~0ULL;
// Whether a file a tool reads to its end is refused before it is opened: a folder, FIFO or device
// (a FIFO would be waited on, a device read without end), or a file larger than `maxBytes`. A
// refused file fails as one that cannot be opened fails: the tool's `failureLine`, when it has one,
// then the line that says which file and why ("Input file ... is a FIFO (named pipe), not a
// file"), then the framework's file-error box.
bool RefusedToolInput(const CString& path, ULONGLONG maxBytes, const char* failureLine = nullptr);
// Reads until `count` bytes came or the file ends; the bytes read. A read error throws the
// CFileException (the failure scope shows it). A FIFO is read as its writer gives it: Stop Test, and
// so the program's end, ends a wait for more of it, and the read returns what came before (with
// `stopped` set).
UINT ReadToolFile(CFile& file, BYTE* data, UINT count, bool* stopped = nullptr);
// Closes the file when it is open; a failure to close is ignored (the file was only read).
void CloseToolFile(CFile& file);
