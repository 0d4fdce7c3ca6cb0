// LOAD UNLOAD: LoadVrk2Morvale and LoadVrk3Morvale. Five generic sub-tests, the hard reset, the
// byte-4 bits, the immediate bit, no tape loaded and the rewind of a load; generation 3 takes the
// HOLD bit (byte 4 bit 3) into its reserved fields, byte-4 bits and immediate bit tests.
#pragma once

#include "compliance/tests/native_a/native_test.h"

namespace load {
// The generation-3 byte-4 bits test (LOAD, RETEN and EOT ignored, LOAD with EOT refused at byte 4
// bit 2, HOLD unloaded and loaded, LOAD from the hold state) with what a drive family answers in
// it: the sense of TEST UNIT READY once a loaded cartridge is held, and the time-out of the LOAD
// from the hold state.
struct Byte4Form {
    ui16 heldSense = 0x3A00;     // NOT READY, MEDIUM NOT PRESENT
    ui16 holdLoadTimeout = 300;  // the load threads and calibrates the medium
};
void Byte4Body(Steps& s, const Byte4Form& f = {});
}  // namespace load

class LoadVrk2Morvale : public NativeTest {
public:
    LoadVrk2Morvale() : LoadVrk2Morvale(0) {}
    explicit LoadVrk2Morvale(ui8 lunBits)
        : NativeTest(lunBits, {Helper::LinkedB, Helper::Watchdog, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("loadVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "loadVrk2Morvale.val"; }

    // Slot order; the run order takes the hard reset (slot 7) as 6, the byte-4 bits (8) as 7 and
    // the immediate bit (6) as 8.
    virtual i16 ProperLun(ui16 n);
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 FlushData(ui16 n);
    virtual i16 ImmediateBit(ui16 n);
    virtual i16 HardReset(ui16 n);
    virtual i16 Byte4Bits(ui16 n);
    virtual i16 NoTapeLoaded(ui16 n);
    virtual i16 LoadCausesRewind(ui16 n);

protected:
    static const SubTest<LoadVrk2Morvale> kRunOrder[10];
};

class LoadVrk3Morvale : public LoadVrk2Morvale {
public:
    LoadVrk3Morvale() : LoadVrk2Morvale(0) {}
    explicit LoadVrk3Morvale(ui8 lunBits) : LoadVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Load"); }
    CString PrintHeader() override { return NativeHeader("loadVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "loadVrk3Morvale.val"; }

    i16 ReservedFields(ui16 n) override;
    i16 ImmediateBit(ui16 n) override;
    i16 Byte4Bits(ui16 n) override;
};
