// The contract between the workers and the main window: the shell's global flags, the frame's
// private messages, the two notices that open and close every worker, and the small shared
// routines (device caption, version caption, printable-character test, last command texts).
//
// Workers never touch a window. They post the messages below to the main window (through
// PostToMainWindow, which any thread may call) and write text only through the log buffer. A
// string posted with WM_SET_DEVICE_CAPTION or WM_SET_STATUS_TEXT is a heap CString that belongs to
// the frame from the moment it is posted; when it cannot be posted the sender frees it.
#pragma once

#include "device/device.h"
#include "platform/afx/core/afx.h"
#include "platform/win32/windows.h"
#include "shell/os_version.h"

// Private messages of the main frame (posted, lParam 0).
constexpr UINT WM_WORKER_PROGRESS = 0x0401;     // wParam: percent, 0 to 100
constexpr UINT WM_WORKER_STARTED = 0x0402;
constexpr UINT WM_WORKER_FINISHED = 0x0403;
constexpr UINT WM_SET_DEVICE_CAPTION = 0x0404;  // wParam: CString*, freed by the frame
constexpr UINT WM_HIDE_STOP_BUTTON = 0x0405;
constexpr UINT WM_SOS_DISABLE = 0x040A;
constexpr UINT WM_SOS_ENABLE = 0x040B;
constexpr UINT WM_SET_STATUS_TEXT = kWmSetStatusText;  // wParam: CString*, freed by the frame
static_assert(WM_SET_STATUS_TEXT == 0x040C);

// Flags of the shell: plain words, read without locks (g_bBusy is written by the user-interface
// thread only; g_bUserAbort, the Stop Test flag, lives in the device layer).
extern int g_bConnected;     // set by the first connection, never cleared
extern int g_bBusy;          // a worker runs (set when the frame handles WM_WORKER_STARTED)
extern int g_bSosAvailable;  // the connected drive answered the serial console's probe
extern int g_bLogAll;        // the dialog bar's log-all toggle is on

// The main window the messages go to: set by the main frame when it is created, cleared when it
// is destroyed. PostToMainWindow posts from any thread; FALSE when there is no main window.
void SetMainWindow(HWND hWnd);
HWND GetMainWindowHandle();
BOOL PostToMainWindow(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Opens a worker: posts WM_WORKER_STARTED and WM_WORKER_PROGRESS 0, then clears g_bUserAbort.
void NotifyWorkerStart();
// Closes a worker: posts WM_WORKER_FINISHED and WM_WORKER_PROGRESS 0, logs the termination line
// when the user pressed Stop Test, then clears g_bUserAbort.
void NotifyWorkerEnd();

// Posts the current device's caption to the frame (requires g_pCurrentDevice).
void PostDeviceCaption();
// The caption text of a device record, as the dialog bar shows it.
CString FormatDeviceCaption(const CDeviceRecord& record);

// "Kestrelix v/<file version>" and the edition line, or one of the "Default Release" texts when
// the program file's version resource cannot be read.
CString GetVersionCaption();

// True for the printable ASCII characters 32 to 126 (the character taken as a signed 8-bit value).
bool IsPrintableChar(char c);

// Appends the current device's request text, then its result text, each as one time-stamped line.
void AppendLastCommandTexts();

// Appends one text to the log with a time stamp (CLogBuffer::AppendLine on g_pLogBuffer, when a log
// buffer exists).
void LogLine(const CString& text);
