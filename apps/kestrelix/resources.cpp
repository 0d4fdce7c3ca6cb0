#include "apps/kestrelix/resources.h"

#include "apps/kestrelix/command_dialog_templates.h"
#include "apps/kestrelix/pictures.h"
#include "platform/afx/ui/afxcmn.h"
#include "shell/edition.h"
#include "shell/resource.h"

using namespace afx::ui::rc;
using afx::ui::Image;
using afx::ui::ResourceSet;

namespace {

void addStrings(ResourceSet& r) {
    r.string(IDP_OLE_INIT_FAILED, "OLE initialization failed.  Make sure that the OLE libraries are the correct version.")
        .string(IDR_MAINFRAME, "Kestrelix\n\nKestre\n\n\nKestrelix.Document\nKestre Document")
        .string(AFX_IDS_APP_TITLE, "Kestrelix")
        .string(AFX_IDS_IDLEMESSAGE, "Ready")
        .string(ID_VIEW_DIALOGBAR, "Show or hide dialog bar\nToggle DialogBar")
        .string(ID_INDICATOR_CUSTOM, "CustomStatusBarItem1<------------------------------------------->");

    // Every command's status-bar prompt and its tooltip.
    r.string(ID_FILE_NEW, "Clear the log window\nNew")
        .string(ID_FILE_OPEN, "Open an existing document\nOpen")
        .string(ID_FILE_SAVE, "Save the log\nSave")
        .string(ID_FILE_SAVE_AS, "Save the log with a new name\nSave As")
        .string(ID_APP_EXIT, "Quit the application\nExit")
        .string(ID_APP_ABOUT, "Display program information, version number and copyright\nAbout")
        .string(ID_SETUP_CONNECTION, "Choose the device to talk to\nSCSI Connection")
        .string(ID_FONT_LARGER, "Make the log font larger\nIncrease Font")
        .string(ID_FONT_SMALLER, "Make the log font smaller\nDecrease Font")
        .string(ID_SCSI_CUSTOM_CDB, "Send a command descriptor block of your own\nCustom CDB")
        .string(ID_SCSI_TAPE_ALERT_FLAGS, "Set or clear tape alert flags\nTape Alert Flags")
        .string(ID_SCSI_ERASE, "Send ERASE\nErase")
        .string(ID_SCSI_INQUIRY, "Send INQUIRY\nInquiry")
        .string(ID_SCSI_LOCATE, "Send LOCATE\nLocate")
        .string(ID_SCSI_LOG_SENSE, "Send LOG SENSE\nLog Sense")
        .string(ID_SCSI_MODE_SENSE, "Send MODE SENSE\nMode Sense")
        .string(ID_SCSI_REQUEST_SENSE, "Send REQUEST SENSE\nRequest Sense")
        .string(ID_SCSI_READ, "Read from the tape\nRead")
        .string(ID_SCSI_READ_BLOCK_LIMITS, "Send READ BLOCK LIMITS\nRead Block Limits")
        .string(ID_SCSI_READ_BUFFER, "Send READ BUFFER\nRead Buffer")
        .string(ID_SCSI_READ_POSITION, "Send READ POSITION\nRead Position")
        .string(ID_SCSI_REPORT_DENSITY_SUPPORT, "Send REPORT DENSITY SUPPORT\nReport Density Support")
        .string(ID_SCSI_REPORT_DEVICE_IDENTIFIER, "Send REPORT DEVICE IDENTIFIER\nReport Device Identifier")
        .string(ID_SCSI_REPORT_LUNS, "Send REPORT LUNS\nReport LUNs")
        .string(ID_SCSI_REWIND, "Send REWIND\nRewind")
        .string(ID_SENDDIAG_PAGE30, "Run an internal diagnostic of the drive\nPage 30")
        .string(ID_SENDDIAG_PAGE98, "Set a system counter of the drive\nPage 98")
        .string(ID_SENDDIAG_PAGE99, "Send a special action to the drive\nPage 99")
        .string(ID_SCSI_SPACE, "Send SPACE\nSpace")
        .string(ID_SCSI_TEST_UNIT_READY, "Send TEST UNIT READY\nTest Unit Ready")
        .string(ID_SCSI_WRITE, "Issue the write SCSI command to the target\nWrite")
        .string(ID_SCSI_WRITE_FILEMARKS, "Issue the write filemarks SCSI command to the target\nWrite Filemarks")
        .string(ID_ATA_CUSTOM_TASKFILE, "Send an ATA task file of your own\nCustom ATA TaskFile")
        .string(ID_ATA_DEVICE_RESET, "Send ATA DEVICE RESET\nDevice Reset")
        .string(ID_ATA_IDENTIFY_DEVICE, "Send ATA IDENTIFY DEVICE\nIdentify Device")
        .string(ID_ATA_IDENTIFY_PACKET_DEVICE, "Send ATA IDENTIFY PACKET DEVICE\nIdentify Packet Device")
        .string(ID_TOOLS_FIRMWARE, "Perform a code update\nCode Update")
        .string(ID_TOOLS_CREATE_CUP_TAPE, "Write a code update tape\nCreate CUP Tape")
        .string(ID_TOOLS_DEVICE_REPORTER, "Report everything the drive tells about itself\nDevice Reporter")
        .string(ID_TOOLS_DOMAIN_VALIDATION, "Check the bus between the adapter and the drive\nDomain Validation")
        .string(ID_TOOLS_READ_ANY_TAPE, "Read a tape of any block sizes\nRead Any Tape")
        .string(ID_TOOLS_GLACET_MEDIA, "Work with write-once cartridges\nGlacet Media")
        .string(ID_TOOLS_CAM_TEST, "Run the 5163 CAM test\nCAM Test")
        .string(ID_TOOLS_CONVERT_CAM_FILES, "Prepare CAM test files\nConvert CAM Files")
        .string(ID_TOOLS_EV_DUMP, "Dump the drive's event log\nEV Dump")
        .string(ID_TOOLS_EV_DUMP_DECRYPT, "Decode an event log dump\nDecrypt EV Dump")
        .string(ID_TOOLS_WRITE_TAPE, "Write an entire tape\nWrite Tape")
        .string(ID_TOOLS_READ_TAPE, "Read the whole tape\nRead Entire Tape")
        .string(ID_TOOLS_WRITE_READ_TAPE, "Write then read an entire tape\nW/R Tape")
        .string(ID_TOOLS_WRITE_READ_PATTERN, "Write and read back a data pattern\nWrite/Read Pattern")
        .string(ID_TOOLS_WRITE_A_FILE, "Write an entire file to tape\nWrite File")
        .string(ID_TOOLS_READ_A_FILE, "Read a file from the tape\nRead A File")
        .string(ID_TOOLS_SCHEMATIC_TO_UCF, "Convert a netlist to a constraints file\nSchematic to UCF")
        .string(ID_TESTING_DRIVE_TEST, "Run the drive test of about fifteen minutes\nDrive Test")
        .string(ID_TESTING_LOAD_UNLOAD, "Load and unload the cartridge repeatedly\nLoad/Unload")
        .string(ID_TESTING_CANNED, "Run canned functional tests\nCanned Testing")
        .string(ID_TESTING_TQ_COMPLIANCE, "Run the TQ compliance suite\nTQ Compliance Suite")
        .string(ID_TESTING_HVRK_REGRESSION, "Run the HVRK regression suite\nHVRK Regression Suite")
        .string(ID_TESTING_HVRK_COMPLIANCE, "Run the HVRK compliance suite\nHVRK Compliance Suite")
        .string(ID_HELP_WEB_TOOL, "Open the web tool\nZentoro")
        .string(ID_TB_SCAN, "Scan for devices and connect\nScan for devices")
        .string(ID_TB_TEST_UNIT_READY, "Send TEST UNIT READY\nTUR")
        .string(ID_TB_REQUEST_SENSE, "Send REQUEST SENSE\nRequest Sense")
        .string(ID_TB_INQUIRY, "Send INQUIRY\nInquiry")
        .string(ID_TB_UNLOAD, "Unload the cartridge\nUnload")
        .string(ID_TB_REWIND, "Rewind the tape\nRewind")
        .string(ID_TB_WEB_TOOL, "Open the web tool\nZentoro");
}

void addMenu(ResourceSet& r) {
    r.menu(IDR_MAINFRAME,
           {POPUP("&File", {MENUITEM("&New\tCtrl+N", ID_FILE_NEW), MENUITEM("&Save\tCtrl+S", ID_FILE_SAVE),
                            MENUITEM("Save &As...", ID_FILE_SAVE_AS), SEPARATOR(), MENUITEM("E&xit", ID_APP_EXIT)}),
            POPUP("&Setup", {MENUITEM("SCSI Connection...", ID_SETUP_CONNECTION),
                             POPUP("Font Size", {MENUITEM("Increase", ID_FONT_LARGER),
                                                 MENUITEM("Decrease", ID_FONT_SMALLER)})}),
            POPUP("S&CSI",
                  {MENUITEM("Custom CDB...", ID_SCSI_CUSTOM_CDB),
                   MENUITEM("Tape Alert Flags...", ID_SCSI_TAPE_ALERT_FLAGS),
                   SEPARATOR(),
                   MENUITEM("Erase...", ID_SCSI_ERASE),
                   MENUITEM("Inquiry...", ID_SCSI_INQUIRY),
                   MENUITEM("Locate...", ID_SCSI_LOCATE),
                   MENUITEM("Log Sense...", ID_SCSI_LOG_SENSE),
                   MENUITEM("Mode Sense...", ID_SCSI_MODE_SENSE),
                   MENUITEM("Request Sense", ID_SCSI_REQUEST_SENSE),
                   MENUITEM("Read...", ID_SCSI_READ),
                   MENUITEM("Read Block Limits", ID_SCSI_READ_BLOCK_LIMITS),
                   MENUITEM("Read Buffer...", ID_SCSI_READ_BUFFER),
                   MENUITEM("Read Position...", ID_SCSI_READ_POSITION),
                   MENUITEM("Report Density Support...", ID_SCSI_REPORT_DENSITY_SUPPORT),
                   MENUITEM("Report Device Identifier...", ID_SCSI_REPORT_DEVICE_IDENTIFIER),
                   MENUITEM("Report LUNS...", ID_SCSI_REPORT_LUNS),
                   MENUITEM("Rewind...", ID_SCSI_REWIND),
                   POPUP("TQ Send Diagnostics",
                         {MENUITEM("TQ Page 30 - Internal Diagnostics...", ID_SENDDIAG_PAGE30),
                          MENUITEM("TQ Page 98 - System Counters...", ID_SENDDIAG_PAGE98),
                          MENUITEM("TQ Page 99 - Secret Special...", ID_SENDDIAG_PAGE99)}),
                   MENUITEM("Space...", ID_SCSI_SPACE),
                   MENUITEM("Test Unit Ready", ID_SCSI_TEST_UNIT_READY),
                   MENUITEM("Write...", ID_SCSI_WRITE),
                   MENUITEM("Write Filemarks...", ID_SCSI_WRITE_FILEMARKS)}),
            POPUP("&ATA/ATAPI",
                  {MENUITEM("Custom ATA TaskFile...", ID_ATA_CUSTOM_TASKFILE), SEPARATOR(),
                   MENUITEM("Device Reset", ID_ATA_DEVICE_RESET), MENUITEM("Identify Device", ID_ATA_IDENTIFY_DEVICE),
                   MENUITEM("Identify Packet Device", ID_ATA_IDENTIFY_PACKET_DEVICE)}),
            POPUP("&Tools",
                  {POPUP("Code Update", {MENUITEM("Firmware...", ID_TOOLS_FIRMWARE),
                                         MENUITEM("TQ Create CUP Tape...", ID_TOOLS_CREATE_CUP_TAPE)}),
                   SEPARATOR(),
                   MENUITEM("Device Reporter", ID_TOOLS_DEVICE_REPORTER),
                   MENUITEM("Domain Validation", ID_TOOLS_DOMAIN_VALIDATION),
                   MENUITEM("Read Any Tape", ID_TOOLS_READ_ANY_TAPE),
                   SEPARATOR(),
                   MENUITEM("Glacet Media (WORM)", ID_TOOLS_GLACET_MEDIA),
                   SEPARATOR(),
                   POPUP("TQ CAM Features", {MENUITEM("5163 CAM Test...", ID_TOOLS_CAM_TEST),
                                             MENUITEM("Convert CAM Files...", ID_TOOLS_CONVERT_CAM_FILES)}),
                   POPUP("TQ EV Processing", {MENUITEM("EV Dump...", ID_TOOLS_EV_DUMP),
                                              MENUITEM("Decrypt EV Dump...", ID_TOOLS_EV_DUMP_DECRYPT)}),
                   POPUP("TQ Write && Read", {MENUITEM("Write Entire Tape...", ID_TOOLS_WRITE_TAPE),
                                              MENUITEM("Read Entire Tape...", ID_TOOLS_READ_TAPE),
                                              MENUITEM("Write/Read Tape...", ID_TOOLS_WRITE_READ_TAPE),
                                              MENUITEM("Write/Read Pattern...", ID_TOOLS_WRITE_READ_PATTERN),
                                              MENUITEM("Write A File...", ID_TOOLS_WRITE_A_FILE),
                                              MENUITEM("Read A File...", ID_TOOLS_READ_A_FILE)}),
                   SEPARATOR(),
                   POPUP("Custom", {MENUITEM("Schematic to UCF...", ID_TOOLS_SCHEMATIC_TO_UCF)})}),
            POPUP("T&esting",
                  {MENUITEM("Drive Test ~ 15 min", ID_TESTING_DRIVE_TEST), SEPARATOR(),
                   MENUITEM("TQ Load/Unload...", ID_TESTING_LOAD_UNLOAD),
                   MENUITEM("TQ Canned Testing...", ID_TESTING_CANNED),
                   MENUITEM("TQ Compliance Suite...", ID_TESTING_TQ_COMPLIANCE), SEPARATOR(),
                   MENUITEM("HVRK Regression Suite...", ID_TESTING_HVRK_REGRESSION),
                   MENUITEM("HVRK Compliance Suite...", ID_TESTING_HVRK_COMPLIANCE)}),
            POPUP("&Help", {MENUITEM("About Kestrelix...", ID_APP_ABOUT), SEPARATOR(),
                            MENUITEM("Connect to Zentoro", ID_HELP_WEB_TOOL)})});
}

void addToolbarAndKeys(ResourceSet& r) {
    r.toolbar(IDR_MAINFRAME, 32, 32,
              {ID_FILE_NEW, ID_FILE_SAVE, ID_TB_SCAN, ID_TB_UNUSED1, ID_TB_TEST_UNIT_READY, ID_TB_REQUEST_SENSE,
               ID_TB_INQUIRY, ID_TB_UNUSED2, ID_TB_UNLOAD, ID_TB_REWIND, ID_TOOLS_DEVICE_REPORTER, ID_TOOLS_FIRMWARE,
               ID_TB_UNUSED3, ID_APP_ABOUT, ID_TB_WEB_TOOL});
    // The class library's usual editing keys.
    r.accelerators(IDR_MAINFRAME,
                   {ACCELKEY('N', ID_FILE_NEW, FCONTROL), ACCELKEY('O', ID_FILE_OPEN, FCONTROL),
                    ACCELKEY('S', ID_FILE_SAVE, FCONTROL), ACCELKEY('Z', ID_EDIT_UNDO, FCONTROL),
                    ACCELKEY('X', ID_EDIT_CUT, FCONTROL), ACCELKEY('C', ID_EDIT_COPY, FCONTROL),
                    ACCELKEY('V', ID_EDIT_PASTE, FCONTROL), ACCELKEY('A', ID_EDIT_SELECT_ALL, FCONTROL),
                    ACCELKEY('F', ID_EDIT_FIND, FCONTROL), ACCELKEY(VK_F3, ID_EDIT_REPEAT),
                    ACCELKEY('H', ID_EDIT_REPLACE, FCONTROL), ACCELKEY(VK_RETURN, ID_OLE_EDIT_PROPERTIES, FALT),
                    ACCELKEY(VK_BACK, ID_EDIT_UNDO, FALT), ACCELKEY(VK_DELETE, ID_EDIT_CUT, FSHIFT),
                    ACCELKEY(VK_INSERT, ID_EDIT_COPY, FCONTROL), ACCELKEY(VK_INSERT, ID_EDIT_PASTE, FSHIFT),
                    ACCELKEY(VK_F6, ID_NEXT_PANE), ACCELKEY(VK_F6, ID_PREV_PANE, FSHIFT),
                    ACCELKEY(VK_ESCAPE, ID_CANCEL_EDIT_CNTR)});
    r.accelerators(IDR_CNTR_INPLACE, {ACCELKEY(VK_ESCAPE, ID_CANCEL_EDIT_CNTR)});
}

void addImages(ResourceSet& r) {
    // The pictures of the toolbar's buttons (one strip, in the buttons' order), the application
    // icon, the Stop Test button's and the splash screen, with the edition this program is.
    r.bitmap(IDR_MAINFRAME, Image::fromSvg(15 * 32, 32, pictures::kToolbar));
    r.icon(IDR_MAINFRAME, Image::fromSvg(32, 32, pictures::kAppIcon));
    r.icon(IDI_STOP_TEST, Image::fromSvg(16, 16, pictures::kStopTest));
    std::string splash = pictures::kSplash;
    const std::string mark = "{edition}";
    const std::string edition = EditionCaption(BuildEdition());
    for (size_t at = splash.find(mark); at != std::string::npos; at = splash.find(mark, at + edition.size()))
        splash.replace(at, mark.size(), edition);
    Image picture = Image::fromSvg(520, 317, std::move(splash));
    picture.bitsPerPixel = 4;  // a 16-colour picture
    r.bitmap(IDB_SPLASH, std::move(picture));
}

void addShellDialogs(ResourceSet& r) {
    // The dialog bar: the connection caption, progress and Stop Test; the serial console's command
    // line, its Execute button, the "Verbosity:" label and the log-all toggle are made hidden.
    r.dialog(IDD_DIALOGBAR, "", 0, 0, 486, 35, "MS Sans Serif", 8, WS_CHILD)
        .add(LTEXT("Connected: ", IDC_CONNECTED_LABEL, 7, 1, 39, 14))
        .add(LTEXT("HOST NAME", IDC_HOST_NAME, 48, 1, 356, 14))
        .add(LTEXT("Progress:", IDC_PROGRESS_LABEL, 7, 19, 31, 10))
        .add(PROGRESS(IDC_PROGRESS, 40, 17, 173, 14, WS_BORDER))
        .add(PUSHBUTTON("Stop Test", IDC_STOP_TEST, 216, 17, 28, 14, BS_ICON))
        .add(LTEXT("SOS:", IDC_SOS_LABEL, 262, 17, 17, 14, WS_DISABLED))
        .add(EDITTEXT(IDC_SOS_COMMAND, 280, 17, 122, 14, ES_AUTOHSCROLL | WS_DISABLED))
        .add(DEFPUSHBUTTON("Execute", IDC_SOS_EXECUTE, 401, 17, 6, 14, WS_DISABLED))
        .add(LTEXT("Verbosity:", IDC_VERBOSITY_LABEL, 407, 5, 32, 8))
        .add(PUSHBUTTON("Default", IDC_LOG_ALL, 441, 2, 35, 14));

    r.dialog(IDD_CONNECTION, "Connection", 0, 0, 403, 90, "MS Sans Serif", 8)
        .add(DEFPUSHBUTTON("Connect", IDC_CONNECT, 346, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 346, 28, 50, 14))
        .add(LISTBOX(IDC_DEVICE_LIST, 6, 7, 330, 76).without(WS_VISIBLE));

    r.dialog(IDD_ABOUTBOX, "About Kestrelix", 0, 0, 235, 65, "MS Shell Dlg", 8)
        .add(DEFPUSHBUTTON("OK", IDOK, 178, 7, 50, 14))
        .add(ICON(IDR_MAINFRAME, IDC_STATIC, 8, 16, 20, 20))
        .add(LTEXT("Morvale Data Systems\nTape Products Division\n12 Harbour Road, Portwell", IDC_STATIC, 41, 7, 119,
                   28))
        .add(LTEXT("Kestrelix v/?.?.?.? \nLimited Release", IDC_VERSION_TEXT, 41, 41, 119, 17));
}

}  // namespace

std::shared_ptr<ResourceSet> KestrelixResources() {
    auto r = std::make_shared<ResourceSet>();
    addStrings(*r);
    addMenu(*r);
    addToolbarAndKeys(*r);
    addImages(*r);
    addShellDialogs(*r);
    AddCommandDialogTemplates(*r);
    return r;
}
