// PERSISTENT RESERVE IN on the VRK-M2: PersisresinM2ScsiMorvale and the SATA layer over it, which
// only waits for the drive (persistent reservations are not offered over the SATA bridge).
#pragma once

#include "compliance/tests/m2native/persisresout.h"
#include "compliance/tests/native_a/persisresin.h"

class PersisresinM2ScsiMorvale : public m2::ScsiLayer<PersisresinVrk3Morvale> {
public:
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

template <class Scsi>
class PersisresinM2Sata : public m2::WaitOnlyLayer<Scsi> {};

class PersisresinM2SataMorvale : public PersisresinM2Sata<PersisresinM2ScsiMorvale> {};
