// Templates of the write tools. Radio groups are contiguous with WS_GROUP on their first button and
// on the control after their last; the controls that start disabled carry WS_DISABLED.
#include "apps/kestrelix/tool_templates_write.h"

#include "tools/resource_write.h"

using namespace afx::ui::rc;

namespace {

constexpr DWORD kNumberEdit = ES_AUTOHSCROLL;
constexpr DWORD kPathEdit = ES_AUTOHSCROLL | ES_READONLY;
constexpr DWORD kFirstRadio = WS_GROUP | WS_TABSTOP;

void addWriteReadTape(afx::ui::ResourceSet& r) {
    r.dialog(IDD_WRITE_READ_TAPE, "Write/Read Tape", 0, 0, 300, 202)
        .add(DEFPUSHBUTTON("Execute", IDC_WRT_EXECUTE, 243, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 243, 26, 50, 14))
        .add(LTEXT("The tape is rewound; written with random data utilizing a block size of 64Kb; write statistics "
                   "dumped via serial port; rewound; read all previously written data; read statistics dumped via "
                   "serial port. No data validation is performed.",
                   IDC_WRT_DESCRIPTION, 7, 7, 228, 40))
        .add(GROUPBOX("Specify Tape Format", IDC_WRT_FORMAT_GROUP, 7, 52, 110, 42))
        .add(AUTORADIOBUTTON("TQ-80/TQ-80+", IDC_WRT_TQ80, 14, 64, 90, 10, kFirstRadio))
        .add(AUTORADIOBUTTON("TQ-160", IDC_WRT_TQ160, 14, 78, 90, 10))
        .add(GROUPBOX("Test Iterations", IDC_WRT_ITERATIONS_GROUP, 125, 52, 110, 42, WS_GROUP))
        .add(EDITTEXT(IDC_WRT_ITERATIONS, 132, 68, 60, 14, kNumberEdit))
        .add(GROUPBOX("Total Blocks Issued", IDC_STATIC, 7, 100, 228, 60, WS_GROUP))
        .add(AUTORADIOBUTTON("Write/Read Entire Tape", IDC_WRT_ENTIRE_TAPE, 14, 112, 120, 10, kFirstRadio))
        .add(AUTORADIOBUTTON("Specify Number of Blocks", IDC_WRT_NUMBER_OF_BLOCKS, 14, 126, 120, 10))
        .add(EDITTEXT(IDC_WRT_BLOCKS, 140, 124, 60, 14, kNumberEdit | WS_GROUP | WS_DISABLED))
        .add(GROUPBOX("Specify Compression", IDC_WRT_COMPRESSION_GROUP, 7, 166, 110, 28))
        .add(AUTOCHECKBOX("Enabled", IDC_WRT_COMPRESSION, 14, 178, 60, 10));
}

void addWriteTape(afx::ui::ResourceSet& r) {
    r.dialog(IDD_WRITE_TAPE, "Write Tape", 0, 0, 300, 162)
        .add(DEFPUSHBUTTON("Execute", IDC_WT_EXECUTE, 243, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 243, 26, 50, 14))
        .add(LTEXT("The tape is rewound; written with random data or supplied by a file, utilizing a block size of "
                   "64Kb; write statistics dumped via serial port; rewound. No data validation is performed.",
                   IDC_WT_DESCRIPTION, 7, 7, 228, 32))
        .add(GROUPBOX("Specify Tape Format", IDC_WT_FORMAT_GROUP, 7, 44, 110, 42))
        .add(AUTORADIOBUTTON("TQ-80/TQ80+", IDC_WT_TQ80, 14, 56, 90, 10, kFirstRadio))
        .add(AUTORADIOBUTTON("TQ-160", IDC_WT_TQ160, 14, 70, 90, 10))
        .add(GROUPBOX("Test Iterations", IDC_WT_ITERATIONS_GROUP, 125, 44, 110, 42, WS_GROUP))
        .add(EDITTEXT(IDC_WT_ITERATIONS, 132, 60, 60, 14, kNumberEdit))
        .add(GROUPBOX("Data Source", IDC_WT_SOURCE_GROUP, 7, 92, 286, 62))
        .add(AUTORADIOBUTTON("Random Data Pattern", IDC_WT_RANDOM, 14, 104, 100, 10, kFirstRadio))
        .add(AUTORADIOBUTTON("Data From File", IDC_WT_FROM_FILE, 14, 118, 100, 10))
        .add(EDITTEXT(IDC_WT_INPUT_FILE, 14, 134, 220, 14, kPathEdit | WS_GROUP | WS_DISABLED))
        .add(PUSHBUTTON("Browse...", IDC_WT_BROWSE, 240, 134, 48, 14, WS_DISABLED));
}

void addWrite(afx::ui::ResourceSet& r) {
    r.dialog(IDD_WRITE, "Write", 0, 0, 300, 198)
        .add(DEFPUSHBUTTON("Execute", IDC_WRITE_EXECUTE, 243, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 243, 26, 50, 14))
        .add(GROUPBOX("CDB", IDC_WRITE_CDB_GROUP, 7, 7, 228, 44))
        .add(EDITTEXT(IDC_WRITE_TRANSFER_LENGTH, 14, 19, 60, 14, kNumberEdit))
        .add(LTEXT("Transfer length (bytes/blocks)", IDC_WRITE_TRANSFER_LABEL, 80, 22, 110, 8))
        .add(AUTOCHECKBOX("Fixed transfers", IDC_WRITE_FIXED, 14, 36, 80, 10))
        .add(GROUPBOX("Transfer Size", IDC_WRITE_SIZE_GROUP, 7, 55, 140, 30, WS_DISABLED))
        .add(EDITTEXT(IDC_WRITE_BLOCK_LENGTH, 14, 66, 60, 14, kNumberEdit | WS_DISABLED))
        .add(LTEXT("Block length (bytes)", IDC_WRITE_BLOCK_LABEL, 80, 69, 64, 8, WS_DISABLED))
        .add(GROUPBOX("(CDB/File) Loop Count", IDC_WRITE_LOOP_GROUP, 155, 55, 80, 30))
        .add(EDITTEXT(IDC_WRITE_LOOP_COUNT, 162, 66, 60, 14, kNumberEdit))
        .add(GROUPBOX("Data Out Buffer", IDC_WRITE_PATTERN_GROUP, 7, 90, 228, 100))
        .add(AUTORADIOBUTTON("Incrementing word", IDC_WRITE_INCR_WORD, 14, 102, 90, 10, kFirstRadio))
        .add(AUTORADIOBUTTON("Incrementing byte", IDC_WRITE_INCR_BYTE, 14, 114, 90, 10))
        .add(AUTORADIOBUTTON("All zero's", IDC_WRITE_ALL_ZEROS, 14, 126, 90, 10))
        .add(AUTORADIOBUTTON("All one's", IDC_WRITE_ALL_ONES, 110, 102, 90, 10))
        .add(AUTORADIOBUTTON("Random", IDC_WRITE_RANDOM, 110, 114, 50, 10))
        .add(AUTORADIOBUTTON("File contents", IDC_WRITE_FILE_CONTENTS, 14, 140, 80, 10))
        .add(LTEXT("Seed", IDC_WRITE_SEED_LABEL, 164, 115, 20, 8, WS_GROUP))
        .add(EDITTEXT(IDC_WRITE_SEED, 186, 112, 40, 14, kNumberEdit))
        .add(EDITTEXT(IDC_WRITE_FILE, 14, 156, 160, 14, kPathEdit | WS_DISABLED))
        .add(PUSHBUTTON("Browse...", IDC_WRITE_BROWSE, 180, 156, 48, 14, WS_DISABLED))
        .add(GROUPBOX("Compression", IDC_WRITE_COMPRESSION_GROUP, 243, 90, 50, 44))
        .add(AUTORADIOBUTTON("On", IDC_WRITE_COMPRESSION_ON, 250, 102, 36, 10, kFirstRadio))
        .add(AUTORADIOBUTTON("Off", IDC_WRITE_COMPRESSION_OFF, 250, 116, 36, 10));
}

void addWriteAFile(afx::ui::ResourceSet& r) {
    r.dialog(IDD_WRITE_A_FILE, "Write A File", 0, 0, 300, 47)
        .add(DEFPUSHBUTTON("Execute", IDC_WAF_EXECUTE, 243, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 243, 26, 50, 14))
        .add(EDITTEXT(IDC_WAF_FILE, 7, 10, 176, 14, kPathEdit))
        .add(PUSHBUTTON("Browse...", IDC_WAF_BROWSE, 188, 10, 48, 14));
}

void addWriteReadPattern(afx::ui::ResourceSet& r) {
    r.dialog(IDD_WRITE_READ_PATTERN, "Write/Read Pattern", 0, 0, 300, 256, "MS Shell Dlg", 8)
        .add(DEFPUSHBUTTON("Execute", IDC_WRP_EXECUTE, 243, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 243, 26, 50, 14))
        .add(GROUPBOX("Specify Mode", IDC_WRP_MODE_GROUP, 7, 7, 100, 42))
        .add(AUTORADIOBUTTON("Fixed", IDC_WRP_FIXED, 14, 19, 60, 10, kFirstRadio))
        .add(AUTORADIOBUTTON("Variable", IDC_WRP_VARIABLE, 14, 33, 60, 10))
        .add(LTEXT("Specify maximum (MAX) transfer size", IDC_WRP_MAXIMUM_LABEL, 114, 10, 124, 8, WS_GROUP))
        .add(EDITTEXT(IDC_WRP_MAXIMUM, 114, 22, 60, 14, kNumberEdit))
        .add(GROUPBOX("Directory", IDC_WRP_FOLDER_GROUP, 7, 54, 286, 58))
        .add(LTEXT("Point to the directory from which to parse files", IDC_WRP_FOLDER_LABEL, 14, 66, 200, 8))
        .add(EDITTEXT(IDC_WRP_FOLDER, 14, 78, 220, 14, kPathEdit))
        .add(PUSHBUTTON("Browse...", IDC_WRP_FOLDER_BROWSE, 240, 78, 48, 14))
        .add(AUTOCHECKBOX("Verify data on read ?", IDC_WRP_VERIFY, 14, 96, 100, 10))
        .add(GROUPBOX("Specify Iterations", IDC_WRP_ITERATIONS_GROUP, 7, 116, 110, 30))
        .add(EDITTEXT(IDC_WRP_ITERATIONS, 14, 128, 60, 14, kNumberEdit))
        .add(EDITTEXT(IDC_WRP_DESCRIPTION, 7, 152, 286, 96, ES_MULTILINE | ES_READONLY | WS_VSCROLL));
}

void addWriteFilemarks(afx::ui::ResourceSet& r) {
    r.dialog(IDD_WRITE_FILEMARKS, "Write Filemarks", 0, 0, 186, 47)
        .add(DEFPUSHBUTTON("Execute", IDC_WFM_EXECUTE, 129, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 129, 26, 50, 14))
        .add(AUTOCHECKBOX("Immediate", IDC_WFM_IMMEDIATE, 14, 8, 60, 10))
        .add(EDITTEXT(IDC_WFM_COUNT, 14, 24, 40, 14, kNumberEdit))
        .add(LTEXT("Number of filemarks", IDC_WFM_COUNT_LABEL, 58, 27, 68, 8));
}

}  // namespace

void AddWriteToolTemplates(afx::ui::ResourceSet& r) {
    addWriteReadTape(r);
    addWriteTape(r);
    addWrite(r);
    addWriteAFile(r);
    addWriteReadPattern(r);
    addWriteFilemarks(r);
}
