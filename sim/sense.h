// The one sense builder of the virtual drive:
//
//   Sense::fixed(key::kNoSense, asc::kFilemarkDetected).information(32).filemark()
//   Sense::fixed(key::kIllegalRequest, asc::kInvalidFieldInCdb).fieldPointer(1, 1)
//
// A Sense holds the fields; encode() writes fixed-format sense bytes (response code 0x70, or 0x71
// for a deferred error) in the length and additional length of the drive's profile. Vendor bytes
// (18 onwards: internal status, tape motion hours, power-on hours, tape remaining, current track)
// are filled by the drive, which knows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "sim/asc.h"

namespace sim {

struct SenseFormat {
    uint8_t additionalLength = 0x16;  // byte 7
    uint8_t length = 30;              // bytes the drive produces (autosense and REQUEST SENSE)
};

class Sense {
public:
    Sense() = default;
    static Sense fixed(uint8_t senseKey, AscQ code) {
        Sense s;
        s.key_ = senseKey;
        s.code_ = code;
        return s;
    }
    static Sense noSense() { return fixed(key::kNoSense, asc::kNoAdditionalSense); }

    // Sets the information field (bytes 3-6, two's complement) and the VALID bit.
    Sense& information(int64_t v) {
        info_ = v;
        return *this;
    }
    Sense& noInformation() {
        info_.reset();
        return *this;
    }
    Sense& filemark(bool on = true) { return bit(0x80, on); }
    Sense& eom(bool on = true) { return bit(0x40, on); }
    Sense& ili(bool on = true) { return bit(0x20, on); }
    Sense& deferred(bool on = true) {
        deferred_ = on;
        return *this;
    }
    // Sense-key-specific field pointer: SKSV, C/D (1 = the CDB, 0 = the parameter list), BPV with
    // the bit when bit >= 0, and the byte number.
    Sense& fieldPointer(uint16_t byte, int bit = -1, bool inCdb = true) {
        sks_ = uint8_t(0x80 | (inCdb ? 0x40 : 0) | (bit >= 0 ? 0x08 | (bit & 7) : 0));
        sksField_ = byte;
        return *this;
    }
    // Sense-key-specific progress indication (NOT READY, operation in progress).
    Sense& progress(uint16_t fraction) {
        sks_ = 0x80;
        sksField_ = fraction;
        return *this;
    }
    Sense& commandInformation(uint32_t v) {
        cmdInfo_ = v;
        return *this;
    }

    uint8_t senseKey() const { return key_; }
    AscQ code() const { return code_; }
    uint8_t flags() const { return flags_; }
    bool isDeferred() const { return deferred_; }
    const std::optional<int64_t>& info() const { return info_; }

    // Writes min(out length, fmt.length) bytes; the bytes past 17 are left zero.
    size_t encode(uint8_t* out, size_t outLength, const SenseFormat& fmt) const;

private:
    Sense& bit(uint8_t m, bool on) {
        flags_ = on ? uint8_t(flags_ | m) : uint8_t(flags_ & ~m);
        return *this;
    }
    uint8_t key_ = key::kNoSense;
    AscQ code_{};
    uint8_t flags_ = 0;  // FM 0x80, EOM 0x40, ILI 0x20
    bool deferred_ = false;
    std::optional<int64_t> info_;
    uint32_t cmdInfo_ = 0;
    uint8_t sks_ = 0;
    uint16_t sksField_ = 0;
};

// A field of the CDB that the drive refuses: ILLEGAL REQUEST, invalid field in CDB, pointer to it.
inline Sense invalidCdbField(uint16_t byte, int bit = -1) {
    return Sense::fixed(key::kIllegalRequest, asc::kInvalidFieldInCdb).fieldPointer(byte, bit);
}
inline Sense invalidParameterField(uint16_t byte, int bit = -1) {
    return Sense::fixed(key::kIllegalRequest, asc::kInvalidFieldInParameterList).fieldPointer(byte, bit, false);
}

// Decoded fixed-format sense bytes (tests and trace).
struct SenseView {
    bool valid = false;
    uint8_t responseCode = 0;
    uint8_t senseKey = 0;
    bool filemark = false, eom = false, ili = false;
    int32_t information = 0;
    uint8_t additionalLength = 0;
    AscQ code{};
    uint8_t sks = 0;
    uint16_t sksField = 0;
    static SenseView parse(const uint8_t* s, size_t n);
};

}  // namespace sim
