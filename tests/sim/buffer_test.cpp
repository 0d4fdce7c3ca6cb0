// READ/WRITE BUFFER: buffer 0 in header-and-data, data and descriptor modes, the echo buffer and
// its reset, the profile differences, and the registry through which other families add buffer
// ids and modes.
#include <gtest/gtest.h>

#include "platform/base/context.h"
#include "sim/buffers.h"
#include "sim/bytes.h"
#include "sim/command.h"
#include "tests/sim/sim_fixture.h"

namespace {

using namespace sim;
using simtest::hex;
using simtest::IsCheck;
using simtest::IsCheckAt;
using simtest::IsGood;
using Sim = simtest::SimTest;

std::vector<uint8_t> buf(uint8_t op, uint8_t mode, uint8_t id, uint32_t offset, uint32_t length) {
    std::vector<uint8_t> c(10, 0);
    c[0] = op;
    c[1] = mode;
    c[2] = id;
    be::put24(&c[3], offset);
    be::put24(&c[6], length);
    return c;
}
std::vector<uint8_t> rb(uint8_t mode, uint8_t id, uint32_t offset, uint32_t alloc) { return buf(0x3C, mode, id, offset, alloc); }
std::vector<uint8_t> wb(uint8_t mode, uint8_t id, uint32_t offset, uint32_t length) { return buf(0x3B, mode, id, offset, length); }

std::vector<uint8_t> words(size_t n, uint32_t start) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i + 4 <= n; i += 4) be::put32(&v[i], start + uint32_t(i / 4));
    return v;
}

TEST_F(Sim, DataBufferModes) {
    makeDrive();
    drive().removeCartridge();  // the buffers need no medium
    std::vector<uint8_t> d;
    ASSERT_TRUE(IsGood(readData(rb(3, 0, 0, 0xFF), d)));
    EXPECT_EQ(d, hex("02 00 20 00"));
    const auto pattern = words(8192, 0);
    ASSERT_TRUE(IsGood(writeData(wb(2, 0, 0, 8192), pattern)));
    ASSERT_TRUE(IsGood(readData(rb(2, 0, 0, 0x2000), d)));
    EXPECT_EQ(d, pattern);
    for (uint32_t o = 4; o <= 4096; o *= 4) {
        ASSERT_TRUE(IsGood(readData(rb(2, 0, o, 8192 - o), d))) << o;
        EXPECT_EQ(d, std::vector<uint8_t>(pattern.begin() + o, pattern.end())) << o;
        ASSERT_TRUE(IsGood(readData(rb(2, 0, o, 8192), d)));
        EXPECT_EQ(d.size(), 8192 - o);
    }
    for (uint32_t o : {1u, 2u, 3u, 5u, 255u, 0x2400u, 0x4800u})
        EXPECT_TRUE(IsCheckAt(readData(rb(2, 0, o, 8192), d), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCF, 3)) << o;
    // Header and data: 00 00 20 00, then the buffer; offsets and buffer ids are refused.
    ASSERT_TRUE(IsGood(readData(rb(0, 0, 0, 0xFF00), d)));
    ASSERT_EQ(d.size(), 8196u);
    EXPECT_EQ(std::vector<uint8_t>(d.begin(), d.begin() + 4), hex("00 00 20 00"));
    EXPECT_EQ(std::vector<uint8_t>(d.begin() + 4, d.end()), pattern);
    for (uint32_t n : {0u, 2u, 255u, 8192u}) {
        ASSERT_TRUE(IsGood(readData(rb(0, 0, 0, n), d)));
        EXPECT_EQ(d.size(), n);
    }
    for (uint32_t bit = 0; bit < 24; bit += 5)
        EXPECT_TRUE(IsCheckAt(readData(rb(0, 0, 1u << bit, 0xFF00), d), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCF, 3));
    EXPECT_TRUE(IsCheckAt(readData(rb(0, 0x80, 0, 0xFF00), d), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCF, 2));

    // WRITE BUFFER data mode: offsets in multiples of 4 within the buffer, the list inside it.
    EXPECT_TRUE(IsCheckAt(writeData(wb(2, 0, 8193, 8192), pattern), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCF, 3));
    EXPECT_TRUE(IsCheckAt(writeData(wb(2, 0, 2, 16), pattern), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCF, 3));
    std::vector<uint8_t> big(8704, 0x5A);
    EXPECT_TRUE(IsCheckAt(writeData(wb(2, 0, 0, 8704), big), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCF, 6));
    EXPECT_TRUE(IsGood(writeData(wb(2, 0, 0, 0), big)));  // length 0 writes nothing
    ASSERT_TRUE(IsGood(readData(rb(2, 0, 0, 16), d)));
    EXPECT_EQ(d, std::vector<uint8_t>(pattern.begin(), pattern.begin() + 16));
    // Header and data: up to 8196 bytes, even lengths, a zero header, no offset.
    std::vector<uint8_t> hd(8200, 0);
    for (size_t i = 4; i < hd.size(); ++i) hd[i] = uint8_t(i * 3);
    EXPECT_TRUE(IsGood(writeData(wb(0, 0, 0, 8196), hd)));
    ASSERT_TRUE(IsGood(readData(rb(2, 0, 0, 8192), d)));
    EXPECT_EQ(d, std::vector<uint8_t>(hd.begin() + 4, hd.begin() + 8196));
    for (uint32_t n : {8200u, 3u, 511u})
        EXPECT_TRUE(IsCheckAt(writeData(wb(0, 0, 0, n), hd), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCF, 6)) << n;
    EXPECT_TRUE(IsCheckAt(writeData(wb(0, 0, 0x000100, 256), hd), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCF, 3));
    for (int h = 0; h < 4; ++h)
        for (int p : {0, 7}) {
            std::vector<uint8_t> l(256, 0);
            l[h] = uint8_t(1 << p);
            EXPECT_TRUE(IsCheckAt(writeData(wb(0, 0, 0, 256), l), key::kIllegalRequest, asc::kInvalidFieldInParameterList,
                                  uint8_t(0x88 | p), uint16_t(h)));
        }
}

TEST_F(Sim, BufferModeFieldAndReservedBits) {
    makeDrive();
    std::vector<uint8_t> d;
    ASSERT_TRUE(IsGood(writeData(wb(0x0A, 0, 0, 4), hex("01 02 03 04"))));
    for (uint8_t mode = 0; mode < 16; ++mode) {
        const bool readable = mode == 0 || mode == 2 || mode == 3 || mode == 0x0A || mode == 0x0B;
        ScsiResult r = readData(rb(mode, 0, 0, 0), d);
        if (readable) EXPECT_TRUE(IsGood(r)) << int(mode);
        else EXPECT_TRUE(IsCheckAt(r, key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCB, 1)) << int(mode);
        if (mode == 4 || mode == 5 || mode == 7) continue;  // the download modes
        const bool writable = mode == 0 || mode == 2 || mode == 0x0A;
        r = writeData(wb(mode, 0, 0, 0), {});
        if (writable) EXPECT_TRUE(IsGood(r)) << int(mode);
        else EXPECT_TRUE(IsCheckAt(r, key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCB, 1)) << int(mode);
    }
    EXPECT_TRUE(IsCheckAt(readData(rb(0x10, 0, 0, 0), d), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCC, 1));
    EXPECT_TRUE(IsCheckAt(writeData(wb(0x10, 0, 0, 0), {}), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCC, 1));
    for (uint8_t lun = 0; lun < 8; ++lun) EXPECT_TRUE(IsGood(readData(rb(uint8_t(lun << 5), 0, 0, 0), d)));
    std::vector<uint8_t> c = rb(0, 0, 0, 0);
    c[9] = 0xC0;
    EXPECT_TRUE(IsGood(readData(c, d)));
    // Buffer ids: data mode refuses unknown ones, descriptor mode answers zeros for them.
    EXPECT_TRUE(IsCheckAt(readData(rb(2, 0x5B, 0, 16), d), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCF, 2));
    EXPECT_TRUE(IsCheckAt(writeData(wb(2, 0x5B, 0, 4), hex("00 00 00 00")), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCF, 2));
    ASSERT_TRUE(IsGood(readData(rb(3, 0x5B, 0, 255), d)));
    EXPECT_EQ(d, hex("00 00 00 00"));
    // Neither command flushes the write buffer.
    ASSERT_TRUE(IsGood(writeVariable(65536)));
    ASSERT_TRUE(IsGood(readData(rb(0, 0, 0, 0), d)));
    ASSERT_TRUE(IsGood(writeData(wb(0, 0, 0, 0), {})));
    EXPECT_EQ(drive().position().buffered, 1u);
}

TEST_F(Sim, EchoBufferAndItsReset) {
    makeDrive();
    std::vector<uint8_t> d;
    // Not written since the drive came up: reading it is out of sequence; its descriptor is fine.
    EXPECT_TRUE(IsCheck(readData(rb(0x0A, 0, 0, 256), d), key::kIllegalRequest, asc::kCommandSequenceError));
    ASSERT_TRUE(IsGood(readData(rb(0x0B, 0, 0, 4), d)));
    EXPECT_EQ(d, hex("01 00 01 00"));
    for (uint32_t n : {0u, 2u, 3u, 4u}) {
        ASSERT_TRUE(IsGood(readData(rb(0x0B, 0, 0, n), d)));
        EXPECT_EQ(d.size(), n);
    }
    for (uint32_t bit : {0u, 7u, 8u, 16u, 23u})
        EXPECT_TRUE(IsCheckAt(readData(rb(0x0B, 0, 1u << bit, 4), d), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCF, 3));
    // The buffer id and the offset are not looked at.
    const auto pattern = words(256, 7);
    ASSERT_TRUE(IsGood(writeData(wb(0x0A, 0x55, 0x10, 256), pattern)));
    ASSERT_TRUE(IsGood(readData(rb(0x0A, 0x12, 256 + 17, 256), d)));
    EXPECT_EQ(d, pattern);
    for (uint32_t n = 0; n <= 256; n += 51) {
        ASSERT_TRUE(IsGood(readData(rb(0x0A, 0, 0, n), d)));
        EXPECT_EQ(d.size(), n);
    }
    // The VRK-M2 drive takes multiples of 4 up to the capacity.
    for (uint32_t n : {2u, 3u, 5u, 6u, 255u, 260u})
        EXPECT_TRUE(IsCheckAt(writeData(wb(0x0A, 0, 0, n), words(260, 0)), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCF, 6)) << n;
    EXPECT_TRUE(IsGood(writeData(wb(0x0A, 0, 0, 0), {})));
    // A reset forgets it until the next write; then it can be read many times.
    drive().hardReset();
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, asc::kScsiBusReset));
    EXPECT_TRUE(IsGood(readData(rb(0x0B, 0, 0, 256), d)));
    EXPECT_TRUE(IsCheck(readData(rb(0x0A, 0, 0, 256), d), key::kIllegalRequest, asc::kCommandSequenceError));
    ASSERT_TRUE(IsGood(writeData(wb(0x0A, 0, 0, 256), pattern)));
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(IsGood(readData(rb(0x0A, 0, 256 + 17, 256), d)));
        EXPECT_EQ(d, pattern);
    }
}

TEST_F(Sim, EchoBufferLengthsByProfile) {
    // The harness writes every length from 4 to 251 to its targets.
    makeDrive("VRK-P3");
    std::vector<uint8_t> d;
    std::vector<uint8_t> data(252);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
    for (uint32_t n = 4; n < 252; ++n) {
        ASSERT_TRUE(IsGood(writeData(wb(0x0A, 0, 0, n), std::vector<uint8_t>(data.begin(), data.begin() + n)))) << n;
        ASSERT_TRUE(IsGood(readData(rb(0x0A, 0, 0, n), d)));
        ASSERT_EQ(d, std::vector<uint8_t>(data.begin(), data.begin() + n)) << n;
    }
    EXPECT_TRUE(IsCheckAt(writeData(wb(0x0A, 0, 0, 257), std::vector<uint8_t>(257)), key::kIllegalRequest,
                          asc::kInvalidFieldInCdb, 0xCF, 6));
    // Over SATA odd allocations come back one byte shorter.
    makeDrive("VRK-M2/MORVALE/SATA");
    ASSERT_TRUE(IsGood(writeData(wb(0x0A, 0, 0, 8), words(8, 1))));
    ASSERT_TRUE(IsGood(readData(rb(0x0A, 0, 0, 5), d)));
    EXPECT_EQ(d.size(), 4u);
    ASSERT_TRUE(IsGood(readData(rb(2, 0, 0, 255), d)));
    EXPECT_EQ(d.size(), 254u);
}

// ---- the registry -------------------------------------------------------------------------------

// A drive's state and command table without the Drive around them: what a family's registration
// function sees.
class Bench {
public:
    explicit Bench(const std::string& profile, std::shared_ptr<ContentStore> store)
        : core(profileByName(profile), pf::current().clockPtr(), std::move(store)) {}
    void ready() { d.attach(core); }
    ScsiResult run(std::vector<uint8_t> cdb, DataDirection dir = DataDirection::None, uint8_t* data = nullptr,
                   uint32_t length = 0) {
        uint8_t c16[16] = {};
        std::copy(cdb.begin(), cdb.end(), c16);
        ScsiRequest req;
        req.cdb = c16;
        req.cdbLength = uint8_t(cdb.size());
        req.direction = dir;
        req.data = data;
        req.transferLength = length;
        ScsiResult res;
        const CommandSpec* spec = d.find(c16[0], core.profile);
        Command cmd(core, req, res, c16, spec);
        if (!spec) {
            cmd.check(Sense::fixed(key::kIllegalRequest, asc::kInvalidOpcode));
        } else if ((spec->flags & kSkipsCdbCheck) || cmd.checkReserved(spec->reserved)) {
            spec->handler(cmd);
        }
        return res;
    }
    DriveCore core;
    Dispatch d;
};

TEST_F(Sim, OtherFamiliesAddBufferIdsAndModes) {
    makeDrive();
    Bench b("VRK-M2", drive().store());
    registerAllCommands(b.d);
    std::vector<uint8_t> console;
    auto reg = b.d.shared<BufferRegistry>();
    reg->add(0x11, BufferEntry{nullptr,
                               [&](Command& c, const BufferAccess& a) { console.assign(c.dataOut(), c.dataOut() + a.length); },
                               [](Command&) { return std::array<uint8_t, 4>{0x00, 0x00, 0x20, 0x00}; },
                               [](const Profile& p) { return p.hasConsole; }});
    int downloads = 0;
    reg->addWriteMode(0x05, [&](Command&) { ++downloads; });
    b.ready();
    std::vector<uint8_t> text = {'z', 's', 't', 'a', 't', 's', '\n', 0};
    EXPECT_TRUE(IsGood(b.run(wb(2, 0x11, 0, 8), DataDirection::Out, text.data(), 8)));
    EXPECT_EQ(console, text);
    std::vector<uint8_t> d(4);
    EXPECT_TRUE(IsGood(b.run(rb(3, 0x11, 0, 4), DataDirection::In, d.data(), 4)));
    EXPECT_EQ(d, hex("00 00 20 00"));
    EXPECT_TRUE(IsCheckAt(b.run(rb(2, 0x11, 0, 4), DataDirection::In, d.data(), 4), key::kIllegalRequest,
                          asc::kInvalidFieldInCdb, 0xCF, 2));  // no read function
    EXPECT_TRUE(IsGood(b.run(wb(5, 0, 0, 0))));
    EXPECT_EQ(downloads, 1);
    EXPECT_TRUE(IsCheckAt(b.run(wb(0x08, 0, 0, 0)), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCB, 1));  // a mode no family takes
    // Buffer 0 is an entry like the others.
    EXPECT_TRUE(IsGood(b.run(rb(3, 0, 0, 4), DataDirection::In, d.data(), 4)));
    EXPECT_EQ(d, hex("02 00 20 00"));

    // A profile without the console: the id is not there.
    Bench other("Pelmar 7TQ52-311", drive().store());
    registerAllCommands(other.d);
    other.d.shared<BufferRegistry>()->add(0x11, reg->find(0x11, b.core.profile) ? *reg->find(0x11, b.core.profile) : BufferEntry{});
    other.ready();
    EXPECT_TRUE(IsCheck(other.run(wb(2, 0x11, 0, 8), DataDirection::Out, text.data(), 8), key::kIllegalRequest,
                        asc::kInvalidFieldInCdb));
    EXPECT_TRUE(IsGood(other.run(rb(3, 0x11, 0, 4), DataDirection::In, d.data(), 4)));
    EXPECT_EQ(d, hex("00 00 00 00"));
}

}  // namespace

namespace {

// READ POSITION bytes 13-15: the objects in the drive's write buffer. The VRK-P3 counts blocks only
// (a buffered filemark is not one); the other drives count the filemark too.
TEST_F(Sim, BufferedCountOfReadPositionAndFilemarks) {
    for (const char* profile : {"VRK-P3", "VRK-P3/VQ/SCSI", "VRK-M2"}) {
        SCOPED_TRACE(profile);
        const bool blocksOnly = std::string(profile).rfind("VRK-P3", 0) == 0;
        makeDrive(profile);
        ASSERT_TRUE(IsGood(rewind()));
        const std::vector<uint8_t> block(65536, 0x5A);
        ASSERT_TRUE(IsGood(writeVariable(block)));
        ASSERT_TRUE(IsGood(writeVariable(block)));
        // WRITE FILEMARKS with IMMED: one mark, nothing flushed.
        ASSERT_TRUE(IsGood(writeFilemarks(1, true)));
        std::vector<uint8_t> pos;
        ASSERT_TRUE(IsGood(readPosition(pos)));
        EXPECT_EQ(be::get32(&pos[4]), 3u);
        EXPECT_EQ(be::get24(&pos[13]), blocksOnly ? 2u : 3u);
        // Without IMMED everything goes to the medium.
        ASSERT_TRUE(IsGood(writeFilemarks(0)));
        ASSERT_TRUE(IsGood(readPosition(pos)));
        EXPECT_EQ(be::get24(&pos[13]), 0u);
    }
}

}  // namespace
