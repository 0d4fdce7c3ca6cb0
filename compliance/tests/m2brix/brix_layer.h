// The Brix personality of the VRK-M2: each command's SCSI-layer class `<Cmd>M2ScsiBrix` over the
// generation-3 Brix class `<Cmd>Vrk3Brix`, and its SATA-layer class `<Cmd>M2SataBrix`, the native
// SATA layer's template instantiated over the Brix SCSI class (`TurM2Sata<TurM2ScsiBrix>`).
//
// The SCSI classes install the family's helpers and print the family's banner with the Brix
// configuration line; their sub-tests are the native VRK-M2 SCSI layer's, called with the Brix
// drive's values (which are the native ones but where a header says otherwise). The validation
// files ("<stem>Vrk3Brix.val"), exclusion keys and run loops are those of the generation-3 Brix
// classes, so the sub-tests that the Brix generation 3 replaces (INQUIRY's page lists) run here too.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"

namespace brix {

inline constexpr char kVrk3Brix[] = "Configured for:  VRK3 Brix SA drive personality";
// The attribute commands (write attribute, the vendor-specific pair, read attribute).
inline constexpr char kVrk2Brix[] = "Configured for:  VRK2 Brix SA drive personality";

template <class Base, const char* Config = kVrk3Brix, const char* Program = m2::kScsiProgram>
using ScsiLayer = m2::ScsiLayer<Base, Config, Program>;

// The persistent reservation classes of the SATA layer name the native personality.
template <class Sata>
class MorvaleBanner : public Sata {
public:
    CString PrintHeader() override { return this->NativeHeader(m2::kSataProgram, m2::kVrk3Morvale); }
};

}  // namespace brix
