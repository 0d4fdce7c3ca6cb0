// The faults the KRT SATA classes catch, each one number alone on "VRK-M2/KRT/SATA" with the fault
// (a drive-side answer, an injected failure or a profile tweak) and the sub-test's own lines.
#include "tests/compliance/tests/krt_m2/sata_classes.h"
#include "tests/compliance/tests/krt_m2/scsi_rows.h"
#include "tests/compliance/tests/native_b/drive_answers.h"

namespace {

using namespace vrktest;
using namespace std::chrono_literals;

ObjectRun Fault(std::string name, std::function<ComplianceTest*()> make, ui16 index, std::string fault,
                std::vector<std::string> lines) {
    ObjectRun row = KrtAlone(std::move(name), std::move(make), true, index, Verdict::Fail, std::move(lines));
    row.name += "_" + fault;
    return row;
}

#define VRK_KRT_SATA(Stem) #Stem "M2SataKrt", Make<Stem##M2SataKrt>

ObjectRun WithTweak(ObjectRun row, std::function<void(sim::Profile&)> tweak) {
    row.tweak = std::move(tweak);
    return row;
}
ObjectRun WithAnswer(ObjectRun row, std::function<RecordingDrive::Answer(RecordingDrive&)> answer) {
    row.answer = std::move(answer);
    return row;
}
ObjectRun Counted(ObjectRun row) {
    row.hostInterface = 0;
    return row;
}

// Page 0x00 of LOG SENSE without the drive usage page 0x3C: eight pages.
void withoutDriveUsage(const sim::ScsiRequest& r, sim::ScsiResult& res) {
    if (res.status != sim::status::kGood || r.cdb[2] != 0x00 || res.transferred < 13) return;
    r.data[3] = 8;
    r.data[11] = 0x3E;
    r.data[12] = 0x00;
}

const std::string kReservedFailed = " - Failed validation of reserved fields test; byte #1";

const ObjectRun kFaultRuns[] = {
    // The repair code cannot be removed: the run ends before any sub-test.
    [] {
        ObjectRun row = Fault(VRK_KRT_SATA(Tur), 0, "repairRefused", {" - Repair code cannot be removed"});
        row.faults = [](RecordingDrive& d) {
            std::vector<sim::FaultScope> v;
            v.push_back(d.faults().failCommand(sim::status::kCheckCondition,
                                               sim::Sense::fixed(sim::key::kHardwareError, sim::asc::kDiagnosticFailure),
                                               {.opcode = 0x1D}));
            return v;
        };
        row.absentLines = {"***************** SUB-TEST"};
        return row;
    }(),
    // 30 bytes of sense data where the KRT drive has 44.
    Counted(WithTweak(Fault(VRK_KRT_SATA(Sense), 3, "senseOf30Bytes",
                            {" - Receive 30 bytes, and expected 32 bytes", " - Failed validation of allocation length test"}),
                      [](sim::Profile& p) { p.sense.length = 30; })),
    // An odd allocation length answered whole, with the count checked (interface 0).
    Counted(WithTweak(Fault(VRK_KRT_SATA(Sense), 3, "oddNotRounded",
                            {" - Receive 3 bytes, and expected 2 bytes",
                             " - Failed validation of allocation length test"}),
                      [](sim::Profile& p) { p.quirks.evenDataIn = false; })),
    // A reserved bit of TEST UNIT READY taken, and one refused with a wrong field pointer.
    WithTweak(Fault(VRK_KRT_SATA(Tur), 2, "reservedBitTaken", {kReservedFailed}),
              [](sim::Profile& p) { p.reservedBitsIgnored.set(0x00); }),
    WithAnswer(Fault(VRK_KRT_SATA(Tur), 2, "wrongFieldPointer", {kReservedFailed}),
               PatchedReply({0x00}, SenseKeySpecific(0xC8, 0x0002))),
    // The vendor-specific attribute write refuses a reserved bit with SKSV set.
    WithAnswer(Fault(VRK_KRT_SATA(Vscd), 2, "sksvSet", {" - Failed validation of reserved fields test"}),
               PatchedReply({0xCD}, SenseKeySpecific(0xC8, 0x0001))),
    // Page 0x00 without the drive usage page.
    WithAnswer(Fault(VRK_KRT_SATA(Logsense), 12, "driveUsageMissing", {" - Failed validation of supported pages test"}),
               PatchedReply({0x4D}, withoutDriveUsage)),
    // A drive that refuses the unload while removal is prevented, and one whose front panel ejects.
    WithTweak(Fault(VRK_KRT_SATA(Medrmv), 6, "unloadRefused",
                    {" - Trying to remove media...please wait...", " - Failed validation of prevent bit test"}),
              [](sim::Profile& p) { p.preventStopsUnload = true; }),
    WithTweak(Fault(VRK_KRT_SATA(Medrmv), 6, "frontPanelEjects",
                    {" - Display MESSAGE BOX", " - Failed validation of prevent bit test"}),
              [](sim::Profile& p) { p.preventLocksFrontPanel = false; }),
    // No cleaning request after the write error with CLNCHK set.
    WithTweak(Fault(VRK_KRT_SATA(Misc), 181, "noCleaningRequest",
                    {" - This rewind is should fail, since CLNCHK bit is set",
                     " - Failed validation clean bit on mode page test"}),
              [](sim::Profile& p) { p.cleaningCheck = false; }),
    // The immediate REWIND held for 1.3 s.
    WithAnswer(Fault(VRK_KRT_SATA(Rewind), 6, "immediateHeld",
                     {" - Drive did not reply immediately, 1 second(s)", " - Failed validation of immediate bit test"}),
               DelayedOn({0x01, 0x01}, 1300)),
    // A cartridge that never ends its load (the one the operator inserts in the sub-test, the second
    // of the run): the poll ends with the watch's 300 s.
    [] {
        ObjectRun row = Fault(VRK_KRT_SATA(Misc), 182, "busyForEver",
                              {" - Drive is busy for longer than: 300 s.", " - Failed validation intermediate status test"});
        auto inserted = std::make_shared<int>(0);
        row.operatorSetup = [inserted](ScriptedOperator& op) { op.setPick([inserted](sim::CartridgeSpec&) { ++*inserted; }); };
        row.answer = PatchedReply({0x00}, [inserted](const sim::ScsiRequest&, sim::ScsiResult& res) {
            if (*inserted < 2) return;
            res.status = sim::status::kCheckCondition;
            res.sense.fill(0);
            res.sense[0] = 0x70;
            res.sense[7] = 0x16;
            res.sense[13] = 0x16;  // NO SENSE, operation in progress
            res.senseLength = 30;
        });
        // Fewer polls of the 300 s.
        row.tweak = [](sim::Profile& p) { p.timing.commandOverhead = 50ms; };
        return row;
    }(),
};

VRK_OBJECT_RUNS(KrtSataFaults, kFaultRuns);

}  // namespace
