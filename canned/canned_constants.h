// The constants every canned test unit holds: the tests' version text, the separator line of their
// reports and the product identifications the gates and checkers compare with the drive's INQUIRY
// product identification (exactly, case-sensitive). Each unit that includes this header has its own
// copies, built before the program's start-up.
#pragma once

#include "platform/afx/core/afx.h"

static const CString kCannedVersionText = "1.0";
static const CString kCannedEmptyText = "";
static const CString kCannedSeparator = CString('-', 82);
static const CString kProductVrk1Plus = "VRK1+";
static const CString kProductVrk1 = "VRK1";
static const CString kProductTq4080 = "VRK TQ 40/80";
static const CString kProductTq160 = "VRK TQ160";
static const CString kProductVrkM2 = "VRK-M2";
static const CString kProductUltraVrk1 = "UltraVRK1";
static const CString kProductPelmar = "Pelmar 7TQ52-311";
static const CString kProductTq80 = "VRK TQ80";
static const CString kProductVrk80 = "VRK80";
