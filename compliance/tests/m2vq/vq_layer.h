// The VQ personality of the VRK-M2: each command's SCSI-layer class `<Cmd>M2ScsiVq` over the
// command's generation-3 VQ class `<Cmd>Vrk3Vq`, and its SATA-layer class `<Cmd>M2SataVq`, the
// native SATA layer's template over the VQ SCSI class (`TurM2Sata<TurM2ScsiVq>`).
//
// Over the VQ class the layer puts the family's helper objects in place of the base's (the base's
// utilities object deleted, then its sense checker, then the family's two made in the same order),
// the banner of the layer, and the sub-tests of the VRK-M2 layers: the native SCSI layer's bodies,
// some of them with the VQ drive's values (its second unit attention, its longer supported VPD
// page, its 176-byte error counter pages, its peripheral device and Zunt mode pages). The run loop
// is the generation-3 one: no repair code is removed, as the KRT layer does.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/m2_layer.h"

namespace vq {

// The configuration lines of the personality: most commands, and the attribute commands (write
// attribute, the vendor-specific pair, read attribute), which keep the generation-2 line.
inline constexpr char kVrk3Vq[] = "Configured for:  VRK3 VQ SA drive personality";
inline constexpr char kVrk2Vq[] = "Configured for:  VRK2 VQ SA drive personality";

// The SCSI layer over a command's generation-3 VQ class. The SATA layer over it logs kConfiguredFor.
// As in the KRT layer, an allocation of the family's helpers that gave no memory raises the
// out-of-memory exception rather than leave a member empty for the first sub-test to fall over.
template <class Vq, const char* Config = kVrk3Vq, const char* Program = m2::kScsiProgram>
class ScsiLayer : public m2::ScsiLayer<Vq, Config, Program> {
public:
    ScsiLayer() { krt::RequireHelpers(*this); }
};

}  // namespace vq
