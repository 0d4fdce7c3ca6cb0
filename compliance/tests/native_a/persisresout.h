// PERSISTENT RESERVE OUT: PersisresoutVrk2Morvale (generation 2) and PersisresoutVrk3Morvale
// (generation 3), 23 sub-tests each. Four generic ones; the parameter list length, service action,
// scope, type and parameter-list fields; then registrations and reservations: their persistence
// through a hard reset, key matching, and commands of other initiators under a reservation (which
// need another initiator: on the simulated tester those sub-tests end at the initiator change).
#pragma once

#include "compliance/tests/native_a/native_test.h"

class PersisresoutVrk2Morvale : public NativeTest {
public:
    PersisresoutVrk2Morvale() : PersisresoutVrk2Morvale(0) {}
    explicit PersisresoutVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedC, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("persisresoutVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "persisresoutVrk2Morvale.val"; }

    // Sub-tests in slot order (run numbers 1 to 23 in both generations).
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 FlushData(ui16 n);
    virtual i16 AllocationLength(ui16 n);
    virtual i16 ServiceAction(ui16 n);
    virtual i16 Scope(ui16 n);
    virtual i16 Type(ui16 n);
    virtual i16 ParamListReserved(ui16 n);
    virtual i16 ScopeSpecificAddress(ui16 n);
    virtual i16 Obsolete(ui16 n);
    virtual i16 Aptpl(ui16 n);
    virtual i16 ReserveKey(ui16 n);
    virtual i16 ServiceActionKey(ui16 n);
    virtual i16 TypeFunction(ui16 n);
    virtual i16 RegisterFunction(ui16 n);
    virtual i16 RegisterIgnoreFunction(ui16 n);
    virtual i16 ReserveFunction(ui16 n);
    virtual i16 ReleaseFunction(ui16 n);
    virtual i16 ClearFunction(ui16 n);
    virtual i16 PreemptFunction(ui16 n);
    virtual i16 PreemptClearFunction(ui16 n);
    virtual i16 CommandsUnderReservation(ui16 n);

    // The second and third fixed reservation keys of the tests (the first is the utility object's
    // kTestKeyHigh / kTestKeyLow), each different from the others in both halves.
    static constexpr ui32 kKey2High = 0x4B584D32;
    static constexpr ui32 kKey2Low = 0x81A5F36C;
    static constexpr ui32 kKey3High = 0x4B584D33;
    static constexpr ui32 kKey3Low = 0x19E27D48;

protected:
    static const SubTest<PersisresoutVrk2Morvale> kRunOrder[23];
};

class PersisresoutVrk3Morvale : public PersisresoutVrk2Morvale {
public:
    PersisresoutVrk3Morvale() : PersisresoutVrk2Morvale(0) {}
    explicit PersisresoutVrk3Morvale(ui8 lunBits) : PersisresoutVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Persisresout"); }
    CString PrintHeader() override { return NativeHeader("persisresoutVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "persisresoutVrk3Morvale.val"; }

    // Guarded, with the generation-3 command set: the initiator change fails the sub-test.
    i16 CommandsUnderReservation(ui16 n) override;
};

// What the persistent-reservation tests of both commands share: the parameter list with the test's
// keys (APTPL given), and the cleanup that removes every registration and waits for the drive.
namespace persistent {
struct Key {
    ui32 high;
    ui32 low;
};
constexpr Key kNone{0, 0};
constexpr Key kK1{utilities::kTestKeyHigh, utilities::kTestKeyLow};
constexpr Key kK2{PersisresoutVrk2Morvale::kKey2High, PersisresoutVrk2Morvale::kKey2Low};
constexpr Key kK3{PersisresoutVrk2Morvale::kKey3High, PersisresoutVrk2Morvale::kKey3Low};

void List(Steps& s, Key key, Key serviceActionKey, ui8 aptpl = 0);
void Cleanup(Steps& s);
// The first initiator id other than the target's.
ui32 FirstOtherInitiator();
// The APTPL test: the registration kept through a hard reset after registering, reserving,
// releasing and preempting with APTPL (each reset's own unit attention cleared first where the
// drive reports one), then the preempt-and-clear section's initiator switch.
void AptplBody(Steps& s, bool clearAttention);
}  // namespace persistent
