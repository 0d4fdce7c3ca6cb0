// PERSISTENT RESERVE IN in the Brix personality of the VRK-M2: PersisresinM2ScsiBrix over the generation-3 Brix
// class and PersisresinM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/persisresin.h"
#include "compliance/tests/oem/plain.h"

class PersisresinM2ScsiBrix : public brix::ScsiLayer<PersisresinVrk3Brix> {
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

class PersisresinM2SataBrix : public brix::MorvaleBanner<PersisresinM2Sata<PersisresinM2ScsiBrix>> {};
