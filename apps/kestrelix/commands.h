// What Kestrelix's commands open and run: the command dialogs and tools of the subsystems, made
// known to the main frame's command table (shell/command_registry.h) before the application starts.
#pragma once

// Registers every command dialog and tool handler the program has. The program's main() calls it
// once; tests that drive the menus call it in their set-up.
void RegisterKestrelixCommands();
