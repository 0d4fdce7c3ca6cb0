/*
 * Checks READ BLOCK LIMITS: the generic tests work from the kReadblk row, and one body compares
 * the six bytes returned. RunSubTests runs the same table for both generations.
 */
#include "compliance/tests/native_a/readblk.h"

#include "compliance/tests/native_a/generic_kinds.h"

namespace {

// Bytes 2 to 4 are reserved in full, byte 1 except for its three LUN bits, and the control byte in
// bits 2 to 5.
const generic::Row kReadblk{
    .cdb = MakeCdb6(0x05, 0, 0, 0, 0, 0),
    .reserved = {{1, 0x1F}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0x3C}},
    .linked = {generic::Stub::B, 1, 6},
    .flush = {generic::Flush::MustNot},
};

const SubTestLines kDefaultResponse = VRK_SUB_TEST_LINES("default response");

// Granularity 1, maximum block length 0xFFFFFE, minimum 2.
void defaultResponseBody(Steps& s) {
    dmarst("A");
    s.options(kGood);
    s.pass(SendCdb(generic::Template(kReadblk, s.ctx)));
    // The granularity is an exponent, so 1 means lengths in steps of 2 bytes. The maximum takes
    // the next three bytes and the minimum the last two, high byte first.
    s.readBytes({0x01, 0xFF, 0xFF, 0xFE, 0x00, 0x02});
}

}  // namespace

const ReadblkVrk2Morvale::SubTest<ReadblkVrk2Morvale> ReadblkVrk2Morvale::kRunOrder[6] = {
    &ReadblkVrk2Morvale::ProperLun, &ReadblkVrk2Morvale::ReservedFields, &ReadblkVrk2Morvale::UnusedBits,
    &ReadblkVrk2Morvale::FlagLink,  &ReadblkVrk2Morvale::FlushData,      &ReadblkVrk2Morvale::DefaultResponse,
};

i16 ReadblkVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 ReadblkVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 ReadblkVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, kReadblk); }
i16 ReadblkVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kReadblk); }
i16 ReadblkVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kReadblk); }
i16 ReadblkVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kReadblk); }
i16 ReadblkVrk2Morvale::FlushData(ui16 n) { return generic::FlushData(Context(), n, kReadblk); }
i16 ReadblkVrk2Morvale::DefaultResponse(ui16 n) { return Chained(n, kDefaultResponse, defaultResponseBody); }
