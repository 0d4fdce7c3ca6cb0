// PERSISTENT RESERVE IN on the VRK-M2: PersisresinM2ScsiMorvale and the SATA layer over it, which
// only waits for the drive (persistent reservations are not offered over the SATA bridge).
#pragma once

#include "compliance/tests/m2native/persisresout.h"
#include "compliance/tests/native_a/persisresin.h"

namespace m2 {
// The line before the second REGISTER of the generation test: the native layer names the
// registration, the KRT, VQ and Brix SCSI layers log the reservation's line there.
inline constexpr const char* kRegisterLine = " - Register initiator %d";
inline constexpr const char* kReserveLine = " - Reserve for initiator %d";
// The generation after REGISTER (+1), RESERVE, RELEASE and RESERVE (+0 each), CLEAR (+1) and a second
// REGISTER (+1), from the generation read first.
void GenerationBody(Steps& s, const char* secondRegisterLine = kRegisterLine);
// READ KEYS after the own initiator's REGISTER: one key, 8 bytes of additional length.
void ReadKeysLengthBody(Steps& s);
// READ RESERVATION after REGISTER (a new generation, no reservation) and after RESERVE (one
// descriptor of the test key, logical-unit scope, write exclusive).
void ReservationDescriptorBody(Steps& s);

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class PersisresinM2Overrides : public Base {
public:
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 Generation(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("generation"), [](Steps& s) { m2::GenerationBody(s); });
    }
    i16 ReadKeysLength(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES_PLAIN("add. len. read keys"), m2::ReadKeysLengthBody);
    }
    i16 ReservationDescriptor(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("res. desc. block"), m2::ReservationDescriptorBody);
    }
};

// The OEM SCSI layers' overrides: the second REGISTER of the generation test is announced with the
// reservation's line.
template <class Base>
class PersisresinM2OemOverrides : public PersisresinM2Overrides<Base> {
public:
    i16 Generation(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("generation"),
                       [](Steps& s) { m2::GenerationBody(s, m2::kReserveLine); });
    }
};
}  // namespace m2

class PersisresinM2ScsiMorvale : public m2::PersisresinM2Overrides<m2::ScsiLayer<PersisresinVrk3Morvale>> {};

template <class Scsi>
class PersisresinM2Sata : public m2::WaitOnlyLayer<Scsi> {};

class PersisresinM2SataMorvale : public PersisresinM2Sata<PersisresinM2ScsiMorvale> {};
