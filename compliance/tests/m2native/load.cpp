/*
 * Supplies the command rows that the LOAD UNLOAD sub-tests for LUN, reserved fields and flag and
 * link bits run from.
 */
#include "compliance/tests/m2native/load.h"

namespace m2 {

const ProperLunRow kLoadLun{.cdb = MakeCdb6(0x1B, 0, 0, 0, 0x01, 0)};
// The LOAD bit stays set throughout.
const generic::Row kLoadSataReserved{
    .cdb = MakeCdb6(0x1B, 0, 0, 0, 0x01, 0),
    .reserved = {{1, 0x1E}, {2, 0xFF}, {3, 0xFF}, {4, 0xF0}},
    .reservedTexts = {.fail = " - Failed validation of reserved fields test"},
};
// LoadM2Sata passes this row as it stands, without deriving it through FlagLinkOf.
const FlagLinkRow kLoadFlagLink{.cdb = MakeCdb6(0x1B, 0, 0, 0, 0x01, 0),
                                .lines = VRK_SUB_TEST_LINES("flag & link bits"),
                                .ignoredLine = false};

}  // namespace m2
