// Medium attributes of the utility object: the table of the medium auxiliary memory attributes the
// drive family supports, the lookups over it, the expected size of an attribute list and the walk
// over a list the drive returned.
#include <cstdint>
#include <optional>
#include <utility>

#include "compliance/framework/utilities.h"
#include "compliance/framework/utilities_attributes.h"
#include "compliance/framework/zedaz_interface.h"

namespace {

// The default values: zeros, as long as the longest entry.
const ui8 kZeros[0x10000] = {};

constexpr ui8 kBinary = 0x80;  // read-only, binary
constexpr ui8 kAscii = 0x81;   // read-only, ASCII

}  // namespace

const AttributeDesc attributeTable[kAttributeCount + 1] = {
    {0x0000, kBinary, 8, kZeros},   // REMAINING CAPACITY IN PARTITION
    {0x0001, kBinary, 8, kZeros},   // MAXIMUM CAPACITY IN PARTITION
    {0x0002, kBinary, 8, kZeros},   // TAPEALERT FLAGS
    {0x0003, kBinary, 8, kZeros},   // LOAD COUNT
    {0x0004, kBinary, 8, kZeros},   // MAM SPACE REMAINING
    {0x0005, kAscii, 8, kZeros},    // ASSIGNING ORGANIZATION
    {0x0006, kBinary, 1, kZeros},   // FORMATTED DENSITY CODE
    {0x0007, kBinary, 2, kZeros},   // INITIALIZATION COUNT
    {0x020A, kAscii, 40, kZeros},   // DEVICE VENDOR/SERIAL NUMBER AT LAST LOAD
    {0x020B, kAscii, 40, kZeros},   // ... AT LOAD-1
    {0x020C, kAscii, 40, kZeros},   // ... AT LOAD-2
    {0x020D, kAscii, 40, kZeros},   // ... AT LOAD-3
    {0x0220, kBinary, 8, kZeros},   // TOTAL MBYTES WRITTEN IN MEDIUM LIFE
    {0x0221, kBinary, 8, kZeros},   // TOTAL MBYTES READ IN MEDIUM LIFE
    {0x0222, kBinary, 8, kZeros},   // TOTAL MBYTES WRITTEN IN CURRENT/LAST LOAD
    {0x0223, kBinary, 8, kZeros},   // TOTAL MBYTES READ IN CURRENT/LAST LOAD
    {0x0340, kBinary, 90, kZeros},  // MEDIUM USAGE HISTORY
    {0x0341, kBinary, 60, kZeros},  // PARTITION USAGE HISTORY
    {0x0400, kAscii, 8, kZeros},    // MEDIUM MANUFACTURER
    {0x0401, kAscii, 32, kZeros},   // MEDIUM SERIAL NUMBER
    {0x0402, kBinary, 4, kZeros},   // MEDIUM LENGTH
    {0x0403, kBinary, 4, kZeros},   // MEDIUM WIDTH
    {0x0404, kAscii, 8, kZeros},    // ASSIGNING ORGANIZATION
    {0x0405, kBinary, 1, kZeros},   // MEDIUM DENSITY CODE
    {0x0406, kAscii, 8, kZeros},    // MEDIUM MANUFACTURE DATE
    {0x0407, kBinary, 8, kZeros},   // MAM CAPACITY
    {0x0408, kBinary, 1, kZeros},   // MEDIUM TYPE
    {0x0409, kBinary, 2, kZeros},   // MEDIUM TYPE INFORMATION
    {0xFFFF, 0xFF, 0xFFFE, kZeros},  // end of the table; no lookup reaches it
};

namespace zedaz::attributes {

namespace {

// The VRK-P3 drives add the volume identifier and the host-written attributes.
const AttributeDesc kHvrkTable[] = {
    {0x0000, kBinary, 8, kZeros},   {0x0001, kBinary, 8, kZeros},  {0x0002, kBinary, 8, kZeros},
    {0x0003, kBinary, 8, kZeros},   {0x0004, kBinary, 8, kZeros},  {0x0005, kAscii, 8, kZeros},
    {0x0006, kBinary, 1, kZeros},   {0x0007, kBinary, 2, kZeros},
    {0x0008, kAscii, 32, kZeros},   // VOLUME IDENTIFIER
    {0x020A, kAscii, 40, kZeros},   {0x020B, kAscii, 40, kZeros},  {0x020C, kAscii, 40, kZeros},
    {0x020D, kAscii, 40, kZeros},   {0x0220, kBinary, 8, kZeros},  {0x0221, kBinary, 8, kZeros},
    {0x0222, kBinary, 8, kZeros},   {0x0223, kBinary, 8, kZeros},  {0x0340, kBinary, 90, kZeros},
    {0x0341, kBinary, 60, kZeros},  {0x0400, kAscii, 8, kZeros},   {0x0401, kAscii, 32, kZeros},
    {0x0402, kBinary, 4, kZeros},   {0x0403, kBinary, 4, kZeros},  {0x0404, kAscii, 8, kZeros},
    {0x0405, kBinary, 1, kZeros},   {0x0406, kAscii, 8, kZeros},   {0x0407, kBinary, 8, kZeros},
    {0x0408, kBinary, 1, kZeros},   {0x0409, kBinary, 2, kZeros},
    {0x0800, 0x01, 8, kZeros},    // APPLICATION VENDOR
    {0x0801, 0x01, 32, kZeros},   // APPLICATION NAME
    {0x0802, 0x01, 8, kZeros},    // APPLICATION VERSION
    {0x0803, 0x02, 160, kZeros},  // USER MEDIUM TEXT LABEL
    {0x0804, 0x01, 12, kZeros},   // DATE AND TIME LAST WRITTEN
    {0x0805, 0x00, 1, kZeros},    // TEXT LOCALIZATION IDENTIFIER
    {0x0806, 0x01, 32, kZeros},   // BARCODE
    {0x0807, 0x02, 80, kZeros},   // OWNING HOST TEXTUAL NAME
    {0x0808, 0x02, 160, kZeros},  // MEDIA POOL
    {0x0809, 0x01, 16, kZeros},   // PARTITION USER TEXT LABEL
    {0x080A, 0x00, 1, kZeros},    // LOAD/UNLOAD AT PARTITION
};

}  // namespace

const Table kBase = {attributeTable, kAttributeCount};
const Table kHvrk = {kHvrkTable, sizeof kHvrkTable / sizeof kHvrkTable[0]};

const AttributeDesc* Table::find(ui32 id) const {
    for (size_t i = 0; i < count; ++i)
        if (entries[i].id == id) return &entries[i];
    return nullptr;
}

const AttributeDesc* Table::atOrAfter(ui32 id) const {
    for (size_t i = 0; i < count; ++i)
        if (entries[i].id >= id) return &entries[i];
    return nullptr;
}

ui32 Table::next(ui32 id) const {
    const AttributeDesc* e = atOrAfter(id);
    if (!e || e + 1 == entries + count) return kPastEnd;
    return e[1].id;
}

ui32 accumulate(utilities& owner, const Table& firstStep, ui32 id, ui32* total, ui16* count, ui32* first) {
    ui32 current = id;
    for (;;) {
        const AttributeDesc* k = firstStep.atOrAfter(current);
        if (!k) return current;
        if (*first == kPastEnd) {
            *first = k->id;
            *total += 4;  // the list header
        }
        const AttributeDesc* d = owner.GetAttributeDesc(k->id);
        *count += 1;
        *total += 5 + (d ? d->length : 0u);
        const ui32 next = owner.NextAttributeId(k->id);
        // A table out of order would walk back: the walk ends there.
        if (next <= k->id) return next;
        current = next;
    }
}

const ui8* find(ui16 index, const ui8* list, ui32 listSize) {
    if (!list) return nullptr;
    // The 4-byte list header, then per attribute a 5-byte header and the value; every length comes
    // from the drive, so each step must stay inside the list.
    uint64_t at = 4;
    auto lengthAt = [&](uint64_t header) { return (static_cast<ui32>(list[header + 3]) << 8) | list[header + 4]; };
    for (ui16 i = 0;; ++i) {
        if (at + 5 > listSize) return nullptr;
        const uint64_t end = at + 5 + lengthAt(at);
        if (end > listSize) return nullptr;
        if (i == index) return list + at;
        at = end;
    }
}

}  // namespace zedaz::attributes

using namespace zedaz::attributes;

ui32 utilities::AccumulateAttribute(ui32 id, ui32* total, ui16* count, ui32* first) {
    return accumulate(*this, kBase, id, total, count, first);
}

ui32 utilities::NextAttributeId(ui32 id) { return kBase.next(id); }

const AttributeDesc* utilities::GetAttributeDesc(ui32 id) { return kBase.find(id); }

bool utilities::IsKnownAttribute(ui32 id) { return kBase.find(id) != nullptr; }

const ui8* utilities::FindAttribute(ui16 index, const ui8* list, ui32 listSize) {
    return zedaz::attributes::find(index, list, listSize);
}

namespace {

// The bytes from p to the end of the simulated tester's buffer that holds p, or none when p lies in
// no buffer of the tester.
std::optional<ui32> roomInTesterBuffer(const ui8* p) {
    const SimCardState& s = sim_state();
    const auto at = reinterpret_cast<uintptr_t>(p);
    for (auto [base, size] : {std::pair{s.wrt_base, s.bufsz}, std::pair{s.rd_base, s.bufsz},
                              std::pair{s.sense_buf, ZEDAZ_SENSE_SIZE}}) {
        const auto first = reinterpret_cast<uintptr_t>(base);
        if (at >= first && at < first + size) return static_cast<ui32>(first + size - at);
    }
    return std::nullopt;
}

}  // namespace

const ui8* utilities::FindAttribute(ui16 index, const ui8* list) {
    if (!list) return nullptr;
    const std::optional<ui32> room = roomInTesterBuffer(list);
    if (room && *room < 4) return nullptr;
    // The list header counts the bytes that follow it; that count comes from the drive as well, so
    // a list in the tester's buffer is also held to the buffer's end.
    const uint64_t stated = 4 + ((static_cast<uint64_t>(list[0]) << 24) | (list[1] << 16) | (list[2] << 8) | list[3]);
    uint64_t size = stated;
    if (room && *room < size) size = *room;
    return FindAttribute(index, list, static_cast<ui32>(size < 0xFFFFFFFFu ? size : 0xFFFFFFFFu));
}
