/*
 * Maps each transport outcome to a constant string that callers never free.
 */
#include "sim/target.h"

namespace sim {

// A value outside the enumerators, such as a cast 9, falls past the switch and gives "?", never
// null.
const char* transportName(Transport t) {
    switch (t) {
        case Transport::Delivered: return "delivered";
        case Transport::TimedOut: return "timed out";
        case Transport::Away: return "away";
        case Transport::Gone: return "gone";
        case Transport::Refused: return "refused";
    }
    return "?";
}

}  // namespace sim
