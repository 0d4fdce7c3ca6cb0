#include "shell/settings/record.h"

#include "platform/afx/core/afxfile.h"

bool CSettingsRecord::CanLoad(CArchive& ar) {
    if (!ar.IsLoading()) return false;
    if (!ar.IsBufferEmpty()) return true;
    // Everything read ahead is consumed: bytes remain only when the file goes on.
    CFile* pFile = ar.GetFile();
    return pFile && pFile->GetPosition() < pFile->GetLength();
}
