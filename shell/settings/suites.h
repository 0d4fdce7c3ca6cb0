// The settings records of the TQ and HVRK regression suite dialogs.
#pragma once

#include "shell/settings/record.h"

// 33, 34. The regression suite dialogs (220 and 221). The tick states are 0 or 1.
class CRegressionSettings : public CSettingsRecordT<CRegressionSettings> {
public:
    explicit CRegressionSettings(const char* pszDefaultFolder) : m_strValidationFolder(pszDefaultFolder) {}

    int GetSelection() const { return m_nSelection; }
    void SetSelection(int n) { m_nSelection = n; }
    int GetSubTestIndex() const { return m_nSubTestIndex; }
    void SetSubTestIndex(int n) { m_nSubTestIndex = n; }
    int GetPersonality() const { return m_nPersonality; }
    void SetPersonality(int n) { m_nPersonality = n; }
    int GetLoop() const { return m_nLoop; }
    void SetLoop(int n) { m_nLoop = n; }
    int GetVerbose() const { return m_nVerbose; }
    void SetVerbose(int n) { m_nVerbose = n; }
    CString GetValidationFolder() const { return m_strValidationFolder; }
    void SetValidationFolder(CString strFolder) { m_strValidationFolder = strFolder; }

    int m_nSelection = 0;     // test-selection list index
    int m_nSubTestIndex = 0;  // 0 runs all sub-tests
    int m_nPersonality = 0;   // personality list index
    int m_nLoop = 0;          // "Loop forever"
    int m_nVerbose = 0;       // "Verbose"

private:
    CString m_strValidationFolder;

    SETTINGS_RECORD_FIELDS(CRegressionSettings) {
        f(m_strValidationFolder);
        f(m_nVerbose);
        f(m_nLoop);
        f(m_nPersonality);
        f(m_nSubTestIndex);
        f(m_nSelection);
    }
};

// 33. TQ regression suite (dialog 220): folder edit 1549, index edit 1548, boxes 1705 and 1706.
class CTqRegressionSettings : public CRegressionSettings {
public:
    static constexpr const char* kDefaultValidationFolder = "C:\\Validation\\TQ";
    CTqRegressionSettings() : CRegressionSettings(kDefaultValidationFolder) {}
};

// 34. HVRK regression suite (dialog 221): folder edit 1548, index edit 1719, boxes 1723 and 1724.
class CHvrkRegressionSettings : public CRegressionSettings {
public:
    static constexpr const char* kDefaultValidationFolder = "C:\\Validation\\HVRK";
    CHvrkRegressionSettings() : CRegressionSettings(kDefaultValidationFolder) {}
};
