#include "compliance/tests/native_a/repdensity.h"

#include <string>
#include <vector>

#include "compliance/tests/native_a/generic_kinds.h"

namespace {

const generic::Row kRepdensity{
    .cdb = Cdb{10, {0x44}},
    .noLunBits = true,
    .reserved = {{1, 0xFE}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}, {9, 0x3C}},
    .linked = {generic::Stub::C, 1, 108},
    .flush = {generic::Flush::MustNot},
};

// The linked commands ask for the generation-2 report's 108 bytes.
const generic::Row kRepdensityLinked = [] {
    generic::Row r = kRepdensity;
    r.cdb[8] = 108;
    return r;
}();

const SubTestLines kAllocationLength = VRK_SUB_TEST_LINES("allocation length");
const SubTestLines kMediaBit = VRK_SUB_TEST_LINES("media bit");

// One 52-byte density descriptor as the family's drives report it.
struct Density {
    ui8 code;
    ui8 flags;  // WRTOK 0x80, DUP 0x40, DEFLT 0x20
    ui32 bitsPerMm;
    ui16 tracks;
    ui32 capacityMb;
    const char* organization;
    const char* name;
    const char* description;
};

constexpr ui8 kWritableDefault = 0xA0;
constexpr ui16 kMediaWidth = 127;  // tenths of a millimetre

// The report's whole expected bytes: the header (the length that follows byte 1), then the
// descriptors with their ASCII fields blank padded to 8, 8 and 20 bytes.
std::vector<ui8> report(std::initializer_list<Density> densities) {
    std::vector<ui8> b(4, 0);
    auto put = [&](ui32 v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) b.push_back(static_cast<ui8>(v >> (8 * i)));
    };
    auto text = [&](const char* t, size_t width) {
        std::string s(t);
        s.resize(width, ' ');
        b.insert(b.end(), s.begin(), s.end());
    };
    for (const Density& d : densities) {
        put(d.code, 1);
        put(d.code, 1);
        put(d.flags, 1);
        put(0, 2);
        put(d.bitsPerMm, 3);
        put(kMediaWidth, 2);
        put(d.tracks, 2);
        put(d.capacityMb, 4);
        text(d.organization, 8);
        text(d.name, 8);
        text(d.description, 20);
    }
    const size_t following = b.size() - 2;
    b[0] = static_cast<ui8>(following >> 8);
    b[1] = static_cast<ui8>(following);
    return b;
}

const Density kTq80{0x40, 0x00, 4843, 84, 40000, "VOLTRINE", "VRK", "VRK-TQ80"};
Density tq160(ui8 flags) { return {0x50, flags, 7283, 60, 80000, "MORVALE", "VRK", "VRK-TQ160"}; }
const Density kM2{0x51, kWritableDefault, 8628, 88, 160000, "MORVALE", "VRK", "VRK-M2"};

// Generation 2: 108 bytes, density 0x50 the writable default; generation 3: 160 bytes, 0x51.
const std::vector<ui8> kReport2 = report({kTq80, tq160(kWritableDefault)});
const std::vector<ui8> kReport3 = report({kTq80, tq160(0x00), kM2});

i16 reportDensity(ui16 allocation) {
    return cdb10(0x44, 0, 0, 0, 0, 0, 0, static_cast<ui8>(allocation >> 8), static_cast<ui8>(allocation), 0);
}

// Length 0 transfers nothing; lengths up to the report's return that many bytes, longer ones the
// report ("Received" up to its length, "Receive" above). Generation 2 doubles from 2 up to 0x8000,
// generation 3 takes every length from 2 to 4,095.
void allocationBody(Steps& s, bool gen3) {
    const ui32 cap = static_cast<ui32>(gen3 ? kReport3.size() : kReport2.size());
    s.options(kGood);
    log_msg(" - Set allocation length = 0x00");
    s.pass(reportDensity(0));
    s.received(0, " - Received %d bytes, and expected 0(0x00) bytes");
    for (ui32 a = 2; a <= (gen3 ? 0xFFFu : 0xFFFFu); a = gen3 ? a + 1 : a << 1) {
        log_msg(" - Set allocation length = 0x%08X", a);
        s.pass(reportDensity(static_cast<ui16>(a)));
        if (a <= cap) s.received(a, " - Received %d bytes, and expected %d(0x%02X) bytes");
        else s.received(cap, " - Receive %d bytes, and expected %d(0x%02X) bytes");
    }
}

// The report of the densities the drive supports (MEDIA 0), every byte within the allocation
// length (the report's own length).
void mediaBitBody(Steps& s, const std::vector<ui8>& expected) {
    s.options(kGood);
    dmarst("A");
    log_msg(" - Issue cmd when Media bit is reset");
    s.pass(reportDensity(static_cast<ui16>(expected.size())));
    s.readBytes(expected);
}

}  // namespace

const RepdensityVrk2Morvale::SubTest<RepdensityVrk2Morvale> RepdensityVrk2Morvale::kRunOrder[6] = {
    &RepdensityVrk2Morvale::ReservedFields, &RepdensityVrk2Morvale::UnusedBits,
    &RepdensityVrk2Morvale::FlagLink,       &RepdensityVrk2Morvale::FlushData,
    &RepdensityVrk2Morvale::AllocationLength, &RepdensityVrk2Morvale::MediaBit,
};

i16 RepdensityVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 RepdensityVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 RepdensityVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kRepdensity); }
i16 RepdensityVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kRepdensity); }
i16 RepdensityVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kRepdensityLinked); }
i16 RepdensityVrk2Morvale::FlushData(ui16 n) { return generic::FlushData(Context(), n, kRepdensity); }

i16 RepdensityVrk2Morvale::AllocationLength(ui16 n) {
    return Chained(n, kAllocationLength, [](Steps& s) { allocationBody(s, false); });
}
i16 RepdensityVrk3Morvale::AllocationLength(ui16 n) {
    return Guarded(n, kAllocationLength, [](Steps& s) { allocationBody(s, true); });
}

i16 RepdensityVrk2Morvale::MediaBit(ui16 n) {
    return Chained(n, kMediaBit, [](Steps& s) { mediaBitBody(s, kReport2); });
}
i16 RepdensityVrk3Morvale::MediaBit(ui16 n) {
    return Guarded(n, kMediaBit, [](Steps& s) { mediaBitBody(s, kReport3); });
}
