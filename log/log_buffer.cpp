#include "log/log_buffer.h"

#include "device/scsi_device.h"

CLogBuffer* g_pLogBuffer = nullptr;

CLogBuffer::CLogBuffer() : m_Lock(1, 1) {}

void CLogBuffer::AppendLine(CString text, BOOL bStamp) {
    // The stamp is formatted before the lock is taken.
    CString prefix = bStamp ? CScsiDevice::FormatTimestamp() : CString();
    CSingleLock lock(&m_Lock, TRUE);
    if (text.IsEmpty()) return;
    INT_PTR count = m_Lines.GetSize();
    if (count > kTrimAbove) {
        // At least 20,000 lines go at once, so the front of the array moves once per 20,000 appends.
        INT_PTR removed = count - kTrimTo;
        m_Lines.RemoveAt(0, removed);
        m_nCursor = m_nCursor > removed ? m_nCursor - static_cast<int>(removed) : 0;
        m_nDropped += removed;
    }
    if (text[0] == '\n') m_Lines.Add("\n" + prefix + text.Mid(1));
    else m_Lines.Add(prefix + text);
    m_bDirty = 1;
}

CStringArray& CLogBuffer::FetchNewLines() {
    CSingleLock lock(&m_Lock, TRUE);
    while (m_nCursor < m_Lines.GetSize()) m_NewLines.Add(m_Lines.GetAt(m_nCursor++));
    return m_NewLines;
}

void CLogBuffer::ClearNewLines() {
    CSingleLock lock(&m_Lock, TRUE);
    m_NewLines.SetSize(0);
    // A line appended after the fetch is still to be taken: it keeps the buffer dirty, so the next
    // pull shows it even when nothing is logged after it.
    m_bDirty = m_nCursor < m_Lines.GetSize() ? 1 : 0;
}

int CLogBuffer::GetLineCount() {
    CSingleLock lock(&m_Lock, TRUE);
    return static_cast<int>(m_Lines.GetSize());
}

CString CLogBuffer::GetLine(int nIndex) {
    CSingleLock lock(&m_Lock, TRUE);
    return m_Lines.GetAt(nIndex);
}

BOOL CLogBuffer::GetLineFollowingTrims(int& nIndex, LONGLONG& nDropped, CString& line) {
    CSingleLock lock(&m_Lock, TRUE);
    // The lines still held moved to the front by as many as were dropped; the ones dropped before
    // the reader came to them are gone.
    const LONGLONG index = nIndex - (m_nDropped - nDropped);
    nDropped = m_nDropped;
    nIndex = index > 0 ? static_cast<int>(index) : 0;
    if (nIndex >= m_Lines.GetSize()) return FALSE;
    line = m_Lines.GetAt(nIndex);
    return TRUE;
}

int CLogBuffer::GetCursor() {
    CSingleLock lock(&m_Lock, TRUE);
    return m_nCursor;
}

void LogToDocument(CString text) {
    if (g_pLogBuffer) g_pLogBuffer->AppendLine(text, TRUE);
}
