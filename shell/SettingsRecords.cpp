#include "shell/SettingsRecords.h"

#include "platform/afx/core/afxexcept.h"
#include "platform/afx/core/afxfile.h"

bool CSettingsRecord::CanLoad(CArchive& ar) {
    if (!ar.IsLoading()) return false;
    if (!ar.IsBufferEmpty()) return true;
    // Everything read ahead is consumed: bytes remain only when the file goes on.
    CFile* pFile = ar.GetFile();
    return pFile && pFile->GetPosition() < pFile->GetLength();
}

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
