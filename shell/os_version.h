// The operating-system code of the program, kept apart from the windows so that code without a
// window (the compliance tests read it) can link it.
#pragma once

#include "platform/win32/windows.h"

// The operating-system code (see OsVersionCode), set once when the main frame is created; 0 until
// then.
extern int g_nOsVersion;

// The operating-system code of a reported version: 1 Windows 95, 2 98, 3 Me, 4 NT 3.51, 5 NT 4.0,
// 6 2000, 7 XP, 8 Server 2003; 0 for any other version. Version 4.0 is NT 4.0 on the NT platform and
// Windows 95 on any other.
int OsVersionCode(DWORD major, DWORD minor, DWORD platformId);

// Sets g_nOsVersion from the version the system reports; an unreadable or unknown version leaves it
// as it is.
void RecordOsVersion();
