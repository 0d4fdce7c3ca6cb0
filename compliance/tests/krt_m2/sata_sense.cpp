#include "compliance/tests/krt_m2/sata_sense.h"

#include "compliance/tests/krt_m2/sata_rows.h"

namespace krt {

// Made on first use: the native row is a constant of another file.
const generic::Row& SenseSataReserved() {
    static const generic::Row row = WithAllocation(m2::kSenseSataReserved, 4, kSenseBytes);
    return row;
}

}  // namespace krt

i16 SenseM2SataKrt::ReservedFields(ui16 n) { return m2::SataReservedFields(Context(), n, krt::SenseSataReserved()); }

i16 SenseM2SataKrt::AllocationLength(ui16 n) {
    return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                   [](Steps& s) { m2::SenseAllocationBody(s, m2::Rule::Rounded, krt::kSenseBytes); });
}

i16 SenseM2SataKrt::FlagLink(ui16 n) { return m2::FlagLink(Context(), n, m2::FlagLinkOf(krt::SenseSataReserved())); }
