// The KRT personality of the VRK-M2: each command's SCSI-layer class `<Cmd>M2ScsiKrt` over the
// command's generation-3 KRT class `<Cmd>Vrk3Krt`, which keeps its run wrapper (the repair code
// removed before every run), its validation file and its own sub-tests; the SATA-layer classes
// `<Cmd>M2SataKrt` derive from these.
//
// Over the KRT class the layer puts the family's helper objects in place of the base's (the base's
// utilities object deleted, then its sense checker, then the family's two made in the same order),
// the banner of the layer, and the sub-tests of the VRK-M2 layers: the native SCSI layer's bodies
// called with the KRT drive's values, and a few bodies of the KRT drive's own (krt_bodies.h).
#pragma once

#include "compliance/tests/m2native/m2_layer.h"

namespace krt {

// The configuration lines of the personality: most commands, and the attribute commands (write
// attribute, the vendor-specific pair, read attribute), which keep the generation-2 line.
inline constexpr char kVrk3Krt[] = "Configured for:  VRK3 KRT SA drive personality";
inline constexpr char kVrk2Krt[] = "Configured for:  VRK2 KRT SA drive personality";

// The family's helpers must both be there: a sub-test reaches every wait, page, dump and sense
// check through them, so an allocation that gave no memory raises the out-of-memory exception
// here rather than leave a member empty for the first sub-test to fall over.
void RequireHelpers(const NativeTest& t);

// The SCSI layer over a command's generation-3 KRT class. A SATA layer over it logs kConfiguredFor.
template <class Krt, const char* Config = kVrk3Krt, const char* Program = m2::kScsiProgram>
class ScsiLayer : public m2::ScsiLayer<Krt, Config, Program> {
public:
    ScsiLayer() { RequireHelpers(*this); }
};

}  // namespace krt
