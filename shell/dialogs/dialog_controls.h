// Small control helpers the Custom CDB, ATA task file, Send Diagnostics page, Space and Tape Alert
// Flags dialogs share: enabling runs of controls, radio groups whose numbers are not consecutive,
// and the largest data length a user may type.
#pragma once

#include <initializer_list>

#include "platform/afx/ui/afxwin.h"

namespace dialogs {

// Enables or disables every control of the dialog numbered first to last (missing numbers are
// skipped).
void EnableControls(CWnd& dlg, int first, int last, BOOL enable);
inline void EnableControl(CWnd& dlg, int id, BOOL enable) { EnableControls(dlg, id, id, enable); }

// A radio group given by its buttons: the chosen one (0 when none), and ticking one of them (a
// number that is not in the list ticks none).
int CheckedOf(CWnd& dlg, std::initializer_list<int> buttons);
void CheckOneOf(CWnd& dlg, std::initializer_list<int> buttons, int chosen);

// The largest data length a typed size may ask for: what the adapter lets through in one request
// (g_nMaxTransferLength), as a signed number for the fields that are exchanged signed.
UINT MaxTypedTransferLength();
int MaxTypedTransferLengthSigned();

}  // namespace dialogs
