// Modules: LoadLibraryA, GetProcAddress and FreeLibrary over a table of built-in modules registered
// in code (a name and its exported functions). Any other name fails with ERROR_MOD_NOT_FOUND (126),
// an unknown function with ERROR_PROC_NOT_FOUND (127).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/win32/types.h"

HMODULE LoadLibraryA(LPCSTR lpLibFileName);
inline HMODULE LoadLibrary(LPCSTR name) { return LoadLibraryA(name); }
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
BOOL FreeLibrary(HMODULE hLibModule);
// NULL: the running program; else a loaded built-in module.
HMODULE GetModuleHandleA(LPCSTR lpModuleName);
inline HMODULE GetModuleHandle(LPCSTR name) { return GetModuleHandleA(name); }

namespace pf::win32 {

struct BuiltinModule {
    std::string name;  // "WNASPI32.DLL"; matched ignoring case, with or without ".dll" and a folder
    std::vector<std::pair<std::string, FARPROC>> exports;
};

// Registers a module with the current context.
void registerModule(const BuiltinModule& m);

// A module linked into the program: every context made afterwards knows it.
class LinkedModule {
public:
    explicit LinkedModule(BuiltinModule m);
};
std::vector<BuiltinModule> linkedModules();

}  // namespace pf::win32
