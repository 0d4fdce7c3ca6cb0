// Every command of the main frame's menu and toolbar with the rule that enables it and the kind of
// action behind it. The frame's update handlers and its command dispatcher both read this table,
// so a command the rule greys is never carried out, however it arrives.
//
// The edition: in the limited build the engineering commands are greyed for good (and refused by
// the dispatcher); in the full build they follow their own rule ("ready" for the commands that talk
// to the drive, "always" for the web-tool link).
#pragma once

#include <vector>

#include "platform/afx/core/afx.h"
#include "shell/edition.h"

enum class CommandRule {
    Ready,        // connected and no worker running
    Idle,         // no worker running, connected or not
    Always,
    FontLarger,   // ready, and the log font is below 18 points
    FontSmaller,  // ready, and the log font is above 7 points
    Framework,    // no update handler of the frame: the framework's default
};

enum class CommandAction {
    Framework,   // the class library's own command (File New, Save, Save As, Exit)
    Frame,       // a handler of the main frame itself
    Dialog,      // a command dialog opened by CMainFrame::OpenCommandDialog (registered factory)
    Registered,  // a handler of a later subsystem (tool object, drive test, fixed ATA command)
    None,        // no handler at all (always disabled)
};

struct CommandInfo {
    UINT id;
    const char* name;   // the menu text, or the toolbar's tooltip for toolbar-only commands
    CommandRule rule;
    bool engineering;   // greyed for good in the limited edition
    CommandAction action;
    const char* handler;  // the dialog class or the handler named for the command
    int dialogSlot;     // index in CMainFrame::m_pActiveDialog, or -1
};

// What the rules depend on.
struct CommandState {
    bool connected = false;
    bool busy = false;
    Edition edition = Edition::Full;
    int fontPointSize = 11;
};

// The number of dialog-opening commands, the connection dialog included (the frame's slots).
constexpr int kActiveDialogSlots = 42;
// The slot of the connection dialog.
constexpr int kConnectionDialogSlot = 0;

// The whole table, in menu order followed by the toolbar-only commands.
const std::vector<CommandInfo>& CommandTable();
// The entry of a command id, or null.
const CommandInfo* FindCommand(UINT id);
// Whether the rule of the command holds in this state (the edition included). A command with the
// framework rule is reported enabled; its real state is the framework's.
bool IsCommandEnabled(const CommandInfo& command, const CommandState& state);
bool RuleHolds(CommandRule rule, const CommandState& state);
