// Command issue of the simulated tester against a virtual drive, through the real device layer and
// storage stack: expected status and mask, the simulated REQUEST SENSE, directions and lengths by
// opcode, the pointer rules, hardware compare, system failures, Stop Test and the bus reset.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "compliance/framework/compliance_test.h"
#include "compliance/framework/zedaz_interface.h"
#include "device/device.h"
#include "log/log_buffer.h"
#include "platform/win32/storage/stack.h"
#include "platform/win32/storage/virtual/virtual_lun.h"
#include "sim/drive.h"
#include "sim/profile.h"
#include "tests/compliance/framework/framework_fixture.h"

namespace {

using namespace pf::win32::storage;
using vrktest::FrameworkFixture;

constexpr UCHAR kTarget = 3;

// A storage stack with one virtual VRK drive attached and a device object on it as the current device.
class ZedazIssue : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        g_nMaxTransferLength = kDefaultMaxTransferLength;
        g_bUserAbort = 0;
        connect(kTarget);
    }
    void TearDown() override {
        g_bUserAbort = 0;
        delete g_pCurrentDevice;
        g_pCurrentDevice = nullptr;
        drive_.reset();
        pf::win32::storage::install(nullptr);
        stack_.reset();
        g_nMaxTransferLength = kDefaultMaxTransferLength;
        FrameworkFixture::TearDown();
    }

    void connect(UCHAR target) {
        delete g_pCurrentDevice;
        g_pCurrentDevice = nullptr;
        stack_ = Stack::create();
        pf::win32::storage::install(stack_);
        int port = stack_->addAdapter({});
        sim::Profile profile;
        ASSERT_TRUE(sim::findProfile("VRK-M2", &profile));
        sim::DriveOptions options;
        options.powerOnAttention = false;
        drive_ = std::make_shared<sim::Drive>(profile, options);
        ASSERT_EQ(0u, stack_->attachLun(port, {.target = target, .backend = makeVirtualLun(drive_)}));
        CDeviceRecord record;
        record.SetDevicePath(stack_->luns().at(0).interfacePath.c_str());
        record.SetTargetId(target);
        CDeviceRecord* opened = record.Clone();
        ASSERT_NE(INVALID_HANDLE_VALUE, opened->GetHandle());
        g_pCurrentDevice = new CScsiDevice(opened);
        g_pCurrentDevice->SetLogCallback(LogToDocument);
        // The runners set verbose from their dialog; quiet keeps the device's own blocks out of the log.
        sim_state().verbose = false;
    }

    uint64_t received() { return drive_->commandsReceived(); }
    sim::TraceEntry last() { return drive_->trace().back(); }
    std::vector<ui8> lastCdb() {
        sim::TraceEntry e = last();
        return std::vector<ui8>(e.cdb.begin(), e.cdb.begin() + e.cdbLength);
    }
    // The next command of the opcode ends in CHECK CONDITION with this sense.
    sim::FaultScope failNext(ui8 opcode, sim::Sense sense) {
        return drive_->faults().failCommand(sim::status::kCheckCondition, sense, {.opcode = opcode});
    }
    static sim::Sense illegal() { return sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb); }

    std::shared_ptr<Stack> stack_;
    std::shared_ptr<sim::Drive> drive_;
};

// What one command returns under an expected status and mask, and whether its CHECK CONDITION
// armed the simulated REQUEST SENSE.
struct StatusCase {
    const char* name;
    ui8 expected;
    ui8 mask;
    i16 arming;     // set_sense_arming
    int drive;      // 0 GOOD, 2 CHECK CONDITION, 8 BUSY, 0x18 RESERVATION CONFLICT
    i16 result;
    bool armed;
};

TEST_F(ZedazIssue, ExpectedStatusMaskAndSenseArming) {
    const std::vector<StatusCase> cases = {
        {"GOOD as expected", 0, 0xFF, 1, 0, 0, false},
        {"unexpected CHECK does not arm", 0, 0xFF, 1, 2, 1, false},
        {"unexpected CHECK arms when arming is 0", 0, 0xFF, 0, 2, 1, true},
        {"expected CHECK arms", 2, 0xFF, 1, 2, 0, true},
        {"GOOD when CHECK is expected", 2, 0xFF, 1, 0, 1, false},
        {"mask 0 accepts CHECK and arms", 0, 0x00, 1, 2, 0, true},
        {"mask 0 accepts BUSY", 0, 0x00, 1, 8, 0, false},
        {"mask keeping bit 1 compares CHECK", 0, 0x02, 1, 2, 1, false},
        {"BUSY expected: GOOD counts", 8, 0xFF, 1, 0, 0, false},
        {"BUSY expected: BUSY counts", 8, 0xFF, 1, 8, 0, false},
        {"BUSY expected: CHECK fails", 8, 0xFF, 1, 2, 1, false},
        {"RESERVATION CONFLICT expected", 0x18, 0xFF, 1, 0x18, 0, false},
        {"RESERVATION CONFLICT unexpected", 0, 0xFF, 1, 0x18, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_exp_status(c.expected);
        set_status_mask(c.mask);
        set_sense_arming(c.arming);
        std::memset(sim_state().sense_buf, 0xEE, ZEDAZ_SENSE_SIZE);
        sim::FaultScope fault;
        if (c.drive == 2) fault = failNext(0x00, illegal());
        if (c.drive == 8) fault = drive_->faults().busy(1);
        if (c.drive == 0x18) fault = drive_->faults().failCommand(sim::status::kReservationConflict, std::nullopt);
        EXPECT_EQ(c.result, test_unit_ready());
        EXPECT_EQ(c.armed, sim_state().rs_pending);
        EXPECT_EQ(static_cast<ui32>(c.drive), get_f_status("TE"));
        // Every CHECK CONDITION leaves its sense bytes in the sense buffer.
        if (c.drive == 2) {
            EXPECT_EQ(0x70u, get_byte("S", 0) & 0x7F);
            EXPECT_EQ(0x05u, get_byte("S", 2) & 0x0F);
            EXPECT_EQ(0x24u, get_byte("S", 12));
        } else {
            EXPECT_EQ(0xEEu, get_byte("S", 0));
        }
    }
}

TEST_F(ZedazIssue, SimulatedRequestSenseSurvivesExactlyOneCommand) {
    set_exp_status(2);
    set_sense_arming(1);
    auto fault = failNext(0x00, illegal());
    EXPECT_EQ(0, test_unit_ready());
    ASSERT_TRUE(sim_state().rs_pending);
    set_exp_status(0);
    const uint64_t before = received();
    std::memset(sim_state().sense_buf + 32, 0xEE, ZEDAZ_SENSE_SIZE - 32);
    // Answered from the sense buffer: nothing reaches the drive.
    EXPECT_EQ(0, request_sense(30));
    EXPECT_EQ(before, received());
    EXPECT_EQ(0x24u, get_byte("S", 12));
    EXPECT_FALSE(sim_state().rs_pending);
    // The second one is sent (its sense data now say no sense).
    EXPECT_EQ(0, cdb6(0x03, 0, 0, 0, 30, 0));
    EXPECT_EQ(before + 1, received());
    EXPECT_EQ((std::vector<ui8>{0x03, 0, 0, 0, 30, 0}), lastCdb());
    EXPECT_EQ(0x00u, get_byte("S", 12));

    // Any other command in between clears the arming.
    set_exp_status(2);
    auto again = failNext(0x00, illegal());
    EXPECT_EQ(0, test_unit_ready());
    set_exp_status(0);
    EXPECT_EQ(0, test_unit_ready());
    EXPECT_FALSE(sim_state().rs_pending);
    const uint64_t mid = received();
    EXPECT_EQ(0, request_sense(30));
    EXPECT_EQ(mid + 1, received());

    // A REQUEST SENSE through a longer issuer always reaches the drive.
    set_exp_status(2);
    auto third = failNext(0x00, illegal());
    EXPECT_EQ(0, test_unit_ready());
    set_exp_status(0);
    const uint64_t late = received();
    EXPECT_EQ(0, cdb10(0x03, 0, 0, 0, 30, 0, 0, 0, 0, 0));
    EXPECT_EQ(late + 1, received());
    EXPECT_EQ(6, last().cdbLength);
}

TEST_F(ZedazIssue, VerboseNotesOfTheSimulatedSense) {
    // The runners switch the verbose notes and command blocks through g_bSimVerbose; sim_init turns
    // them on.
    sim_init();
    EXPECT_TRUE(g_bSimVerbose);
    g_bSimVerbose = 0;
    EXPECT_FALSE(sim_state().verbose);
    g_bSimVerbose = 1;
    set_exp_status(2);
    auto fault = failNext(0x00, illegal());
    log().clear();
    EXPECT_EQ(0, test_unit_ready());
    EXPECT_TRUE(log().contains(" - NOTE: If next cmd is request sense it will be simulated"));
    EXPECT_EQ(0, request_sense(30));
    EXPECT_TRUE(log().contains(" - NOTE: The present request sense command has been simulated"));
    // Verbose sends are not quiet: the device logs the command's blocks.
    EXPECT_TRUE(log().contains("CDB"));
    g_bSimVerbose = false;
    set_exp_status(0);
    log().clear();
    EXPECT_EQ(0, test_unit_ready());
    EXPECT_TRUE(log().lines().empty());
}

TEST_F(ZedazIssue, WritesAndReadsMoveThePointersByTheBytesTransferred) {
    set_fixed(0);
    setfill_buf("W");
    ASSERT_EQ(0, fillpr(3, 0, 0x20000));
    EXPECT_EQ(0, write6(0x10000));
    EXPECT_EQ(0, write6(0x10000));
    EXPECT_EQ(0x20000u, get_g_info("wrt_ptr"));
    EXPECT_EQ(0x10000u, get_f_stats("BW"));
    EXPECT_EQ(0, rewind_tape(0));
    EXPECT_EQ(0x20000u, get_g_info("wrt_ptr"));  // other commands leave the pointers
    EXPECT_EQ(0, read6(0x10000));
    EXPECT_EQ(0, read6(0x10000));
    EXPECT_EQ(0x20000u, get_g_info("rd_ptr"));
    EXPECT_EQ(0, compwr(0, 0x20000));
    EXPECT_EQ(0, chk_br(0x10000, 0x10000));
    EXPECT_EQ(1, chk_br(1, 0xFFFF));
}

TEST_F(ZedazIssue, FixedTransfersNeedABlockSize) {
    drive_->setFixedBlockLength(512);
    set_fixed(1);
    const uint64_t before = received();
    log().clear();
    EXPECT_EQ(ZEDAZ_NO_BLOCK_SIZE, read6(5));
    EXPECT_EQ(before, received());
    EXPECT_TRUE(log().contains("this, i.e. call \"ui32 blk_size(ui32 size)\""));
    // A one-shot length stands in for the block size, for one command.
    set_xfer_len(1, 2560);
    EXPECT_EQ(0, write6(5));
    EXPECT_EQ(2560u, get_g_info("wrt_ptr"));
    EXPECT_FALSE(sim_state().oneshot_set);
    EXPECT_EQ(ZEDAZ_NO_BLOCK_SIZE, write6(5));

    EXPECT_EQ(512u, blk_size(512));
    EXPECT_EQ(0, write6(5));
    EXPECT_EQ((std::vector<ui8>{0x0A, 0x01, 0, 0, 5, 0}), lastCdb());
    EXPECT_EQ(2560u, last().transferred);
    EXPECT_EQ(0, rewind_tape(0));
    EXPECT_EQ(0, read6(5));
    EXPECT_EQ((std::vector<ui8>{0x08, 0x01, 0, 0, 5, 0}), lastCdb());
    EXPECT_EQ(2560u, get_f_stats("BR"));
    EXPECT_EQ(2560u, get_g_info("rd_ptr"));
    // SILI goes into bit 1 of READ(6).
    set_sili(1);
    read6(5);
    EXPECT_EQ((std::vector<ui8>{0x08, 0x03, 0, 0, 5, 0}), lastCdb());
}

// Blocks times block size past 32 bits is far more than the buffer holds: refused, not wrapped
// round to a small length that would pass the room check.
TEST_F(ZedazIssue, AFixedTransferOfMoreThan4GiBIsRefused) {
    drive_->setFixedBlockLength(0x10000);
    set_fixed(1);
    blk_size(0x10000);
    const uint64_t before = received();
    log().clear();
    EXPECT_EQ(ZEDAZ_NO_ROOM, read6(0x10000));   // 4 GiB exactly: would wrap to 0
    EXPECT_EQ(ZEDAZ_NO_ROOM, write6(0x10001));  // wraps to 64 KiB
    EXPECT_EQ(before, received());
    EXPECT_EQ(2, log().count("ITECHLIB_OUT_OF_SYSTEM_RESOURCES"));
    ui32 length = 0;
    const ui8 cdb[6] = {0x08, 0x01, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(ZEDAZ_NO_ROOM, check_cdb(cdb, 6, &length));
    EXPECT_EQ(0u, get_g_info("rd_ptr"));
    EXPECT_EQ(0u, get_g_info("wrt_ptr"));
}

TEST_F(ZedazIssue, ATransferThatReachesTheBufferEndIsRefused) {
    set_fixed(0);
    ASSERT_EQ(0, dmaset("W", 0xFF0000));
    const uint64_t before = received();
    log().clear();
    EXPECT_EQ(ZEDAZ_NO_ROOM, write6(0x10000));  // 0xFF0000 + 0x10000 is not below 16 MiB
    EXPECT_EQ(before, received());
    EXPECT_TRUE(log().contains("*       situation you must call the \"i16 dmarst(\"W\");\"          *"));
    EXPECT_TRUE(log().contains("*       0A 00 01 00 00 00                                      *"));
    EXPECT_TRUE(log().contains("ITECHLIB_OUT_OF_SYSTEM_RESOURCES"));
    // A transfer that ends short of the buffer's end fits (this drive takes even block lengths).
    EXPECT_EQ(0, write6(0xFFFE));
    // The room check uses the table's length even where a shorter issuer sends no data.
    ASSERT_EQ(0, dmaset("R", 0xFFFF00));
    log().clear();
    EXPECT_EQ(ZEDAZ_NO_ROOM, cdb10(0xA0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0));
    EXPECT_TRUE(log().contains("dmarst(\"R\")"));
    EXPECT_TRUE(log().contains("*       A0 00 00 00 00 00 00 00 01 00                       *"));
}

TEST_F(ZedazIssue, ReadPointerWrapsBeforeTheNextMaximumTransferWouldReachTheEnd) {
    set_fixed(0);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(0, write6(0x10000));
    ASSERT_EQ(0, rewind_tape(0));
    ASSERT_EQ(0, dmaset("R", 0xFD0000));
    EXPECT_EQ(0, read6(0x10000));
    EXPECT_EQ(0xFE0000u, get_g_info("rd_ptr"));  // room for one more maximum transfer
    EXPECT_EQ(0, read6(0x10000));
    EXPECT_EQ(0u, get_g_info("rd_ptr"));  // 0xFF0000 + 64 KiB reaches the end: back to the base at once
    // A larger adapter maximum wraps earlier.
    g_nMaxTransferLength = 0x40000;
    ASSERT_EQ(0, rewind_tape(0));
    ASSERT_EQ(0, dmaset("R", 0xFB0000));
    EXPECT_EQ(0, read6(0x10000));
    EXPECT_EQ(0u, get_g_info("rd_ptr"));
}

TEST_F(ZedazIssue, ARequestTheAdapterRefusesMovesNoPointer) {
    set_fixed(0);
    setfill_buf("W");
    ASSERT_EQ(0, fillpr(3, 0, 0x20000));
    ASSERT_EQ(0, write6(0x8000));
    ASSERT_EQ(0x8000u, get_g_info("wrt_ptr"));
    const uint64_t before = received();
    // Longer than the adapter takes: the device refuses it without sending anything.
    EXPECT_EQ(ZEDAZ_SYSTEM_FAILURE, write6(0x10001));
    EXPECT_EQ(before, received());
    EXPECT_EQ(0x8000u, get_g_info("wrt_ptr")) << "the pointer moved by the bytes of the command before";
    EXPECT_EQ(0u, get_f_stats("BW"));
    // The next command that is sent counts again.
    EXPECT_EQ(0, write6(0x8000));
    EXPECT_EQ(0x10000u, get_g_info("wrt_ptr"));
    EXPECT_EQ(0x8000u, get_f_stats("BW"));
}

TEST_F(ZedazIssue, HardwareCompareOfReads) {
    set_fixed(0);
    ASSERT_EQ(0, xfermode("DMAHC", 0x10000));
    ASSERT_EQ(0, fillpr(11, 0, 0x20000));
    ASSERT_EQ(0, write6(0x10000));
    ASSERT_EQ(0, write6(0x10000));
    ASSERT_EQ(0, rewind_tape(0));
    EXPECT_EQ(0, read6(0x10000));
    // The second block's write-buffer copy no longer matches what the drive holds.
    put_byte("W", 0x10005, get_byte("W", 0x10005) ^ 0xFF);
    log().clear();
    EXPECT_EQ(ZEDAZ_COMPARE_ERROR, read6(0x10000));
    EXPECT_TRUE(log().contains(" Simulated Zedaz Hardware Compare ERROR"));
    EXPECT_TRUE(log().contains("Comparing (0x010000) bytes"));
    EXPECT_EQ(0x20000u, get_g_info("rd_ptr"));  // the pointer moves whatever the result
    // Plain transfers do not compare.
    ASSERT_EQ(0, xfermode("DMARW", 0x10000));
    ASSERT_EQ(0, rewind_tape(0));
    EXPECT_EQ(0, read6(0x10000));
    EXPECT_EQ(0, read6(0x10000));
}

TEST_F(ZedazIssue, IssuersPassShorterGroupsOnAndSendTheirOwnByTheTable) {
    std::memset(sim_state().rd_base, 0xEE, 64);
    // READ POSITION (10-byte group) through cdb16: sent as 10 bytes, 20 bytes into R at its pointer.
    EXPECT_EQ(0, cdb16(0x34, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(10, last().cdbLength);
    EXPECT_EQ(20u, get_f_stats("BR"));
    EXPECT_NE(0xEEu, get_byte("R", 0));  // BOP flag byte
    EXPECT_EQ(0xEEu, get_byte("R", 20));
    EXPECT_EQ(0u, get_g_info("rd_ptr"));
    // READ BLOCK LIMITS (6-byte group) through cdb12: six bytes into R.
    EXPECT_EQ(0, cdb12(0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(6, last().cdbLength);
    EXPECT_EQ(6u, get_f_stats("BBE"));
    // REPORT LUNS through cdb16 goes out as a 12-byte CDB; through cdb10 as a 10-byte one.
    set_exp_status(2);
    cdb16(0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(12, last().cdbLength);
    cdb10(0xA0, 0, 0, 0, 0, 0, 0, 0, 16, 0);
    EXPECT_EQ(10, last().cdbLength);
    // READ ATTRIBUTE is the 16-byte issuer's own.
    cdb16(0x8C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0);
    EXPECT_EQ(16, last().cdbLength);
    EXPECT_EQ((std::vector<ui8>{0x8C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0}), lastCdb());
    // Each command's CDB, zero-padded, is the last CDB.
    EXPECT_EQ(0x8C, last_cdb()[0]);
    EXPECT_EQ(0x40, last_cdb()[13]);
    cdb6(0x00, 0, 0, 0, 0, 0);
    EXPECT_EQ(0x00, last_cdb()[13]);
}

TEST_F(ZedazIssue, ShortcutsBuildTheirCdbs) {
    struct Row {
        const char* name;
        std::function<void()> call;
        std::vector<ui8> cdb;
    };
    set_exp_status(0);
    set_status_mask(0);  // any status: only the CDB matters here
    set_fixed(0);
    const std::vector<Row> rows = {
        {"test_unit_ready", [] { test_unit_ready(); }, {0x00, 0, 0, 0, 0, 0}},
        {"rewind immediate", [] { rewind_tape(1); }, {0x01, 1, 0, 0, 0, 0}},
        {"request_sense", [] { request_sense(0x0112); }, {0x03, 0, 0, 0x01, 0x12, 0}},
        {"write_fm setmark immediate", [] { write_fm(1, 1, 0x010203); }, {0x10, 3, 1, 2, 3, 0}},
        {"inquiry6", [] { inquiry6(36); }, {0x12, 0, 0, 0, 36, 0}},
        {"locate bt", [] { locate10(0x01020304, 1, 9, 1, 2); }, {0x2B, 4, 0, 1, 2, 3, 4, 0, 2, 0}},
        {"locate immediate", [] { locate10(7, 1, 0, 0, 0); }, {0x2B, 1, 0, 0, 0, 0, 7, 0, 0, 0}},
        {"write_buffer", [] { write_buffer(2, 0x11, 0x000102, 0x20); }, {0x3B, 2, 0x11, 0, 1, 2, 0, 0, 0x20, 0}},
        {"log_select", [] { log_select(1, 1, 3, 0x40); }, {0x4C, 3, 0xC0, 0, 0, 0, 0, 0, 0x40, 0}},
        {"log_sense", [] { log_sense(1, 0, 1, 0x72, 0x0102, 0x00FF); }, {0x4D, 2, 0x72, 0, 0, 1, 2, 0, 0xFF, 0}},
        // Last: the drive erases for a while after it.
        {"erase long immediate", [] { erase_tape(1, 1); }, {0x19, 3, 0, 0, 0, 0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        dmarst("A");
        r.call();
        EXPECT_EQ(r.cdb, lastCdb());
    }
}

TEST_F(ZedazIssue, SystemFailuresGiveFFFF) {
    {
        auto gone = drive_->faults().dropOffBus();
        EXPECT_EQ(ZEDAZ_SYSTEM_FAILURE, test_unit_ready());
        EXPECT_EQ(0xFF00048Fu, get_f_status("IE"));  // the device is not connected
        // Even a BUSY expectation does not accept a device that is gone.
        set_exp_status(8);
        EXPECT_EQ(ZEDAZ_SYSTEM_FAILURE, test_unit_ready());
    }
    {
        // The device layer's busy case (not ready) counts as BUSY where BUSY is expected.
        drive_->goAway(std::chrono::seconds(5));
        set_exp_status(8);
        EXPECT_EQ(0, test_unit_ready());
        EXPECT_EQ(8u, get_f_status("TE"));
        set_exp_status(0);
        EXPECT_EQ(ZEDAZ_SYSTEM_FAILURE, test_unit_ready());
        EXPECT_EQ(0xFF000015u, get_f_status("IE"));
    }
    delay_s(6);
    test_unit_ready();  // back: whatever status it reports, it is the drive's own
    EXPECT_EQ(0u, get_f_status("IE"));
    // No device at all: a failed send, never a crash.
    delete g_pCurrentDevice;
    g_pCurrentDevice = nullptr;
    EXPECT_EQ(ZEDAZ_SYSTEM_FAILURE, test_unit_ready());
    EXPECT_EQ(0u, get_g_info("tid"));
}

TEST_F(ZedazIssue, StopTestRaisesBeforeTheNextCommand) {
    set_exp_status(2);
    auto fault = failNext(0x00, illegal());
    EXPECT_EQ(0, test_unit_ready());
    g_bUserAbort = 1;
    // The simulated REQUEST SENSE does not look at the flag.
    EXPECT_EQ(0, request_sense(30));
    const uint64_t before = received();
    expectScriptError([] { test_unit_ready(); },
                      "* NOTE: Simulated Zedaz Library has detected that a user chose   *");
    EXPECT_EQ(before, received());
    expectScriptError([] { cdb12(0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0); }, "ABORTING...Please wait.");
    EXPECT_EQ(before, received());
}

TEST_F(ZedazIssue, InitiatorAndTargetIds) {
    EXPECT_EQ(kTarget, get_g_info("tid"));
    EXPECT_EQ(kTarget + 1u, get_g_info("iid"));
    EXPECT_EQ(kTarget + 1u, get_f_status("IID"));
    EXPECT_EQ(kTarget, get_f_status("TID"));
    EXPECT_EQ(0u, get_g_info("lun"));
    connect(15);
    EXPECT_EQ(15u, get_g_info("tid"));
    EXPECT_EQ(0u, get_g_info("iid"));  // 16 is past the last id
}

TEST_F(ZedazIssue, BusResetAndPowerCycleRaiseWhenTheDriveRefusesThem) {
    // The drive refuses the vendor diagnostic page: the SEND DIAGNOSTIC of the reset fails.
    auto refusal = drive_->faults().failCommand(sim::status::kCheckCondition, illegal(), {.opcode = 0x1D, .times = 2});
    expectScriptError([] { bus_reset(); }, " - START: Simulated Bus reset via send diagnostics");
    EXPECT_FALSE(log().contains(" - END: Simulated Bus reset via send diagnostics"));
    EXPECT_EQ(0x1D, last().opcode());

    class PowerTest : public ComplianceTest {
    public:
        PowerTest() : ComplianceTest(0x20) {}
        i16 RunSubTests(ui16*) override { return 0; }
        CString PrintHeader() override { return ""; }
        const char* GetValidationFileName() override { return ""; }
    } t;
    const uint64_t before = received();
    expectScriptError([&] { t.power_cycle(); }, " - START: Simulated power cycle via send diagnostics");
    // Three TEST UNIT READY, then SEND DIAGNOSTIC with PF and the LUN bits, 22 bytes of page 0x99.
    auto trace = drive_->trace();
    ASSERT_EQ(before + 4, received());
    for (size_t i = trace.size() - 4; i < trace.size() - 1; ++i) EXPECT_EQ(0x00, trace[i].opcode());
    EXPECT_EQ((std::vector<ui8>{0x1D, 0x30, 0, 0, 0x16, 0}), lastCdb());
    EXPECT_EQ((std::vector<ui8>{0x99, 0x00, 0x00, 0x12, 0x00, 0x02, 0x00}),
              std::vector<ui8>(sim_state().wrt_base, sim_state().wrt_base + 7));
    EXPECT_EQ(0u, get_g_info("wrt_ptr"));
    EXPECT_FALSE(log().contains(" - Wait 15s. for target to power-up"));
}

}  // namespace
