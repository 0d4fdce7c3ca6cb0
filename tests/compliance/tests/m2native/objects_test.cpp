// Every VRK-M2 native test object run as the suite runners run it, index 0 with the shipped
// exclusion file, on the virtual drive of its interface: the SCSI layer on "VRK-M2", the SATA layer
// on "VRK-M2/MORVALE/SATA" with ResetTester's interface 1, as the runners pass it.
#include "compliance/tests/m2native/erase.h"
#include "compliance/tests/m2native/glc.h"
#include "compliance/tests/m2native/inquiry.h"
#include "compliance/tests/m2native/internal.h"
#include "compliance/tests/m2native/load.h"
#include "compliance/tests/m2native/locate.h"
#include "compliance/tests/m2native/lockreel.h"
#include "compliance/tests/m2native/medrmv.h"
#include "compliance/tests/m2native/misc.h"
#include "compliance/tests/m2native/readattrib.h"
#include "compliance/tests/m2native/readblk.h"
#include "compliance/tests/m2native/readbuf.h"
#include "compliance/tests/m2native/readpos.h"
#include "compliance/tests/m2native/recdiag.h"
#include "compliance/tests/m2native/release.h"
#include "compliance/tests/m2native/repdensity.h"
#include "compliance/tests/m2native/repdevid.h"
#include "compliance/tests/m2native/repluns.h"
#include "compliance/tests/m2native/reserve.h"
#include "compliance/tests/m2native/rewind.h"
#include "compliance/tests/m2native/senddiag.h"
#include "compliance/tests/m2native/sense.h"
#include "compliance/tests/m2native/servo.h"
#include "compliance/tests/m2native/setdevid.h"
#include "compliance/tests/m2native/space.h"
#include "compliance/tests/m2native/system.h"
#include "compliance/tests/m2native/writebuf.h"
#include "compliance/tests/m2native/write.h"
#include "compliance/tests/m2native/read.h"
#include "compliance/tests/m2native/persisresout.h"
#include "compliance/tests/m2native/persisresin.h"
#include "compliance/tests/m2native/logsense.h"
#include "compliance/tests/m2native/logsel.h"
#include "compliance/tests/m2native/tur.h"
#include "compliance/tests/m2native/vscc.h"
#include "compliance/tests/m2native/vscd.h"
#include "compliance/tests/m2native/writeattrib.h"
#include "compliance/tests/m2native/writeflmrk.h"
#include "tests/compliance/tests/m2native/m2_rows.h"

namespace {

using namespace vrktest;

// A run of all on the SCSI drive, and one on the SATA drive.
ObjectRun Scsi(std::string name, std::function<ComplianceTest*()> make) {
    return {.name = std::move(name) + "_all", .make = std::move(make), .steps = {{0, Verdict::Pass}},
            .exclusions = Exclusions::Shipped};
}
ObjectRun Sata(std::string name, std::function<ComplianceTest*()> make) {
    ObjectRun row = Scsi(std::move(name), std::move(make));
    row.profile = kSata;
    return row;
}

#define VRK_M2_OBJECTS(Stem) Scsi(#Stem "M2ScsiMorvale", Make<Stem##M2ScsiMorvale>), Sata(#Stem "M2SataMorvale", Make<Stem##M2SataMorvale>)

// The System objects write to the end of a 2 GiB cartridge (the drive test writes 1.97 GB before
// early warning).
ObjectRun WholeTape(ObjectRun row) {
    row.cartridge = TwoGigabytes;
    return row;
}

// READ(6)'s permutations write their blocks from successive parts of the write buffer: the storage
// stack's own 1 MiB adapter lets the tester's pointers advance.
ObjectRun ReadRow(ObjectRun row) {
    row.maxTransfer = 0x100000;
    return row;
}

const ObjectRun kObjectRuns[] = {
    WholeTape(Scsi("SystemM2ScsiMorvale", Make<SystemM2ScsiMorvale>)),
    WholeTape(Sata("SystemM2SataMorvale", Make<SystemM2SataMorvale>)),
    VRK_M2_OBJECTS(Servo),
    VRK_M2_OBJECTS(Writeflmrk),
    VRK_M2_OBJECTS(Writebuf),
    Scsi("WriteattribM2ScsiMorvale", Make<WriteattribM2ScsiMorvale>),
    VRK_M2_OBJECTS(Write),
    Scsi("VscdM2ScsiMorvale", Make<VscdM2ScsiMorvale>),
    VRK_M2_OBJECTS(Tur),
    VRK_M2_OBJECTS(Space),
    VRK_M2_OBJECTS(Setdevid),
    VRK_M2_OBJECTS(Sense),
    VRK_M2_OBJECTS(Senddiag),
    VRK_M2_OBJECTS(Rewind),
    VRK_M2_OBJECTS(Repluns),
    VRK_M2_OBJECTS(Repdevid),
    VRK_M2_OBJECTS(Repdensity),
    VRK_M2_OBJECTS(Release),
    VRK_M2_OBJECTS(Recdiag),
    VRK_M2_OBJECTS(Readpos),
    VRK_M2_OBJECTS(Readbuf),
    VRK_M2_OBJECTS(Readblk),
    ReadRow(Scsi("ReadM2ScsiMorvale", Make<ReadM2ScsiMorvale>)),
    ReadRow(Sata("ReadM2SataMorvale", Make<ReadM2SataMorvale>)),
    VRK_M2_OBJECTS(Persisresout),
    Sata("PersisresinM2SataMorvale", Make<PersisresinM2SataMorvale>),
    VRK_M2_OBJECTS(Locate),
    VRK_M2_OBJECTS(Internal),
    Scsi("InquiryM2ScsiMorvale", Make<InquiryM2ScsiMorvale>),
    VRK_M2_OBJECTS(Vscc),
    VRK_M2_OBJECTS(Lockreel),
    MiscRun(Scsi("MiscM2ScsiMorvale", Make<MiscM2ScsiMorvale>), false),
    MiscRun(Sata("MiscM2SataMorvale", Make<MiscM2SataMorvale>), true),
    Scsi("ReadattribM2ScsiMorvale", Make<ReadattribM2ScsiMorvale>),
    VRK_M2_OBJECTS(Medrmv),
    VRK_M2_OBJECTS(Load),
    VRK_M2_OBJECTS(Glc),
    VRK_M2_OBJECTS(Erase),
};

#undef VRK_M2_OBJECTS

VRK_OBJECT_RUNS(M2Objects, kObjectRuns);

}  // namespace
