// The KRT SCSI layer's sub-tests against faulty drives of the KRT personality: each fault (a profile
// value of another personality, or a drive-side answer in front of the model) fails its sub-test,
// run alone, with the sub-test's own lines.
#include <memory>
#include <string>

#include "platform/win32/timing.h"
#include "tests/compliance/tests/krt_m2/scsi_classes.h"
#include "tests/compliance/tests/krt_m2/scsi_rows.h"

namespace {

using namespace vrktest;

// TEST UNIT READY's unit attention of the reset reported as a medium change (28/00).
std::function<RecordingDrive::Answer(RecordingDrive&)> MediumChangeFirst() {
    return PatchedReply({0x00}, [](const sim::ScsiRequest&, sim::ScsiResult& res) {
        if (res.status != sim::status::kCheckCondition || (res.sense[2] & 0x0F) != 0x06 || res.sense[12] != 0x29) return;
        res.sense[12] = 0x28;
        res.sense[13] = 0x00;
    });
}

ObjectRun Fault(std::string name, std::function<ComplianceTest*()> make, ui16 index, std::vector<std::string> lines,
                std::function<void(ObjectRun&)> change) {
    ObjectRun r = KrtFault(std::move(name), std::move(make), index, std::move(lines));
    change(r);
    return r;
}

#define VRK_FAULT(Stem, index, what, lines, ...) \
    Fault(#Stem "M2ScsiKrt_" what, Make<Stem##M2ScsiKrt>, index, lines, __VA_ARGS__)

using Lines = std::vector<std::string>;

const ObjectRun kFaultRuns[] = {
    // The repair code cannot be removed: the run ends before its wait, without a banner.
    VRK_FAULT(Tur, 2, "repairRefused", (Lines{" - Repair code cannot be removed"}),
              [](ObjectRun& r) {
                  r.faults = Refuses(0x1D);
                  r.absentLines = {"***************** SUB-TEST", "Waiting for media access ready state"};
              }),
    // 30 bytes of sense data, as the other personalities return.
    VRK_FAULT(Sense, 3, "thirtyBytes",
              (Lines{" - Receive 30 bytes, and expected 31 bytes", " - Failed validation of allocation length test"}),
              [](ObjectRun& r) { r.tweak = [](sim::Profile& p) { p.sense.length = 30; }; }),
    // LUN 3 refused: LUNs 0 to 3 tried, the dump, the failure line; 4 to 7 not sent.
    VRK_FAULT(Tur, 1, "lun3Refused",
              (Lines{" - LUN = 3 should be ignored", " - Failed validation of proper LUN operating test"}),
              [](ObjectRun& r) {
                  r.answer = CheckOn({0x00, 0x60}, 0x05, 0x25, 0x00);
                  r.absentLines = {" - LUN = 4 should be ignored"};
              }),
    // The KRT proper LUN test of REQUEST SENSE asks for the 44 bytes.
    VRK_FAULT(Sense, 1, "lengthRefused", (Lines{" - LUN = 0 should be ignored", " - Failed validation of proper LUN operating test"}),
              [](ObjectRun& r) { r.answer = CheckOn({0x03, 0x00, 0x00, 0x00, 0x2C}, 0x05, 0x24, 0x00); }),
    // The device configuration page's byte 10 reported unchangeable (the native mask).
    VRK_FAULT(Modesense, 10, "mask00",
              (Lines{" - Get changeable values on device config. page", " - Read buffer byte #22(0x0016) != 0x03",
                     " - Failed validation of PC field (CDB-6) test"}),
              [](ObjectRun& r) {
                  r.answer = PatchedReply({0x1A, 0x00, 0x50}, [](const sim::ScsiRequest& q, sim::ScsiResult&) {
                      if (q.transferLength > 22) q.data[22] = 0x00;
                  });
              }),
    // No drive usage page 0x3C.
    VRK_FAULT(Logsense, 11, "no3C", (Lines{" - Failed validation of allocation length test"}),
              [](ObjectRun& r) { r.answer = CheckOn({0x4D, 0x00, 0x3C}, 0x05, 0x24, 0x00); }),
    // The reset's first unit attention a medium change.
    VRK_FAULT(Tur, 5, "mediumChangeFirst",
              (Lines{" - OPERATION_IN_PROGRESS no longer reported", " - First UA is not bus reset related",
                     " - Failed validation of unit attention initiators test"}),
              [](ObjectRun& r) { r.answer = MediumChangeFirst(); }),
    // A reset that never ends: the loop gives up after 300 s of the platform clock.
    VRK_FAULT(Tur, 5, "busyForever",
              (Lines{" - Drive is busy for longer than: 300 s.", " - Failed validation of unit attention initiators test"}),
              [](ObjectRun& r) { r.answer = BusyAfterReset(); }),
    // The unload refused while removal is prevented (the other personalities' rule).
    VRK_FAULT(Medrmv, 6, "unloadRefused",
              (Lines{" - Prevent for KRT means prevent button eject only", " - Trying to remove media...please wait...",
                     " - Failed validation of prevent bit test"}),
              [](ObjectRun& r) {
                  r.tweak = [](sim::Profile& p) { p.preventStopsUnload = true; };
                  r.absentLines = {" - Display MESSAGE BOX"};
              }),
    // The front panel's eject not locked while removal is prevented: the operator answers No.
    VRK_FAULT(Medrmv, 6, "frontPanelEjects", (Lines{" - Display MESSAGE BOX", " - Failed validation of prevent bit test"}),
              [](ObjectRun& r) { r.tweak = [](sim::Profile& p) { p.preventLocksFrontPanel = false; }; }),
    // No cleaning request (1/00/17) after a write error with CLNCHK set.
    VRK_FAULT(Misc, 181, "noCleaningRequest",
              (Lines{" - This rewind is should fail, since CLNCHK bit is set",
                     " - Failed validation clean bit on mode page test"}),
              [](ObjectRun& r) { r.tweak = [](sim::Profile& p) { p.cleaningCheck = false; }; }),
    // The vendor attribute write's refusal with SKSV set.
    VRK_FAULT(Vscd, 8, "sksvSet",
              (Lines{" - The SKSV bit is set, these bytes should not be supported",
                     " - Failed validation param. list length test"}),
              [](ObjectRun& r) { r.answer = PatchedReply({0xCD}, SenseKeySpecific(0xCF, 0x0006)); }),
    // RESERVE(10)'s list length refused with a field pointer at byte 8.
    VRK_FAULT(Reserve, 10, "wrongPointer",
              (Lines{" - Validating sense key specific fields", " - Failed validation of param. list len. test"}),
              [](ObjectRun& r) { r.answer = PatchedReply({0x56}, SenseKeySpecific(0xCF, 0x0008)); }),
};

#undef VRK_FAULT

VRK_OBJECT_RUNS(KrtScsiFaults, kFaultRuns);

// Through a 64 KiB adapter no block of 128 KiB fits one maximum transfer: the read permutations
// (slot 9, run number 11) skip both sizes of their third pass with a line, and pass.
ObjectRun SmallAdapter() {
    ObjectRun r = KrtAlone("SystemM2ScsiKrt_smallAdapter", Make<SystemM2ScsiKrt>, false, 11, Verdict::Pass,
                           {"Verify read permutations test", " - No 131070 byte blocks fit the adapter's maximum transfer, skipped",
                            " - No 131072 byte blocks fit the adapter's maximum transfer, skipped",
                            " - Passed validation read permutations test"});
    r.maxTransfer = 0x10000;
    r.cartridge = TwoGigabytes;
    r.absentLines = {" - No 65536 byte blocks fit the adapter's maximum transfer, skipped"};
    return r;
}
// A unit attention pending from the object before (its reset) answers the repair code removal's
// first SEND DIAGNOSTIC: the page goes again and the run goes on.
ObjectRun AttentionBeforeRemoval() {
    ObjectRun r = KrtAlone("TurM2ScsiKrt_attentionBeforeRemoval", Make<TurM2ScsiKrt>, false, 2, Verdict::Pass,
                           {" - Command should be accepted, removes the repair code",
                            " - Unit attention reported, send the page again", " - Verify the repair code was removed"});
    r.absentLines = {" - Repair code cannot be removed"};
    r.answer = [](RecordingDrive&) -> RecordingDrive::Answer {
        auto sent = std::make_shared<bool>(false);
        return [sent](const sim::ScsiRequest& q, sim::ScsiResult& res) {
            if (*sent || q.cdb[0] != 0x1D || q.transferLength < 5 || q.data[0] != 0x99 || q.data[4] != 0x08) return false;
            *sent = true;
            res = CheckResult(0x06, 0x29, 0x02);
            return true;
        };
    };
    return r;
}
const ObjectRun kMendRuns[] = {SmallAdapter(), AttentionBeforeRemoval()};

VRK_OBJECT_RUNS(KrtScsiMends, kMendRuns);

// The clean bit test disarms the drive's forced write fault before its failure line, once it armed
// it: the drive's later writes are not failed by it.
class KrtScsiCleanBit : public ObjectRunFixture {};

TEST_F(KrtScsiCleanBit, AFailureAfterTheFaultWasArmedDisarmsIt) {
    ObjectRun row = kFaultRuns[10];
    runRow(row);
    std::string text;
    for (const std::string& l : log().lines()) text += l;
    const size_t armed = text.rfind("\"wrtfault 10000 10000 10000 10000\"");
    const size_t dump = text.find(" - The following is a dump of the last command...", armed);
    const size_t disarmed = text.find(" - Sending SOS command: \"wrtfault 0 0 0 0\"", armed);
    const size_t failed = text.find(" - Failed validation clean bit on mode page test");
    ASSERT_NE(std::string::npos, armed);
    ASSERT_NE(std::string::npos, disarmed);
    EXPECT_LT(dump, disarmed);
    EXPECT_LT(disarmed, failed);
    // The drive writes again: a write and a flush end GOOD.
    EXPECT_EQ(0, rewind_tape(0));
    EXPECT_EQ(0, write6(0x10000));
    EXPECT_EQ(0, write_fm(0, 0, 0));
}

}  // namespace
