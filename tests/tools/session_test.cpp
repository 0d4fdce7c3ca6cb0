// The write tools as a person meets them: the templates (captions, texts, controls inside their
// dialog, nothing on top of each other, the controls that start disabled), and one session against
// a virtual VRK-M2 that runs every write tool from its menu, each ending with its closing line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/kestrelix/tool_templates_write.h"
#include "platform/win32/storage/configured.h"
#include "platform/win32/storage/storage.h"
#include "tests/tools/tools_fixture.h"

namespace toolstest {
namespace {

// Checks the resources alone, with no application or drive started. A text is compared just for
// the ids a row names, so a control missing from a row is still checked for its place and start
// state but not for its wording.
TEST(WriteToolTemplates, CaptionsFontsTextsGeometryAndStartState) {
    afx::ui::ResourceSet r;
    AddWriteToolTemplates(r);
    // A row gives the dialog id, caption, font face, control texts and, last, the ids that start
    // disabled. That last list is exact in both directions: a disabled control left out of it
    // fails, as does a listed one that is enabled. An empty list therefore means that the whole
    // dialog starts enabled.
    const std::vector<TemplateCase> cases = {
        {IDD_WRITE_READ_TAPE, "Write/Read Tape", "MS Sans Serif",
         {{IDC_WRT_EXECUTE, "Execute"}, {IDCANCEL, "Cancel"}, {IDC_WRT_FORMAT_GROUP, "Specify Tape Format"},
          {IDC_WRT_TQ80, "TQ-80/TQ-80+"}, {IDC_WRT_TQ160, "TQ-160"}, {IDC_WRT_ITERATIONS_GROUP, "Test Iterations"},
          {IDC_WRT_ENTIRE_TAPE, "Write/Read Entire Tape"}, {IDC_WRT_NUMBER_OF_BLOCKS, "Specify Number of Blocks"},
          {IDC_WRT_COMPRESSION_GROUP, "Specify Compression"}, {IDC_WRT_COMPRESSION, "Enabled"},
          {IDC_WRT_DESCRIPTION,
           "The tape is rewound; written with random data utilizing a block size of 64Kb; write statistics dumped via "
           "serial port; rewound; read all previously written data; read statistics dumped via serial port. No data "
           "validation is performed."}},
         {IDC_WRT_BLOCKS}},
        {IDD_WRITE_TAPE, "Write Tape", "MS Sans Serif",
         {{IDC_WT_EXECUTE, "Execute"}, {IDC_WT_FORMAT_GROUP, "Specify Tape Format"}, {IDC_WT_TQ80, "TQ-80/TQ80+"},
          {IDC_WT_TQ160, "TQ-160"}, {IDC_WT_ITERATIONS_GROUP, "Test Iterations"}, {IDC_WT_SOURCE_GROUP, "Data Source"},
          {IDC_WT_RANDOM, "Random Data Pattern"}, {IDC_WT_FROM_FILE, "Data From File"}, {IDC_WT_BROWSE, "Browse..."},
          {IDC_WT_DESCRIPTION,
           "The tape is rewound; written with random data or supplied by a file, utilizing a block size of 64Kb; "
           "write statistics dumped via serial port; rewound. No data validation is performed."}},
         {IDC_WT_INPUT_FILE, IDC_WT_BROWSE}},
        {IDD_WRITE, "Write", "MS Sans Serif",
         {{IDC_WRITE_EXECUTE, "Execute"}, {IDC_WRITE_CDB_GROUP, "CDB"},
          {IDC_WRITE_TRANSFER_LABEL, "Transfer length (bytes/blocks)"}, {IDC_WRITE_FIXED, "Fixed transfers"},
          {IDC_WRITE_SIZE_GROUP, "Transfer Size"}, {IDC_WRITE_BLOCK_LABEL, "Block length (bytes)"},
          {IDC_WRITE_PATTERN_GROUP, "Data Out Buffer"}, {IDC_WRITE_INCR_WORD, "Incrementing word"},
          {IDC_WRITE_INCR_BYTE, "Incrementing byte"}, {IDC_WRITE_ALL_ZEROS, "All zero's"},
          {IDC_WRITE_ALL_ONES, "All one's"}, {IDC_WRITE_RANDOM, "Random"}, {IDC_WRITE_FILE_CONTENTS, "File contents"},
          {IDC_WRITE_SEED_LABEL, "Seed"}, {IDC_WRITE_BROWSE, "Browse..."}, {IDC_WRITE_COMPRESSION_GROUP, "Compression"},
          {IDC_WRITE_COMPRESSION_ON, "On"}, {IDC_WRITE_COMPRESSION_OFF, "Off"},
          {IDC_WRITE_LOOP_GROUP, "(CDB/File) Loop Count"}},
         {IDC_WRITE_SIZE_GROUP, IDC_WRITE_BLOCK_LENGTH, IDC_WRITE_BLOCK_LABEL, IDC_WRITE_FILE, IDC_WRITE_BROWSE}},
        {IDD_WRITE_A_FILE, "Write A File", "MS Sans Serif",
         {{IDC_WAF_EXECUTE, "Execute"}, {IDCANCEL, "Cancel"}, {IDC_WAF_BROWSE, "Browse..."}},
         {}},
        {IDD_WRITE_READ_PATTERN, "Write/Read Pattern", "MS Shell Dlg",
         {{IDC_WRP_EXECUTE, "Execute"}, {IDC_WRP_MODE_GROUP, "Specify Mode"}, {IDC_WRP_FIXED, "Fixed"},
          {IDC_WRP_VARIABLE, "Variable"}, {IDC_WRP_MAXIMUM_LABEL, "Specify maximum (MAX) transfer size"},
          {IDC_WRP_FOLDER_LABEL, "Point to the directory from which to parse files"},
          {IDC_WRP_FOLDER_BROWSE, "Browse..."}, {IDC_WRP_ITERATIONS_GROUP, "Specify Iterations"},
          {IDC_WRP_FOLDER_GROUP, "Directory"}, {IDC_WRP_VERIFY, "Verify data on read ?"}},
         {}},
        {IDD_WRITE_FILEMARKS, "Write Filemarks", "MS Sans Serif",
         {{IDC_WFM_EXECUTE, "Execute"}, {IDCANCEL, "Cancel"}, {IDC_WFM_IMMEDIATE, "Immediate"},
          {IDC_WFM_COUNT_LABEL, "Number of filemarks"}},
         {}},
    };
    ExpectDialogTemplates(r, cases);
}

class WriteToolsSession : public ToolsFixture {};

// The tools share one cartridge and one application, so each starts from the tape and settings the
// one before it left. Every run() moves the log mark, which keeps a closing line of an earlier
// tool from satisfying the check of a later one.
TEST_F(WriteToolsSession, EveryWriteToolRunsFromItsMenuOnAVirtualVrkM2) {
    start();
    // All the items are checked before the first run, while the drive is connected and idle. The
    // message prints the command id, since the loop gives no other hint of which item was greyed.
    for (UINT id : {ID_SCSI_WRITE, ID_SCSI_WRITE_FILEMARKS, ID_TOOLS_WRITE_READ_TAPE, ID_TOOLS_WRITE_TAPE,
                    ID_TOOLS_WRITE_A_FILE, ID_TOOLS_WRITE_READ_PATTERN})
        EXPECT_TRUE(drv().menuItem(id).enabled) << id;

    // The script is handed over before the command is sent and plays when the dialog opens. The
    // loop count of 4 typed here is the 4 expected in the completed command count below.
    run(ID_SCSI_WRITE, IDD_WRITE, [](afx::ui::DialogScript& s) {
        s.type(IDC_WRITE_TRANSFER_LENGTH, "4096").type(IDC_WRITE_LOOP_COUNT, "4").click(IDC_WRITE_EXECUTE);
    });
    // newLog() passes the text through devicetest::stamps, so the expected lines carry the mark
    // <TS> and not a time that changes from run to run.
    EXPECT_NE(newLog().find("<TS>Completed command count: 4\n"), std::string::npos);

    run(ID_SCSI_WRITE_FILEMARKS, IDD_WRITE_FILEMARKS,
        [](afx::ui::DialogScript& s) { s.type(IDC_WFM_COUNT, "1").click(IDC_WFM_EXECUTE); });
    EXPECT_NE(newLog().find("STATUS: Good"), std::string::npos);

    // Only Execute is clicked, so this run takes the format, iterations and compression the dialog
    // opens with. The whole-tape choice is made explicitly in the other session test.
    run(ID_TOOLS_WRITE_READ_TAPE, IDD_WRITE_READ_TAPE, [](afx::ui::DialogScript& s) { s.click(IDC_WRT_EXECUTE); });
    EXPECT_NE(newLog().find("<TS>Writing and reading the whole tape was successful\n"), std::string::npos);

    run(ID_TOOLS_WRITE_TAPE, IDD_WRITE_TAPE, [](afx::ui::DialogScript& s) { s.click(IDC_WT_EXECUTE); });
    EXPECT_NE(newLog().find("<TS>Writing the whole tape was successful\n"), std::string::npos);

    // The answer must be waiting before run(), because the Browse click in the script opens the
    // file dialog while the command is under way. The 70000 bytes are 65536 + 4464, so the file is
    // longer than 64 KiB and no multiple of it.
    drv().answerFileDialog(writeFile("copy.bin", counting(70000)).c_str());
    run(ID_TOOLS_WRITE_A_FILE, IDD_WRITE_A_FILE,
        [](afx::ui::DialogScript& s) { s.click(IDC_WAF_BROWSE).click(IDC_WAF_EXECUTE); });
    EXPECT_NE(newLog().find("<TS>Writing the file was successful\n"), std::string::npos);

    // The directory is made first because the next line writes a file into it.
    std::filesystem::create_directories(tmp().file("files"));
    writeFile("files/a.bin", counting(3000));
    // The folder button is answered with the path of a file inside the directory, not with the
    // directory itself.
    drv().answerFileDialog("C:\\files\\a.bin");
    // Browse comes before Execute so that the folder is filled in when the tool starts. Verify is
    // ticked to take the path that checks the data read back.
    run(ID_TOOLS_WRITE_READ_PATTERN, IDD_WRITE_READ_PATTERN, [](afx::ui::DialogScript& s) {
        s.click(IDC_WRP_FOLDER_BROWSE).check(IDC_WRP_VERIFY).click(IDC_WRP_EXECUTE);
    });
    EXPECT_NE(newLog().find("<TS>Writing and reading a pattern was successful\n"), std::string::npos);
    // 0x08 is READ(6). The drive's record was cleared when this run began, so reads of the earlier
    // tools do not count towards the 20.
    EXPECT_GT(sentOf(0x08).size(), 20u);

    // The log reaches the view on the timer; no tool failed.
    tick(1000);
    // The view is filled from the log by a timer, which is why the tick comes first. A check made
    // straight after run() could find the last lines not yet there.
    EXPECT_NE(viewText().find("Writing and reading a pattern was successful"), std::string::npos);
    // This search is not limited to the last run as newLog() is, so a failure line of an earlier
    // tool in the view is caught too.
    EXPECT_EQ(viewText().find("unsuccessful"), std::string::npos);
}

// The drive of the README's run command: the [virtual.*] section scripts/run-main writes (from
// data/run-main.ini), on the storage stack the settings declare, but with the default cartridge of
// 64 MiB in place of its 8 GiB one (a whole-tape run of that is a long run).
TEST_F(WriteToolsSession, TheRunMainDriveRunsTheWholeTapeTools) {
    startRunMainDrive(true);

    run(ID_TOOLS_WRITE_READ_TAPE, IDD_WRITE_READ_TAPE, [](afx::ui::DialogScript& s) {
        s.click(IDC_WRT_ENTIRE_TAPE).click(IDC_WRT_EXECUTE);
    });
    // The text is copied because two checks and a number are taken from it, and the next run()
    // moves the mark that newLog() starts from.
    const std::string log = newLog();
    EXPECT_NE(log.find("<TS>Writing and reading the whole tape was successful\n"), std::string::npos) << log;
    // The default cartridge of 64 MiB holds about a thousand blocks before early warning.
    const size_t at = log.find("blocks written to tape = ");
    // This has to be an assertion that ends the test: with npos, at + 25 would wrap round to 24
    // and the number would be read from an unrelated place in the log.
    ASSERT_NE(at, std::string::npos);
    // The searched phrase is 25 characters long, so the number starts at at + 25, and stoul stops
    // at the first character that is no digit. 64 MiB in blocks of 64 KiB is 1024 blocks; the
    // bound of 900 leaves room for the part of the tape behind early warning.
    EXPECT_GT(std::stoul(log.substr(at + 25)), 900u);

    run(ID_TOOLS_WRITE_TAPE, IDD_WRITE_TAPE, [](afx::ui::DialogScript& s) { s.click(IDC_WT_EXECUTE); });
    EXPECT_NE(newLog().find("<TS>Writing the whole tape was successful\n"), std::string::npos);
}

}  // namespace
}  // namespace toolstest
