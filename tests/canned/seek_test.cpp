// The seek time test and its parameters dialog: the template, what the dialog's exchange takes and
// refuses, and runs on a virtual VRK-M2 (the writes, the moves to each start point, the timed
// LOCATEs, the report, the error counters and the rewind), with end of medium, a failing seek and
// Stop Test on the way.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "canned/seek_time.h"
#include "device/device.h"
#include "platform/afx/ui/scripted.h"
#include "sim/asc.h"
#include "sim/sense.h"
#include "tests/canned/functional_fixture.h"

namespace cannedtest {
namespace {

const std::string kSeparator(82, '-');

uint32_t Target(const Sent& s) {
    return (uint32_t(s.cdb[3]) << 24) | (uint32_t(s.cdb[4]) << 16) | (uint32_t(s.cdb[5]) << 8) | s.cdb[6];
}

// The report's rows: label ("Space , bot ,") and pass, then the times.
struct Row {
    std::string label;
    int pass = 0;
    std::vector<double> times;
};

std::vector<Row> ReportRows(const std::string& log, int locations) {
    std::vector<Row> rows;
    std::string header = "<TS>Seek search times in seconds,,\n<TS>Type  ,Start,Pass#,Location->,";
    for (int i = 0; i < locations; ++i) {
        char cell[16];
        std::snprintf(cell, sizeof cell, "%6d,", i);
        header += cell;
    }
    size_t at = log.find(header + "\n");
    if (at == std::string::npos) return rows;
    std::istringstream in(log.substr(at + header.size() + 1));
    std::string line;
    while (std::getline(in, line) && (line.rfind("<TS>Space ,", 0) == 0 || line.rfind("<TS>Locate,", 0) == 0)) {
        Row r;
        r.label = line.substr(4, 13);
        r.pass = std::stoi(line.substr(17, 6));
        EXPECT_EQ(line.substr(23, 11), "          ,") << line;
        std::istringstream cells(line.substr(34));
        std::string cell;
        while (std::getline(cells, cell, ',')) r.times.push_back(std::stod(cell));
        rows.push_back(r);
    }
    return rows;
}

class SeekTest : public FunctionalFixture {
protected:
    // The test run on its worker thread, its dialog answered by the script.
    int run(CSeekTimeTest& test, const std::function<void(afx::ui::DialogScript&)>& script) {
        script(drv().onDialog(IDD_SEEK_TEST_PARAMETERS));
        return runObject(test);
    }
    // A small data set: 128 blocks of 32 KiB at 8 locations (16 blocks each), two passes, every
    // start point and both methods.
    static void Small(afx::ui::DialogScript& s) {
        s.type(IDC_SEEK_BLOCK_SIZE, "32768")
            .type(IDC_SEEK_DATA_AMOUNT, "4096")
            .type(IDC_SEEK_LOCATIONS, "8")
            .type(IDC_SEEK_PASSES, "2")
            .check(IDC_SEEK_FROM_EOD)
            .ok();
    }
    void TearDown() override {
        g_bUserAbort = 0;
        FunctionalFixture::TearDown();
    }
};

TEST_F(SeekTest, TheDialogTemplateShowsTheParameters) {
    startWith("VRK-M2", 64);
    drv().clearRecords();
    CString font;
    int tenths = 0;
    drv().onDialog(IDD_SEEK_TEST_PARAMETERS)
        .then([&](CWnd& dlg) {
            const auto s = afx::ui::snapshot(dlg.m_hWnd);
            font = s.fontFace;
            tenths = s.fontPointTenths;
        })
        .cancel();
    CSeekTimeTest test;
    test.EditParameters();  // on the user-interface thread: modal, no parent
    const auto dialogs = drv().dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    const auto& d = dialogs[0];
    EXPECT_EQ(d.templateId, IDD_SEEK_TEST_PARAMETERS);
    EXPECT_EQ(d.templateId, 197u);
    EXPECT_EQ(std::string(d.caption), "Seek Test Parameters");
    EXPECT_EQ(std::string(font), "MS Sans Serif");
    EXPECT_EQ(tenths, 80);
    struct Control {
        int id;
        const char* text;
        RECT dlu;
        int check;  // -1: not a check box
    } controls[] = {
        {IDOK, "OK", {193, 7, 259, 19}, -1},
        {IDCANCEL, "Cancel", {193, 23, 259, 35}, -1},
        {1233, "65536", {96, 7, 162, 19}, -1},
        {1232, "1048576", {96, 23, 162, 35}, -1},
        {1237, "16", {96, 41, 162, 53}, -1},
        {1236, "5", {96, 58, 162, 70}, -1},
        {1234, "Use Locate Command", {16, 90, 103, 100}, 1},
        {1235, "Use Space Command", {16, 106, 103, 116}, 1},
        {1238, "BOT", {198, 76, 254, 84}, 1},
        {1239, "End of data", {198, 92, 254, 100}, 0},
        {1240, "Midpoint", {198, 108, 254, 116}, 1},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.id);
        const auto* got = d.control(c.id);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(std::string(got->text), c.text);
        EXPECT_EQ(got->dluRect.left, c.dlu.left);
        EXPECT_EQ(got->dluRect.top, c.dlu.top);
        EXPECT_EQ(got->dluRect.right, c.dlu.right);
        EXPECT_EQ(got->dluRect.bottom, c.dlu.bottom);
        if (c.check >= 0) { EXPECT_EQ(got->check, c.check); }
    }
    EXPECT_NE(d.control(IDOK)->style & BS_DEFPUSHBUTTON, 0u);
    // The group boxes, and each edit's label on its left.
    struct Label {
        const char* text;
        int edit;  // 0: a group box
        RECT dlu;
    } labels[] = {
        {"Seek Method", 0, {7, 78, 162, 124}},        {"Seek Start Point", 0, {193, 65, 259, 124}},
        {"Block Size", 1233, {}},                     {"Data Amount (KB)", 1232, {}},
        {"Number of seek locations", 1237, {}},       {"Number of passes", 1236, {}},
    };
    for (const Label& l : labels) {
        SCOPED_TRACE(l.text);
        const afx::ui::ControlState* found = nullptr;
        for (const auto& c : d.controls)
            if (c.id == IDC_STATIC && std::string(c.text) == l.text) found = &c;
        ASSERT_NE(found, nullptr);
        if (!l.edit) {
            EXPECT_EQ(found->dluRect.left, l.dlu.left);
            EXPECT_EQ(found->dluRect.top, l.dlu.top);
            EXPECT_EQ(found->dluRect.right, l.dlu.right);
            EXPECT_EQ(found->dluRect.bottom, l.dlu.bottom);
            continue;
        }
        const RECT edit = d.control(l.edit)->dluRect;
        EXPECT_LE(found->dluRect.right, edit.left);
        EXPECT_LT(found->dluRect.top, edit.bottom);
        EXPECT_GT(found->dluRect.bottom, edit.top);
    }
    // Cancel keeps the parameters.
    EXPECT_EQ(d.result, IDCANCEL);
    EXPECT_EQ(test.GetBlockSize(), 65536u);
    EXPECT_EQ(test.GetDataAmount(), 1073741824u);
}

struct ExchangeCase {
    const char* label;
    std::vector<std::pair<int, const char*>> typed;
    const char* prompt;  // null: taken
};

void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << c.label; }

class SeekExchange : public SeekTest, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(SeekExchange, RefusesWhatTheRunCannotTakeWithTheFrameworksPrompt) {
    const ExchangeCase& c = GetParam();
    startWith("VRK-M2", 64);
    drv().clearRecords();
    auto& script = drv().onDialog(IDD_SEEK_TEST_PARAMETERS);
    for (const auto& [id, text] : c.typed) script.type(id, text);
    script.ok();
    if (c.prompt) script.cancel();
    CSeekTimeTest test;
    test.EditParameters();
    const auto boxes = drv().messageBoxes();
    const auto dialogs = drv().dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    if (!c.prompt) {
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(dialogs[0].result, IDOK);
        return;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(std::string(boxes[0].text), c.prompt);
    EXPECT_EQ(dialogs[0].result, IDCANCEL);
    // The parameters stay as they were.
    EXPECT_EQ(test.GetBlockSize(), 65536u);
    EXPECT_EQ(test.GetDataAmount(), 1073741824u);
    EXPECT_EQ(test.GetTestPasses(), 5);
    EXPECT_EQ(test.GetSeekLocations(), 16);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SeekExchange,
    ::testing::Values(
        ExchangeCase{"NoPasses", {{IDC_SEEK_PASSES, "0"}}, "Please enter an integer between 1 and 50."},
        ExchangeCase{"FiftyOnePasses", {{IDC_SEEK_PASSES, "51"}}, "Please enter an integer between 1 and 50."},
        ExchangeCase{"FiftyPasses", {{IDC_SEEK_PASSES, "50"}}, nullptr},
        ExchangeCase{"PassesNotANumber", {{IDC_SEEK_PASSES, "five"}}, "Please enter an integer."},
        // The run's data area holds one block of 64 KiB; 0 would divide by zero.
        ExchangeCase{"BlockAbove64K", {{IDC_SEEK_BLOCK_SIZE, "70000"}}, "Please enter an integer between 1 and 65536."},
        ExchangeCase{"BlockOf64K", {{IDC_SEEK_BLOCK_SIZE, "65536"}}, nullptr},
        ExchangeCase{"BlockZero", {{IDC_SEEK_BLOCK_SIZE, "0"}}, "Please enter an integer between 1 and 65536."},
        ExchangeCase{"BlockNotANumber", {{IDC_SEEK_BLOCK_SIZE, "big"}}, "Please enter a positive integer."},
        // At least one location; no more than the largest data amount has blocks.
        ExchangeCase{"NoLocations", {{IDC_SEEK_LOCATIONS, "0"}}, "Please enter an integer between 1 and 67108863."},
        ExchangeCase{"LocationsNotANumber", {{IDC_SEEK_LOCATIONS, "x"}}, "Please enter an integer."},
        // At least one block per location: 16 x 64 KiB.
        ExchangeCase{"LessThanABlockPerLocation", {{IDC_SEEK_DATA_AMOUNT, "1023"}},
                     "Please enter an integer between 1024 and 4294967295."},
        ExchangeCase{"ABlockPerLocation", {{IDC_SEEK_DATA_AMOUNT, "1024"}}, nullptr},
        // 4 GiB of 1-byte blocks is a block count that wraps in 32 bits.
        ExchangeCase{"BlocksPastThe32BitCount", {{IDC_SEEK_BLOCK_SIZE, "1"}, {IDC_SEEK_DATA_AMOUNT, "4194304"}},
                     "Please enter an integer between 1 and 4194303."},
        ExchangeCase{"DataNotANumber", {{IDC_SEEK_DATA_AMOUNT, "-"}}, "Please enter a positive integer."}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SeekTest, TheExchangeRunsInItsOrderAndOkTakesEveryField) {
    startWith("VRK-M2", 64);
    drv().clearRecords();
    // Every field wrong: each OK names the first one left in the exchange's order (block size,
    // the three starts, passes, the two methods, locations, data amount).
    drv().onDialog(IDD_SEEK_TEST_PARAMETERS)
        .type(IDC_SEEK_BLOCK_SIZE, "0")
        .type(IDC_SEEK_PASSES, "99")
        .type(IDC_SEEK_LOCATIONS, "0")
        .type(IDC_SEEK_DATA_AMOUNT, "1")
        .ok()
        .type(IDC_SEEK_BLOCK_SIZE, "4096")
        .ok()
        .type(IDC_SEEK_PASSES, "3")
        .ok()
        .type(IDC_SEEK_LOCATIONS, "8")
        .ok()
        .type(IDC_SEEK_DATA_AMOUNT, "8192")
        .check(IDC_SEEK_FROM_BOT, BST_UNCHECKED)
        .check(IDC_SEEK_FROM_EOD)
        .check(IDC_SEEK_USE_SPACE, BST_UNCHECKED)
        .ok();
    CSeekTimeTest test;
    test.EditParameters();
    std::vector<std::string> prompts;
    for (const auto& b : drv().messageBoxes()) prompts.push_back(std::string(b.text));
    EXPECT_EQ(prompts, (std::vector<std::string>{"Please enter an integer between 1 and 65536.",
                                                 "Please enter an integer between 1 and 50.",
                                                 "Please enter an integer between 1 and 1073741823.",
                                                 "Please enter an integer between 32 and 4294967295."}));
    ASSERT_EQ(drv().dialogs().size(), 1u);
    EXPECT_EQ(drv().dialogs()[0].result, IDOK);
    EXPECT_EQ(test.GetBlockSize(), 4096u);
    EXPECT_EQ(test.GetDataAmount(), 8192u * 1024);
    EXPECT_EQ(test.GetTestPasses(), 3);
    EXPECT_EQ(test.GetSeekLocations(), 8);
    EXPECT_EQ(std::string(test.FormatParameters()),
              "Block Size  = 4096\nTotal write data amount = 8192 KB\nNumber of Locate/Space passes 8\n"
              "Number of test passes = 3\nUse Locate = 1\nUse Space  = 0\nSeek from BOT  = 0\n"
              "Seek from midpoint  = 1\nSeek from EOT  = 1\n");
}

TEST_F(SeekTest, WithTheDefaultsItWritesAGigabyteAndTimesEveryLocateFromBotAndMidpoint) {
    startWith("VRK-M2", 2048);
    CSeekTimeTest test;
    ASSERT_EQ(run(test, [](afx::ui::DialogScript& s) { s.ok(); }), 1) << lastLog_.substr(0, 3000);
    EXPECT_TRUE(Has(lastLog_, "<TS>" + kSeparator + "\n<TS>Starting Seek Time Test  v/1.0\n<TS>Block Size  = 65536\n"
                              "Total write data amount = 1048576 KB\nNumber of Locate/Space passes 16\n"
                              "Number of test passes = 5\nUse Locate = 1\nUse Space  = 1\nSeek from BOT  = 1\n"
                              "Seek from midpoint  = 1\nSeek from EOT  = 0\n\n<TS>Rewinding\n"
                              "<TS>Write 1048576 Kbytes using block size = 65536\n<TS>Rewinding\n<TS>Locate to position 0\n"))
        << lastLog_.substr(0, 2000);
    // 16384 records of 64 KiB, tagged with their location.
    std::vector<uint32_t> tags;
    for (uint32_t b = 0; b < 16384; ++b) tags.push_back(b / 1024);
    EXPECT_EQ(writeIds(), tags);
    for (const Sent& w : sentOf(0x0A)) ASSERT_EQ(w.count24(), 65536u);
    // The compression page selected off, in buffered mode.
    const std::vector<Sent> selects = sentOf(0x15);
    ASSERT_EQ(selects.size(), 1u);
    ASSERT_GE(selects[0].list.size(), 8u);
    EXPECT_EQ(selects[0].list[2], 0x10);
    EXPECT_EQ(selects[0].list[4], 0x0F);
    EXPECT_EQ(selects[0].list[6], 0x40);
    EXPECT_EQ(selects[0].list[7], 0x80);

    // Per pass and method: from BOT 16 timed LOCATEs, each after a rewind; from the midpoint
    // (block 8192) 16 pairs. No SPACE at all.
    std::vector<uint32_t> targets, expected;
    for (const Sent& s : sentOf(0x2B)) targets.push_back(Target(s));
    for (int pass = 0; pass < 5; ++pass)
        for (int method = 0; method < 2; ++method) {
            for (uint32_t l = 0; l < 16; ++l) expected.push_back(l * 1024);
            for (uint32_t l = 0; l < 16; ++l) {
                expected.push_back(8192);
                expected.push_back(l * 1024);
            }
        }
    EXPECT_EQ(targets, expected);
    EXPECT_EQ(countOf(0x11), 0u);
    EXPECT_EQ(countOf(0x01), 1u + 5 * 2 * 16 + 1);
    EXPECT_EQ(sent().back().op(), 0x01);  // the closing rewind

    // The report: 3 starts x 2 methods x 5 passes; the Space rows hold the same LOCATE times as
    // the Locate rows, on the platform clock; nothing from the end of data.
    const std::vector<Row> rows = ReportRows(lastLog_, 16);
    ASSERT_EQ(rows.size(), 30u);
    const char* labels[] = {"Space , bot ,", "Locate, bot ,", "Space , mid ,", "Locate, mid ,", "Space , eot ,",
                            "Locate, eot ,"};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].label, labels[i / 5]);
        EXPECT_EQ(rows[i].pass, static_cast<int>(i % 5));
        ASSERT_EQ(rows[i].times.size(), 16u);
        for (double t : rows[i].times) EXPECT_EQ(t > 0, i < 20);
        if (i % 10 < 5 && i < 20) { EXPECT_EQ(rows[i].times, rows[i + 5].times); }
    }
    // From BOT the time grows with the distance; from the midpoint it is least at the midpoint.
    for (size_t l = 1; l < 16; ++l) EXPECT_GT(rows[0].times[l], rows[0].times[l - 1]);
    for (size_t l = 0; l < 16; ++l)
        if (l != 8) { EXPECT_GT(rows[10].times[l], rows[10].times[8]); }
    EXPECT_TRUE(Has(lastLog_, "<TS>Rewrites = 0.\nWrite errors corrected = 0.\n<TS>Rereads = 0.\nRead errors corrected = 0.\n"
                              "<TS>Seek Time Test passed \n<TS>" +
                                  kSeparator + "\n"));
    EXPECT_TRUE(lastLog_.ends_with("<TS>Seek Time Test passed \n<TS>" + kSeparator + "\n"));
    EXPECT_EQ(test.GetProgress(), 100);
}

TEST_F(SeekTest, FromTheEndOfDataASpaceGetsThereAndTheLocateIsTimed) {
    startWith("VRK-M2", 64);
    CSeekTimeTest test;
    ASSERT_EQ(run(test, Small), 1) << lastLog_;
    EXPECT_EQ(countOf(0x0A), 128u);
    // Each measurement from the end of data: SPACE to end of data, then the timed LOCATE; no
    // other SPACE.
    const std::vector<Sent> all = sent();
    size_t spaces = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].op() != 0x11) continue;
        ++spaces;
        EXPECT_EQ(all[i].cdb[1], 3);
        EXPECT_EQ(all[i].count24(), 0u);
        ASSERT_LT(i + 1, all.size());
        EXPECT_EQ(all[i + 1].op(), 0x2B);
        EXPECT_EQ(Target(all[i + 1]), ((spaces - 1) % 8) * 16);
    }
    EXPECT_EQ(spaces, 2u * 2 * 8);
    const std::vector<Row> rows = ReportRows(lastLog_, 8);
    ASSERT_EQ(rows.size(), 12u);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        for (double t : rows[i].times) EXPECT_GT(t, 0);
        if (i % 4 < 2) { EXPECT_EQ(rows[i].times, rows[i + 2].times); }
    }
    // The midpoint is block (8 / 2) x 16.
    EXPECT_TRUE(Has(lastLog_, "<TS>Locate to position 64\n<TS>Locate to position 0\n"));
}

TEST_F(SeekTest, AnAmountThatIsNotAWholeNumberOfBlocksIsRoundedDown) {
    startWith("VRK-M2", 64);
    CSeekTimeTest test;
    // 1000 KB of 3000-byte blocks: 341 blocks (1023000 bytes), 42 per location.
    ASSERT_EQ(run(test,
                  [](afx::ui::DialogScript& s) {
                      s.type(IDC_SEEK_BLOCK_SIZE, "3000").type(IDC_SEEK_DATA_AMOUNT, "1000").type(IDC_SEEK_LOCATIONS, "8")
                          .type(IDC_SEEK_PASSES, "1").ok();
                  }),
              1);
    EXPECT_EQ(test.GetDataAmount(), 1023000u);
    EXPECT_EQ(countOf(0x0A), 341u);
    const std::vector<uint32_t> ids = writeIds();
    EXPECT_EQ(ids.back(), 340u / 42);
    EXPECT_TRUE(Has(lastLog_, "<TS>Write   999 Kbytes using block size = 3000\n")) << lastLog_.substr(0, 1500);
    EXPECT_TRUE(Has(lastLog_, "Total write data amount = 1000 KB\n"));
}

struct EomCase {
    const char* label;
    uint64_t cartridgeMb;
    int verdict;
};

class SeekEndOfMedium : public SeekTest, public ::testing::WithParamInterface<EomCase> {};

TEST_P(SeekEndOfMedium, EndsTheWritingAndTheSeeksRunOnWhatWasWritten) {
    const EomCase& c = GetParam();
    startWith("VRK-M2", c.cartridgeMb);
    CSeekTimeTest test;
    EXPECT_EQ(run(test, [](afx::ui::DialogScript& s) { s.ok(); }), c.verdict);
    const std::vector<Sent> writes = sentOf(0x0A);
    ASSERT_LT(writes.size(), 16384u);
    EXPECT_EQ(writes.back().status, 2);
    EXPECT_EQ(writes.back().senseByte2, 0x40);
    EXPECT_TRUE(Has(lastLog_, "<TS>Reached EOM while writing\n<TS>Rewinding\n<TS>Locate to position 0\n"));
    // The locations are those of the whole data set, 1024 blocks apart.
    const std::vector<Sent> locates = sentOf(0x2B);
    ASSERT_GE(locates.size(), 2u);
    EXPECT_EQ(Target(locates[1]), 1024u);
    // The report, the counters and the rewind follow in either case.
    EXPECT_EQ(ReportRows(lastLog_, 16).size(), 30u);
    EXPECT_TRUE(Has(lastLog_, "<TS>Rereads = 0.\nRead errors corrected = 0.\n"));
    EXPECT_EQ(sent().back().op(), 0x01);
    if (c.verdict) {
        EXPECT_EQ(locates.size(), 480u);
        EXPECT_TRUE(Has(lastLog_, "<TS>Seek Time Test passed \n"));
        return;
    }
    // The first LOCATE past the data fails: its text before the report, then " failed ".
    const Sent& last = locates.back();
    EXPECT_GE(Target(last), writes.size() - 1);
    EXPECT_EQ(last.status, 2);
    EXPECT_TRUE(Has(lastLog_, "<TS>Failed trying to send Locate - expected 0x0 SCSI status\nCDB:\n 2b  0  0")) << lastLog_;
    EXPECT_LT(lastLog_.find("Failed trying to send Locate"), lastLog_.find("Seek search times in seconds"));
    EXPECT_TRUE(Has(lastLog_, "<TS>Seek Time Test failed \n<TS>" + kSeparator + "\n"));
}

INSTANTIATE_TEST_SUITE_P(Cartridges, SeekEndOfMedium,
                         ::testing::Values(
                             // Early warning past block 15360, where the last location starts: every
                             // seek finds its block.
                             EomCase{"EarlyWarningAfterTheLastLocation", 1000, 1},
                             EomCase{"EarlyWarningHalfWay", 512, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SeekTest, StopTestEndsTheSeeksAndTheReportShowsWhatWasMeasured) {
    startWith("VRK-M2", 2048);
    // Pressed while the drive seeks its 20th LOCATE: the second timed one from the midpoint of the
    // first pass's Space rows.
    editAnswers([](const sim::ScsiRequest& r, sim::ScsiResult&, int nth) {
        if (r.cdb[0] == 0x2B && nth == 20) g_bUserAbort = 1;
    });
    CSeekTimeTest test;
    EXPECT_EQ(run(test, [](afx::ui::DialogScript& s) { s.ok(); }), 0);
    g_bUserAbort = 0;
    EXPECT_EQ(countOf(0x2B), 20u);
    const std::vector<Row> rows = ReportRows(lastLog_, 16);
    ASSERT_EQ(rows.size(), 30u) << lastLog_;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        for (size_t l = 0; l < 16; ++l) {
            const bool measured = i == 0 || (i == 10 && l < 2);
            EXPECT_EQ(rows[i].times[l] > 0, measured) << l;
        }
    }
    // The LOG SENSE after the report goes to the drive while the flag is set, and the device
    // layer reports it as failed: the run ends there, without the counters or the rewind.
    const std::vector<Sent> all = sent();
    EXPECT_EQ(all[all.size() - 1].op(), 0x4D);
    EXPECT_FALSE(Has(lastLog_, "Rewrites ="));
    EXPECT_TRUE(lastLog_.ends_with("<TS>Seek Time Test failed \n<TS>" + kSeparator + "\n")) << lastLog_;
}

TEST_F(SeekTest, ACommandThatFailsBeforeTheWritesEndsTheRunWithoutAReport) {
    startWith("VRK-M2", 64);
    auto scope = faults().failCommand(sim::status::kCheckCondition,
                                      sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
                                      {.opcode = 0x15, .nth = 1});
    CSeekTimeTest test;
    EXPECT_EQ(run(test, Small), 0);
    EXPECT_EQ(countOf(0x0A), 0u);
    EXPECT_FALSE(Has(lastLog_, "Seek search times"));
    EXPECT_TRUE(lastLog_.ends_with("<TS>Seek Time Test failed \n<TS>" + kSeparator + "\n")) << lastLog_;
    EXPECT_EQ(sent().back().op(), 0x15);
}

TEST_F(SeekTest, WithoutBufferOrLogItFailsSilently) {
    startWith("VRK-M2", 64);
    drv().clearRecords();
    CSeekTimeTest test;
    CTestContext context;
    context.m_pLog = &log_;
    const int from = mark();
    EXPECT_EQ(test.Run(context), 0);
    EXPECT_EQ(logSince(from), "");
    EXPECT_TRUE(drv().dialogs().empty());
    EXPECT_TRUE(sent().empty());
}

}  // namespace
}  // namespace cannedtest
