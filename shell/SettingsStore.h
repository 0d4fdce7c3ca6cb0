// The settings store: every settings record of Kestrelix, kept in the file "Kestrelix.config" in the
// folder that is current when the store is made (the start folder of the program, before any file
// dialog changes it).
//
// The file is a serialisation stream without schema, tags or per-record lengths: the version as a
// 32-bit little-endian 10, then the 35 records back to back in file order. Reading tests only the
// first byte of the version, and a record that finds nothing left to read keeps its defaults.
//
//   g_Settings.Load();                             // main frame creation
//   g_Settings.m_pInquirySettings->m_nMode = 1737;  // dialogs, between Load and Store
//   g_Settings.Store();                            // main frame close
//
// Load, Store and every record access run on the user-interface thread.
#pragma once

#include <array>

#include "platform/afx/core/afxfile.h"
#include "platform/afx/core/afxstr.h"
#include "shell/settings/record.h"

// The records (shell/settings/): include the headers of the ones a file uses.
class CFirmwareUpdateSettings;
class CWriteSettings;
class CEraseSettings;
class CInquirySettings;
class CLocateSettings;
class CLogSenseSettings;
class CModeSenseSettings;
class CReadSettings;
class CReadBufferSettings;
class CReadPositionSettings;
class CReportDensitySupportSettings;
class CReportDeviceIdentifierSettings;
class CReportLunsSettings;
class CRewindSettings;
class CSendDiagPage30Settings;
class CSendDiagPage98Settings;
class CSendDiagPage99Settings;
class CSpaceSettings;
class CWriteFilemarksSettings;
class CCamTestSettings;
class CConvertCamFilesSettings;
class CCreateCupTapeSettings;
class CEvDumpSettings;
class CEvDumpDecryptSettings;
class CReadTapeSettings;
class CReadAFileSettings;
class CWriteTapeSettings;
class CWriteAFileSettings;
class CWriteReadTapeSettings;
class CLoadUnloadTestSettings;
class CCustomCdbSettings;
class CFontSettings;
class CTqRegressionSettings;
class CHvrkRegressionSettings;
class CTapeAlertFlagsSettings;

class CSettingsStore {
public:
    static constexpr int kVersion = 10;
    static constexpr int kRecordCount = 35;

    // Builds the path and the records with their defaults; opens no file. Needs nothing but the
    // process's current folder, so it can run as a static object before the application starts.
    CSettingsStore();
    ~CSettingsStore();
    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    // Reads the file if it exists and is valid; records not found keep their values. Reports nothing.
    // A folder, FIFO or device of the file's name, or a file larger than any settings file (16 MiB;
    // the largest the program writes, every text at its longest, takes about 3.2 MB), is neither
    // read nor copied nor written over; GetProblem() then says so, for the program to show.
    void Load();
    // Writes the version and all records (over the old file, which is not truncated). Reports nothing.
    void Store();

    CString GetFilePath() const { return m_strFilePath; }
    // Why the last Load could not use the file's path at all ("" when it could, or there was no file).
    CString GetProblem() const { return m_strProblem; }
    int GetVersion() const { return m_nVersion; }
    // The records in file order.
    const std::array<CSettingsRecord*, kRecordCount>& Records() const { return m_records; }

private:
    CString m_strFilePath;
    int m_nVersion;
    CFile m_file;
    // The file exists but this run could not read it (locked, or another program's format): the
    // next Store keeps a copy of it beside the new one, so the user's settings are not lost.
    BOOL m_bKeepUnreadFile = FALSE;
    CString m_strProblem;

public:
    // One record per dialog, in file order.
    CFirmwareUpdateSettings* m_pFirmwareUpdateSettings;
    CWriteSettings* m_pWriteSettings;
    CEraseSettings* m_pEraseSettings;
    CInquirySettings* m_pInquirySettings;
    CLocateSettings* m_pLocateSettings;
    CLogSenseSettings* m_pLogSenseSettings;
    CModeSenseSettings* m_pModeSenseSettings;
    CReadSettings* m_pReadSettings;
    CReadBufferSettings* m_pReadBufferSettings;
    CReadPositionSettings* m_pReadPositionSettings;
    CReportDensitySupportSettings* m_pReportDensitySupportSettings;
    CReportDeviceIdentifierSettings* m_pReportDeviceIdentifierSettings;
    CReportLunsSettings* m_pReportLunsSettings;
    CRewindSettings* m_pRewindSettings;
    CSendDiagPage30Settings* m_pSendDiagPage30Settings;
    CSendDiagPage98Settings* m_pSendDiagPage98Settings;
    CSendDiagPage99Settings* m_pSendDiagPage99Settings;
    CSpaceSettings* m_pSpaceSettings;
    CWriteFilemarksSettings* m_pWriteFilemarksSettings;
    CCamTestSettings* m_pCamTestSettings;
    CConvertCamFilesSettings* m_pConvertCamFilesSettings;
    CCreateCupTapeSettings* m_pCreateCupTapeSettings;
    CEvDumpSettings* m_pEvDumpSettings;
    CEvDumpDecryptSettings* m_pEvDumpDecryptSettings;
    CReadTapeSettings* m_pReadTapeSettings;
    CReadAFileSettings* m_pReadAFileSettings;
    CWriteTapeSettings* m_pWriteTapeSettings;
    CWriteAFileSettings* m_pWriteAFileSettings;
    CWriteReadTapeSettings* m_pWriteReadTapeSettings;
    CLoadUnloadTestSettings* m_pLoadUnloadTestSettings;
    CCustomCdbSettings* m_pCustomCdbSettings;
    CFontSettings* m_pFontSettings;
    CTqRegressionSettings* m_pTqRegressionSettings;
    CHvrkRegressionSettings* m_pHvrkRegressionSettings;
    CTapeAlertFlagsSettings* m_pTapeAlertFlagsSettings;

private:
    std::array<CSettingsRecord*, kRecordCount> m_records;
};

// The program's one settings store (a static object).
extern CSettingsStore g_Settings;
