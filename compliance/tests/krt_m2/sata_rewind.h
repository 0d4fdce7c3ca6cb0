// REWIND in the KRT personality of the VRK-M2 over SATA: RewindM2SataKrt, the native SATA layer
// over RewindM2ScsiKrt; its immediate bit test buffers 5,000 blocks of 64 KiB first.
#pragma once

#include "compliance/tests/krt_m2/rewind.h"

class RewindM2SataKrt : public RewindM2Sata<RewindM2ScsiKrt> {};
