// The settings records of the engineering tools: the 5163 CAM test, Convert CAM Files, EV Dump and
// Decrypt EV Dump.
#pragma once

#include "shell/settings/record.h"

// 20. 5163 CAM test (dialog 158). The path names a file of the folder that holds the converted files.
class CCamTestSettings : public CSettingsRecordT<CCamTestSettings> {
public:
    static constexpr const char* kDefaultFolder = "C:\\CAM\\Binary\\";

    UINT m_nBlockSize = 1024;  // edit 1272

    CString GetFolder() const { return m_strFolder; }
    void SetFolder(const CString& s) { m_strFolder = s; }

private:
    CString m_strFolder{kDefaultFolder};  // edit 1271

    SETTINGS_RECORD_FIELDS(CCamTestSettings) {
        f(m_nBlockSize);
        f(m_strFolder);
    }
};

// 21. Convert CAM files (dialog 159).
class CConvertCamFilesSettings : public CSettingsRecordT<CConvertCamFilesSettings> {
public:
    CString GetFolder() const { return m_strFolder; }
    void SetFolder(const CString& s) { m_strFolder = s; }

private:
    CString m_strFolder;  // edit 1278

    SETTINGS_RECORD_FIELDS(CConvertCamFilesSettings) { f(m_strFolder); }
};

// 23. EV dump (dialog 172).
class CEvDumpSettings : public CSettingsRecordT<CEvDumpSettings> {
public:
    CString GetDumpFile() const { return m_strDumpFile; }
    void SetDumpFile(const CString& s) { m_strDumpFile = s; }

private:
    CString m_strDumpFile{"c:\\ev_dump.log"};  // edit 1375

    SETTINGS_RECORD_FIELDS(CEvDumpSettings) { f(m_strDumpFile); }
};

// 24. EV dump decrypt (dialog 174).
class CEvDumpDecryptSettings : public CSettingsRecordT<CEvDumpDecryptSettings> {
public:
    CString GetDumpFile() const { return m_strDumpFile; }
    void SetDumpFile(const CString& s) { m_strDumpFile = s; }
    CString GetOutputFile() const { return m_strOutputFile; }
    void SetOutputFile(const CString& s) { m_strOutputFile = s; }

private:
    CString m_strDumpFile{"c:\\ev_dump.log"};                // edit 1378
    CString m_strOutputFile{"c:\\ev_dump_decrypt.ram_fls"};  // edit 1382

    SETTINGS_RECORD_FIELDS(CEvDumpDecryptSettings) {
        f(m_strDumpFile);
        f(m_strOutputFile);
    }
};
