// Reservation sequences against one virtual drive reached through two host adapters (two
// initiators): persistent registrations, reservations and their clearing, RESERVE(6) and what
// another initiator may still send, the key list bound, and the acceptance and rejection sweeps.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "compliance/framework/utilities.h"
#include "tests/compliance/framework/utilities_fixture.h"

namespace {

using vrktest::UtilitiesFixture;

constexpr ui32 kKeyA[2] = {0x0A0A0A0A, 0x00000001};
constexpr ui32 kKeyB[2] = {0x0B0B0B0B, 0x00000002};

class Reservations : public UtilitiesFixture {
protected:
    void SetUp() override {
        UtilitiesFixture::SetUp();
        drive_ = makeDrive("VRK-M2");
        attach(addAdapter(), drive_);  // initiator 0
        attach(addAdapter(), drive_);  // initiator 1
        dev_ = open(0);
        ASSERT_TRUE(dev_);
        second_ = open(1).release();
        ASSERT_TRUE(second_);
        first_ = makeCurrent();
        drive_->clear();
    }
    void TearDown() override {
        g_pCurrentDevice = first_;
        delete second_;
        UtilitiesFixture::TearDown();
    }
    // The simulated tester sends through the current device: switch it to the other host port.
    void asFirst() { g_pCurrentDevice = first_; }
    void asSecond() { g_pCurrentDevice = second_; }
    bool logged(const std::string& line) { return log().contains(line + "\n"); }

    i16 registerKey(const ui32 (&key)[2]) {
        u_.PreparePersResOutList(0, 0, key[0], key[1], 0);
        u_.LogSettings();
        return u_.PersResOut(0, 0, 0);  // REGISTER
    }
    // PERSISTENT RESERVE OUT straight to the drive from an initiator of its own.
    void registerDirectly(uint32_t initiator, uint64_t key) {
        uint8_t cdb[10] = {0x5F, 0x00, 0, 0, 0, 0, 0, 0, 24, 0};
        std::array<uint8_t, 24> list{};
        for (int i = 0; i < 8; ++i) list[8 + i] = static_cast<uint8_t>(key >> (56 - 8 * i));
        sim::ScsiRequest r;
        r.cdb = cdb;
        r.cdbLength = 10;
        r.direction = sim::DataDirection::Out;
        r.data = list.data();
        r.transferLength = 24;
        r.initiator = initiator;
        ASSERT_EQ(sim::status::kGood, drive_->execute(r).status) << initiator;
    }
    CScsiDevice* first_ = nullptr;
    CScsiDevice* second_ = nullptr;
    utilities u_;
};

TEST_F(Reservations, PersistentReservationOfOneInitiatorAndItsClearingByTheOther) {
    ASSERT_EQ(0, u_.PersResClearAll());
    EXPECT_TRUE(logged(" - Register and ignore to force registration"));
    EXPECT_TRUE(logged(" - Clear everything for every initiator"));
    EXPECT_EQ(" - Passed perisis. res. clear all\n", log().lines().back());

    ASSERT_EQ(0, registerKey(kKeyA));
    asSecond();
    ASSERT_EQ(0, registerKey(kKeyB));
    asFirst();
    PersResKeyList keys{};
    ASSERT_EQ(0, u_.PersResInReadKeys(&keys));
    EXPECT_EQ(16u, keys.additionalLength);
    EXPECT_EQ(kKeyA[0], keys.keys[0].high);
    EXPECT_EQ(kKeyA[1], keys.keys[0].low);
    EXPECT_EQ(kKeyB[0], keys.keys[1].high);
    EXPECT_EQ(kKeyB[1], keys.keys[1].low);
    const ui32 generation = keys.generation;

    // The first initiator reserves for exclusive access.
    u_.PreparePersResOutList(kKeyA[0], kKeyA[1], 0, 0, 0);
    ASSERT_EQ(0, u_.PersResOut(1, 0, 3));
    asSecond();
    PersResReservation res{};
    ASSERT_EQ(0, u_.PersResInReadRes(&res));
    EXPECT_EQ(16u, res.additionalLength);
    EXPECT_EQ(kKeyA[0], res.keyHigh);
    EXPECT_EQ(kKeyA[1], res.keyLow);
    EXPECT_EQ(0x03, res.scopeAndType);
    EXPECT_EQ(0, u_.CheckCmdUnderRes(0x00, 1));
    EXPECT_EQ(0, u_.CheckCmdUnderRes(0x12, 0));
    EXPECT_EQ(1, u_.CheckCmdUnderRes(0x00, 0));  // GOOD expected, RESERVATION CONFLICT came
    EXPECT_TRUE(logged(" - Failed validation of command status"));
    asFirst();
    EXPECT_EQ(0, u_.CheckCmdUnderRes(0x00, 0));

    // Clearing from the other initiator ends the reservation and every registration.
    asSecond();
    log().clear();
    ASSERT_EQ(0, u_.PersResClearAll());
    asFirst();
    keys = {};
    ASSERT_EQ(0, u_.PersResInReadKeys(&keys));
    EXPECT_EQ(0u, keys.additionalLength);
    EXPECT_GT(keys.generation, generation);
    EXPECT_EQ(0u, keys.keys[0].high);  // not the key an earlier answer left in the read buffer
    // Without a reservation the drive returns the header alone: no key and no type of the
    // reservation read before.
    res = {};
    ASSERT_EQ(0, u_.PersResInReadRes(&res));
    EXPECT_EQ(0u, res.additionalLength);
    EXPECT_EQ(0u, res.keyHigh);
    EXPECT_EQ(0u, res.keyLow);
    EXPECT_EQ(0, res.scopeAndType);
    asSecond();
    EXPECT_EQ(0, u_.CheckCmdUnderRes(0x00, 0));
}

TEST_F(Reservations, ReserveSixLeavesTheOtherInitiatorItsAllowedCommands) {
    u_.LogSettings();
    ASSERT_EQ(0, cdb6(0x16, 0, 0, 0, 0, 0));  // RESERVE(6) from the first initiator
    asSecond();
    EXPECT_EQ(0, u_.CheckCmdUnderRes(0x00, 1));
    for (ui8 op : {0x03, 0x05, 0x12, 0xA0}) EXPECT_EQ(0, u_.CheckCmdUnderRes(op, 0)) << int(op);
    EXPECT_EQ(0, u_.CheckCmdUnderRes(0x01, 1));
    // PREVENT is refused, ALLOW accepted.
    u_.SetCmdOptions("LOGC", "LOGC", 1, 60, 0x18, 0);
    EXPECT_EQ(0, cdb6(0x1E, 0, 0, 0, 1, 0));
    u_.LogSettings();
    EXPECT_EQ(0, cdb6(0x1E, 0, 0, 0, 0, 0));
    // The holder may not use persistent reservations while it holds the unit.
    asFirst();
    EXPECT_EQ(0, u_.CheckCmdUnderRes(0x5E, 1));
    EXPECT_EQ(0, u_.CheckCmdUnderRes(0x5F, 1));
    EXPECT_EQ(0, u_.CheckCmdUnderRes(0x00, 0));
    u_.LogSettings();
    ASSERT_EQ(0, cdb6(0x17, 0, 0, 0, 0, 0));  // RELEASE(6)
    asSecond();
    EXPECT_EQ(0, u_.CheckCmdUnderRes(0x00, 0));
}

// However many keys the drive reports, the list holds 16.
TEST_F(Reservations, ReadKeysStoresNoMoreThanSixteenKeys) {
    for (uint32_t i = 0; i < 18; ++i) registerDirectly(10 + i, 0x1000 + i);
    struct Guarded {
        PersResKeyList list;
        ui32 after[4];
    } g;
    std::fill(std::begin(g.after), std::end(g.after), 0xC0FFEEu);
    ASSERT_EQ(0, u_.PersResInReadKeys(&g.list));
    EXPECT_EQ(18u * 8, g.list.additionalLength);
    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(0u, g.list.keys[n].high);
        EXPECT_EQ(0x1000u + n, g.list.keys[n].low);
    }
    for (ui32 w : g.after) EXPECT_EQ(0xC0FFEEu, w);
    EXPECT_EQ((std::vector<uint8_t>{0x5E, 0, 0, 0, 0, 0, 0, 0, 136, 0}), drive_->received().back().cdb);
}

TEST_F(Reservations, ReservingWithAKeyThatIsNotRegisteredFails) {
    ASSERT_EQ(0, u_.PersResClearAll());
    u_.PreparePersResOutList(kKeyA[0], kKeyA[1], 0, 0, 1);
    EXPECT_TRUE(logged(" - The APTPL bit is ON"));
    EXPECT_TRUE(logged(" - The reservation key = 0x0A0A0A0A00000001"));
    u_.LogSettings();
    EXPECT_EQ(1, u_.PersResOut(1, 0, 3));
    EXPECT_TRUE(logged(" ---------------- Processing Failed Test --------------------"));
    EXPECT_EQ(" - Failed issuing perisis. res. out SCSI cmd\n", log().lines().back());
    EXPECT_EQ(0x18u, get_f_status("TE"));
}

// The sweeps over all 256 opcodes: the holder's commands are accepted, the other initiator's
// refused except the allowed ones.
TEST_F(Reservations, SweepsUnderReserveForHolderAndOtherInitiator) {
    drive_->clear();
    u_.LogSettings();
    ASSERT_EQ(0, cdb6(0x16, 0, 0, 0, 0, 0));
    log().clear();
    EXPECT_EQ(0, u_.ValidateAcceptanceState(1, 1, 0, 3)) << log().text();
    EXPECT_EQ(0u, countOf(0x17));  // the holder's RELEASE would end the reservation
    EXPECT_EQ(0u, countOf(0x57));
    EXPECT_EQ(" - Passed validation of acception state\n", log().lines().back());
    // The holder's LOG SELECT told the other initiator that log parameters changed: it clears its
    // unit attentions first, as the tests' waits do.
    asSecond();
    set_status_mask(0);
    for (int i = 0; i < 3; ++i) test_unit_ready();
    set_status_mask(0xFF);
    log().clear();
    EXPECT_EQ(0, u_.ValidateRejectionState(2, 0, 0, 3)) << log().text();
    EXPECT_TRUE(logged(" - Initiator #2 should be rejected for this cmd"));
    EXPECT_TRUE(logged(" - Cmd should be rejected with prevent bit set"));
    EXPECT_EQ(" - Passed validation of rejection state\n", log().lines().back());
}

// Without a reservation the other initiator is not refused: the rejection sweep fails at its first
// command and names it.
TEST_F(Reservations, RejectionSweepFailsWhenNothingIsReserved) {
    EXPECT_EQ(1, u_.ValidateRejectionState(2, 0, 0, 3));
    EXPECT_TRUE(logged(" - Issue cmd 0x00; expect RES. CONFLICT status"));
    EXPECT_EQ(" - Failed validation of rejection state\n", log().lines().back());
    EXPECT_EQ(1u, countOf(0x00));
}

}  // namespace
