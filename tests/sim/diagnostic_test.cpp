// SEND DIAGNOSTIC and RECEIVE DIAGNOSTIC RESULTS: the self test, the bits refused, the PF
// parameter list and its lengths, the results, and the registry of diagnostic pages.
#include <gtest/gtest.h>

#include "platform/base/context.h"
#include "sim/bytes.h"
#include "sim/command.h"
#include "sim/diagnostics.h"
#include "tests/sim/sim_fixture.h"

namespace {

using namespace sim;
using simtest::hex;
using simtest::IsCheck;
using simtest::IsCheckAt;
using simtest::IsGood;
using Sim = simtest::SimTest;

std::vector<uint8_t> sendDiag(uint8_t b1, uint16_t length) { return {0x1D, b1, 0, uint8_t(length >> 8), uint8_t(length), 0}; }
std::vector<uint8_t> receiveDiag(uint8_t b1, uint8_t page, uint16_t alloc) {
    return {0x1C, b1, page, uint8_t(alloc >> 8), uint8_t(alloc), 0};
}
std::vector<uint8_t> page99() {
    std::vector<uint8_t> p(22, 0);
    p[0] = 0x99;
    p[3] = 0x12;
    return p;
}

TEST_F(Sim, SendDiagnosticBits) {
    makeDrive();
    struct Row {
        std::vector<uint8_t> cdb;
        uint8_t byte15;  // 0: GOOD
        uint16_t field;
    } rows[] = {
        {sendDiag(0x04, 0), 0, 0},     // self test
        {sendDiag(0xE4, 0), 0, 0},     // LUN bits ignored
        {{0x1D, 0x04, 0, 0, 0, 0xC0}, 0, 0},
        {sendDiag(0x10, 0), 0, 0},     // PF without a list
        {sendDiag(0x00, 0), 0xCA, 1},  // neither self test nor PF
        {sendDiag(0x14, 0), 0xCC, 1},  // self test and PF
        {sendDiag(0x01, 0), 0xC8, 1},  // unit offline
        {sendDiag(0x05, 0), 0xC8, 1},
        {sendDiag(0x02, 0), 0xC9, 1},  // device offline
        {sendDiag(0x0C, 0), 0xCB, 1},  // reserved bit 3
        {{0x1D, 0x04, 0x01, 0, 0, 0}, 0xC8, 2},
        {{0x1D, 0x04, 0x80, 0, 0, 0}, 0xCF, 2},
        {{0x1D, 0x04, 0, 0, 0, 0x20}, 0xCD, 5},
    };
    for (const Row& row : rows) {
        ScsiResult r = send(row.cdb);
        if (row.byte15 == 0) EXPECT_TRUE(IsGood(r)) << int(row.cdb[1]);
        else EXPECT_TRUE(IsCheckAt(r, key::kIllegalRequest, asc::kInvalidFieldInCdb, row.byte15, row.field)) << int(row.cdb[1]);
    }
    // No cartridge needed.
    drive().removeCartridge();
    EXPECT_TRUE(IsGood(send(sendDiag(0x04, 0))));
    // A failing self test (a repair code set) answers with its sense.
    drive().withCore([](DriveCore& c) {
        c.ext<DiagnosticState>().selfTestFailure = Sense::fixed(key::kMediumError, asc::kWormEraseRefused);
    });
    EXPECT_TRUE(IsCheck(send(sendDiag(0x04, 0)), key::kMediumError, asc::kWormEraseRefused));
}

TEST_F(Sim, SendDiagnosticParameterLists) {
    makeDrive();
    // Lists of zeros (page 0, which cannot be sent) are all refused.
    for (uint16_t n = 1; n <= 20; ++n)
        EXPECT_EQ(writeData(sendDiag(0x10, n), std::vector<uint8_t>(n, 0)).status, status::kCheckCondition) << n;
    // The list must hold the whole page and nothing more.
    std::vector<uint8_t> big(16384, 0);
    std::copy_n(page99().begin(), 22, big.begin());
    for (uint16_t n : {2, 3, 4, 21, 23, 32, 64, 16384})
        EXPECT_TRUE(IsCheckAt(writeData(sendDiag(0x10, n), big), key::kIllegalRequest, asc::kParameterListLengthError, 0xCF, 3)) << n;
    // A page nobody registered is an invalid field of the list.
    std::vector<uint8_t> unknown = page99();
    unknown[0] = 0x97;
    EXPECT_TRUE(IsCheckAt(writeData(sendDiag(0x10, 22), unknown), key::kIllegalRequest,
                          asc::kInvalidFieldInParameterList, 0x8F, 0));
    // A host buffer shorter than the list is a short list.
    EXPECT_TRUE(IsCheck(writeData(sendDiag(0x10, 22), std::vector<uint8_t>(10, 0)), key::kIllegalRequest,
                        asc::kParameterListLengthError));
}

TEST_F(Sim, ReceiveDiagnosticResults) {
    makeDrive();
    std::vector<uint8_t> d;
    for (uint16_t n : {0, 1, 2, 3, 4, 5, 255, 256, 0x8000}) {
        ASSERT_TRUE(IsGood(readData(receiveDiag(0, 0, n), d))) << n;
        EXPECT_EQ(d.size(), std::min<size_t>(n, 4)) << n;
    }
    EXPECT_EQ(d, hex("01 00 01 00"));  // controller and drive present, no errors
    EXPECT_TRUE(IsCheckAt(readData(receiveDiag(0x01, 0, 4), d), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xC8, 1));
    for (int bit = 0; bit < 8; ++bit)
        EXPECT_TRUE(IsCheckAt(readData(receiveDiag(0, uint8_t(1 << bit), 4), d), key::kIllegalRequest,
                              asc::kInvalidFieldInCdb, uint8_t(0xC8 | bit), 2));
    for (int bit = 1; bit < 5; ++bit)
        EXPECT_TRUE(IsCheckAt(readData(receiveDiag(uint8_t(1 << bit), 0, 4), d), key::kIllegalRequest,
                              asc::kInvalidFieldInCdb, uint8_t(0xC8 | bit), 1));
    // Another maker's drive has nothing present to report; SATA rounds odd allocations down.
    makeDrive("Pelmar 7TQ52-311");
    ASSERT_TRUE(IsGood(readData(receiveDiag(0, 0, 4), d)));
    EXPECT_EQ(d, hex("00 00 00 00"));
    makeDrive("VRK-M2/MORVALE/SATA");
    ASSERT_TRUE(IsGood(readData(receiveDiag(0, 0, 3), d)));
    EXPECT_EQ(d.size(), 2u);
}

TEST_F(Sim, OtherFamiliesAddDiagnosticPages) {
    makeDrive();
    DriveCore core(drive().profile(), pf::current().clockPtr(), drive().store());
    Dispatch table;
    registerAllCommands(table);
    std::vector<uint8_t> got;
    table.shared<DiagnosticPages>()->add(0x99, DiagnosticPage{[&](Command& c, const uint8_t* p, size_t n) {
        got.assign(p, p + n);
        c.core().ext<DiagnosticState>().results = {0x99, 0, 0, 2, 0xAB, 0xCD};
    }, nullptr});
    table.shared<DiagnosticPages>()->add(0x30, DiagnosticPage{[](Command&, const uint8_t*, size_t) {},
                                                              [](const Profile& p) { return p.family == 10; }});
    table.attach(core);
    auto run = [&](std::vector<uint8_t> cdb, DataDirection dir, std::vector<uint8_t>& data) {
        uint8_t c16[16] = {};
        std::copy(cdb.begin(), cdb.end(), c16);
        ScsiRequest req;
        req.cdb = c16;
        req.cdbLength = uint8_t(cdb.size());
        req.direction = dir;
        req.data = data.data();
        req.transferLength = uint32_t(data.size());
        ScsiResult res;
        const CommandSpec* spec = table.find(c16[0], core.profile);
        Command cmd(core, req, res, c16, spec);
        if (cmd.checkReserved(spec->reserved)) spec->handler(cmd);
        return res;
    };
    std::vector<uint8_t> list = page99();
    list[5] = 0x80;
    EXPECT_TRUE(IsGood(run(sendDiag(0x10, 22), DataDirection::Out, list)));
    EXPECT_EQ(got, list);
    std::vector<uint8_t> d(255);
    ScsiResult r = run(receiveDiag(0, 0, 255), DataDirection::In, d);
    ASSERT_TRUE(IsGood(r));
    EXPECT_EQ(std::vector<uint8_t>(d.begin(), d.begin() + r.transferred), hex("99 00 00 02 AB CD"));
    // A self test replaces the results with the drive's own.
    std::vector<uint8_t> none;
    EXPECT_TRUE(IsGood(run(sendDiag(0x04, 0), DataDirection::None, none)));
    r = run(receiveDiag(0, 0, 255), DataDirection::In, d);
    EXPECT_EQ(r.transferred, 4u);
    // A page the profile does not have.
    std::vector<uint8_t> p30(20, 0);
    p30[0] = 0x30;
    p30[3] = 0x10;
    EXPECT_TRUE(IsCheck(run(sendDiag(0x10, 20), DataDirection::Out, p30), key::kIllegalRequest,
                        asc::kInvalidFieldInParameterList));
}

}  // namespace
