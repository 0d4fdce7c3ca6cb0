// The VRK-P3 classes as rows for the tests: the exclusion key and both personalities' objects.
#pragma once

#include "compliance/tests/vrkp3/classes.h"
#include "tests/compliance/framework/object_run_fixture.h"

namespace p3test {

inline constexpr char kNativeProfile[] = "VRK-P3";
inline constexpr char kVqProfile[] = "VRK-P3/VQ/SCSI";

struct P3Class {
    const char* key;
    ComplianceTest* (*native)();
    ComplianceTest* (*vq)();
};

#define VRK_P3_CLASS(Stem) {#Stem, vrktest::Make<Stem##P3Morvale>, vrktest::Make<Stem##P3Vq>}

// The classes whose sub-tests are inherited or of the shared kinds.
inline const P3Class kFrameClasses[] = {
    VRK_P3_CLASS(System),      VRK_P3_CLASS(Servo),       VRK_P3_CLASS(Writeflmrk), VRK_P3_CLASS(Writebuf),
    VRK_P3_CLASS(Writeattrib), VRK_P3_CLASS(Sense),       VRK_P3_CLASS(Senddiag),   VRK_P3_CLASS(Rewind),
    VRK_P3_CLASS(Reserve),     VRK_P3_CLASS(Repluns),     VRK_P3_CLASS(Repdevid),   VRK_P3_CLASS(Release),
    VRK_P3_CLASS(Recdiag),     VRK_P3_CLASS(Readpos),     VRK_P3_CLASS(Readbuf),    VRK_P3_CLASS(Persisresout),
    VRK_P3_CLASS(Persisresin), VRK_P3_CLASS(Modesense),   VRK_P3_CLASS(Modesel),    VRK_P3_CLASS(Logsel),
    VRK_P3_CLASS(Locate),      VRK_P3_CLASS(Internal),    VRK_P3_CLASS(Lockreel),   VRK_P3_CLASS(Misc),
    VRK_P3_CLASS(Medrmv),      VRK_P3_CLASS(Glc),
};

// Every class, in the order of the class table.
inline const P3Class kAllClasses[] = {
    VRK_P3_CLASS(System),     VRK_P3_CLASS(Servo),      VRK_P3_CLASS(Writeflmrk),   VRK_P3_CLASS(Writebuf),
    VRK_P3_CLASS(Writeattrib), VRK_P3_CLASS(Write),     VRK_P3_CLASS(Tur),          VRK_P3_CLASS(Space),
    VRK_P3_CLASS(Setdevid),   VRK_P3_CLASS(Sense),      VRK_P3_CLASS(Senddiag),     VRK_P3_CLASS(Rewind),
    VRK_P3_CLASS(Reserve),    VRK_P3_CLASS(Repluns),    VRK_P3_CLASS(Repdevid),     VRK_P3_CLASS(Repdensity),
    VRK_P3_CLASS(Release),    VRK_P3_CLASS(Recdiag),    VRK_P3_CLASS(Readpos),      VRK_P3_CLASS(Readbuf),
    VRK_P3_CLASS(Readblk),    VRK_P3_CLASS(Read),       VRK_P3_CLASS(Persisresout), VRK_P3_CLASS(Persisresin),
    VRK_P3_CLASS(Modesense),  VRK_P3_CLASS(Modesel),    VRK_P3_CLASS(Logsense),     VRK_P3_CLASS(Logsel),
    VRK_P3_CLASS(Locate),     VRK_P3_CLASS(Internal),   VRK_P3_CLASS(Inquiry),      VRK_P3_CLASS(Lockreel),
    VRK_P3_CLASS(Readattrib), VRK_P3_CLASS(Misc),       VRK_P3_CLASS(Medrmv),       VRK_P3_CLASS(Load),
    VRK_P3_CLASS(Glc),        VRK_P3_CLASS(Erase),
};

// A cartridge that holds the rewind test's 31,000 blocks of 64 KiB and the System tests' writes
// to the end of the tape.
inline void TwoGigabytes(sim::CartridgeSpec& c) { c.capacityBytes = uint64_t(2) << 30; }

// A class's run of all as the object runs have it: the whole-tape writers on a 2 GiB cartridge;
// the misc groups end at the wait of group 4, whose media kind the drive's prompt does not know.
inline vrktest::ObjectRun P3All(const std::string& key, vrktest::ObjectRun row) {
    if (key == "System" || key == "Rewind") row.cartridge = TwoGigabytes;
    if (key == "Misc") {
        row.loaded = false;
        row.steps = {{0, vrktest::Verdict::Fail}};
        row.expectLines = {" - Eject any tape, then ask for a special tape"};
        row.absentLines = {"***************** SUB-TEST (50) *****************",
                           "***************** SUB-TEST (70) *****************"};
    }
    return row;
}

}  // namespace p3test
