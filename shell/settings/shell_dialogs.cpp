#include "shell/settings/shell_dialogs.h"

#include "platform/afx/core/afxexcept.h"

CCustomCdbSettings::CCustomCdbSettings() {
    for (auto& s : m_strCdb) s = "00";
    for (auto& s : m_strData) s = "00";
}

namespace {

bool inList(int i, int n) { return i >= 0 && i < n; }

}  // namespace

CString CCustomCdbSettings::GetCdbText(int i) const {
    if (!inList(i, kCdbTexts)) AfxThrowInvalidArgException();
    return m_strCdb[i];
}

void CCustomCdbSettings::SetCdbText(int i, const CString& s) {
    if (!inList(i, kCdbTexts)) AfxThrowInvalidArgException();
    m_strCdb[i] = s;
}

CString CCustomCdbSettings::GetDataText(int i) const {
    if (!inList(i, kDataTexts)) AfxThrowInvalidArgException();
    return m_strData[i];
}

void CCustomCdbSettings::SetDataText(int i, const CString& s) {
    if (!inList(i, kDataTexts)) AfxThrowInvalidArgException();
    m_strData[i] = s;
}
