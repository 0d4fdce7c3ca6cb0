/*
 * Turns a Sense into the fixed-format bytes that go to the host and reads such bytes back into a
 * SenseView, with both directions using the same offsets up to byte 17.
 */
#include "sim/sense.h"

#include <algorithm>
#include <cstring>

#include "sim/bytes.h"

namespace sim {

const char* ascText(AscQ code) {
#define SIM_ASC_TEXT(name, a, q, text) \
    if (code.asc == (a) && code.ascq == (q)) return text;
    SIM_ASC_TABLE(SIM_ASC_TEXT)
#undef SIM_ASC_TEXT
    return nullptr;
}

size_t Sense::encode(uint8_t* out, size_t outLength, const SenseFormat& fmt) const {
    uint8_t full[256] = {};
    full[0] = uint8_t((deferred_ ? 0x71 : 0x70) | (info_ ? 0x80 : 0));
    full[1] = 0;
    full[2] = uint8_t(flags_ | (key_ & 0x0F));
    // Only the low 32 bits go out, so a residue of -1 becomes FF FF FF FF; without information the
    // bytes stay zero and VALID is clear.
    if (info_) be::put32(full + 3, static_cast<uint32_t>(static_cast<int32_t>(*info_)));
    full[7] = fmt.additionalLength;
    be::put32(full + 8, cmdInfo_);
    full[12] = code_.asc;
    full[13] = code_.ascq;
    full[14] = 0;  // field replaceable unit
    full[15] = sks_;
    be::put16(full + 16, sksField_);
    // fmt.length is a uint8_t, so the copy ends within the 256 bytes of `full`. A shorter
    // `outLength` cuts the data but leaves byte 7 as it is.
    size_t n = std::min<size_t>(outLength, fmt.length);
    std::memcpy(out, full, n);
    return n;
}

SenseView SenseView::parse(const uint8_t* s, size_t n) {
    SenseView v;
    uint8_t b[32] = {};
    // Short input is padded with zeros, so fields past its end decode as 0.
    std::memcpy(b, s, std::min<size_t>(n, sizeof b));
    v.valid = (b[0] & 0x80) != 0;
    v.responseCode = b[0] & 0x7F;
    v.senseKey = b[2] & 0x0F;
    v.filemark = (b[2] & 0x80) != 0;
    v.eom = (b[2] & 0x40) != 0;
    v.ili = (b[2] & 0x20) != 0;
    v.information = static_cast<int32_t>(be::get32(b + 3));
    v.additionalLength = b[7];
    v.code = AscQ{b[12], b[13]};
    v.sks = b[15];
    v.sksField = be::get16(b + 16);
    return v;
}

}  // namespace sim
