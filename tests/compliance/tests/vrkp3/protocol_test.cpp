// The run protocol of the VRK-P3 classes, the fault rows of the shared kinds (control vendor bits,
// reserved fields, flush and immediate bit, service action, allocation length) and the excluded
// inherited sub-tests, each shown failing alone on the virtual VRK-P3 drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/compliance/tests/native_a/drive_answers.h"
#include "tests/compliance/tests/vrkp3/p3_rows.h"

namespace {

using namespace vrktest;
using p3test::kNativeProfile;
using p3test::kVqProfile;

ObjectRun P3Row(std::string name, std::function<ComplianceTest*()> make, ui16 index, Verdict v) {
    return ObjectRun{.name = std::move(name), .make = std::move(make), .steps = {{index, v}}, .profile = kNativeProfile,
                     .hostInterface = 0, .exclusions = Exclusions::Shipped};
}

std::string banner(unsigned n) { return "***************** SUB-TEST (" + std::to_string(n) + ") *****************"; }

// ---- fault rows -------------------------------------------------------------------------------

std::vector<ObjectRun> FaultRows() {
    std::vector<ObjectRun> rows;
    auto add = [&](ObjectRun row, std::vector<std::string> lines) {
        row.expectLines = std::move(lines);
        rows.push_back(std::move(row));
    };
    // WRITE FILEMARKS that takes the vendor bits of its control byte.
    {
        ObjectRun r = P3Row("Fault_filemarksTakeVendorBits", Make<WriteflmrkP3Morvale>, 3, Verdict::Fail);
        r.answer = AcceptedUnseen({0x10, 0x00, 0x00, 0x00, 0x00, 0xC0});
        add(r, {" - Failed validation of control vendor specific bits test"});
    }
    // A reserved bit refused with a bit pointer to another bit.
    {
        ObjectRun r = P3Row("Fault_wrongSksBit", Make<WriteflmrkP3Morvale>, 2, Verdict::Fail);
        r.answer = SenseByte({0x10, 0x04}, 15, 0xF8, 0x03);
        add(r, {" - Issue cmd; set byte #1, reserved bit pos. #2", " - Failed validation of reserved fields test; byte #1"});
    }
    // The same fault on a LOCATE control byte bit names byte 9.
    {
        ObjectRun r = P3Row("Fault_wrongSksByteLocate", Make<LocateP3Morvale>, 2, Verdict::Fail);
        r.answer = PatchedReply({0x2B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08},
                                SenseKeySpecific(0xCB, 0x0001));
        add(r, {" - Issue cmd; set byte #9, reserved bit pos. #3", " - Failed validation of reserved fields test; byte #9"});
    }
    // A MAINTENANCE IN service action the drive should refuse, taken.
    {
        ObjectRun r = P3Row("Fault_maintenanceInTaken", Make<RepdevidP3Morvale>, 5, Verdict::Fail);
        r.answer = AcceptedUnseen({0xA3, 0x07});
        add(r, {" - Issue cmd with service action = 0x07", " - Failed validation of service action test"});
    }
    // MAINTENANCE OUT refused with INVALID FIELD IN CDB in place of INVALID COMMAND OPERATION CODE.
    {
        ObjectRun r = P3Row("Fault_maintenanceOutWrongAsc", Make<RepdevidP3Morvale>, 5, Verdict::Fail);
        r.answer = PatchedReply({0xA3, 0x00}, [](const sim::ScsiRequest&, sim::ScsiResult& res) {
            if (res.status == sim::status::kCheckCondition) res.sense[12] = 0x24;
        });
        add(r, {" - Failed validation of service action test"});
    }
    // LOG SENSE that takes a parameter pointer above the page's highest code (GOOD, no data).
    {
        ObjectRun r = P3Row("Fault_pointerOverLimitTaken", Make<LogsenseP3Morvale>, 9, Verdict::Fail);
        r.answer = PatchedReply({0x4D}, [](const sim::ScsiRequest&, sim::ScsiResult& res) {
            if (res.status == sim::status::kCheckCondition && res.sense[12] == 0x24 && res.sense[15] == 0xC0 &&
                res.sense[16] == 0x00 && res.sense[17] == 0x05)
                res = sim::ScsiResult{};
        });
        add(r, {" - Failed validation of parameter pointer test"});
    }
    // WRITE FILEMARKS with IMMED that flushes the buffer.
    {
        ObjectRun r = P3Row("Fault_immediateFilemarksFlush", Make<WriteflmrkP3Morvale>, 5, Verdict::Fail);
        r.answer = FlushesOn(0x10);
        add(r, {" - Verify immed bit set does NOT cause data flushing (0 filemarks)",
                " - Data was improperly flushed from the buffer"});
    }
    // READ ATTRIBUTE that flushes the buffer.
    {
        ObjectRun r = P3Row("Fault_readAttributeFlushes", Make<ReadattribP3Morvale>, 5, Verdict::Fail);
        r.answer = FlushesOn(0x8C);
        add(r, {" - Bufferred data flushed when not suppose to be", " - Failed validation of flush data to tape test"});
    }
    // A non-IMMED rewind that comes back at once (the drive does not move).
    {
        ObjectRun r = P3Row("Fault_fastRewind", Make<RewindP3Morvale>, 6, Verdict::Fail);
        r.answer = AcceptedUnseen({0x01, 0x00});
        add(r, {" - Issue cmd with immediate bit reset", " - Drive replied immediately, within 6 second(s)",
                " - Failed validation of immediate bit test"});
    }
    // REPORT LUNS that answers a second LUN.
    {
        ObjectRun r = P3Row("Fault_twoLuns", Make<ReplunsP3Morvale>, 5, Verdict::Fail);
        r.answer = PatchedReply({0xA0}, [](const sim::ScsiRequest& q, sim::ScsiResult& res) {
            res.transferred = std::min<uint32_t>(q.transferLength, 24);
        });
        add(r, {" - Set allocation length = 0x00000011", " - Receive 17 bytes, and expected 16(0x000010) bytes",
                " - Failed validation of allocation length test"});
    }
    // The supported VPD page list one page longer.
    {
        ObjectRun r = P3Row("Fault_vpdListLonger", Make<InquiryP3Morvale>, 5, Verdict::Fail);
        r.answer = PatchedReply({0x12, 0x01, 0x00}, [](const sim::ScsiRequest& q, sim::ScsiResult& res) {
            res.transferred = std::min<uint32_t>(q.transferLength, 11);
        });
        add(r, {" - Receive 11 bytes, and expected 10 bytes", " - Failed validation of allocation length test"});
    }
    return rows;
}

VRK_OBJECT_RUNS(P3Faults, FaultRows());

// ---- the excluded inherited sub-tests fail alone --------------------------------------------------

struct Excluded {
    const char* key;
    std::vector<ui16> numbers;
};

std::vector<ObjectRun> ExcludedRows() {
    const Excluded excluded[] = {
        {"System", {3, 4, 5, 6, 7, 8, 9}},
        {"Writeattrib", {11}},
        {"Writebuf", {11}},
        {"Sense", {3}},
        {"Readpos", {10, 14}},
        {"Readbuf", {11}},
        {"Persisresin", {5}},
        {"Modesense", {10, 11, 12, 13, 16, 17, 18, 19, 20, 21, 22, 24, 25, 26, 27, 28, 30}},
        {"Modesel", {16, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 34}},
        {"Logsel", {6, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18}},
        {"Internal", {2, 5}},
        {"Glc", {1, 2, 3, 4, 5}},
    };
    std::vector<ObjectRun> rows;
    for (const Excluded& e : excluded) {
        const auto* c = std::find_if(std::begin(p3test::kAllClasses), std::end(p3test::kAllClasses),
                                     [&](const p3test::P3Class& k) { return std::string(k.key) == e.key; });
        for (ui16 n : e.numbers) {
            ObjectRun r = p3test::P3All(e.key, P3Row(std::string(e.key) + "_excluded_" + std::to_string(n), c->native, n,
                                                    Verdict::Fail));
            r.steps = {{n, Verdict::Fail}};
            r.expectLines = {banner(n)};
            r.absentLines = {};
            rows.push_back(r);
        }
    }
    return rows;
}

VRK_OBJECT_RUNS(P3Excluded, ExcludedRows());

// ---- the run protocol -------------------------------------------------------------------------

class P3Protocol : public ObjectRunFixture {};

// A run of all stops at the first failing number, with the index on it; later numbers do not run.
TEST_F(P3Protocol, RunOfAllStopsAtTheFailingNumber) {
    ObjectRun r = P3Row("stop", Make<WriteflmrkP3Morvale>, 0, Verdict::Fail);
    r.answer = AcceptedUnseen({0x10, 0x00, 0x00, 0x00, 0x00, 0xC0});
    start(r);
    const RunOutcome o = runIndex(r, 0);
    EXPECT_EQ(Verdict::Fail, o.verdict);
    EXPECT_EQ(3, o.index);
    EXPECT_TRUE(log().contains(banner(2)));
    EXPECT_FALSE(log().contains(banner(4)));
}

// A run of all ends with the index on the last number; an excluded number is left out of it but
// runs when it is chosen alone.
TEST_F(P3Protocol, ExcludedNumbersRunAlone) {
    ObjectRun r = P3Row("excluded", Make<WriteattribP3Morvale>, 0, Verdict::Pass);
    start(r);
    RunOutcome o = runIndex(r, 0);
    EXPECT_EQ(Verdict::Pass, o.verdict);
    EXPECT_EQ(11, o.index);
    EXPECT_FALSE(log().contains(banner(11)));
    log().clear();
    o = runIndex(r, 11);
    EXPECT_EQ(Verdict::Fail, o.verdict);
    EXPECT_EQ(11, o.index);  // a number chosen alone leaves the index as it was
    EXPECT_TRUE(log().contains(banner(11)));
    EXPECT_TRUE(log().contains(" - Attribute 2048(0x0800) is read only, but lets try to write"));
}

// An index that is no number of the list runs the preparation and nothing else, and passes.
TEST_F(P3Protocol, NumbersOutsideTheListRunNothing) {
    struct Case {
        std::function<ComplianceTest*()> make;
        ui16 index;
        bool loaded;
    } cases[] = {
        {Make<MiscP3Morvale>, 11, false}, {Make<MiscP3Morvale>, 60, false}, {Make<MiscP3Vq>, 60, false},
        {Make<TurP3Morvale>, 7, true},    {Make<EraseP3Morvale>, 255, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ObjectRun r = P3Row("outside", c.make, c.index, Verdict::Pass);
        r.loaded = c.loaded;
        start(r);
        const RunOutcome o = runIndex(r, c.index);
        EXPECT_EQ(Verdict::Pass, o.verdict);
        EXPECT_FALSE(log().contains("***************** SUB-TEST ("));
        TearDown();
        SetUp();
    }
}

// Misc: a failed wait of group 6 raises the user exception, run alone or in a run of all; the
// waits of the other groups fail the run; number 50 is the cleaning-rejection wait alone, with no
// banner.
TEST_F(P3Protocol, MiscGroupWaits) {
    for (ui16 n : {110, 111}) {
        ObjectRun r = P3Row("group6", Make<MiscP3Morvale>, n, Verdict::Escape);
        r.loaded = false;
        start(r);
        EXPECT_EQ(Verdict::Escape, runIndex(r, n).verdict);
        EXPECT_FALSE(log().contains(banner(n)));
        TearDown();
        SetUp();
    }
    {
        ObjectRun r = P3Row("group4", Make<MiscP3Morvale>, 70, Verdict::Fail);
        r.loaded = false;
        start(r);
        EXPECT_EQ(Verdict::Fail, runIndex(r, 70).verdict);
        EXPECT_TRUE(log().contains(" - Failed waiting for media access ready state"));
        TearDown();
        SetUp();
    }
    ObjectRun r = P3Row("wait50", Make<MiscP3Morvale>, 50, Verdict::Pass);
    r.loaded = false;
    start(r);
    const RunOutcome o = runIndex(r, 50);
    EXPECT_EQ(Verdict::Pass, o.verdict);
    EXPECT_FALSE(log().contains("***************** SUB-TEST ("));
    EXPECT_TRUE(log().contains(" - Succeeded waiting cleaning tape rejected state"));
    EXPECT_FALSE(log().contains("Waiting for cleaning tape ready state"));
}

// Lockreel has no sub-test: the 300 s media wait and the closing check, for any index.
TEST_F(P3Protocol, LockreelPassesForAnyIndex) {
    for (ui16 n : {0, 1, 2, 17, 255}) {
        SCOPED_TRACE(n);
        ObjectRun r = P3Row("lockreel", Make<LockreelP3Vq>, n, Verdict::Pass);
        r.loaded = n != 2;  // an empty drive: the operator brings the written cartridge
        start(r);
        EXPECT_EQ(Verdict::Pass, runIndex(r, n).verdict);
        EXPECT_TRUE(log().contains("Waiting for media access ready state"));
        EXPECT_FALSE(log().contains("***************** SUB-TEST ("));
        TearDown();
        SetUp();
    }
}

// Repdevid, Setdevid and Persisresout start with an empty device identifier: SET DEVICE
// IDENTIFIER of length 0 between two media waits, before any sub-test.
TEST_F(P3Protocol, EmptyDeviceIdentifierFirst) {
    const std::vector<uint8_t> setEmpty = {0xA4, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (auto make : {std::function<ComplianceTest*()>(Make<RepdevidP3Morvale>),
                      std::function<ComplianceTest*()>(Make<SetdevidP3Vq>),
                      std::function<ComplianceTest*()>(Make<PersisresoutP3Morvale>)}) {
        ObjectRun r = P3Row("devid", make, 200, Verdict::Pass);
        start(r);
        drive()->clear();
        EXPECT_EQ(Verdict::Pass, runIndex(r, 200).verdict);
        const auto received = drive()->received();
        const auto at = std::find_if(received.begin(), received.end(), [&](const auto& q) { return q.cdb == setEmpty; });
        ASSERT_NE(at, received.end());
        EXPECT_EQ(1, log().count(" - Set device identifier to zero"));
        EXPECT_EQ(2, log().count("Waiting for media access ready state"));
        // The media wait comes again after it.
        EXPECT_TRUE(std::any_of(at + 1, received.end(), [](const auto& q) { return q.cdb.at(0) == 0x00; }));
        TearDown();
        SetUp();
    }
}

// The drive test alone (System 17) prepares with media code 0, for which the VRK-P3 utilities have
// no prompt: it runs only on a cartridge already loaded. Every other index asks for the written
// cartridge, which the operator brings.
TEST_F(P3Protocol, DriveTestAloneTakesOnlyTheLoadedCartridge) {
    ObjectRun r = P3Row("system17", Make<SystemP3Morvale>, 17, Verdict::Fail);
    r.loaded = false;
    start(r);
    EXPECT_EQ(Verdict::Fail, runIndex(r, 17).verdict);
    EXPECT_TRUE(log().contains(" - Failed waiting for media access ready state"));
    EXPECT_FALSE(log().contains(banner(17)));
    EXPECT_TRUE(op().inserted().empty());
    TearDown();
    SetUp();
    r.steps = {{1, Verdict::Pass}};
    start(r);
    EXPECT_EQ(Verdict::Pass, runIndex(r, 1).verdict);
    EXPECT_EQ(1u, op().inserted().size());
    EXPECT_TRUE(log().contains(banner(1)));
}

}  // namespace
