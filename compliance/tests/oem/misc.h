// The miscellaneous behaviour tests in the OEM layers. The KRT drive has a cleaning-check bit on
// its device configuration page (its class's sub-test 181) and answers BUSY to TEST UNIT READY for
// the whole of a cartridge's load and calibration (182); the native forms of both only pass.
#pragma once

#include "compliance/tests/native_b/misc.h"
#include "compliance/tests/oem/commands.h"

class MiscVrk3Krt : public oem::Krt<MiscVrk3Morvale, oem::kMisc> {
public:
    i16 CleanBitOnModePage(ui16 n) override;  // 181
    i16 IntermediateStatus(ui16 n) override;  // 182
};

using MiscVrk3Vq = oem::Vq<MiscVrk3Morvale, oem::kMisc>;
using MiscVrk3Brix = oem::Brix<MiscVrk3Morvale, oem::kMisc>;
