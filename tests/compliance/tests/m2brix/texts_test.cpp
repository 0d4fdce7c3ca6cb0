// The Brix layers' own texts in the bodies they share with the native layers: the generation test
// announces its second registration with the reservation's line, and the SATA attribute classes'
// partition sweeps name each partition number (where the native SATA layer logs no line for it, nor
// the SCSI read attribute class, and the SCSI write attribute class logs the volume line).
#include "tests/compliance/tests/m2brix/brix_rows.h"

namespace {

using namespace vrktest;

class BrixTexts : public ObjectRunFixture {};

TEST_F(BrixTexts, TheGenerationTestAnnouncesItsSecondRegistrationAsAReservation) {
    runRow(BrixRun("PersisresinM2ScsiBrix_7", Make<PersisresinM2ScsiBrix>, false, 7));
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
    {"ReadattribM2SataBrix", Make<ReadattribM2SataBrix>, true, 8, kPartitionSweepLine},
    {"WriteattribM2SataBrix", Make<WriteattribM2SataBrix>, true, 7, kPartitionSweepLine},
    {"ReadattribM2ScsiBrix", Make<ReadattribM2ScsiBrix>, false, 8, nullptr},
    {"WriteattribM2ScsiBrix", Make<WriteattribM2ScsiBrix>, false, 7, kVolumeSweepLine},
};

TEST_F(BrixTexts, ThePartitionSweepsLogTheirLayersLineForEachNumber) {
    for (const Sweep& w : kSweeps) {
        SCOPED_TRACE(w.name);
        TearDown();
        SetUp();
        runRow(BrixRun(std::string(w.name) + "_" + std::to_string(w.index), w.make, w.sata, w.index));
        ExpectPartitionSweepLines(log(), w.line);
    }
}

}  // namespace
