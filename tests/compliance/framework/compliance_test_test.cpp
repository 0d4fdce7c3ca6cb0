// The compliance test base: validation and exclusion files, the skip table, the run loop over a
// table of sub-tests with an override in a derived layer, the tester reset; and the test arguments.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "compliance/framework/compliance_test.h"
#include "compliance/framework/test_args.h"
#include "compliance/framework/zedaz_interface.h"
#include "tests/compliance/framework/framework_fixture.h"

namespace {

using vrktest::FrameworkFixture;

// A command test in three layers, as the compliance tests are built: a first generation with three
// sub-tests, a second that rewrites sub-test 2, adds a fourth and runs them in its own order with the
// skip table, and a drive layer that rewrites sub-test 1 and inherits the run loop.
class DemoGen2 : public ComplianceTest {
public:
    explicit DemoGen2(ui8 lun = 0) : ComplianceTest(lun) {}

    virtual i16 SubTest1(ui16 n) { return record("gen2.1", n); }
    virtual i16 SubTest2(ui16 n) { return record("gen2.2", n); }
    virtual i16 SubTest3(ui16 n) { return record("gen2.3", n); }

    i16 RunSubTests(ui16* index) override {
        static const SubTest<DemoGen2> kTable[] = {&DemoGen2::SubTest1, &DemoGen2::SubTest2, &DemoGen2::SubTest3};
        return RunSubTestTable(kTable, index, false);
    }
    CString PrintHeader() override { return "demo"; }
    const char* GetValidationFileName() override { return "demoVrk2.val"; }

    std::vector<std::string> ran;
    std::set<std::string> failing;
    i16 otherResult = 0;

protected:
    i16 record(const std::string& name, ui16 n) {
        ran.push_back(name + "#" + std::to_string(n));
        return failing.count(name) ? 1 : otherResult;
    }
};

class DemoGen3 : public DemoGen2 {
public:
    i16 SubTest2(ui16 n) override { return record("gen3.2", n); }
    virtual i16 SubTest4(ui16 n) { return record("gen3.4", n); }

    // Run order: 1, 2, the new sub-test as 3, the old third as 4.
    i16 RunSubTests(ui16* index) override {
        static const SubTest<DemoGen3> kTable[] = {&DemoGen2::SubTest1, &DemoGen2::SubTest2, &DemoGen3::SubTest4,
                                                   &DemoGen2::SubTest3};
        return RunSubTestTable(kTable, index, true);
    }
    ExclusionInfo GetExclusionFile() override {
        exclusion.fileName = "Demo.exc";
        exclusion.testKey = "Writebuf";
        return exclusion;
    }
};

class DemoDrive : public DemoGen3 {
public:
    i16 SubTest1(ui16 n) override { return record("drive.1", n); }
};

class ComplianceBase : public FrameworkFixture {
protected:
    std::string path(const char* name) { return "C:\\" + std::string(name); }
};

TEST_F(ComplianceBase, ConstructionAndReset) {
    DemoGen3 t;
    EXPECT_STREQ("DMARW", t.mode);
    EXPECT_EQ(0x10000u, t.maxTransfer);  // the adapter's maximum before any connection
    EXPECT_EQ(0u, t.testParam);
    EXPECT_EQ(0, t.lunBits);
    EXPECT_EQ(0, t.valMap.GetCount());
    EXPECT_EQ(0u, t.skipTable[0] | t.skipTable[255]);
    EXPECT_EQ(0x20, DemoGen2(0x20).lunBits);
    ExclusionInfo base = static_cast<DemoGen2&>(t).DemoGen2::GetExclusionFile();
    EXPECT_TRUE(base.fileName.IsEmpty() && base.testKey.IsEmpty());

    SimCardState& s = sim_state();
    dmaset("A", 0x100);
    set_exp_status(2);
    set_sili(1);
    EXPECT_EQ(0, t.ResetTester("HDW", "SMART", "DMARW", 0xFFFF, 0, 1));
    EXPECT_EQ(0u, get_g_info("wrt_ptr"));
    EXPECT_EQ(0u, get_g_info("rd_ptr"));
    EXPECT_EQ(0, s.exp_status);
    EXPECT_TRUE(s.arm_always);  // arming mode 0: every CHECK CONDITION arms the simulated sense
    EXPECT_FALSE(s.sili);
    EXPECT_EQ(1u, t.testParam);
    EXPECT_EQ(1u, t.hostInterface);
    t.ResetTester("HDW", "SMART", "DMARW", 0xFFFF, 1, 0);
    EXPECT_FALSE(s.arm_always);
    EXPECT_EQ(0u, t.hostInterface);

    // The names the command tests use for the transfer mode and buffer size are the same fields.
    EXPECT_STREQ("DMARW", t.xferMode);
    EXPECT_EQ(0x10000u, t.xferSize);
    t.xferMode = "DMAHC";
    t.xferSize = 0x20000;
    EXPECT_STREQ("DMAHC", t.mode);
    EXPECT_EQ(0x20000u, t.maxTransfer);
    EXPECT_EQ(0, xfermode(t.xferMode, t.xferSize));
    EXPECT_TRUE(s.compare_mode);
    EXPECT_EQ(0x20000u, s.xfer_buf_size);

    // The test's own state report is the tester's.
    log().clear();
    t.dump_state();
    EXPECT_EQ("\nThe present state of the simulated ZEDAZ card is as follows:\n", log().lines().at(0));
}

TEST_F(ComplianceBase, ValidationFileRules) {
    tmp().write("demo.val",
                "# comment line\n"
                "   PRODUCT_REV:\"1.23\"\n"     // leading blanks dropped
                "PRODUCT_ID: \"VRK\"\n"         // a blank after the colon: no entry
                "VENDOR:\"NULL\"\n"             // NULL in any case: no entry
                "VENDOR2:\"nUlL\"\n"
                "DUP:\"first\"\r\n"
                "DUP:\"second\"\r\n"            // the last one wins
                "NOQUOTE:\"abc\n"               // no closing quote: no entry
                "NOCOLON \"x\"\n"
                ":\"keyless\"\n"
                "SPACEKEY :\"v w\"\n"           // the key keeps its blank, the value its blank
                "EMPTY:\"\"\n"
                "\n"
                "\t#indented comment\n"
                "ODD:xabc\"\n");                // the character after the colon is dropped whatever it is
    DemoGen3 t;
    t.valMap.SetAt("STALE", "x");
    t.ReadValidationFile(path("demo.val").c_str());
    CString v;
    EXPECT_EQ(4, t.valMap.GetCount());
    EXPECT_TRUE(t.valMap.Lookup("PRODUCT_REV", v) && v == "1.23");
    EXPECT_TRUE(t.valMap.Lookup("DUP", v) && v == "second");
    EXPECT_TRUE(t.valMap.Lookup("SPACEKEY ", v) && v == "v w");
    EXPECT_TRUE(t.valMap.Lookup("ODD", v) && v == "abc");
    EXPECT_FALSE(t.valMap.Lookup("product_rev", v));  // lookups are case-sensitive
    EXPECT_TRUE(log().contains("Using validation file..."));
    EXPECT_TRUE(log().contains("...\"C:\\demo.val\""));

    log().clear();
    t.ReadValidationFile(path("absent.val").c_str());
    EXPECT_EQ(0, t.valMap.GetCount());
    EXPECT_TRUE(log().contains("Val. file \"C:\\absent.val\"..."));
    EXPECT_TRUE(log().contains("\t...not found. Thus, it will not be used"));
}

std::set<int> skippedOf(const ComplianceTest& t) {
    std::set<int> skipped;
    for (int i = 0; i < ComplianceTest::kSkipEntries; ++i)
        if (t.skipTable[i]) skipped.insert(i);
    return skipped;
}

// A UTF-8 byte-order mark before the first line is no part of its key; UTF-16 validation text is
// said to be unreadable and gives no entry (its keys would hold a zero byte in every other place).
TEST_F(ComplianceBase, AUtf8MarkIsSkippedAndUtf16ValidationTextIsSaidToBeUnreadable) {
    tmp().write("bom.val", "\xEF\xBB\xBFPRODUCT_REV:\"1.23\"\r\nVENDOR:\"MORVALE\"\r\n");
    DemoGen3 t;
    t.ReadValidationFile(path("bom.val").c_str());
    CString v;
    EXPECT_EQ(2, t.valMap.GetCount());
    EXPECT_TRUE(t.valMap.Lookup("PRODUCT_REV", v) && v == "1.23");
    EXPECT_TRUE(t.valMap.Lookup("VENDOR", v) && v == "MORVALE");
    tmp().write("Demo.exc", "\xEF\xBB\xBFWritebuf:4\n");
    t.ReadExclusionFile(path("Demo.exc").c_str());
    EXPECT_EQ(std::set<int>{4}, skippedOf(t));

    const std::string text = "PRODUCT_REV:\"1.23\"\r\n";
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "UTF-16LE" : "UTF-16BE");
        std::string wide = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char c : text) wide += little ? std::string{c, '\0'} : std::string{'\0', c};
        tmp().write("wide.val", wide);
        log().clear();
        t.ReadValidationFile(path("wide.val").c_str());
        EXPECT_EQ(0, t.valMap.GetCount());
        EXPECT_EQ((std::vector<std::string>{
                      "Using validation file...\n", "\n...\"C:\\wide.val\"\n",
                      "...the validation file is UTF-16 text, which is not read; it will not be used\n"}),
                  log().lines());
    }
}

// UTF-16 text, with its byte-order mark or without, is said to be UTF-16 in the line that refuses
// it, in a validation file (no keys) and in an exclusion file (nothing skipped, and no word of a
// corrupted file).
TEST_F(ComplianceBase, Utf16TextWithOrWithoutAMarkIsNamedAsSuchInBothFiles) {
    const auto widen = [](const std::string& text, bool little, bool mark) {
        std::string wide = !mark ? "" : little ? "\xFF\xFE" : "\xFE\xFF";
        for (char c : text) wide += little ? std::string{c, '\0'} : std::string{'\0', c};
        return wide;
    };
    for (const bool little : {true, false}) {
        for (const bool mark : {true, false}) {
            SCOPED_TRACE(std::string(little ? "UTF-16LE" : "UTF-16BE") + (mark ? " with its mark" : " without a mark"));
            DemoGen3 t;
            t.SkipEntry(2) = 0xFFFF;
            tmp().write("wide.val", widen("# the drive's values\r\nPRODUCT_REV:\"1.23\"\r\nVENDOR:\"MORVALE\"\r\n",
                                          little, mark));
            tmp().write("wide.exc", widen("Writebuf:3\r\nWritebuf:5\r\n", little, mark));
            log().clear();
            t.ReadValidationFile(path("wide.val").c_str());
            t.ReadExclusionFile(path("wide.exc").c_str());
            EXPECT_EQ(0, t.valMap.GetCount());
            EXPECT_EQ(std::set<int>{}, skippedOf(t));
            EXPECT_EQ((std::vector<std::string>{
                          "Using validation file...\n", "\n...\"C:\\wide.val\"\n",
                          "...the validation file is UTF-16 text, which is not read; it will not be used\n",
                          "\nUsing exclusion file...\n", "...\"C:\\wide.exc\"\n",
                          "...the exclusion file is UTF-16 text, which is not read; no tests will be skipped\n"}),
                      log().lines());
        }
    }
    // Eight-bit text with a character above 0x7F on its first line is read as it was.
    tmp().write("latin.val", "VENDOR:\"M\xD6RVALE\"\r\n");
    DemoGen3 t;
    t.ReadValidationFile(path("latin.val").c_str());
    CString v;
    EXPECT_TRUE(t.valMap.Lookup("VENDOR", v) && v == "M\xD6RVALE");
}

// A FIFO would be waited on and a device read without end: what is no file, and a file larger than
// such lists are, is not opened and not used, as a missing file is not: the lines of a missing
// file, then the reason on a line of its own.
TEST_F(ComplianceBase, ValidationAndExclusionFilesThatAreNoFilesAreNamedAndNotRead) {
    ASSERT_EQ(0, ::mkfifo(tmp().file("fifo").c_str(), 0600));
    std::filesystem::create_directory(tmp().file("folder"));
    std::filesystem::create_symlink("/dev/zero", tmp().file("zero"));
    tmp().write("huge", "Writebuf:3\n");
    std::filesystem::resize_file(tmp().file("huge"), 17u << 20);  // sparse: no disk
    const struct {
        const char* name;
        const char* why;
    } cases[] = {{"fifo", "is a FIFO (named pipe), not a file"},
                 {"folder", "is a folder, not a file"},
                 {"zero", "is a device, not a file"},
                 {"huge", "is too large (17825792 bytes; at most 16777216)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DemoGen3 t;
        t.valMap.SetAt("STALE", "x");
        t.SkipEntry(2) = 0xFFFF;
        log().clear();
        EXPECT_TRUE(vrktest::returnsWithoutAWriter(tmp().file(c.name), [&] {
            t.ReadValidationFile(path(c.name).c_str());
            t.ReadExclusionFile(path(c.name).c_str());
        }));
        EXPECT_EQ(0, t.valMap.GetCount());
        EXPECT_EQ(std::set<int>{2}, skippedOf(t));
        const std::string quoted = std::string("\"C:\\") + c.name + "\"";
        EXPECT_EQ((std::vector<std::string>{"Val. file " + quoted + "...\n", "\t...not found. Thus, it will not be used\n",
                                            "Val. file " + quoted + " " + c.why + "\n", "Exclusion file " + quoted + "...\n",
                                            "\t...not found. Thus, no tests will be skipped\n",
                                            "Exclusion file " + quoted + " " + c.why + "\n"}),
                  log().lines());
    }
}

TEST_F(ComplianceBase, ExclusionFileSkipsTheTestKeyInAnyCase) {
    tmp().write("Demo.exc",
                "# exclusions of the family\n"
                "writebuf:3\n"
                "Writebuf: 5\n"             // leading blanks before the number
                "Tur:4\n"                   // another test's line
                "  \tWRITEBUF:9 trailing text\n"
                "\n"
                "Writebuf %d%s:2\n");       // a key from the file is text, never a format
    DemoGen3 t;
    t.valMap.SetAt("KEPT", "1");
    t.SkipEntry(1) = 0xFFFF;  // cleared once the file is open
    t.ReadExclusionFile(path("Demo.exc").c_str());
    EXPECT_EQ((std::set<int>{3, 5, 9}), skippedOf(t));
    EXPECT_EQ(0xFFFF, t.SkipEntry(3));
    EXPECT_EQ(1, t.valMap.GetCount());  // the validation keys stay
    EXPECT_EQ((std::vector<std::string>{"\nUsing exclusion file...\n", "...\"C:\\Demo.exc\"\n",
                                        "...skipping test writebuf index = 3\n", "...skipping test Writebuf index = 5\n",
                                        "...skipping test WRITEBUF index = 9\n"}),
              log().lines());
}

// One damaged line, wherever it stands and whichever test it names, makes the file exclude
// nothing: what was read before it is cleared and nothing after it is read.
TEST_F(ComplianceBase, ADamagedExclusionFileExcludesNothing) {
    const std::string kMissing = "...found a <KEY> or <VALUE> to be missing//empty//NULL";
    const std::string kNotANumber = "...found a <VALUE> to be assigned a non decimal integer";
    const struct {
        const char* line;
        const std::string& why;
    } kCases[] = {
        {"Writebuf:", kMissing},                // no value
        {":7", kMissing},                       // no key
        {"no colon at all", kMissing},          // neither
        {"Tur:", kMissing},                     // another test's line is damaged too
        {"Writebuf:abc", kNotANumber},          // no digits
        {"Writebuf:   ", kNotANumber},          // blanks only
        {"Writebuf:-3", kNotANumber},           // a sign is no digit
        {"WRITEBUF:0", kNotANumber},            // 0 is no sub-test
        {"Writebuf:4294967295", kNotANumber},   // all ones
        {"Writebuf:99999999999", kNotANumber},  // past 32 bits reads as all ones
        {"Tur:x4", kNotANumber},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        tmp().write("Demo.exc", std::string("Writebuf:3\n") + c.line + "\nWritebuf:5\n");
        DemoGen3 t;
        t.SkipEntry(7) = 0xFFFF;
        log().clear();
        t.ReadExclusionFile(path("Demo.exc").c_str());
        EXPECT_EQ(std::set<int>{}, skippedOf(t));
        EXPECT_EQ((std::vector<std::string>{"\nUsing exclusion file...\n", "...\"C:\\Demo.exc\"\n",
                                            "...skipping test Writebuf index = 3\n", c.why + "\n",
                                            "...the exclusion file has been found to be corrupted\n"}),
                  log().lines());

        // A run of the test then runs every sub-test.
        ui16 index = 0;
        EXPECT_EQ(0, t.RunSubTests(&index));
        EXPECT_EQ(4u, t.ran.size());
    }
}

TEST_F(ComplianceBase, MissingExclusionFileLeavesTheSkipTable) {
    DemoGen3 t;
    t.SkipEntry(2) = 0xFFFF;
    t.ReadExclusionFile(path("none.exc").c_str());
    EXPECT_EQ(0xFFFF, t.SkipEntry(2));
    EXPECT_TRUE(log().contains("Exclusion file \"C:\\none.exc\"..."));
    EXPECT_TRUE(log().contains("\t...not found. Thus, no tests will be skipped"));
}

TEST_F(ComplianceBase, SkipEntryBounds) {
    DemoGen3 t;
    for (int bad : {-1, 256, 1000}) {
        bool raised = false;
        try {
            t.SkipEntry(bad);
        } catch (CInvalidArgException* e) {
            e->Delete();
            raised = true;
        }
        EXPECT_TRUE(raised) << bad;
    }
    t.SkipEntry(255) = 1;
    t.SkipEntry(0) = 1;
    t.ClearSkipTable();
    EXPECT_EQ(0, t.SkipEntry(255) | t.SkipEntry(0));

    // An exclusion index past the table raises out of the read, for the test's own key only.
    tmp().write("big.exc", "Tur:300\nWritebuf:256\n");
    bool raised = false;
    try {
        t.ReadExclusionFile(path("big.exc").c_str());
    } catch (CInvalidArgException* e) {
        e->Delete();
        raised = true;
    }
    EXPECT_TRUE(raised);
}

TEST_F(ComplianceBase, RunAllHonoursTheExclusionAndTheOverrides) {
    tmp().write("Demo.exc", "Writebuf:3\n");
    DemoDrive t;
    t.ReadExclusionFile(path("Demo.exc").c_str());
    ui16 index = 0;
    EXPECT_EQ(0, t.RunSubTests(&index));
    // Sub-test 3 (gen3.4) is excluded; the drive layer's sub-test 1 and gen3's sub-test 2 run.
    EXPECT_EQ((std::vector<std::string>{"drive.1#1", "gen3.2#2", "gen2.3#4"}), t.ran);
    EXPECT_EQ(4, index);
}

TEST_F(ComplianceBase, SingleRunsIgnoreTheSkipTable) {
    DemoGen3 t;
    t.SkipEntry(3) = 0xFFFF;
    ui16 index = 3;
    EXPECT_EQ(0, t.RunSubTests(&index));
    EXPECT_EQ((std::vector<std::string>{"gen3.4#3"}), t.ran);
    EXPECT_EQ(3, index);
    index = 5;  // past the last sub-test: nothing runs
    EXPECT_EQ(0, t.RunSubTests(&index));
    EXPECT_EQ(1u, t.ran.size());
    EXPECT_EQ(5, index);
}

TEST_F(ComplianceBase, AFailureStopsTheRunAndTheIndexNamesIt) {
    DemoGen3 t;
    t.failing = {"gen3.2"};
    ui16 index = 0;
    EXPECT_EQ(1, t.RunSubTests(&index));
    EXPECT_EQ(2, index);
    EXPECT_EQ((std::vector<std::string>{"gen2.1#1", "gen3.2#2"}), t.ran);
    // A result other than 1 counts as a pass.
    DemoGen2 g2;
    g2.otherResult = 2;
    g2.SkipEntry(2) = 0xFFFF;  // the first generation does not consult the skip table
    index = 0;
    EXPECT_EQ(0, g2.RunSubTests(&index));
    EXPECT_EQ(3u, g2.ran.size());
    EXPECT_EQ(3, index);
}

TEST_F(ComplianceBase, TesterOperationsOfTheTest) {
    DemoGen3 t;
    expectScriptError([&] { t.changeTheLun(1); }, "\"CZedazInterface::changeTheLun( ui8 theLunToSet )\"");
    log().clear();
    t.LogNotMapped();
    EXPECT_EQ((std::vector<std::string>{" - This ZEDAZ test does not map into the simulated ZEDAZ interface\n",
                                        " - This sub-test will therefore be overridden and not used.\n"}),
              log().lines());
}

TEST(TestArgs, OptionsByPrefixAndPersonalities) {
    auto personality = [](const char* arg) {
        char prog[] = "Kestrelix";
        std::string a = arg;
        char* argv[] = {prog, a.data()};
        return testArgs(2, argv, 0).GetPersonality();
    };
    EXPECT_EQ(0, personality("-index=1"));  // absent
    EXPECT_EQ(0, personality("-person="));
    EXPECT_EQ(0, personality("-person=MORVALE_SA"));
    EXPECT_EQ(1, personality("-person=morvale_lib0"));
    EXPECT_EQ(2, personality("-person=MORVALE_LIB1"));
    EXPECT_EQ(3, personality("-person=vq_sa"));
    EXPECT_EQ(4, personality("-person=KRT_SA"));
    EXPECT_EQ(9, personality("-person=Krt_sa"));  // mixed case is no name
    EXPECT_EQ(5, personality("-person=BRIX_SA"));
    EXPECT_EQ(6, personality("-person=brix_lib0"));
    EXPECT_EQ(7, personality("-person=BRIX_LIB1"));
    EXPECT_EQ(8, personality("-person=VRK1_SA"));
    EXPECT_EQ(9, personality("-person=LTO"));

    char a0[] = "-val=C:\\first", a1[] = "Kestrelix", a2[] = "-index=3", a3[] = "-VAL=C:\\upper", a4[] = "-val=C:\\second",
         a5[] = "-depth=unit";
    char* argv[] = {a0, a1, a2, a3, a4, a5};
    testArgs args(6, argv, 0);
    EXPECT_EQ(CString("C:\\second"), args.GetArgValue("-val="));  // entry 0 is never searched
    EXPECT_EQ(CString("3"), args.GetArgValue("-index="));
    EXPECT_EQ(CString(""), args.GetArgValue("-db="));
    EXPECT_EQ(3, args.GetDepth());  // lower case is no depth
    char d0[] = "Kestrelix", d1[] = "-depth=UNIT_HUMAN", d2[] = "-val=x", d3[] = "-val=y";
    char* dv[] = {d0, d1, d2, d3};
    testArgs depth(4, dv, 0);
    EXPECT_EQ(1, depth.GetDepth());
    EXPECT_EQ(CString("x"), depth.GetArgValue("-val="));  // the first one wins
}

}  // namespace
