// The sub-test kinds that several VRK-P3 classes share, each one body over a row of data:
//
//   i16 TurP3Morvale::ControlVendorBits(ui16 n) { return p3::ControlVendorBits(Context(), n, p3::kVendorTur); }
//   i16 TurP3Morvale::ReservedFields(ui16 n) { return p3::ReservedFields(Context(), n, p3::kReservedTur); }
//
//   - control vendor bits: the command once with control byte 0xC0, GOOD (or 05/24/00 where the
//     drive refuses them);
//   - reserved fields permutation: every reserved bit of the CDB and control bits 3-5 one at a time,
//     each refused with 05/24/00 whose sense-key specific bytes point at that byte and bit;
//   - flush data and the immediate bit: the drive's write buffer and the IMMED timings;
//   - service action: every service action the drive must refuse;
//   - allocation length: the byte count of a data-in command for a series of allocation lengths.
//
// The rows of every VRK-P3 command are here, so that each class's member is one call.
#pragma once

#include <vector>

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/sub_test_frame.h"

class attrListSizer;

namespace p3 {

// ---------------------------------------------------------------------------------------------
// Control vendor specific bits.

struct VendorRow {
    Cdb cdb{};              // the control byte is set to 0xC0 by the kind
    bool lunBits = false;   // byte 1 carries the test's LUN bits (SPACE, LOCATE, READ ATTRIBUTE)
    bool refused = false;   // CHECK CONDITION 05/24/00 expected (WRITE FILEMARKS, LOAD UNLOAD)
};

i16 ControlVendorBits(const SubTestContext& c, ui16 number, const VendorRow& row);

extern const VendorRow kVendorWriteflmrk, kVendorWrite, kVendorTur, kVendorSpace, kVendorSetdevid, kVendorRewind,
    kVendorRepluns, kVendorRepdevid, kVendorRepdensity, kVendorReadblk, kVendorRead, kVendorLogsense, kVendorLocate,
    kVendorInquiry, kVendorReadattrib, kVendorLoad, kVendorErase;

// ---------------------------------------------------------------------------------------------
// Reserved fields permutation.

struct ReservedRow {
    Cdb cdb{};
    bool lunBits = true;  // REPORT DENSITY and READ ATTRIBUTE carry none
    // The CDB's reserved bits in walk order (bytes in order, each from its lowest bit), the control
    // byte's last.
    std::vector<generic::ReservedByte> bits{};
    // LOAD UNLOAD: the steps before the control byte keep the LOAD bit (byte 4 bit 0) set.
    bool keepLoad = false;
    // LOCATE(10): the steps on this byte wait up to 400 s (0: none).
    ui8 slowByte = 0;
    // The failure line names the byte of the failed step (READ ATTRIBUTE's does not).
    bool failNamesByte = true;
    // INQUIRY lets the tester's user exception through to the runner.
    Frame frame = Frame::Guarded;
};

i16 ReservedFields(const SubTestContext& c, ui16 number, const ReservedRow& row);

extern const ReservedRow kReservedWriteflmrk, kReservedWrite, kReservedTur, kReservedSpace, kReservedRepdensity,
    kReservedReadblk, kReservedRead, kReservedLocate, kReservedInquiry, kReservedReadattrib, kReservedLoad,
    kReservedErase;

// ---------------------------------------------------------------------------------------------
// Flush data to tape and the immediate bit. Each is one procedure; the classes call them by name.

// WRITE FILEMARKS: IMMED clear flushes (0 and 1 marks), IMMED set does not.
i16 FlushFilemarks(const SubTestContext& c, ui16 number);
// WRITE: the data stays buffered for the write delay time (10, 30, 50, 70 s) and is flushed after it.
i16 FlushWriteDelay(const SubTestContext& c, ui16 number);
// READ ATTRIBUTE does not flush.
i16 FlushReadAttribute(const SubTestContext& c, ui16 number);
// REWIND with IMMED returns within 6.2 s from after 2 GB of data; without it takes longer.
i16 RewindImmediate(const SubTestContext& c, ui16 number);
// UNLOAD, HOLD and LOAD with and without IMMED.
i16 LoadImmediate(const SubTestContext& c, ui16 number);
// A long ERASE with IMMED returns within 1.25 s; its time is reported.
i16 EraseImmediate(const SubTestContext& c, ui16 number);

// ---------------------------------------------------------------------------------------------
// Service action and proper LUN.

struct ServiceActionRow {
    Cdb cdb{};                  // byte 1 takes the service action
    ui8 last = 0x1F;            // the walk runs 00 to last
    std::vector<ui8> skipped{}; // values not sent, without a line
    // READ ATTRIBUTE: " - Testing service action %d(0x%02X)" lines, 00-03 tested elsewhere, and
    // 05/24/00 pointing at byte 1 bit 4 in place of 05/20/00.
    bool attributeForm = false;
    Frame frame = Frame::Chained;
};

i16 ServiceAction(const SubTestContext& c, ui16 number, const ServiceActionRow& row);

extern const ServiceActionRow kServiceSetdevid, kServiceRepdevid, kServiceReadattrib;

// READ ATTRIBUTE's proper LUN operating: the command has no LUN field; nothing is sent.
i16 NoLunField(const SubTestContext& c, ui16 number);

// ---------------------------------------------------------------------------------------------
// Allocation length.

i16 ReplunsAllocation(const SubTestContext& c, ui16 number);
i16 InquiryAllocation(const SubTestContext& c, ui16 number);
i16 LogsenseAllocation(const SubTestContext& c, ui16 number);
// Over the test's attribute-list sizer (which works on the same utilities object).
i16 ReadattribAllocation(const SubTestContext& c, ui16 number, attrListSizer& sizer);

// The largest transfer the allocation sweeps ask for: the adapter's limit, and less than the
// tester's 16 MiB buffers.
ui32 SweepLimit();

}  // namespace p3
