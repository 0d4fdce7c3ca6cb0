// What the log select and log sense modules share: the byte checks of an answer with their dumps,
// the rejection step (a command that must end in CHECK CONDITION with a named sense), and the
// tape passes that fill the drive's counters.
#pragma once

#include <initializer_list>
#include <utility>

#include "platform/win32/types.h"

class Tester;

namespace logmodules {

// Each (offset, value) of the read buffer must hold; at the first that does not, the last command
// is reported with a dump of `dumpBytes` and the check fails with a report of `source`.
bool CheckBytes(Tester& tester, const char* source, std::initializer_list<std::pair<DWORD, BYTE>> bytes,
                WORD dumpBytes);
// One byte the same way; false after the byte line, without the dump or the report.
bool ByteIs(DWORD offset, BYTE value);
// The byte-check failure: the last command with a dump, then the report.
bool ByteCheckFailed(Tester& tester, const char* source, LONG line, WORD dumpBytes);

// LOG SELECT (select true) or LOG SENSE with the CDB bytes 1 to 9, expecting CHECK CONDITION, then
// REQUEST SENSE of the sense row; either failing fails with a report.
bool RejectionStep(Tester& tester, const char* source, bool select, const BYTE (&bytes)[9], int senseRow);

// REWIND, the block-length and compression-page setting with the configured fixed size and 128,
// the fixed-block write pass ("Write Pass Failed"), REWIND and, with read, the read pass ("Read
// Pass Failed").
bool WriteAndReadFixed(Tester& tester, const char* source, bool read);

}  // namespace logmodules
