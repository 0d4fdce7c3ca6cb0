// The program's one text log. Any thread appends lines; the user-interface thread pulls the lines
// that are new since its last look once a second (IsDirty, FetchNewLines, then ClearNewLines once the
// document has taken them), and File > Save writes every line still held. At most about 220,000
// lines are kept: an append that finds more drops the oldest down to 200,000 at once.
#pragma once

#include <atomic>

#include "platform/afx/core/afx.h"

class CLogBuffer {
public:
    CLogBuffer();
    CLogBuffer(const CLogBuffer&) = delete;
    CLogBuffer& operator=(const CLogBuffer&) = delete;

    // Stores one line (whatever newlines it holds), prefixed by the device layer's time stamp when
    // bStamp is set; a text that begins with a newline keeps that empty line above its stamp. An
    // empty text stores nothing. Callable from any thread.
    void AppendLine(CString text, BOOL bStamp);
    // Appends the lines not fetched yet to the new-lines array and returns it.
    CStringArray& FetchNewLines();
    // Empties the new-lines array and clears the dirty flag.
    void ClearNewLines();
    // Read without the lock.
    BOOL IsDirty() const { return m_bDirty.load(); }
    int GetLineCount();
    // A copy of one line; an index outside 0..count-1 raises CInvalidArgException.
    CString GetLine(int nIndex);
    // For a reader that walks the lines while others append (the save): the line at nIndex once
    // the index has followed the lines dropped since the reader's last call, whose count of dropped
    // lines it keeps in nDropped (0 at its start). FALSE at the end of the lines.
    BOOL GetLineFollowingTrims(int& nIndex, LONGLONG& nDropped, CString& line);

    static constexpr int kTrimAbove = 220000;
    static constexpr int kTrimTo = 200000;

    // For tests of the trimming rule: the index of the first line not fetched yet.
    int GetCursor();

private:
    CStringArray m_Lines;
    CStringArray m_NewLines;
    std::atomic<int> m_bDirty{0};
    int m_nCursor = 0;
    LONGLONG m_nDropped = 0;  // lines dropped by trims so far
    CSemaphore m_Lock;
};

// The one log buffer (created by the first log document, deleted by it).
extern CLogBuffer* g_pLogBuffer;

// The device log callback the connection dialog installs: appends the text with a time stamp.
void LogToDocument(CString text);
