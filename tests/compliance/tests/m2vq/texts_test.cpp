// The VQ layers' own texts in the bodies they share with the native layers: the generation test
// announces its second registration with the reservation's line, and the SATA attribute classes'
// partition sweeps name each partition number (where the native SATA layer logs no line for it, nor
// the SCSI read attribute class, and the SCSI write attribute class logs the volume line).
#include "tests/compliance/tests/m2vq/vq_rows.h"

namespace {

using namespace vrktest;

class VqTexts : public ObjectRunFixture {};

TEST_F(VqTexts, TheGenerationTestAnnouncesItsSecondRegistrationAsAReservation) {
    runRow(VqAlone("PersisresinM2ScsiVq", Make<PersisresinM2ScsiVq>, false, 7));
    ExpectGenerationLines(log(), 1, 3);
}

// The partition number sweep of each attribute class and the line it logs for each number.
struct Sweep {
    const char* name;
    ComplianceTest* (*make)();
    bool sata;
    ui16 index;
    const char* line;
};

const Sweep kSweeps[] = {
    {"ReadattribM2SataVq", Make<ReadattribM2SataVq>, true, 8, kPartitionSweepLine},
    {"WriteattribM2SataVq", Make<WriteattribM2SataVq>, true, 7, kPartitionSweepLine},
    {"ReadattribM2ScsiVq", Make<ReadattribM2ScsiVq>, false, 8, nullptr},
    {"WriteattribM2ScsiVq", Make<WriteattribM2ScsiVq>, false, 7, kVolumeSweepLine},
};

TEST_F(VqTexts, ThePartitionSweepsLogTheirLayersLineForEachNumber) {
    for (const Sweep& w : kSweeps) {
        SCOPED_TRACE(w.name);
        TearDown();
        SetUp();
        runRow(VqAlone(w.name, w.make, w.sata, w.index));
        ExpectPartitionSweepLines(log(), w.line);
    }
}

}  // namespace
