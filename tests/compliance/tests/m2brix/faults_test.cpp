// The faults the Brix layers' sub-tests catch: each row runs the sub-test alone on the Brix drive
// of its interface with one answer of the drive changed, and expects the sub-test's own lines.
#include "platform/win32/timing.h"
#include "tests/compliance/tests/m2brix/brix_rows.h"

namespace {

using namespace vrktest;

// A drive answering the prefix with CHECK CONDITION and the sense given (fixed format, current).
std::function<RecordingDrive::Answer(RecordingDrive&)> CheckOn(std::vector<uint8_t> prefix, uint8_t key, uint8_t asc,
                                                               uint8_t ascq) {
    return PatchedReply(std::move(prefix), [=](const sim::ScsiRequest&, sim::ScsiResult& res) {
        res = sim::ScsiResult{};
        res.status = sim::status::kCheckCondition;
        res.senseLength = 30;
        res.sense[0] = 0x70;
        res.sense[2] = key;
        res.sense[7] = 0x16;
        res.sense[12] = asc;
        res.sense[13] = ascq;
    });
}

// A drive whose generation counts a persistent RESERVE as well (READ KEYS one higher after it).
RecordingDrive::Answer ReserveCountsGeneration(RecordingDrive& drive) {
    auto reserved = std::make_shared<bool>(false);
    return [&drive, reserved](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] == 0x5F && (r.cdb[1] & 0x1F) == 0x01) *reserved = true;
        if (r.cdb[0] == 0x5F && (r.cdb[1] & 0x1F) == 0x03) *reserved = false;
        if (!*reserved || r.cdb[0] != 0x5E || (r.cdb[1] & 0x1F) != 0x00) return false;
        res = drive.sim::Drive::execute(r);
        if (res.status == sim::status::kGood && r.data && res.transferred >= 4) ++r.data[3];
        return true;
    };
}

// A drive that reports its own MODE SELECT's parameter change to the initiator that made it.
RecordingDrive::Answer OwnAttention(RecordingDrive& drive) {
    auto selected = std::make_shared<bool>(false);
    return [&drive, selected](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] == 0x15 || r.cdb[0] == 0x55) *selected = true;
        if (r.cdb[0] != 0x03 || !*selected) return false;
        *selected = false;
        res = drive.sim::Drive::execute(r);
        if (res.status == sim::status::kGood && res.transferred > 13) {
            r.data[2] = 0x06;
            r.data[12] = 0x2A;
            r.data[13] = 0x01;
        }
        return true;
    };
}

// A drive whose threshold condition raises no unit attention: 6/5B/01 answered GOOD.
std::function<RecordingDrive::Answer(RecordingDrive&)> NoThresholdAttention() {
    return PatchedReply({0x00}, [](const sim::ScsiRequest&, sim::ScsiResult& res) {
        if (res.status == sim::status::kCheckCondition && res.sense[12] == 0x5B && res.sense[13] == 0x01)
            res = sim::ScsiResult{};
    });
}

// A drive whose TapeAlert flag 1 stays set after the read that reported it, until a reset.
RecordingDrive::Answer TapeAlertKept(RecordingDrive& drive) {
    auto reported = std::make_shared<bool>(false);
    return [&drive, reported](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] == 0x1D) *reported = false;  // the tester's reset is a SEND DIAGNOSTIC
        if (r.cdb[0] != 0x4D || (r.cdb[2] & 0x3F) != 0x2E) return false;
        res = drive.sim::Drive::execute(r);
        if (res.status == sim::status::kCheckCondition) *reported = true;
        else if (*reported && res.transferred > 8) r.data[8] = 0x01;
        return true;
    };
}

// A drive that, once the tester's reset (SEND DIAGNOSTIC) has gone, takes 10 s of the clock over
// every TEST UNIT READY and reports the operation in progress: the reset never ends.
RecordingDrive::Answer EndlessReset(RecordingDrive&) {
    auto reset = std::make_shared<bool>(false);
    return [reset](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] == 0x1D) *reset = true;
        if (!*reset || r.cdb[0] != 0x00) return false;
        Sleep(10000);
        res = sim::ScsiResult{};
        res.status = sim::status::kCheckCondition;
        res.senseLength = 30;
        res.sense[0] = 0x70;
        res.sense[7] = 0x16;
        res.sense[13] = 0x16;
        return true;
    };
}

const ObjectRun kFaultRuns[] = {
    // LUN 3 refused: the sub-test ends after the fourth command.
    BrixFault("TurM2ScsiBrix_1_lun3Refused", Make<TurM2ScsiBrix>, false, 1, CheckOn({0x00, 0x60}, 0x05, 0x25, 0x00),
              {" - LUN = 3 should be ignored", " - Failed validation of proper LUN operating test"},
              {" - LUN = 4 should be ignored"}),
    // A reset that never ends: the poll gives up after 300 s of the clock, with the failure line.
    BrixFault("TurM2ScsiBrix_5_endlessReset", Make<TurM2ScsiBrix>, false, 5, EndlessReset,
              {" - Could still be processing a reset", " - Drive is busy for longer than: 300 s.",
               " - Failed validation of unit attention initiators test"},
              {" - OPERATION_IN_PROGRESS no longer reported"}),
    // A PERSISTENT RESERVE OUT list of 23 bytes taken.
    BrixFault("PersisresoutM2ScsiBrix_5_length23", Make<PersisresoutM2ScsiBrix>, false, 5,
              AcceptedUnseen({0x5F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x17}),
              {" - Failed validation of allocation length test"}),
    // REPORT LUNS with an allocation length of 15 taken.
    BrixFault("ReplunsM2ScsiBrix_5_length15", Make<ReplunsM2ScsiBrix>, false, 5,
              AcceptedUnseen({0xA0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F}),
              {" - Set allocation length = 0x0000000F", " - Failed validation of allocation length test"}),
    // A RESERVE(10) that takes a parameter list.
    BrixFault("ReserveM2ScsiBrix_10_listTaken", Make<ReserveM2ScsiBrix>, false, 10,
              AcceptedUnseen({0x56, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08}),
              {" - The param. list len. = 0x0008", " - Failed validation of param. list len. test"}),
    // The first unit attention after the reset is a power-on one (29/01).
    BrixFault("TurM2ScsiBrix_5_powerOnAttention", Make<TurM2ScsiBrix>, false, 5, SenseAnswer({0x00}, 0x06, 0x29, 0x01),
              {" - First UA is not bus reset related", " - Failed validation of unit attention initiators test"}),
    // RESERVE(6) writes the buffered block to the tape.
    BrixFault("ReserveM2ScsiBrix_11_reserveFlushes", Make<ReserveM2ScsiBrix>, false, 11, FlushesOn(0x16),
              {" - Bufferred data flushed when not suppose to be", " - Failed validation of flush data to tape test"}),
    // An unload taken while the medium removal is prevented.
    BrixFault("MedrmvM2ScsiBrix_6_unloadWhilePrevented", Make<MedrmvM2ScsiBrix>, false, 6,
              AcceptedUnseen({0x1B, 0x00, 0x00, 0x00, 0x00}),
              {" - Prevent this initiator from media removal", " - Trying to remove media...please wait...",
               " - Failed validation of prevent bit test"}),
    // A persistent RESERVE that adds one to the generation.
    BrixFault("PersisresinM2ScsiBrix_7_reserveCounts", Make<PersisresinM2ScsiBrix>, false, 7, ReserveCountsGeneration,
              {" - Reserve for initiator 1", " - Verify the generation field = 1", " - Generation field != 1",
               " - Failed validation of generation test"}),
    // MODE SENSE with page control 3 (saved values) taken.
    BrixFault("ModesenseM2ScsiBrix_10_pc3Taken", Make<ModesenseM2ScsiBrix>, false, 10, AcceptedUnseen({0x1A, 0x00, 0xC0}),
              {" - Page control = 0x03 should produce a check cond.", " - Failed validation of PC field (CDB-6) test"}),
    // The sender of a MODE SELECT gets a unit attention for its own change.
    BrixFault("ModesenseM2ScsiBrix_10_ownAttention", Make<ModesenseM2ScsiBrix>, false, 10, OwnAttention,
              {" - Get expected unit atten. for initiator #1", " - SC found to be = 0x06",
               " - Failed validation of PC field (CDB-6) test"}),
    // No 6/5B/01 after the threshold is met.
    BrixFault("ModeselM2ScsiBrix_22_noThresholdAttention", Make<ModeselM2ScsiBrix>, false, 22, NoThresholdAttention(),
              {" - Get both expected unit atten's. for initiator #1", " - Next command should generate a check cond.",
               " - Failed val. of RLEC bit comparison test"}),
    // TapeAlert flags not cleared by the read that reported them.
    BrixFault("LogsenseM2ScsiBrix_16_tapeAlertKept", Make<LogsenseM2ScsiBrix>, false, 16, TapeAlertKept,
              {" - Get flag 2nd time, should all be reset", " - Byte #8 = 0x01, instead of 0x00",
               " - Failed validation of tape alert params test"}),
    // LOG SELECT with PCR and no list taken without resetting page 0x32.
    BrixFault("LogselM2ScsiBrix_6_pcrKeepsCompression", Make<LogselM2ScsiBrix>, false, 6,
              AcceptedUnseen({0x4C, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}),
              {" - Verify PC(0x32) was reset in previous attempt", " - Failed validation of PCR bit test"}),
    // A LOG SELECT list of 80 bytes (pages 0x02 and 0x03 cut short) answered 5/24/00 for 5/26/00.
    BrixFault("LogselM2ScsiBrix_10_length80", Make<LogselM2ScsiBrix>, false, 10,
              PatchedReply({0x4C, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x50},
                           [](const sim::ScsiRequest&, sim::ScsiResult& res) {
                               if (res.status == sim::status::kCheckCondition && res.sense[12] == 0x26) res.sense[12] = 0x24;
                           }),
              {" - Parameter list len 0x0050 should be rejected", " - Failed validation parameter list length test"}),
    // Over SATA with the interface 0, where the counts are read, an odd MODE SENSE count: the Brix
    // form logs no failure line of its own.
    [] {
        ObjectRun row = BrixFault("ModesenseM2SataBrix_15_oddCount", Make<ModesenseM2SataBrix>, true, 15,
                                  PatchedReply({0x5A}, [](const sim::ScsiRequest& r, sim::ScsiResult& res) {
                                      if (r.cdb[2] == 0x3D && res.transferred > 0) --res.transferred;
                                  }),
                                  {" - Issue cmd with page code = 0x3D",
                                   " - Receive odd # of bytes: 13, and expected an even amount",
                                   " ---------------- Processing Failed Test"},
                                  {" - Failed validation of allocation length (CDB-10) test",
                                   " - Issue cmd with page code = 0x3F"});
        row.hostInterface = 0;
        return row;
    }(),
    // Page 0x00 without 0xDC: nine bytes where the SCSI form expects ten at length 10.
    BrixFault("InquiryM2ScsiBrix_5_noDC", Make<InquiryM2ScsiBrix>, false, 5,
              PatchedReply({0x12, 0x01, 0x00, 0x00, 0x0A}, [](const sim::ScsiRequest&, sim::ScsiResult& res) {
                  res.transferred = std::min<uint32_t>(res.transferred, 9);
              }),
              {" - Receive 9 bytes, and expected 10 bytes", " - Failed validation of allocation length test"}),
    // The default response in the chained frame: a failed check fails as usual.
    BrixFault("InquiryM2SataBrix_10_vendor", Make<InquiryM2SataBrix>, true, 10,
              PatchedReply({0x12, 0x00, 0x00}, [](const sim::ScsiRequest& r, sim::ScsiResult& res) {
                  if (res.status == sim::status::kGood && res.transferred > 8) r.data[8] = 'X';
              }),
              {" - Validating vendor ID = MORVALE ", " - Drive is reporting = XORVALE ",
               " - Failed validation of default response test"}),
};

VRK_OBJECT_RUNS(BrixFaults, kFaultRuns);

// With an adapter maximum of 64 KiB no 128 KiB block fits one transfer: the permutation sub-tests
// skip the two calls of count 0 with a line, and pass on the four they make.
ObjectRun SmallAdapter(std::string name, std::function<ComplianceTest*()> make, ui16 index, const char* what) {
    ObjectRun row = BrixRun(std::move(name), std::move(make), false, index, Verdict::Pass,
                            {" - 1st # of blocks processed = 2(0x0002)", " - 1st # of blocks processed = 1(0x0001)",
                             " - No 131070 byte blocks fit the adapter's maximum transfer, skipped",
                             " - No 131072 byte blocks fit the adapter's maximum transfer, skipped",
                             std::string(" - Passed validation ") + what + " permutations test"},
                            {" - 1st # of blocks processed = 0(0x0000)"});
    row.maxTransfer = 0x10000;
    return row;
}

const ObjectRun kSmallAdapterRuns[] = {
    SmallAdapter("SystemM2ScsiBrix_11_adapter64K", Make<SystemM2ScsiBrix>, 11, "read"),
    SmallAdapter("SystemM2SataBrix_15_adapter64K", Make<SystemM2SataBrix>, 15, "space"),
};

VRK_OBJECT_RUNS(BrixSmallAdapter, kSmallAdapterRuns);

class BrixStopTest : public ObjectRunFixture {
protected:
    void TearDown() override {
        g_bUserAbort = 0;
        ObjectRunFixture::TearDown();
    }
};

// Stop Test pressed while the drive answers the wait before the default response: the INQUIRY's
// refusal leaves RunSubTests in the Brix SATA class (the run worker's guard catches it), where the
// native SATA class fails the sub-test with its line.
TEST_F(BrixStopTest, DefaultResponseLeavesRunSubTests) {
    struct Case {
        std::function<ComplianceTest*()> make;
        Verdict verdict;
    };
    for (const Case& c : {Case{Make<InquiryM2SataBrix>, Verdict::Escape}, Case{Make<InquiryM2SataMorvale>, Verdict::Fail}}) {
        ObjectRun row = BrixRun("stop", c.make, true, 10, c.verdict);
        // The wait's last command is its density check's MODE SENSE; the INQUIRY comes next.
        row.answer = PatchedReply({0x1A}, [](const sim::ScsiRequest&, sim::ScsiResult&) { g_bUserAbort = 1; });
        runRow(row);
        EXPECT_TRUE(log().contains("***************** SUB-TEST (10) *****************"));
        EXPECT_EQ(c.verdict == Verdict::Fail, log().contains(" - Failed validation of default response test"));
        g_bUserAbort = 0;
        TearDown();
        SetUp();
    }
}

}  // namespace
