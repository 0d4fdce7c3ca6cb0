#include "zedaz/CommonZedaz/TestModule.h"

#include "platform/crt/crt_conio.h"
#include "zedaz/CommonVal/DriveIdentity.h"
#include "zedaz/CommonVal/Dump.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/IniFile.h"
#include "zedaz/LogFile.h"

Tester* TestModule::ModuleTester = nullptr;
BYTE TestModule::PendingReset = 0;

namespace {

// One line to the standard log, the CDB log and the screen.
void announce(const CString& text) {
    LogStandard(text.GetString());
    LogFile::WriteChannel(ChannelCdb, text.GetString());
    PrintScreen("%s", text.GetString());
}

}  // namespace

void TestModule::reserveSubtests(int count) {
    if (count < 0) count = 0;
    enabled_.assign(static_cast<size_t>((count + 31) / 32), 0);
    descriptions_.clear();
    descriptions_.reserve(static_cast<size_t>(count));
}

void TestModule::setEnabled(int index, bool on) {
    if (index < 0 || static_cast<size_t>(index / 32) >= enabled_.size()) return;
    const DWORD bit = DWORD(1) << (index % 32);
    if (on)
        enabled_[static_cast<size_t>(index / 32)] |= bit;
    else
        enabled_[static_cast<size_t>(index / 32)] &= ~bit;
}

bool TestModule::IsSubtestEnabled(int index) const {
    if (index < 0 || static_cast<size_t>(index / 32) >= enabled_.size()) return false;
    return (enabled_[static_cast<size_t>(index / 32)] >> (index % 32)) & 1;
}

CString TestModule::GetSubtestDescription(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= descriptions_.size()) return CString();
    return descriptions_[static_cast<size_t>(index)];
}

bool TestModule::DisableAllSubtests(int count) {
    loopCount_ = 0;
    reserveSubtests(count);
    for (int i = 0; i < count; ++i) descriptions_.push_back(CString());
    return true;
}

bool TestModule::ReadSubtests(const CString& name, int count) {
    const IniFile& ini = TheIniFile;
    if (!ini.GetLong(GetExecutionSectionName(), name + "TestLoops", loopCount_)) return DisableAllSubtests(count);
    const CString section = CString(GetTesterTypePrefix()) + name + " Subtests";
    if (!ini.GetString(section, name + "Title", title_)) return DisableAllSubtests(count);

    reserveSubtests(count);
    for (int i = 1; i <= count; ++i) {
        CString key;
        key.Format("%sSubtest%d", name.GetString(), i);
        if (!ini.GetList(section, key, listScratch_) || listScratch_.empty()) {
            setEnabled(i - 1, false);
            descriptions_.push_back(CString());
            continue;
        }
        const CString& first = listScratch_.front();
        if (first == "T") {
            setEnabled(i - 1, true);
        } else if (first == "F") {
            setEnabled(i - 1, false);
        } else {
            PrintScreen("T or F not specified for the subtest %s\r\n", key.GetString());
            return false;
        }
        descriptions_.push_back(listScratch_.back());
    }
    return true;
}

bool TestModule::Run() {
    const int count = SubtestCount();
    if (!ReadSubtests(GetName(), count)) return false;

    bool setupPending = true;
    for (LONG loop = 0; loop < loopCount_; ++loop) {
        announce(title_ + "\r\n");
        for (int j = 0; j < count; ++j) {
            if (!IsSubtestEnabled(j)) continue;
            ++TestCount;
            announce("  " + GetSubtestDescription(j) + "\r\n");
            if (setupPending) {
                setupPending = false;
                // A module that cannot run here is skipped, without a result line.
                if (!Setup()) return true;
                if (!ModuleTester->ContinueAfterSetup()) {
                    ++TestErrorCount;
                    return false;
                }
            }
            const bool passed = RunSubtest(j);
            const int next = ReportSubtestResult(passed, j);
            if (next == 2) return false;
            if (next == 1) break;
        }
    }
    return true;
}

int TestModule::ReportSubtestResult(bool passed, int index) {
    const CString description = GetSubtestDescription(index).Left(199);
    const int dash = description.Find('-');
    const CString result = dash >= 0 ? description.Mid(dash + 2) : description.Mid(1);

    char line[200];
    FormatText(line, sizeof line, passed ? "  SUBTEST %d: PASS-- %s%s\r\n" : "  SUBTEST %d: FAIL-- %s%s\r\n", index + 1,
               ResultPrefix.GetString(), result.GetString());
    LogStandard(line);
    PrintScreen("%s\r\n", line);
    if (passed) return 0;

    if (AskUserToTakeADump && IsMorvaleDrive) {
        PrintScreen("    Do you want to take a dump(y or n)?");
        const int key = _getch();
        PrintScreen("\r\n");
        if (key == 'y' || key == 'Y') {
            DumpOnly = 1;
            Dump dump;
            dump.TakeDump();  // the dump's outcome does not change the subtest's
        }
    }
    ++TestErrorCount;
    if (TestErrorCount > MiscMaxFailures) return 2;
    if (MiscErrorControl == "halt") return 2;
    if (MiscErrorControl == "skip") return 1;
    return 0;
}

bool TestModule::PrepareSubtest() {
    if (!ModuleTester->PermitSubtest(PendingReset)) return false;
    PendingReset = 0;
    return true;
}
