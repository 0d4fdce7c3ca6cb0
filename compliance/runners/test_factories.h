// The test object factories of the two regression suites: a run record's selection, personality
// and (value line) interface become the list of test objects a worker runs. They send nothing to
// the drive; a refusal is one or two log lines and a result of 1, with the list untouched.
#pragma once

#include "compliance/runners/run_records.h"
#include "compliance/runners/test_classes.h"
#include "platform/afx/core/afxcoll.h"

// The value-line suite (VRK-M2): 0 done, 1 refused.
int BuildTqTestList(const CTqRunRecord* pRecord, CObArray& list);
// The VRK-P3 suite: 0 done, 1 refused.
int BuildHvrkTestList(const CHvrkRunRecord* pRecord, CObArray& list);

namespace runners {

// The stems a selection appends, in order (empty for an unknown selection).
std::vector<Stem> ValueLineSelection(int selection);
std::vector<Stem> P3Selection(int selection);
// Which g_nOsVersion codes selections 0 and 1 accept: XP (7) and Server 2003 (8).
bool OsAccepted(int osVersion);

}  // namespace runners
