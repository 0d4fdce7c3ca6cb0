// The reports test on virtual drives of the products its table names: which sub-tests run, the
// commands each sends, the verdict and the failed-step reports; the device identifier saved and
// restored (or left at the second test identifier); and drives that answer otherwise than they
// must.
#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <string>
#include <vector>

#include "canned/reports.h"
#include "sim/asc.h"
#include "sim/drive_core.h"
#include "sim/identity.h"
#include "sim/sense.h"
#include "tests/canned/canned_fixture.h"

namespace cannedtest {
namespace {

using sim::Sense;

const std::string kSeparator(82, '-');

// Each failed-step report of the log (not the printed record's copy of the last one): its step
// number and the first line of its text.
std::vector<std::pair<int, std::string>> FailedSteps(const std::string& log) {
    std::vector<std::pair<int, std::string>> out;
    const std::regex report("<TS>-{82}\n\\*\\*\\* FAILED Step (\\d+)\\*\\*\\*\n([^\n]*)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), report); it != std::sregex_iterator(); ++it)
        out.emplace_back(std::stoi((*it)[1]), (*it)[2]);
    return out;
}

// The CDBs of one opcode that the drive received, as hexadecimal text.
std::vector<std::string> Of(const std::vector<std::string>& cdbs, const char* opcode) {
    std::vector<std::string> out;
    for (const auto& c : cdbs)
        if (c.rfind(opcode, 0) == 0) out.push_back(c);
    return out;
}

std::string IdentifierOf(sim::Drive& drive) {
    std::string id;
    drive.withCore([&](sim::DriveCore& c) {
        const auto& bytes = c.ext<sim::IdentityState>().deviceIdentifier;
        id.assign(bytes.begin(), bytes.end());
    });
    return id;
}

void SetIdentifierOf(sim::Drive& drive, const std::string& id) {
    drive.withCore([&](sim::DriveCore& c) { c.ext<sim::IdentityState>().deviceIdentifier.assign(id.begin(), id.end()); });
}

const char* const kId1 = "Intermediate test ID with lots of characters!";
const char* const kId2 = "This is a Reports Test ID!";

struct ProductCase {
    const char* product;
    int verdict;
    std::vector<std::pair<int, std::string>> reports;
    // REPORT LUNS as sent (allocation bytes 6-9), the REPORT DENSITY SUPPORTs, and whether the
    // device identifier sub-test ran.
    std::vector<std::string> luns;
    size_t densities;
    bool identifier;
};

void PrintTo(const ProductCase& c, std::ostream* os) { *os << c.product; }

class ReportsProducts : public CannedFixture, public ::testing::WithParamInterface<ProductCase> {};

const char* const kLuns16 = "A0 00 00 00 00 00 00 00 00 10 00 00";
const char* const kLuns0 = "A0 00 00 00 00 00 00 00 00 00 00 00";
const char* const kLuns15 = "A0 00 00 00 00 00 00 00 00 0F 00 00";
const char* const kLuns30 = "A0 00 00 00 00 00 00 00 00 1E 00 00";

TEST_P(ReportsProducts, RunTheSubTestsOfTheirRowWithTheirVerdict) {
    const ProductCase& c = GetParam();
    start(c.product);
    CReportsTest test;
    EXPECT_EQ(runObject(test, 0, 3), c.verdict) << lastLog_;
    EXPECT_EQ(FailedSteps(lastLog_), c.reports) << lastLog_;
    const std::vector<std::string> sent = cdbs();
    EXPECT_EQ(Of(sent, "A0"), c.luns);
    EXPECT_EQ(Of(sent, "44").size(), c.densities);
    EXPECT_EQ(!Of(sent, "A3").empty(), c.identifier);
    EXPECT_EQ(!Of(sent, "A4").empty(), c.identifier);
    EXPECT_EQ(test.GetProductId(), CString(c.product));
    // Every sub-test that runs opens with its line (twice at verbosity 3), the product and two
    // TEST UNIT READYs.
    EXPECT_TRUE(Has(lastLog_, "<TS>Start ReportLUNs Test.\n<TS>Start ReportLUNs Test.\n<TS>TargetType =" +
                                  std::string(c.product) + "\n"));
    EXPECT_EQ(Has(lastLog_, "<TS>Passed ReportLUNs Test.\n"), c.luns.size() > 0);
    EXPECT_EQ(Has(lastLog_, "<TS>Start DeviceID Test.\n"), c.verdict == 1);
    if (c.verdict == 1) {
        EXPECT_TRUE(lastLog_.ends_with("<TS>Reports SCSI Commands test passed\n<TS>" + kSeparator + "\n"));
        EXPECT_EQ(Has(lastLog_, "<TS>Completed DeviceId tests.\n"), c.identifier);
    } else {
        EXPECT_TRUE(lastLog_.ends_with("<TS>Reports SCSI Commands test failed\n<TS>" + kSeparator + "\n"));
    }
}

const std::pair<int, std::string> kNoLuns{0, "TQ80 does not support ReportLUNs!!"};
const std::pair<int, std::string> kNoDeviceId{0, "TQ80 does not support DeviceID!!"};

INSTANTIATE_TEST_SUITE_P(
    Table, ReportsProducts,
    ::testing::Values(
        ProductCase{"VRK-M2", 1, {}, {kLuns16, kLuns0, kLuns15, kLuns30}, 4, true},
        ProductCase{"VRK TQ160", 1, {}, {kLuns16, kLuns0, kLuns15, kLuns30}, 4, true},
        // The TQ80 family has neither the LUN list nor the identifier: both reported, and passed.
        ProductCase{"VRK TQ80", 1, {kNoLuns, kNoDeviceId}, {}, 4, false},
        // The VRK1 fails at the density sub-test with the text that names REPORT LUNS.
        ProductCase{"VRK1", 0, {kNoLuns, kNoLuns}, {}, 0, false},
        ProductCase{"VRK1+", 1, {}, {kLuns16, kLuns30}, 4, true},
        ProductCase{"UltraVRK1", 1, {}, {kLuns16, kLuns30}, 4, true},
        // A product the table does not name has no valid density code.
        ProductCase{"HVRK600", 0, {{3, "FAILED - Page 0, Invalid Primary Density Code = 0x49 for HVRK600"}},
                    {kLuns16, kLuns30}, 2, false}),
    [](const auto& info) {
        std::string n;
        for (const char* p = info.param.product; *p; ++p)
            if (*p == '+') n += "plus";
            else if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
        return n;
    });

class ReportsTest : public CannedFixture {};

TEST_F(ReportsTest, TheDensityDescriptorsAreLoggedFieldByField) {
    start("VRK-M2");
    CReportsTest test;
    ASSERT_EQ(runObject(test), 1) << lastLog_;
    // Media 0 reports the three formats the drive knows, media 1 the one its cartridge holds; the
    // first read asks for one descriptor, the full read for all of them.
    const std::vector<std::string> density = Of(cdbs(), "44");
    ASSERT_EQ(density.size(), 4u);
    EXPECT_EQ(density[0], "44 00 00 00 00 00 00 00 38 00");
    EXPECT_EQ(density[1], "44 00 00 00 00 00 00 00 A0 00");
    EXPECT_EQ(density[2], "44 01 00 00 00 00 00 00 A0 00");
    EXPECT_EQ(density[3], "44 01 00 00 00 00 00 00 38 00");
    EXPECT_TRUE(Has(lastLog_, "<TS>No Media selected.\n<TS>Number of pages = 3.\n"));
    EXPECT_TRUE(Has(lastLog_, "<TS> Media selected.\n<TS>Number of pages = 1.\n"));
    EXPECT_TRUE(Has(lastLog_,
                    "<TS>Page 2, Primary Density Code = 0x51.\n<TS>Page 2, Secondary Density Code = 0x51.\n"
                    "<TS>Page 2, Write OK is True.\n<TS>Page 2, DUP is False.\n<TS>Page 2, DEFLT is True.\n"))
        << lastLog_;
    EXPECT_TRUE(Has(lastLog_, "<TS>Page 0, Write OK is False.\n<TS>Page 0, DUP is False.\n<TS>Page 0, DEFLT is False.\n"));
    EXPECT_TRUE(Has(lastLog_, "<TS>Page 2, Tape width = 12.7 MM.\n<TS>Page 2, Number of tracks = 88.\n"
                              "<TS>Page 2, Largest tape capacity ~ 160000 MBs.\n"
                              "<TS>Page 2, Assigning Organization is MORVALE\n<TS>Page 2, Density Name is VRK\n"
                              "<TS>Page 2, Description is VRK-M2\n"));
    EXPECT_TRUE(Has(lastLog_, "<TS>Completed Report Density Tests.\n"));
}

TEST_F(ReportsTest, TheIdentifierIsRestoredOrLeftAtTheSecondOne) {
    // A drive without an identifier keeps the second test identifier; the full read and the
    // restore are not sent.
    start("VRK-M2");
    CReportsTest test;
    ASSERT_EQ(runObject(test), 1) << lastLog_;
    EXPECT_EQ(IdentifierOf(*drive_), kId2);
    std::vector<std::string> set = Of(cdbs(), "A4");
    ASSERT_EQ(set.size(), 4u);  // ID1, the two refused service actions, ID2
    EXPECT_EQ(set[0], "A4 06 00 00 00 00 00 00 00 2D 00 00");
    EXPECT_EQ(set[1], "A4 00 00 00 00 00 00 00 00 2D 00 00");
    EXPECT_EQ(set[2], "A4 05 00 00 00 00 00 00 00 2D 00 00");
    EXPECT_EQ(set[3], "A4 06 00 00 00 00 00 00 00 1A 00 00");
    std::vector<std::string> report = Of(cdbs(), "A3");
    ASSERT_EQ(report.size(), 5u);
    EXPECT_EQ(report[0], "A3 05 00 00 00 00 00 00 00 44 00 00");
    EXPECT_EQ(report[1], "A3 00 00 00 00 00 00 00 00 44 00 00");
    EXPECT_EQ(report[2], "A3 06 00 00 00 00 00 00 00 44 00 00");
    EXPECT_EQ(report[3], "A3 05 00 00 00 00 00 00 00 31 00 00");  // ID1 + 4
    EXPECT_EQ(report[4], "A3 05 00 00 00 00 00 00 00 1E 00 00");  // ID2 + 4

    // A drive with an identifier of its own gets it back, read in full first.
    drive_->clear();
    SetIdentifierOf(*drive_, "Library slot 7 / cell B");
    ASSERT_EQ(runObject(test), 1) << lastLog_;
    EXPECT_EQ(IdentifierOf(*drive_), "Library slot 7 / cell B");
    report = Of(cdbs(), "A3");
    ASSERT_EQ(report.size(), 6u);
    EXPECT_EQ(report[1], "A3 05 00 00 00 00 00 00 00 1B 00 00");  // 23 + 4
    set = Of(cdbs(), "A4");
    ASSERT_EQ(set.size(), 5u);
    EXPECT_EQ(set[4], "A4 06 00 00 00 00 00 00 00 17 00 00");
}

TEST_F(ReportsTest, TheIdentifierStepsAreOneLowerWithoutAnIdentifier) {
    // The drive refuses the first SET DEVICE IDENTIFIER: step 5 when it held an identifier, else 4.
    start("VRK-M2");
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held);
        SetIdentifierOf(*drive_, held ? "Vault A" : "");
        auto scope = drive_->faults().failCommand(sim::status::kCheckCondition,
                                          Sense::fixed(sim::key::kHardwareError, sim::asc::kNoAdditionalSense),
                                          {.opcode = 0xA4, .nth = 1});
        CReportsTest test;
        EXPECT_EQ(runObject(test), 0);
        const std::string head = "<TS>" + kSeparator + "\n*** FAILED Step " + (held ? "5" : "4") +
                                 "***\nAction of this step: Send - SetDeviceId.\nExpected: GOOD Status\n"
                                 "FAILED Status: Sense Key for SetDeviceId!\nCDB:\n a4  6  0  0  0  0  0  0  0 2d  0  0\n"
                                 "Command Status = 0x2\n";
        EXPECT_TRUE(Has(lastLog_, head)) << lastLog_;
        // No restore after a failure: the drive keeps what it had.
        EXPECT_EQ(IdentifierOf(*drive_), held ? "Vault A" : "");
        // The record keeps the send's own form in its fixed text field, and the CDB.
        EXPECT_STREQ(test.GetResultRecord().m_szText,
                     "Action of this step: Send - SetDeviceId.\nExpected: GOOD Status\nFAILED to send - SetDeviceId!\n");
        EXPECT_EQ(std::string(test.GetResultRecord().m_strCdb), " a4  6  0  0  0  0  0  0  0 2d  0  0");
    }
}

TEST_F(ReportsTest, DrivesThatAnswerOtherwiseFailAtTheirStep) {
    struct Case {
        const char* label;
        uint8_t opcode;  // whose answers the edit changes
        Edit edit;
        int step;
        std::string text;  // the step text's first line
    };
    start("VRK-M2");
    const std::vector<Case> cases = {
        {"REPORT LUNS with allocation 0 accepted",
         0xA0, [](const sim::ScsiRequest& r, sim::ScsiResult& res, int) {
                 if (r.cdb[9] == 0) res = sim::ScsiResult{};
         },
         1, "Report LUNs, Allocation = 0x0, should get Check Condition."},
        {"REPORT LUNS with allocation 0 refused with a flag bit",
         0xA0, [](const sim::ScsiRequest& r, sim::ScsiResult& res, int) {
                 if (r.cdb[9] == 0) res.sense[2] = 0x25;
         },
         1, "Report LUNs, Allocation = 0x0, should get 'Illegal Request'."},
        {"REPORT LUNS with allocation 15 accepted",
         0xA0, [](const sim::ScsiRequest& r, sim::ScsiResult& res, int) {
                 if (r.cdb[9] == 15) res = sim::ScsiResult{};
         },
         2, "Report LUNs, Allocation = 0xF, should get Check condition."},
        {"REPORT DEVICE IDENTIFIER with service action 6 accepted",
         0xA3, [](const sim::ScsiRequest& r, sim::ScsiResult& res, int) {
                 if (r.cdb[1] == 6) res = sim::ScsiResult{};
         },
         3, "ReportDeviceID, ServiceAction = 6, should get Check Condition."},
        {"SET DEVICE IDENTIFIER with service action 0 refused as not ready",
         0xA4, [](const sim::ScsiRequest& r, sim::ScsiResult& res, int) {
                 if (r.cdb[1] == 0) res.sense[2] = 0x02;
         },
         7, "SetDeviceID, ServiceAction = 0, should get 'Illegal Request'."},
        {"the first identifier read back wrong",
         0xA3, [](const sim::ScsiRequest& r, sim::ScsiResult&, int nth) {
                 if (nth == 4) r.data[10] = 'X';
         },
         6, std::string("SetDeviceID was '") + kId1 + "' , reported ID was 'IntermXdiate test ID with lots of characters!'"},
        {"a density of another capacity",
         0x44, [](const sim::ScsiRequest& r, sim::ScsiResult&, int nth) {
                 if (nth == 2) r.data[4 + 52 + 12 + 3] ^= 1;  // descriptor 1, 0x50, capacity
         },
         // The capacity check keeps the step of the secondary code.
         6, "FAILED - Page 1, Invalid Primary Density=80000 vs Largest tape capacity = 80001 for VRK-M2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        drive_->clear();
        SetIdentifierOf(*drive_, "");
        editReplies(c.opcode, c.edit);
        CReportsTest test;
        EXPECT_EQ(runObject(test), 0);
        const auto reports = FailedSteps(lastLog_);
        ASSERT_EQ(reports.size(), 1u) << lastLog_;
        EXPECT_EQ(reports[0].first, c.step);
        EXPECT_EQ(reports[0].second, c.text) << lastLog_;
        watchReplies([](const sim::ScsiRequest&, sim::ScsiResult&) {});
    }
}

TEST_F(ReportsTest, OverSataTheOddFirstIdentifierIsRefused) {
    // The drive takes identifiers of even length only: ID1 (45 characters) is refused.
    start("VRK-M2/MORVALE/SATA");
    CReportsTest test;
    EXPECT_EQ(runObject(test), 0);
    const auto reports = FailedSteps(lastLog_);
    ASSERT_EQ(reports.size(), 1u) << lastLog_;
    EXPECT_EQ(reports[0], (std::pair<int, std::string>{4, "Action of this step: Send - SetDeviceId."}));
    EXPECT_TRUE(Has(lastLog_, "FAILED Status: Sense Key for SetDeviceId!\n"));
}

}  // namespace
}  // namespace cannedtest
