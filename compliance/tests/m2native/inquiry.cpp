/*
 * Holds the INQUIRY rows and bodies the VRK-M2 layers share; the rounded rule selects the SATA
 * lengths and page size, the exact rule the SCSI ones.
 */
#include "compliance/tests/m2native/inquiry.h"

namespace m2 {

const ProperLunRow kInquiryLun{.cdb = MakeCdb6(0x12, 0, 0, 0, 0, 0)};
const generic::Row kInquirySataReserved{.cdb = MakeCdb6(0x12, 0, 0, 0, 0x3A, 0), .reserved = {{1, 0x1C}, {3, 0xFF}}};

void InquiryAllocationBody(Steps& s, Rule rule, ui32 bound, ui32 sataFull) {
    const bool sata = rule == Rule::Rounded;
    // Vital product data page 0x00 (nine bytes on this drive), with the pad byte over SATA.
    const AllocationRow row{.cdb = MakeCdb6(0x12, 0x01, 0x00, 0, 0, 0), .check = {.rule = rule, .full = sata ? sataFull : bound}};
    // Clearing bit 0 turns bound 9 into 8, so SCSI sends 0, 2, 4, 6 and 8.
    AllocationWalk(s, row, sata ? Lengths{}.add(0).range(2, 255) : Lengths{}.range(0, bound & ~1u, 2));
}

void InquiryPage00SataBody(Steps& s) {
    dmarst("A");
    s.options(kGood);
    s.pass(cdb6(0x12, s.lun(0x01), 0x00, 0, 10, 0));
    // Byte 3, 0x05, counts the five page codes after it and leaves out the final pad byte.
    s.readBytes({0x01, 0x00, 0x00, 0x05, 0x00, 0x80, 0x83, 0xC0, 0xC1, 0x00});
}

const std::vector<CommandUsage>& SataCommandUsage() {
    // The filtered list is built on the first call, and later calls return the same one.
    static const std::vector<CommandUsage> kRows = [] {
        std::vector<CommandUsage> rows;
        for (const CommandUsage& r : NativeCommandUsage())
            if (r.opcode != 0x5E && r.opcode != 0x5F && r.opcode != 0x8C && r.opcode != 0x8D) rows.push_back(r);
        return rows;
    }();
    return kRows;
}

}  // namespace m2
