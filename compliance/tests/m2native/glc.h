// The WORM media tests on the VRK-M2: the SCSI layer keeps the generation-3 sub-tests, which reach
// the medium type with READ and WRITE ATTRIBUTE; the SATA layer runs the same five over the
// vendor-specific pair 0xCC and 0xCD.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_b/glc.h"

class GlcM2ScsiMorvale : public m2::ScsiLayer<GlcVrk3Morvale> {};

template <class Scsi>
class GlcM2Sata : public m2::SataLayer<Scsi> {
protected:
    const attr::Command& AttributeCommand() const override { return attr::kVendorAttribute; }
};

class GlcM2SataMorvale : public GlcM2Sata<GlcM2ScsiMorvale> {};
