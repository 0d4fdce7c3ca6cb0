#include "compliance/tests/native_a/field_checks.h"

void ExpectReceived(const Steps& s, ui32 expected, const char* line) {
    const ui32 got = get_f_stats("BR");
    if (got == expected) return;
    log_msg(line, got, expected, expected);
    s.fail();
}
