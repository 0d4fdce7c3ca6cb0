// PERSISTENT RESERVE IN: PersisresinVrk2Morvale (generation 2) and PersisresinVrk3Morvale
// (generation 3), the same nine sub-tests: four generic ones, the service action and allocation
// length fields, and the generation counter, the key list and the reservation descriptor the drive
// reports (which end at a change of the tester's initiator).
#pragma once

#include "compliance/tests/native_a/native_test.h"

class PersisresinVrk2Morvale : public NativeTest {
public:
    PersisresinVrk2Morvale() : PersisresinVrk2Morvale(0) {}
    explicit PersisresinVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedC, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("persisresinVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "persisresinVrk2Morvale.val"; }

    // Sub-tests in slot order (run numbers 1 to 9 in both generations).
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 FlushData(ui16 n);
    virtual i16 ServiceAction(ui16 n);
    virtual i16 AllocationLength(ui16 n);
    virtual i16 Generation(ui16 n);
    virtual i16 ReadKeysLength(ui16 n);
    virtual i16 ReservationDescriptor(ui16 n);

protected:
    static const SubTest<PersisresinVrk2Morvale> kRunOrder[9];
};

class PersisresinVrk3Morvale : public PersisresinVrk2Morvale {
public:
    PersisresinVrk3Morvale() : PersisresinVrk2Morvale(0) {}
    explicit PersisresinVrk3Morvale(ui8 lunBits) : PersisresinVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Persisresin"); }
    CString PrintHeader() override { return NativeHeader("persisresinVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "persisresinVrk3Morvale.val"; }
};
