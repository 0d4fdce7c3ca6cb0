// The engineering tools as a person meets them: their templates, and one session against each of a
// virtual VRK-M2 and a VRK TQ160 that runs the seven tools from their menus, each ending with its
// closing line.
#include <gtest/gtest.h>

#include "apps/kestrelix/tool_templates_engineering.h"
#include "tests/tools/engineering_fixture.h"

namespace toolstest {
namespace {

TEST(EngineeringToolTemplates, CaptionsFontsTextsAndGeometry) {
    afx::ui::ResourceSet r;
    AddEngineeringToolTemplates(r);
    ExpectDialogTemplates(
        r,
        {
            {IDD_CAM_TEST, "5163 CAM Test", "MS Sans Serif",
             {{IDC_CAM_EXECUTE, "Execute"}, {IDCANCEL, "Cancel"}, {IDC_CAM_FOLDER_LABEL, "Directory..."},
              {IDC_CAM_BROWSE, "Browse..."}, {IDC_CAM_BLOCK_LABEL, "Block Size"},
              {IDC_CAM_DESCRIPTION,
               "This test will parse all binary files the a given directory, and write them to tape with the given "
               "block size. The tape is rewound, and a read/verify algorithm is performed on the data. This is done "
               "for each file."}},
             {},
             303, 111},
            {IDD_CONVERT_CAM_FILES, "Convert 5163 CAM Files", "MS Sans Serif",
             {{IDC_CONV_EXECUTE, "Execute"}, {IDCANCEL, "Cancel"}, {IDC_CONV_FOLDER_LABEL, "Directory..."},
              {IDC_CONV_BROWSE, "Browse..."},
              {IDC_CONV_DESCRIPTION,
               "The ASCII files supplied for the 5163 CAM Test must first be\nprocessed into binary equivalents for "
               "decreased test time."}},
             {},
             303, 74},
            {IDD_SCHEMATIC_TO_UCF, "Schematic to UCF Conversion", "MS Shell Dlg",
             {{IDC_UCF_EXECUTE, "Execute"}, {IDCANCEL, "Cancel"}, {IDC_UCF_FILES_GROUP, "Supply Filenames"},
              {IDC_UCF_INPUT_LABEL, "The PCB netlist input filename"}, {IDC_UCF_BROWSE_INPUT, "Browse..."},
              {IDC_UCF_OUTPUT_LABEL, "Output filename"}, {IDC_UCF_BROWSE_OUTPUT, "Browse..."},
              {IDC_UCF_OPTIONS_GROUP, "Processing Options"}, {IDC_UCF_DESIGNATOR_LABEL, "Reference Designator"},
              {IDC_UCF_LOWER_CASE, "Force net names to lower case in output file"}},
             {},
             270, 166},
            {IDD_EV_DUMP, "EV Dump", "MS Sans Serif",
             {{IDC_EVD_EXECUTE, "Execute"}, {IDCANCEL, "Cancel"}, {IDC_EVD_GROUP, "Encrypted Data Persistence"},
              {IDC_EVD_BROWSE, "Browse..."},
              {IDC_STATIC,
               "This process takes up to 10 minutes to complete and it is destructive, which means the drive will "
               "have to undergo a power-cycle when this operation completes."}},
             {}},
            {IDD_EV_DUMP_DECRYPT, "EV Dump Decrypt", "MS Sans Serif",
             {{IDC_EVX_EXECUTE, "Execute"}, {IDCANCEL, "Cancel"}, {IDC_EVX_INPUT_LABEL, "Input File (Encrypted)"},
              {IDC_EVX_BROWSE_INPUT, "Browse..."}, {IDC_EVX_OUTPUT_LABEL, "Output File (Decrypted)"},
              {IDC_EVX_BROWSE_OUTPUT, "Browse..."}},
             {}},
            {IDD_DOMAIN_VALIDATION, "Domain Validation", "MS Sans Serif",
             {{IDC_DV_EXECUTE, "Execute"}, {IDCANCEL, "Cancel"}, {IDC_DV_GROUP, "Options"},
              {IDC_DV_ITERATIONS_LABEL, "Iterations"}},
             {}},
            {IDD_GLACET_MEDIA, "Dialog", "MS Sans Serif",
             {{IDC_WORM_EXECUTE, "Execute"}, {IDCANCEL, "Cancel"}, {IDC_WORM_FILEMARK, "Write filemark at BOT?"},
              {IDC_WORM_GROUP, "Special Requirements"}, {IDC_WORM_SATA, "Connected to a SATA device?"},
              {IDC_WORM_DESCRIPTION,
               "To create a Glacet tape, the media must...\n1) ...not already be a Glacet formatted tape\n2) ...already "
               "be in drive and NOT write-protected\n3) ...have a filemark at BOT if not degaused\n4)...require "
               "special processing if connected to a SATA device"}},
             {}},
        });
    // The path edits of the CAM tools and of the EV tools are read-only: only Browse changes them.
    for (auto [dialog, edit] : {std::pair{IDD_CAM_TEST, IDC_CAM_PATH}, {IDD_CONVERT_CAM_FILES, IDC_CONV_PATH},
                                {IDD_EV_DUMP, IDC_EVD_FILE}, {IDD_EV_DUMP_DECRYPT, IDC_EVX_INPUT},
                                {IDD_EV_DUMP_DECRYPT, IDC_EVX_OUTPUT}}) {
        const afx::ui::DialogTemplate* t = r.findDialog(dialog);
        ASSERT_NE(t, nullptr);
        bool found = false;
        for (const auto& c : t->controls)
            if (c.id == edit) {
                found = true;
                EXPECT_NE(c.style & ES_READONLY, 0u) << dialog << " " << edit;
            }
        EXPECT_TRUE(found) << dialog << " " << edit;
    }
}

class EngineeringSession : public EngineeringFixture {
protected:
    // The log of the command just run ends with `last` and holds no failure line.
    void expectEnd(const std::string& last) {
        const std::string log = newLog();
        ASSERT_GE(log.size(), last.size());
        EXPECT_EQ(log.substr(log.size() - last.size()), last);
        for (const char* bad : {"FAILED", "unsuccessful", "ERROR", "Cannot", "failure"})
            EXPECT_EQ(log.find(bad), std::string::npos) << bad;
    }
    void connectTo(const char* product) {
        connect(rowOf(product));
        ASSERT_EQ(connectedProduct(), product);
        tick(2000);
    }
    static std::string connectedProduct() {
        std::string p = g_pCurrentDevice->GetDeviceRecord()->GetProduct().GetString();
        return p.substr(p.find(' ') + 1);  // after the vendor
    }
    int rowOf(const char* product) { return std::string(product) == "VRK TQ160" ? tq160Row_ : 1 - tq160Row_; }
    int tq160Row_ = 0;

    void evDumpAndDecrypt() {
        run(ID_TOOLS_EV_DUMP, IDD_EV_DUMP, [](afx::ui::DialogScript& s) { s.click(IDC_EVD_EXECUTE); });
        expectEnd("<TS>Successfully downloading all EV data\n");
        run(ID_TOOLS_EV_DUMP_DECRYPT, IDD_EV_DUMP_DECRYPT, [](afx::ui::DialogScript& s) { s.click(IDC_EVX_EXECUTE); });
        expectEnd("<TS>Succesfully decrypted entire input file\n");
        EXPECT_GT(readFile("ev_dump_decrypt.ram").size(), 100u);
    }
};

// The TQ drives keep no medium auxiliary memory, so Glacet Media runs on the VRK-M2; the EV dump
// runs on both, one layout each.
TEST_F(EngineeringSession, EveryToolRunsFromItsMenuOnAVrkTq160AndAVrkM2) {
    for (const char* profile : {"VRK TQ160", "VRK-M2"}) {
        addDrive(profile, [](sim::Profile& p) {
            p.medium.capacityBytes = uint64_t(8) << 20;
            p.medium.earlyWarningMargin = uint64_t(2) << 20;
        });
    }
    startApp();
    connect();
    tq160Row_ = connectedProduct() == "VRK TQ160" ? 0 : 1;
    connectTo("VRK TQ160");
    for (UINT id : {ID_TOOLS_CAM_TEST, ID_TOOLS_CONVERT_CAM_FILES, ID_TOOLS_SCHEMATIC_TO_UCF, ID_TOOLS_EV_DUMP,
                    ID_TOOLS_EV_DUMP_DECRYPT, ID_TOOLS_DOMAIN_VALIDATION, ID_TOOLS_GLACET_MEDIA})
        EXPECT_TRUE(drv().menuItem(id).enabled) << id;

    std::string hex;
    for (int i = 0; i < 1500; ++i) {
        if (i) hex += i % 16 ? " " : "\r\n";
        hex += std::string(1, "0123456789ABCDEF"[i % 16]) + "5";
    }
    writeText("cam/vectors1.hex", hex + "\r\n");
    writeText("cam/vectors2.hex", "DE AD BE EF 00\r\n");
    drv().answerFileDialog("C:\\cam\\vectors1.hex");
    run(ID_TOOLS_CONVERT_CAM_FILES, IDD_CONVERT_CAM_FILES,
        [](afx::ui::DialogScript& s) { s.click(IDC_CONV_BROWSE).click(IDC_CONV_EXECUTE); });
    expectEnd("<TS>Execution PASSED.\n");
    EXPECT_EQ(readFile("cam/Binary/vectors1.bin").size(), 1499u);

    drv().answerFileDialog("C:\\cam\\Binary\\vectors1.bin");
    run(ID_TOOLS_CAM_TEST, IDD_CAM_TEST, [](afx::ui::DialogScript& s) {
        s.click(IDC_CAM_BROWSE).type(IDC_CAM_BLOCK_SIZE, "1024").click(IDC_CAM_EXECUTE);
    });
    expectEnd("<TS>PROCESSING: C:\\cam\\Binary\\vectors2.bin\n");  // the CAM test has no closing line
    EXPECT_EQ(sentOf(0x08).size(), 3u) << "both files read back";

    writeText("input.asc", "*SIGNAL* DATA0\r\nU5.12 R3.1 U5.14\r\n");
    run(ID_TOOLS_SCHEMATIC_TO_UCF, IDD_SCHEMATIC_TO_UCF,
        [](afx::ui::DialogScript& s) { s.type(IDC_UCF_DESIGNATOR, "U5").click(IDC_UCF_EXECUTE); });
    expectEnd("<TS>Total # lines written to output file = 2<TS>Execution was successful.\n");

    run(ID_TOOLS_DOMAIN_VALIDATION, IDD_DOMAIN_VALIDATION, [](afx::ui::DialogScript& s) { s.click(IDC_DV_EXECUTE); });
    expectEnd("<TS>Domain validation completed SUCCESSFULLY!\n");

    evDumpAndDecrypt();

    connectTo("VRK-M2");
    run(ID_TOOLS_GLACET_MEDIA, IDD_GLACET_MEDIA,
        [](afx::ui::DialogScript& s) { s.check(IDC_WORM_FILEMARK).click(IDC_WORM_EXECUTE); });
    expectEnd("<TS>Creating a Glacet tape was successful\n");
    run(ID_TOOLS_DOMAIN_VALIDATION, IDD_DOMAIN_VALIDATION, [](afx::ui::DialogScript& s) { s.click(IDC_DV_EXECUTE); });
    expectEnd("<TS>Domain validation completed SUCCESSFULLY!\n");
    evDumpAndDecrypt();

    EXPECT_TRUE(boxes().empty());
    tick(1000);  // the log reaches the view on the timer
    EXPECT_NE(viewText().find("Creating a Glacet tape was successful"), std::string::npos);
}

}  // namespace
}  // namespace toolstest
