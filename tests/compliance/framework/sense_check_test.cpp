// The request-sense checker: the general field checks, the sense-key-specific bytes and the
// information field as tables over the sense buffer, the VRK-P3 layout, the I/O time-out note, and
// FetchSense against the drive.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compliance/framework/req_sense_check.h"
#include "compliance/framework/utilities_family.h"
#include "tests/compliance/framework/utilities_fixture.h"

namespace {

using vrktest::UtilitiesFixture;

// Checks read the sense buffer, so they can be tested on planted bytes without a command. SetUp()
// attaches the default drive and plants a known sense; a test that needs other bytes edits a copy
// of defaultSense() and plants that.
class SenseCheck : public UtilitiesFixture {
protected:
    void SetUp() override {
        UtilitiesFixture::SetUp();
        connect();
        setSense(defaultSense());
    }
    // ILLEGAL REQUEST, INVALID FIELD IN CDB (24/00), field pointer byte 6 bit 7, VALID with
    // information 0x01020304, additional length 0x16.
    static std::vector<ui8> defaultSense() {
        // Bytes not set below stay 0 and are part of the expectation: segment number (1), ASCQ
        // (13), sub-assembly code (14) and reserved byte 29 are all compared with 0.
        std::vector<ui8> s(30, 0);
        // 0xF0 is the current-error code 0x70 with VALID (0x80) on top; the checker must mask that
        // bit before it compares.
        s[0] = 0xF0;
        s[2] = 0x05;
        s[3] = 0x01, s[4] = 0x02, s[5] = 0x03, s[6] = 0x04;
        s[7] = 0x16;
        s[12] = 0x24;
        // 0xCF is SKSV 0x80, C/D 0x40, BPV 0x08 and bit pointer 7; bytes 16 and 17 hold the field
        // pointer, high byte first.
        s[15] = 0xCF, s[16] = 0x00, s[17] = 0x06;
        return s;
    }
    static void setSense(const std::vector<ui8>& bytes) {
        // Fills the buffer up to ZEDAZ_SENSE_SIZE, padding with 0, so no byte of an earlier case
        // survives a shorter vector.
        for (ui32 i = 0; i < ZEDAZ_SENSE_SIZE; ++i) put_byte("S", i, i < bytes.size() ? bytes[i] : 0);
    }
};

// One row: change edits a fresh default sense, while key, ascAscq and deferred are what the
// checker is told to expect. ascAscq packs ASC above ASCQ, so 0x2400 is 24/00; deferred 0 expects
// error code 0x70 and 1 expects 0x71.
struct FieldCase {
    const char* name;
    std::function<void(std::vector<ui8>&)> change;
    ui8 key;
    ui16 ascAscq;
    i16 deferred;
    bool vrkP3;  // the VRK-P3 checker
    i16 result;
    std::vector<std::string> lines;  // the mismatch lines (or the pass line)
};

// A failing row breaks the match at one field, apart from the row with both key and ASC wrong,
// which shows that the checker stops at the first mismatch. Some rows change the sense and others
// the expectation; the failure names the expected value first and the found one second.
TEST_F(SenseCheck, GeneralFieldsInOrderFirstMismatchOnly) {
    auto none = [](std::vector<ui8>&) {};
    const std::vector<FieldCase> cases = {
        {"all fields as expected; VALID does not matter", none, 5, 0x2400, 0, false, 0,
         {" - Passed validation of general request sense data fields"}},
        {"FM, EOM and ILI beside the key", [](auto& s) { s[2] = 0xE5; }, 5, 0x2400, 0, false, 0,
         {" - Passed validation of general request sense data fields"}},
        {"current error where a deferred one is expected", none, 5, 0x2400, 1, false, 1,
         {" - Failed validation of error code = 0x71", " - error code found to be = 0x70"}},
        {"deferred error expected and found", [](auto& s) { s[0] = 0x71; }, 5, 0x2400, 1, false, 0,
         {" - Passed validation of general request sense data fields"}},
        {"segment number", [](auto& s) { s[1] = 1; }, 5, 0x2400, 0, false, 1,
         {" - Failed validation of segment number = 0x00", " - Segment number found to be = 0x01"}},
        {"sense key", none, 6, 0x2400, 0, false, 1, {" - Failed validation of SC = 0x06", " - SC found to be = 0x05"}},
        {"sense key and ASC wrong: the key is reported alone", none, 2, 0x3A00, 0, false, 1,
         {" - Failed validation of SC = 0x02", " - SC found to be = 0x05"}},
        {"additional length of the VRK-P3 drives", [](auto& s) { s[7] = 0x18; }, 5, 0x2400, 0, false, 1,
         {" - Failed validation of additional sense length = 0x16", " - Additional sense length found to be = 0x18"}},
        {"VRK-P3 checker with its length", [](auto& s) { s[7] = 0x18; }, 5, 0x2400, 0, true, 0,
         {" - Passed validation of general request sense data fields"}},
        {"VRK-P3 checker rejects 0x16", none, 5, 0x2400, 0, true, 1,
         {" - Failed validation of additional sense length = 0x18", " - Additional sense length found to be = 0x16"}},
        {"ASC", none, 5, 0x2600, 0, false, 1, {" - Failed validation of ASC = 0x26", " - ASC found to be = 0x24"}},
        {"ASCQ", none, 5, 0x2401, 0, false, 1, {" - Failed validation of ASCQ = 0x01", " - ASCQ found to be = 0x00"}},
        {"sub-assembly code", [](auto& s) { s[14] = 0x33; }, 5, 0x2400, 0, false, 1,
         {" - Failed validation of sub-assembly code = 0x00", " - Sub-assembly code found to be = 0x33"}},
        {"reserved byte 29", [](auto& s) { s[29] = 0x01; }, 5, 0x2400, 0, false, 1,
         {" - Failed validation of reserved field, byte 0x1D = 0x00", " - Reserved field found to be = 0x01"}},
    };
    reqSenseCheck base;
    reqSenseCheckHvrk hvrk;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ui8> s = defaultSense();
        c.change(s);
        setSense(s);
        // Values unlike the checker's final settings, so the assertions at the end of the loop
        // prove that it resets them after a pass and after a failure alike.
        set_timeout(5);
        set_exp_status(2);
        log().clear();
        reqSenseCheck& checker = c.vrkP3 ? hvrk : base;
        EXPECT_EQ(c.result, checker.CheckSenseFields(c.key, c.ascAscq, c.deferred));
        const auto lines = log().lines();
        // Asserted first because the loop below indexes from lines[2]: the heading is lines[0],
        // and lines[1] is the line with the expected codes, which has its own test.
        ASSERT_GE(lines.size(), 2u + c.lines.size());
        EXPECT_EQ(" - Validating general request sense data fields\n", lines[0]);
        for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(c.lines[i] + "\n", lines[2 + i]);
        if (c.result == 1) {
            EXPECT_EQ(" - Failed validation of general request sense data fields\n", lines.back());
            // The exact count is what proves one mismatch per run: heading, codes, expected value,
            // found value and failure make 2 + 2 + 1 = 5 lines.
            EXPECT_EQ(2u + c.lines.size() + 1, lines.size()) << log().text();
            EXPECT_FALSE(log().contains("I/O Timeout"));
        }
        // The checks leave the tester at 60 s with GOOD expected.
        EXPECT_EQ(60, sim_state().ioto);
        EXPECT_EQ(0, sim_state().exp_status);
    }
}

TEST_F(SenseCheck, VerifyLineNamesTheExpectedCodes) {
    reqSenseCheck c;
    // The result is left unchecked: key 2 does not match the planted key 5, and the line has to
    // appear even so.
    c.CheckSenseFields(2, 0x3A00, 0);
    EXPECT_TRUE(log().contains(" - Verifing SC=0x02, ASC=0x3A, ASCQ=0x00\n"));
}

// cd, bpv, bit and field are the arguments from which the checker builds the three bytes it
// expects; bytes is what the buffer really holds, and line is a log line that must result.
struct KeySpecificCase {
    const char* name;
    ui8 cd, bpv, bit;
    ui16 field;
    std::vector<ui8> bytes;  // sense bytes 15-17
    i16 result;
    const char* line;
};

TEST_F(SenseCheck, KeySpecificBytes) {
    // Byte 15 is 0x80 for SKSV plus 0x40 for cd, 0x08 for bpv and the bit number: 1, 1, 7 gives
    // 0xCF and 1, 0, 0 gives 0xC0. The field is split high byte first, so 0x0102 becomes 0x01 in
    // byte 16 and 0x02 in byte 17.
    const std::vector<KeySpecificCase> cases = {
        {"reserved bit 7 of CDB byte 6", 1, 1, 7, 6, {0xCF, 0x00, 0x06}, 0, " - Passed validation sense key specific fields"},
        {"a byte without bit pointer", 1, 0, 0, 4, {0xC0, 0x00, 0x04}, 0, " - Passed validation sense key specific fields"},
        {"parameter list, 16-bit field pointer", 0, 0, 0, 0x0102, {0x80, 0x01, 0x02}, 0,
         " - Passed validation sense key specific fields"},
        {"SKSV missing", 1, 1, 7, 6, {0x4F, 0x00, 0x06}, 1, " - Sense data byte 0x0F expected = 0xCF, actual = 0x4F"},
        {"C/D wrong", 1, 0, 0, 4, {0x80, 0x00, 0x04}, 1, " - Sense data byte 0x0F expected = 0xC0, actual = 0x80"},
        {"field pointer high byte", 0, 0, 0, 0x0102, {0x80, 0x00, 0x02}, 1,
         " - Sense data byte 0x10 expected = 0x01, actual = 0x00"},
        {"field pointer low byte", 1, 1, 7, 6, {0xCF, 0x00, 0x07}, 1, " - Sense data byte 0x11 expected = 0x06, actual = 0x07"},
    };
    reqSenseCheck checker;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ui8> s = defaultSense();
        for (size_t i = 0; i < 3; ++i) s[15 + i] = c.bytes[i];
        setSense(s);
        log().clear();
        EXPECT_EQ(c.result, checker.ValidateKeySpecific(c.cd, c.bpv, c.bit, c.field));
        EXPECT_TRUE(log().contains(std::string(c.line) + "\n")) << log().text();
        if (c.result == 1) {
            EXPECT_TRUE(log().contains(" - Failed validation sense key specific fields\n"));
        }
    }
}

TEST_F(SenseCheck, InformationBytesNeedTheValidBit) {
    reqSenseCheck checker;
    ui32 info = 0xDEADBEEF;
    EXPECT_EQ(0, checker.GetInfoBytes(&info));
    EXPECT_EQ(0x01020304u, info);
    EXPECT_TRUE(log().contains(" - Req. sense info bytes = 0x01020304\n"));

    std::vector<ui8> s = defaultSense();
    // Only VALID is dropped; bytes 3 to 6 still hold 0x01020304. They must be refused all the
    // same, and the caller's variable must keep its old value.
    s[0] = 0x70;
    setSense(s);
    log().clear();
    info = 0xDEADBEEF;
    EXPECT_EQ(1, checker.GetInfoBytes(&info));
    EXPECT_EQ(0xDEADBEEFu, info);
    EXPECT_TRUE(log().contains(" - The Valid bit in req. sense is not set \n"));
    EXPECT_TRUE(log().contains(" - Failed retrieving information bytes\n"));
}

// After a command that timed out, a failed check says so before its failure line.
TEST_F(SenseCheck, TimedOutCommandIsNamedInTheFailure) {
    {
        auto timeout = drive_->faults().transport(sim::Transport::TimedOut, {.opcode = 0x00});
        EXPECT_EQ(ZEDAZ_SYSTEM_FAILURE, test_unit_ready());
    }
    ASSERT_EQ(0xFF00045Du, get_f_status("IE"));
    reqSenseCheck checker;
    log().clear();
    EXPECT_EQ(1, checker.CheckSenseFields(2, 0x3A00, 0));
    const auto lines = log().lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(" - I/O Timeout occurred waiting for SCSI device\n", lines[lines.size() - 2]);
    EXPECT_EQ(" - Failed validation of general request sense data fields\n", lines.back());
}

// FetchSense reads the sense of an expected CHECK CONDITION from the sense buffer without a command;
// the next one goes to the drive with allocation length 30.
TEST_F(SenseCheck, FetchSenseAnsweredFromTheArmedBufferThenFromTheDrive) {
    drive_->removeCartridge();
    set_exp_status(2);
    // An empty drive answers CHECK CONDITION, which is the status expected here, so the command
    // counts as passed.
    ASSERT_EQ(0, test_unit_ready());
    // Drops the TEST UNIT READY from the record, so count() shows only what FetchSense sends.
    drive_->clear();
    reqSenseCheck checker;
    EXPECT_EQ(0, checker.FetchSense());
    EXPECT_EQ(0u, drive_->count());
    EXPECT_EQ(0, checker.CheckSenseFields(2, 0x3A00, 0));

    set_exp_status(0);
    EXPECT_EQ(0, checker.FetchSense());
    ASSERT_EQ(1u, drive_->count());
    EXPECT_EQ((std::vector<uint8_t>{0x03, 0, 0, 0, 30, 0}), drive_->received()[0].cdb);
    EXPECT_EQ(0, checker.CheckSenseFields(2, 0x3A00, 0));
}

// The drive's own sense data passes the family's check: 0x16 on VRK-M2, 0x18 on VRK-P3.
class FamilySense : public UtilitiesFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(FamilySense, DrivesSensePassesItsFamilysCheck) {
    connect(GetParam(), {}, false);
    const bool p3 = std::string(GetParam()) == "VRK-P3";
    std::unique_ptr<reqSenseCheck> checker(p3 ? static_cast<reqSenseCheck*>(new reqSenseCheckHvrk) : new reqSenseCheckM2);
    std::unique_ptr<reqSenseCheck> other(p3 ? static_cast<reqSenseCheck*>(new reqSenseCheckM2) : new reqSenseCheckHvrk);
    set_exp_status(2);
    ASSERT_EQ(0, test_unit_ready());
    EXPECT_EQ(0, checker->FetchSense());
    EXPECT_EQ(0, checker->CheckSenseFields(2, 0x3A00, 0)) << log().text();
    // The same buffer is judged again without a new fetch; the two families' sense differs in the
    // additional length, so the other checker must fail.
    EXPECT_EQ(1, other->CheckSenseFields(2, 0x3A00, 0));
}

INSTANTIATE_TEST_SUITE_P(Families, FamilySense, ::testing::Values("VRK-M2", "VRK-P3"));

}  // namespace
