// LOAD UNLOAD on the VRK-M2: LoadM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/immediate.h"
#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_b/load.h"

namespace m2 {
extern const ProperLunRow kLoadLun;
extern const generic::Row kLoadSataReserved;
extern const FlagLinkRow kLoadFlagLink;

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class LoadM2Overrides : public Base {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kLoadLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
};
}  // namespace m2

class LoadM2ScsiMorvale : public m2::LoadM2Overrides<m2::ScsiLayer<LoadVrk3Morvale>> {};

template <class Scsi>
class LoadM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override { return m2::SataReservedFields(this->Context(), n, m2::kLoadSataReserved); }
    i16 FlagLink(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::kLoadFlagLink); }
    i16 ImmediateBit(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kImmediateLines, m2::LoadImmediateBody);
    }
};

class LoadM2SataMorvale : public LoadM2Sata<LoadM2ScsiMorvale> {};
