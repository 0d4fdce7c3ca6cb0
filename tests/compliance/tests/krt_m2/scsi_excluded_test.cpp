// The numbers the test-only exclusion file lists for the generation-3 classes (another initiator, an
// identify-message LUN, a linked command, a bus message) that the KRT SCSI layer makes runnable on
// the virtual drive, each run alone as a runner runs one number: each must pass, with its pass line.
// (Its not-mapped numbers are run by the class table's test.)
#include "tests/compliance/tests/krt_m2/scsi_classes.h"
#include "tests/compliance/tests/krt_m2/scsi_rows.h"

namespace {

using namespace vrktest;

#define VRK_ALONE(Stem, index, ...) KrtAlone(#Stem "M2ScsiKrt", Make<Stem##M2ScsiKrt>, false, index, Verdict::Pass, {__VA_ARGS__})

const std::string kLun = " - Passed validation of proper LUN operating test";

const ObjectRun kExcludedRuns[] = {
    // The LUN field of byte 1, ignored for LUN 0 to 7.
    VRK_ALONE(Writeflmrk, 1, kLun),
    VRK_ALONE(Writebuf, 1, kLun),
    VRK_ALONE(Writeattrib, 1, "Validating proper LUN operating test", kLun),
    VRK_ALONE(Write, 1, kLun),
    VRK_ALONE(Vscd, 1, kLun),
    VRK_ALONE(Tur, 1, " - LUN = 7 should be ignored", kLun),
    VRK_ALONE(Space, 1, kLun),
    VRK_ALONE(Sense, 1, kLun),
    VRK_ALONE(Senddiag, 1, kLun),
    VRK_ALONE(Rewind, 1, kLun),
    VRK_ALONE(Reserve, 1, kLun),
    VRK_ALONE(Release, 1, " - Passed validation of proper LUN (CDB-6) test"),
    VRK_ALONE(Recdiag, 1, kLun),
    VRK_ALONE(Readpos, 1, kLun),
    VRK_ALONE(Readbuf, 1, kLun),
    VRK_ALONE(Readblk, 1, kLun),
    VRK_ALONE(Read, 1, kLun),
    VRK_ALONE(Modesense, 1, " - Passed validation of proper LUN (CDB-6) operating test"),
    VRK_ALONE(Modesense, 2, " - Passed validation of proper LUN (CDB-10) operating test"),
    VRK_ALONE(Modesel, 1, " - Get hdr and block data", " - Passed validation of proper LUN (CDB-6) operating test"),
    VRK_ALONE(Modesel, 2, " - Passed validation of proper LUN (CDB-10) operating test"),
    VRK_ALONE(Logsense, 1, kLun),
    VRK_ALONE(Logsel, 1, kLun),
    VRK_ALONE(Locate, 1, kLun),
    VRK_ALONE(Inquiry, 2, kLun),
    VRK_ALONE(Vscc, 1, kLun),
    VRK_ALONE(Readattrib, 1, kLun),
    VRK_ALONE(Medrmv, 1, kLun),
    VRK_ALONE(Load, 1, kLun),
    VRK_ALONE(Erase, 1, kLun),
    // The other initiators' parts replaced by the host's own.
    VRK_ALONE(Writebuf, 11, " - Passed validation of echo buffer mode test"),
    VRK_ALONE(Tur, 5, " - OPERATION_IN_PROGRESS no longer reported", " - Passed validation of unit attention initiators test"),
    VRK_ALONE(Readbuf, 12, " - Passed validation of echo buffer mode test"),
    VRK_ALONE(Persisresin, 7, " - Passed validation of generation test"),
    VRK_ALONE(Persisresin, 8, " - Passed validation add. len. read keys test"),
    VRK_ALONE(Persisresin, 9, " - Passed validation of res. desc. block test"),
    VRK_ALONE(Senddiag, 5, " - Reserve the drive for initiator #7", " - Passed validation of reservation conflict test"),
    VRK_ALONE(Recdiag, 6, " - Passed validation of reservation conflict test"),
    VRK_ALONE(Reserve, 14, " - Passed validation of remian in effect test"),
    VRK_ALONE(Repluns, 5, " - Passed validation of allocation length test"),
    VRK_ALONE(Repdevid, 6, " - Passed validation of alloc. length test"),
    VRK_ALONE(Medrmv, 6, " - Prevent for KRT means prevent button eject only", " - Passed validation of prevent bit test"),
    VRK_ALONE(Medrmv, 7, " - Passed validation of reset conditions test"),
    VRK_ALONE(Misc, 181, " - This rewind is should fail, since a reload occured", " - Wait for cleaning to be completed...",
              " - Passed validation clean bit on mode page test"),
    VRK_ALONE(Modesense, 10, " - Passed validation of PC field (CDB-6) test"),
    VRK_ALONE(Modesense, 11, " - Passed validation of PC field (CDB-10) test"),
    VRK_ALONE(Modesel, 22, " - Passed val. of RLEC bit comparison test"),
    VRK_ALONE(Modesel, 23, " - Passed val. of RLEC bit max. value test"),
    VRK_ALONE(Logsense, 16, " - Passed validation of tape alert params test"),
    VRK_ALONE(Logsel, 6, " - Passed validation of PCR bit test"),
    VRK_ALONE(Logsel, 8, " - Passed validation of PC field test"),
    VRK_ALONE(Logsel, 9, " - Passed validation of hard reset test"),
};

#undef VRK_ALONE

VRK_OBJECT_RUNS(KrtScsiExcluded, kExcludedRuns);

}  // namespace
