// Medium attribute lists as the compliance framework walks them: READ ATTRIBUTE (values, and the
// attribute list) answered from the input into the simulated tester's read buffer, then every
// attribute found by index (with and without the caller's size), looked up in the family's table,
// and the expected list sizes summed from the identifiers the drive gave; the medium-type check
// reads the MEDIUM TYPE attribute the same way.
//
// Layout: byte 0 bit 0 the VRK-P3 utilities (else VRK-M2), bytes 1-2 the first identifier asked for.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "compliance/framework/utilities.h"
#include "compliance/framework/utilities_family.h"
#include "compliance/framework/zedaz_interface.h"
#include "fuzz/device_common.h"
#include "sim/drive.h"

namespace {

constexpr ui32 kAllocation = 0x2000;

// The callers look attributes up by index, up to the count the family reports (at most 40).
constexpr ui16 kIndices = 64;

void walk(utilities& u, const ui8* list) {
    for (ui16 index = 0; index < kIndices; ++index) {
        const ui8* a = u.FindAttribute(index, list);
        if (!a) break;
        const ui32 id = static_cast<ui32>(a[0]) << 8 | a[1];
        if (const AttributeDesc* d = u.GetAttributeDesc(id)) (void)d->length;
        (void)u.IsKnownAttribute(id);
        (void)u.NextAttributeId(id);
        ui32 total = 0, first = 0x10000;
        ui16 count = 0;
        u.AccumulateAttribute(id, &total, &count, &first);
    }
    for (ui16 index = 0; index < kIndices; ++index)
        if (!u.FindAttribute(index, list, kAllocation)) break;
}

void scenario(const vrkfuzz::Layout& layout, vrkfuzz::UnitSource& units) {
    vrkfuzz::Session session;
    vrkfuzz::KestrelixSession kestrelix;
    vrkfuzz::InstalledStack stack;
    if (vrkfuzz::attachUnits(*stack, units, 1) != 1 || !vrkfuzz::connectFirstDevice()) return;
    vrkfuzz::startTester();
    std::unique_ptr<utilities> u;
    if (layout[0] & 1)
        u = std::make_unique<utilitiesHvrk>();
    else
        u = std::make_unique<utilitiesM2>();
    attrListSizer sizer(u.get());
    for (ui8 serviceAction : {0x00, 0x01}) {
        try {
            dmarst("A");
            cdb16(0x8C, serviceAction, 0, 0, 0, 0, 0, 0, layout[1], layout[2], 0, 0, kAllocation >> 8 & 0xFF,
                  kAllocation & 0xFF, 0, 0);
        } catch (CUserException* e) {
            e->Delete();
            continue;
        }
        const ui8* list = sim_state().rd_base;
        if (serviceAction == 0) {
            walk(*u, list);
        } else {
            // The attribute list: two bytes per identifier after the header, as far as the drive
            // returned them.
            const ui32 n = static_cast<ui32>(list[0]) << 24 | list[1] << 16 | list[2] << 8 | list[3];
            const ui32 returned = std::min(get_f_stats("BR"), kAllocation);
            for (ui32 at = 4; at + 1 < 4 + n && at + 1 < returned; at += 2) {
                ui32 total = 0, first = 0x10000;
                ui16 count = 0;
                sizer.SumLengths(static_cast<ui32>(list[at]) << 8 | list[at + 1], &total, &count, &first);
            }
        }
    }
    try {
        u->VerifyMediaDensity(60000, 20009);
    } catch (CUserException* e) {
        e->Delete();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vrkfuzz::recordSeedsIfAsked(scenario, {{"m2", {0, 0, 0}, {"VRK-M2"}},
                                           {"p3", {1, 0, 0}, {"VRK-P3"}},
                                           {"m2-from-0400", {0, 0x04, 0x00}, {"VRK-M2"}},
                                           {"hvrk600", {1, 0x02, 0x00}, {"HVRK600"}}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vrkfuzz::runScenario(scenario, data, size);
    return 0;
}
