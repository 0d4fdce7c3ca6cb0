// Raw-CDB helpers for the vendor interfaces of the virtual drive: buffers, diagnostic pages, the
// console exchange of both layouts, firmware downloads.
#pragma once

#include <string>
#include <vector>

#include "sim/bytes.h"
#include "sim/firmware_image.h"
#include "tests/sim/sim_fixture.h"

namespace simtest {

class VendorTest : public SimTest {
protected:
    static sim::DriveOptions options(bool loadCartridge, std::shared_ptr<const pf::Settings> settings = nullptr) {
        sim::DriveOptions o;
        o.loadCartridge = loadCartridge;
        o.settings = std::move(settings);
        return o;
    }
    sim::ScsiResult writeBuffer(uint8_t mode, uint8_t id, uint32_t offset, const std::vector<uint8_t>& data,
                                uint8_t control = 0) {
        const uint32_t n = static_cast<uint32_t>(data.size());
        return send({0x3B, mode, id, uint8_t(offset >> 16), uint8_t(offset >> 8), uint8_t(offset), uint8_t(n >> 16),
                     uint8_t(n >> 8), uint8_t(n), control},
                    sim::DataDirection::Out, const_cast<uint8_t*>(data.data()), n);
    }
    sim::ScsiResult readBuffer(uint8_t mode, uint8_t id, uint32_t offset, uint32_t allocation, std::vector<uint8_t>& out,
                               uint8_t control = 0) {
        out.assign(allocation, 0xEE);
        sim::ScsiResult r = send({0x3C, mode, id, uint8_t(offset >> 16), uint8_t(offset >> 8), uint8_t(offset),
                                  uint8_t(allocation >> 16), uint8_t(allocation >> 8), uint8_t(allocation), control},
                                 sim::DataDirection::In, out.data(), allocation);
        out.resize(r.transferred);
        return r;
    }
    // The capacity field of a buffer's descriptor (bytes 1-3), or -1 when the read failed.
    int64_t capacity(uint8_t id, uint8_t control = 0) {
        std::vector<uint8_t> d;
        sim::ScsiResult r = readBuffer(0x03, id, 0, 4, d, control);
        if (r.status != sim::status::kGood || d.size() != 4) return -1;
        return sim::be::get24(d.data() + 1);
    }
    sim::ScsiResult sendDiagnostic(const std::vector<uint8_t>& page) {
        const uint16_t n = static_cast<uint16_t>(page.size());
        return send({0x1D, 0x10, 0, uint8_t(n >> 8), uint8_t(n), 0}, sim::DataDirection::Out,
                    const_cast<uint8_t*>(page.data()), n);
    }
    sim::ScsiResult selfTest() { return send({0x1D, 0x04, 0, 0, 0, 0}); }
    // Page 0x99 with the two action bytes.
    sim::ScsiResult specialAction(uint8_t byte4, uint8_t byte5) {
        std::vector<uint8_t> p(22, 0);
        p[0] = 0x99;
        p[3] = 0x12;
        p[4] = byte4;
        p[5] = byte5;
        return sendDiagnostic(p);
    }
    sim::ScsiResult inquiryPage(uint8_t page, uint8_t allocation, std::vector<uint8_t>& out) {
        out.assign(allocation, 0);
        sim::ScsiResult r = send({0x12, 0x01, page, 0, allocation, 0}, sim::DataDirection::In, out.data(), allocation);
        out.resize(r.transferred);
        return r;
    }
    std::string revision() {
        std::vector<uint8_t> b(58, 0);
        sim::ScsiResult r = send({0x12, 0, 0, 0, 58, 0}, sim::DataDirection::In, b.data(), 58);
        EXPECT_TRUE(IsGood(r));
        return std::string(b.begin() + 32, b.begin() + 36);
    }

    // One console exchange as the programs make it: the command (NUL padded to a multiple of 4)
    // into buffer 0x11, the length from the descriptor of 0x36, then the text from 0x36 in 8 KiB
    // reads, or, for length 0, streamed from 0x37 until CHECK 0/00/05 with the residue.
    std::string console(const std::string& text) {
        std::vector<uint8_t> payload(text.begin(), text.end());
        payload.resize((text.size() / 4 + 1) * 4, 0);
        EXPECT_TRUE(IsGood(writeBuffer(0x02, 0x11, 0, payload))) << text;
        std::vector<uint8_t> d, piece;
        EXPECT_TRUE(IsGood(readBuffer(0x03, 0x36, 0, 8192, d)));
        const uint32_t n = d.size() >= 4 ? sim::be::get24(d.data() + 1) : 0;
        std::string answer;
        if (n) {
            for (uint32_t at = 0; at < n; at += 8192) {
                EXPECT_TRUE(IsGood(readBuffer(0x02, 0x36, at, 8192, piece)));
                answer.append(piece.begin(), piece.end());
            }
            return answer;
        }
        for (int reads = 0; reads < 4096; ++reads) {
            sim::ScsiResult r = readBuffer(0x02, 0x37, 0, 8192, piece);
            answer.append(piece.begin(), piece.end());
            if (r.status == sim::status::kGood) {
                EXPECT_EQ(8192u, piece.size());
                continue;
            }
            EXPECT_TRUE(IsCheck(r, sim::key::kNoSense, sim::asc::kEndOfData));
            EXPECT_EQ(int32_t(8192 - piece.size()), sense(r).information) << "the residue";
            break;
        }
        return answer;
    }

    // A download as the firmware tool makes it: pieces of `chunk` bytes, mode 4 and mode 5 for
    // the last; nothing for an empty image. Returns the first failure, or the last result.
    sim::ScsiResult download(const std::vector<uint8_t>& image, uint32_t chunk = 8192, uint8_t bufferId = 0x00) {
        sim::ScsiResult last;
        for (size_t at = 0; at < image.size(); at += chunk) {
            const size_t n = std::min<size_t>(chunk, image.size() - at);
            std::vector<uint8_t> piece(image.begin() + at, image.begin() + at + n);
            last = writeBuffer(at + n == image.size() ? 0x05 : 0x04, bufferId, static_cast<uint32_t>(at), piece);
            if (last.status != sim::status::kGood || last.transport != sim::Transport::Delivered) return last;
        }
        return last;
    }

    static std::vector<uint8_t> image(const std::string& product, const std::string& revision, size_t totalBytes,
                                      uint8_t personality = 0) {
        sim::FirmwareImageSpec s;
        s.product = product;
        s.revision = revision;
        s.personality = personality;
        s.payload = sim::firmwarePayload(totalBytes - sim::kFirmwareHeaderBytes, 7);
        return sim::makeFirmwareImage(s);
    }

    static std::string pattern(size_t n) {
        std::string s(n, ' ');
        for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
        return s;
    }
    static std::string hex(uint64_t v) {
        char b[24];
        std::snprintf(b, sizeof b, "%llX", static_cast<unsigned long long>(v));
        return b;
    }
};

}  // namespace simtest
