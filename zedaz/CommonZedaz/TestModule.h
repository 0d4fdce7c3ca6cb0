// The base of the harness's test modules. A module owns a fixed number of numbered subtests; the
// base reads from the ini file which of them run and how many loops, calls the module's Setup once
// before its first subtest, runs the enabled subtests loop after loop, writes a PASS or FAIL line
// for each, offers a drive dump after a failure and applies the error-control settings.
//
// A module class supplies its name, its subtest count (set by its constructor), Setup and
// RunSubtest, and stores the tester it is made with in ModuleTester: every module of a run is made
// with the run's tester and reaches it only through that pointer.
#pragma once

#include <vector>

#include "platform/afx/core/afx.h"
#include "platform/win32/types.h"
#include "zedaz/IniSection.h"

class Tester;

class TestModule {
public:
    TestModule() = default;
    virtual ~TestModule() = default;
    TestModule(const TestModule&) = delete;
    TestModule& operator=(const TestModule&) = delete;

    // ---- the virtual operations, in their fixed order ---------------------------------------
    // Index 0 is subtest 1; true = pass.
    virtual bool RunSubtest(int index) = 0;
    // The module name every ini key of the module is built from.
    virtual CString GetName() = 0;
    // False skips the module (not a failure).
    virtual bool Setup() = 0;
    virtual int SubtestCount() { return subtestCount_; }

    // The whole module: true = go on with the next module, false = stop the master loop.
    bool Run();
    // Fills the loop count, title, enabled flags and descriptions; false only for a subtest value
    // whose first item is neither "T" nor "F".
    bool ReadSubtests(const CString& name, int count);
    // 0 = next subtest, 1 = skip the rest of this loop, 2 = stop the module.
    int ReportSubtestResult(bool passed, int index);
    bool DisableAllSubtests(int count);
    bool IsSubtestEnabled(int index) const;
    CString GetTitle() const { return title_; }
    CString GetSubtestDescription(int index) const;
    // Asked first by every RunSubtest: the tester's permission with the pending-reset flag.
    bool PrepareSubtest();

    LONG LoopCount() const { return loopCount_; }

    // The tester of every module; the last module constructed stores it.
    static Tester* ModuleTester;

protected:
    // Reserves room for the flags and descriptions of `count` subtests (all disabled, empty).
    void reserveSubtests(int count);
    void setEnabled(int index, bool on);

    LONG loopCount_ = 0;
    LONG subtestCount_ = 0;
    CString title_;
    IniStringList listScratch_;
    std::vector<DWORD> enabled_;  // bit j%32 of word j/32 for subtest j+1
    IniStringList descriptions_;

    // Set by nothing in the program; cleared when the tester lets a subtest run.
    static BYTE PendingReset;
};
