// Write Filemarks from its menu command: the CDB with the count and immediate bit, the full log of
// the device, a failure shown twice, the range check, and the record.
#include <gtest/gtest.h>

#include "shell/settings/write_tools.h"
#include "sim/faults.h"
#include "tests/tools/tools_fixture.h"
#include "tools/write_filemarks.h"

namespace toolstest {
namespace {

using devicetest::bytesHex;

Script writeFilemarks(const char* count, bool immediate) {
    return [count, immediate](afx::ui::DialogScript& s) {
        s.type(IDC_WFM_COUNT, count).check(IDC_WFM_IMMEDIATE, immediate ? BST_CHECKED : BST_UNCHECKED);
        s.click(IDC_WFM_EXECUTE);
    };
}

class WriteFilemarksTool : public ToolsFixture {
protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        start();
    }
};

TEST_F(WriteFilemarksTool, SendsTheCountAndImmediateBitWithFullLogging) {
    struct {
        const char* count;
        bool immediate;
        const char* cdb;
        const char* lines;
        uint64_t marks;  // filemarks on the tape afterwards
    } cases[] = {
        {"0", true, "10 01 00 00 00 00", "<TS>Immediate bit set\n<TS>Number of filemarks: 0(0x000000)", 0},
        {"3", false, "10 00 00 00 03 00", "<TS>Immediate bit reset\n<TS>Number of filemarks: 3(0x000003)", 3},
        {"258", true, "10 01 00 01 02 00", "<TS>Immediate bit set\n<TS>Number of filemarks: 258(0x000102)", 261},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        run(ID_SCSI_WRITE_FILEMARKS, IDD_WRITE_FILEMARKS, writeFilemarks(c.count, c.immediate));
        ASSERT_EQ(sent().size(), 1u);
        EXPECT_EQ(bytesHex(sent()[0].cdb), c.cdb);
        EXPECT_EQ(sent()[0].timeout, 300u);
        const std::string log = newLog();
        // The device logs the exchange itself (not quiet).
        EXPECT_EQ(log.rfind(std::string("\n<TS>Write Filemarks\n") + c.lines, 0), 0u) << log;
        EXPECT_NE(log.find(std::string("CDB: ") + c.cdb), std::string::npos);
        EXPECT_NE(log.find("STATUS: Good"), std::string::npos);
        EXPECT_EQ(tapeObjects(), c.marks);
        EXPECT_EQ(g_Settings.m_pWriteFilemarksSettings->m_nImmediate, c.immediate ? IDC_WFM_IMMEDIATE : 0);
    }
    EXPECT_EQ(g_Settings.m_pWriteFilemarksSettings->m_nCount, 258u);
    auto again = run(ID_SCSI_WRITE_FILEMARKS, IDD_WRITE_FILEMARKS, [](afx::ui::DialogScript& d) { d.cancel(); });
    EXPECT_STREQ(again.control(IDC_WFM_COUNT)->text, "258");
    EXPECT_EQ(again.control(IDC_WFM_IMMEDIATE)->check, BST_CHECKED);
}

TEST_F(WriteFilemarksTool, AFailureShowsItsTextsTwice) {
    auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                          sim::Sense::fixed(sim::key::kMediumError, sim::asc::kWriteError),
                                          {.opcode = 0x10});
    run(ID_SCSI_WRITE_FILEMARKS, IDD_WRITE_FILEMARKS, writeFilemarks("1", false));
    const std::string log = newLog();
    const std::string request =
        devicetest::stamps(std::string(devicetest::lastCommandTexts(*g_pCurrentDevice).request.GetString()));
    const size_t first = log.find(request);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(log.find(request, first + request.size()), std::string::npos);
    const std::string tail = deviceTexts();
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

TEST_F(WriteFilemarksTool, ACountAbove24BitsIsRefusedByTheDialog) {
    auto d = run(ID_SCSI_WRITE_FILEMARKS, IDD_WRITE_FILEMARKS, writeFilemarks("16777216", true));
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_NE(d.result, IDOK);
    EXPECT_EQ(g_Settings.m_pWriteFilemarksSettings->m_nCount, 0u);
    EXPECT_EQ(g_Settings.m_pWriteFilemarksSettings->m_nImmediate, 0);
    run(ID_SCSI_WRITE_FILEMARKS, IDD_WRITE_FILEMARKS, writeFilemarks("16777215", false));
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(bytesHex(sent()[0].cdb), "10 00 FF FF FF 00");
}

}  // namespace
}  // namespace toolstest
