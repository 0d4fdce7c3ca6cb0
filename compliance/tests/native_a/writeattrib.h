// WRITE ATTRIBUTE: WriteattribVrk3Morvale, a generation-3-only class of eleven guarded sub-tests.
// The generic sub-tests (no LUN loop: the attribute commands carry no LUN bits), the volume and
// partition numbers, the parameter list length, unsupported attributes and the drive's read-only
// attributes. The vendor-specific attribute commands (vscd.h) run the same sub-tests with their own
// CDB layout: both classes stand on AttributeTest below.
#pragma once

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/native_test.h"

namespace attributes {

// One pair of attribute commands: where their fields lie and how a rejection is checked.
struct Form {
    generic::Row row;    // the write command's template (all zero but the opcode) and generic row
    ui8 volumeByte;      // of the write command
    ui8 partitionByte;
    ui8 lengthByte;      // the first of the four bytes of the parameter list length
    ui8 readOpcode;      // the command that reads attribute values
    ui8 readIdByte;      // the first of the two bytes of its first attribute identifier
    ui8 readLengthByte;  // the first of the four bytes of its allocation length
    // The vendor-specific commands report no sense-key specific bytes: SKSV must be clear instead of
    // pointing at the field.
    bool noSksv;
};

// The write command with a parameter list length, and the read command of one identifier.
Cdb WriteCommand(const Form& f, ui32 listLength);
Cdb ReadCommand(const Form& f, ui16 firstId, ui32 allocation);

// The lines the number sweeps of the attribute commands log for each value (value in decimal and
// hexadecimal). The write attribute classes log the volume line in their partition sweep too.
inline constexpr const char* kVolumeNumberLine = " - Testing volume number %d(0x%02X)";
inline constexpr const char* kPartitionNumberLine = " - Testing partition number %d(0x%02X)";

// The bodies of sub-tests 6 to 11. The partition sweep logs `valueLine` for each value (none when
// null; the legal value's line stays).
void VolumeNumberBody(Steps& s, const Form& f);
void PartitionNumberBody(Steps& s, const Form& f, const char* valueLine = kVolumeNumberLine);
void ListLengthBody(Steps& s, const Form& f);
// The list length walk as the VRK-M2 layers send it: from `first` on (they never send 1), and over
// the SATA bridge (`sataBridge`) with the vendor-specific pair: nothing read after the refusal when
// the run goes over SATA, else 05/24/00 for an odd length (moved one byte short) and 05/1A/00 for
// an even one, SKSV clear.
struct ListLengthForm {
    ui32 first = 1;
    bool sataBridge = false;
};
void ListLengthBody(Steps& s, const Form& f, const ListLengthForm& lf);
void OutOfOrderBody(Steps& s);
void UnsupportedBody(Steps& s, const Form& f);
void ReadOnlyBody(Steps& s, const Form& f);
// evenTransfers: a bridge that moves even counts. An odd list is read one byte short (counted unless
// the run goes over SATA), its write refused as a list length error, and read again one byte longer;
// the longer list's write is then refused as read-only.
void ReadOnlyBody(Steps& s, const Form& f, bool evenTransfers);

}  // namespace attributes

// The eleven guarded sub-tests of a pair of attribute commands, in slot order (run numbers 1 to 11),
// and the generation-3 run loop: the base of WriteattribVrk3Morvale and VscdVrk3Morvale, which give
// their commands' form.
class AttributeTest : public NativeTest {
public:
    AttributeTest(ui8 lunBits, std::initializer_list<Helper> helpers, const attributes::Form& form)
        : NativeTest(lunBits, helpers), form_(form) {}

    i16 RunSubTests(ui16* index) override;

    virtual i16 ProperLun(ui16 n);
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 FlushData(ui16 n);
    virtual i16 VolumeNumber(ui16 n);
    virtual i16 PartitionNumber(ui16 n);
    virtual i16 ListLength(ui16 n);
    virtual i16 ListOutOfOrder(ui16 n);
    virtual i16 UnsupportedAttributes(ui16 n);
    virtual i16 ReadOnlyAttributes(ui16 n);

protected:
    const attributes::Form& form_;
    static const SubTest<AttributeTest> kRunOrder[11];
};

extern const attributes::Form kWriteAttributeForm;

class WriteattribVrk3Morvale : public AttributeTest {
public:
    WriteattribVrk3Morvale() : WriteattribVrk3Morvale(0) {}
    explicit WriteattribVrk3Morvale(ui8 lunBits)
        : AttributeTest(lunBits, {Helper::LinkedA, Helper::LinkedD}, kWriteAttributeForm) {}

    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Writeattrib"); }
    // The generation-3-only classes print the generation-2 personality line.
    CString PrintHeader() override { return NativeHeader("writeattribVrk3.exe", 2); }
    const char* GetValidationFileName() override { return "writeattribVrk3Morvale.val"; }
};
