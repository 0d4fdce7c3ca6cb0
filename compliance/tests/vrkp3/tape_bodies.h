// The VRK-P3 layer's own sub-tests of the tape commands: the WRITE(6) transfer lengths in fixed
// and variable mode, the READ(6) length permutations, the SPACE(6) count field, the LOAD UNLOAD
// byte 4 bits and the two ERASE sub-tests (long bit at BOT, away from BOT).
#pragma once

#include "compliance/tests/native_a/sub_test_frame.h"

namespace p3 {

// WRITE 7 and 8: "xfer length, Fixed-bit set" and "xfer length, Fixed-bit reset".
i16 WriteFixedLength(const SubTestContext& c, ui16 n);
i16 WriteVariableLength(const SubTestContext& c, ui16 n);
// READ 5 and 6: "cmd permutate 100" (96, 100, 104 bytes) and "cmd permutate 16K".
i16 ReadPermutate100(const SubTestContext& c, ui16 n);
i16 ReadPermutate16K(const SubTestContext& c, ui16 n);
// SPACE 7: "count field".
i16 SpaceCountField(const SubTestContext& c, ui16 n);
// LOAD UNLOAD 7: "byte #4 bits".
i16 LoadByte4Bits(const SubTestContext& c, ui16 n);
// ERASE 5 and 6: "long bit" and "issuing away from BOT".
i16 EraseLongBit(const SubTestContext& c, ui16 n);
i16 EraseAwayFromBot(const SubTestContext& c, ui16 n);

}  // namespace p3
