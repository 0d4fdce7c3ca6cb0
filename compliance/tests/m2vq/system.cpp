/*
 * Runs a permutation worker as one sub-test, its three log lines built around the caller's
 * wording.
 */
#include "compliance/tests/m2vq/system.h"

i16 SystemM2ScsiVq::Permutations(ui16 n, const char* what, m2::PermutationWorker worker) {
    // With what = "write" the title reads "Verify write permutations test".
    const CString title = CString("Verify ") + what + " permutations test";
    const CString pass = CString(" - Passed validation ") + what + " permutations test";
    const CString fail = CString(" - Failed validation ") + what + " permutations test";
    return m2::Run(Context(), n, {title, pass, fail},
                   [this, worker](Steps& s) { m2::PermutationBody(s, *this, worker); });
}
