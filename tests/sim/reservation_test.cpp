// RESERVE/RELEASE (6 and 10) and PERSISTENT RESERVE IN/OUT: the CDB and parameter-list checks,
// registrations, keys and generations, and the conflicts between two initiators.
#include <gtest/gtest.h>

#include "sim/bytes.h"
#include "sim/reservations.h"
#include "tests/sim/sim_fixture.h"

namespace {

using namespace sim;
using simtest::hex;
using simtest::IsCheck;
using simtest::IsCheckAt;
using simtest::IsConflict;
using simtest::IsGood;
using Sim = simtest::SimTest;

constexpr uint32_t kHost = 0, kOther = 1;
constexpr uint64_t kK1 = 0x1111222233334444ull, kK2 = 0x5555666677778888ull, kK3 = 0x99990000AAAABBBBull;

class Reservations : public Sim {
protected:
    ScsiResult on(uint32_t initiator, std::vector<uint8_t> cdb) {
        return send(std::move(cdb), DataDirection::None, nullptr, 0, 600, initiator);
    }
    // PERSISTENT RESERVE OUT with a 24-byte list.
    ScsiResult prOut(uint8_t sa, uint8_t scopeType, uint64_t key, uint64_t saKey, uint8_t byte20 = 0,
                     uint32_t initiator = kHost, uint16_t length = 24) {
        std::vector<uint8_t> list(24, 0);
        be::put64(&list[0], key);
        be::put64(&list[8], saKey);
        list[20] = byte20;
        return writeData({0x5F, sa, scopeType, 0, 0, 0, 0, uint8_t(length >> 8), uint8_t(length), 0}, list, initiator);
    }
    ScsiResult prIn(uint8_t sa, std::vector<uint8_t>& out, uint16_t alloc = 136, uint32_t initiator = kHost) {
        return readData({0x5E, sa, 0, 0, 0, 0, 0, uint8_t(alloc >> 8), uint8_t(alloc), 0}, out, 0x10000, initiator);
    }
    uint32_t generation() {
        std::vector<uint8_t> d;
        EXPECT_TRUE(IsGood(prIn(0, d)));
        return be::get32(&d[0]);
    }
    std::vector<uint64_t> keys() {
        std::vector<uint8_t> d;
        EXPECT_TRUE(IsGood(prIn(0, d)));
        std::vector<uint64_t> k;
        for (size_t i = 8; i + 8 <= d.size(); i += 8) k.push_back(be::get64(&d[i]));
        EXPECT_EQ(be::get32(&d[4]), k.size() * 8);
        return k;
    }
    // Polls TEST UNIT READY until the drive is ready for the initiator (unit attentions taken).
    void waitReady(uint32_t initiator) {
        for (int i = 0; i < 100; ++i) {
            ScsiResult r = tur(initiator);
            if (r.status == status::kGood) return;
            if (r.status != status::kCheckCondition) clock().sleepFor(std::chrono::seconds(1));
        }
        ADD_FAILURE() << "the drive did not become ready";
    }
};

// ---- RESERVE(6) ---------------------------------------------------------------------------------

TEST_F(Reservations, AnotherInitiatorMeetsTheReservation) {
    makeDrive();
    ASSERT_TRUE(IsGood(on(kHost, {0x16, 0, 0, 0, 0, 0})));
    std::vector<uint8_t> d;
    // What another initiator may still send, and what conflicts.
    struct Row {
        std::vector<uint8_t> cdb;
        bool conflict;
    } rows[] = {
        {{0x00, 0, 0, 0, 0, 0}, true},                        // TEST UNIT READY
        {{0x01, 0, 0, 0, 0, 0}, true},                        // REWIND
        {{0x0A, 0, 0, 0, 0, 0}, true},                        // WRITE(6)
        {{0x19, 0, 0, 0, 0, 0}, true},                        // ERASE(6)
        {{0x3C, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},            // READ BUFFER
        {{0x1E, 0, 0, 0, 1, 0}, true},                        // PREVENT
        {{0x1E, 0, 0, 0, 0, 0}, false},                       // ALLOW
        {{0x03, 0, 0, 0, 18, 0}, false},                      // REQUEST SENSE
        {{0x05, 0, 0, 0, 0, 0}, false},                       // READ BLOCK LIMITS
        {{0x12, 0, 0, 0, 36, 0}, false},                      // INQUIRY
        {{0x44, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},           // REPORT DENSITY SUPPORT
        {{0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0}, false},    // REPORT LUNS
        {{0xA3, 0x05, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0}, false},  // MAINTENANCE IN
        {{0x17, 0, 0, 0, 0, 0}, false},                       // RELEASE(6): GOOD, releases nothing
        {{0x57, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},           // RELEASE(10)
        {{0x16, 0, 0, 0, 0, 0}, true},                        // RESERVE(6)
    };
    for (const Row& row : rows) {
        ScsiResult r = send(row.cdb, DataDirection::In, d.data(), 0, 600, kOther);
        if (row.conflict) EXPECT_TRUE(IsConflict(r)) << "opcode " << int(row.cdb[0]);
        else EXPECT_NE(r.status, status::kReservationConflict) << "opcode " << int(row.cdb[0]);
    }
    // The holder may do everything but the persistent reservations, which conflict for it too.
    EXPECT_TRUE(IsGood(on(kHost, {0x00, 0, 0, 0, 0, 0})));
    EXPECT_TRUE(IsGood(writeVariable(512)));
    EXPECT_TRUE(IsConflict(prIn(0, d)));
    EXPECT_TRUE(IsConflict(prOut(6, 0, 0, kK1)));
    // A reset ends the reservation.
    drive().hardReset();
    waitReady(kOther);
    EXPECT_TRUE(IsGood(tur(kOther)));
    waitReady(kHost);
    EXPECT_TRUE(IsGood(prIn(0, d)));
}

TEST_F(Reservations, ReleaseEndsOnlyTheHoldersReservation) {
    makeDrive();
    ASSERT_TRUE(IsGood(on(kHost, {0x16, 0, 0, 0, 0, 0})));
    ASSERT_TRUE(IsGood(on(kHost, {0x16, 0, 0, 0, 0, 0})));  // reserving again is fine
    EXPECT_TRUE(IsGood(on(kOther, {0x17, 0, 0, 0, 0, 0})));
    EXPECT_TRUE(IsConflict(tur(kOther)));
    ASSERT_TRUE(IsGood(on(kHost, {0x57, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_TRUE(IsGood(tur(kOther)));
    ASSERT_TRUE(IsGood(on(kOther, {0x56, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_TRUE(IsConflict(tur(kHost)));
}

TEST_F(Reservations, ThirdPartyReservationsLockNobodyOut) {
    makeDrive();
    ASSERT_TRUE(IsGood(on(kHost, {0x16, uint8_t(0x10 | (2 << 1)), 0, 0, 0, 0})));
    EXPECT_TRUE(IsGood(rewind()));
    EXPECT_TRUE(IsGood(tur(kOther)));
    ASSERT_TRUE(IsGood(on(kHost, {0x56, 0x10, 0, 3, 0, 0, 0, 0, 0, 0})));
    EXPECT_TRUE(IsGood(tur(kOther)));
}

TEST_F(Reservations, ReserveFieldChecks) {
    makeDrive();
    struct Row {
        std::vector<uint8_t> cdb;
        uint8_t byte15;
        uint16_t field;
    } rows[] = {
        {{0x16, 0x01, 0, 0, 0, 0}, 0xC8, 1},                  // extent
        {{0x16, 0, 0x01, 0, 0, 0}, 0xC8, 2},
        {{0x56, 0x02, 0, 0, 0, 0, 0, 0, 0, 0}, 0xC9, 1},      // long identifier
        {{0x56, 0x03, 0, 0, 0, 0, 0, 0, 0, 0}, 0xC9, 1},      // long identifier before extent
        {{0x56, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}, 0xC8, 1},      // extent
        {{0x56, 0x20, 0, 0, 0, 0, 0, 0, 0, 0}, 0xCD, 1},      // byte 1 bits 5-7 are reserved in the 10-byte form
        {{0x56, 0x04, 0, 0, 0, 0, 0, 0, 0, 0}, 0xCA, 1},
        {{0x57, 0, 0, 0, 0x80, 0, 0, 0, 0, 0}, 0xCF, 4},
        {{0x56, 0, 0, 0, 0, 0, 0, 0x00, 0x02, 0}, 0xCF, 7},   // any parameter list length
        {{0x57, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0}, 0xCF, 7},
    };
    for (const Row& row : rows)
        EXPECT_TRUE(IsCheckAt(on(kHost, row.cdb), key::kIllegalRequest, asc::kInvalidFieldInCdb, row.byte15, row.field))
            << int(row.cdb[0]) << " " << int(row.cdb[1]);
    // A reservation identifier is accepted; the 6-byte forms ignore the LUN field and do not flush.
    EXPECT_TRUE(IsGood(on(kHost, {0x56, 0, 0x80, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_TRUE(IsGood(on(kHost, {0x16, 0xE0, 0, 0, 0, 0})));
    ASSERT_TRUE(IsGood(writeVariable(65536)));
    ASSERT_TRUE(IsGood(on(kHost, {0x16, 0, 0, 0, 0, 0})));
    EXPECT_EQ(drive().position().buffered, 1u);
}

// ---- PERSISTENT RESERVE OUT / IN ----------------------------------------------------------------

TEST_F(Reservations, PersistentReserveOutFieldChecks) {
    makeDrive();
    for (uint16_t n : {0, 1, 23, 25, 255, 256, 32768})
        EXPECT_TRUE(IsCheckAt(prOut(0, 0, 0, kK1, 0, kHost, n), key::kIllegalRequest, asc::kParameterListLengthError, 0xCF, 7)) << n;
    for (uint8_t sa = 7; sa < 32; ++sa)
        EXPECT_TRUE(IsCheckAt(prOut(sa, 0, 0, kK1), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCC, 1)) << int(sa);
    for (uint8_t bit : {5, 6, 7})
        EXPECT_TRUE(IsCheckAt(prOut(uint8_t(1 << bit), 0, 0, kK1), key::kIllegalRequest, asc::kInvalidFieldInCdb,
                              uint8_t(0xC8 | bit), 1));
    // RESERVE, RELEASE and the PREEMPTs: scope 0 and types 1, 3, 5, 6 only; the CDB comes first.
    for (uint8_t sa : {1, 2, 4, 5}) {
        EXPECT_TRUE(IsCheckAt(prOut(sa, 0x11, 0, 0), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCF, 2));
        for (uint8_t type : {0, 2, 4, 7, 8, 15})
            EXPECT_TRUE(IsCheckAt(prOut(sa, type, 0, 0), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCB, 2)) << int(type);
    }
    // REGISTER, CLEAR and REGISTER AND IGNORE take any scope and type.
    EXPECT_TRUE(IsGood(prOut(0, 0xF7, 0, kK1)));
    EXPECT_TRUE(IsGood(prOut(6, 0x2F, 0, kK1)));
    // Parameter list: byte 20 bits 1-7 and byte 21 are reserved (C/D 0); both keys 0 are refused
    // before the keys are matched.
    for (int bit = 1; bit < 8; ++bit)
        EXPECT_TRUE(IsCheckAt(prOut(0, 0, kK1, kK1, uint8_t(1 << bit)), key::kIllegalRequest,
                              asc::kInvalidFieldInParameterList, uint8_t(0x88 | bit), 20));
    std::vector<uint8_t> list(24, 0);
    list[21] = 0x01;
    EXPECT_TRUE(IsCheckAt(writeData({0x5F, 0, 0, 0, 0, 0, 0, 0, 24, 0}, list), key::kIllegalRequest,
                          asc::kInvalidFieldInParameterList, 0x88, 21));
    EXPECT_TRUE(IsCheck(prOut(0, 0, 0, 0), key::kIllegalRequest, asc::kInsufficientRegistrationResources));
}

TEST_F(Reservations, KeysAndGenerations) {
    makeDrive();
    const uint32_t g = generation();
    ASSERT_TRUE(IsGood(prOut(0, 0, 0, kK1)));
    EXPECT_EQ(generation(), g + 1);
    ASSERT_TRUE(IsGood(prOut(1, 0x01, kK1, kK1)));
    EXPECT_EQ(generation(), g + 1);
    std::vector<uint8_t> d;
    ASSERT_TRUE(IsGood(prIn(1, d, 24)));
    ASSERT_EQ(d.size(), 24u);
    EXPECT_EQ(be::get32(&d[4]), 16u);
    EXPECT_EQ(be::get64(&d[8]), kK1);
    EXPECT_EQ(std::vector<uint8_t>(d.begin() + 16, d.end()), hex("00 00 00 00 00 01 00 00"));
    ASSERT_TRUE(IsGood(prOut(2, 0x01, kK1, kK1)));
    ASSERT_TRUE(IsGood(prOut(1, 0x01, kK1, kK1)));
    EXPECT_EQ(generation(), g + 1);
    ASSERT_TRUE(IsGood(prOut(3, 0x01, kK1, kK1)));
    EXPECT_EQ(generation(), g + 2);
    EXPECT_TRUE(keys().empty());
    ASSERT_TRUE(IsGood(prOut(0, 0x01, 0, kK1)));
    EXPECT_EQ(generation(), g + 3);

    // Stale keys conflict; the service action key is ignored by RESERVE, RELEASE and CLEAR.
    ASSERT_TRUE(IsGood(prOut(3, 0, kK1, 0)));
    ASSERT_TRUE(IsGood(prOut(0, 0, 0, kK1)));
    EXPECT_TRUE(IsConflict(prOut(0, 0, 0, kK1)));
    EXPECT_TRUE(IsGood(prOut(0, 0, kK1, kK2)));
    EXPECT_TRUE(IsConflict(prOut(0, 0, kK1, kK3)));
    EXPECT_TRUE(IsConflict(prOut(1, 0x01, kK1, kK2)));
    EXPECT_TRUE(IsGood(prOut(1, 0x01, kK2, kK3)));
    EXPECT_TRUE(IsConflict(prOut(2, 0x01, kK1, kK2)));
    EXPECT_TRUE(IsGood(prOut(2, 0x01, kK2, kK1)));
    EXPECT_TRUE(IsConflict(prOut(3, 0x01, kK1, kK2)));
    EXPECT_TRUE(IsGood(prOut(3, 0x01, kK2, kK2)));
    // REGISTER AND IGNORE always works; PREEMPT of one's own key removes one's registration.
    EXPECT_TRUE(IsGood(prOut(6, 0, kK3, kK1)));
    EXPECT_TRUE(IsGood(prOut(6, 0, 0, kK2)));
    EXPECT_EQ(keys(), std::vector<uint64_t>{kK2});
    EXPECT_TRUE(IsGood(prOut(4, 0x01, kK2, kK2)));
    EXPECT_TRUE(keys().empty());
}

TEST_F(Reservations, PersistentReserveInForms) {
    makeDrive();
    std::vector<uint8_t> d;
    // Nothing registered: 8 bytes for every allocation length from 8 on.
    for (uint8_t sa : {0, 1})
        for (uint16_t n : {0, 2, 6, 8, 254, 256, 32768}) {
            ASSERT_TRUE(IsGood(prIn(sa, d, n)));
            EXPECT_EQ(d.size(), std::min<size_t>(n, 8)) << int(sa) << " " << n;
        }
    // The VRK-M2 drive refuses REPORT CAPABILITIES with service actions 2-31; VRK-P3 answers it.
    for (uint8_t sa = 2; sa < 32; ++sa)
        EXPECT_TRUE(IsCheckAt(prIn(sa, d, 0xFFFF), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCC, 1)) << int(sa);
    for (int byte = 2; byte <= 6; ++byte) {
        std::vector<uint8_t> cdb = {0x5E, 0, 0, 0, 0, 0, 0, 0, 8, 0};
        cdb[byte] = 0x40;
        EXPECT_TRUE(IsCheckAt(readData(cdb, d), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCE, uint16_t(byte)));
    }
    makeDrive("VRK-P3");
    ASSERT_TRUE(IsGood(prIn(2, d, 255)));
    ASSERT_EQ(d.size(), 8u);
    EXPECT_EQ(be::get16(&d[0]), 8u);
    EXPECT_TRUE(d[2] & 0x10);  // SPC-3 compliant reservation handling
    EXPECT_TRUE(IsCheck(prIn(3, d, 255), key::kIllegalRequest, asc::kInvalidFieldInCdb));
}

TEST_F(Reservations, RegistrationsSurviveAHardResetAndAPowerCycleOnlyWithAptpl) {
    makeDrive();
    ASSERT_TRUE(IsGood(prOut(0, 0, 0, kK1)));
    ASSERT_TRUE(IsGood(prOut(1, 0x01, kK1, kK1)));
    drive().hardReset();
    waitReady(kHost);
    EXPECT_EQ(keys(), std::vector<uint64_t>{kK1});
    std::vector<uint8_t> d;
    ASSERT_TRUE(IsGood(prIn(1, d, 24)));
    EXPECT_EQ(d.size(), 24u);
    drive().powerCycle();
    clock().sleepFor(std::chrono::seconds(60));
    waitReady(kHost);
    EXPECT_TRUE(keys().empty());
    ASSERT_TRUE(IsGood(prOut(0, 0, 0, kK2, 0x01)));
    drive().powerCycle();
    clock().sleepFor(std::chrono::seconds(60));
    waitReady(kHost);
    EXPECT_EQ(keys(), std::vector<uint64_t>{kK2});
}

TEST_F(Reservations, PersistentReservationsBetweenTwoInitiators) {
    makeDrive();
    ASSERT_TRUE(IsGood(prOut(0, 0, 0, kK1, 0, kHost)));
    ASSERT_TRUE(IsGood(prOut(1, 0x01, kK1, 0, 0, kHost)));  // write exclusive
    // The other initiator may read but not write.
    EXPECT_TRUE(IsGood(tur(kOther)));
    EXPECT_TRUE(IsGood(send({0x01, 0, 0, 0, 0, 0}, DataDirection::None, nullptr, 0, 600, kOther)));
    std::vector<uint8_t> block(512, 7);
    EXPECT_TRUE(IsConflict(writeData({0x0A, 0, 0, 0x02, 0x00, 0}, block, kOther)));
    EXPECT_TRUE(IsConflict(on(kOther, {0x16, 0, 0, 0, 0, 0})));
    EXPECT_TRUE(IsGood(writeData({0x0A, 0, 0, 0x02, 0x00, 0}, block, kHost)));
    // A registered initiator takes the reservation over by preempting the holder's key.
    ASSERT_TRUE(IsGood(prOut(0, 0, 0, kK2, 0, kOther)));
    EXPECT_TRUE(IsConflict(prOut(4, 0x03, kK2, kK3, 0, kOther)));  // nobody holds kK3
    ASSERT_TRUE(IsGood(prOut(4, 0x03, kK2, kK1, 0, kOther)));      // exclusive access
    EXPECT_TRUE(IsConflict(tur(kHost)));
    std::vector<uint8_t> d;
    EXPECT_TRUE(IsGood(readData({0x12, 0, 0, 0, 36, 0}, d, 255, kHost)));
    EXPECT_TRUE(IsGood(tur(kOther)));
    EXPECT_EQ(keys(), std::vector<uint64_t>{kK2});
    ASSERT_TRUE(IsGood(prIn(1, d, 24, kHost)));
    EXPECT_EQ(be::get64(&d[8]), kK2);
    EXPECT_EQ(d[21], 0x03);
    // The holder's CLEAR ends everything.
    ASSERT_TRUE(IsGood(prOut(3, 0, kK2, 0, 0, kOther)));
    EXPECT_TRUE(IsGood(tur(kHost)));
}

TEST_F(Reservations, NoPersistentReservationsOverSata) {
    makeDrive("VRK-M2/MORVALE/SATA");
    std::vector<uint8_t> d;
    EXPECT_TRUE(IsCheck(prIn(0, d), key::kIllegalRequest, asc::kInvalidOpcode));
    EXPECT_TRUE(IsCheck(prOut(6, 0, 0, kK1), key::kIllegalRequest, asc::kInvalidOpcode));
    EXPECT_TRUE(IsGood(on(kHost, {0x16, 0, 0, 0, 0, 0})));
}

}  // namespace
