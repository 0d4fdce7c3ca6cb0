// The medium auxiliary memory sub-tests over an attribute command pair: READ ATTRIBUTE 0x8C and
// WRITE ATTRIBUTE 0x8D (16-byte CDBs), or the vendor-specific pair 0xCC and 0xCD (12 bytes, whose
// refusals carry no sense-key specific field). The read-attribute and vendor-specific attribute
// test classes share every body through AttributeReadTest; the misc tests of a degaussed cartridge
// and the WORM tests take the pair as well.
#pragma once

#include <string>
#include <vector>

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/native_test.h"

namespace attr {

// The fields of an attribute request (every other CDB byte is 0).
struct Fields {
    ui8 serviceAction = 0;  // 0 values, 1 attribute list, 2 volume list, 3 partition list
    ui8 volume = 0;
    ui8 partition = 0;
    ui16 firstId = 0;
    ui32 allocation = 0;
    ui8 control = 0;
};

struct Command {
    ui8 readOpcode;
    ui8 writeOpcode;
    ui8 length;  // 16 or 12
    // Where the read CDB holds its fields.
    ui8 volumeByte, partitionByte, firstIdByte, allocationByte;
    ui8 writeLengthByte;  // the parameter list length of the write CDB (4 bytes)
    // Refusals point at the field (SKSV set) or carry no field pointer.
    bool fieldPointers;

    Cdb Read(const Fields& f) const;
    Cdb Write(ui32 listLength) const;
};

extern const Command kReadAttribute;    // 0x8C / 0x8D
extern const Command kVendorAttribute;  // 0xCC / 0xCD

// The parameter row of the generic kinds (the read CDB with all fields 0, no LUN bits).
generic::Row GenericRow(const Command& c, generic::Stub stub, ui8 stubFirst);

// The refusal of a field: CHECK CONDITION, 05/24/00 and the field pointer (byte, bit), or the
// no-SKSV check on the vendor-specific command.
void Refused(Steps& s, const Command& c, const Fields& f, ui8 byte, ui8 bit);

// An attribute list read as a copy (from byte 4 of the returned data) and the walks over it: every
// walk stays inside the copy.
struct Copy {
    std::vector<ui8> bytes;
    // The identifier and the length of the attribute at offset, or false when its header or value
    // would lie past the copy.
    bool At(ui32 offset, ui16* id, ui16* length) const;
    // The low 32 bits of the value at offset (big-endian, its last four bytes; the whole value
    // when shorter).
    ui32 Low32(ui32 valueOffset, ui16 length) const;
};

// The usage history counters (attributes 0x0340 and 0x0341, fifteen each): the line that names
// counter i, and the check of its low 32 bits before (orig) and after the load with traffic
// (changed): the current amounts 0, the previous and total amounts and the load count grown, the
// change partition count 0, the others not checked.
std::string CounterLine(bool medium, int i);
void CheckUsageCounter(Steps& s, int i, ui32 orig, ui32 changed);

// Reads all the attributes from `start` (ATTRIBUTE VALUES, allocation length = the expected total)
// into a copy; logs the four expectation lines of AccumulateAttribute first when `announce`.
Copy ReadAll(Steps& s, const Command& c, ui32 start, ui32* total, bool announce = true);
// The unexpected-attribute lines at an offset, and the failure.
[[noreturn]] void Unexpected(Steps& s, ui32 offset, ui32 id);

// The bodies of the attribute test classes, by number.
void ServiceActionBody(Steps& s, const Command& c);
void VolumeBody(Steps& s, const Command& c);
// The partition sweep logs no line for each value, unless a layer gives one (the legal value's line
// stays).
void PartitionBody(Steps& s, const Command& c, const char* valueLine = nullptr);
void VolumeListBody(Steps& s, const Command& c);
void PartitionListBody(Steps& s, const Command& c);
void AttributeListBody(Steps& s, const Command& c);
void AttributeValuesBody(Steps& s, const Command& c);
// evenTransfers: a bridge that moves even counts. A list of odd length is read one byte short and
// again one byte longer (an even count whose last byte is the pad byte 0), the counts read unless
// the run goes over SATA, before the list is checked.
void AttributeValuesBody(Steps& s, const Command& c, bool evenTransfers);
void AllocationLengthBody(Steps& s, const Command& c);
// The allocation length walk with a form of its own: the line that announces the expected length,
// and (evenTransfers, a bridge that moves even counts only) every odd length checked to come back
// one byte short and read again one byte longer, whose last byte must be the pad byte 0; the counts
// are read unless the run goes over SATA.
struct AllocationForm {
    const char* lengthLine = " - Total expected allocation length = %d (0x%04X)";
    bool evenTransfers = false;
};
void AllocationLengthBody(Steps& s, const Command& c, const AllocationForm& form);
void UnsupportedAttributeBody(Steps& s, const Command& c);
// Before and after a load with 10 MB of traffic: the 18 device attributes (device true) or the 10
// medium attributes; the copies are dumped on a failure.
void LoadChangesBody(Steps& s, const Command& c, bool device);
// The attributes of a degaussed cartridge (the misc tests of generation 3), device or medium.
void DegaussedBody(Steps& s, const Command& c, bool device);

}  // namespace attr

// The read-attribute and vendor-specific attribute test classes: sixteen guarded sub-tests, number
// = slot, over the class's command.
class AttributeReadTest : public NativeTest {
public:
    AttributeReadTest(ui8 lunBits, std::initializer_list<Helper> helpers, const attr::Command& command,
                  generic::Stub stub)
        : NativeTest(lunBits, helpers), command_(command), stub_(stub) {}

    i16 RunSubTests(ui16* index) override;

    virtual i16 ProperLun(ui16 n);
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 FlushData(ui16 n);
    virtual i16 ServiceAction(ui16 n);
    virtual i16 VolumeNumber(ui16 n);
    virtual i16 PartitionNumber(ui16 n);
    virtual i16 VolumeList(ui16 n);
    virtual i16 PartitionList(ui16 n);
    virtual i16 AttributeList(ui16 n);
    virtual i16 AttributeValues(ui16 n);
    virtual i16 AllocationLength(ui16 n);
    virtual i16 UnsupportedAttribute(ui16 n);
    virtual i16 DeviceAttributes(ui16 n);
    virtual i16 MediumAttributes(ui16 n);

protected:
    static const SubTest<AttributeReadTest> kRunOrder[16];
    // The generic rows' reserved bits of the class's CDB.
    virtual std::vector<generic::ReservedByte> ReservedBits() const = 0;
    const attr::Command& command_;
    generic::Stub stub_;
};
