#include "apps/kestrelix/tool_templates_engineering.h"

#include "tools/resource_engineering.h"

using namespace afx::ui::rc;

namespace {

constexpr DWORD kNumberEdit = ES_AUTOHSCROLL;
constexpr DWORD kPathEdit = ES_AUTOHSCROLL | ES_READONLY;

void addCamTest(afx::ui::ResourceSet& r) {
    r.dialog(IDD_CAM_TEST, "5163 CAM Test", 0, 0, 303, 111)
        .add(DEFPUSHBUTTON("Execute", IDC_CAM_EXECUTE, 246, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 246, 26, 50, 14))
        .add(LTEXT("This test will parse all binary files the a given directory, and write them to tape with the "
                   "given block size. The tape is rewound, and a read/verify algorithm is performed on the data. "
                   "This is done for each file.",
                   IDC_CAM_DESCRIPTION, 7, 7, 230, 34))
        .add(LTEXT("Directory...", IDC_CAM_FOLDER_LABEL, 7, 48, 60, 8))
        .add(EDITTEXT(IDC_CAM_PATH, 7, 58, 230, 14, kPathEdit))
        .add(PUSHBUTTON("Browse...", IDC_CAM_BROWSE, 246, 58, 50, 14))
        .add(EDITTEXT(IDC_CAM_BLOCK_SIZE, 7, 84, 60, 14, kNumberEdit))
        .add(LTEXT("Block Size", IDC_CAM_BLOCK_LABEL, 72, 87, 60, 8));
}

void addConvertCamFiles(afx::ui::ResourceSet& r) {
    r.dialog(IDD_CONVERT_CAM_FILES, "Convert 5163 CAM Files", 0, 0, 303, 74)
        .add(LTEXT("The ASCII files supplied for the 5163 CAM Test must first be\nprocessed into binary equivalents "
                   "for decreased test time.",
                   IDC_CONV_DESCRIPTION, 7, 7, 230, 20))
        .add(DEFPUSHBUTTON("Execute", IDC_CONV_EXECUTE, 246, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 246, 26, 50, 14))
        .add(LTEXT("Directory...", IDC_CONV_FOLDER_LABEL, 7, 34, 60, 8))
        .add(EDITTEXT(IDC_CONV_PATH, 7, 46, 230, 14, kPathEdit))
        .add(PUSHBUTTON("Browse...", IDC_CONV_BROWSE, 246, 46, 50, 14));
}

void addSchematicToUcf(afx::ui::ResourceSet& r) {
    r.dialog(IDD_SCHEMATIC_TO_UCF, "Schematic to UCF Conversion", 0, 0, 270, 166, "MS Shell Dlg", 8)
        .add(DEFPUSHBUTTON("Execute", IDC_UCF_EXECUTE, 213, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 213, 26, 50, 14))
        .add(GROUPBOX("Supply Filenames", IDC_UCF_FILES_GROUP, 7, 7, 198, 80))
        .add(LTEXT("The PCB netlist input filename", IDC_UCF_INPUT_LABEL, 14, 19, 150, 8))
        .add(EDITTEXT(IDC_UCF_INPUT, 14, 30, 130, 14, ES_AUTOHSCROLL))
        .add(PUSHBUTTON("Browse...", IDC_UCF_BROWSE_INPUT, 150, 30, 48, 14))
        .add(LTEXT("Output filename", IDC_UCF_OUTPUT_LABEL, 14, 52, 150, 8))
        .add(EDITTEXT(IDC_UCF_OUTPUT, 14, 63, 130, 14, ES_AUTOHSCROLL))
        .add(PUSHBUTTON("Browse...", IDC_UCF_BROWSE_OUTPUT, 150, 63, 48, 14))
        .add(GROUPBOX("Processing Options", IDC_UCF_OPTIONS_GROUP, 7, 94, 256, 64))
        .add(LTEXT("Reference Designator", IDC_UCF_DESIGNATOR_LABEL, 14, 108, 80, 8))
        .add(EDITTEXT(IDC_UCF_DESIGNATOR, 100, 105, 60, 14, ES_AUTOHSCROLL))
        .add(AUTOCHECKBOX("Force net names to lower case in output file", IDC_UCF_LOWER_CASE, 14, 132, 200, 10));
}

void addEvDump(afx::ui::ResourceSet& r) {
    r.dialog(IDD_EV_DUMP, "EV Dump", 0, 0, 262, 106)
        .add(DEFPUSHBUTTON("Execute", IDC_EVD_EXECUTE, 205, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 205, 26, 50, 14))
        .add(GROUPBOX("Encrypted Data Persistence", IDC_EVD_GROUP, 7, 7, 190, 40))
        .add(EDITTEXT(IDC_EVD_FILE, 14, 22, 120, 14, kPathEdit))
        .add(PUSHBUTTON("Browse...", IDC_EVD_BROWSE, 140, 22, 50, 14))
        .add(LTEXT("This process takes up to 10 minutes to complete and it is destructive, which means the drive will "
                   "have to undergo a power-cycle when this operation completes.",
                   IDC_STATIC, 7, 56, 248, 40));
}

void addEvDumpDecrypt(afx::ui::ResourceSet& r) {
    r.dialog(IDD_EV_DUMP_DECRYPT, "EV Dump Decrypt", 0, 0, 262, 86)
        .add(DEFPUSHBUTTON("Execute", IDC_EVX_EXECUTE, 205, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 205, 26, 50, 14))
        .add(LTEXT("Input File (Encrypted)", IDC_EVX_INPUT_LABEL, 7, 7, 120, 8))
        .add(EDITTEXT(IDC_EVX_INPUT, 7, 18, 134, 14, kPathEdit))
        .add(PUSHBUTTON("Browse...", IDC_EVX_BROWSE_INPUT, 147, 18, 50, 14))
        .add(LTEXT("Output File (Decrypted)", IDC_EVX_OUTPUT_LABEL, 7, 42, 120, 8))
        .add(EDITTEXT(IDC_EVX_OUTPUT, 7, 53, 134, 14, kPathEdit))
        .add(PUSHBUTTON("Browse...", IDC_EVX_BROWSE_OUTPUT, 147, 53, 50, 14));
}

void addDomainValidation(afx::ui::ResourceSet& r) {
    r.dialog(IDD_DOMAIN_VALIDATION, "Domain Validation", 0, 0, 186, 54)
        .add(DEFPUSHBUTTON("Execute", IDC_DV_EXECUTE, 129, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 129, 26, 50, 14))
        .add(GROUPBOX("Options", IDC_DV_GROUP, 7, 7, 114, 38))
        .add(EDITTEXT(IDC_DV_ITERATIONS, 14, 22, 50, 14, kNumberEdit))
        .add(LTEXT("Iterations", IDC_DV_ITERATIONS_LABEL, 70, 25, 44, 8));
}

void addGlacetMedia(afx::ui::ResourceSet& r) {
    r.dialog(IDD_GLACET_MEDIA, "Dialog", 0, 0, 262, 134)
        .add(DEFPUSHBUTTON("Execute", IDC_WORM_EXECUTE, 205, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 205, 26, 50, 14))
        .add(LTEXT("To create a Glacet tape, the media must...\n1) ...not already be a Glacet formatted tape\n2) "
                   "...already be in drive and NOT write-protected\n3) ...have a filemark at BOT if not degaused\n4)"
                   "...require special processing if connected to a SATA device",
                   IDC_WORM_DESCRIPTION, 7, 7, 190, 58))
        .add(AUTOCHECKBOX("Write filemark at BOT?", IDC_WORM_FILEMARK, 7, 72, 120, 10))
        .add(GROUPBOX("Special Requirements", IDC_WORM_GROUP, 7, 90, 190, 34))
        .add(AUTOCHECKBOX("Connected to a SATA device?", IDC_WORM_SATA, 14, 104, 140, 10));
}

}  // namespace

void AddEngineeringToolTemplates(afx::ui::ResourceSet& r) {
    addCamTest(r);
    addConvertCamFiles(r);
    addSchematicToUcf(r);
    addEvDump(r);
    addEvDumpDecrypt(r);
    addDomainValidation(r);
    addGlacetMedia(r);
}
