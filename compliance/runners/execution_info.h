// The execution summary of a regression run: the program and system, the sub-tests the exclusion
// files take out, the run's options, the drive's identity and the host driver warning. The
// preparation step logs it, shows it for confirmation and keeps it in the run record, from which the
// worker logs it again after a failing test.
#pragma once

#include "compliance/runners/run_records.h"

CString BuildTqExecutionInfo(const CString& testText, const CString& interfaceName, const CString& personalityName,
                             const CTqRunRecord* pRecord);
CString BuildHvrkExecutionInfo(const CString& testText, const CString& interfaceName,
                               const CString& personalityName, const CHvrkRunRecord* pRecord);

namespace runners {

// The operating-system line of a g_nOsVersion code ("" for a code without a name).
const char* OsVersionLine(int code);
// The printable bytes of a range, trimmed, or "Corrupt Inquiry Data" when none is printable.
CString IdentityText(const BYTE* bytes, int count);

}  // namespace runners
