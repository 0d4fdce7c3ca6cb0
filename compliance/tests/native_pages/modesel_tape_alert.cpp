// MODE SELECT's tape alert flag sub-tests (28 to 30) and their two workers.
//
// Sub-tests 28 and 29 go through phases of test flag numbers for one DEXCPT value at a time: the
// numbers refused with TEST clear, flag number 0, the flags 0 to 64, the numbers above 64, the
// negative numbers that clear a flag and those below -64 (generation 3), and 0x7FFF (every supported
// flag). Each accepted number is followed by a check of how the drive reports the test event and
// which flags the TapeAlert log page shows. Sub-test 30 runs fifteen scenarios of two selects each.
#include <vector>

#include "compliance/tests/native_pages/modesel.h"

namespace {

const SubTestLines kTestBit = VRK_SUB_TEST_LINES("tape alert test bit");
const SubTestLines kMrieBit{"Validating tape alert MRIE bit test", " - Passed val. of tape alert MRIE bit test",
                            " - Failed val. of tape alert MRIE bit test"};
const SubTestLines kOddEnds{"Validating tape alert odd n ends test", " - Passed val. of tape alert odd n ends test",
                            " - Failed val. of tape alert odd n ends test"};

constexpr ui16 kAllFlags = 0x7FFF;

bool supportedFlag(int n) {
    const int i = n < 0 ? -n : n;
    return i < kTapeAlertEntries && g_tapeAlertSupported[i] == 1;
}

// What follows an accepted test flag number:
//   Condition  INQUIRY and REQUEST SENSE GOOD, then the LOG SENSE reports the event (01/5D/FF);
//   Quiet      the same commands, and the LOG SENSE is GOOD;
//   Sense      INQUIRY, then REQUEST SENSE reports the event (00/5D/FF), and the LOG SENSE is GOOD;
//   Flags      the LOG SENSE alone, GOOD;
//   Refused    (flag number 0 with DEXCPT set) the select itself is refused.
enum class Event { None, Condition, Quiet, Sense, Flags, Refused };

// The utility's change of the page: PER, DEXCPT, TEST, MRIE and the flag number, under the status.
void ctaf(const Steps& s, ui8 per, ui8 dexcpt, ui8 test, ui8 mrie, int flag, ui8 status) {
    s.hold(s.ctx.utils->ChangeTapeAlertFlag(per, dexcpt, test, mrie, static_cast<ui32>(flag), status) != 1);
}

void inquiry(const Steps& s) {
    log_msg(" - INQUIRY shouldn't get a check condition");
    s.pass(cdb6(0x12, s.lun(), 0, 0, 58, 0));
}

void eventCheck(const Steps& s, ModeselVrk2Morvale& t, ui16 which, Event e) {
    switch (e) {
        case Event::Condition:
        case Event::Quiet:
            inquiry(s);
            log_msg(" - SENSE shouldn't get a check condition");
            s.pass(cdb6(0x03, s.lun(), 0, 0, 30, 0));
            s.hold(t.CheckTapeAlertFlags(which, e == Event::Condition ? 1 : 0) != 1);
            break;
        case Event::Sense:
            inquiry(s);
            s.sense(0x00, 0x5DFF);
            s.hold(t.CheckTapeAlertFlags(which, 0) != 1);
            break;
        case Event::Flags: s.hold(t.CheckTapeAlertFlags(which, 0) != 1); break;
        case Event::None:
        case Event::Refused: break;
    }
}

// ---- sub-tests 28 and 29: the phases ------------------------------------------------------------

// The label of each phase, logged before every number of it.
struct Labels {
    const char* testOff;
    const char* flag0;
    const char* range;
    const char* above;
    const char* negative;
    const char* below;
    const char* all;
};

// The phases for one DEXCPT value: PER in the test-off phase and in the others, the event kinds.
struct Phases {
    ui8 dexcpt;
    ui8 perTestOff;
    ui8 per;
    Event flag0;
    Event range;
    Event negative;
    Event all;
    Labels labels;
};

struct PhaseRun {
    Steps& s;
    ModeselVrk2Morvale& t;
    ui8 mrie;
    const Phases& p;

    void reject(int n, bool line = true) const {
        if (line) log_msg(" - This flag is NOT supported by the target");
        ctaf(s, p.per, p.dexcpt, 1, mrie, n, kCheckCondition);
        s.sense(0x05, 0x2600);
    }
    void accept(int n, ui16 which, Event e, bool line = true) const {
        s.options(kGood);
        if (line) log_msg(" - This flag is supported by the target");
        ctaf(s, p.per, p.dexcpt, 1, mrie, n, kGood);
        eventCheck(s, t, which, e);
    }

    // TEST clear: only flag number 0 is taken, and no flag is left set.
    void testOff() const {
        for (int n = -100; n <= 99; ++n) {
            log_msg("%s", p.labels.testOff);
            if (n == 0) {
                s.options(kGood);
                ctaf(s, p.perTestOff, p.dexcpt, 0, mrie, 0, kGood);
            } else {
                ctaf(s, p.perTestOff, p.dexcpt, 0, mrie, n, kCheckCondition);
                s.sense(0x05, 0x2600);
                s.pass(s.ctx.senseCheck->ValidateKeySpecific(0, 1, 7, 20));
            }
            s.hold(t.CheckTapeAlertFlags(0, 0) != 1);
        }
    }
    void flag0() const {
        log_msg("%s", p.labels.flag0);
        if (p.flag0 == Event::Refused) reject(0, false);
        else accept(0, 0, p.flag0, false);
    }
    void range() const {
        for (int n = 0; n <= 64; ++n) {
            log_msg("%s", p.labels.range);
            if (!supportedFlag(n)) reject(n);
            else if (n == 0 && p.dexcpt == 1) log_msg(" - DExcpt=1, Test=1, Flag=0 is illegal, skipping");
            else accept(n, static_cast<ui16>(n), p.range);
        }
    }
    void unsupported(int first, int last, const char* label) const {
        const int step = first <= last ? 1 : -1;
        for (int n = first;; n += step) {
            log_msg("%s", label);
            reject(n);
            if (n == last) break;
        }
    }
    // A negative number clears its flag: none is left set.
    void negative() const {
        for (int n = -1; n >= -64; --n) {
            log_msg("%s", p.labels.negative);
            if (supportedFlag(n)) accept(n, 0, p.negative);
            else reject(n);
        }
    }
    void all() const {
        log_msg("%s", p.labels.all);
        accept(kAllFlags, kAllFlags, p.all);
    }

    void run(bool gen3) const {
        testOff();
        flag0();
        range();
        unsupported(65, 100, p.labels.above);
        if (gen3) {
            negative();
            unsupported(-65, -100, p.labels.below);
        }
        all();
    }
};

void runPhases(Steps& s, ModeselVrk2Morvale& t, ui8 mrie, const Phases& p, bool gen3) {
    PhaseRun{s, t, mrie, p}.run(gen3);
}

constexpr const char* kTestOff0 = " - DEXCPT=0, TEST BIT=0";
constexpr const char* kTestOff1 = " - DEXCPT=1, TEST BIT=0";
constexpr const char* kFlag0D1 = " - DEXCPT=1, TEST BIT=1, FLAG NUMBER=0";

void testBitBody(Steps& s, ModeselVrk2Morvale& t, bool gen3) {
    s.options(kGood);
    const Phases kD0{0, 0, 0, Event::Condition, Event::Condition, Event::Quiet, Event::Condition,
                     {kTestOff0, " - DEXCPT=0, TEST BIT=1, FLAG NUMBER=0", " - DEXCPT=0, TEST BIT=1, FLAG NUMBER=0 to 64",
                      " - DEXCPT=0, TEST BIT=1, FLAG NUMBER > 64", " - DEXCPT=0, TEST BIT=1, FLAG NUMBER=-1 to -64",
                      " - DEXCPT=0, TEST BIT=1, FLAG NUMBER < -64", " - DEXCPT=0, TEST BIT=1, FLAG NUMBER=0x7FFF"}};
    const Phases kD1{1, 0, 0, Event::Refused, Event::Quiet, Event::Quiet, Event::Quiet,
                     {kTestOff1, kFlag0D1, " - DEXCPT=1, TEST BIT=1, FLAG NUMBER=0 to 64",
                      " - DEXCPT=1, TEST BIT=1, FLAG NUMBER > 64", " - DEXCPT=1, TEST BIT=1, FLAG NUMBER=-1 to -64",
                      " - DEXCPT=1, TEST BIT=1, FLAG NUMBER < -64", " - DEXCPT=1, TEST BIT=1, FLAG NUMBER=0x7FFF"}};
    runPhases(s, t, 4, kD0, gen3);
    runPhases(s, t, 4, kD1, gen3);
}

void resetDrive(const Steps& s) {
    bus_reset();
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
}

void mrieBody(Steps& s, ModeselVrk2Morvale& t, bool gen3) {
    s.options(kGood);
    // MRIE 0x0F is no method of reporting.
    ctaf(s, 0, 0, 1, 0x0F, 0, kCheckCondition);
    s.sense(0x05, 0x2600);
    s.pass(s.ctx.senseCheck->ValidateKeySpecific(0, 1, 3, 15));
    resetDrive(s);

    // Block 1: MRIE 0 never reports.
    runPhases(s, t, 0,
              {0, 0, 0, Event::Quiet, Event::Quiet, Event::Quiet, Event::Quiet,
               {kTestOff0, " - DEXCPT=0, TEST BIT=1, FLAG NUMBER=0", " - DEXCPT=0, TEST BIT=1, FLAG NUMBER=0 to 64",
                " - DEXCPT=0, TEST BIT=1, FLAG NUMBER> 64", " - DEXCPT=0, TEST BIT=1, FLAG NUMBER=-1 to -64",
                " - DEXCPT=0, TEST BIT=1, FLAG NUMBER < -64", " - DEXCPT=0, TEST BIT=1, FLAG NUMBER=0x7FFF"}},
              gen3);
    // Block 2: MRIE 3 reports only while PER is set.
    runPhases(s, t, 3,
              {0, 0, 0, Event::Quiet, Event::Quiet, Event::Quiet, Event::Quiet,
               {kTestOff0, " - DEXCPT=0, TEST BIT=1, FLAG NUMBER=0, PER=0",
                " - DEXCPT=0, TEST BIT=1, FLAG NUMBER=0 to 64, PER=0", " - DEXCPT=0, TEST BIT=1, FLAG NUMBER> 64, PER=0",
                " - DEXCPT=0, TEST BIT=1, FLAG NUMBER=-1 to -64, PER=0",
                " - DEXCPT=0, TEST BIT=1, FLAG NUMBER< -64, PER=0", " - DEXCPT=0, TEST BIT=1, FLAG NUMBER=0x7FFF, PER=0"}},
              gen3);
    // Block 3: MRIE 3 with PER: a condition, also for a negative number; DEXCPT keeps it quiet.
    runPhases(s, t, 3,
              {0, 1, 1, Event::Condition, Event::Condition, Event::Condition, Event::Condition,
               {kTestOff0, " - DEXCPT=0, TEST BIT=1, FLAG NUMBER=0, PER=1",
                " - DEXCPT=0, TEST BIT=1, FLAG NUMBER=0 to 64, PER=1", " - DEXCPT=0, TEST BIT=1, FLAG NUMBER> 64, PER=1",
                " - DEXCPT=0, TEST BIT=1, FLAG NUMBER=-1 to -64, PER=1",
                " - DEXCPT=0, TEST BIT=1, FLAG NUMBER< -64, PER=1", " - DEXCPT=0, TEST BIT=1, FLAG NUMBER=0x7FFF, PER=1"}},
              gen3);
    runPhases(s, t, 3,
              {1, 0, 1, Event::Refused, Event::Quiet, Event::Quiet, Event::Quiet,
               {kTestOff1, kFlag0D1, " - DEXCPT=1, TEST BIT=1, FLAG NUMBER=0 to 64, PER=1",
                " - DEXCPT=1, TEST BIT=1, FLAG NUMBER> 64, PER=1", " - DEXCPT=1, TEST BIT=1, FLAG NUMBER=-1 to -64, PER=1",
                " - DEXCPT=1, TEST BIT=1, FLAG NUMBER< -64, PER=1", " - DEXCPT=1, TEST BIT=1, FLAG NUMBER=0x7FFF, PER=1"}},
              gen3);
    resetDrive(s);
    // Block 4: MRIE 6 reports in the sense data, whatever DEXCPT says.
    runPhases(s, t, 6,
              {0, 0, 0, Event::Sense, Event::Sense, Event::Sense, Event::Sense,
               {kTestOff0, " - DEXCPT=0, TEST BIT=1, FLAG NUMBER=0", " - DEXCPT=0, TEST BIT=1, FLAG NUMBER=0 to 64",
                " - DEXCPT=0, TEST BIT=1, FLAG NUMBER > 64", " - DEXCPT=0, TEST BIT=1, FLAG NUMBER=-1 to -64",
                " - DEXCPT=0, TEST BIT=1, FLAG NUMBER< -64", " - DEXCPT=0, TEST BIT=1, FLAG NUMBER=0x7FFF"}},
              gen3);
    runPhases(s, t, 6,
              {1, 0, 0, Event::Refused, Event::Sense, Event::Sense, Event::Sense,
               {kTestOff1, kFlag0D1, " - DEXCPT=1, TEST BIT=1, FLAG NUMBER=0 to 64",
                " - DEXCPT=1, TEST BIT=1, FLAG NUMBER > 64", " - DEXCPT=1, TEST BIT=1, FLAG NUMBER=-1 to -64",
                " - DEXCPT=1, TEST BIT=1, FLAG NUMBER < -64", " - DEXCPT=1, TEST BIT=1, FLAG NUMBER=0x7FFF"}},
              gen3);
}

// ---- sub-test 30: the scenarios ------------------------------------------------------------------

// A change of MRIE (or DEXCPT) between two selects of one flag: the utility's select (PER, DEXCPT,
// MRIE; TEST set), then the class's select of the saved page (DEXCPT, MRIE; TEST set).
struct Scenario {
    const char* first;
    ui8 per, dexcpt, mrie;
    const char* second;
    ui8 changeDexcpt, changeMrie;
    Event check;
    bool eachFlag;  // once per supported flag, else with the first alone
};

const Scenario kScenarios[] = {
    {" - !!!CHANGE MRIE FROM 0x00 to 0x03", 1, 0, 0, " - CHANGE MRIE FROM 0x00 to 0x03", 0, 3, Event::Condition, false},
    {" - !!!CHANGE MRIE FROM 0x00 to 0x04", 0, 0, 0, " - CHANGE MRIE FROM 0x00 to 0x04", 0, 4, Event::Condition, false},
    {" - !!!CHANGE MRIE FROM 0x00 to 0x06", 0, 0, 0, " - CHANGE MRIE FROM 0x00 to 0x06", 0, 6, Event::Sense, true},
    {" - !!!CHANGE MRIE FROM 0x03 to 0x00", 1, 0, 3, " - CHANGE MRIE FROM 0x03 to 0x00", 0, 0, Event::Flags, false},
    {" - !!!CHANGE MRIE FROM 0x04 to 0x00", 0, 0, 4, " - CHANGE MRIE FROM 0x04 to 0x00", 0, 0, Event::Flags, false},
    {" - !!!CHANGE MRIE FROM 0x06 to 0x00", 0, 0, 6, " - CHANGE MRIE FROM 0x06 to 0x00", 0, 0, Event::Flags, false},
    {" - !!!CHANGE MRIE FROM 0x03 to 0x04", 1, 0, 3, " - CHANGE MRIE FROM 0x03 to 0x04", 0, 4, Event::Condition, false},
    {" - !!!CHANGE MRIE FROM 0x03 to 0x06", 1, 0, 3, " - CHANGE MRIE FROM 0x03 to 0x06", 0, 6, Event::Sense, true},
    {" - !!!CHANGE MRIE FROM 0x04 to 0x03", 1, 0, 4, " - CHANGE MRIE FROM 0x04 to 0x03", 0, 3, Event::Condition, false},
    {" - !!!CHANGE MRIE FROM 0x04 to 0x06", 0, 0, 4, " - TCHANGE MRIE FROM 0x04 to 0x06", 0, 6, Event::Sense, true},
    {" - !!!CHANGE MRIE FROM 0x06 to 0x03", 1, 0, 6, " - CHANGE MRIE FROM 0x06 to 0x03", 0, 3, Event::Condition, false},
    {" - !!!CHANGE MRIE FROM 0x06 to 0x04", 0, 0, 6, " - CHANGE MRIE FROM 0x06 to 0x04", 0, 4, Event::Condition, false},
    {" - !!!CHANGE DEXCPT BIT", 0, 0, 4, " - CHANGE DEXCPT BIT", 1, 4, Event::Quiet, false},
};

std::vector<int> supportedFlags() {
    std::vector<int> v;
    for (int f = 1; f <= 64; ++f)
        if (supportedFlag(f)) v.push_back(f);
    return v;
}

void oddEndsBody(Steps& s, ModeselVrk2Morvale& t) {
    s.options(kGood);
    s.hold(s.ctx.utils->GetModePage6(0x00, 0x1C, 24) != 1);
    log_msg(" - Copy to temporary local buffer");
    ui8 saved[24];
    for (ui32 i = 0; i < 24; ++i) saved[i] = get_byte("R", i);
    auto change = [&](int dexcpt, unsigned mrie, int flag) {
        s.hold(t.ChangeTapeAlertFlag(dexcpt, 1, mrie, flag, kGood, saved) != 1);
    };
    const std::vector<int> flags = supportedFlags();
    if (flags.empty()) return;
    const int f = flags.front();

    // 1: a flag set and cleared again leaves nothing to report.
    log_msg(" - !!!SET FLAG, RESET FLAG, EXPECT NO CHECK COND.");
    log_msg(" - Set 1st flag #%d", f);
    ctaf(s, 0, 0, 1, 4, f, kGood);
    log_msg(" - SET FLAG, RESET FLAG, EXPECT NO CHECK COND.");
    log_msg(" - Reset 1st flag #%d", -f);
    log_msg(" - Resetting flag nullifies check cond.");
    change(0, 4, -f);

    // 2: two flags set, the second cleared: the first is still reported.
    log_msg(" - !!!SET FLAG, SET FLAG, RESET FLAG, EXPECT NO CHECK COND.");
    log_msg(" - Set 1st flag #%d", f);
    ctaf(s, 0, 0, 1, 4, f, kGood);
    if (flags.size() > 1) {
        const int g = flags[1];
        log_msg(" - SET FLAG, SET FLAG, RESET FLAG, EXPECT NO CHECK COND.");
        log_msg(" - Set 2nd flag #%d", g);
        change(0, 4, g);
        log_msg(" - SET FLAG, SET FLAG, RESET FLAG, EXPECT NO CHECK COND.");
        log_msg(" - Reset 2nd flag #%d", -g);
        log_msg(" - Resetting flag nullifies check cond.");
        change(0, 4, -g);
        eventCheck(s, t, static_cast<ui16>(f), Event::Condition);
    }

    for (const Scenario& sc : kScenarios) {
        for (int flag : flags) {
            log_msg("%s", sc.first);
            ctaf(s, sc.per, sc.dexcpt, 1, sc.mrie, flag, kGood);
            log_msg("%s", sc.second);
            change(sc.changeDexcpt, sc.changeMrie, flag);
            eventCheck(s, t, static_cast<ui16>(flag), sc.check);
            if (!sc.eachFlag) break;
        }
    }
}

}  // namespace

ui16 ModeselVrk2Morvale::ChangeTapeAlertFlag(int dexcpt, int test, unsigned mrie, int flag, int expectedStatus,
                                             const ui8* saved) {
    log_msg(" - Changing tape alert flag #%d(0x%02X)", flag, flag);
    log_msg(" - DExcpt=%d, Test=%d, MRIE=0x%02X", dexcpt, test, mrie & 0xFF);
    utils->SetCmdOptions("LOGC", "LOGC", 1, 60, kGood, 0);
    dmarst("A");
    log_msg(" - Copy to page data to Z-Edaz write buff.");
    for (ui32 i = 0; i < 24; ++i) put_byte("W", i, saved[i]);
    put_byte("W", 0, 0);
    ui8 flags = get_byte("W", 14);
    flags = static_cast<ui8>(dexcpt == 1 ? flags | 0x08 : flags & ~0x08);
    flags = static_cast<ui8>(test == 1 ? flags | 0x04 : flags & ~0x04);
    put_byte("W", 14, flags);
    put_byte("W", 15, mrie | (get_byte("W", 15) & 0xF0u));
    put_long("W", 20, static_cast<ui32>(flag));
    utils->SetCmdOptions("LOGC", "LOGC", 1, 60, static_cast<ui8>(expectedStatus), 0);
    if (cdb6(0x15, static_cast<ui8>(lunBits | 0x10), 0, 0, 24, 0) != 0) {
        log_msg(" - Failed changing tape alert flag");
        return 1;
    }
    utils->SetCmdOptions("LOGC", "LOGC", 1, 60, kGood, 0);
    log_msg(" - Passed changing tape alert flag");
    return 0;
}

ui16 ModeselVrk2Morvale::CheckTapeAlertFlags(ui16 which, int event) {
    auto failed = [] {
        log_msg(" - Failed checking T.A. flag status");
        return ui16{1};
    };
    utils->SetCmdOptions("LOGC", "LOGC", 1, 60, kGood, 0);
    dmarst("A");
    if (which == kAllFlags) log_msg(" - Check that all T.A. flags are set");
    else if (which == 0) log_msg(" - Check that no T.A. flags are set");
    else log_msg(" - Check that T.A. flag #%d is set", which);
    log_msg(" - Retrieving the tape alert flags");
    if (event) {
        utils->SetCmdOptions("LOGC", "LOGC", 1, 60, kCheckCondition, 0);
        if (log_sense(0, 0, 0, 0x2E, 0, 324) != 0) return failed();
        utils->SetCmdOptions("LOGC", "LOGC", 1, 60, kGood, 0);
        if (senseCheck->FetchSense() != 0) return failed();
        if (senseCheck->CheckSenseFields(0x01, 0x5DFF, 0) == 1) return failed();
    } else {
        utils->SetCmdOptions("LOGC", "LOGC", 1, 60, kGood, 0);
        if (log_sense(0, 0, 0, 0x2E, 0, 324) != 0) return failed();
    }
    for (int n = 1; n <= 64; ++n) {
        const ui8 expected = which == kAllFlags ? (g_tapeAlertSupported[n] == 1 ? 1 : 0) : (n == which ? 1 : 0);
        const ui32 at = 8 + 5 * (n - 1);
        const ui8 found = get_byte("R", at);
        if (found == expected) continue;
        log_msg(" - Byte #%d = 0x%02X, instead of 0x%02X", at, found, expected);
        return failed();
    }
    log_msg(" - Passed checking T.A. flag status");
    return 0;
}

i16 ModeselVrk2Morvale::TapeAlertTestBit(ui16 n) {
    return Chained(n, kTestBit, [&](Steps& s) { testBitBody(s, *this, false); });
}
i16 ModeselVrk2Morvale::TapeAlertMrie(ui16 n) {
    return Chained(n, kMrieBit, [&](Steps& s) { mrieBody(s, *this, false); });
}
i16 ModeselVrk2Morvale::TapeAlertOddEnds(ui16 n) {
    return Chained(n, kOddEnds, [&](Steps& s) { oddEndsBody(s, *this); });
}

i16 ModeselVrk3Morvale::TapeAlertTestBit(ui16 n) {
    return Guarded(n, kTestBit, [&](Steps& s) { testBitBody(s, *this, true); });
}
i16 ModeselVrk3Morvale::TapeAlertMrie(ui16 n) {
    return Guarded(n, kMrieBit, [&](Steps& s) { mrieBody(s, *this, true); });
}
i16 ModeselVrk3Morvale::TapeAlertOddEnds(ui16 n) {
    return Guarded(n, kOddEnds, [&](Steps& s) { oddEndsBody(s, *this); });
}
