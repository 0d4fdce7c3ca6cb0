// READ BUFFER in the KRT personality of the VRK-M2 over SATA: ReadbufM2SataKrt, the native SATA
// layer over ReadbufM2ScsiKrt.
#pragma once

#include "compliance/tests/krt_m2/readbuf.h"

class ReadbufM2SataKrt : public ReadbufM2Sata<ReadbufM2ScsiKrt> {};
