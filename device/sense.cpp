/*
 * Decodes raw sense bytes into a ParsedSense. The response code in byte 0 picks one of two layout
 * readers, and both use the same decoder for the three sense-key-specific bytes. All reads go
 * through a bounds-checked view, so truncated data needs no special case in the fixed layout.
 */
#include "device/sense.h"

namespace {

// Bytes past the end read as zero.
struct Bytes {
    const BYTE* p;
    size_t n;
    BYTE operator[](size_t i) const { return p && i < n ? p[i] : 0; }
    // Bytes 0x12 0x34 give 0x1234; a field cut short keeps its place values, with zeros for the
    // lost low bytes.
    ULONGLONG BigEndian(size_t first, int count) const {
        ULONGLONG v = 0;
        for (int i = 0; i < count; ++i) v = v << 8 | (*this)[first + static_cast<size_t>(i)];
        return v;
    }
};

void ReadKeySpecific(ParsedSense& s, const Bytes& b, size_t first) {
    s.sksv = (b[first] & 0x80) != 0;
    s.inCdb = (b[first] & 0x40) != 0;
    s.bitPointerValid = (b[first] & 0x08) != 0;
    s.bitPointer = static_cast<BYTE>(b[first] & 0x07);
    s.fieldPointer = static_cast<WORD>(b.BigEndian(first + 1, 2));
}

void ReadFixed(ParsedSense& s, const Bytes& b) {
    s.valid = (b[0] & 0x80) != 0;
    s.filemark = (b[2] & 0x80) != 0;
    s.eom = (b[2] & 0x40) != 0;
    s.ili = (b[2] & 0x20) != 0;
    s.key = static_cast<BYTE>(b[2] & 0x0F);
    // Stored even when VALID is clear, so callers must look at valid as well.
    s.information = b.BigEndian(3, 4);
    s.asc = b[12];
    s.ascq = b[13];
    ReadKeySpecific(s, b, 15);
}

// The descriptors follow the 8-byte header for the additional sense length; one that does not fit
// in what arrived is left unread.
void ReadDescriptors(ParsedSense& s, const Bytes& b) {
    s.key = static_cast<BYTE>(b[1] & 0x0F);
    s.asc = b[2];
    s.ascq = b[3];
    size_t end = 8 + static_cast<size_t>(b[7]);
    if (end > b.n) end = b.n;
    // Both the type and the length byte must lie before end.
    for (size_t at = 8; at + 2 <= end;) {
        // The length byte leaves out the two bytes before the payload, so size is at least 2 and
        // the walk advances even on a zero length. With b[7] = 12 but 18 bytes received, end is 18
        // and a 12-byte descriptor at 8 is dropped.
        const size_t size = 2 + static_cast<size_t>(b[at + 1]);
        if (at + size > end) break;
        switch (b[at]) {
            case 0x00:  // information
                if (size >= 12) {
                    s.valid = (b[at + 2] & 0x80) != 0;
                    s.information = b.BigEndian(at + 4, 8);
                }
                break;
            case 0x02:  // sense key specific
                // The three bytes read are at + 4 to at + 6, hence the minimum of 7.
                if (size >= 7) ReadKeySpecific(s, b, at + 4);
                break;
            case 0x04:  // stream commands
                if (size >= 4) {
                    s.filemark = (b[at + 3] & 0x80) != 0;
                    s.eom = (b[at + 3] & 0x40) != 0;
                    s.ili = (b[at + 3] & 0x20) != 0;
                }
                break;
            default:
                break;
        }
        at += size;
    }
}

}  // namespace

ParsedSense ParseSense(const BYTE* sense, size_t length) {
    const Bytes b{sense, sense ? length : 0};
    ParsedSense s;
    s.responseCode = static_cast<BYTE>(b[0] & 0x7F);
    s.descriptor = s.responseCode == 0x72 || s.responseCode == 0x73;
    if (s.descriptor)
        ReadDescriptors(s, b);
    else
        ReadFixed(s, b);
    return s;
}
