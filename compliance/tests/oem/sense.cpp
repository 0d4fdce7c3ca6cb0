#include "compliance/tests/oem/sense.h"

namespace {

constexpr ui8 kKrtSenseBytes = 44;

// The native row with 44 bytes asked for (and moved by the linked form).
generic::Row krtRow() {
    generic::Row r = sense::kRow;
    r.cdb[4] = kKrtSenseBytes;
    r.linked.dataLength = kKrtSenseBytes;
    return r;
}

const generic::Row& row() {
    static const generic::Row r = krtRow();
    return r;
}

}  // namespace

namespace oem {

void ExtendedSenseBody(Steps& s) {
    dmarst("A");
    s.options(kGood);
    s.pass(cdb6(0x03, s.lun(), 0, 0, kKrtSenseBytes, 0));
    for (ui32 b = 29; b <= 31; ++b) {
        const ui8 got = get_byte("S", b);
        if (got == 0) continue;
        log_msg(" - Validating byte #%d = 0x%02X", b, 0);
        log_msg(" - Drive is reporting = 0x%02X", got);
        s.fail();
    }
    log_msg(" - Bytes 32 thru %d must be media ID (ASCII)", kKrtSenseBytes);
    for (ui32 b = 32; b < kKrtSenseBytes; ++b) {
        const ui8 got = get_byte("S", b);
        if (got < 0x80) continue;
        // The en dash as the program's text holds it (Windows-1252).
        log_msg(" - Validating byte #%d = valid ASCII character (0x00 \x96 0x7F)", b);
        log_msg(" - Drive is reporting = 0x%02X", got);
        s.fail();
    }
}

}  // namespace oem

i16 SenseVrk3Krt::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, row(), Frame::Guarded); }
i16 SenseVrk3Krt::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, row(), Frame::Guarded); }
i16 SenseVrk3Krt::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, row(), Frame::Guarded); }
i16 SenseVrk3Krt::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, row(), Frame::Guarded); }
i16 SenseVrk3Krt::AllocationLength(ui16 n) {
    return Guarded(n, sense::kAllocationLength, [](Steps& s) { sense::AllocationLengthBody(s, 49, kKrtSenseBytes); });
}
i16 SenseVrk3Krt::FilemarkBit(ui16 n) { return Guarded(n, sense::kFilemark, sense::FilemarkBitBody); }
i16 SenseVrk3Krt::IliBit(ui16 n) { return Guarded(n, sense::kIli, sense::IliBitBody); }
i16 SenseVrk3Krt::FlushData(ui16 n) { return Guarded(n, sense::kFlush, sense::FlushDataBody); }
i16 SenseVrk3Krt::TapeRemaining(ui16 n) { return Guarded(n, sense::kTapeRemaining, sense::TapeRemainingBody); }
i16 SenseVrk3Krt::EomBit(ui16 n) { return Guarded(n, sense::kEom, sense::EomBitBody); }
i16 SenseVrk3Krt::AwayFromBot(ui16 n) { return Guarded(n, sense::kAwayFromBot, sense::AwayFromBotBody); }
i16 SenseVrk3Krt::ExtendedSenseInfo(ui16 n) { return Guarded(n, sense::kExtended, oem::ExtendedSenseBody); }
i16 SenseVrk3Krt::DeferredError(ui16 n) {
    return Guarded(n, sense::kDeferred, [](Steps& s) { sense::DeferredErrorBody(s, true); });
}
