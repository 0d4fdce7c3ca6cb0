#include "compliance/tests/native_b/lockreel.h"

i16 LockreelVrk3Morvale::RunSubTests(ui16*) {
    if (utils->WaitMediaReady(10000, 1, kWrittenMedia) == 1) return 1;
    return MissedErrorCheck();
}
