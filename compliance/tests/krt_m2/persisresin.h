// PERSISTENT RESERVE IN in the KRT personality of the VRK-M2: PersisresinM2ScsiKrt over
// PersisresinVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/persisresin.h"
#include "compliance/tests/oem/plain.h"

class PersisresinM2ScsiKrt : public m2::PersisresinM2OemOverrides<krt::ScsiLayer<PersisresinVrk3Krt>> {};
