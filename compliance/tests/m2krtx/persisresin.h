// PERSISTENT RESERVE IN in the KRTX personality of the VRK-M2: PersisresinM2ScsiKrtx over the
// native SCSI class and PersisresinM2SataKrtx, the native SATA layer over it. Over SATA the class
// only waits for the drive, as the native one does.
#pragma once

#include "compliance/tests/m2krtx/krtx_layer.h"
#include "compliance/tests/m2native/persisresin.h"

class PersisresinM2ScsiKrtx : public krtx::ScsiLayer<PersisresinM2ScsiMorvale, "persisresinVrk3KRTX.val"> {};

class PersisresinM2SataKrtx : public PersisresinM2Sata<PersisresinM2ScsiKrtx> {};
