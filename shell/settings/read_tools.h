// The settings records of the read tools and the load/unload test: Read Tape, Read A File and TQ
// Load/Unload.
#pragma once

#include "shell/settings/record.h"

// 25. Read Tape (dialog 154).
class CReadTapeSettings : public CSettingsRecordT<CReadTapeSettings> {
public:
    int m_nTapeFormat = 1166;  // 1165 TQ-80/TQ80+, 1166 TQ-160
    UINT m_nIterations = 1;    // edit 1168

private:
    SETTINGS_RECORD_FIELDS(CReadTapeSettings) {
        f(m_nTapeFormat);
        f(m_nIterations);
    }
};

// 26. Read A File (dialog 193).
class CReadAFileSettings : public CSettingsRecordT<CReadAFileSettings> {
public:
    CString GetFileName() const { return m_strFileName; }
    void SetFileName(const CString& s) { m_strFileName = s; }

private:
    CString m_strFileName;  // edit 1488

    SETTINGS_RECORD_FIELDS(CReadAFileSettings) { f(m_strFileName); }
};

// 30. Load/Unload test (dialog 179).
class CLoadUnloadTestSettings : public CSettingsRecordT<CLoadUnloadTestSettings> {
public:
    int m_nTapeFormat = 1564;  // 1564 TQ-80/TQ-80+, 1570 TQ-160
    UINT m_nIterations = 1;    // edit 1386
    int m_nTestOption = 1400;  // 1400, 1401 or 1402

private:
    SETTINGS_RECORD_FIELDS(CLoadUnloadTestSettings) {
        f(m_nTapeFormat);
        f(m_nIterations);
        f(m_nTestOption);
    }
};
