// Where the dialogs and tools of later subsystems attach to the main frame's commands. The command
// table (command_table.h) fixes every command's rule and kind of action; what a dialog command opens
// and what a registered command runs is registered here once, before the application starts
// (the program's main() and the tests do it):
//
//   RegisterCommandDialog<CErase>(ID_SCSI_ERASE);          // CErase(CWnd* pParent)
//   RegisterCommandHandler(ID_TOOLS_DEVICE_REPORTER, [](CMainFrame&) { (new CDeviceReporter)->Start(); });
//
// A dialog or registered command that nothing registered yet stays disabled.
#pragma once

#include <functional>

#include "platform/afx/ui/afxwin.h"

class CMainFrame;

// Makes the command's dialog on the heap with the frame as parent.
using CommandDialogFactory = std::function<CDialog*(CWnd* pParent)>;
using CommandHandler = std::function<void(CMainFrame& frame)>;

// FALSE when the id is not a dialog command (resp. a registered command) of the table.
BOOL RegisterCommandDialog(UINT nCommandId, CommandDialogFactory factory);
BOOL RegisterCommandHandler(UINT nCommandId, CommandHandler handler);

template <class TDialog>
BOOL RegisterCommandDialog(UINT nCommandId) {
    return RegisterCommandDialog(nCommandId, [](CWnd* pParent) -> CDialog* { return new TDialog(pParent); });
}

// What is registered (an empty function when nothing is).
CommandDialogFactory FindCommandDialog(UINT nCommandId);
CommandHandler FindCommandHandler(UINT nCommandId);
// Forgets every registration (tests).
void ClearCommandRegistrations();
