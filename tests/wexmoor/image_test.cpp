// Firmware images and the download: Intel HEX records and sequences, data-header images, the size
// and signature rules of the algorithms, and the WRITE BUFFER sequence each algorithm sends.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "sim/asc.h"
#include "sim/sense.h"
#include "tests/support/fixtures.h"
#include "tests/wexmoor/wxstack.h"
#include "wexmoor/enumerate.h"
#include "wexmoor/profile.h"
#include "wexmoor/transport.h"
#include "wexmoor/updatealg.h"

using namespace wxtest;

namespace {

// One Intel HEX record with its checksum.
std::string hexRecord(int type, uint32_t address, const std::vector<uint8_t>& data) {
    unsigned sum = static_cast<unsigned>(data.size() + (address >> 8) + (address & 0xFF) + type);
    std::string s = wx_format(":%02X%04X%02X", static_cast<int>(data.size()), address, type);
    for (uint8_t b : data) {
        s += wx_format("%02X", b);
        sum += b;
    }
    return s + wx_format("%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
}

std::vector<uint8_t> bytes(size_t n, uint8_t seed = 1) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
    return v;
}

class Images : public StackTest {
protected:
    void SetUp() override {
        StackTest::SetUp();
        loadShippedMessages();
        wx.errname = "update";
    }
    std::string file(const std::string& name, const std::string& content) {
        tmp().write(name, content);
        return tmp().file(name);
    }
    std::string file(const std::string& name, const std::vector<uint8_t>& content) {
        return file(name, std::string(content.begin(), content.end()));
    }
    long check(const char* alg, const std::string& path, int mode = DNLCMD_CHECKIMAGE) {
        error_clear();
        return download(mode == DNLCMD_CHECKIMAGE ? nullptr : &dev, mode, updatealg_lookup(alg), path.c_str(), 0, 0, -1);
    }
    // Reads a HEX file whole through the image reader.
    long readHex(const std::string& path, std::vector<uint8_t>* out) {
        error_clear();
        FILE* f = ihex_open(path.c_str());
        if (!f) return -2;
        uint8_t buf[100];
        long total = 0, n;
        while ((n = image_read(f, true, buf, sizeof buf)) > 0) {
            out->insert(out->end(), buf, buf + n);
            total += n;
        }
        ihex_close();
        return n < 0 ? -1 : total;
    }
    // The WRITE BUFFER calls a simulated write sent, as the trace logs them.
    std::vector<std::string> writes() {
        std::vector<std::string> v;
        std::string log = logText();
        for (size_t p = log.find("WriteBuffer("); p != std::string::npos; p = log.find("WriteBuffer(", p + 1))
            v.push_back(log.substr(p, log.find('\n', p) - p));
        return v;
    }
    long simulatedWrite(const char* alg, const std::string& path, int bufid = -1) {
        wx.simulation = true;
        long size = check(alg, path, DNLCMD_CHECK);
        if (size < 0) return size;
        return download(&dev, DNLCMD_WRITE, updatealg_lookup(alg), path.c_str(), size, 4, bufid);
    }
    scsidev dev;
};

TEST_F(Images, IntelHexDataIsDeliveredInOrder) {
    auto a = bytes(16), b = bytes(16, 50), c = bytes(5, 90);
    std::string text = "junk before the first record\n" + hexRecord(0, 0x0000, a) + hexRecord(3, 0, {0, 0, 0, 1}) +
                       hexRecord(0, 0x0010, b) +
                       // A segment record: 0x0002 * 16 + 0x0000 = 0x20, the next byte due.
                       hexRecord(2, 0, {0x00, 0x02}) + hexRecord(0, 0x0000, c) + hexRecord(1, 0, {});
    std::vector<uint8_t> got;
    EXPECT_EQ(readHex(file("fw.hex", text), &got), 37);
    std::vector<uint8_t> want = a;
    want.insert(want.end(), b.begin(), b.end());
    want.insert(want.end(), c.begin(), c.end());
    EXPECT_EQ(got, want);
}

TEST_F(Images, IntelHexFaultsNameTheirLine) {
    std::string good = hexRecord(0, 0, bytes(16));
    std::string end = hexRecord(1, 0, {});
    std::string bad = good;
    bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';  // the checksum no longer adds up
    struct Case {
        std::string text;
        uint32_t msg;
        const char* why;
        int line;
    };
    const Case cases[] = {
        {good + bad + end, 0x8150, "Record checksum does not add up", 2},
        {good + good.substr(0, 20), 0x8150, "Bad record data", 2},          // cut inside a record
        {good, 0x8150, "File ends before a record", 2},                     // no end record
        {good + hexRecord(0, 0x20, bytes(16)) + end, 0x8160, "Data record out of sequence", 2},  // a gap
        {good + hexRecord(0, 0x08, bytes(16)) + end, 0x8160, "Data record out of sequence", 2},  // an overlap
        {good + hexRecord(1, 0, {1}) , 0x8160, "End record with data", 2},
        {good + hexRecord(2, 0, {1}) + end, 0x8160, "Segment record of the wrong length", 2},
        {good + hexRecord(4, 0, {0, 1}) + end, 0x8160, "Unknown record type", 2},
        {":0G000000\n", 0x8150, "Bad record byte count", 1},
        {good.substr(0, good.size() - 2) + " x\r\n" + end, 0x8150, "Other characters after the checksum", 1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> got;
        std::string path = file("bad.hex", c.text);
        EXPECT_EQ(readHex(path, &got), -1) << c.why;
        std::string want = wx_format("WEXMOOR%04X: \"%s\"(%d): Intel HEX ", c.msg, path, c.line);
        EXPECT_NE(error_pending_text().find(want), std::string::npos) << error_pending_text();
        EXPECT_NE(error_pending_text().find(c.why), std::string::npos) << error_pending_text();
    }
}

TEST_F(Images, SizeAndSignatureRulesOfTheAlgorithms) {
    struct Case {
        const char* alg;
        std::vector<uint8_t> image;
        const char* name;
        long result;  // the size, or -1 with the message below
        const char* text;
    };
    std::vector<uint8_t> ait = bytes(262144);
    ait[0] = 0x0E;
    ait[1] = 0x00;
    std::vector<uint8_t> ultrium = bytes(1015808);
    ultrium[3] = 0xEA;
    const Case cases[] = {
        {"morvale_vrk", bytes(8192), "f.img", 8192, nullptr},
        {"morvale_vrk", bytes(10240), "f.img", -1, "WEXMOOR8180: \"%s\": Firmware image size 10240 is not valid"},
        {"morvale_vrk", {}, "f.img", -1, "WEXMOOR8180: \"%s\": Firmware image size 0 is not valid"},
        {"tesk_rapibay", bytes(63488), "f.fmr", 63488, nullptr},
        {"tesk_rapibay", bytes(63489), "f.fmr", -1, "WEXMOOR8190: \"%s\": Firmware image size 63489: 63488 expected"},
        {"dorwick_ait", ait, "f.rom", 262144, nullptr},
        {"dorwick_ait", bytes(262144), "f.rom", -1, "WEXMOOR8170: \"%s\": Not a firmware image"},
        {"dorwick_ait", bytes(4096), "f.rom", -1, "WEXMOOR8170"},  // the signature comes first
        {"dorwick_ultrium", ultrium, "f.img", 1015808, nullptr},
        {"exabyte_mammoth", bytes(300), "f.i", -1, "WEXMOOR8180"},
        // Offsets have 24 bits below the buffer ID: the last byte, and with EOFIRMWARE the closing
        // zero-length transfer, must lie below 0x1000000.
        {"morvale_vrk", bytes(0x1000000 - 4096), "f.img", 0x1000000 - 4096, nullptr},
        {"morvale_vrk", bytes(0x1000000), "f.img", -1, "WEXMOOR8180: \"%s\": Firmware image size 16777216 is not valid"},
        {"exabyte_vxa", bytes(0x1000000), "f.trb", 0x1000000, nullptr},
        {"exabyte_vxa", bytes(0x1000000 + 1), "f.trb", -1, "WEXMOOR8180"},
        {"vq_library", bytes(0x1000000 + 1), "f.fmr", 0x1000000 + 1, nullptr},  // every transfer at one offset
    };
    for (const Case& c : cases) {
        std::string path = file(c.name, c.image);
        EXPECT_EQ(check(c.alg, path), c.result) << c.alg << " " << c.image.size();
        if (c.text) {
            EXPECT_NE(error_pending_text().find(wx_format(c.text, path)), std::string::npos) << error_pending_text();
        }
    }
    // A missing file.
    EXPECT_EQ(check("morvale_vrk", tmp().file("none.img")), -1);
    EXPECT_NE(error_pending_text().find("WEXMOOR8140"), std::string::npos);
    EXPECT_NE(error_pending_text().find("System error 2: No such file or directory"), std::string::npos)
        << error_pending_text();
}

// What is no image file is refused before a byte is read, with its name, the C library's text of
// the error that the refusal stands for, and what it is: a FIFO is never waited on, a device never
// read without end, and a size a long cannot hold is named whole (taken in 32 bits, 4 GiB + 72 KiB
// would read as 73728 and 4 GiB as 0).
TEST_F(Images, WhatIsNoImageFileIsRefusedUnreadWithItsNameAndWhy) {
    ASSERT_EQ(0, ::mkfifo(tmp().file("fifo.img").c_str(), 0600));
    ASSERT_EQ(0, ::mkfifo(tmp().file("fifo.hex").c_str(), 0600));
    std::filesystem::create_directory(tmp().file("folder.img"));
    std::filesystem::create_symlink("/dev/zero", tmp().file("zero.img"));
    for (const auto& [name, size] : {std::pair<const char*, off_t>{"big.img", (off_t{1} << 32) + 73728},
                                     {"four.img", off_t{1} << 32},
                                     {"over.img", off_t{0x80000000}}}) {
        const int fd = ::open(tmp().file(name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(0, ::ftruncate(fd, size));  // sparse: no disk
        ::close(fd);
    }
    const char* const fifo = "System error 6: No such device or address";
    const char* const large = "System error 27: File too large";
    const struct {
        const char* alg;
        const char* name;
        const char* error;
        const char* why;
    } cases[] = {
        {"morvale_vrk", "fifo.img", fifo, "is a FIFO (named pipe), not a file"},
        {"dorwick_dds1", "fifo.hex", fifo, "is a FIFO (named pipe), not a file"},  // the HEX reader too
        {"morvale_vrk", "folder.img", "System error 21: Is a directory", "is a folder, not a file"},
        {"morvale_vrk", "zero.img", "System error 19: No such device", "is a device, not a file"},
        {"vq_library", "big.img", large, "is too large (4295041024 bytes; at most 2147483647)"},
        {"vq_library", "four.img", large, "is too large (4294967296 bytes; at most 2147483647)"},
        {"vq_library", "over.img", large, "is too large (2147483648 bytes; at most 2147483647)"},
    };
    for (const auto& c : cases) {
        const std::string path = tmp().file(c.name);
        long result = 0;
        EXPECT_TRUE(vrktest::returnsWithoutAWriter(path, [&] { result = check(c.alg, path); })) << c.name;
        EXPECT_EQ(-1, result) << c.name;
        // The message with its class text, then what the file is on a line of its own.
        EXPECT_NE(error_pending_text().find(
                      wx_format("WEXMOOR8140: \"%s\": The firmware file cannot be opened: %s\n\"%s\" %s",
                                path, c.error, path, c.why)),
                  std::string::npos)
            << error_pending_text();
    }
}

TEST_F(Images, DataHeaderImages) {
    std::vector<uint8_t> hdr(1088, 0);
    const uint8_t magic[22] = {0xDE, 0xAD, 0xBE, 0xEF, '@', '(', '#', ')', 'D', 'a', 't',
                               'a',  ' ',  'H',  'd',  'r', ' ', 'A', '.', '0', '2', '.'};
    std::memcpy(hdr.data(), magic, sizeof magic);
    std::vector<uint8_t> image = hdr;
    auto body = bytes(40000);
    image.insert(image.end(), body.begin(), body.end());
    EXPECT_EQ(check("vq_ultrium", file("fw.frm", image)), 40000);  // the header is skipped
    EXPECT_EQ(check("vq_ultrium", file("fw.FRM", image)), 40000);
    EXPECT_EQ(check("vq_ultrium", file("fw.img", image)), 40000 + 1088);  // only ".frm" files have it
    EXPECT_EQ(check("vq_ultrium", file("plain.frm", body)), -1);
    EXPECT_NE(error_pending_text().find("WEXMOOR8170"), std::string::npos);
    EXPECT_EQ(check("vq_ultrium", file("short.frm", std::vector<uint8_t>(magic, magic + 10))), -1);
}

TEST_F(Images, HexFilesAreDecodedOnlyWhereTheAlgorithmSaysSo) {
    std::vector<uint8_t> data = bytes(256);
    data[0] = 0xEA;
    std::string text;
    for (uint32_t at = 0; at < data.size(); at += 32)
        text += hexRecord(0, at, std::vector<uint8_t>(data.begin() + at, data.begin() + at + 32));
    text += hexRecord(1, 0, {});
    // dorwick_dds1 decodes the HEX file and wants exactly 262144 bytes.
    EXPECT_EQ(check("dorwick_dds1", file("fw.hex", text)), -1);
    EXPECT_NE(error_pending_text().find("Firmware image size 256: 262144 expected"), std::string::npos)
        << error_pending_text();
    // morvale_vrk reads the same file as raw bytes.
    EXPECT_EQ(check("morvale_vrk", file("fw.hex", text)), -1);
    EXPECT_NE(error_pending_text().find(wx_format("size %d is not valid", static_cast<int>(text.size()))),
              std::string::npos);
}

TEST_F(Images, DeviceRulesOfTheCheck) {
    dev.maxxfer = 32768;
    std::string path = file("f.fmr", bytes(63488));
    // One WRITE BUFFER of 63488 bytes is more than the adapter takes.
    EXPECT_EQ(check("tesk_rapibay", path, DNLCMD_CHECK), -1);
    EXPECT_NE(error_pending_text().find("WEXMOOR8185"), std::string::npos) << error_pending_text();
    EXPECT_EQ(check("tesk_rapibay", path, DNLCMD_CHECKIMAGE), 63488);
    dev.maxxfer = 0x7FFFFFFF;
    // A single transfer above 0xFFFF bytes needs the DOS build.
    std::string travan = file("f.fls", bytes(288768));
    EXPECT_EQ(check("dorwick_travan", travan, DNLCMD_CHECK), -1);
    EXPECT_NE(error_pending_text().find("WEXMOOR8210"), std::string::npos);
    wx.simulation = true;
    wx.is_nt = true;
    wx.verb = "autosim";
    EXPECT_EQ(check("dorwick_travan", travan, DNLCMD_CHECK), 288768);
    EXPECT_TRUE(logged("autosim IGNORE: WEXMOOR8220"));
}

TEST_F(Images, WriteSequencesOfTheAlgorithms) {
    std::string img = file("f.img", bytes(8192));
    // Every byte with the multi mode, then a zero-length final transfer.
    EXPECT_EQ(simulatedWrite("morvale_vrk", img), 8192);
    EXPECT_EQ(writes(), (std::vector<std::string>{"WriteBuffer(mode=0x4, adrs=0x00000000, length=0x1000)",
                                                  "WriteBuffer(mode=0x4, adrs=0x00001000, length=0x1000)",
                                                  "WriteBuffer(mode=0x5, adrs=0x00002000, length=0x0)"}));
    start();
    loadShippedMessages();
    // The last piece goes with the final mode.
    EXPECT_EQ(simulatedWrite("exabyte_vxa", file("f.trb", bytes(8192))), 8192);
    EXPECT_EQ(writes(), (std::vector<std::string>{"WriteBuffer(mode=0x4, adrs=0x00000000, length=0x1000)",
                                                  "WriteBuffer(mode=0x5, adrs=0x00001000, length=0x1000)"}));
    start();
    loadShippedMessages();
    // Buffer ID 1: the final command back at the initial offset; a buffer ID of the ini replaces it.
    EXPECT_EQ(simulatedWrite("vq_ultrium", file("f.img", bytes(40000)), 0x07), 40000);
    auto w = writes();
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[1], "WriteBuffer(mode=0x4, adrs=0x07008000, length=0x1c40)");
    EXPECT_EQ(w[2], "WriteBuffer(mode=0x5, adrs=0x07000000, length=0x0)");
    start();
    loadShippedMessages();
    // Every transfer at the initial offset; the last with the final mode.
    EXPECT_EQ(simulatedWrite("vq_library", file("f.fmr", bytes(40000))), 40000);
    EXPECT_EQ(writes(), (std::vector<std::string>{"WriteBuffer(mode=0x4, adrs=0x01000000, length=0x8000)",
                                                  "WriteBuffer(mode=0x5, adrs=0x01000000, length=0x1c40)"}));
}

TEST_F(Images, SegmentOffsetsPrependedHeaderAndTheControlBit) {
    std::vector<uint8_t> image = bytes(524288);
    image[0] = 0xEA;
    std::string path = file("DDS347.BIN", image);
    // No KRT product: no header; offsets in segment form; "47" before the extension sets the control bit.
    std::memcpy(dev.inquiry + 16, "OTHER PRODUCT   ", 16);
    dev.inqlen = 36;
    EXPECT_EQ(simulatedWrite("dorwick_dds2_512k", path), 524288);
    auto w = writes();
    ASSERT_EQ(w.size(), 129u);
    EXPECT_EQ(w[0], "WriteBuffer(mode=0x4, adrs=0x20000000, length=0x1000)");
    EXPECT_EQ(w[1], "WriteBuffer(mode=0x4, adrs=0x21000000, length=0x1000)");  // 0x1000 as segment 0x100, offset 0
    // The end of the image, 0x80000, in segment form: 0x80000000 above the buffer ID's 0x20000000.
    EXPECT_EQ(w[128], "WriteBuffer(mode=0x107, adrs=0xa0000000, length=0x0)");
    EXPECT_FALSE(logged("Prepending 48-byte header"));

    start();
    loadShippedMessages();
    // A KRT product with "!D" gets 48 zero bytes in front of the one write.
    std::vector<uint8_t> small = bytes(262144);
    small[0] = 0xEA;
    std::string one = file("DDS1-0.HEX.BIN", small);
    std::memcpy(dev.inquiry + 16, "KRTABCDEFGHIJK!D", 16);
    EXPECT_EQ(simulatedWrite("dorwick_dds2_256k", one), 262144);
    EXPECT_EQ(writes(), (std::vector<std::string>{"WriteBuffer(mode=0x105, adrs=0x20000000, length=0x40030)"}));
    EXPECT_TRUE(logged("Prepending 48-byte header"));
}

// The final command against a drive, and how its failures count.
class FinalCommand : public Images {
protected:
    void SetUp() override {
        Images::SetUp();
        drive = makeDrive("VRK-M2");
        int port = addAdapter();
        attach(port, 1, drive);
        writeIni({"VRK-M2"}, section("VRK-M2", "Tape:MORVALE VRK-M2??????????????", "UpdateAlgorithm=tesk_rapibay\nAutoFileVersion=V420"));
        wx.opt.has_i = true;
        std::snprintf(wx.opt.ininame, sizeof wx.opt.ininame, "%s", iniPath().c_str());
        prof_preload();
        ASSERT_EQ(scsienumerate(SE_LIST), 1);
        d = devlist;
        ASSERT_EQ(scsidev_open(0, d), 0);
        scsicmd_tur(d);  // the power-on unit attention
        path = file("f.fmr", bytes(63488));
    }
    void TearDown() override {
        scsidev_close(d);
        Images::TearDown();
    }
    long write() {
        error_clear();
        return download(d, DNLCMD_WRITE, updatealg_lookup("tesk_rapibay"), path.c_str(), 63488, 200, -1);
    }
    std::shared_ptr<sim::Drive> drive;
    scsidev* d = nullptr;
    std::string path;
};

TEST_F(FinalCommand, ARefusedImageIsAWriteError) {
    // The drive refuses the image as a bad parameter list.
    auto f = drive->faults().failCommand(sim::status::kCheckCondition,
                                         sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInParameterList),
                                         {.opcode = 0x3B});
    EXPECT_EQ(write(), -1);
    EXPECT_NE(error_pending_text().find("WEXMOOR8565: \"" + path + "\": The device refused the firmware at image "
                                        "offset 0x0 (mode 0x5, address 0x00000000, length 0xf800)"),
              std::string::npos)
        << error_pending_text();
    EXPECT_EQ(error_pending_exit(), 4);
    // Any other failure.
    auto hw = drive->faults().failCommand(sim::status::kCheckCondition, sim::Sense::fixed(0x04, sim::AscQ{0x44, 0x00}),
                                          {.opcode = 0x3B});
    wx.autoupdate_running = true;
    EXPECT_EQ(write(), -1);
    EXPECT_NE(error_pending_text().find("WEXMOOR8570"), std::string::npos) << error_pending_text();
    EXPECT_EQ(error_pending_exit(), 1);  // during autoupdate, a write error is exit code 1
}

TEST_F(FinalCommand, ADriveThatResetsWhileTakingTheFirmwareIsASuccess) {
    {
        // A unit attention answers the final command.
        auto f = drive->faults().failCommand(sim::status::kCheckCondition,
                                             sim::Sense::fixed(sim::key::kUnitAttention, sim::asc::kMicrocodeChanged),
                                             {.opcode = 0x3B});
        auto t0 = clock().now();
        EXPECT_EQ(write(), 63488);
        EXPECT_TRUE(logged("download: CHECK CONDITION: Ignored"));
        EXPECT_TRUE(logged("Begin final delay"));
        // The final delay of 200 seconds, on the platform clock.
        EXPECT_GE(clock().now() - t0, std::chrono::seconds(200));
        EXPECT_LT(clock().now() - t0, std::chrono::seconds(204));
    }
    {
        // The command does not come back before its time-out (210 seconds).
        auto f = drive->faults().transport(sim::Transport::TimedOut, {.opcode = 0x3B});
        auto t0 = clock().now();
        EXPECT_EQ(write(), 63488);
        EXPECT_TRUE(logged("download: OSERROR 1117:"));
        // The delay ends 3 seconds after the command.
        EXPECT_GE(clock().now() - t0, std::chrono::seconds(213));
        EXPECT_LT(clock().now() - t0, std::chrono::seconds(216));
    }
}

}  // namespace
