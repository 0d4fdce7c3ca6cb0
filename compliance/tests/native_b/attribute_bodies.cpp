/*
 * Tests commands that read the attributes kept in a cartridge's memory, with one set of bodies for
 * a 16-byte and a 12-byte command whose field offsets come from a Command. A body fills a Fields,
 * Command::Read turns it into a CDB, and the reply is checked in the "R" buffer or copied out by
 * ReadAll. What the drive should return comes from the utilities' attribute table, through
 * AccumulateAttribute, NextAttributeId and GetAttributeDesc. The load and degauss bodies walk such
 * copies attribute by attribute and judge the values by id. The buffer is shared by all commands,
 * so a reply must be checked before the next read replaces it. AttributeReadTest at the end binds
 * the bodies to numbered sub-tests.
 */
#include "compliance/tests/native_b/attribute_bodies.h"

#include <cstring>
#include <string>

#include "compliance/tests/native_a/tape_steps.h"

namespace attr {

namespace {

constexpr ui32 kBlock = 65536;

ui8 byteOf(ui32 v, int shift) { return static_cast<ui8>(v >> shift); }

// Multi-byte CDB fields go out high byte first, so 0x0407 at byte 8 gives c[8] = 0x04 and c[9] =
// 0x07.
void put16(Cdb& c, ui8 at, ui32 v) {
    c[at] = byteOf(v, 8);
    c[at + 1] = byteOf(v, 0);
}
void put32(Cdb& c, ui8 at, ui32 v) {
    c[at] = byteOf(v, 24);
    c[at + 1] = byteOf(v, 16);
    c[at + 2] = byteOf(v, 8);
    c[at + 3] = byteOf(v, 0);
}


// The four lines that announce what an attribute read must return.
void announce(ui32 start, ui32 total, ui16 count, ui32 first, const char* lengthLine) {
    log_msg(" - 1st attribute ID = %d (0x%04X)", start, start);
    log_msg(lengthLine, total, total);
    log_msg(" - Expecting %d attribute(s) to be returned", count);
    log_msg(" - Expecting attribute ID 0x%04X to be first", first);
}

// Compares from offset 0 of the reply and logs each byte that differs with its offset; bytes past
// the list are not looked at.
void expectBytes(Steps& s, std::initializer_list<ui8> expected) {
    ui32 at = 0;
    for (ui8 e : expected) {
        const ui8 got = get_byte("R", at);
        if (got != e) {
            log_msg(" - Validating parameter data byte #%d = 0x%02X", at, e);
            log_msg(" - Drive is reporting = 0x%02X", got);
            s.fail();
        }
        ++at;
    }
}

// The sweeps of the list service actions: the command moves `moved` bytes whatever the field holds.
void sweep(Steps& s, const Command& c, Fields f, ui32 moved, ui8 Fields::*field, const char* line) {
    // `f` is the field set of a read that already succeeded, and each pass changes one member of a
    // fresh copy, so a failure can be put down to that field alone. Values 0 to 254 are sent.
    for (ui32 v = 0; v <= 254; ++v) {
        log_msg(line, v, v);
        Fields g = f;
        g.*field = static_cast<ui8>(v);
        dmarst("A");
        s.pass(SendCdb(c.Read(g)));
        s.received(moved);
    }
}
void sweepFirstId(Steps& s, const Command& c, Fields f, ui32 moved, const char* line) {
    // Walks a single set bit through the 16-bit id: 1, 2, 4 up to 0x8000, sixteen commands. The
    // counter has to be wider than 16 bits, since a ui16 would wrap from 0x8000 to 0 and the loop
    // would not end.
    for (ui32 id = 1; id <= 0x8000; id <<= 1) {
        log_msg(line, id, id);
        Fields g = f;
        g.firstId = static_cast<ui16>(id);
        dmarst("A");
        s.pass(SendCdb(c.Read(g)));
        s.received(moved);
    }
}

// Checks of the attribute data bytes of a values read: available data and the header walk; only
// bytes below `limit` are looked at. The walk stops at the first header that does not lie below the
// limit whole, or (lastPartial) after it, its bytes below the limit checked.
void checkValues(Steps& s, ui32 total, ui32 first, ui32 limit, bool lastPartial = false) {
    utilities* u = s.ctx.utils;
    // Bytes at or past the limit are skipped and not failed, which lets one walk serve both full
    // and cut-off replies.
    auto check = [&](ui32 at, ui8 want, const char* what) {
        if (at >= limit) return;
        const ui8 got = get_byte("R", at);
        if (got == want) return;
        log_msg("%s", what);
        log_msg(" - Buffer offset = 0x%04X", at);
        log_msg(" - Byte in buffer 0x%02X != byte expected 0x%02X", got, want);
        s.fail();
    };
    // The available-data field counts what follows it, so it is the total less its own 4 bytes,
    // and it must stay so when the allocation length cuts the reply short. A total of 17 is
    // expected as 00 00 00 0D.
    for (ui32 k = 0; k < 4; ++k) check(k, byteOf(total - 4, 24 - 8 * static_cast<int>(k)), " - Attribute available data is incorrect");
    ui32 offset = 4;
    // 0x10000 lies one above the largest 16-bit id and marks the end of the walk. `first` starts
    // with the same value in the callers, so a start id with nothing to return leads to no pass at
    // all.
    for (ui32 id = first; id != 0x10000; id = u->NextAttributeId(id)) {
        if (!lastPartial && limit < offset + 4) break;
        log_msg(" - Verifing attribute ID = 0x%04X", id);
        const AttributeDesc* d = u->GetAttributeDesc(id);
        // An id without a description has no known length, so the place of the next header can't
        // be worked out.
        if (!d) break;
        check(offset, byteOf(id, 8), " - Attribute ID's MSB is incorrect");
        check(offset + 1, byteOf(id, 0), " - Attribute ID's LSB is incorrect");
        // Only bit 7 and the two lowest bits of the table's header byte are expected; the mask
        // clears bits 2 to 6, so the drive must return those as zero.
        check(offset + 2, static_cast<ui8>(d->header & 0x83), " - Attribute bitfield is incorrect");
        check(offset + 3, byteOf(d->length, 8), " - Attribute length's MSB is incorrect");
        check(offset + 4, byteOf(d->length, 0), " - Attribute length's LSB is incorrect");
        if (lastPartial && limit < offset + 4) break;
        // A header is 5 bytes: two of id, one of flags, two of length. An attribute of 8 bytes at
        // offset 4 puts the next header at 17.
        offset += d->length + 5u;
    }
}

// Does no bounds check, so call it only for a range that Copy::At has accepted. A length of zero
// counts as printable.
bool printable(const utilities* u, const Copy& c, ui32 at, ui16 length) {
    for (ui32 i = 0; i < length; ++i)
        if (!const_cast<utilities*>(u)->IsPrintable(static_cast<char>(c.bytes[at + i]))) return false;
    return true;
}

// The length has to match exactly, trailing blanks included; testing it first also keeps memcmp
// inside the attribute.
bool textIs(const Copy& c, ui32 at, ui16 length, const char* text) {
    const size_t n = std::strlen(text);
    if (length != n) return false;
    return std::memcmp(c.bytes.data() + at, text, n) == 0;
}

const char* const kCounterNames[15] = {
    "Current amount of data written", "Current write retries count", "Current amount of data read",
    "Current read retries count",     "Previous amount of data written", "Previous write retries count",
    "Previous amount of data read",   "Previous read retries count", "Total amount of data written",
    "Total write retries count",      "Total amount of read",         "Total read retries count",
    "Load Count",                     "Total change partition count", "Total partition init count"};

// A null pointer or an empty copy is passed over, so it can be called from an error path at
// whatever point the reads had got to.
void dumpCopies(Steps& s, const Copy* a, const char* ta, const Copy* b, const char* tb) {
    if (a && !a->bytes.empty())
        s.ctx.utils->DumpUserBuffer(a->bytes.data(), ta, 0, static_cast<ui32>(a->bytes.size()));
    if (b && !b->bytes.empty())
        s.ctx.utils->DumpUserBuffer(b->bytes.data(), tb, 0, static_cast<ui32>(b->bytes.size()));
}

// After a read of odd `length` over a bridge that moves even counts: that read came back one byte
// short, and one more (read(length + 1)) brings an even count whose last byte is the pad byte 0;
// the counts are checked when `counted`. A pad byte that is not 0 is reported, not failed.
template <class Read>
void roundedReads(Steps& s, Read read, ui32 length, bool counted) {
    // Example with length 17: the read already made must have brought 16 bytes, and read(18) then
    // brings an even count that holds all 17 bytes plus the pad. That second read is made even
    // when the counts aren't checked, because the caller goes on to inspect the bytes up to the
    // odd length.
    if (counted) {
        log_msg(" - Verify that the alloc. length was rounded down");
        const ui32 got = get_f_stats("BR");
        if (got != length - 1) {
            log_msg(" - Allocation Length not rounded down to %d (0x%04X)", length - 1, length - 1);
            log_msg(" - Received %d (0x%04X) bytes instead", got, got);
            s.fail();
        }
    }
    read(length + 1);
    if (!counted) return;
    log_msg(" - Verify we got back an even number of bytes");
    const ui32 got = get_f_stats("BR");
    if (got & 1) {
        log_msg(" - Receive odd # of bytes: %d, and expected an even amount", got);
        s.fail();
    }
    log_msg(" - Verify that the last padded byte is a NULL terminator");
    // Testing for got > 0 keeps got - 1 from wrapping round to a huge offset when nothing was
    // received.
    if (got > 0 && get_byte("R", got - 1) != 0)
        log_msg(" - The padded byte #%d (0x%04X) is not NULL terminator", got - 1, got - 1);
}

// The unload (LOAD/UNLOAD with the load bit clear) gets its own longer limit. The drive must then
// stop being busy before the wait for the medium starts, and commands that need the tape can
// follow only after that wait.
void unloadAndReload(Steps& s) {
    s.options(kGood, 240);
    s.pass(cdb6(0x1B, 0, 0, 0, 0, 0));
    s.options(kGood);
    s.pass(s.ctx.utils->SleepWhileBusy());
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 20001) != 1);
}

}  // namespace

// `i` must lie in 0 to 14, as the name table is indexed unchecked. The medium and partition
// histories share the names except for 13 and 14, which are totals only for the medium.
std::string CounterLine(bool medium, int i) {
    std::string name = kCounterNames[i];
    if (!medium && i == 13) name = "Change partition count";
    if (!medium && i == 14) name = "Partition init count";
    return std::string(medium ? " - Medium Usage History : " : " - Partition Usage History : ") + name;
}

// Takes the same counter from before and after the load changes. Both copies are read straight
// after a reload, so the current amounts (0 and 2) must be zero in each; 4, 6, 8, 10 and 12 must
// have risen; 13 must be zero in both. The remaining indexes, the retry counts and 14, depend on
// things the test doesn't control and are only logged.
void CheckUsageCounter(Steps& s, int i, ui32 orig, ui32 changed) {
    switch (i) {
        case 0:
        case 2:
            if (orig != 0 || changed != 0) {
                log_msg(" - Previous sub-attribute was not reset");
                log_msg(" - (Orig. value: 0x%08X, changed value: 0x%08X) != 0x00", orig, changed);
                s.fail();
            }
            break;
        case 4:
        case 6:
        case 8:
        case 10:
        case 12:
            if (!(orig < changed)) {
                log_msg(" - Sub-attribute is not reporting expected results");
                log_msg(" - Orig. value: 0x%08X <= changed value: 0x%08X", orig, changed);
                s.fail();
            }
            break;
        case 13:
            if (orig != 0 || changed != 0) {
                log_msg(" - Sub-attribute is not reporting expected results");
                log_msg(" - Orig. value: 0x%08X is not const/correct: 0x%08X", orig, 0);
                s.fail();
            }
            break;
        default: log_msg(" - Cannot reliably test this parameter");
    }
}

// Builds the CDB from offsets held in the Command, which is why no body needs to know which of the
// two commands it is testing. The allocation length takes four bytes and the first id two.
Cdb Command::Read(const Fields& f) const {
    Cdb c{length, {readOpcode}};
    c[1] = f.serviceAction;
    c[volumeByte] = f.volume;
    c[partitionByte] = f.partition;
    put16(c, firstIdByte, f.firstId);
    put32(c, allocationByte, f.allocation);
    c.control() = f.control;
    return c;
}

Cdb Command::Write(ui32 listLength) const {
    Cdb c{length, {writeOpcode}};
    put32(c, writeLengthByte, listLength);
    return c;
}

// The same fields sit at different places. The 16-byte command has volume at byte 5, partition at
// 7, first id at 8 and allocation length at 10; the 12-byte one has them at 2, 3, 4 and 6. The
// last value says whether the sense data is expected to point at a refused field.
const Command kReadAttribute{0x8C, 0x8D, 16, 5, 7, 8, 10, 10, true};
const Command kVendorAttribute{0xCC, 0xCD, 12, 2, 3, 4, 6, 6, false};

// Describes the attribute read to the shared generic tests: a CDB with default fields, no LUN bits
// in it, and buffered write data that must survive the command. The row is returned by value, so a
// caller can add to its own copy, as ReservedFields does with the reserved bits.
generic::Row GenericRow(const Command& c, generic::Stub stub, ui8 stubFirst) {
    generic::Row row;
    row.cdb = c.Read({});
    row.noLunBits = true;
    row.lunLoop = false;
    row.noSksv = !c.fieldPointers;
    row.linked = {stub, stubFirst};
    row.flush = {generic::Flush::MustNot};
    row.reservedTexts.fail = " - Failed validation of reserved fields test";
    return row;
}

// Expects a refusal with illegal request, invalid field in CDB. The status expectation goes back
// to kGood straight after the command, so callers are left with kGood. `byte` and `bit` name the
// top bit of the bad field and count only for a command that reports field pointers.
void Refused(Steps& s, const Command& c, const Fields& f, ui8 byte, ui8 bit) {
    s.options(kCheckCondition);
    s.pass(SendCdb(c.Read(f)));
    s.options(kGood);
    s.sense(0x05, 0x2400);
    if (c.fieldPointers) s.fieldPointer(byte, bit);
    else s.noSksv();
}

// Offsets count from the first attribute header, as the copy lacks the 4-byte available-data
// field. True means the header and the whole value lie inside the copy: a value of 8 bytes at
// offset 0 needs 13 bytes. If the header itself doesn't fit, `id` and `length` are left untouched;
// if only the value is cut off, they are set although the result is false.
bool Copy::At(ui32 offset, ui16* id, ui16* length) const {
    if (offset + 5 > bytes.size()) return false;
    *id = static_cast<ui16>(bytes[offset] << 8 | bytes[offset + 1]);
    *length = static_cast<ui16>(bytes[offset + 3] << 8 | bytes[offset + 4]);
    return offset + 5u + *length <= bytes.size();
}

// Returns the last four bytes of a big-endian value, or all of a shorter one; a length of zero
// gives 0. For a 6-byte counter at 10 it reads bytes 12 to 15, so the upper two bytes play no
// part. The range must have been accepted by At first.
ui32 Copy::Low32(ui32 at, ui16 length) const {
    const ui32 from = length > 4 ? at + length - 4 : at;
    ui32 v = 0;
    for (ui32 i = from; i < at + length; ++i) v = v << 8 | bytes[i];
    return v;
}

// Asks for exactly the number of bytes the attribute table predicts from `start` on. `*total`
// receives that prediction, not the count the drive returned, so a short reply shows up as a copy
// that is too small for the walk.
Copy ReadAll(Steps& s, const Command& c, ui32 start, ui32* total, bool say) {
    ui32 t = 0, first = 0x10000;
    ui16 count = 0;
    s.ctx.utils->AccumulateAttribute(start, &t, &count, &first);
    if (say) announce(start, t, count, first, " - Total expected allocation length = %d (0x%04X)");
    dmarst("A");
    Fields f;
    f.firstId = static_cast<ui16>(start);
    f.allocation = t;
    s.pass(SendCdb(c.Read(f)));
    Copy copy;
    // What the drive returned after its available-data field, and no more.
    const ui32 got = get_f_stats("BR");
    // Uses the smaller of the received and the expected count, then takes off the 4-byte field.
    // With 17 expected, a full reply leaves 13 bytes and a reply of 10 leaves 6; at 4 or fewer the
    // copy stays empty and the subtraction can't wrap.
    const ui32 n = (got < t ? got : t) > 4 ? (got < t ? got : t) - 4 : 0;
    copy.bytes.resize(n);
    for (ui32 i = 0; i < n; ++i) copy.bytes[i] = get_byte("R", 4 + i);
    *total = t;
    return copy;
}

void Unexpected(Steps& s, ui32 offset, ui32 id) {
    log_msg(" - Encountered an attibute not expected when verifing data");
    log_msg(" - Buffer offset into returned data: %d(0x%04X)", offset, offset);
    log_msg(" - Bad attribute is: 0x%08X", id);
    s.fail();
}

// ---------------------------------------------------------------------------------------------

void ServiceActionBody(Steps& s, const Command& c) {
    for (ui8 sa = 0; sa <= 30; ++sa) {
        log_msg(" - Testing service action %d(0x%02X)", sa, sa);
        if (sa <= 3) {
            log_msg(" - Test legal values elsewhere");
            continue;
        }
        Fields f;
        f.serviceAction = sa;
        // The service action fills the low five bits of byte 1, so the field pointer must name bit
        // 4, its highest. Actions 0 to 3 are valid and are exercised by the list and value bodies.
        Refused(s, c, f, 1, 4);
    }
}

void VolumeBody(Steps& s, const Command& c) {
    // The counter is wider than the field because a ui8 could never exceed 255 and the loop would
    // not end.
    for (ui32 v = 0; v <= 255; ++v) {
        log_msg(" - Testing volume number %d(0x%02X)", v, v);
        if (v == 0) {
            log_msg(" - Test legal values elsewhere");
            continue;
        }
        Fields f;
        f.volume = static_cast<ui8>(v);
        Refused(s, c, f, c.volumeByte, 7);
    }
}

void PartitionBody(Steps& s, const Command& c, const char* valueLine) {
    for (ui32 p = 0; p <= 255; ++p) {
        // A null `valueLine` leaves out the line for each value; the commands sent are the same.
        if (valueLine) log_msg(valueLine, p, p);
        if (p == 0) {
            log_msg(" - Test legal values elsewhere");
            continue;
        }
        Fields f;
        f.partition = static_cast<ui8>(p);
        Refused(s, c, f, c.partitionByte, 7);
    }
}

namespace {

// A list service action read under GOOD and its first bytes checked; the fields it was read with.
Fields readList(Steps& s, const Command& c, ui8 action, ui32 allocation, std::initializer_list<ui8> head) {
    s.options(kGood);
    dmarst("A");
    log_msg(" - Verify proper formatted data is returned");
    Fields f;
    f.serviceAction = action;
    f.allocation = allocation;
    s.pass(SendCdb(c.Read(f)));
    expectBytes(s, head);
    return f;
}

}  // namespace

void VolumeListBody(Steps& s, const Command& c) {
    // The expected reply is 2 bytes of data following the length, first volume 0, one volume. For
    // this list the drive must ignore volume, partition and first id, so each sweep still expects
    // 4 bytes.
    const Fields f = readList(s, c, 2, 4, {0x00, 0x02, 0x00, 0x01});
    sweep(s, c, f, 4, &Fields::volume, " - Verify volume # is ignored, testing %d(0x%02X)");
    sweep(s, c, f, 4, &Fields::partition, " - Verify partition # is ignored, testing %d(0x%02X)");
    sweepFirstId(s, c, f, 4, " - Verify 1st attrib. ID # is ignored, testing %d(0x%02X)");
}

void PartitionListBody(Steps& s, const Command& c) {
    const Fields f = readList(s, c, 3, 4, {0x00, 0x02, 0x00, 0x01});
    for (ui32 v = 0; v <= 254; ++v) {
        log_msg(" - Verify volume # is NOT ignored, testing %d(0x%02X)", v, v);
        Fields g = f;
        g.volume = static_cast<ui8>(v);
        // Unlike in the volume list, the volume number counts here: only volume 0 yields the
        // 4-byte list, and 1 to 254 must be refused with a pointer to the volume byte.
        if (v == 0) {
            dmarst("A");
            s.options(kGood);
            s.pass(SendCdb(c.Read(g)));
            s.received(4);
            continue;
        }
        Refused(s, c, g, c.volumeByte, 7);
    }
    s.options(kGood);
    sweep(s, c, f, 4, &Fields::partition, " - Verify partition # is ignored, testing %d(0x%02X)");
    sweepFirstId(s, c, f, 4, " - Verify 1st attrib. ID # is ignored, testing %d(0x%02X)");
}

void AttributeListBody(Steps& s, const Command& c) {
    // 0x38 is 56 bytes, that is 28 ids of two bytes each; with the 4-byte length field this makes
    // the 60 bytes asked for.
    const Fields f = readList(s, c, 1, 60, {0x00, 0x00, 0x00, 0x38});
    ui32 at = 4;
    for (int row = 0; row < kAttributeCount; ++row) {
        if (row == 0) log_msg(" - Verify the device attributes");
        if (row == 18) log_msg(" - Verify the medium attributes");
        const ui16 id = attributeTable[row].id;
        log_msg(" - Verifing attribute 0x%04X", id);
        // `at` moves in the loop header, so the `continue` on a matching byte still steps on to
        // the next one. The ids must arrive high byte first and in table order.
        for (int b = 0; b < 2; ++b, ++at) {
            const ui8 want = byteOf(id, b == 0 ? 8 : 0);
            const ui8 got = get_byte("R", at);
            if (got == want) continue;
            log_msg(" - Validating parameter data byte #%d = 0x%02X", at, want);
            log_msg(" - Drive is reporting = 0x%02X", got);
            s.fail();
        }
    }
    // Comes last because each of its commands reads into the buffer that the id check above relies
    // on.
    sweepFirstId(s, c, f, 60, " - Verify 1st attrib. ID # field is ignored, testing %d(0x%02X)");
}

void AttributeValuesBody(Steps& s, const Command& c) { AttributeValuesBody(s, c, false); }

// Reads from each known id in turn with the exact length the table predicts, so each reply must
// hold that attribute and those after it.
void AttributeValuesBody(Steps& s, const Command& c, bool evenTransfers) {
    s.options(kGood);
    // Transfer counts are judged only when even transfers are in force and the host interface
    // isn't 1; otherwise an odd length is still read again, but its counts are not checked.
    const bool counted = evenTransfers && s.ctx.hostInterface != 1;
    for (ui32 id = 0; id <= 0xFFFF; ++id) {
        if (!s.ctx.utils->IsKnownAttribute(id)) continue;
        dmarst("A");
        ui32 total = 0, first = 0x10000;
        ui16 count = 0;
        s.ctx.utils->AccumulateAttribute(id, &total, &count, &first);
        announce(id, total, count, first, " - Parameter list length = %d (0x%04X)");
        auto read = [&](ui32 length) {
            dmarst("A");
            s.options(kGood);
            Fields f;
            f.firstId = static_cast<ui16>(id);
            f.allocation = length;
            s.pass(SendCdb(c.Read(f)));
        };
        read(total);
        // With an odd total the last byte is missing from the first read. The repeat with total +
        // 1 fetches it, so checkValues can look at everything below `total`.
        if (evenTransfers && (total & 1)) roundedReads(s, read, total, counted);
        checkValues(s, total, first, total);
    }
}

void AllocationLengthBody(Steps& s, const Command& c) { AllocationLengthBody(s, c, AllocationForm{}); }

void AllocationLengthBody(Steps& s, const Command& c, const AllocationForm& form) {
    s.options(kGood);
    const bool counted = form.evenTransfers && s.ctx.hostInterface != 1;
    auto read = [&](ui32 id, ui32 length) {
        dmarst("A");
        s.options(kGood);
        Fields f;
        f.firstId = static_cast<ui16>(id);
        f.allocation = length;
        s.pass(SendCdb(c.Read(f)));
    };
    for (ui32 id = 0; id <= 0xFFFF; ++id) {
        if (!s.ctx.utils->IsKnownAttribute(id)) continue;
        ui32 total = 0, first = 0x10000;
        ui16 count = 0;
        s.ctx.utils->AccumulateAttribute(id, &total, &count, &first);
        announce(id, total, count, first, form.lengthLine);
        // Eight lengths around the true size: for a total of 17 they run from 13 to 20. The short
        // ones must cut the data without changing the available-data field, and the long ones must
        // not change the content.
        for (ui32 length = total - 4; length <= total + 3; ++length) {
            read(id, length);
            if (form.evenTransfers && (length & 1))
                roundedReads(s, [&](ui32 n) { read(id, n); }, length, counted);
            // The limit is the length asked for, so bytes beyond a shortened reply aren't
            // compared.
            checkValues(s, total, first, length, form.evenTransfers);
        }
    }
}

void UnsupportedAttributeBody(Steps& s, const Command& c) {
    s.options(kGood);
    // Samples every 25th id from 0 to 65525 and leaves out the known ones. Each must be refused
    // with a pointer to the top bit of the first-id field, not answered with the next attribute
    // that exists.
    for (ui32 id = 0; id <= 65525; id += 25) {
        if (s.ctx.utils->IsKnownAttribute(id)) continue;
        log_msg(" - 1st attribute ID = %d (0x%04X)", id, id);
        Fields f;
        f.firstId = static_cast<ui16>(id);
        f.allocation = 256;
        Refused(s, c, f, c.firstIdByte, 7);
    }
}

namespace {

// The check of one attribute of the device (sub-test 15) or medium (16) walk, original and changed.
void checkChange(Steps& s, const Copy& o, const Copy& n, ui32 at, ui16 id, ui16 length) {
    utilities* u = s.ctx.utils;
    const ui32 v = at + 5;
    const ui32 a = o.Low32(v, length), b = n.Low32(v, length);
    auto fail2 = [&](const char* first, const char* second, ui32 x, ui32 y) {
        log_msg(first, id);
        log_msg(second, x, y);
        s.fail();
    };
    // Both copies are held against the wanted value and not just against each other, so a value
    // that is steady but wrong fails as well.
    auto constant = [&](const char* first, ui32 want) {
        if (a != want || b != want) fail2(first, " - Orig. value: 0x%08X is not const/correct: 0x%08X", a, want);
    };
    auto ascii = [&] {
        if (!printable(u, o, v, length) || !printable(u, n, v, length)) {
            log_msg(" - Attribute ID 0x%04X has non ASCII value", id);
            s.fail();
        }
    };
    auto maker = [&] {
        if (textIs(o, v, length, "MORVALE ") && textIs(n, v, length, "MORVALE ")) return;
        log_msg(" - Attribute ID 0x%04X has incorrect ASCII value", id);
        log_msg(" - Comparing string to: \"%s\"", "MORVALE ");
        s.fail();
    };
    switch (id) {
        case 0x0000:
            // Writing data must make this value fall; equality fails too.
            if (!(b < a)) fail2(" - Attribute ID 0x%04X did not change", " - Orig. value: 0x%08X >= changed value: 0x%08X", a, b);
            return;
        case 0x0001: return constant(" - Attribute ID 0x%04X changed", 160000);
        case 0x0002: return;
        case 0x0003:
        case 0x0220:
        case 0x0221:
            // These must grow strictly between the two reads, which the writes, reads and reloads
            // in LoadChangesBody bring about.
            if (!(a < b))
                fail2(" - Attribute ID 0x%04X did not change appropriately",
                      " - Orig. value: 0x%08X >= changed value: 0x%08X", a, b);
            return;
        case 0x0004: return constant(" - Attribute ID 0x%04X changed", 0);
        case 0x0005: return maker();
        case 0x0006: return constant(" - Attribute ID 0x%04X incorrect or changed", 0x51);
        case 0x0007:
            if (a != 1 || b != 1) fail2(" - Attribute ID 0x%04X changed", " - Orig. value: 0x%02X is not const/correct: 0x%02X", a, 1);
            return;
        case 0x020A:
        case 0x020B:
        case 0x020C:
        case 0x020D: return ascii();
        case 0x0222:
        case 0x0223:
            if (a != b) fail2(" - Attribute ID 0x%04X changed", " - Orig. value: 0x%08X != changed value: 0x%08X", a, b);
            return;
        case 0x0340:
        case 0x0341: {
            const bool medium = id == 0x0340;
            // The value is a packed array of 15 counters, 6 bytes wide for 0x0340 and 4 for
            // 0x0341. Counter 12 starts at v + 72 in the first and at v + 48 in the second.
            const ui16 width = medium ? 6 : 4;
            for (int i = 0; i < 15; ++i) {
                log_msg("%s", CounterLine(medium, i).c_str());
                CheckUsageCounter(s, i, o.Low32(v + i * width, width), n.Low32(v + i * width, width));
            }
            return;
        }
        case 0x0400:
        case 0x0401:
        case 0x0406: return ascii();
        case 0x0402: return constant(" - Attribute ID 0x%04X incorrect or changed", 1700);
        case 0x0403:
            if (a != 127 || b != 127) {
                log_msg(" - Attribute ID 0x%04X incorrect or changed", id);
                log_msg(" - Orig. value: 0x%08X, changed value: 0x%08X is not const/correct: 0x%08X", a, b, 127);
                s.fail();
            }
            return;
        case 0x0404: return maker();
        case 0x0405: return constant(" - Attribute ID 0x%04X incorrect or changed", 0x51);
        case 0x0407:
        case 0x0408:
        case 0x0409: return constant(" - Attribute ID 0x%04X incorrect or changed", 0);
        default: Unexpected(s, at, id);
    }
}

// The check of one attribute of a degaussed cartridge.
void checkDegaussed(Steps& s, const Copy& o, ui32 at, ui16 id, ui16 length, bool device) {
    utilities* u = s.ctx.utils;
    const ui32 v = at + 5;
    const ui32 a = o.Low32(v, length);
    auto wrong = [&](const char* form, ui32 want) {
        log_msg(" - Attribute ID 0x%04X has incorrect value ", id);
        log_msg(form, a, want);
        s.fail();
    };
    auto equal = [&](ui32 want, const char* form = " - Orig. value: 0x%08X != 0x%08X") {
        if (a != want) wrong(form, want);
    };
    auto ascii = [&] {
        if (printable(u, o, v, length)) return;
        log_msg(" - Attribute ID 0x%04X has non ASCII value", id);
        s.fail();
    };
    auto maker = [&] {
        if (textIs(o, v, length, "MORVALE ")) return;
        log_msg(" - Attribute ID 0x%04X has incorrect ASCII value", id);
        log_msg(" - Comparing string to: \"%s\"", "MORVALE ");
        s.fail();
    };
    if (device) {
        switch (id) {
            case 0x0000:
                if (!(a > 153600)) wrong(" - Orig. value: 0x%08X < 0x%08X", 153600);
                return;
            case 0x0001: return equal(160000);
            case 0x0002: return;
            case 0x0003: return equal(1);
            case 0x0004: return equal(0);
            case 0x0005: return maker();
            case 0x0006: return equal(0x51);
            case 0x0007: return equal(0);
            case 0x020A:
            case 0x020B:
            case 0x020C:
            case 0x020D: return ascii();
            case 0x0220:
            case 0x0221:
            case 0x0222:
            case 0x0223: return equal(0);
            case 0x0340:
            case 0x0341: {
                const bool medium = id == 0x0340;
                const ui16 width = medium ? 6 : 4;
                for (int i = 0; i < 15; ++i) {
                    log_msg("%s", CounterLine(medium, i).c_str());
                    // Counter 14 of the partition history is logged but not judged, while the
                    // medium's counter 14 must be zero.
                    if (!medium && i == 14) {
                        log_msg(" - Cannot reliably test this parameter");
                        continue;
                    }
                    const ui32 x = o.Low32(v + i * width, width);
                    // The load count is the one counter expected to be 1, which agrees with the 1
                    // wanted for attribute 0x0003; the others must be zero.
                    const ui32 want = i == 12 ? 1 : 0;
                    if (x == want) continue;
                    log_msg(" - Attribute ID 0x%04X has incorrect value ", id);
                    log_msg(" - Orig. value: 0x%08X != 0x%08X", x, want);
                    s.fail();
                }
                return;
            }
            default: Unexpected(s, at, id);
        }
    }
    switch (id) {
        case 0x0400:
        case 0x0401:
        case 0x0406: return ascii();
        case 0x0402: return equal(1700, " - Orig. value: 0x%08X ! 0x%08X");
        case 0x0403: return equal(127);
        case 0x0404: return maker();
        case 0x0405: return equal(0x51, " - Orig. value: 0x%08X < 0x%08X");
        case 0x0407:
        case 0x0408:
        case 0x0409: return equal(0, " - Orig. value: 0x%08X < 0x%08X");
        default: Unexpected(s, at, id);
    }
}

}  // namespace

void LoadChangesBody(Steps& s, const Command& c, bool device) {
    const ui32 start = device ? 0x0000 : 0x0400;
    // Number of attributes in each group: 18 from 0x0000 on and 10 from 0x0400 on.
    const int walked = device ? 18 : 10;
    // Declared outside the try block so that the handler can still dump whatever had been read
    // when the failure came.
    Copy original, changed;
    try {
        s.options(kGood);
        set_fixed(0);
        log_msg(" - GET ORIG ATTRIBUTES VALUES");
        ui32 total = 0, first = 0x10000;
        ui16 count = 0;
        s.ctx.utils->AccumulateAttribute(start, &total, &count, &first);
        announce(start, total, count, first, " - Total expected allocation length = %d (0x%04X)");
        log_msg(" - Make sure there is no data on this tape before we start");
        RewindToBot(s);
        // One filemark written at the beginning of the tape leaves no earlier data behind it, so
        // each run starts from the same state.
        s.pass(cdb6(0x10, 0, 0, 0, 0x01, 0));
        log_msg(" - Reset data on this tape before we start");
        log_msg(" - Unload media twice to force a starting point in attributes");
        // Two load cycles come before the first copy, so that the counters of the current and of
        // the previous load both describe loads without test data.
        unloadAndReload(s);
        unloadAndReload(s);
        original = ReadAll(s, c, start, &total, false);
        dmarst("A");
        setfill_buf("W");
        // Fills all 160 blocks in one go: 160 times 65536 bytes is 10 MiB, the amount written and
        // then read back below.
        fill_random(0, 0, 160 * kBlock);
        log_msg(" - Write %d MB's data to force changes in attributes", 10);
        for (int i = 0; i < 160; ++i) s.pass(write6(kBlock));
        s.options(kGood, 180);
        RewindToBot(s);
        s.options(kGood);
        log_msg(" - Read %d MB's data to force changes in attributes", 10);
        for (int i = 0; i < 160; ++i) s.pass(read6(kBlock));
        log_msg(" - Unload media to force changes in attributes");
        // The changed values are read after another load cycle, so the amounts just moved must
        // show up in the previous-load counters and the current ones must be back at zero.
        unloadAndReload(s);
        log_msg(" - GET CHANGED ATTRIBUTES VALUES");
        changed = ReadAll(s, c, start, &total);
        ui32 offset = 0;
        for (int i = 0; i < walked; ++i) {
            ui16 id = 0, length = 0, id2 = 0, length2 = 0;
            const bool whole = original.At(offset, &id, &length);
            // One offset walks both copies, so the lengths must agree or the following headers
            // would no longer line up. The reported id is 0xFFFFFFFF when the original has no
            // whole attribute at this offset.
            if (!whole || !changed.At(offset, &id2, &length2) || length2 != length)
                Unexpected(s, offset, whole ? id : 0xFFFFFFFFu);
            checkChange(s, original, changed, offset, id, length);
            offset += length + 5u;
        }
    } catch (...) {
        // Dumps both copies and throws on, so the surrounding frame still learns of the failure. A
        // copy that was never read is empty and isn't dumped.
        dumpCopies(s, &original, device ? "Original Device Attributes" : "Original Medium Attributes", &changed,
                   device ? "Changed Device Attributes" : "Changed Medium Attributes");
        throw;
    }
}

void DegaussedBody(Steps& s, const Command& c, bool device) {
    const ui32 start = device ? 0x0000 : 0x0400;
    const int walked = device ? 18 : 10;
    Copy copy;
    try {
        s.options(kGood);
        set_fixed(0);
        log_msg(" - Get attributes on degaused media");
        ui32 total = 0, first = 0x10000;
        ui16 count = 0;
        s.ctx.utils->AccumulateAttribute(start, &total, &count, &first);
        announce(start, total, count, first, " - Total expected allocation length = %d (0x%04X)");
        log_msg(" - Make sure there is no data on this tape before we start");
        s.options(kCheckCondition);
        log_msg(" - Read EOD");
        // A read on the blank tape must end in a blank check with end-of-data detected. The sense
        // data is examined before any other command, and the attribute walk begins only when that
        // has been done.
        s.pass(read6(kBlock));
        s.options(kGood);
        s.sense(0x08, 0x0005);
        copy = ReadAll(s, c, start, &total, false);
        ui32 offset = 0;
        for (int i = 0; i < walked; ++i) {
            ui16 id = 0, length = 0;
            if (!copy.At(offset, &id, &length)) Unexpected(s, offset, offset + 2 <= copy.bytes.size() ? id : 0xFFFFFFFFu);
            checkDegaussed(s, copy, offset, id, length, device);
            offset += length + 5u;
        }
    } catch (...) {
        dumpCopies(s, &copy, device ? "Original Device Attributes" : "Original Medium Attributes", nullptr, nullptr);
        throw;
    }
}

}  // namespace attr

// ---------------------------------------------------------------------------------------------

const AttributeReadTest::SubTest<AttributeReadTest> AttributeReadTest::kRunOrder[16] = {
    &AttributeReadTest::ProperLun,         &AttributeReadTest::ReservedFields,     &AttributeReadTest::UnusedBits,
    &AttributeReadTest::FlagLink,          &AttributeReadTest::FlushData,          &AttributeReadTest::ServiceAction,
    &AttributeReadTest::VolumeNumber,      &AttributeReadTest::PartitionNumber,    &AttributeReadTest::VolumeList,
    &AttributeReadTest::PartitionList,     &AttributeReadTest::AttributeList,      &AttributeReadTest::AttributeValues,
    &AttributeReadTest::AllocationLength,  &AttributeReadTest::UnsupportedAttribute, &AttributeReadTest::DeviceAttributes,
    &AttributeReadTest::MediumAttributes,
};

i16 AttributeReadTest::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 AttributeReadTest::ProperLun(ui16 n) {
    return generic::ProperLun(Context(), n, attr::GenericRow(command_, stub_, 5), Frame::Guarded);
}
// The reserved bits come from ReservedBits() and are added to a row built for this call, so the
// other generic tests run without them.
i16 AttributeReadTest::ReservedFields(ui16 n) {
    generic::Row row = attr::GenericRow(command_, stub_, 5);
    row.reserved = ReservedBits();
    return generic::ReservedFields(Context(), n, row, Frame::Guarded);
}
i16 AttributeReadTest::UnusedBits(ui16 n) {
    return generic::UnusedBits(Context(), n, attr::GenericRow(command_, stub_, 5), Frame::Guarded);
}
i16 AttributeReadTest::FlagLink(ui16 n) {
    return generic::FlagLink(Context(), n, attr::GenericRow(command_, stub_, 5), Frame::Guarded);
}
i16 AttributeReadTest::FlushData(ui16 n) {
    return generic::FlushData(Context(), n, attr::GenericRow(command_, stub_, 5), Frame::Guarded);
}

// The lambda captures `this` to reach command_, the one thing that differs between the commands
// under test. Each body is called with two arguments, so one with further parameters needs a
// default or a two-argument overload, as AttributeValuesBody and AllocationLengthBody have.
#define VRK_ATTRIBUTE_SUB_TEST(Member, lines, body)                                  \
    i16 AttributeReadTest::Member(ui16 n) {                                              \
        return Guarded(n, lines, [this](Steps& s) { attr::body(s, command_); });     \
    }

VRK_ATTRIBUTE_SUB_TEST(ServiceAction, VRK_SUB_TEST_LINES("service action"), ServiceActionBody)
VRK_ATTRIBUTE_SUB_TEST(VolumeNumber, VRK_SUB_TEST_LINES("volume number"), VolumeBody)
VRK_ATTRIBUTE_SUB_TEST(PartitionNumber, VRK_SUB_TEST_LINES("partition number"), PartitionBody)
VRK_ATTRIBUTE_SUB_TEST(VolumeList, VRK_PLAIN_LINES("serv. action vol. list"), VolumeListBody)
VRK_ATTRIBUTE_SUB_TEST(PartitionList, VRK_PLAIN_LINES("serv. action parition list"), PartitionListBody)
VRK_ATTRIBUTE_SUB_TEST(AttributeList, VRK_PLAIN_LINES("serv. action attribute list"), AttributeListBody)
VRK_ATTRIBUTE_SUB_TEST(AttributeValues, VRK_PLAIN_LINES("serv. action attribute value"), AttributeValuesBody)
VRK_ATTRIBUTE_SUB_TEST(AllocationLength, VRK_PLAIN_LINES("alloc. length"), AllocationLengthBody)
VRK_ATTRIBUTE_SUB_TEST(UnsupportedAttribute, VRK_PLAIN_LINES("unsupported attribute"), UnsupportedAttributeBody)

#undef VRK_ATTRIBUTE_SUB_TEST

i16 AttributeReadTest::DeviceAttributes(ui16 n) {
    // Written out because LoadChangesBody takes a third argument, which the macro can't pass: true
    // walks the device group from 0x0000.
    return Guarded(n, VRK_PLAIN_LINES("device attribute"), [this](Steps& s) { attr::LoadChangesBody(s, command_, true); });
}
i16 AttributeReadTest::MediumAttributes(ui16 n) {
    // False walks the medium group from 0x0400 with the same write, read and reload sequence.
    return Guarded(n, VRK_PLAIN_LINES("medium attribute"), [this](Steps& s) { attr::LoadChangesBody(s, command_, false); });
}
