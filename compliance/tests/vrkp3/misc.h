// The miscellaneous drive behaviours on the VRK-P3: the generation-3 run groups and waits, with no
// banner and no index for the cleaning-rejection wait (50). The media kinds of groups 4 to 8 have
// no operator prompt on this drive, so their waits pass only with a cartridge already loaded.
#pragma once

#include "compliance/tests/m2native/misc.h"
#include "compliance/tests/vrkp3/p3_layer.h"

class MiscP3Morvale : public p3::Layer<MiscM2ScsiMorvale, "Misc"> {
public:
    i16 RunSubTests(ui16* index) override;
};
class MiscP3Vq : public p3::Vq<MiscP3Morvale> {};
