// The readers and setters of the command objects on good and on truncated replies, the small
// support objects (log settings, result record, byte block) and the two inquiry helpers.
#include <gtest/gtest.h>

#include <cstring>

#include "canned/cdb.h"
#include "canned/test_support.h"
#include "log/log_buffer.h"
#include "platform/afx/ui/scripted.h"
#include "tests/device/device_fixture.h"

namespace {

using devicetest::bytesHex;

// Nothing is checked here: the caller must make sure that n bytes exist at p.
std::vector<uint8_t> Bytes(const BYTE* p, size_t n) { return std::vector<uint8_t>(p, p + n); }

// A reply put into a command object's buffer (its data length becomes the reply's length).
void Reply(CCdb& cdb, std::vector<BYTE>& storage, std::vector<BYTE> bytes) {
    // The storage belongs to the caller, so the bytes outlast this function. The move comes first
    // because it replaces the vector's memory, and a pointer taken earlier would point to the old
    // block.
    storage = std::move(bytes);
    cdb.SetBuffer(storage.data(), static_cast<DWORD>(storage.size()));
}

// A log page: header with page code and length, then parameters (code, control 0, the bytes).
std::vector<BYTE> LogPage(BYTE page, const std::vector<std::vector<BYTE>>& params) {
    std::vector<BYTE> body;
    // Codes count up from 0, so a parameter's code equals its position in the list. The length
    // field is a single byte, which limits a parameter to 255 bytes.
    WORD code = 0;
    for (const auto& p : params) {
        body.push_back(static_cast<BYTE>(code >> 8));
        body.push_back(static_cast<BYTE>(code));
        body.push_back(0x00);
        body.push_back(static_cast<BYTE>(p.size()));
        body.insert(body.end(), p.begin(), p.end());
        ++code;
    }
    // The length in bytes 2 and 3 leaves out the four header bytes. Two parameters of two bytes
    // each give a body of 2 x (4 + 2) = 12 and a page of 16 bytes.
    std::vector<BYTE> whole(4 + body.size(), 0);
    whole[0] = page;
    whole[2] = static_cast<BYTE>(body.size() >> 8);
    whole[3] = static_cast<BYTE>(body.size());
    std::copy(body.begin(), body.end(), whole.begin() + 4);
    return whole;
}

std::vector<BYTE> Be32(DWORD v) {
    return {static_cast<BYTE>(v >> 24), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v)};
}

TEST(LogSenseReaders, WalkParametersByPositionInsideThePage) {
    CLogSenseCdb page(0x02, 0x40);
    std::vector<BYTE> reply;
    // Parameters 0 and 1 are two bytes long: parameter 2's header starts at byte 16.
    Reply(page, reply, LogPage(0x02, {{0x00, 0x01}, {0x00, 0x02}, {0x00, 0x00, 0x01, 0x02}, Be32(0x80000000)}));
    // The 16 is the page header of 4 plus two parameters of 4 + 2 bytes. A reader that assumed
    // four-byte values throughout would look at byte 20 and miss this header.
    EXPECT_EQ(reply[16 + 3], 4);
    EXPECT_EQ(page.GetParameterValue(0), 1u);
    EXPECT_EQ(page.GetParameterValue(2), 0x102u);
    EXPECT_EQ(page.GetParameterValue(3), 0x80000000ull);  // unsigned: a positive value
    EXPECT_EQ(page.GetParameterValue(4), 0u);            // past the page
    EXPECT_EQ(page.GetParameterValue(-1), 0u);

    // A reply cut inside parameter 3: what is not there reads 0, nothing beyond the reply is read.
    std::vector<BYTE> cut(reply.begin(), reply.begin() + 26);
    page.SetBuffer(cut.data(), static_cast<DWORD>(cut.size()));
    EXPECT_EQ(page.GetParameterValue(2), 0x102u);
    EXPECT_EQ(page.GetParameterValue(3), 0u);

    // A page length that claims more than the reply holds.
    std::vector<BYTE> liar = {0x02, 0x00, 0x7F, 0xFF, 0x00, 0x00, 0x00, 0xFF};
    page.SetBuffer(liar.data(), static_cast<DWORD>(liar.size()));
    // The eight bytes hold one complete parameter header that announces 0xFF bytes, and no value
    // at all. The reader must go by the size of the reply and not by either length field; position
    // 100 shows that the walk stops there as well.
    EXPECT_EQ(page.GetParameterValue(0), 0u);
    EXPECT_EQ(page.GetParameterValue(100), 0u);
}

TEST(LogSenseReaders, SummariesAndRawErrorRates) {
    CLogSenseCdb write(0x02, 0x40);
    std::vector<BYTE> reply;
    // Eleven entries are needed because the rates are read from parameters 9 and 10, bad blocks
    // and total blocks. The summary uses parameters 2 and 3.
    std::vector<std::vector<BYTE>> params(11, std::vector<BYTE>{0, 0});
    params[2] = {0x00, 0x07};
    params[3] = Be32(0xFFFFFFFE);  // printed as the low 32 bits, signed
    params[9] = {0x00, 0x02};
    params[10] = {0x03, 0xE8};  // 2 bad of 1000
    Reply(write, reply, LogPage(0x02, params));
    EXPECT_EQ(std::string(write.WriteErrorSummary()), "Rewrites = 7.\nWrite errors corrected = -2.");
    // The figure takes the same four bytes as an unsigned number, so 0xFFFFFFFE gives 4294967294
    // here and -2 in the text.
    EXPECT_DOUBLE_EQ(write.m_dWriteFigure, 4294967294.0);
    EXPECT_EQ(std::string(write.RawWriteErrorRate()),
              "Bad Write Blocks = 2.\nTotal Write Blocks = 1000.\nRaw Write error = 0.002000.\n"
              "Raw Write Rate Out of Limits!");
    // The rate overwrites the figure the summary left, so the value depends on which of the two
    // was called last: 2 / 1000 = 0.002.
    EXPECT_DOUBLE_EQ(write.m_dWriteFigure, 0.002);

    // No blocks written: the figure is 0 whatever the summary put there, and no limit line.
    params[10] = {0x00, 0x00};
    Reply(write, reply, LogPage(0x02, params));
    // Parameter 3 still holds 0xFFFFFFFE, so this call leaves a large figure behind, and the 0
    // checked below must come from the rate.
    write.WriteErrorSummary();
    EXPECT_EQ(std::string(write.RawWriteErrorRate()),
              "Bad Write Blocks = 2.\nTotal Write Blocks = 0.\nNo Raw Write error, no blocks written.");
    EXPECT_EQ(write.m_dWriteFigure, 0.0);

    // Reads: 1 in 1000 is out of the strict limit (0.0005) and inside the loose one (0.005).
    CLogSenseCdb read(0x03, 0x40);
    params[2] = {0x00, 0x01};
    params[3] = {0x00, 0x03};
    params[9] = {0x00, 0x01};
    params[10] = {0x03, 0xE8};
    Reply(read, reply, LogPage(0x03, params));
    EXPECT_EQ(std::string(read.ReadErrorSummary()), "Rereads = 1.\nRead errors corrected = 3.");
    // The argument chooses the limit: 0 the strict one and 1 the loose one. The same 0.001 gets
    // the warning line here and loses it in the next check.
    EXPECT_EQ(std::string(read.RawReadErrorRate(0)),
              "Bad Read Blocks = 1.\nTotal Read Blocks = 1000.\nRaw Read error = 0.001000.\n"
              "Raw Read Rate Out of Limits!");
    EXPECT_EQ(std::string(read.RawReadErrorRate(1)), "Bad Read Blocks = 1.\nTotal Read Blocks = 1000.\nRaw Read error = 0.001000.");
    // With a total of 0 there is nothing to divide by, so a sentence takes the place of the rate.
    params[10] = {0x00, 0x00};
    Reply(read, reply, LogPage(0x03, params));
    EXPECT_EQ(std::string(read.RawReadErrorRate(0)),
              "Bad Read Blocks = 1.\nTotal Read Blocks = 0.\nNo Raw Read error, no blocks read.");
}

TEST(LogSenseReaders, CompressionCountersOfPage32) {
    CLogSenseCdb page(0x32, 0x40);
    // This must hold before the memset and the setters below, which write up to byte 79.
    ASSERT_EQ(page.m_nDataLength, 80u);
    std::memset(page.m_pData, 0, 80);
    page.m_pData[8] = 0x12;
    page.m_pData[9] = 0x34;
    page.m_pData[14] = 0x00;
    page.m_pData[15] = 0x56;
    // Counters from 2 on are kept in two fields, megabytes and remaining bytes, 8 bytes apart
    // because a four-byte parameter header lies between them. Counter 2 is 3 x 0x100000 + 0x100 =
    // 3145984.
    page.SetDataBE(20, 4, 3);      // 3 MB ...
    page.SetDataBE(28, 4, 0x100);  // ... and 256 bytes
    page.SetDataBE(68, 4, 1);
    page.SetDataBE(76, 4, 2);
    page.SetDataBE(36, 4, 0xCAFE);
    EXPECT_EQ(page.GetCompressionCounter(0), 0x1234);
    EXPECT_EQ(page.GetCompressionCounter(1), 0x56);
    EXPECT_EQ(page.GetCompressionCounter(2), 3LL * 0x100000 + 0x100);
    // The product needs 36 bits, so the counter must be computed in 64 bits. Its byte part, left
    // at zero, adds nothing.
    EXPECT_EQ(page.GetCompressionCounter(3), 0xCAFELL * 0x100000);
    EXPECT_EQ(page.GetCompressionCounter(5), 0x100000 + 2);
    // A counter number outside the known ones gives 0.
    EXPECT_EQ(page.GetCompressionCounter(6), 0);
    EXPECT_EQ(page.GetLongAt36(), 0xCAFEu);
    // A short reply: the counters beyond it read 0.
    page.m_nDataLength = 32;
    EXPECT_EQ(page.GetCompressionCounter(2), 3LL * 0x100000 + 0x100);
    page.m_nDataLength = 31;
    EXPECT_EQ(page.GetCompressionCounter(2), 3LL * 0x100000);
    EXPECT_EQ(page.GetCompressionCounter(5), 0);
}

TEST(ModeReaders, CompressionBitsAtTheDescriptorOffsetTheReplyGives) {
    CModeSense6Cdb six(0x0F, 1);
    std::memset(six.m_pData, 0, six.m_nDataLength);
    six.m_pData[3] = 8;
    // Byte 3 is the block descriptor length. The page follows the 4 header bytes and the
    // descriptor, and the compression byte is the third of the page: 4 + 8 + 2 = 14.
    six.m_pData[8 + 6] = 0xC0;
    EXPECT_TRUE(six.IsCompressionOn());
    six.m_pData[3] = 0;  // the page is then read at byte 6
    EXPECT_FALSE(six.IsCompressionOn());
    six.m_pData[3] = 0xF0;  // a descriptor length past the reply
    // The offset would be 0xF0 + 6 = 246, which lies outside the reply, so the answer is no rather
    // than a read beyond the buffer.
    EXPECT_FALSE(six.IsCompressionOn());

    CModeSense10Cdb ten(0x0F, 1);
    std::memset(ten.m_pData, 0, ten.m_nDataLength);
    ten.m_pData[7] = 8;
    // The ten-byte header has 8 bytes and gives the descriptor length in byte 7, so the
    // compression byte moves to 8 + 8 + 2 = 18.
    ten.m_pData[8 + 10] = 0xC0;
    EXPECT_TRUE(ten.IsCompressionOn());
}

TEST(ModeSelectSetters, CopyTheReplyAndSwitchCompressionAndBufferedMode) {
    CModeSense6Cdb sense(0x0F, 1);
    // Each byte gets a different value, so data copied to the wrong offset cannot pass unnoticed.
    for (DWORD i = 0; i < sense.m_nDataLength; ++i) sense.m_pData[i] = static_cast<BYTE>(0xA0 + i);
    CModeSelect6Cdb select(0x0F, 8);
    select.CopyModeData(sense);
    EXPECT_EQ(select.m_pData[0], 0);  // bytes 0 and 1 keep their values
    EXPECT_EQ(select.m_pData[1], 0);
    // The list has 4 header, 8 descriptor and 16 page bytes, 28 in all; without the first two, 26
    // are copied.
    EXPECT_EQ(bytesHex(Bytes(select.m_pData + 2, 26)), bytesHex(Bytes(sense.m_pData + 2, 26)));
    select.CompressionOff();
    // The copied bytes were AE AF, so both are set as a whole. Off and on then differ only in the
    // 0x80 bit of byte 14, and byte 15 is 80 in both.
    EXPECT_EQ(bytesHex(Bytes(select.m_pData + 14, 2)), "40 80");
    select.CompressionOn();
    EXPECT_EQ(bytesHex(Bytes(select.m_pData + 14, 2)), "C0 80");
    select.BufferModeOff();
    // The copy had left A2 here. The setter writes the entire byte, so no other bit of it survives
    // a change of the buffered mode.
    EXPECT_EQ(select.m_pData[2], 0x00);
    select.BufferModeOn();
    EXPECT_EQ(select.m_pData[2], 0x10);

    CModeSense10Cdb sense10(0x0F, 0);
    for (DWORD i = 0; i < sense10.m_nDataLength; ++i) sense10.m_pData[i] = static_cast<BYTE>(i);
    CModeSelect10Cdb select10(0x0F, 0);
    select10.CopyModeData(sense10);
    EXPECT_EQ(bytesHex(Bytes(select10.m_pData, 4)), "00 00 02 03");
    select10.CompressionOn();
    // Without a descriptor the page starts right after the 8 header bytes, which puts the
    // compression bytes at 10 and 11.
    EXPECT_EQ(bytesHex(Bytes(select10.m_pData + 10, 2)), "C0 80");
    select10.BufferModeOff();
    EXPECT_EQ(select10.m_pData[3], 0x00);

    // A reply shorter than the list: only what the reply holds is copied.
    CModeSense6Cdb shortReply(0x0F, 0);
    std::memset(shortReply.m_pData, 0x77, shortReply.m_nDataLength);
    // Of six reply bytes the first two are skipped, so four are copied; bytes 6 and 7 of the list
    // keep their zeros.
    shortReply.m_nDataLength = 6;
    CModeSelect6Cdb list(0x0F, 0);
    list.CopyModeData(shortReply);
    EXPECT_EQ(bytesHex(Bytes(list.m_pData, 8)), "00 00 77 77 77 77 00 00");
}

TEST(ModeSelectSetters, RawErrorRatesListIsTheVendorText) {
    CModeSelect6Cdb select(0x3E, 0);
    select.RawErrorRatesOn();
    // Byte 4 of the CDB and the data length must agree: 4 header bytes, 2 page header bytes and
    // the 0x12 = 18 that the page announces make 24.
    EXPECT_EQ(select.GetAt(4), 24);
    EXPECT_EQ(select.m_nDataLength, 24u);
    EXPECT_EQ(bytesHex(Bytes(select.m_pData, 24)),
              "00 00 10 00 3E 12 45 6E 61 4C 6F 67 53 6E 73 52 61 77 45 72 72 20 31 00");
    select.RawErrorRatesOff();
    // Switching off is seen at byte 22, which changes from 0x31 to 0x30.
    EXPECT_EQ(select.m_pData[22], 0x30);
}

class FixedBlockLength : public vrktest::PlatformFixture {};

TEST_F(FixedBlockLength, NeedsADescriptorAndWarnsOfAnOddLength) {
    // The driver has to exist before the setters are called, as it records the message boxes they
    // raise.
    afx::ui::ScriptedDriver drv;
    CModeSelect6Cdb none(0x0F, 0);
    none.SetFixedBlockLength(0x5554);
    CModeSelect6Cdb with(0x0F, 8);
    with.SetFixedBlockLength(0x5554);
    // The descriptor starts at byte 4 and keeps the block length in its last three bytes, which
    // are bytes 9 to 11 of the list.
    EXPECT_EQ(with.DataBE(9, 3), 0x5554u);
    with.SetFixedBlockLength(0x12345);
    EXPECT_EQ(with.DataBE(9, 3), 0x12345u);  // written all the same
    auto boxes = drv.messageBoxes();
    // Three calls give two boxes: one for the missing descriptor and one for the odd 0x12345. The
    // even 0x5554 passes without a box.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(std::string(boxes[0].text), "SetFixedBlockLength(). Block Descriptor was not enabled.");
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_OK);
    EXPECT_EQ(std::string(boxes[1].text), "SetFixedBlockLength().  Change to Even number.");
}

TEST(WriteReadSetters, StampRecordsAndSetTheTransfer) {
    // The 0xEE fill shows afterwards which bytes the stamping left alone.
    std::vector<BYTE> area(0x4000, 0xEE);
    CWrite6Cdb write(0);
    // The arguments are the number of blocks, the block length and the first tag. Each block gets
    // the next tag in its first four bytes, here 7, 8 and 9, and the data length becomes 3 x
    // 0x1000.
    write.SetFixed(area.data(), 3, 0x1000, 7);
    EXPECT_EQ(write.m_nDataLength, 0x3000u);
    EXPECT_EQ(bytesHex({write.GetCdb(), write.GetCdb() + 6}), "0A 01 00 00 03 00");
    EXPECT_EQ(bytesHex(Bytes(&area[0], 4)), "00 00 00 07");
    EXPECT_EQ(bytesHex(Bytes(&area[0x1000], 4)), "00 00 00 08");
    EXPECT_EQ(bytesHex(Bytes(&area[0x2000], 4)), "00 00 00 09");
    EXPECT_EQ(area[4], 0xEE);

    write.SetVariable(area.data(), 0x1234, 0x16);
    // In variable mode the CDB length field counts bytes, 0x1234 here, and the fixed bit in byte 1
    // is cleared again.
    EXPECT_EQ(bytesHex({write.GetCdb(), write.GetCdb() + 6}), "0A 00 00 12 34 00");
    EXPECT_EQ(write.GetDataTag(), 0x16u);
    EXPECT_EQ(GetDataTag(write), 0x16u);

    CRead6Cdb read(2);  // SILI kept
    read.SetFixed(area.data(), 3, 0x1000);
    // Setting fixed mode adds bit 0 to the 2 given at construction, which makes 3. The switch to
    // variable mode further down takes only that bit away and leaves 2.
    EXPECT_EQ(bytesHex({read.GetCdb(), read.GetCdb() + 6}), "08 03 00 00 03 00");
    // The tags are written again because the variable write put 0x16 over the first one. Otherwise
    // the sum would be 22 + 8 + 9 = 39 and not 24.
    write.SetFixed(area.data(), 3, 0x1000, 7);
    EXPECT_EQ(read.CompareChecksum(3, 0x1000, 7 + 8 + 9), 0);
    // The comparison returns 1 for a difference and 0 for equality, so 0 is the good result here,
    // unlike in the calls that return 1 for success.
    EXPECT_EQ(read.CompareChecksum(3, 0x1000, 7 + 8 + 8), 1);
    read.SetVariable(area.data(), 0x50);
    EXPECT_EQ(bytesHex({read.GetCdb(), read.GetCdb() + 6}), "08 02 00 00 50 00");

    CTestBuffer buffer;
    CWrite6Cdb fromBuffer(0);
    fromBuffer.SetFixedFromBuffer(buffer, 2, 0x8000, 1);
    // The pointers are equal, so the command works directly in the test buffer's memory and
    // depends on the buffer living long enough.
    EXPECT_EQ(fromBuffer.m_pData, buffer.GetData(0x100000));
    EXPECT_EQ(fromBuffer.m_nDataLength, 0x10000u);
    EXPECT_EQ(CReadPositionCdb().GetFirstBlock(), 0u);

    CSpaceCdb space(0, 1);
    space.SetCount(0, -7);
    // The count is a 24-bit two's complement number: 0x1000000 - 7 = 0xFFFFF9.
    EXPECT_EQ(bytesHex({space.GetCdb(), space.GetCdb() + 6}), "11 00 FF FF F9 00");
    CWriteFileMarksCdb marks(0, 1);
    marks.SetCount(1, 2);
    EXPECT_EQ(bytesHex({marks.GetCdb(), marks.GetCdb() + 6}), "10 01 00 00 02 00");
    CLocateCdb locate(0, 5);
    locate.SetBlock(2, 0x13);
    // The first argument goes into byte 1 and the block number, big-endian, into bytes 3 to 6.
    EXPECT_EQ(bytesHex({locate.GetCdb(), locate.GetCdb() + 10}), "2B 02 00 00 00 00 13 00 00 00");
}

TEST(PositionAndLimitsReaders, ReadTheirFieldsAndZeroBeyondTheReply) {
    CReadPositionCdb position;
    position.m_pData[0] = 0x80;
    position.SetDataBE(4, 4, 0x01020304);
    EXPECT_EQ(position.GetFirstBlock(), 0x01020304u);
    EXPECT_EQ(GetFirstBlockLocation(position), 0x01020304u);
    // Six bytes cut the field at bytes 4 to 7 in half. The reader gives 0 and not the partial
    // 0x0102, which could pass for a real position.
    position.m_nDataLength = 6;  // a short reply
    EXPECT_EQ(position.GetFirstBlock(), 0u);

    CReadBlockLimitsCdb limits;
    const BYTE reply[] = {0x01, 0xFF, 0xFF, 0xFE, 0x00, 0x02};
    std::memcpy(limits.m_pData, reply, 6);
    EXPECT_EQ(limits.GetGranularity(), 1);
    EXPECT_EQ(limits.GetMaxBlockLength(), 0xFFFFFEu);
    EXPECT_EQ(limits.GetMinBlockLength(), 2u);
    // The maximum in bytes 1 to 3 still fits into four bytes, but the minimum in bytes 4 and 5
    // does not, so each field is judged by itself.
    limits.m_nDataLength = 4;
    EXPECT_EQ(limits.GetMinBlockLength(), 0u);
    EXPECT_EQ(limits.GetMaxBlockLength(), 0xFFFFFEu);
}

TEST(IdentifierReaders, TextSkipsZeroBytesAndTheSetterRefusesLongTexts) {
    CReportDeviceIdCdb report;
    // Four header bytes give the length 6, and the identifier that follows has a zero byte in its
    // middle.
    const BYTE reply[] = {0, 0, 0, 6, 'A', 0, 'B', 'C', ' ', 'D'};
    report.SetAllocationLength(sizeof reply);
    EXPECT_EQ(bytesHex({report.GetCdb() + 6, report.GetCdb() + 10}), "00 00 00 0A");
    std::memcpy(report.m_pData, reply, sizeof reply);
    EXPECT_EQ(std::string(report.GetIdentifierText()), "ABC D");
    CByteArray id;
    report.CopyIdentifier(id);
    // The raw copy has the size of the reply and keeps the inner zero, which is why 'D' is at
    // index 5 although it is the fifth character of the text. The places behind the six identifier
    // bytes are filled with zeros.
    ASSERT_EQ(id.GetSize(), 10);
    EXPECT_EQ(id[0], 'A');
    EXPECT_EQ(id[5], 'D');
    for (int i = 6; i < 10; ++i) EXPECT_EQ(id[i], 0);

    CSetDeviceIdCdb set(0);
    // 65 characters exceed the limit of 64. The refusal returns 0 and leaves the list length as it
    // was, as the next two checks show.
    EXPECT_EQ(set.SetIdentifierText(CString('x', 65)), 0);
    EXPECT_EQ(set.GetAt(9), 0x40);
    EXPECT_EQ(set.m_nDataLength, 64u);
    EXPECT_EQ(set.SetIdentifierText("NEW-ID"), 1);
    EXPECT_EQ(set.GetAt(9), 6);
    EXPECT_EQ(set.m_nDataLength, 6u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(set.m_pData), 6), "NEW-ID");
    // Asking for a shorter list does not shrink the data length, which stays at 6.
    set.SetParameterLength(2);
    EXPECT_EQ(set.m_nDataLength, 6u);
    EXPECT_EQ(set.SetIdentifierText(CString('y', 64)), 1);  // the list grows to hold it
    EXPECT_EQ(set.m_nDataLength, 64u);
}

TEST(DensityReaders, ReadDescriptorsAndStayInsideTheReply) {
    CReportDensitySupportCdb density(0);
    std::memset(density.m_pData, 0, density.m_nDataLength);
    // The length field does not count its own two bytes: 2 more header bytes and one descriptor of
    // 52 make 54. The descriptor count is (54 - 2) / 52 = 1, and the first descriptor starts at
    // byte 4.
    density.SetDataBE(0, 2, 2 + 52);
    BYTE* d = density.m_pData + 4;
    d[4] = 0x51;
    d[5] = 0x00;
    d[6] = 0x21;
    d[7] = 0xB4;  // 8628 bits/mm
    d[8] = 0x00;
    d[9] = 0x7F;  // 127 x 0.1 mm
    d[10] = 0x03;
    d[11] = 0x00;
    d[12] = 0x00;
    d[13] = 0x02;
    d[14] = 0x71;
    // The capacity fills bytes 12 to 15 of the descriptor: 0x00027100 = 160000.
    d[15] = 0x00;
    // The text fields have fixed widths of 8, 8 and 20 bytes padded with blanks. The readers drop
    // the padding at the end and keep the blanks inside the description.
    std::memcpy(d + 16, "MORVALE ", 8);
    std::memcpy(d + 24, "VRK     ", 8);
    std::memcpy(d + 32, "VRK-M2 160 GB       ", 20);
    EXPECT_EQ(density.GetDescriptorCount(), 1);
    EXPECT_EQ(density.GetBitsPerMm(0), 8628u);
    EXPECT_DOUBLE_EQ(density.GetMediaWidth(0), 12.7);
    EXPECT_EQ(density.GetTracks(0), 0x300u);
    EXPECT_EQ(density.GetCapacity(0), 0x27100u);
    EXPECT_EQ(std::string(density.GetAssigningOrganization(0)), "MORVALE");
    EXPECT_EQ(std::string(density.GetDensityName(0)), "VRK");
    EXPECT_EQ(std::string(density.GetDescription(0)), "VRK-M2 160 GB");
    // A descriptor past the reply.
    EXPECT_EQ(density.GetCapacity(1), 0u);
    EXPECT_EQ(std::string(density.GetDensityName(3)), "");

    density.SetDescriptorCount(3);
    // Room for three descriptors is 4 + 3 x 52 = 160 bytes, and the allocation length in the CDB
    // must follow, as 00 A0.
    EXPECT_EQ(density.m_nDataLength, 160u);
    EXPECT_EQ(bytesHex({density.GetCdb() + 7, density.GetCdb() + 9}), "00 A0");
}

TEST(ReservationReaders, CheckTheAdditionalLength) {
    CPersistentReserveInCdb keys(0, 32);
    std::memset(keys.m_pData, 0, 32);
    keys.SetDataBE(4, 4, 16);  // two keys
    // An 8-byte header comes before keys of 8 bytes each, so the low halves of the first two are
    // at bytes 12 and 20. The additional length 16 covers just these two, and asking for a third
    // gives -1.
    keys.SetDataBE(12, 4, 0x1111);
    keys.SetDataBE(20, 4, 0x2222);
    EXPECT_EQ(keys.GetKey(0), 0x1111);
    EXPECT_EQ(keys.GetKey(1), 0x2222);
    EXPECT_EQ(keys.GetKey(2), -1);

    CPersistentReserveInCdb reservation(0, 32);
    std::memset(reservation.m_pData, 0, 32);
    reservation.SetDataBE(4, 4, 16);
    reservation.SetDataBE(12, 4, 0xABCD);
    // A reservation descriptor is 16 bytes long and has its scope and type in byte 13, which is
    // byte 21 of the reply. The reader returns the low four bits, so 0x13 gives 3.
    reservation.m_pData[21] = 0x13;
    EXPECT_EQ(reservation.GetReservationKey(0), 0xABCD);
    EXPECT_EQ(reservation.GetAt(1), 1);  // READ RESERVATION
    EXPECT_EQ(reservation.GetReservationType(0), 0x03);
    // The additional length of 16 covers one descriptor. For the next one 0xFF and -1 are the
    // answers for "none", since 0 could be taken for a real value.
    EXPECT_EQ(reservation.GetReservationType(1), 0xFF);
    EXPECT_EQ(reservation.GetReservationKey(1), -1);

    CPersistentReserveOutCdb out(0x01, 0x03);
    out.SetKeys(0x12345678, 0x9ABCDEF0);
    // Both keys are eight-byte fields; the 32-bit values go into the low halves and the high
    // halves stay zero.
    EXPECT_EQ(bytesHex(Bytes(out.m_pData, 16)), "00 00 00 00 12 34 56 78 00 00 00 00 9A BC DE F0");
    out.SetType(0x1E);
    // Only the low four bits of the type are taken over, so 0x1E becomes 0x0E.
    EXPECT_EQ(out.GetAt(2), 0x0E);
}

TEST(TestData, StartsWithAndStampRecords) {
    const BYTE source[] = {1, 2, 3};
    CTestData copy(source, 3);
    EXPECT_TRUE(copy.StartsWith(source, 3));
    // The block has three bytes, so a prefix of four must be refused by length before any
    // comparison, which would otherwise read past both arrays.
    EXPECT_FALSE(copy.StartsWith(source, 4));
    const BYTE other[] = {1, 9};
    EXPECT_FALSE(copy.StartsWith(other, 2));

    // A null source gives a block of zeros, as the bytes between the stamps show. Here each record
    // gets the same stamp, unlike the rising tags of SetFixed.
    CTestData block(nullptr, 24);
    block.StampRecords(3, 8, 0x11223344);
    EXPECT_EQ(bytesHex(Bytes(block.m_Bytes.GetData(), 24)),
              "11 22 33 44 00 00 00 00 11 22 33 44 00 00 00 00 11 22 33 44 00 00 00 00");
    bool thrown = false;
    try {
        // Four records of 8 bytes need 32, but the block has 24, so the call throws instead of
        // writing past the end.
        block.StampRecords(4, 8, 1);
    } catch (CInvalidArgException* e) {
        thrown = true;
        // MFC exceptions are caught by pointer, and the handler has to release them with Delete.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

class SupportLog : public ::testing::Test {
protected:
    // The log objects write to this global buffer, so each test gets a new one. It is set to null
    // after the delete so that no later test finds a dangling pointer.
    void SetUp() override { g_pLogBuffer = new CLogBuffer; }
    void TearDown() override {
        delete g_pLogBuffer;
        g_pLogBuffer = nullptr;
    }
    std::string lines() {
        std::string all;
        // The bar marks where each stored line ends, so a line split in two or joined with the
        // next one shows in the comparison.
        for (int i = 0; i < g_pLogBuffer->GetLineCount(); ++i) all += std::string(g_pLogBuffer->GetLine(i)) + "|";
        return devicetest::stamps(all);
    }
};

TEST_F(SupportLog, LevelsAndTheResultRecord) {
    CTestLog log;
    // The default verbosity is below 3, so this line is dropped. A line appears once the verbosity
    // reaches its level, which 3 against 3 shows next.
    log.LogAtLevel("hidden", 3);
    EXPECT_EQ(g_pLogBuffer->GetLineCount(), 0);
    log.m_nVerbosity = 3;
    log.LogAtLevel("shown", 3);
    // LogLine prints in spite of the 99, so its second argument does not act as a level.
    log.LogLine("plain", 99);
    AppendLogLine("appended");
    EXPECT_EQ(lines(), "<TS>shown\n|<TS>plain\n|<TS>appended\n|");

    // The buffer is destroyed and built again at the same address, which empties it while the
    // global pointer stays valid. Nothing may log between these two lines; the delete in TearDown
    // then destroys the new object.
    g_pLogBuffer->~CLogBuffer();
    new (g_pLogBuffer) CLogBuffer;
    CTestResult fresh;
    // The step text is filled on purpose: the printed record has six lines, and this field is not
    // among them.
    fresh.m_strStepText = "never printed";
    PrintTestResult(fresh);
    EXPECT_EQ(lines(), "<TS>Tester: \n|<TS>Drive ID: \n|<TS>Test ID: \n|<TS>Cartridge ID: \n|<TS>CDB: \n|<TS>Error msg: \n|");

    CTestResult filled;
    filled.m_strDriveId = "U000000401";
    filled.m_strTestId = "PFT02";
    CTestResult copy(filled);  // a copy starts empty
    EXPECT_TRUE(copy.m_strDriveId.IsEmpty());
}

class InquiryHelpers : public devicetest::DeviceFixture {};

TEST_F(InquiryHelpers, ProductIdSerialNumberAndTheVrk1PlusRule) {
    struct Case {
        const char* profile;
        BYTE byte52;  // 0: the drive's own
        const char* product;
    } cases[] = {
        {"VRK-M2", 0, "VRK-M2"},
        {"VRK1", 0, "VRK1"},
        {"VRK1", 0xFF, "VRK1+"},
        {"VRK TQ160", 0xFF, "VRK TQ160"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " " + std::to_string(c.byte52));
        // A drive on an adapter of its own: the scan lists it after the earlier ones.
        auto drive = makeDrive(c.profile);
        attach(addAdapter(), drive);
        // Drives from earlier rounds stay attached, so the index goes up with each round to open
        // the one just added.
        dev_ = open(index++);
        makeCurrent();
        // The hook is stored in the drive itself, so it gets a raw pointer and does not take part
        // in owning the drive.
        sim::Drive* model = drive.get();
        if (c.byte52)
            drive->setAnswer([model, c](const sim::ScsiRequest& r, sim::ScsiResult& res) {
                // Bit 0 of byte 1 asks for a vital product data page, such as the serial number.
                // Those requests and other commands return false and get the drive's normal
                // answer.
                if (r.cdb[0] != 0x12 || (r.cdb[1] & 1)) return false;
                // The qualified call goes straight to the base class implementation and bypasses
                // virtual dispatch. Byte 52 is changed afterwards, because the drive fills the
                // reply first.
                res = model->sim::Drive::execute(r);
                // The byte is changed only if the reply reaches that far; the helper asks for 0x3A
                // = 58 bytes, so it does.
                if (res.transferred > 52) r.data[52] = c.byte52;
                return true;
            });
        CTestBuffer buffer;
        drive->clear();
        EXPECT_EQ(std::string(buffer.GetInquiryProductId()), c.product);
        auto got = drive->received();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(bytesHex(got[0].cdb), "12 00 00 00 3A 00");
        EXPECT_EQ(got[0].timeout, 300u);
        // The scanned record's product (vendor and product of the storage descriptor).
        EXPECT_EQ(std::string(GetConnectedProduct()), "MORVALE " + std::string(c.profile));

        drive->clear();
        const CString serial = buffer.GetUnitSerialNumber();
        EXPECT_EQ(serial.GetLength(), 10);
        EXPECT_EQ(std::string(serial), drive->profile().identity.serial);
        // The allocation length 0x0E is 14: a page header of 4 bytes and the 10 characters of the
        // serial number.
        EXPECT_EQ(bytesHex(drive->received().at(0).cdb), "12 01 80 00 0E 00");
    }
}

TEST_F(InquiryHelpers, AFailedInquiryGivesAnEmptyProductAndTenZeroCharacters) {
    connectDrive("VRK-M2");
    makeCurrent();
    // The failure is set for two INQUIRY commands, one for each helper called below.
    auto refused = drive_->faults().failCommand(sim::status::kCheckCondition,
                                                sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
                                                {.opcode = 0x12, .times = 2});
    CTestBuffer buffer;
    EXPECT_EQ(std::string(buffer.GetInquiryProductId()), "");
    const CString serial = buffer.GetUnitSerialNumber();
    EXPECT_EQ(serial.GetLength(), 10);
    // The length is given explicitly because a plain C string conversion would stop at the first
    // zero and hide the other nine. A caller has to expect ten zero characters after a failure and
    // not an empty string.
    EXPECT_EQ(std::string(serial.GetString(), 10), std::string(10, '\0'));
}

}  // namespace
