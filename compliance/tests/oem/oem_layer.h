// The OEM personality layers of generation 3: KRT, VQ and Brix, one thin class per command and
// personality over the command's generation-3 native class (`SystemVrk3Krt` over
// `SystemVrk3Morvale` ...). A layer class adds its validation file, its banner and, in KRT, the
// run wrapper that removes the drive's repair code before every run; a few classes replace
// sub-tests where the OEM's drive answers otherwise (their own headers in this folder).
//
// Each personality is one template over the base class and the command's names, which are data:
//
//   VRK_OEM_COMMAND(System, system, false);                  // oem::kSystem: stem, files, line 3
//   using SystemVrk3Krt = oem::Krt<SystemVrk3Morvale, oem::kSystem>;
//   class SenseVrk3Krt : public oem::Krt<SenseVrk3Morvale, oem::kSense> { ...overrides... };
//
// The VRK-M2 layers of these personalities derive from the classes here and inherit all of it.
#pragma once

#include "compliance/tests/native_a/native_test.h"

namespace oem {

enum class Person : ui8 { Krt, Vq, Brix };

// What the three classes of one command call themselves.
struct CommandNames {
    const char* stem;      // "system": the command's part of the banner and the file names
    const char* program;   // "systemVrk3.exe"
    const char* krtFile;   // "systemVrk3KRT.val"
    const char* vqFile;    // "systemVrk3Vq.val"
    const char* brixFile;  // "systemVrk3Brix.val"
    // The attribute commands (write attribute, the vendor-specific pair, read attribute) name
    // generation 2 in line 3; their VQ classes print the version 1.0 as fixed text in line 1.
    bool vrk2;
    const char* vqTestLine;  // that fixed line 1 (the VQ classes of the attribute commands)
};

const char* ConfiguredLine(Person p, bool vrk2);
const char* FileName(const CommandNames& c, Person p);

// The KRT run wrapper: the repair code removed first; when that fails, " - Repair code cannot be
// removed" and 1, without entering the run loop (the index is left as it was).
template <class Run>
i16 KrtRun(utilities& u, Run run) {
    if (u.RemoveRepairCode() == 1) {
        log_msg(" - Repair code cannot be removed");
        return 1;
    }
    return run();
}

// The guarded frame with a restore on the failure path, after the dump of the failed command and
// before the failure line: what the sub-test forced on the drive (a write fault, a cleared mode
// bit) must not outlive it.
template <class Body, class Restore>
i16 GuardedRestoring(const SubTestContext& c, ui16 number, const SubTestLines& lines, Body&& body, Restore&& restore) {
    LogSubTestBanner(number, lines.title);
    Steps s(c, lines);
    try {
        body(s);
        log_msg("%s", lines.pass);
        return 0;
    } catch (StepFailed&) {
    } catch (CUserException* e) {
        e->Delete();
    }
    c.utils->DumpFailedTest();
    try {
        restore();
    } catch (CUserException* e) {
        e->Delete();
    }
    if (!s.failureLine.IsEmpty()) log_msg(s.failureLine, s.failureValue);
    return 1;
}

template <class Base, const CommandNames& C>
class Krt : public Base {
public:
    i16 RunSubTests(ui16* index) override {
        return KrtRun(*this->utils, [&] { return Base::RunSubTests(index); });
    }
    // The native program name with version 1.2, the class's file, its personality line.
    CString PrintHeader() override { return this->NativeHeader(C.program, ConfiguredLine(Person::Krt, C.vrk2)); }
    const char* GetValidationFileName() override { return C.krtFile; }
};

template <class Base, const CommandNames& C>
class Vq : public Base {
public:
    CString PrintHeader() override {
        const char* configured = ConfiguredLine(Person::Vq, C.vrk2);
        return C.vrk2 ? this->Banner(C.vqTestLine, configured) : this->NativeHeader(C.program, configured);
    }
    const char* GetValidationFileName() override { return C.vqFile; }
};

template <class Base, const CommandNames& C>
class Brix : public Base {
public:
    CString PrintHeader() override { return this->NativeHeader(C.program, ConfiguredLine(Person::Brix, C.vrk2)); }
    const char* GetValidationFileName() override { return C.brixFile; }
};

}  // namespace oem

// oem::k<Name>: the names of a command's three layer classes.
#define VRK_OEM_COMMAND(Name, stem, vrk2)                                                                          \
    namespace oem {                                                                                                \
    inline constexpr CommandNames k##Name{#stem,         #stem "Vrk3.exe",                                         \
                                          #stem "Vrk3KRT.val", #stem "Vrk3Vq.val",                                 \
                                          #stem "Vrk3Brix.val", vrk2,                                              \
                                          "Test:   " #stem "Vrk3.exe,     v/1.0"};                                 \
    }

// The three classes of a command whose layers replace no sub-test.
#define VRK_OEM_PLAIN_CLASSES(Name)                                \
    using Name##Vrk3Krt = oem::Krt<Name##Vrk3Morvale, oem::k##Name>; \
    using Name##Vrk3Vq = oem::Vq<Name##Vrk3Morvale, oem::k##Name>;   \
    using Name##Vrk3Brix = oem::Brix<Name##Vrk3Morvale, oem::k##Name>
