#include "compliance/tests/native_a/repluns.h"

#include <vector>

#include "compliance/tests/native_a/generic_kinds.h"

namespace {

constexpr ui32 kListBytes = 16;  // the header and one 8-byte entry

const generic::Row kRepluns{
    .cdb = Cdb{12, {0xA0, 0, 0, 0, 0, 0, 0, 0, 0, kListBytes, 0, 0}},
    .noLunBits = true,
    .reserved = {{1, 0xFF}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {10, 0xFF}, {11, 0x3C}},
    .linked = {generic::Stub::E, 1, kListBytes},
    .flush = {generic::Flush::MustNot},
};

const generic::Row kRepluns3 = [] {
    generic::Row r = kRepluns;
    r.reserved = {{1, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {10, 0xFF}, {11, 0x3C}};
    return r;
}();

const SubTestLines kAllocationLength = VRK_SUB_TEST_LINES("allocation length");
const SubTestLines kParameterList = VRK_SUB_TEST_LINES("parameter list");

i16 reportLuns(ui32 allocation) {
    return cdb12(0xA0, 0, 0, 0, 0, 0, static_cast<ui8>(allocation >> 24), static_cast<ui8>(allocation >> 16),
                 static_cast<ui8>(allocation >> 8), static_cast<ui8>(allocation), 0, 0);
}

// One allocation length: below the list's 16 bytes the drive refuses it (byte 6 bit 7); from 16
// on it returns the whole list. The tester's 16 MiB read buffer refuses lengths from 0x01000000
// without sending them.
void allocationStep(Steps& s, ui32 n) {
    log_msg(" - Set allocation length = 0x%08X", n);
    if (n < kListBytes) return s.invalidField([n] { return reportLuns(n); }, 6, 7);
    s.options(kGood);
    s.pass(reportLuns(n));
    s.received(kListBytes, " - Receive %d bytes, and expected %d(0x%06X) bytes");
}

// Generation 2 doubles from 1; generation 3 takes every length up to 4,095 first.
void allocationBody(Steps& s, bool gen3) {
    s.options(kGood);
    ui32 n = 1;
    if (gen3)
        for (; n < 0x1000; ++n) allocationStep(s, n);
    for (; n <= 0x40000000; n <<= 1) allocationStep(s, n);
}

// The list of a drive with LUN 0 alone: the list length 8 (byte 0 is not looked at), then
// reserved bytes and the entry, all zero.
const std::vector<ui8> kLunList = {0, 0, 0, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

void parameterListBody(Steps& s) {
    s.options(kGood);
    dmarst("A");
    s.pass(SendCdb(kRepluns.cdb));
    s.readBytes(kLunList, 1);
}

}  // namespace

const ReplunsVrk2Morvale::SubTest<ReplunsVrk2Morvale> ReplunsVrk2Morvale::kRunOrder[6] = {
    &ReplunsVrk2Morvale::ReservedFields, &ReplunsVrk2Morvale::UnusedBits,       &ReplunsVrk2Morvale::FlagLink,
    &ReplunsVrk2Morvale::FlushData,      &ReplunsVrk2Morvale::AllocationLength, &ReplunsVrk2Morvale::ParameterList,
};

i16 ReplunsVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 ReplunsVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 ReplunsVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kRepluns); }
i16 ReplunsVrk3Morvale::ReservedFields(ui16 n) {
    return generic::ReservedFields(Context(), n, kRepluns3, Frame::Guarded);
}
i16 ReplunsVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kRepluns); }
i16 ReplunsVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kRepluns); }
i16 ReplunsVrk2Morvale::FlushData(ui16 n) { return generic::FlushData(Context(), n, kRepluns); }

i16 ReplunsVrk2Morvale::AllocationLength(ui16 n) {
    return Chained(n, kAllocationLength, [](Steps& s) { allocationBody(s, false); });
}
i16 ReplunsVrk3Morvale::AllocationLength(ui16 n) {
    return Guarded(n, kAllocationLength, [](Steps& s) { allocationBody(s, true); });
}

i16 ReplunsVrk2Morvale::ParameterList(ui16 n) { return Chained(n, kParameterList, parameterListBody); }
