// The harness's command objects at virtual drives: what each class and named operation sends (CDB,
// direction, length, parameter list), whether it resets the read pointer, its CDB-log line; the
// decoders of the answers, the block-mode select by vendor, the vendor-setting lists, and the
// drive set-up's lines these objects make.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "compliance/framework/zedaz_interface.h"
#include "sim/mode_pages.h"
#include "tests/zedaz/harness_drive_fixture.h"
#include "zedaz/CommonHBA/TesterHBA.h"
#include "zedaz/CommonVal/CdbIssuer.h"
#include "zedaz/CommonVal/DriveIdentity.h"
#include "zedaz/CommonVal/HarnessCommands.h"
#include "zedaz/CommonVal/SenseData.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/ScsiCommands.h"

namespace vrktest {
namespace {

using sim::DataDirection;
// The direction is seen from the host: In brings bytes from the drive into the read buffer, Out
// sends the write buffer, and None has no data phase, so its row has length 0.
constexpr auto None = DataDirection::None;
constexpr auto In = DataDirection::In;
constexpr auto Out = DataDirection::Out;

// Each test issues commands through the harness objects and then compares the two ends: the
// requests the virtual drive received against the pointers, records and logs kept on the harness
// side. Most of that state is global and outlives a command object, so a test sets the values it
// depends on before it issues.
class CommandObjects : public HarnessDriveFixture {
protected:
    // The constructor runs before SetUp, so the flag already stands when a test connects its
    // drive.
    CommandObjects() { keepDataOut_ = true; }  // the tests look at the data sent
    // A drive of the profile, known to the harness by its INQUIRY data, both logs open.
    void start(const std::string& profile) {
        connect(profile);
        // ASSERT_ needs a function that returns void, and a failure leaves only start(): the test
        // that called it still runs on, so a first failure here explains the ones after it.
        ASSERT_EQ(0, initialize(logsIni()));
        ASSERT_TRUE(ScsiCommands().InquiryGood(0, 0, 64));
        // Drops the INQUIRY from the list of received requests, so that received()[0] and cdbs()
        // begin with the test's own first command.
        drive_->clear();
    }

    // The read pointer's distance in bytes from the start of its buffer: 100 after dmaset("R",
    // 100), and 0 after a command that resets it.
    static ui32 readOffset() { return static_cast<ui32>(sim_state().rd_ptr - sim_state().rd_base); }

    // The bytes of a tester buffer as hex text.
    static std::string bufferHex(const char* buffer, ui32 from, ui32 count) {
        std::vector<uint8_t> bytes;
        for (ui32 i = 0; i < count; ++i) bytes.push_back(get_byte(buffer, from + i));
        return devicetest::bytesHex(bytes);
    }

    // A drive-side answer to one opcode: the status, and the bytes cut to the allocation.
    void answer(uint8_t opcode, std::vector<uint8_t> data, uint8_t status = sim::status::kGood) {
        // The handler is kept by the drive after this call returns, so it captures the opcode,
        // bytes and status by value; references to the parameters would dangle.
        drive_->setAnswer([opcode, data, status](const sim::ScsiRequest& r, sim::ScsiResult& res) {
            // False means this handler did not answer, so one call scripts one opcode and no
            // other.
            if (r.cdb[0] != opcode) return false;
            // The smaller of the two lengths bounds the copy. A list of 12 LUNs is 104 bytes, but
            // a request for 16 gets 16; three bytes for a request of 6 give transferred = 3, which
            // is how a test makes a short answer.
            const uint32_t n = std::min<uint32_t>(r.transferLength, static_cast<uint32_t>(data.size()));
            std::memcpy(r.data, data.data(), n);
            res.transferred = n;
            res.status = status;
            return true;
        });
    }
};

// ---- what each object sends --------------------------------------------------------------------

struct Row {
    // One command and all that should be seen of it at the drive, at the read pointer and in the
    // CDB log. The name is used only for the failure trace.
    const char* name;
    // Builds its command object afresh and, where needed, fills the write buffer first. It must
    // send exactly one CDB, since the test asserts that one request arrived.
    std::function<i16()> run;
    // Hex text with single spaces, used twice: against the bytes the drive received and against
    // the CDB as the log line prints it.
    const char* cdb;
    DataDirection direction;
    uint32_t length;
    // True where the read offset must be 0 afterwards; otherwise the 100 set before the command
    // has to remain, apart from what a READ(6) adds.
    bool resetsRead;
    const char* logName;            // the CDB log's name of the command; none: no line
    const char* dataOut = nullptr;  // the parameter list sent, where the object builds one
};

// In an order the drive takes them all: reads on a blank tape before the writes, the block
// descriptors after the fixed transfers.
std::vector<Row> rows() {
    // "DisRqsPktData 1" and its zero byte on page 0x3E of length 16.
    static const char kDisRqs[] = "00 00 10 00 3E 10 44 69 73 52 71 73 50 6B 74 44 61 74 61 20 31 00";
    // The rows hold plain pointers to their texts, so these must outlive the function: string
    // literals do, and kDisRqs is static for the same reason. An Issue takes its arguments as CDB
    // bytes in most rows, while the named operations work them out: Read(0x10203, 0) spreads the
    // length over bytes 2 to 4 as 01 02 03.
    return {
        {"TestUnitReadyCommand::Issue", [] { return TestUnitReadyCommand().Issue(0, 0, 0, 0, 0); },
         "00 00 00 00 00 00", None, 0, false, "TUR"},
        {"RewindCommand::Issue", [] { return RewindCommand().Issue(); }, "01 00 00 00 00 00", None, 0, false, "Rewind"},
        {"RequestSenseCommand::Fetch", [] { return RequestSenseCommand().Fetch(); }, "03 00 00 00 30 00", In, 48, true,
         "Request Sense"},
        {"ReadBlockLimitsCommand::Issue", [] { return ReadBlockLimitsCommand().Issue(); }, "05 00 00 00 00 00", In, 6,
         true, "Read Blk Lim"},
        {"Read6Command::Issue", [] { return Read6Command().Issue(0, 0, 0, 0x10, 0); }, "08 00 00 00 10 00", In, 16, false,
         "Read"},
        {"Read6Command::Read SILI", [] { return Read6Command().Read(0x200, 1); }, "08 02 00 02 00 00", In, 512, false,
         "Read"},
        {"Read6Command::Read", [] { return Read6Command().Read(0x10203, 0); }, "08 00 01 02 03 00", In, 0x10203, false,
         "Read"},
        {"Read6Command::ReadFixed", [] { return Read6Command().ReadFixed(2); }, "08 01 00 00 02 00", In, 1024, false,
         "Read"},
        {"VerifyCommand::Issue", [] { return VerifyCommand().Issue(1, 0, 0, 1, 0); }, "13 01 00 00 01 00", None, 0,
         false, "Verify"},
        {"VerifyCommand::Verify", [] { return VerifyCommand().Verify(0x123); }, "13 00 00 01 23 00", None, 0, false,
         "Verify"},
        {"LocateCommand::Issue", [] { return LocateCommand().Issue(0, 0, 0, 0, 0, 0, 0, 0, 0); },
         "2B 00 00 00 00 00 00 00 00 00", None, 0, false, "Locate"},
        {"SpaceCommand::Issue", [] { return SpaceCommand().Issue(0, 0, 0, 0, 0); }, "11 00 00 00 00 00", None, 0, false,
         "Space"},
        {"ModeSenseCommand::Issue", [] { return ModeSenseCommand().Issue(0x08, 0x18, 0, 12, 0); }, "1A 08 18 00 0C 00",
         In, 12, true, "Mode Sense"},
        {"PreventAllowCommand::Issue", [] { return PreventAllowCommand().Issue(0, 0, 0, 1, 0); }, "1E 00 00 00 01 00", None,
         0, false, "P/A Med Rem"},
        {"PreventAllowCommand::Issue allow", [] { return PreventAllowCommand().Issue(0, 0, 0, 0, 0); },
         "1E 00 00 00 00 00", None, 0, false, "P/A Med Rem"},
        {"Reserve6Command::Issue", [] { return Reserve6Command().Issue(0, 0, 0, 0, 0); }, "16 00 00 00 00 00", None, 0,
         false, "Reserve Unit"},
        {"Release6Command::Issue", [] { return Release6Command().Issue(0, 0, 0, 0, 0); }, "17 00 00 00 00 00", None, 0,
         false, "Release Unit"},
        {"Reserve10Command::Issue", [] { return Reserve10Command().Issue(0, 0, 0, 0, 0, 0, 0, 0, 0); },
         "56 00 00 00 00 00 00 00 00 00", None, 0, false, "Reserve10"},
        {"Reserve10Command::Reserve", [] { return Reserve10Command().Reserve(1, 7, 0); },
         "56 10 00 07 00 00 00 00 00 00", None, 0, false, "Reserve10"},
        {"Reserve10Command::Reserve long ID", [] { return Reserve10Command().Reserve(1, 5, 1); },
         "56 12 00 05 00 00 00 00 08 00", Out, 8, false, "Reserve10", "00 00 00 00 00 00 00 05"},
        {"Release10Command::Issue", [] { return Release10Command().Issue(0, 0, 0, 0, 0, 0, 0, 0, 0); },
         "57 00 00 00 00 00 00 00 00 00", None, 0, false, "Release10"},
        {"Release10Command::Release long ID", [] { return Release10Command().Release(0, 9, 1); },
         "57 02 00 09 00 00 00 00 08 00", Out, 8, false, "Release10", "00 00 00 00 00 00 00 09"},
        {"LogSelectCommand::Issue", [] { return LogSelectCommand().Issue(0x02, 0xC0, 0, 0, 0, 0, 0, 0, 0); },
         "4C 02 C0 00 00 00 00 00 00 00", None, 0, false, "Log Select"},
        {"LogSenseCommand::Issue", [] { return LogSenseCommand().Issue(0, 0, 0, 0, 0, 0, 0, 0x40, 0); },
         "4D 00 00 00 00 00 00 00 40 00", In, 64, false, "Log Sense"},
        {"PersistentReserveInCommand::Issue", [] { return PersistentReserveInCommand().Issue(2, 0, 0, 0, 0, 0, 0, 0xFF, 0); },
         "5E 02 00 00 00 00 00 00 FF 00", In, 255, true, "Pers Resv In"},
        {"ReadPositionCommand::Issue", [] { return ReadPositionCommand().Issue(); }, "34 00 00 00 00 00 00 00 00 00",
         In, 20, true, "Read Position"},
        {"ReadPositionCommand::IssueLong", [] { return ReadPositionCommand().IssueLong(); },
         "34 06 00 00 00 00 00 00 00 00", In, 32, true, "Read Position"},
        {"ReportLunsCommand::Issue", [] { return ReportLunsCommand().Issue(1); }, "A0 00 00 00 00 00 00 00 00 10 00 00",
         In, 16, true, "Rpt LUNS"},
        {"ReportLunsCommand::Issue 4", [] { return ReportLunsCommand().Issue(4); },
         "A0 00 00 00 00 00 00 00 00 28 00 00", In, 40, true, "Rpt LUNS"},
        {"MaintenanceInCommand::Issue", [] { return MaintenanceInCommand().Issue(5, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0); },
         "A3 05 00 00 00 00 00 00 00 40 00 00", In, 64, true, "Rpt Device ID"},
        {"MaintenanceOutCommand::Issue",
         [] {
             dmarst("W");
             // 'A' + i gives 41 42 43 44 at offsets 0 to 3, the parameter list this row expects.
             // The 4 passed to Issue lands in CDB byte 9 and covers just these bytes.
             for (ui32 i = 0; i < 4; ++i) put_byte("W", i, 'A' + i);
             return MaintenanceOutCommand().Issue(6, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0);
         },
         "A4 06 00 00 00 00 00 00 00 04 00 00", Out, 4, true, "Set Device ID", "41 42 43 44"},
        {"WriteBufferCommand::Issue",
         [] {
             dmarst("W");
             // The offset 0x000102 fills CDB bytes 3 to 5 as 00 01 02 and the length 8 fills bytes
             // 6 to 8 as 00 00 08, both with the high byte first.
             return WriteBufferCommand().Issue(2, 0, 0x000102, 8);
         },
         "3B 02 00 00 01 02 00 00 08 00", Out, 8, false, "Write Buffer"},
        {"WriteBufferCommand::WriteEcho", [] { return WriteBufferCommand().WriteEcho(0x20); },
         "3B 0A 00 00 00 00 00 00 20 00", Out, 32, false, "Write Buffer"},
        {"Write6Command::Issue",
         [] {
             dmarst("W");
             // The 0x10 is CDB byte 4, the low byte of the transfer length. Byte 1 is 0, so this
             // is a variable-length write and the length counts bytes: 16 are sent.
             return Write6Command().Issue(0, 0, 0, 0x10, 0);
         },
         "0A 00 00 00 10 00", Out, 16, false, "Write"},
        {"Write6Command::WriteVariable", [] { return Write6Command().WriteVariable(0x200); }, "0A 00 00 02 00 00", Out,
         512, false, "Write"},
        {"Write6Command::WriteFixed", [] { return Write6Command().WriteFixed(2); }, "0A 01 00 00 02 00", Out, 1024,
         false, "Write"},
        {"WriteFilemarksCommand::Issue", [] { return WriteFilemarksCommand().Issue(0, 0, 0, 1, 0); },
         "10 00 00 00 01 00", None, 0, false, "Write FM"},
        {"ModeSelectCommand::Issue after PrepareBlockDescriptor",
         [] {
             ModeSelectCommand select;
             // The descriptor goes into the write buffer and Issue then sends it, so the
             // preparation must come first. The 12 bytes are a 4-byte header and an 8-byte block
             // descriptor whose last three bytes hold the length: 0x000400 is 00 04 00.
             select.PrepareBlockDescriptor(0x000400);
             return select.Issue(0x10, 0, 0, 12, 0);
         },
         "15 10 00 00 0C 00", Out, 12, false, "Mode Select", "00 00 10 08 00 00 00 00 00 00 04 00"},
        {"ModeSelectCommand::PrepareBlockDescriptorAndBurst",
         [] {
             ModeSelectCommand select;
             // Header 4, block descriptor 8 and page 0x02 with its 2 + 14 bytes make 28, the 1C of
             // the CDB. The burst value 0x0405 sits at bytes 10 and 11 of the page, that is bytes
             // 22 and 23 of the list.
             select.PrepareBlockDescriptorAndBurst(0x10203, 0x0405);
             return select.Issue(0x10, 0, 0, 28, 0);
         },
         "15 10 00 00 1C 00", Out, 28, false, "Mode Select",
         "00 00 10 08 00 00 00 00 00 01 02 03 02 0E 00 00 00 00 00 00 00 00 04 05 00 00 00 00"},
        {"ModeSelectCommand::PrepareModeBlockAndBurst",
         [] {
             ModeSelectCommand select;
             // A first argument of 0 leaves the block length at 0, variable mode. The burst value
             // 128 appears as 00 80.
             select.PrepareModeBlockAndBurst(0, 128);
             return select.Issue(0x10, 0, 0, 28, 0);
         },
         "15 10 00 00 1C 00", Out, 28, false, "Mode Select",
         "00 00 10 08 00 00 00 00 00 00 00 00 02 0E 00 00 00 00 00 00 00 00 00 80 00 00 00 00"},
        {"ModeSelectCommand::PrepareVendorSetting",
         [] {
             ModeSelectCommand select;
             // The returned length goes straight into the CDB, so the two cannot disagree: 4
             // header bytes, 2 page header bytes and 16 of text with its zero byte make 22, which
             // is 0x16.
             const ui8 length = select.PrepareVendorSetting(VendorSetting::DisRqsPktData, 1);
             return select.Issue(0x10, 0, 0, length, 0);
         },
         "15 10 00 00 16 00", Out, 22, false, "Mode Select", kDisRqs},
        {"ModeSelectCommand::SelectBlockMode", [] { return ModeSelectCommand().SelectBlockMode(1); },
         "15 10 00 00 1C 00", Out, 28, false, nullptr,
         "00 00 10 08 00 00 00 00 00 00 02 00 02 0E 00 00 00 00 00 00 00 00 00 80 00 00 00 00"},
        {"PersistentReserveOutCommand::Issue",
         [] {
             PersistentReserveOutCommand out;
             // The arguments count upwards byte by byte, so a swapped or misplaced field would
             // show in the hex text. Five 32-bit values fill bytes 0 to 19 high byte first, 0x15
             // is byte 20, and three zero bytes complete the 24.
             out.PrepareParameterList(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10, 0x11121314, 0x15);
             return out.Issue(0, 0, 0, 0, 0, 0, 0, 24, 0);
         },
         "5F 00 00 00 00 00 00 00 18 00", Out, 24, false, "Pers Resv Out",
         "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 00 00 00"},
    };
}

TEST_F(CommandObjects, EachObjectSendsItsCdbWithItsDataPhaseResetsAndLogLine) {
    start("VRK-P3");
    // Fixed transfers count blocks, so their byte length depends on this value: ReadFixed(2) and
    // WriteFixed(2) put 2 into the CDB and move 2 * 512 = 1024 bytes.
    CdbIssuer().SetBlockSize(512);
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        drive_->clear();
        // The table is about what is sent, not how the drive replies. Accepting any status keeps a
        // refusal from adding a mismatch line to the log, which is checked below to gain a single
        // line.
        CdbIssuer().SetExpectedStatus(ExpectAny);
        // A start value other than 0 tells a reset from a pointer that was never touched.
        dmaset("R", 100);
        // The log grows over all rows; its length before the command marks where this row's own
        // text begins.
        const size_t logged = cdbLog().size();
        row.run();

        const auto received = drive_->received();
        // An assertion and not an expectation, because the lines below index received[0].
        ASSERT_EQ(1u, received.size());
        EXPECT_EQ(row.cdb, devicetest::bytesHex(received[0].cdb));
        EXPECT_EQ(row.direction, received[0].direction);
        EXPECT_EQ(row.length, received[0].length);
        if (row.dataOut) {
            EXPECT_EQ(row.dataOut, devicetest::bytesHex(received[0].dataOut));
        }
        // Only READ(6) moves the read pointer, by what it read.
        const ui32 moved = received[0].cdb[0] == 0x08 ? get_f_stats("BR") : 0;
        // TEST UNIT READY leaves 100, READ BLOCK LIMITS gives 0, and a READ(6) that brought 16
        // bytes would give 116. The count is taken from the statistics because a read on this tape
        // may bring fewer bytes than it asked for.
        EXPECT_EQ((row.resetsRead ? 0u : 100u) + moved, readOffset());

        const std::string added = cdbLog().substr(logged);
        if (row.logName) {
            char head[32];
            // The name is padded to 13 columns: "TUR" gets ten spaces, while "Pers Resv Out" fills
            // the column exactly.
            std::snprintf(head, sizeof head, "    %-13s: ", row.logName);
            EXPECT_EQ(0u, added.find(head + std::string(row.cdb))) << added;
            // The first line end has to be the last two characters of the added text, which proves
            // there is only one line.
            EXPECT_EQ(added.size() - 2, added.find("\r\n")) << added;  // one line, no mismatch line
        } else {
            // SelectBlockMode is the row without a log name: its command reaches the drive but
            // leaves the log as it was.
            EXPECT_EQ("", added);
        }
    }
}

TEST_F(CommandObjects, TheRequestSenseResetsBothPointersAndTheEchoWriteExpectsNoRead) {
    start("VRK-P3");
    // Both pointers start away from 0, so that the zeros checked below can only come from the
    // command.
    dmaset("W", 64);
    dmaset("R", 64);
    ASSERT_EQ(0, RequestSenseCommand().Fetch());
    EXPECT_EQ(0u, readOffset());
    EXPECT_EQ(0, sim_state().wrt_ptr - sim_state().wrt_base);

    // The expected length is shared between objects: a value set through this issuer is changed by
    // a separate WriteBufferCommand and read back here. In the same way a temporary CdbIssuer()
    // can set the expected status for later commands.
    CdbIssuer issuer;
    // 77 matches no length used here, so a value left over would be noticed.
    issuer.SetExpectedLength(77);
    WriteBufferCommand().WriteEcho(8);
    EXPECT_EQ(0u, issuer.ExpectedLength());
    // A READ BUFFER's expected length comes from its CDB, any other command's is 0.
    issuer.IssueCdb(0x3C, 0x0A, 0, 0, 0, 0, 0, 0, 8, 0);
    EXPECT_EQ(8u, issuer.ExpectedLength());
    // The 8 of the READ BUFFER does not linger. READ POSITION brings 20 bytes, yet its expected
    // length is 0, so the value is not simply the size of the data phase.
    ReadPositionCommand().Issue();
    EXPECT_EQ(0u, issuer.ExpectedLength());
}

TEST_F(CommandObjects, MaintenanceInKeepsItsAnswerAtTheReadBuffersStartAndOutLeavesTheReadBufferAlone) {
    start("VRK-P3");
    CdbIssuer().SetExpectedStatus(ExpectGood);
    // The device identifier first, for REPORT DEVICE IDENTIFIER to answer.
    dmarst("W");
    for (ui32 i = 0; i < 4; ++i) put_byte("W", i, 'W' + i);
    ASSERT_EQ(0, MaintenanceOutCommand().Issue(6, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0));

    // Moves the read pointer away, so that finding the answer at offset 0 shows the command reset
    // it.
    dmaset("R", 200);
    ASSERT_EQ(0, MaintenanceInCommand().Issue(5, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0));
    // The answer begins with a four-byte length, 00 00 00 04, and then holds the identifier 'W',
    // 'X', 'Y', 'Z' stored just before.
    EXPECT_EQ("00 00 00 04 57 58 59 5A", bufferHex("R", 0, 8));

    // A data-out command brings nothing into the read buffer: the answer above stays.
    for (ui32 i = 0; i < 100; ++i) put_byte("R", i, static_cast<ui8>(i));
    const std::string before = bufferHex("R", 0, 100);
    MaintenanceOutCommand().PrepareTimestamp();
    // Only the read buffer matters from here on, so whether the drive takes the timestamp is left
    // open.
    CdbIssuer().SetExpectedStatus(ExpectAny);
    MaintenanceOutCommand().Issue(0x0F, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0);
    EXPECT_EQ(before, bufferHex("R", 0, 100));
}

TEST_F(CommandObjects, TheTimestampIsThePlatformClocksSecondsInMilliseconds) {
    start("VRK-P3");
    clock().advance(std::chrono::milliseconds(1234));
    // PrepareTimestamp has to bring the write pointer back from 40 to 0; the list is then checked
    // from the start of the buffer.
    dmaset("W", 40);
    EXPECT_TRUE(MaintenanceOutCommand().PrepareTimestamp());
    EXPECT_EQ(0, sim_state().wrt_ptr - sim_state().wrt_base);
    // Integer division drops the part of a second: a clock at 5234 ms is expected to send 5000.
    const uint64_t ms = static_cast<uint64_t>(clock().wallMs() / 1000) * 1000;
    uint64_t sent = 0;
    // The timestamp is six bytes, high byte first, at offsets 4 to 9 of the 12-byte list. The four
    // bytes before it and the two after it are zero.
    for (ui32 i = 4; i < 10; ++i) sent = sent << 8 | get_byte("W", i);
    EXPECT_EQ(ms, sent);
    EXPECT_EQ(0u, ms % 1000);
    EXPECT_EQ("00 00 00 00", bufferHex("W", 0, 4));
    EXPECT_EQ("00 00", bufferHex("W", 10, 2));
}

TEST_F(CommandObjects, TheBlockModeSelectSendsItsListByVendorWithoutALogLineOrAStatus) {
    struct Case {
        const char* profile;
        const char* cdb;
        const char* list;
    };
    const Case cases[] = {
        {"VRK-P3", "15 10 00 00 1C 00",
         "00 00 10 08 00 00 00 00 00 00 02 00 02 0E 00 00 00 00 00 00 00 00 00 80 00 00 00 00"},
        {"Pelmar 7TQ52-311", "15 10 00 00 0C 00", "00 00 10 08 00 00 00 00 00 00 02 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        // Each profile needs a fresh harness and drive, so the fixture is taken down and set up
        // again by hand within the one test. The pair keeps the calls balanced with the SetUp and
        // TearDown that the test framework makes around the test body.
        HarnessDriveFixture::TearDown();
        HarnessDriveFixture::SetUp();
        start(c.profile);
        ModeSelectCommand select;
        // 0x77 is a marker: finding it again after the select shows that the command did not store
        // its status there.
        select.SetActualStatus(0x77);
        select.SetExpectedStatus(ExpectGood);
        const size_t logged = cdbLog().size();
        EXPECT_EQ(0, select.SelectBlockMode(1));
        EXPECT_EQ(std::vector<std::string>{c.cdb}, cdbs());
        EXPECT_EQ(c.list, devicetest::bytesHex(drive_->received()[0].dataOut));
        EXPECT_EQ("", cdbLog().substr(logged));
        EXPECT_EQ(0x77, select.ActualStatus());
        // Harness and drive must agree on the block length, since fixed transfers are counted with
        // it: 0x200 in the descriptor is 512 on both sides.
        EXPECT_EQ(512u, select.BlockSize());
        EXPECT_EQ(512u, drive_->modeSettings().blockLength);
        // Variable mode: block length 0.
        EXPECT_EQ(0, select.SelectBlockMode(0));
        EXPECT_EQ(0u, drive_->modeSettings().blockLength);
    }
}

TEST_F(CommandObjects, EachVendorSettingIsItsTextOnPage3EAndTheDriveTakesIt) {
    start("HVRK600");
    struct Case {
        VendorSetting setting;
        ui32 value;
        const char* name;
        const char* text;  // the value as the drive keeps it
        ui8 listLength;
    };
    // The switch settings turn a nonzero value into "1", as 5 shows. EnvExtension is written as
    // three digits and keeps only the low byte: 7 becomes "007", and 300 - 256 = 44 becomes "044".
    // The list length is 7 more than the text: "DisRqsPktData 1" has 15 characters and gives 22.
    const Case cases[] = {
        {VendorSetting::DisRqsPktData, 1, "DisRqsPktData", "1", 22},
        {VendorSetting::DisRqsPktData, 0, "DisRqsPktData", "0", 22},
        {VendorSetting::EnaCleanSense, 5, "EnaCleanSense", "1", 22},
        {VendorSetting::InjectWrHoles, 0, "InjectWrHoles", "0", 22},
        {VendorSetting::EnvExtension, 7, "EnvExtension", "007", 23},
        {VendorSetting::EnvExtension, 300, "EnvExtension", "044", 23},
        {VendorSetting::EnvExtension, 255, "EnvExtension", "255", 23},
        {VendorSetting::ForceDensity, 3, "FORCEDENSITY", "3", 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.text);
        drive_->clear();
        // The write pointer starts at 16, yet the list must lie at the start of the buffer and
        // reach the drive from its first byte.
        dmaset("W", 16);
        ModeSelectCommand select;
        const ui8 length = select.PrepareVendorSetting(c.setting, c.value);
        EXPECT_EQ(c.listLength, length);
        const std::string text = std::string(c.name) + " " + c.text;
        // The length 5 is given explicitly because the prefix holds zero bytes, at which a plain C
        // string would end. The next byte is the page length, the text and its closing zero: 16
        // for "DisRqsPktData 1".
        const std::string bytes = std::string("\x00\x00\x10\x00\x3E", 5) + static_cast<char>(text.size() + 1) + text +
                                  std::string(1, '\0');
        const std::vector<uint8_t> list(bytes.begin(), bytes.end());
        ASSERT_EQ(c.listLength, list.size());
        EXPECT_EQ(devicetest::bytesHex(list), bufferHex("W", 0, c.listLength));

        select.SetExpectedStatus(ExpectGood);
        EXPECT_EQ(0, select.Issue(0x10, 0, 0, length, 0));
        EXPECT_EQ(devicetest::bytesHex(list), devicetest::bytesHex(drive_->received()[0].dataOut));
        const std::string name = c.name;
        // Reads the setting back from the drive's own state, so the test covers what the drive
        // understood and not just the bytes sent.
        const auto kept = drive_->withCore([&](sim::DriveCore& core) { return sim::vendorSetting(core, name); });
        // Checked before the value is dereferenced below; a setting the drive does not hold stops
        // the test here.
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(c.text, *kept);
    }
}

// ---- decoders ----------------------------------------------------------------------------------

TEST_F(CommandObjects, BlockLimitsAreDecodedAndAShortAnswerKeepsTheRecord) {
    start("VRK-P3");
    CdbIssuer().SetExpectedStatus(ExpectGood);
    struct Case {
        std::vector<uint8_t> data;
        i16 result;
        BlockLimitsRecord record;
    };
    // The granule size is two to the power of the first byte, 3 giving 8 and 8 giving 256, but 9
    // gives 1. The maximum is the next three bytes and the minimum the last two, high byte first.
    const Case cases[] = {
        {{3, 0x01, 0x02, 0x03, 0x04, 0x05}, 0, {3, 8, 0x010203, 0x0405}},
        {{9, 0xFF, 0xFF, 0xFE, 0x00, 0x02}, 0, {9, 1, 0xFFFFFE, 2}},
        {{8, 0x00, 0x10, 0x00, 0x00, 0x01}, 0, {8, 256, 0x1000, 1}},
        {{0, 0x00, 0x10}, ShortAnswer, {7, 7, 7, 7}},  // short: the record stays as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.data[0]));
        // Sevens in every field show whether a decoder wrote the record, since no full answer in
        // the table decodes to them.
        DriveBlockLimits = {7, 7, 7, 7};
        answer(0x05, c.data);
        EXPECT_EQ(c.result, ReadBlockLimitsCommand().Issue());
        EXPECT_EQ(c.record.granularity, DriveBlockLimits.granularity);
        EXPECT_EQ(c.record.granuleSize, DriveBlockLimits.granuleSize);
        EXPECT_EQ(c.record.maximum, DriveBlockLimits.maximum);
        EXPECT_EQ(c.record.minimum, DriveBlockLimits.minimum);
    }
    // A refused READ BLOCK LIMITS gives the tester's result and keeps the record.
    DriveBlockLimits = {7, 7, 7, 7};
    // All six bytes are sent along with the CHECK CONDITION, so it is the status and not a short
    // answer that must keep the record unchanged.
    answer(0x05, {3, 0, 0, 1, 0, 1}, sim::status::kCheckCondition);
    EXPECT_EQ(1, ReadBlockLimitsCommand().Issue());
    EXPECT_EQ(7u, DriveBlockLimits.minimum);

    // The printer, from the record of the drive's own answer.
    drive_->setAnswer({});
    ASSERT_EQ(0, ReadBlockLimitsCommand().Issue());
    ReadBlockLimitsCommand().PrintLimits();
    EXPECT_NE(std::string::npos, standardLog().find("Drive Min Block Size: 4\r\nDrive Max Block Size: 16777212\r\n"));
    EXPECT_TRUE(screenLog().contains("Drive Min Block Size: 4\r\n"));
}

TEST_F(CommandObjects, ReadPositionDecodesItsFormsAndACheckConditionIsAShortAnswer) {
    start("VRK-P3");
    CdbIssuer().SetExpectedStatus(ExpectGood);
    // The 0xAA in byte 12 is there to be ignored: the blocks in the buffer must come out as 4, not
    // 0xAA000004.
    answer(0x34, {0x80, 0, 0, 0, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x03,
                  0xAA, 0x00, 0x00, 0x04, 0x00, 0x00, 0x05, 0x06});
    ASSERT_EQ(0, ReadPositionCommand().Issue());
    EXPECT_EQ(0x80, DrivePosition.flags);
    EXPECT_EQ(0x102u, DrivePosition.firstBlock);
    EXPECT_EQ(3u, DrivePosition.lastBlock);
    EXPECT_EQ(4u, DrivePosition.blocksInBuffer);  // bytes 13-15 only
    EXPECT_EQ(0x506u, DrivePosition.bytesInBuffer);
    EXPECT_TRUE(ReadPositionCommand().IsFirstBlock(0x102));
    EXPECT_FALSE(ReadPositionCommand().IsFirstBlock(0x103));

    // CHECK CONDITION: 32, not the 1 of an unexpected status, and the record stays.
    drive_->setAnswer({});
    {
        auto refused = drive_->faults().failCommand(sim::status::kCheckCondition,
                                                    sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
                                                    {.opcode = 0x34});
        EXPECT_EQ(ShortAnswer, ReadPositionCommand().Issue());
    }
    EXPECT_EQ(0x102u, DrivePosition.firstBlock);

    // The long form takes bytes 12-15 of the read buffer whatever the result.
    put_long("R", 12, 0x0A0B0C0D);
    {
        auto refused = drive_->faults().failCommand(sim::status::kCheckCondition,
                                                    sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
                                                    {.opcode = 0x34});
        // A refusal gives the plain 1 here, where the short form gives ShortAnswer, and the record
        // is written all the same. A caller has to look at the result before it relies on
        // logicalObject.
        EXPECT_EQ(1, ReadPositionCommand().IssueLong());
    }
    EXPECT_EQ(0x0A0B0C0Du, DrivePosition.logicalObject);
    // And from the drive at BOT: object 0.
    ASSERT_EQ(0, ReadPositionCommand().IssueLong());
    EXPECT_EQ(0u, DrivePosition.logicalObject);
}

TEST_F(CommandObjects, ReportLunsKeepsTheNumbersTheListHoldsAndAtMostTen) {
    start("VRK-P3");
    CdbIssuer().SetExpectedStatus(ExpectGood);
    // A list of n LUNs numbered 1 to n (byte 1 of each entry).
    auto lunList = [](uint32_t n) {
        std::vector<uint8_t> d(8 + 8 * n, 0);
        // Only the low byte of the list length is set, which is enough for up to 31 LUNs; the 12
        // used here need 96.
        d[3] = static_cast<uint8_t>(8 * n);
        for (uint32_t i = 0; i < n; ++i) d[8 + 8 * i + 1] = static_cast<uint8_t>(i + 1);
        return d;
    };
    struct Case {
        uint32_t luns;
        ui8 entries;
        i32 count;
        std::string printed;
    };
    const Case cases[] = {
        // The 12-byte allocation brings byte 1 of the first entry alone; the second reads as 0.
        {2, 1, 2, "Drive Supported LUNs: 1 0\r\n"},
        {2, 2, 2, "Drive Supported LUNs: 1 2\r\n"},
        // More than ten: the ten the record holds.
        {12, 10, 10, "Drive Supported LUNs: 1 2 3 4 5 6 7 8 9 10\r\n"},
        {12, 1, 10, "Drive Supported LUNs: 1 0 0 0 0 0 0 0 0 0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.luns) + " asked " + std::to_string(c.entries));
        // Stale bytes in the read buffer must not show through.
        for (ui32 i = 0; i < 100; ++i) put_byte("R", i, 0xEE);
        answer(0xA0, lunList(c.luns));
        drive_->clear();
        ASSERT_EQ(0, ReportLunsCommand().Issue(c.entries));
        // The allocation is an 8-byte header and 8 bytes for each entry asked for: 16 for one, 24
        // for two and 88 for ten.
        EXPECT_EQ(static_cast<uint32_t>(8 * c.entries + 8), drive_->received()[0].length);
        // The count follows the list length in the header and not the entries that arrived: asking
        // for one of two LUNs still gives 2, with the second number 0. It is capped at 10, so 12
        // LUNs count as 10.
        EXPECT_EQ(c.count, DriveLunList.count);
        ASSERT_EQ(0, initialize(logsIni()));
        ReportLunsCommand().PrintLuns();
        EXPECT_NE(std::string::npos, standardLog().find(c.printed)) << standardLog();
    }
    EXPECT_TRUE(screenLog().contains("Drive Supported LUNs: 1 2 3 4 5 6 7 8 9 10\r\n"));

    // A refused REPORT LUNS keeps the record.
    answer(0xA0, lunList(3), sim::status::kCheckCondition);
    EXPECT_EQ(1, ReportLunsCommand().Issue(1));
    // The 10 is left from the last case of the table; the refused list of three would have made it
    // 3.
    EXPECT_EQ(10, DriveLunList.count);
    // The drive's own list: LUN 0.
    drive_->setAnswer({});
    ASSERT_EQ(0, ReportLunsCommand().Issue(1));
    EXPECT_EQ(1, DriveLunList.count);
    EXPECT_EQ(0u, DriveLunList.numbers[0]);
}

TEST_F(CommandObjects, TheProtocolIdentifierOfTheFirst0x18ByteSetsTheTransport) {
    start("VRK-P3");
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        bool passes;
        BYTE fibre, parallel, sas;
        const char* printed;
    };
    // Header (mode data length, medium type, device-specific, block descriptor length), then the
    // page: code 0x18, length, and the protocol identifier in the low nibble of its byte 2.
    const Case cases[] = {
        {"SAS", {0x0B, 0, 0x10, 0, 0x18, 0x06, 0x06, 0x00, 0, 0, 0, 0}, true, 0, 0, 1,
         "     Transport Layer: Serial Attached SCSI\r\n"},
        {"parallel", {0x0B, 0, 0x10, 0, 0x18, 0x06, 0xF1, 0x00, 0, 0, 0, 0}, true, 0, 1, 0,
         "     Transport Layer: Parallel SCSI\r\n"},
        {"Fibre", {0x0B, 0, 0x10, 0, 0x18, 0x06, 0x00, 0x00, 0, 0, 0, 0}, true, 1, 0, 0,
         "     Transport Layer: Fibre Channel\r\n"},
        // A byte 0x18 before the page code is taken: its byte two places on is 0, Fibre Channel.
        {"early 0x18", {0x0B, 0x18, 0x10, 0, 0x18, 0x06, 0x06, 0x00, 0, 0, 0, 0}, true, 1, 0, 0,
         "     Transport Layer: Fibre Channel\r\n"},
        {"identifier 2", {0x0B, 0, 0x10, 0, 0x18, 0x06, 0x02, 0x00, 0, 0, 0, 0}, false, 0, 0, 0, nullptr},
        {"no page", {0x0B, 0, 0x10, 0, 0x19, 0x06, 0x06, 0x00, 0, 0, 0, 0}, true, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases without a transport line search the whole standard log, so each case needs its
        // log started afresh.
        ASSERT_EQ(0, initialize(logsIni()));
        // The flags are global and keep their values between cases. The last two cases expect all
        // three at 0, which would fail with the flag of an earlier case still set.
        TransportFibre = TransportParallel = TransportSas = 0;
        answer(0x1A, c.data);
        CdbIssuer().SetExpectedStatus(ExpectAny);
        ModeSenseCommand sense;
        ASSERT_EQ(0, sense.Issue(0x08, 0x18, 0, 12, 0));
        // Identifier 0 sets Fibre, 1 parallel and 6 SAS; 0xF1 counts as 1, since the high nibble
        // is dropped. The check fails only for an identifier it does not know: an answer without
        // the page passes and sets no flag.
        EXPECT_EQ(c.passes, sense.CheckProtocolIdentifier(12));
        EXPECT_EQ(c.fibre, TransportFibre);
        EXPECT_EQ(c.parallel, TransportParallel);
        EXPECT_EQ(c.sas, TransportSas);
        // The screen text is not cleared between cases, so the search below starts where this
        // case's output begins.
        const size_t shown = screen().size();
        sense.PrintTransport();
        if (c.printed) {
            EXPECT_NE(std::string::npos, standardLog().find(c.printed));
            EXPECT_NE(std::string::npos, screen().find(c.printed, shown));
        } else {
            EXPECT_EQ(std::string::npos, standardLog().find("Transport Layer"));
        }
        EXPECT_EQ(!c.passes, standardLog().find("Mode Sense: Invalid Protocol Identifier = 2\r\n") != std::string::npos);
    }
    // The scan stops at the length given.
    TransportSas = 0;
    answer(0x1A, {0x0B, 0, 0x10, 0, 0x18, 0x06, 0x06, 0x00, 0, 0, 0, 0});
    ASSERT_EQ(0, ModeSenseCommand().Issue(0x08, 0x18, 0, 12, 0));
    // The page code is at byte 4, and a scan of four bytes covers only 0 to 3. Nothing is found,
    // which passes but leaves the SAS flag at 0.
    EXPECT_TRUE(ModeSenseCommand().CheckProtocolIdentifier(4));
    EXPECT_EQ(0, TransportSas);
}

TEST_F(CommandObjects, TheModeSenseReadersTakeTheirBytesOfTheAnswer) {
    start("VRK-P3");
    answer(0x1A, {0x0B, 0, 0x10, 0x08, 0x4B, 0, 0x03, 0x00, 0, 0x00, 0x02, 0x00});
    CdbIssuer().SetExpectedStatus(ExpectGood);
    ModeSenseCommand sense;
    ASSERT_EQ(0, sense.Issue(0, 0, 0, 12, 0));
    EXPECT_EQ(0x4B, sense.GetDensityCode());
    // The block length is the last three bytes of the block descriptor, bytes 9 to 11 of the
    // answer: 00 02 00 is 0x200.
    EXPECT_EQ(0x200u, sense.GetBlockLength());
    EXPECT_EQ(0x00, sense.GetAdditionalPartitions());
    answer(0x1A, {0x0B, 0, 0x10, 0, 0x11, 0x0A, 0, 0x02});
    ASSERT_EQ(0, sense.Issue(0x08, 0x11, 0, 8, 0));
    // This answer has no block descriptor, so page 0x11 starts at byte 4 and its partition count
    // is byte 7.
    EXPECT_EQ(2, sense.GetAdditionalPartitions());
}

TEST_F(CommandObjects, TheCapabilitiesGiveSpc3ComplianceByBit4OfByte2) {
    start("VRK-P3");
    CdbIssuer().SetExpectedStatus(ExpectGood);
    // Cleared first, because the drive's own answer is expected to set it.
    Spc3Compliant = 0;
    ASSERT_EQ(0, PersistentReserveInCommand().Issue(2, 0, 0, 0, 0, 0, 0, 0xFF, 0));
    dmaset("R", 30);
    PersistentReserveInCommand().ParseCapabilities();
    EXPECT_EQ(1, Spc3Compliant);
    EXPECT_EQ(0u, readOffset());
    // 0xEF has every bit but bit 4 and 0x10 has bit 4 alone, so no other bit can decide the
    // result. The expected values run 1, 0, 1, 0 from the drive's own answer onwards, which shows
    // that the flag is also cleared and not only set.
    for (const auto& [byte2, compliant] : {std::pair<uint8_t, BYTE>{0xEF, 0}, {0x10, 1}, {0x00, 0}}) {
        SCOPED_TRACE(int(byte2));
        answer(0x5E, {0x00, 0x08, byte2, 0x00, 0, 0, 0, 0});
        ASSERT_EQ(0, PersistentReserveInCommand().Issue(2, 0, 0, 0, 0, 0, 0, 0xFF, 0));
        PersistentReserveInCommand().ParseCapabilities();
        EXPECT_EQ(compliant, Spc3Compliant);
    }
}

// ---- the results ---------------------------------------------------------------------------------

TEST_F(CommandObjects, TheTestersResultComesBackUnchangedWithATimeOutReported) {
    start("VRK-P3");
    CdbIssuer().SetExpectedStatus(ExpectGood);
    // The limit set here is the number the time-out message must name.
    set_timeout(9);
    auto timeout = drive_->faults().transport(sim::Transport::TimedOut, {.opcode = 0x2B});
    const i16 r = LocateCommand().Issue(0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(ZEDAZ_SYSTEM_FAILURE, r);
    EXPECT_TRUE(static_cast<ui16>(r) & 0x04);
    EXPECT_NE(std::string::npos, standardLog().find("***Locate Command exceeded 9 second timeout!\r\n"));
    EXPECT_TRUE(screenLog().contains("\r\n***Locate Command exceeded 9 second timeout!\r\nPossibly a bugcheck or a lot of retries\r\n"));

    // A time-out of READ BLOCK LIMITS or REPORT LUNS leaves their records as they were.
    DriveBlockLimits = {7, 7, 7, 7};
    DriveLunList.count = 3;
    // With no opcode given, the fault meets the next two commands whatever they are, which are the
    // two issued below.
    auto more = drive_->faults().transport(sim::Transport::TimedOut, {.opcode = std::nullopt, .nth = 1, .times = 2});
    EXPECT_EQ(ZEDAZ_SYSTEM_FAILURE, ReadBlockLimitsCommand().Issue());
    EXPECT_EQ(ZEDAZ_SYSTEM_FAILURE, ReportLunsCommand().Issue(1));
    EXPECT_EQ(7u, DriveBlockLimits.maximum);
    EXPECT_EQ(3, DriveLunList.count);
    // An unexpected status is 1; the tester's own refusal its code.
    CdbIssuer().SetExpectedStatus(ExpectCheck);
    // The drive answers GOOD where CHECK CONDITION was expected: a mismatch gives 1 in this
    // direction too.
    EXPECT_EQ(1, TestUnitReadyCommand().Issue(0, 0, 0, 0, 0));
    CdbIssuer().SetExpectedStatus(ExpectGood);
    // Eight bytes are left in the read buffer while LOG SENSE asks for 64, so the tester refuses
    // the command with its own code.
    dmaset("R", ZEDAZ_BUFFER_SIZE - 8);
    EXPECT_EQ(ZEDAZ_NO_ROOM, LogSenseCommand().Issue(0, 0, 0, 0, 0, 0, 0, 0x40, 0));
}

// ---- the drive set-up ------------------------------------------------------------------------------

class SetUpLines : public CommandObjects {
protected:
    // It returns a value, so it cannot use ASSERT_; a failed initialize is recorded and the set-up
    // still goes on.
    bool setUp(const std::string& profile) {
        connect(profile);
        EXPECT_EQ(0, initialize(logsIni()));
        drive_->clear();
        SetCurrentTester(&tester);
        return tester.InitializeTester();
    }
    // The CDB log's line of a command: name, CDB, expected and actual status.
    static std::string cdbLine(const char* name, const char* cdb, const std::string& statuses) {
        char head[32];
        std::snprintf(head, sizeof head, "    %-13s: ", name);
        return head + std::string(cdb) + statuses;
    }
    TesterHBA tester;
};

TEST_F(SetUpLines, OnAVrkP3OverSasTheSetUpLogsTheTransportLunsAndBlockLimits) {
    ASSERT_TRUE(setUp("VRK-P3/MORVALE/SAS"));
    const std::string log = standardLog();
    for (const char* l : {"     Transport Layer: Serial Attached SCSI\r\n", "Drive Supported LUNs: 0\r\n",
                          "Drive Min Block Size: 4\r\nDrive Max Block Size: 16777212\r\n",
                          "     SPC-3 Compliant: True\r\n"}) {
        EXPECT_NE(std::string::npos, log.find(l)) << l << "\n" << log;
        EXPECT_TRUE(screenLog().contains(l)) << l;
    }
    const std::string cdb = cdbLog();
    for (const std::string& l :
         {cdbLine("Mode Sense", "1A 08 18 00 0C 00", std::string(19, ' ') + "  0   0"),
          cdbLine("Rpt LUNS", "A0 00 00 00 00 00 00 00 00 10 00 00", "   0   0"),
          cdbLine("Read Blk Lim", "05 00 00 00 00 00", std::string(19, ' ') + "  0   0"),
          cdbLine("Pers Resv In", "5E 02 00 00 00 00 00 00 FF 00", std::string(7, ' ') + "  0   0")})
        EXPECT_NE(std::string::npos, cdb.find(l)) << l << "\n" << cdb;
    EXPECT_EQ(1, TransportSas);
    EXPECT_EQ(1, DriveLunList.count);
    EXPECT_EQ(4u, DriveBlockLimits.minimum);
    // The same value as the 16777212 in the printed line, so the record and the text are checked
    // against each other.
    EXPECT_EQ(0xFFFFFCu, DriveBlockLimits.maximum);
}

TEST_F(SetUpLines, OnAVrkM2TheRefusedPageMeansParallelAndTheWholeLunListFollows) {
    // The refused MODE SENSE does not fail the set-up, which still returns true and goes on to the
    // later commands.
    EXPECT_TRUE(setUp("VRK-M2"));
    EXPECT_EQ(1, TransportParallel);
    EXPECT_EQ(0, TransportSas);
    const std::string log = standardLog();
    // No transport line for a refused page; the LUN list, asked for with its header and one
    // entry (16 bytes, the least the drive takes), and the block limits follow.
    EXPECT_EQ(std::string::npos, log.find("Transport Layer"));
    for (const char* l : {"Drive Supported LUNs: 0\r\n", "Drive Min Block Size"})
        EXPECT_NE(std::string::npos, log.find(l)) << l;
    const std::string cdb = cdbLog();
    // The expected and actual status of the MODE SENSE are both logged as 2, CHECK CONDITION,
    // while the REPORT LUNS after it is back to expecting 0.
    for (const std::string& l : {cdbLine("Mode Sense", "1A 08 18 00 0C 00", std::string(19, ' ') + "  2   2"),
                                 cdbLine("Rpt LUNS", "A0 00 00 00 00 00 00 00 00 10 00 00", "   0   0")})
        EXPECT_NE(std::string::npos, cdb.find(l)) << l << "\n" << cdb;
    EXPECT_NE(std::string::npos, cdb.find("Read Blk Lim")) << cdb;
}

}  // namespace
}  // namespace vrktest
