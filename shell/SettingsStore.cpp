#include "shell/SettingsStore.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/afx/core/afxarchive.h"
#include "platform/afx/core/afxexcept.h"
#include "platform/win32/files.h"
#include "shell/file_beside.h"
#include "shell/settings/engineering_tools.h"
#include "shell/settings/font.h"
#include "shell/settings/read_tools.h"
#include "shell/settings/shell_dialogs.h"
#include "shell/settings/suites.h"
#include "shell/settings/update_tools.h"
#include "shell/settings/write_tools.h"

namespace {

constexpr int kBufferSize = 4096;  // the archive's buffer, for both directions
constexpr int kStoreOpenAttempts = 10;
// The records take some kilobytes, and at most about 3.2 MB with every text the user types at an
// edit control's longest (99 texts, each at most 32,767 characters): a file far larger than that is
// not a settings file. Old bytes past the records are kept up to this much.
constexpr ULONGLONG kMaxSettingsFileBytes = 16u << 20;

// What keeps the settings path from being a settings file ("is a FIFO (named pipe), not a file",
// "is too large (...)"), "" when nothing does. Such a path is never opened for reading (a FIFO
// would be waited on, /dev/zero read without end), nor copied aside or replaced by the settings
// when the program ends.
std::string NotASettingsFile(const CString& path) {
    return pf::win32::wholeFileProblem(path.GetString(), kMaxSettingsFileBytes);
}

// The folder the process is in now. A folder name longer than the usual 512-byte buffer is taken
// whole rather than leaving the path unset.
CString currentFolder() {
    std::vector<char> buf(512, '\0');
    DWORD n = GetCurrentDirectoryA(static_cast<DWORD>(buf.size()), buf.data());
    if (n >= buf.size()) {
        buf.assign(n + 1, '\0');
        n = GetCurrentDirectoryA(static_cast<DWORD>(buf.size()), buf.data());
    }
    if (n == 0 || n >= buf.size()) return CString(".");
    return CString(buf.data());
}

}  // namespace

CSettingsStore::CSettingsStore()
    : m_strFilePath(currentFolder() + "\\Kestrelix.config"),
      m_nVersion(kVersion),
      m_pFirmwareUpdateSettings(new CFirmwareUpdateSettings),
      m_pWriteSettings(new CWriteSettings),
      m_pEraseSettings(new CEraseSettings),
      m_pInquirySettings(new CInquirySettings),
      m_pLocateSettings(new CLocateSettings),
      m_pLogSenseSettings(new CLogSenseSettings),
      m_pModeSenseSettings(new CModeSenseSettings),
      m_pReadSettings(new CReadSettings),
      m_pReadBufferSettings(new CReadBufferSettings),
      m_pReadPositionSettings(new CReadPositionSettings),
      m_pReportDensitySupportSettings(new CReportDensitySupportSettings),
      m_pReportDeviceIdentifierSettings(new CReportDeviceIdentifierSettings),
      m_pReportLunsSettings(new CReportLunsSettings),
      m_pRewindSettings(new CRewindSettings),
      m_pSendDiagPage30Settings(new CSendDiagPage30Settings),
      m_pSendDiagPage98Settings(new CSendDiagPage98Settings),
      m_pSendDiagPage99Settings(new CSendDiagPage99Settings),
      m_pSpaceSettings(new CSpaceSettings),
      m_pWriteFilemarksSettings(new CWriteFilemarksSettings),
      m_pCamTestSettings(new CCamTestSettings),
      m_pConvertCamFilesSettings(new CConvertCamFilesSettings),
      m_pCreateCupTapeSettings(new CCreateCupTapeSettings),
      m_pEvDumpSettings(new CEvDumpSettings),
      m_pEvDumpDecryptSettings(new CEvDumpDecryptSettings),
      m_pReadTapeSettings(new CReadTapeSettings),
      m_pReadAFileSettings(new CReadAFileSettings),
      m_pWriteTapeSettings(new CWriteTapeSettings),
      m_pWriteAFileSettings(new CWriteAFileSettings),
      m_pWriteReadTapeSettings(new CWriteReadTapeSettings),
      m_pLoadUnloadTestSettings(new CLoadUnloadTestSettings),
      m_pCustomCdbSettings(new CCustomCdbSettings),
      m_pFontSettings(new CFontSettings),
      m_pTqRegressionSettings(new CTqRegressionSettings),
      m_pHvrkRegressionSettings(new CHvrkRegressionSettings),
      m_pTapeAlertFlagsSettings(new CTapeAlertFlagsSettings),
      m_records{m_pFirmwareUpdateSettings, m_pWriteSettings, m_pEraseSettings, m_pInquirySettings,
                m_pLocateSettings, m_pLogSenseSettings, m_pModeSenseSettings, m_pReadSettings,
                m_pReadBufferSettings, m_pReadPositionSettings, m_pReportDensitySupportSettings,
                m_pReportDeviceIdentifierSettings, m_pReportLunsSettings, m_pRewindSettings,
                m_pSendDiagPage30Settings, m_pSendDiagPage98Settings, m_pSendDiagPage99Settings,
                m_pSpaceSettings, m_pWriteFilemarksSettings, m_pCamTestSettings, m_pConvertCamFilesSettings,
                m_pCreateCupTapeSettings, m_pEvDumpSettings, m_pEvDumpDecryptSettings, m_pReadTapeSettings,
                m_pReadAFileSettings, m_pWriteTapeSettings, m_pWriteAFileSettings, m_pWriteReadTapeSettings,
                m_pLoadUnloadTestSettings, m_pCustomCdbSettings, m_pFontSettings, m_pTqRegressionSettings,
                m_pHvrkRegressionSettings, m_pTapeAlertFlagsSettings} {
    m_pTqRegressionSettings->SetValidationFolder(CTqRegressionSettings::kDefaultValidationFolder);
    m_pHvrkRegressionSettings->SetValidationFolder(CHvrkRegressionSettings::kDefaultValidationFolder);
}

CSettingsStore::~CSettingsStore() {
    for (CSettingsRecord* pRecord : m_records) delete pRecord;
}

void CSettingsStore::Load() {
    m_bKeepUnreadFile = FALSE;
    m_strProblem.Empty();
    if (const std::string why = NotASettingsFile(m_strFilePath); !why.empty()) {
        m_strProblem = ("\"" + std::string(m_strFilePath.GetString()) + "\" " + why +
                        ": the settings are neither read from it nor saved to it")
                           .c_str();
        return;
    }
    if (!m_file.Open(m_strFilePath, CFile::modeRead | CFile::shareDenyNone)) {
        m_bKeepUnreadFile = GetFileAttributesA(m_strFilePath) != INVALID_FILE_ATTRIBUTES;
        return;
    }
    try {
        if (m_file.GetLength() == 0) {
            m_file.Close();
            return;
        }
        m_file.SeekToBegin();
        CArchive ar(&m_file, CArchive::load, kBufferSize);
        BYTE version[4] = {0, 0, 0, 0};
        ar.Read(version, sizeof version);
        // Only the low byte of the version tells this file from another program's.
        if (version[0] == kVersion) {
            m_nVersion = kVersion;
            try {
                // Each record reads what the file still holds; a file that ends inside a record
                // stops the load there and leaves the records already read as they were read.
                for (CSettingsRecord* pRecord : m_records) pRecord->Load(ar);
            } catch (CException* e) {
                e->Delete();
            }
        } else {
            m_bKeepUnreadFile = TRUE;
        }
        ar.Abort();
    } catch (CException* e) {
        e->Delete();
    }
    m_file.Abort();
}

void CSettingsStore::Store() {
    if (!NotASettingsFile(m_strFilePath).empty()) return;
    // Overwriting a file this run never read would lose whatever it held: keep a copy first.
    if (m_bKeepUnreadFile && CopyFileA(m_strFilePath, m_strFilePath + ".bak", FALSE)) m_bKeepUnreadFile = FALSE;
    // A file that is there is held while the new one is made to replace it; where none is, none is
    // made under the name before the new one is whole, so that the name never gives an empty file.
    if (::GetFileAttributesA(m_strFilePath) != INVALID_FILE_ATTRIBUTES) {
        BOOL bOpen = FALSE;
        for (int i = 0; i < kStoreOpenAttempts && !bOpen; ++i)
            bOpen = m_file.Open(m_strFilePath, CFile::modeReadWrite | CFile::shareExclusive);
        if (!bOpen) return;
    }
    // The records go over the file's old bytes, but are put together in memory and written to a
    // file beside it that takes its place only once it is whole: whatever ends the store, the name
    // gives the old settings or the new ones, whole. The new file has the old one's mode, owner
    // and group from the start, as far as this program may give them. A name that is a symbolic
    // link is stored at the file it leads to, and the link stays.
    const CString strFile = FileToReplace(m_strFilePath);
    CString strNew;
    bool bMade = false;
    BOOL bWritten = FALSE;
    try {
        CMemFile image;
        const ULONGLONG length = m_file.m_hFile != CFile::hFileNull ? m_file.GetLength() : 0;
        std::vector<BYTE> old(static_cast<size_t>(std::min<ULONGLONG>(length, kMaxSettingsFileBytes)));
        if (!old.empty()) {
            m_file.SeekToBegin();
            UINT n = m_file.Read(old.data(), static_cast<UINT>(old.size()));
            image.Write(old.data(), n);
            image.SeekToBegin();
        }
        CArchive ar(&image, CArchive::store, kBufferSize);
        ar << m_nVersion;
        for (CSettingsRecord* pRecord : m_records) pRecord->Store(ar);
        ar.Close();
        DWORD error = 0;
        HANDLE h = CreateFileBeside(strFile, m_file.m_hFile, strNew, error);
        bMade = h != INVALID_HANDLE_VALUE;
        if (bMade) {
            CFile out(h);
            try {
                out.Write(image.Data().data(), static_cast<UINT>(image.Data().size()));
                out.Flush();
                out.Close();
                bWritten = TRUE;
            } catch (CException* e) {
                e->Delete();
                out.Abort();
            }
        }
    } catch (CException* e) {
        // A failed write must not end the program on its way out.
        e->Delete();
    }
    m_file.Abort();
    if (bWritten && MoveFileExA(strNew, strFile, MOVEFILE_REPLACE_EXISTING)) return;
    if (bMade) DeleteFileBeside(strNew);
}
