/*
 * Runs the WRITE(6) transfer length checks with the F-bit set and reset, both over the lengths
 * from m2::WriteLengths().
 */
#include "compliance/tests/m2vq/write.h"

// With the F-bit set, the CDB's transfer length counts blocks.
i16 WriteM2ScsiVq::FixedLength(ui16 n) {
    return m2::Run(Context(), n,
                   {"Validating xfer length, F-bit set test", " - Passed validation xfer length, F-bit bit set test",
                    " - Failed validation xfer length, F-bit set test"},
                   [](Steps& s) { FixedLengthBody(s, m2::WriteLengths()); });
}

// With the F-bit reset, it is the byte length of a single block.
i16 WriteM2ScsiVq::VariableLength(ui16 n) {
    return m2::Run(Context(), n,
                   {"Validating xfer length, F-bit reset test", " - Passed validation xfer length, F-bit reset test",
                    " - Failed validation xfer length, F-bit reset test"},
                   [](Steps& s) { VariableLengthBody(s, m2::WriteLengths()); });
}
