/*
 * Takes one drive dump as subtest 0 once PrepareSubtest succeeds; another index returns true
 * without a dump.
 */
#include "zedaz/CommonZedaz/TestWriteDump.h"

#include "zedaz/CommonVal/Dump.h"

TestWriteDump::TestWriteDump(Tester& tester) {
    ModuleTester = &tester;
    subtestCount_ = 1;
}

bool TestWriteDump::RunSubtest(int index) {
    if (!PrepareSubtest()) return false;
    if (index != 0) return true;
    Dump dump;
    return dump.TakeDump();
}
