// The VRK-P3 layer's own READ ATTRIBUTE sub-tests over the drive's 40-attribute table: the volume
// and partition numbers, the three list service actions, the attribute values of every supported
// identifier, an unsupported first identifier, and the device and medium attributes before and
// after a load with 10 MB of traffic. The list lengths come from the test's attrListSizer.
#pragma once

#include "compliance/framework/utilities_family.h"
#include "compliance/tests/native_a/sub_test_frame.h"

namespace p3 {

i16 ReadattribVolumeNumber(const SubTestContext& c, ui16 n);      // 7
i16 ReadattribPartitionNumber(const SubTestContext& c, ui16 n);   // 8
i16 ReadattribVolumeList(const SubTestContext& c, ui16 n);        // 9
i16 ReadattribPartitionList(const SubTestContext& c, ui16 n);     // 10
i16 ReadattribAttributeList(const SubTestContext& c, ui16 n);     // 11
i16 ReadattribAttributeValues(const SubTestContext& c, ui16 n, attrListSizer* sizer);  // 12
i16 ReadattribUnsupported(const SubTestContext& c, ui16 n);       // 14
// 15 (device) and 16 (medium): the attributes before and after a load that wrote and read 10 MB.
i16 ReadattribDeviceAttributes(const SubTestContext& c, ui16 n, attrListSizer* sizer);
i16 ReadattribMediumAttributes(const SubTestContext& c, ui16 n, attrListSizer* sizer);

}  // namespace p3
