// The settings records of the code-update tools: Firmware and Create CUP Tape.
#pragma once

#include "shell/settings/record.h"

// 1. Firmware update (dialog 143). Also the firmware worker's parameter block.
class CFirmwareUpdateSettings : public CSettingsRecordT<CFirmwareUpdateSettings> {
public:
    CString GetImagePath() const { return m_strImagePath; }
    void SetImagePath(const CString& s) { m_strImagePath = s; }
    int GetReflashOption() const { return m_nReflashOption; }
    void SetReflashOption(int n) { m_nReflashOption = n; }
    int GetOverride() const { return m_nOverride; }
    void SetOverride(int n) { m_nOverride = n; }
    int GetProductClass() const { return m_nProductClass; }
    void SetProductClass(int n) { m_nProductClass = n; }

private:
    CString m_strImagePath;

public:
    int m_nReflashOption = 1139;  // 1139 "Control", 1140 "Control && Boot Monitor"
    int m_nOverride = 0;          // tick 1585 "Personality Override"
    int m_nProductClass = 1567;   // 1567 TQ drives, 1584 HVRK drives

private:
    SETTINGS_RECORD_FIELDS(CFirmwareUpdateSettings) {
        f(m_strImagePath);
        f(m_nReflashOption);
        f(m_nOverride);
        f(m_nProductClass);
    }
};

// 22. Create CUP tape (dialog 147).
class CCreateCupTapeSettings : public CSettingsRecordT<CCreateCupTapeSettings> {
public:
    static constexpr const char* kDefaultImagePath = "C:\\firmware.image";

    CString GetImagePath() const { return m_strImagePath; }
    void SetImagePath(const CString& s) { m_strImagePath = s; }

private:
    CString m_strImagePath{kDefaultImagePath};  // edit 1104

public:
    int m_nCupOption = 1587;  // 1587 "Auto CUP tape [TQ160]", 1588 "CUP tape [TQ80]"

private:
    SETTINGS_RECORD_FIELDS(CCreateCupTapeSettings) {
        f(m_strImagePath);
        f(m_nCupOption);
    }
};
