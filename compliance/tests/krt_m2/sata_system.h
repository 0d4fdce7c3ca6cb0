// The system test in the KRT personality of the VRK-M2 over SATA: SystemM2SataKrt, the native SATA
// layer over SystemM2ScsiKrt; its sub-tests 15 and 16 write and read the whole tape in 128 KiB
// blocks.
#pragma once

#include "compliance/tests/krt_m2/system.h"

class SystemM2SataKrt : public SystemM2Sata<SystemM2ScsiKrt> {};
