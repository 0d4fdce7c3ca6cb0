// Small helpers the command dialogs and the tools share: a formatted log line, and handing a
// worker its heap block.
#pragma once

#include "shell/command_dialog.h"
#include "shell/main_window.h"

namespace dialogs {

// One time-stamped log entry built with a format.
template <class... Args>
void LogFormat(const char* format, const Args&... args) {
    CString text;
    text.Format(format, args...);
    LogLine(text);
}

// Hands the heap block to its worker; the block is freed here when no thread could be started.
template <class Block>
void StartBlockWorker(AFX_THREADPROC pfn, Block* block) {
    if (!CCommandDialog::StartWorker(pfn, block)) delete block;
}

}  // namespace dialogs
