// Message boxes: AfxMessageBox and the MB_* / ID* constants of Windows.
#pragma once

#include "platform/afx/core/afxtypes.h"

// Buttons.
#define MB_OK 0x0U
#define MB_OKCANCEL 0x1U
#define MB_ABORTRETRYIGNORE 0x2U
#define MB_YESNOCANCEL 0x3U
#define MB_YESNO 0x4U
#define MB_RETRYCANCEL 0x5U
#define MB_CANCELTRYCONTINUE 0x6U
// Icons.
#define MB_ICONHAND 0x10U
#define MB_ICONERROR 0x10U
#define MB_ICONSTOP 0x10U
#define MB_ICONQUESTION 0x20U
#define MB_ICONEXCLAMATION 0x30U
#define MB_ICONWARNING 0x30U
#define MB_ICONASTERISK 0x40U
#define MB_ICONINFORMATION 0x40U
// Default button, modality and the rest.
#define MB_DEFBUTTON1 0x0U
#define MB_DEFBUTTON2 0x100U
#define MB_DEFBUTTON3 0x200U
#define MB_DEFBUTTON4 0x300U
#define MB_APPLMODAL 0x0U
#define MB_SYSTEMMODAL 0x1000U
#define MB_TASKMODAL 0x2000U
#define MB_HELP 0x4000U
#define MB_NOFOCUS 0x8000U
#define MB_SETFOREGROUND 0x10000U
#define MB_DEFAULT_DESKTOP_ONLY 0x20000U
#define MB_TOPMOST 0x40000U
#define MB_RIGHT 0x80000U
#define MB_RTLREADING 0x100000U
#define MB_SERVICE_NOTIFICATION 0x200000U
#define MB_TYPEMASK 0xFU
#define MB_ICONMASK 0xF0U
#define MB_DEFMASK 0xF00U
#define MB_MODEMASK 0x3000U
#define MB_MISCMASK 0xC000U

// Answers.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11

// Shows a message box through the handler of the current afx context (afx::AfxContext) and returns
// the button that answered it. The prompt form loads the text from the string table.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

namespace afx {
// The button a box of this type answers with when nobody chooses: its default button.
int defaultButton(UINT nType);
}  // namespace afx
