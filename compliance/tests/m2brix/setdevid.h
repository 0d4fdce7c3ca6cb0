// SET DEVICE IDENTIFIER in the Brix personality of the VRK-M2: SetdevidM2ScsiBrix over the generation-3 Brix
// class and SetdevidM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/setdevid.h"
#include "compliance/tests/oem/plain.h"

class SetdevidM2ScsiBrix : public m2::SetdevidM2Overrides<brix::ScsiLayer<SetdevidVrk3Brix>> {
public:
    // Odd lengths up to 64 are taken over SCSI; the doubled lengths end at 2^30.
    i16 ParamListLength(ui16 n) override {
        return m2::Run(Context(), n, m2::kSetdevidListLengthLines,
                       [](Steps& s) { m2::SetdevidListLengthBody(s, false, 0x40000000u); });
    }
};

class SetdevidM2SataBrix : public SetdevidM2Sata<SetdevidM2ScsiBrix> {};
