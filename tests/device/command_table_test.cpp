// Every command method: its arguments become the CDB bytes, direction, data length and time-out that
// reach the drive; byte 1 carries the LUN where the command has it; the request or the result block
// shows the data.
#include <cstdio>
#include <functional>

#include "tests/device/device_fixture.h"

namespace devicetest {
namespace {

using Dir = sim::DataDirection;

// Which block of a successful call dumps the data (the channel path stays quiet, log-all or not).
enum class Log { None, Request, Result, Channel };

struct Row {
    const char* name;
    std::function<DWORD(CScsiDevice&, BYTE*, WORD)> call;
    std::vector<uint8_t> cdb;  // on LUN 0
    Dir direction;
    uint32_t length;
    bool lun;  // byte 1 bits 7-5 carry the LUN
    Log log;
    uint32_t shown;  // the count of the DATA line (READ(6)/WRITE(6): their CDB count)
};

const BYTE kCdb12[12] = {0xE5, 0x1F, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
const BYTE kCdb16[16] = {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0};
const BYTE kCdb6[6] = {0x00, 0xE0, 0, 0, 0, 0};

std::vector<Row> rows() {
    return {
        {"Erase", [](CScsiDevice& d, BYTE*, WORD t) { return d.Erase(1, 1, 1, t); }, {0x19, 0x03, 0, 0, 0, 0}, Dir::None, 0, true, Log::None, 0},
        {"Erase flags of 2", [](CScsiDevice& d, BYTE*, WORD t) { return d.Erase(2, 2, 1, t); }, {0x19, 0, 0, 0, 0, 0}, Dir::None, 0, true, Log::None, 0},
        {"Inquiry one-byte allocation", [](CScsiDevice& d, BYTE* b, WORD t) { return d.Inquiry(1, 0, 0x80, 0x124, b, 1, t); },
         {0x12, 0x01, 0x80, 0, 0x24, 0}, Dir::In, 0x24, true, Log::Result, 0x24},
        {"Inquiry CMDDT", [](CScsiDevice& d, BYTE* b, WORD t) { return d.Inquiry(2, 1, 0, 36, b, 1, t); },
         {0x12, 0x02, 0, 0, 36, 0}, Dir::In, 36, true, Log::Result, 36},
        {"LoadUnload", [](CScsiDevice& d, BYTE*, WORD t) { return d.LoadUnload(1, 1, 7, 7, 1, t); }, {0x1B, 0x01, 0, 0, 0x01, 0}, Dir::None, 0, true, Log::None, 0},
        {"LoadUnload flags of 2", [](CScsiDevice& d, BYTE*, WORD t) { return d.LoadUnload(2, 2, 0, 0, 1, t); }, {0x1B, 0, 0, 0, 0, 0}, Dir::None, 0, true, Log::None, 0},
        {"Locate", [](CScsiDevice& d, BYTE*, WORD t) { return d.Locate(1, 0, 1, 258, 2, 1, t); },
         {0x2B, 0x05, 0, 0, 0, 0x01, 0x02, 0, 0x02, 0}, Dir::None, 0, true, Log::None, 0},
        {"Locate CP", [](CScsiDevice& d, BYTE*, WORD t) { return d.Locate(0, 1, 2, 0x12345678, 0x1FF, 1, t); },
         {0x2B, 0x02, 0, 0x12, 0x34, 0x56, 0x78, 0, 0xFF, 0}, Dir::None, 0, true, Log::None, 0},
        {"LogSelect", [](CScsiDevice& d, BYTE* b, WORD t) { return d.LogSelect(1, 3, 0x10010, b, 1, t); },
         {0x4C, 0x02, 0xC0, 0, 0, 0, 0, 0x00, 0x10, 0}, Dir::Out, 0x10, true, Log::Result, 0x10},
        {"LogSense", [](CScsiDevice& d, BYTE* b, WORD t) { return d.LogSense(1, 0x32, 0x0102, 0x10200, b, 1, t); },
         {0x4D, 0, 0x72, 0, 0, 0x01, 0x02, 0x02, 0x00, 0}, Dir::In, 0x200, true, Log::Result, 0x200},
        {"ModeSelect6", [](CScsiDevice& d, BYTE* b, WORD t) { return d.ModeSelect6(1, 0x10C, b, 1, t); },
         {0x15, 0x10, 0, 0, 0x0C, 0}, Dir::Out, 0x0C, true, Log::Result, 0x0C},
        {"ModeSelect6 PF of 2", [](CScsiDevice& d, BYTE* b, WORD t) { return d.ModeSelect6(2, 12, b, 1, t); },
         {0x15, 0, 0, 0, 0x0C, 0}, Dir::Out, 0x0C, true, Log::Result, 0x0C},
        {"ModeSelect6Pf", [](CScsiDevice& d, BYTE* b, WORD t) { return d.ModeSelect6Pf(20, b, 1, t); },
         {0x15, 0x10, 0, 0, 20, 0}, Dir::Out, 20, true, Log::Request, 20},
        {"ModeSelect10", [](CScsiDevice& d, BYTE* b, WORD t) { return d.ModeSelect10(1, 300, b, 1, t); },
         {0x55, 0x10, 0, 0, 0, 0, 0, 0x01, 0x2C, 0}, Dir::Out, 300, true, Log::Result, 300},
        {"ModeSense6", [](CScsiDevice& d, BYTE* b, WORD t) { return d.ModeSense6(1, 0x3F, 2, 0x1FF, b, 1, t); },
         {0x1A, 0x08, 0xBF, 0, 0xFF, 0}, Dir::In, 0xFF, true, Log::Result, 0xFF},
        {"ModeSense10 whole length to the transport", [](CScsiDevice& d, BYTE* b, WORD t) { return d.ModeSense10(1, 0x0A, 1, 0x10130, b, 1, t); },
         {0x5A, 0x08, 0x4A, 0, 0, 0, 0, 0x01, 0x30, 0}, Dir::In, 0x10130, true, Log::Result, 0x10130},
        {"PersistentReserveIn", [](CScsiDevice& d, BYTE* b, WORD t) { return d.PersistentReserveIn(0x21, 0x20, b, 1, t); },
         {0x5E, 0x01, 0, 0, 0, 0, 0, 0, 0x20, 0}, Dir::In, 0x20, false, Log::Result, 0x20},
        {"PersistentReserveOut", [](CScsiDevice& d, BYTE* b, WORD t) { return d.PersistentReserveOut(1, 3, 0x12, 0x10018, b, 1, t); },
         {0x5F, 0x01, 0x23, 0, 0, 0, 0, 0, 0x18, 0}, Dir::Out, 0x18, false, Log::Result, 0x18},
        {"PreventAllowMediumRemoval", [](CScsiDevice& d, BYTE*, WORD t) { return d.PreventAllowMediumRemoval(1, 1, t); },
         {0x1E, 0, 0, 0, 0x01, 0}, Dir::None, 0, true, Log::None, 0},
        {"Read6 fixed", [](CScsiDevice& d, BYTE* b, WORD t) { return d.Read6(1, 1, 2, b, 1024, 1, t); },
         {0x08, 0x03, 0, 0, 0x02, 0}, Dir::In, 1024, true, Log::Result, 2},
        {"Read6 variable", [](CScsiDevice& d, BYTE* b, WORD t) { return d.Read6(0, 2, 0x0300, b, 0x300, 1, t); },
         {0x08, 0, 0, 0x03, 0, 0}, Dir::In, 0x300, true, Log::Result, 0x300},
        {"ReadBlockLimits", [](CScsiDevice& d, BYTE* b, WORD t) { return d.ReadBlockLimits(b, 1, t); }, {0x05, 0, 0, 0, 0, 0}, Dir::In, 6, true, Log::Result, 6},
        {"ReadBuffer", [](CScsiDevice& d, BYTE* b, WORD t) { return d.ReadBuffer(0x0A, 0x36, 0x1000, 0x2000, b, 1, t, 0); },
         {0x3C, 0x02, 0x36, 0, 0x10, 0, 0, 0x20, 0, 0}, Dir::In, 0x2000, true, Log::Result, 0x2000},
        {"ReadBuffer channel", [](CScsiDevice& d, BYTE* b, WORD t) { return d.ReadBuffer(3, 0x36, 0, 0x2000, b, 1, t, 1); },
         {0x3C, 0x03, 0x36, 0, 0, 0, 0, 0x20, 0, 0}, Dir::In, 0x2000, true, Log::Channel, 0x2000},
        {"ReadPosition", [](CScsiDevice& d, BYTE* b, WORD t) { return d.ReadPosition(1, 1, 1, 32, b, 1, t); },
         {0x34, 0x07, 0, 0, 0, 0, 0, 0, 0, 0}, Dir::In, 32, true, Log::Result, 32},
        {"ReadPosition BT", [](CScsiDevice& d, BYTE* b, WORD t) { return d.ReadPosition(0, 2, 1, 20, b, 1, t); },
         {0x34, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}, Dir::In, 20, true, Log::Result, 20},
        {"ReceiveDiagnosticResults", [](CScsiDevice& d, BYTE* b, WORD t) { return d.ReceiveDiagnosticResults(0x10040, b, 1, t); },
         {0x1C, 0, 0, 0x00, 0x40, 0}, Dir::In, 0x40, true, Log::Request, 0x40},
        {"Release6", [](CScsiDevice& d, BYTE*, WORD t) { return d.Release6(0x0D, 1, 1, t); }, {0x17, 0x1A, 0, 0, 0, 0}, Dir::None, 0, true, Log::None, 0},
        {"Release10", [](CScsiDevice& d, BYTE* b, WORD t) { return d.Release10(1, 1, 1, 0x22, 0x33, 8, b, 1, t); },
         {0x57, 0x13, 0x22, 0x33, 0, 0, 0, 0, 0x08, 0}, Dir::Out, 8, false, Log::Result, 8},
        {"RequestSense", [](CScsiDevice& d, BYTE* b, WORD t) { return d.RequestSense(0x112, b, 1, t); }, {0x03, 0, 0, 0, 0x12, 0}, Dir::In, 0x12, true, Log::Result, 0x12},
        {"Reserve6 third party of 2", [](CScsiDevice& d, BYTE*, WORD t) { return d.Reserve6(2, 2, 1, t); }, {0x16, 0x04, 0, 0, 0, 0}, Dir::None, 0, true, Log::None, 0},
        {"Reserve10", [](CScsiDevice& d, BYTE* b, WORD t) { return d.Reserve10(1, 2, 0, 1, 2, 8, b, 1, t); },
         {0x56, 0x01, 0x01, 0x02, 0, 0, 0, 0, 0x08, 0}, Dir::Out, 8, false, Log::Result, 8},
        {"ReportDensitySupport", [](CScsiDevice& d, BYTE* b, WORD t) { return d.ReportDensitySupport(1, 0x1034, b, 1, t); },
         {0x44, 0x01, 0, 0, 0, 0, 0, 0x10, 0x34, 0}, Dir::In, 0x1034, false, Log::Result, 0x1034},
        {"ReportDeviceIdentifier", [](CScsiDevice& d, BYTE* b, WORD t) { return d.ReportDeviceIdentifier(0x25, 0x100, b, 1, t); },
         {0xA3, 0x05, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0}, Dir::In, 0x100, false, Log::Result, 0x100},
        {"ReportLuns", [](CScsiDevice& d, BYTE* b, WORD t) { return d.ReportLuns(0x10, b, 1, t); },
         {0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0}, Dir::In, 0x10, false, Log::Result, 0x10},
        {"Rewind", [](CScsiDevice& d, BYTE*, WORD t) { return d.Rewind(1, 1, t); }, {0x01, 0x01, 0, 0, 0, 0}, Dir::None, 0, true, Log::None, 0},
        {"SendDiagnostic clears bit 3", [](CScsiDevice& d, BYTE* b, WORD t) { return d.SendDiagnostic(0x1F, 22, b, 1, t); },
         {0x1D, 0x17, 0, 0, 22, 0}, Dir::Out, 22, false, Log::Request, 22},
        {"SetDeviceIdentifier", [](CScsiDevice& d, BYTE* b, WORD t) { return d.SetDeviceIdentifier(0x26, 0x20, b, 1, t); },
         {0xA4, 0x06, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0}, Dir::Out, 0x20, false, Log::Result, 0x20},
        {"Space one filemark back", [](CScsiDevice& d, BYTE*, WORD t) { return d.Space(1, -1, 1, t); }, {0x11, 0x01, 0xFF, 0xFF, 0xFF, 0}, Dir::None, 0, true, Log::None, 0},
        {"Space to end of data", [](CScsiDevice& d, BYTE*, WORD t) { return d.Space(3, 0, 1, t); }, {0x11, 0x03, 0, 0, 0, 0}, Dir::None, 0, true, Log::None, 0},
        {"TestUnitReady", [](CScsiDevice& d, BYTE*, WORD t) { return d.TestUnitReady(1, t); }, {0x00, 0, 0, 0, 0, 0}, Dir::None, 0, true, Log::None, 0},
        {"Write6 fixed", [](CScsiDevice& d, BYTE* b, WORD t) { return d.Write6(1, 2, b, 1024, 1, t); }, {0x0A, 0x01, 0, 0, 0x02, 0}, Dir::Out, 1024, true, Log::Request, 2},
        {"Write6 variable", [](CScsiDevice& d, BYTE* b, WORD t) { return d.Write6(2, 0x10203, b, 0x400, 1, t); }, {0x0A, 0, 0x01, 0x02, 0x03, 0}, Dir::Out, 0x400, true, Log::Request, 0x10203},
        {"WriteBuffer", [](CScsiDevice& d, BYTE* b, WORD t) { return d.WriteBuffer(2, 1, 0x010203, 0x40, b, 1, t, 0); },
         {0x3B, 0x02, 0x01, 0x01, 0x02, 0x03, 0, 0, 0x40, 0}, Dir::Out, 0x40, true, Log::Request, 0x40},
        {"WriteFilemarks", [](CScsiDevice& d, BYTE*, WORD t) { return d.WriteFilemarks(1, 0x20000, 1, t); }, {0x10, 0x01, 0x02, 0, 0, 0}, Dir::None, 0, true, Log::None, 0},
        {"SendCdbOut unchanged", [](CScsiDevice& d, BYTE* b, WORD t) { return d.SendCdbOut(kCdb12, 12, 100, b, 1, t, 0, 1); },
         std::vector<uint8_t>(kCdb12, kCdb12 + 12), Dir::Out, 100, false, Log::Request, 100},
        {"SendCdbIn unchanged", [](CScsiDevice& d, BYTE* b, WORD t) { return d.SendCdbIn(kCdb16, 16, 0x20, b, 1, t, 0, 1); },
         std::vector<uint8_t>(kCdb16, kCdb16 + 16), Dir::In, 0x20, false, Log::Result, 0x20},
        {"SendCdbNoData unchanged", [](CScsiDevice& d, BYTE*, WORD t) { return d.SendCdbNoData(kCdb6, 6, 1, t, 0); },
         std::vector<uint8_t>(kCdb6, kCdb6 + 6), Dir::None, 0, false, Log::None, 0},
    };
}

class CommandTable : public DeviceFixture {
protected:
    CommandTable() { keepDataOut_ = true; }  // the tests look at the data sent
    void runTable(UCHAR lun) {
        connectDrive("VRK-M2", lun);
        g_nMaxTransferLength = 0x20000;  // room for the full MODE SENSE(10) length
        std::vector<BYTE> buffer(0x20000, 0x5A);
        WORD timeout = 10;
        for (const Row& r : rows()) {
            SCOPED_TRACE(r.name);
            drive_->clear();
            r.call(*dev_, buffer.data(), timeout);
            std::vector<Received> got = drive_->received();
            ASSERT_EQ(1u, got.size());
            std::vector<uint8_t> want = r.cdb;
            if (r.lun) want[1] |= static_cast<uint8_t>(lun << 5);
            EXPECT_EQ(bytesHex(want), bytesHex(got[0].cdb));
            EXPECT_EQ(r.direction, got[0].direction);
            EXPECT_EQ(r.length, got[0].length);
            EXPECT_EQ(timeout, got[0].timeout);
            ++timeout;
        }
    }
};

TEST_F(CommandTable, EveryMethodOnLunZero) { runTable(0); }

TEST_F(CommandTable, LunGoesIntoByteOneWhereTheCommandHasIt) { runTable(1); }

TEST_F(CommandTable, EachMethodShowsItsDataInItsOwnBlock) {
    connectDrive();
    g_nMaxTransferLength = 0x20000;
    // Every request completes GOOD with its whole data phase, so each method reaches its data dump.
    drive_->setAnswer([](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        res.transferred = r.transferLength;
        return true;
    });
    dev_->ToggleLogAll();  // the rows call quietly; log-all delivers every regular call
    std::vector<BYTE> buffer(0x20000, 0x5A);
    for (const Row& r : rows()) {
        SCOPED_TRACE(r.name);
        clearLog();
        ASSERT_EQ(0u, r.call(*dev_, buffer.data(), 30));
        std::vector<std::string> texts = logged();
        if (r.log == Log::Channel) {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(2u, texts.size());
        char header[96];
        std::snprintf(header, sizeof header, "DATA: %u(0x%04X) {O.S. transferred %u(0x%04X)}\t\n  0x0000: ", r.shown,
                      r.shown, r.length, r.length);
        const size_t inRequest = texts[0].find("DATA: ");
        EXPECT_EQ(r.log == Log::Request, inRequest != std::string::npos);
        if (r.log == Log::Request) {
            EXPECT_EQ(inRequest, texts[0].find(header));
        }
        EXPECT_EQ(r.log == Log::Result, texts[1].rfind(header, 0) == 0) << texts[1];
        if (r.log != Log::Result) {
            EXPECT_EQ(std::string::npos, texts[1].find("DATA: "));
        }
    }
}

TEST_F(CommandTable, TestUnitReadyAndSendDiagnosticOnLunOne) {
    connectDrive("VRK-M2", 1);
    dev_->TestUnitReady(1, 30);
    dev_->SendDiagnostic(0x10, 0, nullptr, 1, 30);
    auto got = drive_->received();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ("00 20 00 00 00 00", bytesHex(got[0].cdb));
    EXPECT_EQ("1D 10 00 00 00 00", bytesHex(got[1].cdb));
}

TEST_F(CommandTable, AtaTaskFilesReachTheDriveWithDirectionLengthAndTimeOut) {
    connectDrive("VRK-M2", 0, /*ata=*/true);
    const BYTE tf[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0xA0, 0xA1, 0x00};
    std::vector<BYTE> buf(512, 0);
    dev_->AtaTaskFileIn(tf, 512, buf.data(), 1, 11);
    dev_->AtaTaskFileOut(tf, 256, buf.data(), 1, 12);
    dev_->AtaTaskFileNoData(tf, 1, 13);
    auto got = drive_->received();
    ASSERT_EQ(3u, got.size());
    for (const Received& r : got) {
        EXPECT_TRUE(r.ata);
        EXPECT_EQ("01 02 03 04 05 A0 A1 00", bytesHex({r.taskFile.begin(), r.taskFile.end()}));
    }
    EXPECT_EQ(Dir::In, got[0].direction);
    EXPECT_EQ(512u, got[0].length);
    EXPECT_EQ(11u, got[0].timeout);
    EXPECT_EQ(Dir::Out, got[1].direction);
    EXPECT_EQ(256u, got[1].length);
    EXPECT_EQ(Dir::None, got[2].direction);
    EXPECT_EQ(13u, got[2].timeout);
}

TEST_F(CommandTable, BusResetSendsThreeTestUnitReadyAndThePage99Reset) {
    connectDrive();
    dev_->SimulateBusReset();
    auto got = drive_->received();
    ASSERT_EQ(4u, got.size());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ("00 00 00 00 00 00", bytesHex(got[i].cdb));
        EXPECT_EQ(30u, got[i].timeout);
    }
    EXPECT_EQ("1D 10 00 00 16 00", bytesHex(got[3].cdb));
    EXPECT_EQ(1u, got[3].timeout);
    std::vector<uint8_t> page(22, 0);
    page[0] = 0x99;
    page[3] = 0x12;
    page[5] = 0x80;
    EXPECT_EQ(bytesHex(page), bytesHex(got[3].dataOut));
    EXPECT_TRUE(logged().empty());  // all quiet
}

}  // namespace
}  // namespace devicetest
