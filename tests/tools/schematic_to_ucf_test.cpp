// Schematic to UCF from its menu command: the golden file of a U5 netlist, the case option, the
// designator rules (empty, the tail of a longer one), repeated pins, the default paths that only
// Browse changes, and the files that cannot be opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/fixtures.h"
#include "tests/tools/engineering_fixture.h"
#include "tools/schematic_to_ucf.h"

namespace toolstest {
namespace {

// A netlist as the board tools export it: parts, then the nets.
const char* const kU5Netlist =
    "!PADS-POWERPCB-V5.0-MILS! DESIGN DATABASE ASCII FILE\r\n"
    "*PART*\r\n"
    "U5 XC9572\r\n"
    "U5.1 before the first net\r\n"
    "*NET*\r\n"
    "*SIGNAL* DATA0\r\n"
    "U5.12 R3.1 U5.14\r\n"
    "*SIGNAL* data1\r\n"
    "U5.15 R4.2\r\n"
    "R5.1 U5.16\r\n"
    "*SIGNAL* GND\r\n"
    "R3.2 C1.2\r\n"
    "*SIGNAL* Clk_In   \r\n"
    "XU5.3 U5.43\r\n"
    "*END*\r\n";

// Each test works on real files: a name such as input.asc in the test's folder is what the tool
// opens as C:\input.asc, so netlists are written before the command runs and results are read back
// after it.
class SchematicToUcf : public EngineeringFixture {
protected:
    void SetUp() override {
        EngineeringFixture::SetUp();
        start();
    }
    // Converts C:\input.asc into C:\output.ucf (the defaults) with the designator and case option.
    afx::ui::ScriptedDriver::DialogRecord convert(const std::string& netlist, const char* designator,
                                                  bool lower = false) {
        // The input is rewritten on each call, so one test can convert several netlists in turn.
        // Comparing the whole output then also shows that an earlier result was replaced and not
        // appended to.
        writeText("input.asc", netlist);
        return run(ID_TOOLS_SCHEMATIC_TO_UCF, IDD_SCHEMATIC_TO_UCF, [designator, lower](afx::ui::DialogScript& s) {
            s.type(IDC_UCF_DESIGNATOR, designator);
            // The box is only ever ticked here, never cleared. That is enough because each opening
            // of the dialog starts with it unticked.
            if (lower) s.check(IDC_UCF_LOWER_CASE);
            s.click(IDC_UCF_EXECUTE);
        });
    }
    // Carriage returns are kept, so expected texts must end their lines with \r\n.
    std::string output() { return asText(readFile("output.ucf")); }
    // The count is not followed by a line break, so the closing line runs on from it: six lines
    // give "= 6<TS>Execution was successful."
    static std::string log(int lines, bool ok = true) {
        return "\n<TS>Schematic to UCF conversion...\n<TS>Netlist input filename: c:\\input.asc\n"
               "<TS>Output filename: c:\\output.ucf\n<TS>Total # lines written to output file = " +
               std::to_string(lines) + (ok ? "<TS>Execution was successful.\n" : "<TS>Execution FAILED.\n");
    }
};

TEST_F(SchematicToUcf, TheU5NetlistGivesTheGoldenFile) {
    const auto d = convert(kU5Netlist, "U5");
    EXPECT_EQ(output(), sourceFile("tests/tools/data/u5_netlist.ucf"));
    // Six lines: DATA0 has pins 12 and 14, data1 has 15 and 16, and Clk_In has 3 (found inside
    // XU5.3) and 43. GND has no U5 pin and adds none, and U5.1 stands before the first net, so it
    // is dropped.
    EXPECT_EQ(newLog(), log(6));
    EXPECT_EQ(d.result, IDOK) << "the dialog closes";
    // The conversion works on files alone, so no command may reach the drive.
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(boxes().empty());
}

// A pin is the text after the designator and its dot, up to the next blank or the end of the line.
// It is skipped only when it equals the pin written just before, even if the net has changed. In
// the repeated-pin case A writes 7, the next 7 and B's first 7 are skipped, 8 is written, and the
// last 7 is written again because 8 came between.
TEST_F(SchematicToUcf, PinsAndNamesByTheRules) {
    struct {
        const char* what;
        std::string netlist;
        const char* designator;
        bool lower;
        // The whole expected file. An empty one still counts as a successful run, logged with 0
        // lines.
        const char* ucf;
    } cases[] = {
        {"lower case", "*SIGNAL* DATA0\nU5.12 R3.1 U5.14\n", "U5", true,
         "NET \"data0\" LOC = \"12\"\r\nNET \"data0\" LOC = \"14\"\r\n"},
        {"an empty designator takes every dotted text", "*SIGNAL* DATA0\nU5.12 R3.1 U5.14\n", "", false,
         "NET \"DATA0\" LOC = \"12\"\r\nNET \"DATA0\" LOC = \"1\"\r\nNET \"DATA0\" LOC = \"14\"\r\n"},
        {"the tail of a longer designator", "*SIGNAL* A\nXU1.3\n", "U1", false, "NET \"A\" LOC = \"3\"\r\n"},
        {"a repeated pin, also across nets", "*SIGNAL* A\nU5.7\nU5.7 R1.1\n*SIGNAL* B\nU5.7 U5.8\nU5.7\n", "U5",
         false, "NET \"A\" LOC = \"7\"\r\nNET \"B\" LOC = \"8\"\r\nNET \"B\" LOC = \"7\"\r\n"},
        {"a net line without a blank names itself", "x*SIGNAL*y\nU5.1\n", "U5", false,
         "NET \"X*SIGNAL*Y\" LOC = \"1\"\r\n"},
        {"a pin up to the end of its line, the search from its last character", "*SIGNAL* N\nU5.1U5.2 U5.\n",
         "U5", false, "NET \"N\" LOC = \"1U5.2\"\r\nNET \"N\" LOC = \"\"\r\n"},
        {"an empty pin after an empty designator's dot", "*SIGNAL* N\nR1. X.2\n", "", false,
         "NET \"N\" LOC = \"\"\r\nNET \"N\" LOC = \"2\"\r\n"},
        {"no net at all", "U5.1 U5.2\n", "U5", false, ""},
        {"a designator that matches nothing", kU5Netlist, "Q9", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        convert(c.netlist, c.designator, c.lower);
        EXPECT_EQ(output(), c.ucf);
        int lines = 0;
        // Every expected line ends in one \n, so counting them gives the number the log must
        // report, 3 for the repeated-pin case.
        for (const char* p = c.ucf; *p; ++p) lines += *p == '\n';
        EXPECT_EQ(newLog(), log(lines));
    }
}

TEST_F(SchematicToUcf, OnlyTheDefaultsOrBrowseNameTheFiles) {
    // This netlist differs from the default one in net and pin (S and 5 against T and 6), so the
    // output tells which input was read.
    writeText("net/board.asc", "*SIGNAL* S\nU2.5\n");
    // Typed paths are not read; each opening starts from the defaults.
    auto d = convert("*SIGNAL* T\nU2.6\n", "U2");
    EXPECT_STREQ(d.control(IDC_UCF_INPUT)->text, "c:\\input.asc");
    run(ID_TOOLS_SCHEMATIC_TO_UCF, IDD_SCHEMATIC_TO_UCF, [](afx::ui::DialogScript& s) {
        s.type(IDC_UCF_INPUT, "C:\\net\\board.asc").type(IDC_UCF_OUTPUT, "C:\\net\\board.ucf")
            .type(IDC_UCF_DESIGNATOR, "U2").click(IDC_UCF_EXECUTE);
    });
    EXPECT_EQ(output(), "NET \"T\" LOC = \"6\"\r\n");
    // The typed output path must be ignored as well, not just the typed input.
    EXPECT_FALSE(exists("net/board.ucf"));

    // The answers are used up in order, so the input path is queued first and the script below
    // must click the input's Browse before the output's.
    drv().answerFileDialog("C:\\net\\board.asc");
    drv().answerFileDialog("C:\\net\\board.ucf");
    d = run(ID_TOOLS_SCHEMATIC_TO_UCF, IDD_SCHEMATIC_TO_UCF, [](afx::ui::DialogScript& s) {
        s.click(IDC_UCF_BROWSE_INPUT).click(IDC_UCF_BROWSE_OUTPUT).type(IDC_UCF_DESIGNATOR, "U2").click(IDC_UCF_EXECUTE);
    });
    EXPECT_EQ(asText(readFile("net/board.ucf")), "NET \"S\" LOC = \"5\"\r\n");
    const auto files = drv().fileDialogs();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_STREQ(files[0].request.filter, "Schematic Files (*.asc)|*.asc|All Files (*.*)|*.*||");
    EXPECT_STREQ(files[0].request.defaultExt, "schematic");
    EXPECT_STREQ(files[1].request.filter, "UCF Files (*.ucf)|*.ucf|All Files (*.*)|*.*||");
    EXPECT_STREQ(files[1].request.defaultExt, "UCF");
    EXPECT_STREQ(d.control(IDC_UCF_INPUT)->text, "C:\\net\\board.asc");

    // The next opening is back at the defaults, the box unticked.
    d = run(ID_TOOLS_SCHEMATIC_TO_UCF, IDD_SCHEMATIC_TO_UCF, [](afx::ui::DialogScript& s) { s.cancel(); });
    EXPECT_STREQ(d.control(IDC_UCF_INPUT)->text, "c:\\input.asc");
    EXPECT_STREQ(d.control(IDC_UCF_OUTPUT)->text, "c:\\output.ucf");
    EXPECT_EQ(d.control(IDC_UCF_LOWER_CASE)->check, BST_UNCHECKED);
    // The designator typed in the earlier runs is not remembered either.
    EXPECT_STREQ(d.control(IDC_UCF_DESIGNATOR)->text, "");
}

TEST_F(SchematicToUcf, AFileThatCannotBeOpenedFailsAfterTheBox) {
    // No input.
    auto d = run(ID_TOOLS_SCHEMATIC_TO_UCF, IDD_SCHEMATIC_TO_UCF,
                 [](afx::ui::DialogScript& s) { s.type(IDC_UCF_DESIGNATOR, "U5").click(IDC_UCF_EXECUTE); });
    // The run stops before the output is named, so there is no "Output filename" line, yet the
    // count and the closing line are still logged.
    EXPECT_EQ(newLog(),
              "\n<TS>Schematic to UCF conversion...\n<TS>Netlist input filename: c:\\input.asc\n"
              "<TS>File I/O error on input file\n<TS>Total # lines written to output file = 0<TS>Execution FAILED.\n");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_FALSE(exists("output.ucf"));
    // The dialog closes with IDOK even though the conversion failed; the failure shows only in the
    // log and the box.
    EXPECT_EQ(d.result, IDOK);

    // An output that cannot be made.
    makeFolder("output.ucf");
    // A folder now holds the output's name while the input is readable, so both names are logged
    // before the error.
    convert(kU5Netlist, "U5");
    EXPECT_EQ(newLog(),
              "\n<TS>Schematic to UCF conversion...\n<TS>Netlist input filename: c:\\input.asc\n"
              "<TS>Output filename: c:\\output.ucf\n<TS>File I/O error on output file\n"
              "<TS>Total # lines written to output file = 0<TS>Execution FAILED.\n");
    EXPECT_EQ(boxes().size(), 1u);
}

// A netlist that is a folder or a FIFO is not read: it fails as an input that cannot be opened,
// with that line and the file-error box, and the line that names it and why; no output is made.
TEST_F(SchematicToUcf, AnInputThatIsNoFileFailsAsOneThatCannotBeOpened) {
    // The text is also the wording expected in the log line below, so it can't be changed on its
    // own.
    for (const char* kind : {"folder", "FIFO (named pipe)"}) {
        SCOPED_TRACE(kind);
        // The first round leaves a folder under this name, and mkfifo fails on a path that already
        // exists.
        std::filesystem::remove_all(tmp().file("input.asc"));
        if (std::string(kind) == "folder") {
            makeFolder("input.asc");
        } else {
            ASSERT_EQ(0, ::mkfifo(tmp().file("input.asc").c_str(), 0600));
        }
        // Opening a FIFO for reading normally blocks until something opens it for writing, and
        // nothing here does. The run therefore goes through a helper that tells whether it came
        // back, and the folder takes the same path.
        EXPECT_TRUE(vrktest::returnsWithoutAWriter(tmp().file("input.asc"), [&] {
            run(ID_TOOLS_SCHEMATIC_TO_UCF, IDD_SCHEMATIC_TO_UCF,
                [](afx::ui::DialogScript& s) { s.type(IDC_UCF_DESIGNATOR, "U5").click(IDC_UCF_EXECUTE); });
        }));
        EXPECT_EQ(newLog(), std::string("\n<TS>Schematic to UCF conversion...\n<TS>Netlist input filename: c:\\input.asc\n"
                                        "<TS>File I/O error on input file\n<TS>Input file c:\\input.asc is a ") +
                                kind + ", not a file\n<TS>Total # lines written to output file = 0<TS>Execution FAILED.\n");
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_STREQ(boxes()[0].text, "Access to c:\\input.asc was denied.");
        EXPECT_FALSE(exists("output.ucf"));
    }
}

}  // namespace
}  // namespace toolstest
