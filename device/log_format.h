// The pieces the command log texts are made of, written from tables rather than through the printf
// engine: a text is made for every failed command, and a dump is made byte by byte. Each piece
// gives exactly what its printf form gives.
#pragma once

#include "platform/afx/core/afx.h"
#include "platform/win32/windows.h"

// "%0<minDigits>X": upper-case hexadecimal, at least minDigits digits.
void AppendHex(CString& text, DWORD value, int minDigits);
// "%d" of a 32-bit value (a DWORD above 0x7FFFFFFF prints negative, as printf prints it).
void AppendDecimal(CString& text, LONG value);
// "%d(0x%04X)" of one count: the form of every DATA line.
void AppendCount(CString& text, DWORD count);
// The dump of `count` bytes: a tab, then per 16 bytes a line "\n  0x%04X: " ("\n    0x%04X: "
// when senseIndent) of "%02X " groups, the last one padded with blanks to 59 (61) characters, a
// tab and the bytes as characters (32 to 126 as themselves, others as "."), then "\n". With no
// bytes: the padding, a tab and "\n".
void AppendDump(CString& text, const BYTE* data, DWORD count, bool senseIndent);
// "%02d/%02d/%02d %02d:%02d:%02d - " of month, day, year - 2000, hour, minute, second.
void AppendTimestamp(CString& text, const SYSTEMTIME& t);
