// The VRK-P3 layer over the VRK-M2 native SCSI classes, and its VQ personality over that.
//
//   class TurP3Morvale : public p3::Layer<TurM2ScsiMorvale, "Tur"> {
//   public:
//       i16 RunSubTests(ui16* index) override { return RunList(kRunList, index); }
//       i16 ControlVendorBits(ui16 n) ...          // a sub-test the layer declares anew
//   protected:
//       static const SubTest<TurP3Morvale> kRunList[7];   // kRunList[n - 1] runs as number n
//   };
//   class TurP3Vq : public p3::Vq<TurP3Morvale> {};
//
// The layer puts the drive family's helpers (utilitiesHvrk, reqSenseCheckHvrk) in place of the
// VRK-M2 ones, so that every inherited sub-test runs against the VRK-P3 waits, prompts, attribute
// table and sense layout; names the one exclusion file of the suite with the stem as key; logs the
// layer's banner (no host interface in it); and runs its sub-tests under its own numbers through
// RunList. The stem gives the validation files: "tur" + "OrbelMorvale.val" / "OrbelVq.val".
//
// A VQ class runs exactly its native class; only the validation file and the configuration line of
// the banner differ, and it keeps the native exclusion file and key.
#pragma once

#include <algorithm>
#include <cstddef>

#include "compliance/tests/native_a/native_test.h"

namespace p3 {

inline constexpr char kExclusionFile[] = "OrbelMorvale.exc";
inline constexpr char kProgram[] = "Kestrelix.exe / VRK-P3";
inline constexpr char kMorvaleLine[] = "Configured for:  VRK-P3 Morvale SA drive personality";
inline constexpr char kVqLine[] = "Configured for:  VRK-P3 VQ SA drive personality";
inline constexpr ui32 kMediaWaitMs = 300000;

// A command stem as a template argument ("Tur"): the exclusion key as written, and the two
// validation file names with its first letter in lower case.
template <std::size_t N>
struct Stem {
    static constexpr char kNative[] = "OrbelMorvale.val";
    static constexpr char kVq[] = "OrbelVq.val";
    constexpr Stem(const char (&name)[N]) {
        std::copy_n(name, N, key);
        std::copy_n(name, N - 1, native);
        std::copy_n(name, N - 1, vq);
        native[0] = vq[0] = lower(name[0]);
        std::copy_n(kNative, sizeof kNative, native + N - 1);
        std::copy_n(kVq, sizeof kVq, vq + N - 1);
    }
    static constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
    char key[N]{};
    char native[N - 1 + sizeof kNative]{};
    char vq[N - 1 + sizeof kVq]{};
};

// Deletes the helpers the VRK-M2 classes made and stores the VRK-P3 ones; an allocation that
// yields nothing leaves its member null.
void InstallHelpers(NativeTest& t);

// What a runner does before its sub-tests.
enum class Prep : ui8 {
    Media,         // WaitMediaReady(300 s, heading, written VRK-P3 cartridge)
    DriveTest,     // the same, but sub-test 17 alone takes whatever cartridge is loaded (code 0)
    ZeroDeviceId,  // the media wait, SET DEVICE IDENTIFIER of length 0, the media wait again
    NonMedia,      // WaitNonMediaReady(10 s, heading): the drive must be empty
};
// 1 when the preparation failed (the wait logged why).
i16 Prepare(NativeTest& t, Prep prep, ui16 index);

template <class Base, Stem S>
class Layer : public Base {
public:
    Layer() { p3::InstallHelpers(*this); }

    ExclusionInfo GetExclusionFile() override {
        this->exclusion.fileName = kExclusionFile;
        this->exclusion.testKey = S.key;
        return this->exclusion;
    }
    CString PrintHeader() override { return this->NativeHeader(kProgram, kMorvaleLine); }
    const char* GetValidationFileName() override { return S.native; }

    static constexpr Stem kStem = S;

protected:
    // The run of every VRK-P3 class: the preparation, then the run list (list[n - 1] is number n),
    // excluded numbers left out of a run of all, the first failure ending it.
    template <class T, std::size_t N>
    i16 RunList(const ComplianceTest::SubTest<T> (&list)[N], ui16* index, Prep prep = Prep::Media) {
        if (Prepare(*this, prep, *index) == 1) return 1;
        return this->RunSubTestTable(list, index, true);
    }
    // A class without sub-tests: the preparation and the closing check.
    i16 RunNone(Prep prep = Prep::Media) {
        if (Prepare(*this, prep, 0) == 1) return 1;
        return this->MissedErrorCheck();
    }
};

template <class Native>
class Vq : public Native {
public:
    CString PrintHeader() override { return this->NativeHeader(kProgram, kVqLine); }
    const char* GetValidationFileName() override { return Native::kStem.vq; }
};

}  // namespace p3
