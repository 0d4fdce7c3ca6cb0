// TapeAlert: the test flags of the informational exceptions page, how each method of reporting
// reports them, and when the flags clear.
#include <gtest/gtest.h>

#include "sim/mode_pages.h"
#include "sim/tape_alert.h"
#include "tests/sim/pages_fixture.h"

namespace {

using namespace sim;
using simtest::HasPointer;
using simtest::IsCheck;
using simtest::IsGood;

// Where the waiting event shows: Condition is a CHECK CONDITION on the LOG SENSE, Sense is REQUEST
// SENSE data, and Quiet is neither. None stands for an exception cancelled with its flag and is
// checked as Quiet.
enum class Report { None, Condition, Sense, Quiet };

// Each check reads the TapeAlert page and so clears the flags it saw. Tests rely on this to start
// their next step with no flag set.
class TapeAlert : public simtest::PagesTest {
protected:
    std::vector<uint8_t> supported() { return modePageSet(drive().profile())->tapeAlertFlags; }

    // The flags set in the page (reading clears them).
    std::vector<int> readFlags(ScsiResult* status) {
        // 324 bytes is the whole page: a 4-byte header and 64 parameters of 5 bytes, a 4-byte
        // parameter header and the flag's value. Flag f has its value at 4 + 5(f - 1) + 4 = 5f +
        // 3, so flag 1 is at byte 8 and flag 64 at byte 323.
        simtest::Reply r = logSense(0, 0x2E, 0, 324);
        *status = r.result;
        std::vector<int> set;
        // The size test lets a short or empty reply pass as having fewer flags instead of reading
        // past its end.
        for (int f = 1; f <= 64 && size_t(5 * f + 3) < r.data.size(); ++f)
            if (r.data[5 * f + 3]) set.push_back(f);
        return set;
    }

    // What the drive reports: REQUEST SENSE first (GOOD; MRIE 6 answers 0/5D/FF in its data), then
    // the LOG SENSE of the TapeAlert page.
    void expect(Report kind, std::vector<int> flags) {
        std::vector<uint8_t> sense;
        ScsiResult rs = requestSense(sense, 30);
        ASSERT_TRUE(IsGood(rs));
        SenseView v = SenseView::parse(sense.data(), sense.size());
        if (kind == Report::Sense) {
            EXPECT_EQ(v.senseKey, key::kNoSense);
            EXPECT_TRUE(v.code == asc::kFailurePredictionFalse) << int(v.code.asc);
        } else {
            // Under Condition, too, REQUEST SENSE must find nothing: the event waits for the next
            // command that can carry it, here the LOG SENSE below.
            EXPECT_TRUE(v.code == asc::kNoAdditionalSense) << int(v.code.asc) << "/" << int(v.code.ascq);
        }
        ScsiResult ls;
        std::vector<int> got = readFlags(&ls);
        if (kind == Report::Condition) {
            EXPECT_TRUE(IsCheck(ls, key::kRecoveredError, asc::kFailurePredictionFalse));
            EXPECT_EQ(ls.transferred, 324u) << "the page comes with the condition";
        } else {
            EXPECT_TRUE(IsGood(ls));
        }
        EXPECT_EQ(got, flags);
    }

    // readFlags returns flags in ascending order, so comparing against this list needs the
    // profile's list to be ascending as well.
    std::vector<int> all() {
        std::vector<uint8_t> s = supported();
        return std::vector<int>(s.begin(), s.end());
    }
};

TEST_F(TapeAlert, TestFlagNumbersUnderMrie4) {
    makeDrive("VRK-M2");
    for (bool dexcpt : {false, true}) {
        SCOPED_TRACE(dexcpt ? "DEXCPT 1" : "DEXCPT 0");
        // TEST clear: only flag number 0.
        ASSERT_TRUE(IsGood(changeTapeAlertFlag(false, dexcpt, false, 4, 0)));
        for (int32_t n : {-100, -1, 1, 5, 99}) {
            ScsiResult r = changeTapeAlertFlag(false, dexcpt, false, 4, n);
            ASSERT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInParameterList)) << n;
            // Byte 20 is where the mode parameter list holds the flag number, and bit 7 is the top
            // bit of that field.
            EXPECT_TRUE(HasPointer(r, false, 7, 20));
        }
        expect(Report::Quiet, {});
        // Flag number 0 with TEST: an event without a flag, refused with DEXCPT.
        ScsiResult zero = changeTapeAlertFlag(false, dexcpt, true, 4, 0);
        if (dexcpt) {
            EXPECT_TRUE(IsCheck(zero, key::kIllegalRequest, asc::kInvalidFieldInParameterList));
        } else {
            ASSERT_TRUE(IsGood(zero));
            // The exception is reported although no flag is set, so the page comes back empty with
            // the condition.
            expect(Report::Condition, {});
        }
        std::vector<uint8_t> s = supported();
        // Each accepted flag is read, and so cleared, before the next is set; that is why exactly
        // {n} is expected. Numbers the profile lacks must be refused and leave nothing to report.
        for (int32_t n = 1; n <= 100; ++n) {
            bool known = std::count(s.begin(), s.end(), n) > 0;
            ScsiResult r = changeTapeAlertFlag(false, dexcpt, true, 4, n);
            if (!known) {
                ASSERT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInParameterList)) << n;
                continue;
            }
            ASSERT_TRUE(IsGood(r)) << n;
            expect(dexcpt ? Report::Quiet : Report::Condition, {n});
        }
        // The flag being reset is already clear here, since the loop above read it. The number is
        // still accepted as long as the profile has the flag.
        for (int32_t n = -1; n >= -100; --n) {
            bool known = std::count(s.begin(), s.end(), -n) > 0;
            ScsiResult r = changeTapeAlertFlag(false, dexcpt, true, 4, n);
            if (!known) {
                ASSERT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInParameterList)) << n;
                continue;
            }
            ASSERT_TRUE(IsGood(r)) << n;
            expect(Report::Quiet, {});  // under MRIE 4 a cleared flag cancels its exception
        }
        // 0x7FFF sets all the flags the profile supports at once.
        ASSERT_TRUE(IsGood(changeTapeAlertFlag(false, dexcpt, true, 4, 0x7FFF)));
        expect(dexcpt ? Report::Quiet : Report::Condition, all());
    }
    EXPECT_EQ(all().size(), 26u);
}

// PER decides only the MRIE 3 rows: without it that method stays quiet. DEXCPT silences methods 3
// and 4 but not 6. The two reports differ in one row, MRIE 4 with DEXCPT clear, where a reset
// cancels the exception.
struct MrieRow {
    uint8_t mrie;
    bool per, dexcpt;
    Report positive, negative;
};

// How each method of reporting reports a test flag, a flag number 0 and 0x7FFF (positive), and a
// negative flag number.
const MrieRow kMrie[] = {
    {0, false, false, Report::Quiet, Report::Quiet},
    {3, false, false, Report::Quiet, Report::Quiet},
    {3, true, false, Report::Condition, Report::Condition},
    {3, true, true, Report::Quiet, Report::Quiet},
    {4, false, false, Report::Condition, Report::Quiet},
    {4, true, true, Report::Quiet, Report::Quiet},
    {6, false, false, Report::Sense, Report::Sense},
    {6, false, true, Report::Sense, Report::Sense},
};

TEST_F(TapeAlert, MethodsOfReporting) {
    makeDrive("VRK-M2");
    ScsiResult mrie15 = changeTapeAlertFlag(false, false, true, 0x0F, 0);
    EXPECT_TRUE(IsCheck(mrie15, key::kIllegalRequest, asc::kInvalidFieldInParameterList));
    // The pointer names bit 3 of byte 15, the top bit of the four-bit MRIE field.
    EXPECT_TRUE(HasPointer(mrie15, false, 3, 15));
    for (const auto& row : kMrie) {
        SCOPED_TRACE(testing::Message() << "MRIE " << int(row.mrie) << " PER " << row.per << " DEXCPT " << row.dexcpt);
        for (int32_t n : {17, 0x7FFF, 0}) {
            // Flag number 0 is refused while DEXCPT is set, so those rows have no event to check.
            if (n == 0 && row.dexcpt) continue;
            ASSERT_TRUE(IsGood(changeTapeAlertFlag(row.per, row.dexcpt, true, row.mrie, n)));
            expect(row.positive, n == 0 ? std::vector<int>{} : n == 17 ? std::vector<int>{17} : all());
        }
        ASSERT_TRUE(IsGood(changeTapeAlertFlag(row.per, row.dexcpt, true, row.mrie, -17)));
        // No flag is set after a reset, even in rows where the event itself is still reported.
        expect(row.negative, {});
    }
}

// The scenarios of the odd-n-ends sub-test: a flag set through the utilities' change (which sets
// PER on page 0x01), then a change of the saved page (PER as it was left), then the check.
struct Scenario {
    // per, d1 and m1 are PER, DEXCPT and MRIE of the first change; d2 and m2 are DEXCPT and MRIE
    // of the second.
    bool per, d1;
    uint8_t m1;
    bool d2;
    uint8_t m2;
    bool reset;  // the second change names -f instead of f
    Report report;
};

// The method in force when the drive is asked decides the report, not the one under which the flag
// was set: 3 to 6 answers in the sense data, 4 to 0 not at all. The rows that end in MRIE 3 set
// PER first, as that method needs it.
const Scenario kScenarios[] = {
    {false, false, 4, false, 4, true, Report::None},     // resetting the flag nullifies the condition
    {true, false, 0, false, 3, false, Report::Condition},   // MRIE 0 to 3 (PER 1)
    {false, false, 0, false, 4, false, Report::Condition},  // 0 to 4
    {false, false, 0, false, 6, false, Report::Sense},      // 0 to 6
    {true, false, 3, false, 0, false, Report::Quiet},       // 3 to 0: nothing reported
    {false, false, 4, false, 0, false, Report::Quiet},
    {false, false, 6, false, 0, false, Report::Quiet},
    {true, false, 3, false, 4, false, Report::Condition},
    {true, false, 3, false, 6, false, Report::Sense},
    {true, false, 4, false, 3, false, Report::Condition},
    {false, false, 4, false, 6, false, Report::Sense},
    {true, false, 6, false, 3, false, Report::Condition},
    {false, false, 6, false, 4, false, Report::Condition},
    {false, false, 4, true, 4, false, Report::Quiet},       // DEXCPT set
};

TEST_F(TapeAlert, ChangingTheMethodOfReportingWhileAnEventWaits) {
    makeDrive("VRK-M2");
    std::vector<uint8_t> saved = modeSense(false, 0, 0x1C, 24).data;
    // The mode data length is reserved in MODE SELECT, so the header byte that MODE SENSE filled
    // in has to be zeroed before the list goes back.
    saved[0] = 0;
    const int f = supported().front();
    for (const auto& s : kScenarios) {
        SCOPED_TRACE(testing::Message() << "MRIE " << int(s.m1) << " to " << int(s.m2));
        ASSERT_TRUE(IsGood(changeTapeAlertFlag(s.per, s.d1, true, s.m1, f)));
        std::vector<uint8_t> l = saved;
        // The page starts at byte 12, after a 4-byte header and an 8-byte block descriptor, so
        // byte 14 is its byte 2 with DEXCPT (0x08) and TEST (0x04). TEST is set in both cases;
        // with d2 the two bits make 0x0C, otherwise 0x04.
        l[14] = uint8_t((l[14] & ~0x0C) | (s.d2 ? 0x08 : 0) | 0x04);
        // Only the low four bits are MRIE; the upper half keeps what the drive returned.
        l[15] = uint8_t((l[15] & 0xF0) | s.m2);
        // A reset sends the negative number in two's complement: for flag 3 that would be FF FF FF
        // FD.
        be::put32(l.data() + 20, static_cast<uint32_t>(s.reset ? -f : f));
        ASSERT_TRUE(IsGood(modeSelect(false, l)));
        // This also reads the flag away, so the next scenario starts clean.
        expect(s.report == Report::None ? Report::Quiet : s.report, s.reset ? std::vector<int>{} : std::vector<int>{f});
    }
    // Two flags set, the second reset: the first still reports.
    const int g = supported()[1];
    ASSERT_TRUE(IsGood(changeTapeAlertFlag(false, false, true, 4, f)));
    ASSERT_TRUE(IsGood(changeTapeAlertFlag(false, false, true, 4, g)));
    ASSERT_TRUE(IsGood(changeTapeAlertFlag(false, false, true, 4, -g)));
    // Unlike the first scenario, where the only flag is reset, the exception survives here because
    // another flag still stands.
    expect(Report::Condition, {f});
}

// TEST and the flag number act once and are not kept: 0x0C reads back as 0x08 and 0x7FFF as 0,
// while DEXCPT and MRIE stay.
TEST_F(TapeAlert, TheTestTriggerReadsBackAsZero) {
    makeDrive("VRK-M2");
    std::vector<uint8_t> l = selectList(false, 0x1C);
    l[14] = 0x0C;
    l[15] = 0x04;
    be::put32(l.data() + 20, 0x7FFF);
    ASSERT_TRUE(IsGood(modeSelect(false, l)));
    std::vector<uint8_t> back = modeSense(false, 0, 0x1C, 24).data;
    EXPECT_EQ(back[14], 0x08);
    EXPECT_EQ(back[15], 0x04);
    EXPECT_EQ(be::get32(back.data() + 20), 0u);
}

TEST_F(TapeAlert, ReadingResetsAndUnloadsClearTheFlags) {
    makeDrive("VRK-M2");
    ASSERT_TRUE(IsGood(changeTapeAlertFlag(false, false, true, 4, 0x7FFF)));
    // Every page control answers the same flags; a short read clears only what it transferred.
    simtest::Reply part = logSense(2, 0x2E, 0, 64);  // flags 1 to 12
    // 64 bytes hold the header and 12 parameters (4 + 12 * 5). This read takes the exception with
    // it, so the next one is GOOD although flags are still set.
    EXPECT_TRUE(IsCheck(part.result, key::kRecoveredError, asc::kFailurePredictionFalse));
    ScsiResult st;
    std::vector<int> left = readFlags(&st);
    EXPECT_TRUE(IsGood(st));
    // This local hides the fixture's expect(), so the rest of the test compares what readFlags
    // returns.
    std::vector<int> expect;
    for (int f : all())
        if (f > 12) expect.push_back(f);
    EXPECT_EQ(left, expect);
    // A pointer moves the parameters, and what it transfers is cleared.
    ASSERT_TRUE(IsGood(changeTapeAlertFlag(false, true, true, 4, 20)));
    // DEXCPT is set from here on, so these reads come back without a condition. Byte 8 is the
    // value of the first parameter returned, which is number 20.
    simtest::Reply from20 = logSense(0, 0x2E, 20, 0xFFFF);
    EXPECT_EQ(from20.data[8], 1) << "flag 20 leads";
    EXPECT_TRUE(readFlags(&st).empty());

    ASSERT_TRUE(IsGood(changeTapeAlertFlag(false, true, true, 4, 0x7FFF)));
    drive().hardReset();
    // The reset leaves a unit attention; this command takes it, so that the LOG SENSE after it
    // reaches the page.
    ASSERT_TRUE(IsCheck(tur(), key::kUnitAttention, AscQ{0x29, 0x02}));
    EXPECT_TRUE(readFlags(&st).empty());

    drive().withCore([](DriveCore& c) { raiseTapeAlert(c, 11); });  // the drive's own condition
    // Holding the cartridge here keeps it alive through the unload, so the same one can be put
    // back.
    std::shared_ptr<Cartridge> c = drive().cartridge();
    ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0, 0})));
    drive().insertCartridge(c, false);
    EXPECT_TRUE(readFlags(&st).empty());
    // The same raise without an unload leaves flag 11 set, which shows that it was the unload that
    // emptied the page above.
    drive().withCore([](DriveCore& core) { raiseTapeAlert(core, 11); });
    EXPECT_EQ(readFlags(&st), std::vector<int>{11});
    EXPECT_TRUE(IsGood(st)) << "the default page (DEXCPT, MRIE 3) reports nothing";
}

// Under MRIE 6 both events answer through REQUEST SENSE. The first call returns and clears the
// unit attention, and the exception is not lost: it comes with the second.
TEST_F(TapeAlert, AUnitAttentionComesBeforeTheException) {
    makeDrive("VRK-M2");
    ASSERT_TRUE(IsGood(changeTapeAlertFlag(false, false, true, 6, 9)));
    drive().postUnitAttention(asc::kNotReadyToReady);
    std::vector<uint8_t> sense;
    ASSERT_TRUE(IsGood(requestSense(sense, 30)));
    EXPECT_TRUE(SenseView::parse(sense.data(), sense.size()).code == asc::kNotReadyToReady);
    ASSERT_TRUE(IsGood(requestSense(sense, 30)));
    EXPECT_TRUE(SenseView::parse(sense.data(), sense.size()).code == asc::kFailurePredictionFalse);
}

TEST_F(TapeAlert, GenerationTwoFlags) {
    makeDrive("VRK TQ160");
    EXPECT_EQ(all().size(), 19u);
    // -3 is refused here although 3 is accepted below, whereas the other profile takes the
    // negative of a flag it supports.
    for (int32_t n : {7, 19, 60, -3}) EXPECT_FALSE(IsGood(changeTapeAlertFlag(false, false, true, 4, n))) << n;
    ASSERT_TRUE(IsGood(changeTapeAlertFlag(false, false, true, 4, 3)));
    expect(Report::Condition, {3});
}

}  // namespace
