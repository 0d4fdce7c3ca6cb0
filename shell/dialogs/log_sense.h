// The Log Sense dialog: one LOG SENSE on the user-interface thread with full logging, then, for the
// last-n-error-events page (07h) and the TapeAlert page (2Eh), a decoding of the returned page into
// the log.
#pragma once

#include "shell/command_dialog.h"

class CLogSense : public CCommandDialog {
public:
    explicit CLogSense(CWnd* pParent = nullptr);

protected:
    void LoadSettings() override;
    void ReadControls() override;
    void StoreSettings() override;
    void Run() override;

    int m_nPageControlRadio = 0;
    int m_nPageControl = 0;  // 0 to 3
    BYTE m_byPageCode = 0;
    WORD m_wParameterPointer = 0;
    WORD m_wAllocationLength = 0;
};

// The events of a page 07h as one text: "PARAM #<code>" and a dump of each parameter's value. Stops
// at the last parameter that lies wholly inside the buffer.
CString FormatLogEvents(const BYTE* page, DWORD size);
// The title line and the events of page 07h, the events as one entry without a time stamp.
void LogEventListing(const BYTE* page, DWORD size);
// The set flags of page 2Eh, one line each, and their count.
void LogTapeAlertSummary(const BYTE* page, DWORD size);
