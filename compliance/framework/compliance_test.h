// ComplianceTest: the base of every compliance test object (one per SCSI command, drive layer, host
// interface and OEM personality). It holds the expected values of the test's validation file, the
// skip table of its exclusion file, the LUN bits, the transfer mode and maximum transfer, and the run
// contract through which the suite runners drive a test without knowing its class:
//
//   ResetTester("HDW", "SMART", "DMARW", 0xFFFF, 1, hostInterface)   (stop on a non-zero result)
//   PrintHeader()
//   ReadValidationFile(folder + "\\" + GetValidationFileName())
//   ReadExclusionFile(folder + "\\" + GetExclusionFile().fileName)
//   dump_state()
//   RunSubTests(&index)                                             (1: a sub-test failed)
//   dump_tester() after a failure; delete
//
// Sub-tests are virtual members `i16 Name(ui16 number)` (0 pass, 1 fail). A class's RunSubTests maps
// run numbers to them through a table of pointers to members (SubTestTable below), so a layer that
// rewrites a sub-test only overrides its member and every table that names it runs the override.
// The command-test layers add their `utilities`, `reqSenseCheck`, stub and watchdog objects as
// members of their own after these fields.
#pragma once

#include <cstddef>

#include "compliance/framework/zedaz_interface.h"
#include "compliance/framework/zedaz_types.h"
#include "platform/afx/core/afx.h"

// The exclusion file a test reads (no folder) and the key its lines must carry.
struct ExclusionInfo {
    CString fileName;
    CString testKey;
};

class ComplianceTest : public CObject {
public:
    explicit ComplianceTest(ui8 lunBits = 0);
    ~ComplianceTest() override;

    // Resets the simulated tester for a run: both pointers to their bases, GOOD expected, the sense
    // arming from armMode, SILI off; keeps param (the host interface) in testParam. The first four
    // arguments are accepted and not used. Returns 0.
    virtual i16 ResetTester(const char* a, const char* b, const char* c, ui16 d, i16 armMode, ui32 param);
    // Index 0 runs every sub-test not excluded; n runs sub-test n alone. Returns 1 when a sub-test
    // failed. The index is advanced while running.
    virtual i16 RunSubTests(ui16* index) = 0;
    virtual ExclusionInfo GetExclusionFile();
    // Logs the banner; the runners discard the text.
    virtual CString PrintHeader() = 0;
    // The validation file's name without a folder, e.g. "systemVrk3Morvale.val".
    virtual const char* GetValidationFileName() = 0;

    // Validation file: lines KEY:"VALUE"; "#" lines, empty values and "NULL" are dropped. A missing
    // file is logged and leaves the map empty.
    void ReadValidationFile(CString path);
    // Exclusion file: lines KEY:n; every line whose key is the test key (any letter case) marks
    // sub-test n to be skipped. A missing file is logged and changes nothing. A damaged line (no key,
    // no value, an index that is no number, 0 or all ones) is logged as corrupted, clears the skip
    // table and ends the reading: a damaged file excludes nothing.
    void ReadExclusionFile(CString path);

    // Logged by a sub-test that cannot run on the simulated tester; the sub-test then passes.
    void LogNotMapped();
    // Skip-table entry i (0 run, 0xFFFF skip); any i outside 0..255 raises CInvalidArgException.
    ui16& SkipEntry(int i);
    void ClearSkipTable();

    // Tester operations the real card offered as members of the test.
    [[noreturn]] i16 changeTheLun(ui8 theLunToSet);
    // Makes the drive power-cycle through its vendor diagnostic page, then waits 15 s for it.
    void power_cycle();
    // The simulated tester's state report, as the test's own call.
    void dump_state() { ::dump_state(); }

    static constexpr int kSkipEntries = 256;

    CMapStringToString valMap;
    const char* mode;
    ui32 maxTransfer;
    ui32 testParam;
    CString spareText;
    ExclusionInfo exclusion;
    ui16 skipTable[kSkipEntries];
    ui8 lunBits;

    // The names under which the command tests reach three of the fields: the transfer mode and the
    // buffer size they hand back to xfermode, and the host interface of the run (0 SCSI, 1 SATA)
    // that ResetTester keeps.
    const char*& xferMode = mode;
    ui32& xferSize = maxTransfer;
    ui32& hostInterface = testParam;

protected:
    // A sub-test of a class T: a (virtual) member taking its run number.
    template <class T>
    using SubTest = i16 (T::*)(ui16);

    // The run loop over a table of sub-tests: table[n - 1] is sub-test n. Index 0 runs them in
    // order, skipping excluded ones when useSkipTable is set, and stops at the first failure (the
    // index then names it); index 1..N runs that one alone, ignoring the skip table; a larger index
    // runs nothing. After a full pass without failure, a non-zero error count of the tester logs
    // the missed-error box and fails. A sub-test result other than 1 counts as a pass.
    template <class T, size_t N>
    i16 RunSubTestTable(const SubTest<T> (&table)[N], ui16* index, bool useSkipTable) {
        return RunTable(static_cast<ui16>(N), index, useSkipTable, [&](ui16 n) {
            return (static_cast<T*>(this)->*table[n - 1])(n);
        });
    }

    // Step 5 of every run loop: the tester's count of errors the test did not report; a non-zero
    // count logs the missed-error box and fails (for run loops that are not one table).
    i16 MissedErrorCheck();

private:
    template <class Fn>
    i16 RunTable(ui16 count, ui16* index, bool useSkipTable, Fn run) {
        if (*index == 0) {
            for (ui16 n = 1; n <= count; ++n) {
                *index = n;
                if (useSkipTable && SkipEntry(n) != 0) continue;
                if (run(n) == 1) return 1;
            }
        } else if (*index <= count) {
            if (run(*index) == 1) return 1;
        }
        return MissedErrorCheck();
    }
};
