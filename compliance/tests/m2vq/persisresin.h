// PERSISTENT RESERVE IN in the VQ personality of the VRK-M2: PersisresinM2ScsiVq over PersisresinVrk3Vq, and
// PersisresinM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/persisresin.h"
#include "compliance/tests/krt_m2/sata_persisresout.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class PersisresinM2ScsiVq : public vq::ScsiLayer<PersisresinVrk3Vq> {
public:
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 Generation(ui16 n) override { return m2::Run(Context(), n, VRK_SUB_TEST_LINES("generation"), m2::GenerationBody); }
    i16 ReadKeysLength(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES_PLAIN("add. len. read keys"), m2::ReadKeysLengthBody);
    }
    i16 ReservationDescriptor(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("res. desc. block"), m2::ReservationDescriptorBody);
    }
};

// Over SATA the class only waits for the drive; its banner names the maker's personality, as the
// KRT one's does.
class PersisresinM2SataVq : public krt::NativeBanner<PersisresinM2Sata<PersisresinM2ScsiVq>> {};
