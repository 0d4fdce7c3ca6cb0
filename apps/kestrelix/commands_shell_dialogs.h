// What the commands of the shell's own dialogs (shell/dialogs/) open and run: Custom CDB, Tape
// Alert Flags, the Send Diagnostics pages, Space, the ATA commands, the tape-motion and report
// commands, Log Sense, Mode Sense and Read.
#pragma once

void RegisterShellDialogs();
