// PERSISTENT RESERVE IN in the KRT personality of the VRK-M2 over SATA: PersisresinM2SataKrt, the
// native SATA layer over PersisresinM2ScsiKrt, which only waits for the medium, with the native
// configuration line (sata_persisresout.h).
#pragma once

#include "compliance/tests/krt_m2/persisresin.h"
#include "compliance/tests/krt_m2/sata_persisresout.h"

class PersisresinM2SataKrt : public krt::NativeBanner<PersisresinM2Sata<PersisresinM2ScsiKrt>> {};
