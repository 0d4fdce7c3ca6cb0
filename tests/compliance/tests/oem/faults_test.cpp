// The replaced sub-tests against faulty drives of their personality: each fault fails its sub-test
// with the sub-test's own line. Then the VQ page builder's values, what the misc and sense mends
// leave behind, the drive's own pages that the excluded Modesel 34 refuses, and the page list
// sub-tests' positions.
#include "tests/compliance/tests/native_a/drive_answers.h"
#include "tests/compliance/tests/oem/oem_classes.h"

namespace {

using namespace vrktest;

ObjectRun faultRow(std::string name, std::function<ComplianceTest*()> make, int personality, ui16 index,
                   std::vector<std::string> lines) {
    ObjectRun r = OemRun(std::move(name), std::move(make), personality);
    r.steps = {{index, Verdict::Fail}};
    r.expectLines = std::move(lines);
    return r;
}

template <class F>
ObjectRun with(ObjectRun r, F change) {
    change(r);
    return r;
}

// The LOG SELECT of block A of the ascending order test (code 0x0006 at bytes 48 and 56) answered
// GOOD: a drive that takes a duplicate code.
RecordingDrive::Answer duplicateTaken(RecordingDrive& d) {
    return [&d](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] != 0x4C || r.transferLength < 64 || !r.data) return false;
        const uint8_t* p = r.data;
        if (!(p[48] == 0x00 && p[49] == 0x06 && p[56] == 0x00 && p[57] == 0x06)) return false;
        res = sim::ScsiResult{};
        (void)d;
        return true;
    };
}

// MODE SELECT(10) of the device configuration page with a cleaning-check bit (page byte 10 bits 0
// and 1) set refused as INVALID FIELD IN PARAMETER LIST at that bit.
RecordingDrive::Answer clnchkRefused(RecordingDrive&) {
    return [](const sim::ScsiRequest& q, sim::ScsiResult& res) {
        if (q.cdb[0] != 0x55 || q.transferLength != 32 || !q.data) return false;
        const uint8_t* p = q.data;
        if ((p[16] & 0x3F) != 0x10 || !(p[26] & 0x03)) return false;
        res = sim::ScsiResult{};
        res.status = sim::status::kCheckCondition;
        res.senseLength = 30;
        res.sense[0] = 0x70;
        res.sense[2] = 0x05;
        res.sense[7] = 0x16;
        res.sense[12] = 0x26;
        res.sense[15] = static_cast<uint8_t>(0x88 | ((p[26] & 0x01) ? 0 : 1));
        res.sense[17] = 26;
        return true;
    };
}

const ObjectRun kFaultRows[] = {
    // KRT: a drive with the native write delay.
    with(faultRow("ModesenseVrk3Krt_26_nativeDelay", Make<ModesenseVrk3Krt>, 0, 26,
                  {" - Read buffer byte #22(0x0016) != 0x01", " - Failed validation of device config test"}),
         [](ObjectRun& r) {
             r.answer = PatchedReply({0x5A, 0x00, 0x90}, [](const sim::ScsiRequest& q, sim::ScsiResult&) {
                 q.data[22] = 0x00;
                 q.data[23] = 0xC8;
             });
         }),
    // VQ: the native all-pages reply of 140 bytes.
    with(faultRow("ModesenseVrk3Vq_16_allPages140", Make<ModesenseVrk3Vq>, 1, 16,
                  {" - The number of bytes xfer'd does not = 0xA0", " - Failed validation of DBD bit (CDB-6) test"}),
         [](ObjectRun& r) {
             r.answer = PatchedReply({0x1A, 0x00, 0x3F}, [](const sim::ScsiRequest&, sim::ScsiResult& res) {
                 res.transferred = std::min<uint32_t>(res.transferred, 140);
             });
         }),
    // Brix: page 0x00 without 0xDC.
    with(faultRow("InquiryVrk3Brix_11_noDC", Make<InquiryVrk3Brix>, 2, 11,
                  {" - Validating byte #3 = 0x06", " - Drive is reporting = 0x05",
                   " - Failed validation of page code 0x00 test"}),
         [](ObjectRun& r) {
             r.answer = PatchedReply({0x12, 0x01, 0x00}, [](const sim::ScsiRequest& q, sim::ScsiResult&) {
                 q.data[3] = 0x05;
             });
         }),
    // KRT: 30 bytes of sense data, as the other personalities return.
    with(faultRow("SenseVrk3Krt_3_thirtyBytes", Make<SenseVrk3Krt>, 0, 3,
                  {" - Receive 30 bytes, and expected 31 bytes", " - Failed validation of allocation length test"}),
         [](ObjectRun& r) { r.tweak = [](sim::Profile& p) { p.sense.length = 30; }; }),
    // VQ: no 6/28/00 after the reset's unit attention.
    with(faultRow("InquiryVrk3Vq_1_noMediumChange", Make<InquiryVrk3Vq>, 1, 1,
                  {" - Verifing SC=0x06, ASC=0x28, ASCQ=0x00", " - Failed validation of pending unit attention test"}),
         [](ObjectRun& r) { r.tweak = [](sim::Profile& p) { p.resetReportsMediumChange = false; }; }),
    // VQ: a duplicate parameter code taken.
    with(faultRow("LogselVrk3Vq_18_duplicateTaken", Make<LogselVrk3Vq>, 1, 18,
                  {" - The present CDB's page code = 0x02", " - Failed validation log param. blk. ascend order test"}),
         [](ObjectRun& r) { r.answer = duplicateTaken; }),
    // KRT: pointer 0x16 taken on page 0x3C.
    with(faultRow("LogsenseVrk3Krt_10_pointer16", Make<LogsenseVrk3Krt>, 0, 10,
                  {" - Param code 0x16 is not supported by this page code",
                   " - Failed validation of parameter pointer test"}),
         [](ObjectRun& r) { r.answer = AcceptedUnseen({0x4D, 0x00, 0x3C, 0x00, 0x00, 0x00, 0x16}); }),
    // VQ: the reselection retry count forgotten over a reset.
    with(faultRow("ModesenseVrk3Vq_23_retryForgotten", Make<ModesenseVrk3Vq>, 1, 23,
                  {" - Verify reselection retry is a saved param.", " - Read buffer byte #30(0x001E) != 0x05",
                   " - Failed validation of peripheral dev. test"}),
         [](ObjectRun& r) {
             r.answer = PatchedReply({0x5A, 0x00, 0x09}, [](const sim::ScsiRequest& q, sim::ScsiResult&) {
                 q.data[30] = 0x0A;
             });
             r.absentLines = {"void wide_mode(ui8 width)"};
         }),
    // KRT: a media identifier byte that is no ASCII character.
    with(faultRow("SenseVrk3Krt_13_notAscii", Make<SenseVrk3Krt>, 0, 13,
                  {" - Bytes 32 thru 44 must be media ID (ASCII)",
                   " - Validating byte #32 = valid ASCII character (0x00 \x96 0x7F)", " - Drive is reporting = 0xC1",
                   " - Failed validation of extended sense info test"}),
         [](ObjectRun& r) {
             r.answer = PatchedReply({0x03}, [](const sim::ScsiRequest& q, sim::ScsiResult&) {
                 if (q.transferLength > 32) q.data[32] = 0xC1;
             });
         }),
    // KRT: a flush's write fault deferred, as the other personalities report it.
    with(faultRow("SenseVrk3Krt_14_deferred", Make<SenseVrk3Krt>, 0, 14,
                  {" - Failed validation of error code = 0x70", " - error code found to be = 0x71",
                   " - Medium error sense data not returned",
                   " - Failed validation of deferred error test"}),
         [](ObjectRun& r) { r.tweak = [](sim::Profile& p) { p.currentWriteFault = false; }; }),
    // KRT: the repair code not translated into sense data.
    with(faultRow("SenddiagVrk3Krt_8_noRepairCode", Make<SenddiagVrk3Krt>, 0, 8,
                  {" - sys:Repair Codes cause send diag to check condition", " - Failed validation of service bit test"}),
         [](ObjectRun& r) { r.answer = AcceptedUnseen({0x1D, 0x04}); }),
    // KRT: a TEST UNIT READY that answers GOOD at once after the load.
    with(faultRow("MiscVrk3Krt_182_neverBusy", Make<MiscVrk3Krt>, 0, 182,
                  {" - The target did not become BUSY", " - Some intermediate status was issued, this is an error",
                   " - Failed validation intermediate status test"}),
         [](ObjectRun& r) { r.tweak = [](sim::Profile& p) { p.busyWhileLoading = false; }; }),
    // VQ: the native error counter pages (7 parameters, page length 0x3C).
    with(faultRow("LogsenseVrk3Vq_13_nativePage", Make<LogsenseVrk3Vq>, 1, 13,
                  {" - Byte #3 = 0x3C, instead of 0xAC", " - Failed validation of write error test"}),
         [](ObjectRun& r) {
             r.answer = PatchedReply({0x4D, 0x00, 0x02}, [](const sim::ScsiRequest& q, sim::ScsiResult&) {
                 q.data[3] = 0x3C;
             });
         }),
    // Brix: page 0xDC with another vendor.
    with(faultRow("InquiryVrk3Brix_21_vendor", Make<InquiryVrk3Brix>, 2, 21,
                  {" - Validating vendor ID = BRIX    ", " - Drive is reporting = MORVALE ",
                   " - Failed validation of page code 0xDC test"}),
         [](ObjectRun& r) {
             r.answer = PatchedReply({0x12, 0x01, 0xDC}, [](const sim::ScsiRequest& q, sim::ScsiResult&) {
                 std::memcpy(q.data + 8, "MORVALE ", 8);
             });
         }),
    // KRT: page 0xC7 with another part number; bytes 96 to 100 are the drive's own.
    with(faultRow("InquiryVrk3Krt_17_part", Make<InquiryVrk3Krt>, 0, 17,
                  {" - Validating byte #30 = 0x32", " - Failed validation of page code 0xC7 test"}),
         [](ObjectRun& r) {
             r.answer = PatchedReply({0x12, 0x01, 0xC7}, [](const sim::ScsiRequest& q, sim::ScsiResult&) {
                 uint8_t* b = q.data;
                 b[30] = 0x33;
                 b[98] = 0x41;
             });
         }),
    // KRT: the cleaning-check bit refused like bit 2, as the native drive refuses it.
    with(faultRow("ModeselVrk3Krt_25_clnchkRefused", Make<ModeselVrk3Krt>, 0, 25,
                  {" - Set page byte #26(0x1A), with bitMask 0x01", " - This bit is legal",
                   " - Failed validation of device config. test"}),
         [](ObjectRun& r) { r.answer = clnchkRefused; }),
    // VQ: the Zunt page takes a reserved bit.
    with(faultRow("ModeselVrk3Vq_31_reservedTaken", Make<ModeselVrk3Vq>, 1, 31,
                  {" - Set page byte #19(0x13), with bitMask 0x01", " - Failed validation of Zunt test"}),
         [](ObjectRun& r) {
             r.answer = [](RecordingDrive&) -> RecordingDrive::Answer {
                 return [](const sim::ScsiRequest& q, sim::ScsiResult& res) {
                     if (q.cdb[0] != 0x55 || q.transferLength != 20 || !q.data) return false;
                     if (q.data[19] != 0x01) return false;
                     res = sim::ScsiResult{};
                     return true;
                 };
             };
         }),
    // The native data security test on the VQ drive, excluded for the base classes: the drive keeps
    // a page of its own at page code 0x09 and refuses the list there for its length.
    faultRow("ModeselVrk3Vq_34_ownPage", Make<ModeselVrk3Vq>, 1, 34,
             {" - Set page byte #16(0x10), with page code 0x09", " - Sense data byte 0x0F expected = 0x8D, actual = 0x8F",
              " - Failed validation mode sel. data security page test"}),
};

VRK_OBJECT_RUNS(OemFaults, kFaultRows);

// ---- what the mends leave ------------------------------------------------------------------------------

class OemMends : public ObjectRunFixture {};

// The KRT clean bit test ends at its initiator switch; its handler clears the write fault and
// sets the cleaning-check bit back before its failure line: later writes of the drive succeed.
// Page byte 10 of the device configuration page (MODE SENSE(6) byte 22).
ui8 configByte10(utilities& u) {
    dmarst("A");
    u.SetCmdOptions("LOGC", "LOGC", 1, 60, 0, 0);
    EXPECT_EQ(0, cdb6(0x1A, 0, 0x10, 0, 28, 0));
    return get_byte("R", 22);
}

TEST_F(OemMends, TheCleanBitTestLeavesNoWriteFaultAndItsBitAsFound) {
    ObjectRun row = OemRun("clean", Make<MiscVrk3Krt>, 0);
    start(row);
    // The cleaning check on, so that the test's clearing it changes the page.
    utilities u;
    const ui8 own = configByte10(u);
    copybuf("RW", 0, 28);
    put_byte("W", 0, 0);
    put_byte("W", 22, static_cast<ui8>(own | 0x02));
    dmarst("A");
    ASSERT_EQ(0, cdb6(0x15, 0x10, 0, 0, 28, 0));
    ASSERT_EQ(own | 0x02, configByte10(u));
    const RunOutcome o = runIndex(row, 181);
    EXPECT_EQ(Verdict::Fail, o.verdict);
    const std::vector<std::string> lines = log().lines();
    std::string text;
    for (const std::string& l : lines) text += l;
    const size_t prototype = text.find("\"i16 iid(ui8 ha, ui32 newid)\"");
    const size_t restore = text.find(" - Sending SOS command: \"wrtfault 0 0 0 0\"", prototype);
    const size_t fail = text.find(" - Failed validation clean bit on mode page test");
    ASSERT_NE(std::string::npos, prototype);
    ASSERT_NE(std::string::npos, restore) << "the fault is cleared after the switch";
    EXPECT_LT(restore, fail);
    EXPECT_FALSE(drive()->withCore([](sim::DriveCore& c) { return c.writeFault.has_value(); }));
    EXPECT_EQ(own | 0x02, configByte10(u)) << "the cleaning check is on again";
}

// The KRT deferred error test that fails clears the fault it forced.
TEST_F(OemMends, AFailedKrtDeferredErrorTestClearsItsWriteFault) {
    ObjectRun row = OemRun("deferred", Make<SenseVrk3Krt>, 0);
    row.tweak = [](sim::Profile& p) { p.currentWriteFault = false; };
    start(row);
    EXPECT_EQ(Verdict::Fail, runIndex(row, 14).verdict);
    EXPECT_FALSE(drive()->withCore([](sim::DriveCore& c) { return c.writeFault.has_value(); }));
}

// The intermediate status test judges the sense of a CHECK CONDITION only: a GOOD after BUSY is an
// intermediate status, whatever an earlier command left in the sense buffer.
TEST_F(OemMends, AGoodAfterBusyIsAnIntermediateStatus) {
    ObjectRun row = OemRun("good", Make<MiscVrk3Krt>, 0);
    // The unit attention of the load is lost: BUSY, then GOOD.
    row.answer = [](RecordingDrive& d) -> RecordingDrive::Answer {
        return [&d](const sim::ScsiRequest& q, sim::ScsiResult& res) {
            if (q.cdb[0] != 0x00) return false;
            res = d.sim::Drive::execute(q);
            if (res.status == sim::status::kCheckCondition && (res.sense[2] & 0x0F) == 0x06) res = sim::ScsiResult{};
            return true;
        };
    };
    start(row);
    EXPECT_EQ(Verdict::Fail, runIndex(row, 182).verdict);
    std::string text;
    for (const std::string& l : log().lines()) text += l;
    EXPECT_NE(std::string::npos, text.find(" - Some intermediate status was issued, this is an error"));
    EXPECT_EQ(std::string::npos, text.find(" - The target did not become BUSY"));
}

// The VQ unit attention test's handler switches back to the tester's own initiator, which raises
// again: the prototype twice, the dump, no failure line, the run ended by the exception.
TEST_F(OemMends, TheVqUnitAttentionTestEndsTheRunInItsHandler) {
    ObjectRun row = OemRun("tur", Make<TurVrk3Vq>, 1);
    start(row);
    EXPECT_EQ(Verdict::Escape, runIndex(row, 5).verdict);
    std::string text;
    for (const std::string& l : log().lines()) text += l;
    const std::string prototype = "\"i16 iid(ui8 ha, ui32 newid)\"";
    const size_t first = text.find(prototype);
    ASSERT_NE(std::string::npos, first);
    const size_t second = text.find(prototype, first + 1);
    ASSERT_NE(std::string::npos, second);
    EXPECT_EQ(std::string::npos, text.find(prototype, second + 1));
    EXPECT_LT(text.find(" - The following is a dump of the last command..."), second);
    EXPECT_EQ(std::string::npos, text.find(" - Failed validation of unit attention initiators test"));
}

// ---- the VQ page builder -----------------------------------------------------------------------------

// V(j) shifted by the parameter's place: parameter 0x0001 of set 0 is 0xFFFFFFE2, parameter 0xA003
// of set 7 (page 0x03, default cumulative) 0xFFF00000; the drive keeps what was sent.
TEST_F(OemMends, TheVqBuilderWritesEachSetShiftedByThePlace) {
    ObjectRun row = OemRun("builder", Make<LogselVrk3Vq>, 1);
    row.keepData = true;
    start(row);
    LogselVrk3Vq t;
    t.ResetTester("HDW", "SMART", "DMARW", 0xFFFF, 1, 0);
    ASSERT_EQ(0, t.SetAllPcsNonDefault());
    std::vector<devicetest::Received> selects;
    for (const devicetest::Received& r : drive()->received())
        if (r.cdb[0] == 0x4C) selects.push_back(r);
    ASSERT_EQ(9u, selects.size());
    auto u32 = [](const std::vector<uint8_t>& b, size_t at) {
        return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
    };
    const std::vector<uint8_t>& first = selects[0].dataOut;
    ASSERT_EQ(176u, first.size());
    EXPECT_EQ((std::vector<uint8_t>{0x02, 0x00, 0x00, 0xAC}), std::vector<uint8_t>(first.begin(), first.begin() + 4));
    EXPECT_EQ(0xFFFFFFF1u, u32(first, 8));
    EXPECT_EQ(0xFFFFFFE2u, u32(first, 16));
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x05, 0xFC, 0x08, 0, 0, 0, 0}),
              std::vector<uint8_t>(first.begin() + 44, first.begin() + 52));
    const std::vector<uint8_t>& last = selects[7].dataOut;
    EXPECT_EQ(0x03, last[0]);
    EXPECT_EQ(0xC0, selects[7].cdb[2]) << "default cumulative values";
    EXPECT_EQ((std::vector<uint8_t>{0xA0, 0x03, 0xFC, 0x04}), std::vector<uint8_t>(last.begin() + 168, last.begin() + 172));
    EXPECT_EQ(0xFFF00000u, u32(last, 172));
    EXPECT_EQ(80u, selects[8].dataOut.size());
    EXPECT_EQ(0x32, selects[8].dataOut[0]);
    // The log sense class carries the same operation.
    LogsenseVrk3Vq sense;
    sense.ResetTester("HDW", "SMART", "DMARW", 0xFFFF, 1, 0);
    drive()->clear();
    ASSERT_EQ(0, sense.SetAllPcsNonDefault());
    EXPECT_EQ(9u, drive()->received().size());
}

// The pages the excluded Modesel 34 refuses are the VQ drive's own: MODE SENSE answers them.
TEST_F(OemMends, TheVqDriveKeepsPages0x09And0x30) {
    ObjectRun row = OemRun("pages", Make<ModesenseVrk3Vq>, 1);
    start(row);
    ModesenseVrk3Vq t;
    t.ResetTester("HDW", "SMART", "DMARW", 0xFFFF, 1, 0);
    for (ui8 page : {ui8{0x09}, ui8{0x30}}) {
        SCOPED_TRACE(page);
        dmarst("A");
        t.utils->SetCmdOptions("LOGC", "LOGC", 1, 60, 0, 0);
        EXPECT_EQ(0, cdb10(0x5A, 0, page, 0, 0, 0, 0, 0, 0xFF, 0));
        EXPECT_EQ(page, get_byte("R", 16) & 0x3F);
    }
}

}  // namespace
