#include "tools/glacet_media.h"

#include "shell/dialogs/dialog_helpers.h"
#include "tools/resource_engineering.h"

namespace {

constexpr WORD kReadyTimeout = 30;
constexpr WORD kRewindTimeout = 1200;
constexpr WORD kFilemarkTimeout = 300;
constexpr WORD kReadAttributeTimeout = 30;
constexpr WORD kWriteAttributeTimeout = 300;

// MEDIUM TYPE: its 10 bytes as READ ATTRIBUTE returns them (available data, identifier, format,
// length, value) and as WRITE ATTRIBUTE takes them back.
constexpr DWORD kAttributeBytes = 10;
constexpr BYTE kMediumTypeId[2] = {0x04, 0x08};
constexpr BYTE kWriteOnceMedium = 0x80;

[[noreturn]] void FailWithTexts() {
    AppendLastCommandTexts();
    AfxThrowUserException();
}

void LeaveWhenStopped() {
    if (g_bUserAbort) AfxThrowUserException();
}

// Nothing limits the wait but GOOD or Stop Test; there is no pause between the commands.
void WaitUntilReady() {
    for (;;) {
        LeaveWhenStopped();
        if (g_pCurrentDevice->TestUnitReady(1, kReadyTimeout) == 0) break;
    }
    LeaveWhenStopped();
}

// The attribute commands: 16-byte READ/WRITE ATTRIBUTE, or the vendor 12-byte forms over SATA.
struct AttributeCdb {
    BYTE bytes[16] = {};
    int length = 16;
};

AttributeCdb MakeAttributeCdb(bool write, bool sata) {
    AttributeCdb c;
    if (sata) {
        c.length = 12;
        c.bytes[0] = write ? 0xCD : 0xCC;
        if (!write) {
            c.bytes[4] = kMediumTypeId[0];
            c.bytes[5] = kMediumTypeId[1];
        }
        c.bytes[9] = static_cast<BYTE>(kAttributeBytes);  // bytes 6-9
    } else {
        c.bytes[0] = write ? 0x8D : 0x8C;
        if (!write) {
            c.bytes[8] = kMediumTypeId[0];
            c.bytes[9] = kMediumTypeId[1];
        }
        c.bytes[13] = static_cast<BYTE>(kAttributeBytes);  // bytes 10-13
    }
    return c;
}

void MakeGlacet(const GlacetMediaParams& p) {
    WaitUntilReady();
    LogLine("Process media to make it possible for Glacet creation\n");
    if (g_pCurrentDevice->Rewind(0, 1, kRewindTimeout) != 0) FailWithTexts();
    WaitUntilReady();
    if (p.m_nWriteFilemark) {
        LogLine("Writing filemark at BOT\n");
        if (g_pCurrentDevice->WriteFilemarks(0, 1, 1, kFilemarkTimeout) != 0) FailWithTexts();
    } else {
        LogLine("Skipping filemark at BOT\n");
    }
    LogLine("Forcing media into Glacet media\n");
    const bool sata = p.m_nSata != 0;
    BYTE data[kAttributeBytes] = {};
    const AttributeCdb read = MakeAttributeCdb(false, sata);
    if (g_pCurrentDevice->SendCdbIn(read.bytes, read.length, kAttributeBytes, data, 1, kReadAttributeTimeout, 0, 1) != 0)
        FailWithTexts();
    data[9] = kWriteOnceMedium;
    const AttributeCdb write = MakeAttributeCdb(true, sata);
    if (g_pCurrentDevice->SendCdbOut(write.bytes, write.length, kAttributeBytes, data, 1, kWriteAttributeTimeout, 0,
                                     1) != 0)
        FailWithTexts();
}

void RunGlacetMedia(GlacetMediaParams& p) {
    LogLine("\nWaiting for media to calibrate...Please wait...\n");
    bool failed = false;
    try {
        MakeGlacet(p);
    } catch (CUserException* e) {
        e->Delete();
        failed = true;
    }
    LogLine(failed ? "Creating a Glacet tape was unsuccessful\n" : "Creating a Glacet tape was successful\n");
}

}  // namespace

UINT GlacetMediaThread(LPVOID pParam) { return CommandWorker<GlacetMediaParams, &RunGlacetMedia>(pParam); }

// ---- the dialog -------------------------------------------------------------------------------

CGlacetMedia::CGlacetMedia(CWnd* pParent) : CCommandDialog(IDD_GLACET_MEDIA, IDC_WORM_EXECUTE, pParent) {}

BOOL CGlacetMedia::OnInitDialog() {
    CCommandDialog::OnInitDialog();
    CheckDlgButton(IDC_WORM_FILEMARK, BST_UNCHECKED);
    return TRUE;
}

void CGlacetMedia::ReadControls() {
    m_Params.m_nWriteFilemark = GetTick(IDC_WORM_FILEMARK);
    m_Params.m_nSata = GetTick(IDC_WORM_SATA);
}

void CGlacetMedia::Run() { dialogs::StartBlockWorker(GlacetMediaThread, new GlacetMediaParams(m_Params)); }
