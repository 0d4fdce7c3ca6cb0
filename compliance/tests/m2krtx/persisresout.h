// PERSISTENT RESERVE OUT in the KRTX personality of the VRK-M2: PersisresoutM2ScsiKrtx over the
// native SCSI class and PersisresoutM2SataKrtx, the native SATA layer over it. Over SATA the class
// only waits for the drive, as the native one does. The SCSI class's test line names "VRK-M2.exe",
// as the native one's does.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/persisresout.h"

class PersisresoutM2ScsiKrtx : public krtx::ScsiLayer<PersisresoutM2ScsiMorvale, "persisresoutVrk3KRTX.val"> {};

class PersisresoutM2SataKrtx : public PersisresoutM2Sata<PersisresoutM2ScsiKrtx> {};
