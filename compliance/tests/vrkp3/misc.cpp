/*
 * Builds the stage table on the first call and reuses it for later ones.
 */
#include "compliance/tests/vrkp3/misc.h"

i16 MiscP3Morvale::RunSubTests(ui16* index) {
    static const std::vector<staged::Stage<MiscVrk3Morvale>> kStages = Stages(false);
    return RunStages(static_cast<MiscVrk3Morvale*>(this), kStages, index, true);
}
