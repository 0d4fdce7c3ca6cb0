// REQUEST SENSE in the KRT personality of the VRK-M2 over SATA: SenseM2SataKrt, the native SATA
// layer over SenseM2ScsiKrt with the KRT drive's 44 bytes of sense data: asked for in the reserved
// fields and flag & link tests, swept to 49 in the allocation length test.
#pragma once

#include "compliance/tests/krt_m2/sense.h"

namespace krt {
const generic::Row& SenseSataReserved();
}  // namespace krt

class SenseM2SataKrt : public SenseM2Sata<SenseM2ScsiKrt> {
public:
    i16 ReservedFields(ui16 n) override;    // 2
    i16 AllocationLength(ui16 n) override;  // 3
    i16 FlagLink(ui16 n) override;          // 5
};
