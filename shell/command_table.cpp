#include "shell/command_table.h"

#include "shell/resource.h"

const std::vector<CommandInfo>& CommandTable() {
    // id, menu text (or tooltip), rule, engineering, action, handler, dialog slot
    static const std::vector<CommandInfo> table = {
        {ID_FILE_NEW, "&New\tCtrl+N", CommandRule::Ready, false, CommandAction::Framework, "File New", -1},
        {ID_FILE_SAVE, "&Save\tCtrl+S", CommandRule::Ready, false, CommandAction::Framework, "File Save", -1},
        {ID_FILE_SAVE_AS, "Save &As...", CommandRule::Framework, false, CommandAction::Framework, "File Save As", -1},
        {ID_APP_EXIT, "E&xit", CommandRule::Framework, false, CommandAction::Framework, "Exit", -1},
        {ID_SETUP_CONNECTION, "SCSI Connection...", CommandRule::Idle, false, CommandAction::Frame, "CMainFrame::OnConnection", -1},
        {ID_FONT_LARGER, "Increase", CommandRule::FontLarger, false, CommandAction::Frame, "CMainFrame::OnFontLarger", -1},
        {ID_FONT_SMALLER, "Decrease", CommandRule::FontSmaller, false, CommandAction::Frame, "CMainFrame::OnFontSmaller", -1},
        {ID_SCSI_CUSTOM_CDB, "Custom CDB...", CommandRule::Ready, true, CommandAction::Dialog, "CCustomCdb", 1},
        {ID_SCSI_TAPE_ALERT_FLAGS, "Tape Alert Flags...", CommandRule::Ready, true, CommandAction::Dialog, "CTapeAlertFlags", 2},
        {ID_SCSI_ERASE, "Erase...", CommandRule::Ready, false, CommandAction::Dialog, "CErase", 3},
        {ID_SCSI_INQUIRY, "Inquiry...", CommandRule::Ready, false, CommandAction::Dialog, "CInquiry", 4},
        {ID_SCSI_LOCATE, "Locate...", CommandRule::Ready, false, CommandAction::Dialog, "CLocate", 5},
        {ID_SCSI_LOG_SENSE, "Log Sense...", CommandRule::Ready, false, CommandAction::Dialog, "CLogSense", 6},
        {ID_SCSI_MODE_SENSE, "Mode Sense...", CommandRule::Ready, false, CommandAction::Dialog, "CModeSense", 7},
        {ID_SCSI_REQUEST_SENSE, "Request Sense", CommandRule::Ready, false, CommandAction::Frame, "CMainFrame::OnRequestSense", -1},
        {ID_SCSI_READ, "Read...", CommandRule::Ready, false, CommandAction::Dialog, "CRead", 8},
        {ID_SCSI_READ_BLOCK_LIMITS, "Read Block Limits", CommandRule::Ready, false, CommandAction::Frame, "CMainFrame::OnReadBlockLimits", -1},
        {ID_SCSI_READ_BUFFER, "Read Buffer...", CommandRule::Ready, false, CommandAction::Dialog, "CReadBuffer", 9},
        {ID_SCSI_READ_POSITION, "Read Position...", CommandRule::Ready, false, CommandAction::Dialog, "CReadPosition", 10},
        {ID_SCSI_REPORT_DENSITY_SUPPORT, "Report Density Support...", CommandRule::Ready, false, CommandAction::Dialog, "CReportDensitySupport", 11},
        {ID_SCSI_REPORT_DEVICE_IDENTIFIER, "Report Device Identifier...", CommandRule::Ready, false, CommandAction::Dialog, "CReportDeviceIdentifier", 12},
        {ID_SCSI_REPORT_LUNS, "Report LUNS...", CommandRule::Ready, false, CommandAction::Dialog, "CReportLuns", 13},
        {ID_SCSI_REWIND, "Rewind...", CommandRule::Ready, false, CommandAction::Dialog, "CRewind", 14},
        {ID_SENDDIAG_PAGE30, "TQ Page 30 - Internal Diagnostics...", CommandRule::Ready, true, CommandAction::Dialog, "CSendDiagPage30", 15},
        {ID_SENDDIAG_PAGE98, "TQ Page 98 - System Counters...", CommandRule::Ready, true, CommandAction::Dialog, "CSendDiagPage98", 16},
        {ID_SENDDIAG_PAGE99, "TQ Page 99 - Secret Special...", CommandRule::Ready, true, CommandAction::Dialog, "CSendDiagPage99", 17},
        {ID_SCSI_SPACE, "Space...", CommandRule::Ready, false, CommandAction::Dialog, "CSpace", 18},
        {ID_SCSI_TEST_UNIT_READY, "Test Unit Ready", CommandRule::Ready, false, CommandAction::Frame, "CMainFrame::OnTestUnitReady", -1},
        {ID_SCSI_WRITE, "Write...", CommandRule::Ready, false, CommandAction::Dialog, "CWrite", 19},
        {ID_SCSI_WRITE_FILEMARKS, "Write Filemarks...", CommandRule::Ready, false, CommandAction::Dialog, "CWriteFilemarks", 20},
        {ID_ATA_CUSTOM_TASKFILE, "Custom ATA TaskFile...", CommandRule::Ready, true, CommandAction::Dialog, "CAtaTaskFile", 21},
        {ID_ATA_DEVICE_RESET, "Device Reset", CommandRule::Ready, true, CommandAction::Registered, "CMainFrame::OnAtaDeviceReset", -1},
        {ID_ATA_IDENTIFY_DEVICE, "Identify Device", CommandRule::Ready, true, CommandAction::Registered, "CMainFrame::OnIdentifyDevice", -1},
        {ID_ATA_IDENTIFY_PACKET_DEVICE, "Identify Packet Device", CommandRule::Ready, true, CommandAction::Registered, "CMainFrame::OnIdentifyPacketDevice", -1},
        {ID_TOOLS_FIRMWARE, "Firmware...", CommandRule::Ready, false, CommandAction::Dialog, "CFirmwareUpdate", 22},
        {ID_TOOLS_CREATE_CUP_TAPE, "TQ Create CUP Tape...", CommandRule::Ready, false, CommandAction::Dialog, "CCreateCupTape", 23},
        {ID_TOOLS_DEVICE_REPORTER, "Device Reporter", CommandRule::Ready, false, CommandAction::Registered, "CMainFrame::OnDeviceReporter", -1},
        {ID_TOOLS_DOMAIN_VALIDATION, "Domain Validation", CommandRule::Ready, false, CommandAction::Dialog, "CDomainValidation", 24},
        {ID_TOOLS_READ_ANY_TAPE, "Read Any Tape", CommandRule::Ready, true, CommandAction::Registered, "CMainFrame::OnReadAnyTape", -1},
        {ID_TOOLS_GLACET_MEDIA, "Glacet Media (WORM)", CommandRule::Ready, true, CommandAction::Dialog, "CGlacetMedia", 25},
        {ID_TOOLS_CAM_TEST, "5163 CAM Test...", CommandRule::Ready, true, CommandAction::Dialog, "CCamTest", 26},
        {ID_TOOLS_CONVERT_CAM_FILES, "Convert CAM Files...", CommandRule::Ready, true, CommandAction::Dialog, "CConvertCamFiles", 27},
        {ID_TOOLS_EV_DUMP, "EV Dump...", CommandRule::Ready, false, CommandAction::Dialog, "CEvDump", 28},
        {ID_TOOLS_EV_DUMP_DECRYPT, "Decrypt EV Dump...", CommandRule::Ready, true, CommandAction::Dialog, "CEvDumpDecrypt", 29},
        {ID_TOOLS_WRITE_TAPE, "Write Entire Tape...", CommandRule::Ready, true, CommandAction::Dialog, "CWriteTape", 30},
        {ID_TOOLS_READ_TAPE, "Read Entire Tape...", CommandRule::Ready, true, CommandAction::Dialog, "CReadTape", 31},
        {ID_TOOLS_WRITE_READ_TAPE, "Write/Read Tape...", CommandRule::Ready, true, CommandAction::Dialog, "CWriteReadTape", 32},
        {ID_TOOLS_WRITE_READ_PATTERN, "Write/Read Pattern...", CommandRule::Ready, true, CommandAction::Dialog, "WrPattern", 33},
        {ID_TOOLS_WRITE_A_FILE, "Write A File...", CommandRule::Ready, true, CommandAction::Dialog, "CWriteAFile", 34},
        {ID_TOOLS_READ_A_FILE, "Read A File...", CommandRule::Ready, true, CommandAction::Dialog, "CReadAFile", 35},
        {ID_TOOLS_SCHEMATIC_TO_UCF, "Schematic to UCF...", CommandRule::Ready, true, CommandAction::Dialog, "CSchematicToUcf", 36},
        {ID_TESTING_DRIVE_TEST, "Drive Test ~ 15 min", CommandRule::Ready, false, CommandAction::Registered, "CMainFrame::OnDriveTest", -1},
        {ID_TESTING_LOAD_UNLOAD, "TQ Load/Unload...", CommandRule::Ready, true, CommandAction::Dialog, "CLoadUnloadTest", 37},
        {ID_TESTING_CANNED, "TQ Canned Testing...", CommandRule::Ready, true, CommandAction::Dialog, "CCannedTesting", 38},
        {ID_TESTING_TQ_COMPLIANCE, "TQ Compliance Suite...", CommandRule::Ready, true, CommandAction::Dialog, "CTqRegression", 39},
        {ID_TESTING_HVRK_REGRESSION, "HVRK Regression Suite...", CommandRule::Ready, true, CommandAction::Dialog, "CHvrkZedazTestSuite", 40},
        {ID_TESTING_HVRK_COMPLIANCE, "HVRK Compliance Suite...", CommandRule::Ready, true, CommandAction::Dialog, "CHvrkRegression", 41},
        {ID_APP_ABOUT, "About Kestrelix...", CommandRule::Always, false, CommandAction::Frame, "CMainFrame::OnAbout", -1},
        {ID_HELP_WEB_TOOL, "Connect to Zentoro", CommandRule::Always, true, CommandAction::Frame, "CMainFrame::OnWebTool", -1},
        {ID_TB_SCAN, "Scan for devices", CommandRule::Idle, false, CommandAction::Frame, "CMainFrame::OnConnection", -1},
        {ID_TB_TEST_UNIT_READY, "TUR", CommandRule::Ready, false, CommandAction::Frame, "CMainFrame::OnTestUnitReady", -1},
        {ID_TB_REQUEST_SENSE, "Request Sense", CommandRule::Ready, false, CommandAction::Frame, "CMainFrame::OnRequestSense", -1},
        {ID_TB_INQUIRY, "Inquiry", CommandRule::Ready, false, CommandAction::Frame, "CMainFrame::OnQuickInquiry", -1},
        {ID_TB_UNLOAD, "Unload", CommandRule::Ready, false, CommandAction::Frame, "CMainFrame::OnUnload", -1},
        {ID_TB_REWIND, "Rewind", CommandRule::Ready, false, CommandAction::Frame, "CMainFrame::OnQuickRewind", -1},
        {ID_TB_WEB_TOOL, "Zentoro", CommandRule::Always, true, CommandAction::Frame, "CMainFrame::OnWebTool", -1},
        {ID_TB_UNUSED1, "", CommandRule::Framework, false, CommandAction::None, "", -1},
        {ID_TB_UNUSED2, "", CommandRule::Framework, false, CommandAction::None, "", -1},
        {ID_TB_UNUSED3, "", CommandRule::Framework, false, CommandAction::None, "", -1},
    };
    return table;
}

const CommandInfo* FindCommand(UINT id) {
    for (const CommandInfo& c : CommandTable())
        if (c.id == id) return &c;
    return nullptr;
}

bool RuleHolds(CommandRule rule, const CommandState& s) {
    bool ready = s.connected && !s.busy;
    switch (rule) {
        case CommandRule::Ready: return ready;
        case CommandRule::Idle: return !s.busy;
        case CommandRule::Always: return true;
        case CommandRule::FontLarger: return ready && s.fontPointSize < 18;
        case CommandRule::FontSmaller: return ready && s.fontPointSize > 7;
        case CommandRule::Framework: return true;
    }
    return false;
}

bool IsCommandEnabled(const CommandInfo& command, const CommandState& state) {
    if (command.engineering && state.edition == Edition::Limited) return false;
    return RuleHolds(command.rule, state);
}
