// LOAD UNLOAD in the KRT personality of the VRK-M2 over SATA: LoadM2SataKrt, the native SATA layer
// over LoadM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/load.h"

class LoadM2SataKrt : public LoadM2Sata<LoadM2ScsiKrt> {};
