#include "apps/kestrelix/program_end.h"

#include <cstdio>
#include <cstdlib>

#include "log/log_buffer.h"
#include "platform/afx/core/afxcontext.h"
#include "platform/afx/ui/afxwin.h"
#include "platform/afx/ui/model.h"
#include "platform/win32/state.h"
#include "platform/win32/storage/configured.h"

int EndKestrelix(int code) {
    if (afx::context().runningThreads() > 0) {
        // The virtual drives' tapes are saved all the same (a drive is locked only while it answers).
        pf::win32::storage::closeInstalledStack();
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

namespace {
// A line of the log of its own, stamped as the device layer's lines are.
void LogProblem(const std::string& line) { LogToDocument(CString((line + "\n").c_str())); }
}  // namespace

void ShowPlatformProblems(const std::vector<std::string>& atStart) {
    // The log is there before the document that shows it, which takes it over.
    if (!atStart.empty() && !g_pLogBuffer) g_pLogBuffer = new CLogBuffer;
    for (const std::string& line : atStart) LogProblem(line);
    // A line may come from a worker inside a device command, with the drive locked: it is logged
    // at once and the box is shown by the user-interface thread when it next looks at its queue.
    pf::win32::state().setDiagnosticSink([](const std::string& line) {
        LogProblem(line);
        const CString text(line.c_str());
        afx::ui::ui().postToUiThread([text] { AfxMessageBox(text, MB_OK); });
    });
}

void SaveTapesBeforeTheWindowsGo() {
    pf::win32::storage::closeInstalledStack();
    afx::ui::pumpPending();
}
