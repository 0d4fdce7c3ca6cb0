#include "shell/dialogs/dialog_controls.h"

#include <climits>

#include "device/device.h"

namespace dialogs {

void EnableControls(CWnd& dlg, int first, int last, BOOL enable) {
    for (int id = first; id <= last; ++id)
        if (CWnd* c = dlg.GetDlgItem(id)) c->EnableWindow(enable);
}

int CheckedOf(CWnd& dlg, std::initializer_list<int> buttons) {
    for (int id : buttons)
        if (dlg.GetDlgItem(id) && dlg.IsDlgButtonChecked(id) == BST_CHECKED) return id;
    return 0;
}

void CheckOneOf(CWnd& dlg, std::initializer_list<int> buttons, int chosen) {
    for (int id : buttons)
        if (dlg.GetDlgItem(id)) dlg.CheckDlgButton(id, id == chosen ? BST_CHECKED : BST_UNCHECKED);
}

UINT MaxTypedTransferLength() { return g_nMaxTransferLength; }

int MaxTypedTransferLengthSigned() {
    return g_nMaxTransferLength > static_cast<DWORD>(INT_MAX) ? INT_MAX : static_cast<int>(g_nMaxTransferLength);
}

}  // namespace dialogs
