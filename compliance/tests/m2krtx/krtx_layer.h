// The KRTX personality of the VRK-M2: each command's SCSI-layer class `<Cmd>M2ScsiKrtx` over the
// native SCSI-layer class `<Cmd>M2ScsiMorvale`, and its SATA-layer class `<Cmd>M2SataKrtx`, the native
// SATA layer's template instantiated over the KRTX SCSI class (`TurM2Sata<TurM2ScsiKrtx>`), so that
// both personalities' SATA classes run the same sub-tests.
//
// The layer changes only the banner's configuration line and the validation file; the runners,
// exclusion keys ("Vrk3Morvale.exc") and sub-tests are the native ones. Nothing is sent to the drive
// before the inherited runner's media wait (no repair code is removed, as the KRT layer does).
#pragma once

#include <algorithm>
#include <cstddef>

#include "compliance/tests/m2native/m2_layer.h"

namespace krtx {

inline constexpr char kVrk3Krtx[] = "Configured for:  VRK3 KRTX SA drive personality";
// The attribute commands (write attribute, the vendor-specific pair, read attribute).
inline constexpr char kVrk2Krtx[] = "Configured for:  VRK2 KRTX SA drive personality";

// A validation file name as a template argument ("turVrk3KRTX.val").
template <std::size_t N>
struct FileName {
    constexpr FileName(const char (&name)[N]) { std::copy_n(name, N, text); }
    char text[N];
};

// The KRTX SCSI layer over a native SCSI-layer class: the native class's test line with the KRTX
// configuration line, and the KRTX validation file, which the SATA class over it names too.
template <class Native, FileName File, const char* Config = kVrk3Krtx>
class ScsiLayer : public Native {
public:
    CString PrintHeader() override { return this->NativeHeader(Native::kProgram, Config); }
    const char* GetValidationFileName() override { return File.text; }
    static constexpr const char* kConfiguredFor = Config;
};

}  // namespace krtx
