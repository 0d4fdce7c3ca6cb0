// The compliance test classes the suite runners can build, as data: the 40 command stems, and per
// drive layer and personality one creator for each stem. A class is named stem + layer part +
// personality part ("SystemM2SataMorvale", "WriteP3Vq").
#pragma once

#include "compliance/framework/compliance_test.h"

namespace runners {

constexpr int kStemCount = 40;

// The command stems in the order of the single selections of the value-line suite (stem k is
// selection k + 2).
enum Stem : int {
    Erase, Glc, Lockreel, Inquiry, Internal, Load, Locate, Logsel, Logsense, Medrmv, Misc, Modesel,
    Modesense, Persisresin, Persisresout, Read, Readattrib, Readblk, Readbuf, Readpos, Recdiag, Release,
    Repdensity, Repdevid, Repluns, Reserve, Rewind, Senddiag, Sense, Servo, Setdevid, Space, System, Tur,
    Vscc, Vscd, Write, Writeattrib, Writebuf, Writeflmrk,
};
extern const char* const kStemNames[kStemCount];

// The drive layers: the value line over SCSI and SATA, and the VRK-P3.
enum class Layer { M2Scsi, M2Sata, P3 };
// The personality parts of the class names.
enum class Person { Morvale, Brix, Vq, Krt, Krtx };

using TestCreator = ComplianceTest* (*)();

// The creator of a class, or null when its class is not part of this build (or does not exist: the
// VRK-P3 has no Vscc and Vscd classes).
TestCreator FindTestCreator(Layer layer, Person person, Stem stem);
// "EraseM2SataKrt".
CString TestClassName(Layer layer, Person person, Stem stem);

}  // namespace runners
