// Every VRK-M2 KRT SATA test object run as the suite runners run it, index 0 with the shipped
// exclusion file and the personality argument, on "VRK-M2/KRT/SATA" with ResetTester's interface 1;
// the sub-tests whose byte counts the runners' interface leaves unchecked, run with interface 0;
// the numbers the shipped exclusion file skips, run alone; and the persistent reservation classes,
// which only wait.
#include "compliance/tests/command_list.h"
#include "tests/compliance/tests/krt_m2/sata_classes.h"
#include "tests/compliance/tests/krt_m2/scsi_rows.h"

namespace {

using namespace vrktest;

#define VRK_KRT_SATA(Stem) #Stem "M2SataKrt", Make<Stem##M2SataKrt>

std::vector<ObjectRun> Rows() {
    std::vector<ObjectRun> v;
#define VRK_KRT_SATA_OBJECTS(Stem, stem, vrk2) v.push_back(CommandAll(#Stem, KrtAll(VRK_KRT_SATA(Stem), true), true));
    VRK_COMMAND_LIST(VRK_KRT_SATA_OBJECTS)
#undef VRK_KRT_SATA_OBJECTS
    return v;
}

// One number alone with ResetTester's interface 0: the SATA count checks compare what came back.
// (The LOG SENSE walk and the attribute lists of 0xCC and READ ATTRIBUTE are left out: their checks
// want an odd length past the whole answer one byte short, or an odd answer unpadded, which no
// bridge that moves even counts gives; under the runners' interface 1 those checks do not run.)
ObjectRun Counted(std::string name, std::function<ComplianceTest*()> make, ui16 index, std::vector<std::string> lines) {
    ObjectRun row = KrtAlone(std::move(name), std::move(make), true, index, Verdict::Pass, std::move(lines));
    row.name += "_counted";
    row.hostInterface = 0;
    return row;
}

const std::string kRounded = " - Device is forced to round alloc. length down";

const ObjectRun kCountedRuns[] = {
    Counted(VRK_KRT_SATA(Sense), 3, {kRounded, " - Passed validation of allocation length test"}),
    Counted(VRK_KRT_SATA(Inquiry), 5, {" - Passed validation of allocation length test"}),
    Counted(VRK_KRT_SATA(Recdiag), 5, {" - Device is forced to round down the alloc. len",
                                      " - Passed validation of allocation length test"}),
    Counted(VRK_KRT_SATA(Repdensity), 5, {" - Device is force to round down alloc. length",
                                         " - Passed validation of allocation length test"}),
    Counted(VRK_KRT_SATA(Repluns), 5, {" - Passed validation of allocation length test"}),
    Counted(VRK_KRT_SATA(Repdevid), 6, {" - Device is force to round alloc. length", " - Passed validation of alloc. length test"}),
    Counted(VRK_KRT_SATA(Readbuf), 8, {" - Anticipate rounding down of allocation length",
                                      " - Passed validation of allocation length test"}),
    Counted(VRK_KRT_SATA(Modesense), 14, {" - Verify we got back an even number of bytes",
                                         " - Passed validation of allocation length (CDB-6) test"}),
    Counted(VRK_KRT_SATA(Modesense), 15, {" - Verify we got back an even number of bytes",
                                         " - Passed validation of allocation length (CDB-10) test"}),
};

// The numbers of the shipped exclusion file under the keys these classes share: Readbuf 13 fails
// behind the bridge (it wants an odd length of the descriptor whole), Misc 183 on any drive whose
// wait ends with the tape ready.
const ObjectRun kExcludedRuns[] = {
    KrtAlone(VRK_KRT_SATA(Readbuf), true, 13, Verdict::Fail, kEchoDescOverSata),
    KrtAlone(VRK_KRT_SATA(Misc), true, 183, Verdict::Fail, kTapeReadyNotCalibrating),
};

// The persistent reservation classes: whatever number is asked for, the run waits for the medium
// and ends; no repair code is removed and no sub-test runs.
ObjectRun WaitOnly(std::string name, std::function<ComplianceTest*()> make, ui16 index) {
    ObjectRun row = KrtAlone(std::move(name), std::move(make), true, index);
    row.expectLines = {"Configured for:  VRK3 Morvale SA drive personality", "Waiting for media access ready state"};
    row.absentLines = {" - Remove Repair code via Send Diag. command", "***************** SUB-TEST"};
    return row;
}

const ObjectRun kWaitOnlyRuns[] = {
    WaitOnly(VRK_KRT_SATA(Persisresout), 5),
    WaitOnly(VRK_KRT_SATA(Persisresout), 0),
    WaitOnly(VRK_KRT_SATA(Persisresin), 8),
};

const std::vector<ObjectRun> kObjectRuns = Rows();

VRK_OBJECT_RUNS(KrtSataObjects, kObjectRuns);
VRK_OBJECT_RUNS(KrtSataCounted, kCountedRuns);
VRK_OBJECT_RUNS(KrtSataExcluded, kExcludedRuns);
VRK_OBJECT_RUNS(KrtSataWaitOnly, kWaitOnlyRuns);

}  // namespace
