// The servo test: ServoVrk2Morvale (generation 2) and ServoVrk3Morvale (generation 3), two
// sub-tests each. The tape transport rather than a command: power-ups with the tape in the middle
// of the medium again and again, and thousands of stops and restarts of the tape.
#pragma once

#include "compliance/tests/native_a/native_test.h"

class ServoVrk2Morvale : public NativeTest {
public:
    ServoVrk2Morvale() : ServoVrk2Morvale(0) {}
    explicit ServoVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedB, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("servoVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "servoVrk2Morvale.val"; }

    // Sub-tests in slot order (run numbers 1 and 2 in both generations).
    virtual i16 MidTapeLoad(ui16 n);
    virtual i16 TapeThrashing(ui16 n);

protected:
    static const SubTest<ServoVrk2Morvale> kRunOrder[2];
};

class ServoVrk3Morvale : public ServoVrk2Morvale {
public:
    ServoVrk3Morvale() : ServoVrk2Morvale(0) {}
    explicit ServoVrk3Morvale(ui8 lunBits) : ServoVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Servo"); }
    CString PrintHeader() override { return NativeHeader("servoVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "servoVrk3Morvale.val"; }

    // Guarded, with more passes.
    i16 MidTapeLoad(ui16 n) override;
};
