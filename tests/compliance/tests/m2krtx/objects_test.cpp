// Every VRK-M2 KRTX test object run as the suite runners run it, index 0 with the shipped exclusion
// file, on the KRTX drive of its interface: the SCSI layer on "VRK-M2/KRTX/SCSI", the SATA layer on
// "VRK-M2/KRTX/SATA" with ResetTester's interface 1, as the runners pass it.
#include "compliance/tests/m2krtx/erase.h"
#include "compliance/tests/m2krtx/glc.h"
#include "compliance/tests/m2krtx/inquiry.h"
#include "compliance/tests/m2krtx/internal.h"
#include "compliance/tests/m2krtx/load.h"
#include "compliance/tests/m2krtx/locate.h"
#include "compliance/tests/m2krtx/lockreel.h"
#include "compliance/tests/m2krtx/logsel.h"
#include "compliance/tests/m2krtx/medrmv.h"
#include "compliance/tests/m2krtx/misc.h"
#include "compliance/tests/m2krtx/modesel.h"
#include "compliance/tests/m2krtx/modesense.h"
#include "compliance/tests/m2krtx/persisresin.h"
#include "compliance/tests/m2krtx/persisresout.h"
#include "compliance/tests/m2krtx/read.h"
#include "compliance/tests/m2krtx/readattrib.h"
#include "compliance/tests/m2krtx/readblk.h"
#include "compliance/tests/m2krtx/readbuf.h"
#include "compliance/tests/m2krtx/readpos.h"
#include "compliance/tests/m2krtx/recdiag.h"
#include "compliance/tests/m2krtx/release.h"
#include "compliance/tests/m2krtx/repdensity.h"
#include "compliance/tests/m2krtx/repdevid.h"
#include "compliance/tests/m2krtx/repluns.h"
#include "compliance/tests/m2krtx/reserve.h"
#include "compliance/tests/m2krtx/rewind.h"
#include "compliance/tests/m2krtx/senddiag.h"
#include "compliance/tests/m2krtx/sense.h"
#include "compliance/tests/m2krtx/servo.h"
#include "compliance/tests/m2krtx/setdevid.h"
#include "compliance/tests/m2krtx/space.h"
#include "compliance/tests/m2krtx/system.h"
#include "compliance/tests/m2krtx/tur.h"
#include "compliance/tests/m2krtx/vscc.h"
#include "compliance/tests/m2krtx/vscd.h"
#include "compliance/tests/m2krtx/write.h"
#include "compliance/tests/m2krtx/writeattrib.h"
#include "compliance/tests/m2krtx/writebuf.h"
#include "compliance/tests/m2krtx/writeflmrk.h"
#include "tests/compliance/tests/m2krtx/krtx_rows.h"

namespace {

using namespace vrktest;

#define VRK_KRTX_SCSI(Stem) KrtxAll(#Stem "M2ScsiKrtx", Make<Stem##M2ScsiKrtx>, false)
#define VRK_KRTX_SATA(Stem) KrtxAll(#Stem "M2SataKrtx", Make<Stem##M2SataKrtx>, true)
#define VRK_KRTX_OBJECTS(Stem) VRK_KRTX_SCSI(Stem), VRK_KRTX_SATA(Stem)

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
    WholeTape(VRK_KRTX_SCSI(System)),
    WholeTape(VRK_KRTX_SATA(System)),
    VRK_KRTX_OBJECTS(Servo),
    VRK_KRTX_OBJECTS(Writeflmrk),
    VRK_KRTX_OBJECTS(Writebuf),
    VRK_KRTX_OBJECTS(Writeattrib),
    VRK_KRTX_OBJECTS(Write),
    VRK_KRTX_OBJECTS(Vscd),
    VRK_KRTX_OBJECTS(Tur),
    VRK_KRTX_OBJECTS(Space),
    VRK_KRTX_OBJECTS(Setdevid),
    VRK_KRTX_OBJECTS(Sense),
    VRK_KRTX_OBJECTS(Senddiag),
    VRK_KRTX_OBJECTS(Rewind),
    VRK_KRTX_OBJECTS(Repluns),
    VRK_KRTX_OBJECTS(Repdevid),
    VRK_KRTX_OBJECTS(Repdensity),
    VRK_KRTX_OBJECTS(Release),
    VRK_KRTX_OBJECTS(Recdiag),
    VRK_KRTX_OBJECTS(Readpos),
    VRK_KRTX_OBJECTS(Readbuf),
    VRK_KRTX_OBJECTS(Readblk),
    ReadRow(VRK_KRTX_SCSI(Read)),
    ReadRow(VRK_KRTX_SATA(Read)),
    VRK_KRTX_OBJECTS(Persisresout),
    VRK_KRTX_OBJECTS(Persisresin),
    VRK_KRTX_OBJECTS(Modesense),
    VRK_KRTX_OBJECTS(Modesel),
    VRK_KRTX_OBJECTS(Logsel),
    VRK_KRTX_OBJECTS(Locate),
    VRK_KRTX_OBJECTS(Internal),
    VRK_KRTX_OBJECTS(Inquiry),
    VRK_KRTX_OBJECTS(Vscc),
    VRK_KRTX_OBJECTS(Lockreel),
    VRK_KRTX_OBJECTS(Readattrib),
    MiscRun(VRK_KRTX_SCSI(Misc), false),
    MiscRun(VRK_KRTX_SATA(Misc), true),
    VRK_KRTX_OBJECTS(Medrmv),
    VRK_KRTX_OBJECTS(Load),
    VRK_KRTX_OBJECTS(Glc),
    VRK_KRTX_OBJECTS(Erase),
};

#undef VRK_KRTX_OBJECTS
#undef VRK_KRTX_SATA
#undef VRK_KRTX_SCSI

VRK_OBJECT_RUNS(KrtxObjects, kObjectRuns);

}  // namespace
