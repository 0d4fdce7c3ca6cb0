#include "compliance/tests/oem/oem_layer.h"

namespace oem {

const char* ConfiguredLine(Person p, bool vrk2) {
    switch (p) {
        case Person::Krt:
            return vrk2 ? "Configured for:  VRK2 KRT SA drive personality" : "Configured for:  VRK3 KRT SA drive personality";
        case Person::Vq:
            return vrk2 ? "Configured for:  VRK2 VQ SA drive personality" : "Configured for:  VRK3 VQ SA drive personality";
        case Person::Brix:
            return vrk2 ? "Configured for:  VRK2 Brix SA drive personality"
                        : "Configured for:  VRK3 Brix SA drive personality";
    }
    return "";
}

const char* FileName(const CommandNames& c, Person p) {
    switch (p) {
        case Person::Krt: return c.krtFile;
        case Person::Vq: return c.vqFile;
        case Person::Brix: return c.brixFile;
    }
    return "";
}

}  // namespace oem
