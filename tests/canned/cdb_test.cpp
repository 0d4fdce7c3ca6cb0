// The command objects as built (CDB, direction field, buffer, name) and as sent by ExecuteCdb, seen
// at the virtual drive (data phase, length, time-out); the page-length table; the outcome fields
// across sends; the dump texts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "canned/cdb.h"
#include "canned/test_support.h"
#include "tests/device/device_fixture.h"

namespace {

using devicetest::bytesHex;
using sim::DataDirection;

// Takes exactly GetCdbLength bytes, so a comparison with a row's text fails on a wrong CDB length
// (6, 10 or 12 bytes) as well as on a wrong byte.
std::string CdbHex(const CCdb& c) {
    return bytesHex(std::vector<uint8_t>(c.GetCdb(), c.GetCdb() + c.GetCdbLength()));
}

// Gives each test a connected VRK-M2 that is also the current device, since the tests compare the
// objects' outcome with what g_pCurrentDevice reports after a send.
class CommandObjects : public devicetest::DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        connectDrive("VRK-M2");
        makeCurrent();
        // Drops whatever connecting sent, so that received() starts empty for the test.
        drive_->clear();
    }
    CTestBuffer buffer_;
};

// One row per command object. The fields up to name describe the object as built; sent, timeout
// and sentLength describe the request as it reached the drive. The two halves are stated apart
// because they can disagree: Persistent Reserve Out is built with direction 1 and 24 bytes, yet
// arrives with no data phase and a length of 0.
struct ClassCase {
    const char* what;
    // Builds a fresh object for the row and hands over ownership; the loop puts it in a
    // unique_ptr.
    std::function<CCdb*()> make;
    const char* cdb;
    // In the rows, 0 goes with data coming in (Inquiry), 1 with data going out (Mode Select) and 2
    // with no data (Rewind). ExecuteCdb does not simply follow it: Request Sense has 0 and is sent
    // as None.
    int direction;       // the object's field
    DWORD dataLength;    // the object's
    const char* name;
    DataDirection sent;  // the data phase ExecuteCdb chose
    uint32_t timeout;
    uint32_t sentLength;
    // Read 6 and Write 6 are built with a data length of 0, so without these 8 bytes their data
    // phase would reach the drive as None. Rows that leave it out get 0 and are sent with the
    // buffer the object made for itself, if it has one.
    DWORD aim = 0;       // a buffer of this many bytes given before the send (the CDB is unchanged)
};

TEST_F(CommandObjects, EveryClassIsBuiltAndSentAsItsOpcodeSays) {
    const ClassCase cases[] = {
        {"base", [] { return new CCdb; }, "00 00 00 00 00 00", 2, 0, "Base Cdb", DataDirection::None, 30, 0},
        {"inquiry", [] { return new CInquiryCdb; }, "12 00 00 00 38 00", 0, 56, "Inquiry", DataDirection::In, 300, 56},
        {"request sense", [] { return new CRequestSenseCdb; }, "03 00 00 00 20 00", 0, 32, "Request Sense",
         DataDirection::None, 30, 0},
        {"erase", [] { return new CEraseCdb(0, 2); }, "19 02 00 00 00 00", 2, 0, "Erase", DataDirection::None, 30, 0},
        {"test unit ready", [] { return new CTestUnitReadyCdb; }, "00 00 00 00 00 00", 2, 0, "Test Unit Ready",
         DataDirection::None, 30, 0},
        {"rewind", [] { return new CRewindCdb; }, "01 00 00 00 00 00", 2, 0, "Rewind", DataDirection::None, 1200, 0},
        {"mode sense 6 with descriptor", [] { return new CModeSense6Cdb(0x0F, 1); }, "1A 00 0F 00 1C 00", 0, 28,
         "Mode Sense 6", DataDirection::In, 300, 28},
        {"mode sense 6 without", [] { return new CModeSense6Cdb(0x0F, 0); }, "1A 08 0F 00 14 00", 0, 20,
         "Mode Sense 6", DataDirection::In, 300, 20},
        {"mode sense 10", [] { return new CModeSense10Cdb(0x0F, 1); }, "5A 00 0F 00 00 00 00 00 20 00", 0, 32,
         "Mode Sense 10", DataDirection::In, 300, 32},
        {"mode select 6", [] { return new CModeSelect6Cdb(0x0F, 8); }, "15 10 00 00 1C 00", 1, 28, "Mode Select 6",
         DataDirection::Out, 300, 28},
        {"mode select 10", [] { return new CModeSelect10Cdb(0x0F, 0); }, "55 10 00 00 00 00 00 00 18 00", 1, 24,
         "Mode Select 10", DataDirection::Out, 300, 24},
        {"log sense 0x32", [] { return new CLogSenseCdb(0x32, 0x40); }, "4D 00 72 00 00 00 00 00 50 00", 0, 80,
         "Log Sense", DataDirection::In, 300, 80},
        {"log sense 0x02", [] { return new CLogSenseCdb(0x02, 0x40); }, "4D 00 42 00 00 00 00 00 FF 00", 0, 255,
         "Log Sense", DataDirection::In, 300, 255},
        {"log sense of another page", [] { return new CLogSenseCdb(0x05, 0x40); }, "4D 00 00 00 00 00 00 00 00 00", 0,
         0, "Log Sense", DataDirection::None, 300, 0},
        {"log select", [] { return new CLogSelectCdb(1); }, "4C 02 C0 00 00 00 00 00 00 00", 1, 0, "Log Select",
         DataDirection::None, 300, 0},
        {"read block limits", [] { return new CReadBlockLimitsCdb; }, "05 00 00 00 00 00", 0, 6, "Base Cdb",
         DataDirection::In, 30, 6},
        {"write 6", [] { return new CWrite6Cdb(1); }, "0A 01 00 00 00 00", 1, 0, "Write 6", DataDirection::Out, 300, 8, 8},
        {"write 6 with another flag", [] { return new CWrite6Cdb(2); }, "0A 00 00 00 00 00", 1, 0, "Write 6",
         DataDirection::Out, 300, 8, 8},
        {"read 6", [] { return new CRead6Cdb(2); }, "08 02 00 00 00 00", 0, 0, "Read 6", DataDirection::In, 300, 8, 8},
        {"write filemarks", [] { return new CWriteFileMarksCdb(1, 2); }, "10 01 00 00 02 00", 2, 0,
         "Write File Marks", DataDirection::None, 300, 0},
        {"space", [] { return new CSpaceCdb(1, -2); }, "11 01 FF FF FE 00", 2, 0, "Space", DataDirection::None, 1200,
         0},
        {"read position", [] { return new CReadPositionCdb; }, "34 00 00 00 00 00 00 00 00 00", 0, 20,
         "Read Position", DataDirection::In, 300, 20},
        {"locate", [] { return new CLocateCdb(0, 0x01020304); }, "2B 00 00 01 02 03 04 00 00 00", 2, 0, "Locate",
         DataDirection::None, 1200, 0},
        {"report luns", [] { return new CReportLunsCdb; }, "A0 00 00 00 00 00 00 00 00 10 00 00", 0, 16,
         "ReportLuns", DataDirection::In, 300, 16},
        {"prevent", [] { return new CPreventMediaRemovalCdb(1); }, "1E 00 00 00 01 00", 2, 0, "PreventMediaRemoval",
         DataDirection::None, 30, 0},
        {"allow", [] { return new CPreventMediaRemovalCdb(0); }, "1E 00 00 00 00 00", 2, 0, "PreventMediaRemoval",
         DataDirection::None, 30, 0},
        {"report device identifier", [] { return new CReportDeviceIdCdb; }, "A3 05 00 00 00 00 00 00 00 44 00 00", 0,
         68, "ReportDeviceId", DataDirection::In, 300, 68},
        {"set device identifier", [] { return new CSetDeviceIdCdb(0x11223344); },
         "A4 06 00 00 00 00 00 00 00 40 00 00", 1, 64, "SetDeviceId", DataDirection::Out, 300, 64},
        {"report density support", [] { return new CReportDensitySupportCdb(1); }, "44 01 00 00 00 00 00 00 38 00", 0,
         56, "ReportDensitySupport", DataDirection::In, 300, 56},
        {"reserve", [] { return new CReserveUnitCdb(1, 3); }, "16 16 00 00 00 00", 2, 0, "Reserve Unit",
         DataDirection::None, 30, 0},
        {"release", [] { return new CReleaseUnitCdb(0, 2); }, "17 04 00 00 00 00", 2, 0, "Release Unit",
         DataDirection::None, 30, 0},
        {"reserve 10", [] { return new CReserveUnit10Cdb(1, 5); }, "56 10 00 05 00 00 00 00 00 00", 2, 0,
         "Reserve Unit(10 Byte)", DataDirection::None, 30, 0},
        {"release 10", [] { return new CReleaseUnit10Cdb(1, 5); }, "57 10 00 05 00 00 00 00 00 00", 2, 0,
         "Release Unit(10 Byte)", DataDirection::None, 30, 0},
        {"persistent reserve in", [] { return new CPersistentReserveInCdb(0x21, 24); },
         "5E 01 00 00 00 00 00 00 18 00", 0, 24, "PersistentReserveIn", DataDirection::None, 30, 0},
        {"persistent reserve out", [] { return new CPersistentReserveOutCdb(0x26, 0x13); },
         "5F 06 03 00 00 00 00 00 18 00", 1, 24, "PersistentReserveOut", DataDirection::None, 30, 0},
        {"send diagnostic", [] { return new CSendDiagnosticCdb(0x04); }, "1D 04 00 00 00 00", 2, 0, "SendDiagnostic",
         DataDirection::None, 1200, 0},
        {"receive diagnostic", [] { return new CReceiveDiagnosticCdb; }, "1C 00 00 00 06 00", 0, 6,
         "ReceiveDiagnostic", DataDirection::In, 300, 6},
        {"load unload", [] { return new CLoadUnloadCdb; }, "1B 00 00 00 00 00", 2, 0, "Load-Unload",
         DataDirection::None, 300, 0},
    };
    // A data phase of no bytes reaches the drive as none: those rows show their choice by the time-out.
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The object is destroyed through a CCdb pointer, which for the derived classes relies on
        // a virtual destructor in CCdb.
        std::unique_ptr<CCdb> cdb(c.make());
        EXPECT_EQ(CdbHex(*cdb), c.cdb);
        EXPECT_EQ(cdb->m_nDirection, c.direction);
        EXPECT_EQ(cdb->m_nDataLength, c.dataLength);
        EXPECT_EQ(std::string(cdb->m_strName), c.name);
        EXPECT_EQ(cdb->m_nTimeout, 3600);  // printed, never sent

        // Comes after the field checks, because it replaces the data length that the row expects
        // of the object as built.
        if (c.aim) cdb->SetBuffer(buffer_.GetData(0), c.aim);
        // Cleared for each row, so that the count of one below covers this send alone.
        drive_->clear();
        // The result is deliberately not looked at: a row is about the request that went out,
        // whatever the drive answers to it.
        buffer_.ExecuteCdb(*cdb);
        auto got = drive_->received();
        // Must stop the test on failure, as got[0] is read next. It also shows that ExecuteCdb
        // adds no command of its own around the send.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(bytesHex(got[0].cdb), c.cdb);
        EXPECT_EQ(got[0].direction, c.sent);
        // This tells apart rows that all arrive as None: Test Unit Ready has 30, Rewind 1200, and
        // Log Sense of page 0x05, whose data length is 0, still has the 300 of the commands with
        // data.
        EXPECT_EQ(got[0].timeout, c.timeout);
        EXPECT_EQ(got[0].length, c.sentLength);
    }
}

// Uses the device's request text as a probe. Each send succeeds quietly, so a changed text means
// that the send forced the texts to be built, and an unchanged one that it did not.
TEST_F(CommandObjects, TheSendIsQuietAndForcesTheDeviceTextsExceptForTheCommandsWithoutADataPhase) {
    CRewindCdb rewind;
    ASSERT_EQ(buffer_.ExecuteCdb(rewind), 1);
    EXPECT_TRUE(logged().empty());  // quiet: nothing reaches the log
    // Kept as a separate CString, so that the next send cannot change the value it is compared
    // with.
    const CString rewindText = g_pCurrentDevice->GetRequestText();
    CReadPositionCdb position;
    ASSERT_EQ(buffer_.ExecuteCdb(position), 1);
    const CString positionText = g_pCurrentDevice->GetRequestText();
    EXPECT_NE(positionText, rewindText);  // forced: a success builds its texts too
    // Reserve is one of the table's rows with None and 30. Had its texts been forced, the request
    // text would now describe Reserve instead of Read Position.
    CReserveUnitCdb reserve(0, 0);
    ASSERT_EQ(buffer_.ExecuteCdb(reserve), 1);
    EXPECT_EQ(g_pCurrentDevice->GetRequestText(), positionText);  // not forced: a quiet success leaves them
    EXPECT_TRUE(logged().empty());
}

// One object is sent twice, first failing and then succeeding, because the point is what the
// object carries over. After a success m_Sense and m_nInformation still describe the earlier
// failure, so m_nStatus has to be read first to know whether they belong to the last command.
TEST_F(CommandObjects, AFailureKeepsItsSenseAcrossALaterSuccessWhileTheStatusClears) {
    // SPACE into blank tape: CHECK CONDITION, BLANK CHECK.
    CSpaceCdb space(0, 1);
    EXPECT_EQ(buffer_.ExecuteCdb(space), 0);
    EXPECT_EQ(space.m_nStatus, 2);
    // The mask removes the top bit, which only says whether INFORMATION is valid; 0x70 is
    // fixed-format sense for a current error.
    EXPECT_EQ(space.m_Sense.m_Bytes[0] & 0x7F, 0x70);
    // The sense key is the low half of byte 2. The high half holds the filemark, end-of-medium and
    // length flags, which are not under test here.
    EXPECT_EQ(space.m_Sense.m_Bytes[2] & 0x0F, 0x08);
    // INFORMATION is the residue of the count: one block not spaced.
    EXPECT_EQ(space.m_nInformation, 1);
    const CString failure = space.m_Sense.GetText();
    EXPECT_EQ(failure, g_pCurrentDevice->GetResultText());
    EXPECT_NE(std::string(failure).find("Blank Check"), std::string::npos) << std::string(failure);

    // A count of 0 asks for no movement, so the same object now succeeds although the tape ahead
    // is still blank.
    space.SetCount(0, 0);
    EXPECT_EQ(buffer_.ExecuteCdb(space), 1);
    EXPECT_EQ(space.m_nStatus, 0);
    EXPECT_EQ(space.m_Sense.m_Bytes[2] & 0x0F, 0x08);
    EXPECT_EQ(space.m_Sense.GetText(), failure);
    EXPECT_EQ(space.m_nInformation, 1);
    // The line form adds exactly one newline to the text, and it too still gives the old failure.
    EXPECT_EQ(std::string(space.GetSenseTextLine()), std::string(failure) + "\n");
}

TEST_F(CommandObjects, AnOsFailureFillsTheOutcomeFromTheDevice) {
    auto gone = drive_->faults().transport(sim::Transport::Gone);
    CTestUnitReadyCdb tur;
    EXPECT_EQ(buffer_.ExecuteCdb(tur), 0);
    // Compared with the device's own values instead of fixed numbers, so the test holds whatever
    // code the lost transport produces.
    EXPECT_EQ(tur.m_nStatus, g_pCurrentDevice->GetLastStatus());
    EXPECT_EQ(tur.m_Sense.GetText(), g_pCurrentDevice->GetResultText());
    // Without this, two empty texts would satisfy the comparison above.
    EXPECT_FALSE(tur.m_Sense.GetText().IsEmpty());
}

// Expected results of the four length functions: page and d go to the Mode Sense pair, page and n
// to the Mode Select pair. The ten-byte commands have a two-byte length, given as CDB bytes 7
// (high) and 8 (low).
struct LengthCase {
    int page;
    int d;
    int ms6, ms10Byte7, ms10Byte8;
    int n;
    int msel6, msel10Byte7, msel10Byte8;
};

// A usual length is header plus descriptor plus page. Page 0x0F with no descriptor gives 4 + 0 +
// 16 = 20 for Mode Sense 6 and 8 + 0 + 16 = 24 for Mode Sense 10. Page 0x05 gives 0 everywhere
// even with d = 8, so its result is not header plus descriptor.
TEST(PageLengths, AreTheTableSumsModulo256) {
    const LengthCase cases[] = {
        {0x00, 8, 12, 0, 16, 8, 0, 0, 0},
        {0x00, 0, 4, 0, 8, 0, 0, 0, 0},
        {0x01, 8, 24, 0, 28, 8, 24, 0, 28},
        {0x1C, 0, 16, 0, 20, 0, 16, 0, 20},
        {0x02, 8, 28, 0, 32, 8, 28, 0, 32},
        {0x0F, 0, 20, 0, 24, 0, 20, 0, 24},
        {0x10, 8, 28, 0, 32, 8, 28, 0, 32},
        {0x0A, 0, 12, 0, 16, 0, 12, 0, 16},
        {0x11, 8, 20, 0, 24, 8, 20, 0, 24},
        {0x3E, 0, 65, 17, 72, 0, 255, 17, 72},
        {0x3E, 8, 73, 25, 80, 8, 7, 25, 80},
        {0x3F, 8, 106, 0, 110, 8, 0, 0, 0},
        {0x05, 8, 0, 0, 0, 8, 0, 0, 0},
        {0x0F, 240, 4, 0, 8, 240, 4, 0, 8},  // 260 and 264 wrap
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " d " << c.d);
        EXPECT_EQ(ModeSense6Length(c.page, c.d), c.ms6);
        // 0xEE is not an expected value in any row, so a 0 found after the first call must have
        // been written by it.
        BYTE b7 = 0xEE, b8 = 0xEE;
        ModeSense10Length(c.page, c.d, &b7, &b8);
        // A sum that wraps in byte 8 does not carry into byte 7: page 0x0F with d = 240 gives 264,
        // seen as 0 and 8. For page 0x3E the 8 of d shows up in both bytes, so 17 and 72 become 25
        // and 80.
        EXPECT_EQ(b7, c.ms10Byte7);
        EXPECT_EQ(b8, c.ms10Byte8);
        // Wraps as well: page 0x3E gives 255 with n = 0, and with n = 8 the sum 263 becomes 7.
        EXPECT_EQ(ModeSelect6Length(c.page, c.n), c.msel6);
        ModeSelect10Length(c.page, c.n, &b7, &b8);
        EXPECT_EQ(b7, c.msel10Byte7);
        EXPECT_EQ(b8, c.msel10Byte8);
    }
}

TEST(PageLengths, SizeTheBuffersAndTheModeSelectListHeaders) {
    CModeSelect6Cdb vendor(0x3E, 0);
    EXPECT_EQ(vendor.m_nDataLength, 255u);
    // In the four-byte list header, byte 2 is the device-specific parameter, where 0x10 asks for
    // buffered mode, and byte 3 is the descriptor length, here 0.
    EXPECT_EQ(bytesHex({vendor.m_pData, vendor.m_pData + 4}), "00 00 10 00");
    CModeSelect10Cdb select10(0x0F, 8);
    // 8 bytes of header, 8 of descriptor and 16 of page.
    EXPECT_EQ(select10.m_nDataLength, 32u);
    // The ten-byte form has a two-byte length field in front, which moves the same 0x10 from byte
    // 2 to byte 3.
    EXPECT_EQ(bytesHex({select10.m_pData, select10.m_pData + 4}), "00 00 00 10");
    CModeSense10Cdb sense10(0x3E, 0);  // 17 x 256 + 72
    EXPECT_EQ(sense10.m_nDataLength, 4424u);
    // A length of 0: no buffer, and no header written anywhere.
    CModeSelect6Cdb header(0x00, 8);
    EXPECT_EQ(header.m_nDataLength, 0u);
    // Code that fills m_pData has to allow for null when the length is 0.
    EXPECT_EQ(header.m_pData, nullptr);
}

// What a copy keeps depends on the class. Set Device Identifier copies CDB, name and data; Mode
// Sense 6 copies the CDB but gets a new zeroed buffer and the base name; Space keeps its CDB and
// also falls back to the base name.
TEST(CdbCopies, TakeTheCdbAndWhatEachClassCopies) {
    CSetDeviceIdCdb set(0xA1B2C3D4);
    CSetDeviceIdCdb setCopy(set);
    EXPECT_EQ(CdbHex(setCopy), CdbHex(set));
    EXPECT_NE(setCopy.m_pData, set.m_pData);  // a buffer of its own
    EXPECT_EQ(bytesHex({setCopy.m_pData, setCopy.m_pData + 4}), "A1 B2 C3 D4");
    EXPECT_EQ(std::string(setCopy.m_strName), "SetDeviceId");
    EXPECT_EQ(setCopy.m_nDataLength, 64u);

    CModeSense6Cdb sense(0x0F, 1);
    // A nonzero mark in the source, so that the 0 found in the copy proves that the contents
    // stayed behind.
    sense.m_pData[0] = 0x1B;
    CModeSense6Cdb senseCopy(sense);
    EXPECT_EQ(CdbHex(senseCopy), CdbHex(sense));
    EXPECT_NE(senseCopy.m_pData, sense.m_pData);
    EXPECT_EQ(senseCopy.m_pData[0], 0);           // the contents are not copied
    EXPECT_EQ(std::string(senseCopy.m_strName), "Base Cdb");  // nor the name

    CSpaceCdb space(1, 5);
    CSpaceCdb spaceCopy(space);
    EXPECT_EQ(CdbHex(spaceCopy), "11 01 00 00 05 00");
    EXPECT_EQ(std::string(spaceCopy.m_strName), "Base Cdb");
    EXPECT_FALSE(spaceCopy.IsEqual(space));  // the names differ
    // With the name alone changed, IsEqual turns true, so the name was the whole difference; the
    // new count then changes the CDB and makes it false again.
    spaceCopy.m_strName = space.m_strName;
    EXPECT_TRUE(spaceCopy.IsEqual(space));
    spaceCopy.SetCount(1, 6);
    EXPECT_FALSE(spaceCopy.IsEqual(space));
}

TEST(CdbDumps, ShowTheCdbStatusSenseResidueTimeoutAndAtMost64DataBytes) {
    CReportLunsCdb cdb;
    BYTE data[100];
    // Each byte holds its own index, so the dump shows where it stops: the last one printed must
    // be 3f, the 64th.
    for (int i = 0; i < 100; ++i) data[i] = static_cast<BYTE>(i);
    // Replaces buffer and length but not the CDB, whose allocation length stays 10 hex in the
    // expected text.
    cdb.SetBuffer(data, 100);
    cdb.m_nStatus = 2;
    // Negative, to show that the residue is printed as a signed number.
    cdb.m_nInformation = -3;
    // The text brings its own newline; the dump adds none after it, as the expected text shows.
    cdb.m_Sense.SetText("sense text\n");

    std::string expected =
        "CDB:\n"
        " a0  0  0  0  0  0  0  0  0 10  0  0\n"
        "Command Status = 0x2\n"
        "sense text\n"
        "Residual byte count (under/overrun) = -3\n"
        "Command timeout = 3600\n"
        "First 64 bytes of data: ";
    // Eight rows of eight bytes. Each row starts with its newline instead of ending with one, so
    // the heading keeps its trailing space and the last newline is appended separately.
    expected +=
        "\n     0   1   2   3   4   5   6   7 "
        "\n     8   9   a   b   c   d   e   f "
        "\n    10  11  12  13  14  15  16  17 "
        "\n    18  19  1a  1b  1c  1d  1e  1f "
        "\n    20  21  22  23  24  25  26  27 "
        "\n    28  29  2a  2b  2c  2d  2e  2f "
        "\n    30  31  32  33  34  35  36  37 "
        "\n    38  39  3a  3b  3c  3d  3e  3f ";
    expected += "\n";
    EXPECT_EQ(std::string(DumpCdbResult(cdb)), expected);

    // The short form leaves out the sense text, the time-out and the data, although all of them
    // are set here, and closes with an empty line.
    EXPECT_EQ(std::string(DumpCdbStatus(cdb)),
              "CDB:\n"
              " a0  0  0  0  0  0  0  0  0 10  0  0\n"
              "Command Status = 0x2\n"
              "Residual byte count (under/overrun) = -3\n"
              "\n");

    // No data: no data line.
    CTestUnitReadyCdb tur;
    // A fresh object also has an empty sense text, which leaves no blank line between the status
    // and the residue.
    EXPECT_EQ(std::string(DumpCdbResult(tur)),
              "CDB:\n  0  0  0  0  0  0\nCommand Status = 0x0\nResidual byte count (under/overrun) = 0\n"
              "Command timeout = 3600\n\n");
}

}  // namespace
