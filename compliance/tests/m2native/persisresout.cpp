#include "compliance/tests/m2native/persisresout.h"

#include "compliance/tests/m2native/allocation_walk.h"

namespace m2 {

void PersisresoutListLengthBody(Steps& s) {
    // 24, the one valid length, and 1 are never sent.
    const Lengths lengths = Lengths{}.add(0).range(2, 23).range(25, 255).doubling(256, 32768, 32768);
    for (ui32 n : lengths.values) {
        s.options(kCheckCondition);
        s.pass(SendCdb(WithLength(Cdb{10, {0x5F}}, 7, 2, n)));
        s.options(kGood);
        s.sense(0x05, 0x1A00);
        s.fieldPointer(7, 7);
    }
    s.hold(s.ctx.utils->PersResClearAll() != 1);
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
}

}  // namespace m2
