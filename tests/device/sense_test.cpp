// Reading sense data into its fields: fixed and descriptor formats, the bits of byte 2, the
// INFORMATION field with and without VALID, the sense-key-specific field pointer, sense data cut
// short, and response codes that are neither format.
#include <gtest/gtest.h>

#include <vector>

#include "device/sense.h"

namespace {

struct SenseCase {
    const char* name;
    std::vector<BYTE> bytes;
    ParsedSense expected;
};

ParsedSense Fields(BYTE responseCode, bool descriptor, SenseCode code) {
    ParsedSense s;
    s.responseCode = responseCode;
    s.descriptor = descriptor;
    s.key = code.key;
    s.asc = code.asc;
    s.ascq = code.ascq;
    return s;
}

template <class F>
ParsedSense With(ParsedSense s, F&& change) {
    change(s);
    return s;
}

void ExpectFields(const ParsedSense& got, const ParsedSense& want) {
    EXPECT_EQ(got.responseCode, want.responseCode);
    EXPECT_EQ(got.descriptor, want.descriptor);
    EXPECT_EQ(got.key, want.key);
    EXPECT_EQ(got.asc, want.asc);
    EXPECT_EQ(got.ascq, want.ascq);
    EXPECT_EQ(got.filemark, want.filemark);
    EXPECT_EQ(got.eom, want.eom);
    EXPECT_EQ(got.ili, want.ili);
    EXPECT_EQ(got.valid, want.valid);
    EXPECT_EQ(got.information, want.information);
    EXPECT_EQ(got.sksv, want.sksv);
    EXPECT_EQ(got.inCdb, want.inCdb);
    EXPECT_EQ(got.bitPointerValid, want.bitPointerValid);
    EXPECT_EQ(got.bitPointer, want.bitPointer);
    EXPECT_EQ(got.fieldPointer, want.fieldPointer);
}

TEST(ParseSense, FixedAndDescriptorBuffers) {
    const SenseCase cases[] = {
        {"fixed, end of data",
         {0x70, 0, 0x08, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x00, 0x05, 0, 0, 0, 0},
         Fields(0x70, false, SENSE_END_OF_DATA)},
        {"fixed, filemark with a residue of 0x0123",
         {0xF0, 0, 0x80, 0x00, 0x00, 0x01, 0x23, 10, 0, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 0},
         With(Fields(0x70, false, SENSE_FILEMARK_DETECTED),
              [](ParsedSense& s) {
                  s.filemark = true;
                  s.valid = true;
                  s.information = 0x0123;
              })},
        {"fixed, early warning with EOM, deferred",
         {0x71, 0, 0x40, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x00, 0x02, 0, 0, 0, 0},
         With(Fields(0x71, false, SENSE_EARLY_WARNING), [](ParsedSense& s) { s.eom = true; })},
        {"fixed, ILI with a negative residue (block longer than asked)",
         {0xF0, 0, 0x20, 0xFF, 0xFF, 0xFC, 0x00, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         With(Fields(0x70, false, SENSE_NO_SENSE),
              [](ParsedSense& s) {
                  s.ili = true;
                  s.valid = true;
                  s.information = 0xFFFFFC00;
              })},
        {"fixed, invalid field in the CDB at byte 4 bit 5",
         {0x70, 0, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x24, 0x00, 0, 0xCD, 0x00, 0x04},
         With(Fields(0x70, false, {SK_ILLEGAL_REQUEST, 0x24, 0x00}),
              [](ParsedSense& s) {
                  s.sksv = true;
                  s.inCdb = true;
                  s.bitPointerValid = true;
                  s.bitPointer = 5;
                  s.fieldPointer = 4;
              })},
        {"fixed, invalid field in the parameter list at byte 0x0102",
         {0x70, 0, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x26, 0x00, 0, 0x80, 0x01, 0x02},
         With(Fields(0x70, false, {SK_ILLEGAL_REQUEST, 0x26, 0x00}),
              [](ParsedSense& s) {
                  s.sksv = true;
                  s.fieldPointer = 0x0102;
              })},
        {"fixed, information set but VALID clear",
         {0x70, 0, 0x03, 0x12, 0x34, 0x56, 0x78, 10, 0, 0, 0, 0, 0x11, 0x00, 0, 0, 0, 0},
         With(Fields(0x70, false, {SK_MEDIUM_ERROR, 0x11, 0x00}), [](ParsedSense& s) { s.information = 0x12345678; })},
        {"fixed, cut short before ASC",
         {0x70, 0, 0x06, 0, 0, 0, 0, 10, 0, 0, 0, 0},
         Fields(0x70, false, {SK_UNIT_ATTENTION, 0, 0})},
        {"a cleared sense area", std::vector<BYTE>(32, 0), Fields(0x00, false, SENSE_NO_SENSE)},
        {"a vendor response code, read in the fixed layout",
         {0x7F, 0, 0x02, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x3A, 0x00, 0, 0, 0, 0},
         Fields(0x7F, false, SENSE_MEDIUM_NOT_PRESENT)},
        {"descriptor, no descriptors", {0x72, 0x02, 0x04, 0x01, 0, 0, 0, 0}, Fields(0x72, true, SENSE_BECOMING_READY)},
        {"descriptor, information, stream commands (filemark, ILI) and sense key specific",
         {0x72, 0x00, 0x00, 0x01, 0, 0, 0, 28,
          0x00, 0x0A, 0x80, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x00,  // information 0x1000, VALID
          0x04, 0x02, 0, 0xA0,                                 // FILEMARK and ILI
          0x02, 0x06, 0, 0, 0x80, 0x00, 0x07, 0},              // SKSV, field pointer 7
         With(Fields(0x72, true, SENSE_FILEMARK_DETECTED),
              [](ParsedSense& s) {
                  s.valid = true;
                  s.information = 0x1000;
                  s.filemark = true;
                  s.ili = true;
                  s.sksv = true;
                  s.fieldPointer = 7;
              })},
        {"descriptor, deferred, a 64-bit information field and EOM",
         {0x73, 0x0D, 0x00, 0x02, 0, 0, 0, 16,
          0x00, 0x0A, 0x80, 0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
          0x04, 0x02, 0, 0x40},
         With(Fields(0x73, true, {SK_VOLUME_OVERFLOW, 0x00, 0x02}),
              [](ParsedSense& s) {
                  s.valid = true;
                  s.information = 0x0102030405060708ULL;
                  s.eom = true;
              })},
        {"descriptor, an unknown descriptor is stepped over",
         {0x72, 0x08, 0x00, 0x05, 0, 0, 0, 8,
          0x80, 0x02, 0xFF, 0xFF,  // vendor
          0x04, 0x02, 0, 0x80},
         With(Fields(0x72, true, SENSE_END_OF_DATA), [](ParsedSense& s) { s.filemark = true; })},
        {"descriptor, a descriptor longer than what arrived is left unread",
         {0x72, 0x08, 0x00, 0x05, 0, 0, 0, 12,
          0x04, 0x02, 0, 0x20,
          0x00, 0x0A, 0x80, 0, 0, 0, 0, 0},
         With(Fields(0x72, true, SENSE_END_OF_DATA), [](ParsedSense& s) { s.ili = true; })},
        {"descriptor, the additional length ends the descriptors",
         {0x72, 0x08, 0x00, 0x05, 0, 0, 0, 0,
          0x04, 0x02, 0, 0x80},
         Fields(0x72, true, SENSE_END_OF_DATA)},
    };
    for (const SenseCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFields(ParseSense(c.bytes.data(), c.bytes.size()), c.expected);
    }
}

TEST(ParseSense, ReadsNothingBeyondTheLengthItIsGiven) {
    // A full fixed-format buffer read as if only its first 3 bytes had arrived: the key is read,
    // nothing past byte 2.
    const BYTE bytes[18] = {0xF0, 0, 0x88, 1, 2, 3, 4, 10, 0, 0, 0, 0, 0x00, 0x05, 0, 0x80, 0, 9};
    const ParsedSense s = ParseSense(bytes, 3);
    EXPECT_EQ(s.key, SK_BLANK_CHECK);
    EXPECT_TRUE(s.filemark);
    EXPECT_TRUE(s.valid);
    EXPECT_EQ(s.information, 0u);
    EXPECT_EQ(s.asc, 0);
    EXPECT_EQ(s.ascq, 0);
    EXPECT_FALSE(s.sksv);
    EXPECT_EQ(s.fieldPointer, 0);
    ExpectFields(ParseSense(nullptr, 18), ParsedSense{});
}

TEST(ParseSense, ConditionsAndTheSignedResidue) {
    const BYTE bytes[18] = {0xF0, 0, 0x28, 0xFF, 0xFF, 0xFF, 0xF0, 10, 0, 0, 0, 0, 0x00, 0x05, 0, 0, 0, 0};
    const ParsedSense s = ParseSense(bytes, sizeof bytes);
    EXPECT_TRUE(s.Is(SENSE_END_OF_DATA));
    EXPECT_FALSE(s.Is(SENSE_EARLY_WARNING));
    EXPECT_EQ(s.Code(), (SenseCode{0x08, 0x00, 0x05}));
    EXPECT_EQ(s.SignedInformation(), -16);
    // A descriptor's 64-bit residue keeps its sign in the low 32 bits.
    const BYTE d[20] = {0x72, 0, 0, 0, 0, 0, 0, 12,
                        0x00, 0x0A, 0x80, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE};
    EXPECT_EQ(ParseSense(d, sizeof d).SignedInformation(), -2);
}

}  // namespace
