#include "tools/firmware_update.h"

#include <cstring>
#include <memory>
#include <vector>

#include "compliance/framework/zedaz_interface.h"
#include "platform/afx/ui/afxdlgs.h"
#include "platform/crt/crt_direct.h"
#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/settings/update_tools.h"
#include "tools/resource_update.h"
#include "tools/tape_steps.h"
#include "zedaz/HarnessMain.h"

using dialogs::LogFormat;

namespace {

constexpr WORD kReadyTimeout = 30;
constexpr WORD kCommandTimeout = 300;
constexpr DWORD kInquiryBytes = 58;
constexpr DWORD kModeHeaderBytes = 4;
constexpr UINT kPieceBytes = 8192;
const char* const kFileError = "File I/O error\n";
constexpr int kDownloadMicrocode = 0x04;
constexpr int kDownloadMicrocodeSave = 0x05;
constexpr int kControlCodeBuffer = 0x00;
constexpr int kControlAndBootBuffer = 0x03;

// After the download the drive restarts; it is back when it reports that it holds no cartridge
// (the download ejected it). Any other answer, GOOD included, is not taken as back.
constexpr DWORD RC_DRIVE_BACK = 0x02023A00;
constexpr int kBackPolls = 180;
constexpr DWORD kBackPollPause = 500;
// The drive takes the override-off record only a while after it is back.
constexpr DWORD kOverrideOffPause = 2000;
// How the drive refuses a piece: a cartridge is in it, or the image changes its personality and the
// override was not asked for.
constexpr SenseCode kSenseTapeInDrive{SK_HARDWARE_ERROR, 0x44, 0x00};
constexpr SenseCode kSensePersonalityChange{SK_ILLEGAL_REQUEST, 0x24, 0x8B};

const char* const kDefaultTqPath = "C:\\firmware.image";
const char* const kDefaultHvrkPath = "C:\\firmware.img";

void ThreeTestUnitReady() {
    for (int i = 0; i < 3; ++i) g_pCurrentDevice->TestUnitReady(1, kReadyTimeout);
}

// One run of the worker: whether it failed so far.
struct FirmwareRun {
    CFirmwareUpdateSettings& block;
    bool failed = false;

    void FailWithTexts() {
        AppendLastCommandTexts();
        failed = true;
    }
};

// The standard INQUIRY, quiet; a failure appends the texts and fails the run.
bool ReadInquiry(FirmwareRun& run, BYTE* inquiry) {
    std::memset(inquiry, 0, kInquiryBytes);
    if (g_pCurrentDevice->Inquiry(0, 0, 0, kInquiryBytes, inquiry, 1, kCommandTimeout) == 0) return true;
    run.FailWithTexts();
    return false;
}

// The override record on or off: INQUIRY (a failure fails the run, and the MODE SENSE still goes
// out), the mode header, then the record on the page the INQUIRY data choose. False when the run
// failed.
bool SendOverride(FirmwareRun& run, bool on) {
    BYTE inquiry[kInquiryBytes];
    ReadInquiry(run, inquiry);
    BYTE header[18] = {};
    if (g_pCurrentDevice->ModeSense6(1, 0x00, 0, kModeHeaderBytes, header, 1, kCommandTimeout) != 0) {
        run.FailWithTexts();
        return false;
    }
    if (run.failed) return false;
    PersonalityOverridePage page(header, PersonalityOverridePageCode(inquiry), on);
    if (!on) Sleep(kOverrideOffPause);
    if (g_pCurrentDevice->ModeSelect6Pf(PersonalityOverridePage::kLength, page.m_Bytes, 1, kCommandTimeout) != 0) {
        run.FailWithTexts();
        return false;
    }
    return true;
}

// Tells a refused WRITE BUFFER apart by its sense data: a cartridge in the drive, a personality
// change without the override, anything else (its texts).
void ReportRefusedPiece(DWORD rc) {
    const ParsedSense sense = SenseOf(rc);
    if (sense.Is(kSenseTapeInDrive)) {
        LogLine("Please remove the tape before updating firmware\n");
    } else if (sense.Is(kSensePersonalityChange)) {
        AfxMessageBox("Need to check the 'Personality Override' check box to change firmware personalities!\n", MB_OK);
    } else {
        AppendLastCommandTexts();
    }
}

// The download itself: the pieces, then the wait for the drive's restart.
void DownloadImage(FirmwareRun& run, CFile& file) {
    int bufferId = kControlCodeBuffer;
    if (run.block.GetReflashOption() == 1140) {
        LogLine("Reflash both control & boot monitor code\n");
        bufferId = kControlAndBootBuffer;
    } else {
        LogLine("Reflash control code only\n");
    }
    if (run.block.GetOverride() != 0) {
        LogLine("Performing personality override\n");
        if (!SendOverride(run, true)) return;
    } else {
        LogLine("Not performing personality override\n");
    }

    CToolProgress progress;
    progress.Set(0);
    std::vector<BYTE> piece(kPieceBytes, 0);
    const ULONGLONG length = file.GetLength();
    int sent = 0;
    DWORD offset = 0;
    for (;;) {
        const UINT n = ReadToolFile(file, piece.data(), kPieceBytes);
        if (n == 0) break;
        const int mode = file.GetPosition() == length ? kDownloadMicrocodeSave : kDownloadMicrocode;
        const DWORD rc = g_pCurrentDevice->WriteBuffer(mode, bufferId, offset, n, piece.data(), 1, kCommandTimeout, 0);
        if (rc != 0) {
            LogFormat("Completed command count: %d\n", sent);
            ReportRefusedPiece(rc);
            run.failed = true;
            break;
        }
        ++sent;
        offset += n;
    }
    progress.Set(0);
    if (run.failed) return;

    LogFormat("Completed command count: %d\n", sent);
    if (sent == 0) {
        // Nothing reached the drive, so no restart is coming to wait for.
        LogLine("The image file is empty: nothing was downloaded\n");
        run.failed = true;
        return;
    }
    LogLine("Waiting for target to respond...\n");
    bool back = false;
    for (int i = 0; i < kBackPolls && !back; ++i) {
        progress.Set(static_cast<ULONGLONG>(i * 100 / kBackPolls));
        back = g_pCurrentDevice->TestUnitReady(1, kReadyTimeout) == RC_DRIVE_BACK;
        if (!back) Sleep(kBackPollPause);
    }
    if (!back) {
        AppendLastCommandTexts();
        LogLine("Target did not come alive from reset\n");
        run.failed = true;
        return;
    }
    progress.Set(100);
    if (run.block.GetOverride() != 0) SendOverride(run, false);
}

void ValueLineRoad(FirmwareRun& run) {
    CFile file;
    try {
        CFileException error;
        if (RefusedToolInput(run.block.GetImagePath(), kMaxToolInputBytes, kFileError)) {
            run.failed = true;
            return;
        }
        if (!file.Open(run.block.GetImagePath(), CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite, &error)) {
            LogLine(kFileError);
            error.ReportError(MB_OK);
            run.failed = true;
            return;
        }
        DownloadImage(run, file);
    } catch (CFileException* e) {
        LogLine(kFileError);
        e->ReportError(MB_OK);
        e->Delete();
        run.failed = true;
    }
    CloseToolFile(file);
}

void SecondGenerationRoad(FirmwareRun& run) {
    const CString path = run.block.GetImagePath();
    // The harness reads any other file as a suite ini file and would run its tests on the drive.
    if (!IsHvrkImagePath(path)) {
        LogLine("Not an HVRK code image (the file name must end in \".img\"): nothing was downloaded\n");
        run.failed = true;
        return;
    }
    sim_init();
    std::vector<char> image(path.GetString(), path.GetString() + path.GetLength() + 1);
    const char* argv[] = {"Kestrelix", image.data()};
    g_bSimVerbose = false;
    if (HarnessMain(2, argv) != 0) {
        dump_state();
        run.failed = true;
    }
}

// The device record from the drive's new identity, then the caption.
void RefreshIdentity() {
    ThreeTestUnitReady();
    BYTE inquiry[kInquiryBytes] = {};
    if (g_pCurrentDevice->Inquiry(0, 0, 0, kInquiryBytes, inquiry, 1, kCommandTimeout) != 0) return;
    CString vendor(reinterpret_cast<const char*>(inquiry + 8), 8);
    CString product(reinterpret_cast<const char*>(inquiry + 16), 16);
    vendor.TrimRight(' ');
    product.TrimRight(' ');
    CDeviceRecord* record = g_pCurrentDevice->GetDeviceRecord();
    record->SetRevision(CString(reinterpret_cast<const char*>(inquiry + 32), 4));
    record->SetProduct(vendor + " " + product);
    PostDeviceCaption();
}

}  // namespace

PersonalityOverridePage::PersonalityOverridePage(const BYTE* modeHeader, BYTE pageCode, bool on) {
    static const char kCommand[] = "eepersovr ";
    m_Bytes[0] = 0;  // the mode data length is reserved in MODE SELECT
    m_Bytes[1] = modeHeader[1];
    m_Bytes[2] = modeHeader[2];
    m_Bytes[3] = modeHeader[3];
    m_Bytes[4] = pageCode;
    m_Bytes[5] = 0x0C;
    std::memcpy(m_Bytes + 6, kCommand, 10);
    m_Bytes[16] = on ? '1' : '0';
    m_Bytes[17] = '\n';
}

BYTE PersonalityOverridePageCode(const BYTE* inquiry) {
    const BYTE family = inquiry[36] & 0xF0, major = inquiry[37], personality = inquiry[41], sub = inquiry[42];
    const bool page30 = personality == 0x04 || personality == 0x3C || personality == 0x18 ||
                        (personality == 0x17 && family == 0x80) || (personality == 0x08 && sub == 0x02) ||
                        (personality == 0x0C && major > 0x3B);
    return page30 ? 0x30 : 0x3E;
}

bool IsHvrkImagePath(const CString& path) {
    return path.GetLength() > 4 && path.Right(4).CompareNoCase(".img") == 0;
}

UINT FirmwareUpdateThread(LPVOID pParam) {
    std::unique_ptr<CFirmwareUpdateSettings> block(static_cast<CFirmwareUpdateSettings*>(pParam));
    NotifyWorkerStart();
    // The download must not be interrupted: there is no Stop Test.
    PostToMainWindow(WM_HIDE_STOP_BUTTON);
    ThreeTestUnitReady();
    PostToMainWindow(WM_SOS_DISABLE);
    LogLine("\nReflashing firmware...\n");
    LogLine("Filename: " + block->GetImagePath() + "\n");

    FirmwareRun run{*block};
    if (block->GetProductClass() == 1584) {
        SecondGenerationRoad(run);
    } else {
        ValueLineRoad(run);
    }
    if (run.failed) {
        LogLine("Execution FAILED.\n");
    } else {
        RefreshIdentity();
        LogLine("Reflashing the target was successful !!!\n");
    }
    block.reset();
    PostToMainWindow(WM_SOS_ENABLE);
    NotifyWorkerEnd();
    return run.failed ? 1 : 0;
}

// ---- the dialog -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFirmwareUpdate, CCommandDialog)
ON_BN_CLICKED(IDC_FW_BROWSE, &CFirmwareUpdate::OnBrowse)
ON_BN_CLICKED(IDC_FW_CLASS_TQ, &CFirmwareUpdate::OnSelectTq)
ON_BN_CLICKED(IDC_FW_CLASS_HVRK, &CFirmwareUpdate::OnSelectHvrk)
END_MESSAGE_MAP()

CFirmwareUpdate::CFirmwareUpdate(CWnd* pParent)
    : CCommandDialog(IDD_FIRMWARE_UPDATE, IDC_FW_EXECUTE, pParent),
      m_strImagePath(g_Settings.m_pFirmwareUpdateSettings->GetImagePath()) {}

void CFirmwareUpdate::DoDataExchange(CDataExchange*) {}

void CFirmwareUpdate::LoadSettings() {
    // The value-line options stay hidden and unchecked: from here a download is of control code
    // only, without the override.
    for (int id : {IDC_FW_TQ_OPTIONS, IDC_FW_CONTROL, IDC_FW_CONTROL_AND_BOOT, IDC_FW_PERSONALITY_OPTIONS,
                   IDC_FW_OVERRIDE})
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    SetDlgItemText(IDC_FW_PATH, m_strImagePath);
    const int productClass = g_Settings.m_pFirmwareUpdateSettings->GetProductClass();
    if (productClass == IDC_FW_CLASS_HVRK) {
        OnSelectHvrk();
    } else {
        OnSelectTq();
    }
    SetRadio(IDC_FW_CLASS_TQ, IDC_FW_CLASS_HVRK, productClass);
}

// A class shows the stored path when the record holds that class, else the class's default.
void CFirmwareUpdate::OnSelectTq() {
    const CFirmwareUpdateSettings& record = *g_Settings.m_pFirmwareUpdateSettings;
    m_strImagePath = record.GetProductClass() == IDC_FW_CLASS_TQ ? record.GetImagePath() : CString(kDefaultTqPath);
    SetDlgItemText(IDC_FW_PATH, m_strImagePath);
}

void CFirmwareUpdate::OnSelectHvrk() {
    const CFirmwareUpdateSettings& record = *g_Settings.m_pFirmwareUpdateSettings;
    m_strImagePath = record.GetProductClass() == IDC_FW_CLASS_HVRK ? record.GetImagePath() : CString(kDefaultHvrkPath);
    SetDlgItemText(IDC_FW_PATH, m_strImagePath);
}

void CFirmwareUpdate::OnBrowse() {
    // The file dialog may leave the process in another folder; the one current before comes back.
    char folder[512] = {};
    const bool saved = _getcwd(folder, sizeof folder) != nullptr;
    const bool hvrk = GetRadio(IDC_FW_CLASS_TQ, IDC_FW_CLASS_HVRK) == IDC_FW_CLASS_HVRK;
    CFileDialog dlg(TRUE, hvrk ? "img" : "image", m_strImagePath, OFN_HIDEREADONLY | OFN_NOLONGNAMES,
                    hvrk ? "HVRK Image Files (*.img)|*.img|All Files (*.*)|*.*||"
                         : "TQ Image Files (*.image)|*.image|All Files (*.*)|*.*||",
                    this);
    dlg.DoModal();  // a cancelled dialog still names its initial file
    const CString path = dlg.GetPathName();
    if (!path.IsEmpty()) {
        m_strImagePath = path;
        SetDlgItemText(IDC_FW_PATH, m_strImagePath);
    }
    if (saved) _chdir(folder);
}

void CFirmwareUpdate::ReadControls() {
    m_Block.SetReflashOption(GetRadio(IDC_FW_CONTROL, IDC_FW_CONTROL_AND_BOOT));
    m_Block.SetOverride(GetTick(IDC_FW_OVERRIDE));
    m_Block.SetProductClass(GetRadio(IDC_FW_CLASS_TQ, IDC_FW_CLASS_HVRK));
    m_Block.SetImagePath(m_strImagePath);
}

void CFirmwareUpdate::StoreSettings() {
    CFirmwareUpdateSettings& record = *g_Settings.m_pFirmwareUpdateSettings;
    record.SetImagePath(m_Block.GetImagePath());
    record.SetReflashOption(m_Block.GetReflashOption());
    record.SetOverride(m_Block.GetOverride());
    record.SetProductClass(m_Block.GetProductClass());
}

void CFirmwareUpdate::Run() { dialogs::StartBlockWorker(FirmwareUpdateThread, new CFirmwareUpdateSettings(m_Block)); }
