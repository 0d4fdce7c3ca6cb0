// The attribute tables of the drive families and the walks over them (shared by `utilities`, its
// VRK-P3 subclass and the attribute-list sizer).
#pragma once

#include <cstddef>

#include "compliance/framework/utilities.h"

namespace zedaz::attributes {

// The identifier that stands for "past the end of the table" and the caller's starting value of a
// walk's first identifier.
constexpr ui32 kPastEnd = 0x10000;

// A table in ascending identifier order.
struct Table {
    const AttributeDesc* entries;
    size_t count;

    const AttributeDesc* find(ui32 id) const;
    // The entry of the smallest identifier at or above id, or null.
    const AttributeDesc* atOrAfter(ui32 id) const;
    // The identifier of the entry after the first one at or above id; kPastEnd past the last.
    ui32 next(ui32 id) const;
};

extern const Table kBase;  // the 28 attributes every family reports
extern const Table kHvrk;  // the 40 of the VRK-P3 drives

// The expected size of the attribute list from id to the end: the first step from id uses
// firstStep's identifiers, the lengths and the following identifiers the owner's lookups.
ui32 accumulate(utilities& owner, const Table& firstStep, ui32 id, ui32* total, ui16* count, ui32* first);

// The header of the index-th attribute of a list of listSize bytes, or null when that attribute
// does not lie whole inside the list.
const ui8* find(ui16 index, const ui8* list, ui32 listSize);

}  // namespace zedaz::attributes
