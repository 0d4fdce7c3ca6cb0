// Domain Validation from its menu command: the five patterns by their rules, the iteration count
// (none, several, a negative one that runs until stopped), a wrong byte read back, a refused WRITE
// BUFFER.
#include <gtest/gtest.h>

#include "sim/faults.h"
#include "tests/tools/engineering_fixture.h"
#include "tools/domain_validation.h"

namespace toolstest {
namespace {

using devicetest::bytesHex;

// Word k of each pattern as the tool's description gives it, high byte first.
Bytes expectedPattern(int pattern) {
    Bytes b(8192);
    for (unsigned k = 0; k < 4096; ++k) {
        const bool odd = k % 2 != 0;
        const unsigned bit = 1u << (k % 16);  // the walking bit: bits 1, 3, ..., 15 on the odd words
        unsigned w = 0;
        switch (pattern) {
            case 0: w = k; break;
            case 1: w = odd ? 0xFFFF : 0x0000; break;
            case 2: w = odd ? 0xAAAA : 0x5555; break;
            case 3: w = odd ? (~bit & 0xFFFF) : 0x0000; break;
            case 4: w = odd ? bit : 0xFFFF; break;
        }
        b[2 * k] = static_cast<BYTE>(w >> 8);
        b[2 * k + 1] = static_cast<BYTE>(w);
    }
    return b;
}

const char* const kNames[] = {"incrementing", "0000/FFFF", "5555/AAAA", "bit shift 0", "bit shift 1"};

std::string patternLines(int pattern) {
    const std::string n = kNames[pattern];
    return "<TS> Action : Create " + n + " pattern\n<TS> Action : Send/receive " + n + " pattern\n<TS> Action : Compare " +
           n + " pattern\n";
}

class DomainValidation : public EngineeringFixture {
protected:
    void SetUp() override {
        EngineeringFixture::SetUp();
        start();
    }
    afx::ui::ScriptedDriver::DialogRecord validate(const char* iterations) {
        return run(ID_TOOLS_DOMAIN_VALIDATION, IDD_DOMAIN_VALIDATION, [iterations](afx::ui::DialogScript& s) {
            s.type(IDC_DV_ITERATIONS, iterations).click(IDC_DV_EXECUTE);
        });
    }
};

TEST(DomainPatterns, EachFollowsItsRule) {
    for (int p = 0; p < kDomainPatternCount; ++p) {
        SCOPED_TRACE(kNames[p]);
        EXPECT_STREQ(DomainPatternName(p), kNames[p]);
        Bytes b(8192, 0x11);
        FillDomainPattern(p, b.data());
        EXPECT_EQ(b, expectedPattern(p));
    }
    // Spot values of the walking bit.
    Bytes b(8192);
    FillDomainPattern(4, b.data());
    EXPECT_EQ(bytesHex(Bytes(b.begin(), b.begin() + 8)), "FF FF 00 02 FF FF 00 08");
    EXPECT_EQ(bytesHex(Bytes(b.begin() + 30, b.begin() + 36)), "80 00 FF FF 00 02");
}

TEST_F(DomainValidation, EveryIterationSendsTheFivePatternsAndComparesThem) {
    const auto d = validate("2");
    std::string expected = "\n<TS>SCSI Bus Domain Validation\n";
    for (int i = 0; i < 2; ++i) {
        expected += "<TS>Starting validation iteration " + std::to_string(i) + "\n";
        for (int p = 0; p < 5; ++p) expected += patternLines(p);
    }
    EXPECT_EQ(newLog(), expected + "<TS>Domain validation completed SUCCESSFULLY!\n");
    const auto got = sent();
    ASSERT_EQ(got.size(), 20u);
    for (size_t i = 0; i < got.size(); i += 2) {
        const int p = static_cast<int>(i / 2 % 5);
        EXPECT_EQ(bytesHex(got[i].cdb), "3B 02 00 00 00 00 00 20 00 00");
        EXPECT_EQ(got[i].timeout, 30u);
        EXPECT_EQ(got[i].dataOut, expectedPattern(p)) << kNames[p];
        EXPECT_EQ(bytesHex(got[i + 1].cdb), "3C 02 00 00 00 00 00 20 00 00");
        EXPECT_EQ(got[i + 1].length, 8192u);
    }
    EXPECT_STREQ(d.control(IDC_DV_ITERATIONS)->text, "2");
}

TEST_F(DomainValidation, NoIterationsOnlyTheTitleAndTheSuccessLine) {
    // The edit starts at 1 each time.
    const auto d = run(ID_TOOLS_DOMAIN_VALIDATION, IDD_DOMAIN_VALIDATION, [](afx::ui::DialogScript& s) {
        s.then([](CWnd& dlg) {
             EXPECT_EQ(dlg.GetDlgItemInt(IDC_DV_ITERATIONS, nullptr, FALSE), 1u);
             EXPECT_STREQ(dlg.GetRuntimeClass()->m_lpszClassName, "CDomainValidation");
             EXPECT_TRUE(dlg.IsKindOf(RUNTIME_CLASS(CDialog)));
         })
            .type(IDC_DV_ITERATIONS, "0")
            .click(IDC_DV_EXECUTE);
    });
    EXPECT_EQ(newLog(), "\n<TS>SCSI Bus Domain Validation\n<TS>Domain validation completed SUCCESSFULLY!\n");
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(d.result, IDOK);
}

TEST_F(DomainValidation, AWrongByteReadBackStopsTheRunAtItsAddress) {
    struct {
        size_t offset;
        const char* line;
    } cases[] = {
        {0x100, "<TS> Buffer address: 0x000100; Wrote value: 0x55, Read back: 0xAA"},  // word 128, even
        {0x102, "<TS> Buffer address: 0x000102; Wrote value: 0xAA, Read back: 0x55"},  // word 129, odd
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        auto fault = drive_->faults().corruptData(c.offset, 0xFF, {.opcode = 0x3C, .nth = 3});
        validate("3");
        EXPECT_EQ(newLog(), "\n<TS>SCSI Bus Domain Validation\n<TS>Starting validation iteration 0\n" + patternLines(0) +
                                patternLines(1) + patternLines(2) + c.line + "<TS>Domain validation FAILED.\n");
        EXPECT_EQ(sent().size(), 6u) << "nothing after the difference";
    }
}

TEST_F(DomainValidation, ARefusedWriteBufferFailsWithItsTexts) {
    auto fault = drive_->faults().failCommand(
        sim::status::kCheckCondition, sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
        {.opcode = 0x3B, .nth = 2});
    validate("1");
    EXPECT_EQ(newLog(), "\n<TS>SCSI Bus Domain Validation\n<TS>Starting validation iteration 0\n" + patternLines(0) +
                            "<TS> Action : Create 0000/FFFF pattern\n<TS> Action : Send/receive 0000/FFFF pattern\n" +
                            deviceTexts() + "<TS>Domain validation FAILED.\n");
    EXPECT_EQ(sent().size(), 3u) << "no READ BUFFER after the refused WRITE BUFFER";
}

TEST_F(DomainValidation, ANegativeCountRunsUntilStopTest) {
    runAndStop(ID_TOOLS_DOMAIN_VALIDATION, IDD_DOMAIN_VALIDATION,
               [](afx::ui::DialogScript& s) { s.type(IDC_DV_ITERATIONS, "-1").click(IDC_DV_EXECUTE); }, 0x3C, 12);
    const std::string log = newLog();
    EXPECT_NE(log.find("<TS>Starting validation iteration 2\n"), std::string::npos);
    EXPECT_EQ(log.find("<TS>Starting validation iteration 3\n"), std::string::npos);
    const std::string end = "<TS>Domain validation FAILED.\n<TS>-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n";
    ASSERT_GE(log.size(), end.size());
    EXPECT_EQ(log.substr(log.size() - end.size()), end);
    EXPECT_EQ(sentOf(0x3C).size(), 12u);
}

}  // namespace
}  // namespace toolstest
