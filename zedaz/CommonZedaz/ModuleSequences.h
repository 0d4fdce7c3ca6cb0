// What the data modules share: the random block-size draw of the C run-time generator, the
// error-injection set-up of VRK-P3 drives, the partition loop, the progress intervals and the
// console progress line of the write and read passes.
#pragma once

#include <functional>

#include "platform/win32/types.h"
#include "zedaz/LogFile.h"

class Tester;

// The progress intervals of the passes (blocks between two progress lines); each module sets its
// own before its first pass and it stays for the rest of the run.
extern DWORD VariableProgressInterval;
extern DWORD FixedProgressInterval;
extern DWORD ResidualProgressInterval;
extern DWORD SiliProgressInterval;

// Seeds the run-time generator with the low 16 bits of the seed, sign-extended.
void SeedModuleRandom(DWORD seed);
// min + r mod (max - min + 1), drawn again while 0; with the SAS rounding (when it applies) each
// draw is first rounded up to a multiple of 4.
DWORD DrawBlockSize(DWORD minimum, DWORD maximum, bool sasRounding);

// The error-injection keys of one module (its "<prefix>HeadClog" ... keys).
struct ErrorInjection {
    BYTE headClog;
    BYTE injectWrHoles;
    BYTE injectRdHoles;
    DWORD forceErasureChance;
    DWORD forcePartialChance;
};

// On a VRK-P3 drive, the drive's error injection from the keys (headclog, InjectWrHoles,
// InjectRdHoles, ForceErasureChance, ForcePartialChance), each logged; any other drive: nothing.
// A failed step is reported through the error report with `source` and fails.
bool SetUpErrorInjection(const ErrorInjection& keys, const char* source);

// Runs `body` on each partition of the medium the six-byte list selects (the first only when the
// medium has no additional partitions); false at the first failure.
bool ForEachTestPartition(const BYTE* list6, const std::function<bool()>& body);

// After a command the drive ended with check status: the command kept for a later error report and
// the sense fetched. The end of medium ends a write pass; any other sense the caller prints its own way.
enum class CheckConditionSense { EndOfMedium, Other, FetchFailed };
CheckConditionSense FetchCheckConditionSense();

// The write pass of the variable-block modules (residual, SILI): blocks of `nextSize()` bytes from
// the tester's write buffer until `limit` blocks or the end of medium, a progress line every
// `interval` blocks. The block count; 0 when the operator stopped; -1 on a failure, reported with
// `source`.
LONG VariableWritePass(Tester& tester, const char* source, DWORD pass, DWORD limit, DWORD interval,
                       const std::function<DWORD()>& nextSize);

// The block id of a write or read pass at the start of the tester's write buffer, when the module's
// BlockIds key is set: the block number in its first four bytes and, when its BlockIdsSize key is
// set too, the block size in the next four.
void PutBlockIds(BYTE blockIds, BYTE withSize, DWORD number, DWORD size);

// "    <label> = %08ld: Blk_Num = %08ld: Blk_Siz = 0x%08lx" and the ending, to the screen.
void ShowPassProgress(const char* label, DWORD pass, DWORD blocks, DWORD size, const char* ending);

// The "    Pass Count: " line of a module's pass count (0 runs for ever).
void LogPassCount(DWORD count);
// The "    Total Block Count: " line of a module's block count; the passes' block limit (0, to the end
// of medium, is 0xFFFFFFFF).
DWORD LogTotalBlockCount(DWORD total);

// The adapter checks of a module with a block-size range: a minimum or maximum beyond the
// adapter's maximum transfer reports itself and skips (true: skip, the subtest passes); a maximum
// the loader lowered is logged with the key's name.
bool SkipForAdapterLimits(DWORD minimum, DWORD maximum, DWORD maximumFromIni, const char* maximumKey);
// A module's one block size beyond the adapter's maximum transfer reports itself and skips (true).
bool SkipForBlockSizeOverAdapter(DWORD size);
// "  *** HBA Limitation: <key> = <value>, was <fromIni>", to the log and the screen.
void LogHbaLimitation(const char* key, DWORD value, DWORD fromIni);

// A formatted line (300 bytes at most) to the standard log; and to the screen as well.
template <class... Args>
void ModuleLog(const char* format, const Args&... args) {
    char line[300];
    FormatText(line, sizeof line, format, args...);
    LogStandard(line);
}
template <class... Args>
void ModuleLogAndShow(const char* format, const Args&... args) {
    char line[300];
    FormatText(line, sizeof line, format, args...);
    LogStandard(line);
    PrintScreen("%s", line);
}
