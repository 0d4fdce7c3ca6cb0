// The compliance test classes the suite runners can build, as data: the 40 command stems of the
// shared command list, and per drive layer and personality one creator for each stem. A class is
// named stem + layer part + personality part ("SystemM2SataMorvale", "WriteP3Vq").
#pragma once

#include <typeinfo>

#include "compliance/framework/compliance_test.h"
#include "compliance/tests/command_list.h"

namespace runners {

// The command stems in the order of the shared command list (not the order of any selection).
enum Stem : int {
#define VRK_STEM_ENUM(Stem, stem, vrk2) Stem,
    VRK_COMMAND_LIST(VRK_STEM_ENUM)
#undef VRK_STEM_ENUM
    kStemCount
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

// The test objects the creators made that are not deleted yet: every path of a run must bring
// this back to where it was.
int LiveTestObjects();
// The class a creator made the object of (the runners count their objects in a class derived
// from it).
const std::type_info& MadeClassOf(const ComplianceTest& test);

}  // namespace runners
