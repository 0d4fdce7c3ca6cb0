#include "tools/ev_dump.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/settings/engineering_tools.h"
#include "tools/ev_encoding.h"
#include "tools/resource_engineering.h"
#include "tools/tool_paths.h"

using dialogs::LogFormat;

namespace {

constexpr DWORD kEvPieceBytes = 8192;
constexpr WORD kEvCommandTimeout = 30;
constexpr WORD kEvDiagnosticTimeout = 1200;
constexpr WORD kEvInquiryTimeout = 300;
constexpr int kPageFormat = 0x10;  // SEND DIAGNOSTIC PF

// The boot monitor's actions of the vendor page 0x99.
constexpr BYTE kEnterBootMonitor = 0x04;
constexpr BYTE kCopyLongFormToSram = 0x08;

// Bytes 4096 to 4111 of a flash piece hold text when the flash copy exists.
constexpr DWORD kFlashProbeFrom = 4096;
constexpr DWORD kFlashProbeTo = 4112;

const char* const kNoFlashCopy =
    "The flash version of the EV data does not exist\n"
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM\n";

struct EvLayout {
    BYTE shortId;
    DWORD shortFrom, shortTo;
    BYTE longId;
    DWORD longFrom, longTo;
    bool probeEveryPiece;  // the flash window is looked at in every piece, not only until a hit
};

// Drives that answer READ BUFFER 0x36, and the VRK-M2 family.
constexpr EvLayout kLayoutA{0x30, 0x160000, 0x1E0000, 0x36, 0, 0x200000, true};
constexpr EvLayout kLayoutB{0x38, 0, 0x80000, 0x37, 0, 0x200000, false};

void SendBootMonitorPage(BYTE action, DWORD& rc) {
    BYTE page[22] = {0x99, 0x00, 0x00, 0x12, 0x00, action};
    rc = g_pCurrentDevice->SendDiagnostic(kPageFormat, sizeof page, page, 1, kEvDiagnosticTimeout);
}

void ThreeTestUnitReady() {
    for (int i = 0; i < 3; ++i) g_pCurrentDevice->TestUnitReady(1, kEvCommandTimeout);
}

bool HasAlphanumeric(const BYTE* data, DWORD from, DWORD to) {
    for (DWORD i = from; i < to; ++i)
        if (std::isalnum(data[i])) return true;
    return false;
}

// The commands of the dump, once the file is open. False when the run failed.
bool DumpEvData(CFile& file) {
    ThreeTestUnitReady();
    std::vector<BYTE> piece(kEvPieceBytes, 0);
    EvLayout layout = kLayoutA;
    if (g_pCurrentDevice->ReadBuffer(0x02, 0x36, 0, kEvPieceBytes, piece.data(), 1, kEvCommandTimeout, 0) != 0) {
        BYTE inquiry[255] = {};
        if (g_pCurrentDevice->Inquiry(1, 0, 0xFF, sizeof inquiry, inquiry, 1, kEvInquiryTimeout) != 0) {
            LogLine("This VRK-M2 does not support inquiry page code 0xFF\n");
            return false;
        }
        if ((inquiry[22] & 0xF0) != 0x10) {
            LogLine("This product is not recognized, cannot perform code load\n");
            return false;
        }
        layout = kLayoutB;
    }

    LogLine("Forcing target into the boot monitor\n");
    DWORD rc = 0;
    SendBootMonitorPage(kEnterBootMonitor, rc);
    if (rc != 0) LogLine("ERROR: Target did not go to Boot Monitor\n");
    ThreeTestUnitReady();
    if (rc != 0) return false;

    LogLine("Start of short form dump...Please wait...\n");
    bool flashSeen = false;
    for (DWORD at = layout.shortFrom; at < layout.shortTo; at += kEvPieceBytes) {
        if (g_pCurrentDevice->ReadBuffer(0x02, layout.shortId, at, kEvPieceBytes, piece.data(), 1, kEvCommandTimeout, 0) != 0) {
            LogLine("ERROR: Failure transferring EV Dump\n");
            return false;
        }
        if (layout.probeEveryPiece || !flashSeen) {
            if (!HasAlphanumeric(piece.data(), kFlashProbeFrom, kFlashProbeTo)) {
                EncryptEvPiece(file, reinterpret_cast<const BYTE*>(kNoFlashCopy),
                               static_cast<UINT>(std::strlen(kNoFlashCopy)));
                break;
            }
            flashSeen = true;
        }
        if (EncryptEvPiece(file, piece.data(), kEvPieceBytes) == -1) break;
    }

    LogLine("Copying long EV dump to SRAM...Please wait...\n");
    SendBootMonitorPage(kCopyLongFormToSram, rc);
    if (rc != 0) {
        LogLine("ERROR: Target did not copy EV to RAM\n");
        return false;
    }
    LogLine("Start of long form dump...Please wait...\n");
    for (DWORD at = layout.longFrom; at < layout.longTo; at += kEvPieceBytes) {
        if (g_pCurrentDevice->ReadBuffer(0x02, layout.longId, at, kEvPieceBytes, piece.data(), 1, kEvCommandTimeout, 0) != 0) {
            LogLine("ERROR: Failure transferring EV Dump\n");
            return false;
        }
        if (EncryptEvPiece(file, piece.data(), kEvPieceBytes) == -1) break;
    }
    return true;
}

void RunEvDump(CString& path) {
    PostToMainWindow(WM_SOS_DISABLE);
    LogLine("\nEV Dump Over SCSI\n");
    LogLine("Dump the both FLASH and RAM versions of EV\n");
    LogLine("Send & encrypt the EV dump to the following file...\n");
    LogFormat("%s\n", path.GetString());

    bool ok = false;
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite | CFile::typeBinary, &error)) {
        error.ReportError();
    } else {
        // A write error ends the run as failed, the file closed with what was written.
        try {
            ok = DumpEvData(file);
            file.Close();
        } catch (CFileException* e) {
            e->ReportError();
            e->Delete();
            ok = false;
        }
        file.Abort();
    }
    if (ok) {
        LogLine("Successfully downloading all EV data\n");
    } else {
        AppendLastCommandTexts();
    }
    PostToMainWindow(WM_SOS_ENABLE);
}

}  // namespace

bool EncodeEvPiece(const BYTE* data, UINT count, std::vector<BYTE>& out) {
    int run = 0;
    for (UINT i = 0; i < count; ++i) {
        const BYTE b = data[i];
        run = b == 'M' ? run + 1 : 0;
        if (b >= 0x80) continue;
        if (run == kEvEndMarkRun) {
            out.push_back(static_cast<BYTE>('\n' + kEvEncryptionConstant));
            out.push_back(static_cast<BYTE>(0 + kEvEncryptionConstant));
            return true;
        }
        out.push_back(static_cast<BYTE>(b + kEvEncryptionConstant));
    }
    return false;
}

int EncryptEvPiece(CFile& file, const BYTE* data, UINT count) {
    std::vector<BYTE> encoded;
    encoded.reserve(count + 2);
    const bool end = EncodeEvPiece(data, count, encoded);
    if (!encoded.empty()) file.Write(encoded.data(), static_cast<UINT>(encoded.size()));
    return end ? -1 : 0;
}

UINT EvDumpThread(LPVOID pParam) { return CommandWorker<CString, &RunEvDump>(pParam); }

// ---- the dialog -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEvDump, CCommandDialog)
ON_BN_CLICKED(IDC_EVD_BROWSE, &CEvDump::OnBrowse)
END_MESSAGE_MAP()

CEvDump::CEvDump(CWnd* pParent)
    : CCommandDialog(IDD_EV_DUMP, IDC_EVD_EXECUTE, pParent), m_strDumpFile(g_Settings.m_pEvDumpSettings->GetDumpFile()) {}

void CEvDump::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_EVD_FILE, m_strDumpFile); }

void CEvDump::OnBrowse() {
    BrowseForToolFile(this, m_strDumpFile, IDC_EVD_FILE, "All Files (*.*)|*.*||", nullptr,
                      OFN_HIDEREADONLY | OFN_NOLONGNAMES);
}

void CEvDump::StoreSettings() { g_Settings.m_pEvDumpSettings->SetDumpFile(m_strDumpFile); }

void CEvDump::Run() { dialogs::StartBlockWorker(EvDumpThread, new CString(m_strDumpFile)); }
