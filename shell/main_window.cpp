#include "shell/main_window.h"

#include <atomic>
#include <vector>

#include "log/log_buffer.h"
#include "platform/afx/ui/winuser.h"
#include "shell/edition.h"

int g_bConnected = 0;
int g_bBusy = 0;
int g_bSosAvailable = 0;
int g_bLogAll = 0;

namespace {
std::atomic<HWND> g_hMainWindow{nullptr};
}  // namespace

void SetMainWindow(HWND hWnd) { g_hMainWindow = hWnd; }
HWND GetMainWindowHandle() { return g_hMainWindow.load(); }

BOOL PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND h = g_hMainWindow.load();
    return h ? ::PostMessageA(h, message, wParam, lParam) : FALSE;
}

void NotifyWorkerStart() {
    PostToMainWindow(WM_WORKER_STARTED);
    PostToMainWindow(WM_WORKER_PROGRESS, 0);
    g_bUserAbort = 0;
}

void NotifyWorkerEnd() {
    PostToMainWindow(WM_WORKER_FINISHED);
    PostToMainWindow(WM_WORKER_PROGRESS, 0);
    if (g_bUserAbort) LogLine("-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n");
    g_bUserAbort = 0;
}

CString FormatDeviceCaption(const CDeviceRecord& r) {
    CString s;
    s.Format("%s (%s)     Rev:%s     %s Address:%d:%d:%d:%d     SN:%s", r.GetProduct().GetString(),
             r.GetDeviceType().GetString(), r.GetRevision().GetString(), r.GetBusName().GetString(), r.GetPort(),
             r.GetPathId(), r.GetTargetId(), r.GetLun(), r.GetSerialNumber().GetString());
    return s;
}

void PostDeviceCaption() {
    if (!g_pCurrentDevice) return;
    auto* text = new CString(FormatDeviceCaption(*g_pCurrentDevice->GetDeviceRecord()));
    if (!PostToMainWindow(WM_SET_DEVICE_CAPTION, reinterpret_cast<WPARAM>(text))) delete text;
}

const char* EditionCaption(Edition edition) {
    return edition == Edition::Limited ? "Limited Release" : "Full Release";
}

CString GetVersionCaption() {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA("Kestrelix.exe", &handle);
    if (size == 0) return "Kestrelix v/Unknown1\nDefault Release";
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoA("Kestrelix.exe", handle, size, block.data())) return "Kestrelix v/Unknown2\nDefault Release";
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), "\\StringFileInfo\\040904B0\\FileVersion", &value, &length) || !value)
        return "Kestrelix v/Unknown3\nDefault Release";
    CString caption;
    caption.Format("Kestrelix v/%s\n%s", static_cast<const char*>(value), EditionCaption(BuildEdition()));
    return caption;
}

bool IsPrintableChar(char c) {
    auto v = static_cast<signed char>(c);
    return v >= 32 && v <= 126;
}

void LogLine(const CString& text) {
    if (g_pLogBuffer) g_pLogBuffer->AppendLine(text, TRUE);
}

void AppendLastCommandTexts() {
    if (!g_pCurrentDevice) return;
    LogLine(g_pCurrentDevice->GetRequestText());
    LogLine(g_pCurrentDevice->GetResultText());
}
