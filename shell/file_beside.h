// The new file of a save beside the file it replaces (the log, the settings file).
#pragma once

#include "platform/afx/core/afx.h"

// A new file beside `path`, this save's own: "<path>.new", else, where a file has that name (one of
// the user's, or one that a save cut short left, as "<path>.new2" and on were), "<path>.new." and
// eight random hex digits, a name no earlier save left; where the folder takes no name that long,
// the same names in their short form, no longer than the file's own name. Never a file that was
// there: a link would lead the save elsewhere, and a file of the user's would be lost. It is made
// with the mode, owner and group of the file open at `replaced`
// (pf::win32::createReplacementFile), to be written whole and renamed over that file.
// INVALID_HANDLE_VALUE with `error` (the system's error number; ERROR_FILE_EXISTS: every name was
// taken) when none can be made.
HANDLE CreateFileBeside(const CString& path, HANDLE replaced, CString& name, DWORD& error);

// Removes `name`, a save's own new file, also where it has a read-only file's mode: by its name
// alone, never changing the mode of what has the name now (pf::win32::removeNewFile).
void DeleteFileBeside(const CString& name);

// The file a save of `path` replaces: where the name is a symbolic link, the file it leads to
// (also one that does not exist yet), so that the link stays and the file is saved where it
// always was (pf::followLinks).
CString FileToReplace(const CString& path);
