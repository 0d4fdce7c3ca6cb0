/*
 * Builds MODE and LOG CDBs by hand, runs them through the inherited send, and decodes the replies.
 * The sense helpers cut their buffer to the bytes transferred, so a test sees just what the drive
 * returned. selectList turns such a reply into a parameter list, which changeTapeAlertFlag edits
 * and sends back through modeSelect. The block builders and the parameter walkers share one
 * layout: a 4-byte page header, then parameters with a 4-byte header each.
 */
#include "tests/sim/pages_fixture.h"

#include <cstdio>

namespace simtest {

using namespace sim;

Reply PagesTest::modeSense(bool ten, uint8_t pc, uint8_t page, uint16_t allocation, bool dbd) {
    Reply r;
    // 64 KiB covers the largest 16-bit allocation length.
    r.data.assign(0x10000, 0xEE);
    uint8_t b1 = dbd ? 0x08 : 0x00, b2 = uint8_t((pc << 6) | page);
    if (ten)
        r.result = send({0x5A, b1, b2, 0, 0, 0, 0, uint8_t(allocation >> 8), uint8_t(allocation), 0}, DataDirection::In,
                        r.data.data(), allocation);
    else
        r.result = send({0x1A, b1, b2, 0, uint8_t(allocation), 0}, DataDirection::In, r.data.data(), uint8_t(allocation));
    r.data.resize(r.result.transferred);
    return r;
}

ScsiResult PagesTest::modeSelect(bool ten, const std::vector<uint8_t>& list, bool pf, bool sp, uint32_t initiator) {
    uint8_t b1 = uint8_t((pf ? 0x10 : 0) | (sp ? 0x01 : 0));
    auto n = static_cast<uint32_t>(list.size());
    std::vector<uint8_t> data = list;
    if (ten)
        return send({0x55, b1, 0, 0, 0, 0, 0, uint8_t(n >> 8), uint8_t(n), 0}, DataDirection::Out, data.data(), n, 600,
                    initiator);
    return send({0x15, b1, 0, 0, uint8_t(n), 0}, DataDirection::Out, data.data(), n, 600, initiator);
}

// Sets the CDB length independently of the list, for length checks: a longer length pads with
// zeros (12 bytes sent as 20 gain 8), a shorter one leaves the tail unsent.
ScsiResult PagesTest::modeSelectLength(bool ten, const std::vector<uint8_t>& list, size_t length) {
    std::vector<uint8_t> data = list;
    data.resize(std::max(data.size(), length));
    auto n = static_cast<uint32_t>(length);
    if (ten) return send({0x55, 0x10, 0, 0, 0, 0, 0, uint8_t(n >> 8), uint8_t(n), 0}, DataDirection::Out, data.data(), n);
    return send({0x15, 0x10, 0, 0, uint8_t(n), 0}, DataDirection::Out, data.data(), n);
}

std::vector<uint8_t> PagesTest::selectList(bool ten, uint8_t page, bool dbd) {
    // The 6-byte CDB has one byte for the allocation length, so 0xFF is its limit; 0x1000 would be
    // cut to 0 there.
    Reply r = modeSense(ten, 0, page, ten ? 0x1000 : 0xFF, dbd);
    EXPECT_TRUE(IsGood(r.result)) << "MODE SENSE of page " << int(page);
    std::vector<uint8_t> list = r.data;
    if (!list.empty()) list[0] = 0;
    // The mode data length is two bytes wide in the 10-byte header and one in the 6-byte header,
    // where byte 1 is the medium type and must stay.
    if (ten && list.size() > 1) list[1] = 0;
    return list;
}

Reply PagesTest::logSense(uint8_t pc, uint8_t page, uint16_t pointer, uint16_t allocation, bool ppc, bool sp) {
    Reply r;
    r.data.assign(0x10000, 0xEE);
    uint8_t b1 = uint8_t((ppc ? 2 : 0) | (sp ? 1 : 0));
    r.result = send({0x4D, b1, uint8_t((pc << 6) | page), 0, 0, uint8_t(pointer >> 8), uint8_t(pointer),
                     uint8_t(allocation >> 8), uint8_t(allocation), 0},
                    DataDirection::In, r.data.data(), allocation);
    r.data.resize(r.result.transferred);
    return r;
}

ScsiResult PagesTest::logSelect(bool pcr, bool sp, uint8_t pc, const std::vector<uint8_t>& list, size_t length) {
    std::vector<uint8_t> data = list;
    data.resize(std::max(data.size(), length));
    auto n = static_cast<uint32_t>(length);
    uint8_t b1 = uint8_t((pcr ? 2 : 0) | (sp ? 1 : 0));
    // A zero length, as logReset sends, has no data phase and passes no buffer.
    return send({0x4C, b1, uint8_t(pc << 6), 0, 0, 0, 0, uint8_t(n >> 8), uint8_t(n), 0},
                n ? DataDirection::Out : DataDirection::None, n ? data.data() : nullptr, n);
}

std::vector<uint8_t> PagesTest::errorBlock(uint8_t page, uint32_t base, uint8_t control) {
    be::Writer w;
    w.u8(page);
    w.u8(0);
    // Six parameters of 4 + 4 bytes and one of 4 + 8 make 60, or 0x3C.
    w.u16(0x3C);
    for (uint16_t k = 0; k <= 6; ++k) {
        w.u16(k);
        w.u8(control);
        w.u8(k == 5 ? 8 : 4);
        // Code 5 is eight bytes wide: this is its zero upper half, and the shifted value follows
        // as the lower half.
        if (k == 5) w.u32(0);
        w.u32(base << k);
    }
    return w.buffer();
}

std::vector<uint8_t> PagesTest::compressionBlock(uint32_t base, uint8_t control) {
    be::Writer w;
    w.u8(0x32);
    w.u8(0);
    // Two parameters of 4 + 2 bytes and eight of 4 + 4 make 76, or 0x4C.
    w.u16(0x4C);
    for (uint16_t k = 0; k <= 9; ++k) {
        w.u16(k);
        w.u8(control);
        w.u8(k < 2 ? 2 : 4);
        if (k < 2) w.u16(uint16_t(base << k)); else w.u32(base << k);
    }
    return w.buffer();
}

ScsiResult PagesTest::changeTapeAlertFlag(bool per, bool dexcpt, bool test, uint8_t mrie, int32_t flag) {
    std::vector<uint8_t> p1 = selectList(false, 0x01);
    // A 4-byte header and an 8-byte block descriptor precede the page, so index 14 is page byte 2.
    // The other bits keep their current values.
    p1[14] = uint8_t(per ? p1[14] | 0x04 : p1[14] & ~0x04);
    ScsiResult r = modeSelect(false, p1);
    // If the first select fails, its result is returned and the exceptions page is left unsent.
    if (!IsGood(r)) return r;
    std::vector<uint8_t> l = selectList(false, 0x1C);
    l[14] = uint8_t((l[14] & ~0x0C) | (dexcpt ? 0x08 : 0) | (test ? 0x04 : 0));
    l[15] = uint8_t((l[15] & 0xF0) | (mrie & 0x0F));
    // Page bytes 8 to 11, big-endian; a negative flag goes out in two's complement, -1 as FF FF FF
    // FF.
    be::put32(l.data() + 20, static_cast<uint32_t>(flag));
    return modeSelect(false, l);
}

int64_t paramValue(const std::vector<uint8_t>& page, uint16_t code) {
    // Stops at the page length or the end of the reply, whichever comes first, so a truncated
    // reply is still walked.
    size_t end = std::min<size_t>(page.size(), 4 + size_t(be::get16(page.data() + 2)));
    for (size_t o = 4; o + 4 <= end;) {
        uint8_t n = page[o + 3];
        if (be::get16(page.data() + o) == code) {
            uint64_t v = 0;
            // Big-endian: value bytes 01 02 give 258. A value cut off by the end yields the bytes
            // present.
            for (size_t i = 0; i < n && o + 4 + i < end; ++i) v = (v << 8) | page[o + 4 + i];
            return static_cast<int64_t>(v);
        }
        o += 4 + n;
    }
    return -1;
}

std::vector<uint16_t> paramCodes(const std::vector<uint8_t>& page) {
    std::vector<uint16_t> codes;
    size_t end = std::min<size_t>(page.size(), 4 + size_t(be::get16(page.data() + 2)));
    for (size_t o = 4; o + 4 <= end; o += 4 + page[o + 3]) codes.push_back(be::get16(page.data() + o));
    return codes;
}

::testing::AssertionResult HasPointer(const ScsiResult& r, bool cdb, int bit, uint16_t field) {
    // A negative bit leaves the bit pointer out: C/D with bit 5 expects 0xCD, with bit -1 0xC0.
    uint8_t expect = uint8_t(0x80 | (cdb ? 0x40 : 0) | (bit >= 0 ? 0x08 | bit : 0));
    uint16_t got = be::get16(&r.sense[16]);
    if (r.sense[15] == expect && got == field) return ::testing::AssertionSuccess();
    char buf[128];
    std::snprintf(buf, sizeof buf, "sense-key specific %02X %04X, expected %02X %04X", r.sense[15], got, expect, field);
    return ::testing::AssertionFailure() << buf;
}

}  // namespace simtest
