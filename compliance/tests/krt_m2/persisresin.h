// PERSISTENT RESERVE IN in the KRT personality of the VRK-M2: PersisresinM2ScsiKrt over
// PersisresinVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/persisresin.h"
#include "compliance/tests/oem/plain.h"

class PersisresinM2ScsiKrt : public krt::ScsiLayer<PersisresinVrk3Krt> {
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
