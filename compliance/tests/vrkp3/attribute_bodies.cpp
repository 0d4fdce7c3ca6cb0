/*
 * Sends READ ATTRIBUTE commands through one shared command description and compares the answers
 * with the attribute table in utilities and the lengths added up by an attrListSizer. The field,
 * list and value sub-tests are bodies run by RunFramed with a Steps object, which carries the
 * expected status and ends the body at a mismatch. The device and medium sub-tests go through
 * changes() instead, because their failure report needs two snapshots, taken before and after a
 * write, read and unload cycle. Answers sit in the tester's global read buffer, so each is
 * compared or copied before the next command.
 */
#include "compliance/tests/vrkp3/attribute_bodies.h"

#include <vector>

#include "compliance/tests/native_b/attribute_bodies.h"

namespace p3 {

namespace {

constexpr ui32 kMediaWaitMs = 300000;
// One past the largest 16-bit identifier, so it can't be a real attribute. It marks the end of a
// NextAttributeId walk, which is why identifiers are held in ui32.
constexpr ui32 kNoAttribute = 0x10000;

using attr::Fields;
const attr::Command& kRead = attr::kReadAttribute;

// The body is a plain function pointer, so a lambda fits only when it captures nothing.
// ReadattribAttributeValues has to hand on its sizer and therefore calls RunFramed itself.
i16 Guarded(const SubTestContext& c, ui16 n, const SubTestLines& lines, void (*body)(Steps&)) {
    return RunFramed(c, Frame::Guarded, n, lines, body);
}

ui8 byteOf(ui32 v, int shift) { return static_cast<ui8>(v >> shift); }

void expectParameterByte(Steps& s, ui32 at, ui8 want) {
    const ui8 got = get_byte("R", at);
    if (got == want) return;
    log_msg(" - Validating parameter data byte #%d = 0x%02X", at, want);
    log_msg(" - Drive is reporting = 0x%02X", got);
    s.fail();
}

void send(Steps& s, const Fields& f) {
    dmarst("A");
    s.pass(SendCdb(kRead.Read(f)));
}

// The rejected-field check: CHECK CONDITION, 05/24/00 and the field pointer with C/D set and no
// bit pointer (the drive points at the whole byte).
void refusedByte(Steps& s, const Fields& f, ui16 field) {
    s.options(kCheckCondition);
    s.pass(SendCdb(kRead.Read(f)));
    // The refusal was expected of that one command. Going back to good status keeps the sense
    // checks, and whatever the caller sends next, from being judged against CHECK CONDITION.
    s.options(kGood);
    s.sense(0x05, 0x2400);
    s.pass(s.ctx.senseCheck->ValidateKeySpecific(1, 0, 0, field));
}

void volumeBody(Steps& s) {
    // The counter is wider than the byte it feeds: a ui8 would wrap from 255 to 0 and the loop
    // would never end.
    for (ui32 v = 0; v <= 255; ++v) {
        log_msg(" - Testing volume number %d(0x%02X)", v, v);
        if (v == 0) {
            log_msg(" - Test legal values elsewhere");
            continue;
        }
        Fields f;
        f.volume = static_cast<ui8>(v);
        refusedByte(s, f, kRead.volumeByte);
    }
}

void partitionBody(Steps& s) {
    for (ui32 p = 0; p <= 255; ++p) {
        if (p == 0) {
            log_msg(" - Test legal values elsewhere");
            continue;
        }
        Fields f;
        f.partition = static_cast<ui8>(p);
        refusedByte(s, f, kRead.partitionByte);
    }
}

// Leaves the expected status at good, which firstIdSweep relies on because neither it nor send()
// sets one.
void readList(Steps& s, ui8 action, ui32 allocation, std::initializer_list<ui8> head) {
    s.options(kGood);
    dmarst("A");
    log_msg(" - Verify proper formatted data is returned");
    Fields f;
    f.serviceAction = action;
    f.allocation = allocation;
    s.pass(SendCdb(kRead.Read(f)));
    ui32 at = 0;
    for (ui8 b : head) expectParameterByte(s, at++, b);
}

void firstIdSweep(Steps& s, ui8 action, ui32 allocation, const char* line) {
    // Walks a single bit through the 16-bit field, from 1 to 0x8000 in sixteen commands. The ui32
    // counter then reaches 0x10000 and ends the loop, where a ui16 would drop to 0 and go on for
    // ever.
    for (ui32 id = 1; id <= 0x8000; id <<= 1) {
        log_msg(line, id, id);
        Fields f;
        f.serviceAction = action;
        f.allocation = allocation;
        f.firstId = static_cast<ui16>(id);
        send(s, f);
        s.received(allocation);
    }
}

void partitionListBody(Steps& s) {
    readList(s, 3, 4, {0x00, 0x02, 0x00, 0x01});
    Fields f;
    f.serviceAction = 3;
    f.allocation = 4;
    for (ui32 v = 0; v <= 255; ++v) {
        log_msg(" - Verify volume # is NOT ignored, testing %d(0x%02X)", v, v);
        Fields g = f;
        g.volume = static_cast<ui8>(v);
        if (v == 0) {
            s.options(kGood);
            send(s, g);
            s.received(4);
            continue;
        }
        refusedByte(s, g, kRead.volumeByte);
    }
    s.options(kGood);
    for (ui32 p = 0; p <= 255; ++p) {
        log_msg(" - Verify partition # is ignored, testing %d(0x%02X)", p, p);
        Fields g = f;
        g.partition = static_cast<ui8>(p);
        send(s, g);
        s.received(4);
    }
    firstIdSweep(s, 3, 4, " - Verify 1st attrib. ID # is ignored, testing %d(0x%02X)");
}

// Builds the expected list from the attribute table. The walk starts at 0, which NextAttributeId
// did not supply, so IsKnownAttribute has to confirm it before it counts. With 40 known attributes
// the length is 4 + 80 = 84 and the header reads 00 00 00 50, as the available length leaves out
// its own four bytes.
void attributeListBody(Steps& s) {
    utilities* u = s.ctx.utils;
    ui32 count = 0;
    for (ui32 id = 0; id < kNoAttribute; id = u->NextAttributeId(id))
        if (u->IsKnownAttribute(id)) ++count;
    const ui32 length = 4 + 2 * count;
    readList(s, 1, length, {0x00, 0x00, byteOf(2 * count, 8), byteOf(2 * count, 0)});
    ui32 at = 4;
    const char* group = nullptr;
    for (ui32 id = 0; id < kNoAttribute; id = u->NextAttributeId(id)) {
        if (!u->IsKnownAttribute(id)) continue;
        const char* now = id < 0x0400 ? " - Verify the device attributes"
                          : id < 0x0800 ? " - Verify the medium attributes"
                                        : " - Verify the host attributes";
        if (now != group) log_msg(group = now);
        log_msg(" - Verifing attribute 0x%04X", id);
        expectParameterByte(s, at, byteOf(id, 8));
        expectParameterByte(s, at + 1, byteOf(id, 0));
        at += 2;
    }
    firstIdSweep(s, 1, length, " - Verify 1st attrib. ID # field is ignored, testing %d(0x%02X)");
}

// Uses each known identifier in turn as the first one wanted and checks the complete answer.
// SumLengths supplies the total including the four header bytes, the number of attributes and the
// first one expected; these drive the allocation length, the log and the walk.
void attributeValuesBody(Steps& s, attrListSizer* sizer) {
    utilities* u = s.ctx.utils;
    s.options(kGood);
    for (ui32 id = 0; id <= 0xFFFF; ++id) {
        if (!u->IsKnownAttribute(id)) continue;
        dmarst("A");
        ui32 total = 0, first = kNoAttribute;
        ui16 count = 0;
        sizer->SumLengths(id, &total, &count, &first);
        log_msg(" - 1st attribute ID = %d (0x%04X)", id, id);
        log_msg(" - Parameter list length = %d (0x%04X)", total, total);
        log_msg(" - Expecting %d attribute(s) to be returned", count);
        log_msg(" - Expecting attribute ID 0x%04X to be first", first);
        Fields f;
        f.firstId = static_cast<ui16>(id);
        f.allocation = total;
        s.pass(SendCdb(kRead.Read(f)));
        auto check = [&](ui32 at, ui8 want, const char* what) {
            const ui8 got = get_byte("R", at);
            if (got == want) return;
            if (what) log_msg(what);
            log_msg(" - Buffer offset = 0x%04X", at);
            log_msg(" - Byte in buffer 0x%02X != byte expected 0x%02X", got, want);
            s.fail();
        };
        for (ui32 k = 0; k < 4; ++k) {
            // The available length is four bytes, most significant first, and does not count
            // itself. For a total of 300 it is 296, so bytes 0 to 3 are 00 00 01 28.
            const ui8 want = byteOf(total - 4, 24 - 8 * static_cast<int>(k));
            if (get_byte("R", k) != want) log_msg(" - Attribute available data is incorrect");
            check(k, want, nullptr);
        }
        ui32 at = 4;
        for (ui32 t = first; t != kNoAttribute; t = u->NextAttributeId(t)) {
            log_msg(" - Verifing attribute ID = 0x%04X", t);
            const AttributeDesc* d = u->GetAttributeDesc(t);
            if (!d) break;
            check(at, byteOf(t, 8), " - Attribute ID's MSB is incorrect");
            check(at + 1, byteOf(t, 0), " - Attribute ID's LSB is incorrect");
            // The mask keeps bit 7, the read-only flag, and bits 0 and 1, the format. The other
            // bits are cleared, so the drive must return them as 0.
            check(at + 2, static_cast<ui8>(d->header & 0x83), " - Attribute bitfield is incorrect");
            check(at + 3, byteOf(d->length, 8), " - Attribute length's MSB is incorrect");
            check(at + 4, byteOf(d->length, 0), " - Attribute length's LSB is incorrect");
            // Five header bytes precede each value: identifier, flags and length. An 8-byte
            // attribute at offset 4 puts the next one at 17.
            at += d->length + 5u;
        }
    }
}

// ---- device and medium attributes ------------------------------------------------------------

// The attribute values from `first` as the drive returned them, without the available-data
// field: only the bytes it sent, so no walk reads past its answer.
std::vector<ui8> snapshot(Steps& s, ui32 first, ui32 total) {
    dmarst("A");
    Fields f;
    f.firstId = static_cast<ui16>(first);
    f.allocation = total;
    s.pass(SendCdb(kRead.Read(f)));
    const ui32 got = get_f_stats("BR");
    // An answer of 100 bytes gives 96 value bytes. One of four bytes or fewer gives an empty
    // vector instead of an unsigned count that wraps below zero.
    const ui32 n = got > 4 ? got - 4 : 0;
    std::vector<ui8> v(n < total ? n : total);
    for (ui32 i = 0; i < v.size(); ++i) v[i] = get_byte("R", 4 + i);
    return v;
}

void announceAll(attrListSizer* sizer, ui32 first, ui32* total) {
    ui32 t = 0, firstFound = kNoAttribute;
    ui16 count = 0;
    sizer->SumLengths(first, &t, &count, &firstFound);
    log_msg(" - 1st attribute ID = %d (0x%04X)", first, first);
    log_msg(" - Total expected allocation length = %d (0x%04X)", t, t);
    log_msg(" - Expecting %d attribute(s) to be returned", count);
    log_msg(" - Expecting attribute ID 0x%04X to be first", firstFound);
    *total = t;
}

// Unloads the medium, opcode 0x1B with the load bit clear, and waits until it is ready again. Any
// WaitMediaReady result other than 1 is handed to pass as 0.
void unloadAndReload(Steps& s) {
    s.options(kGood, 240);
    s.pass(cdb6(0x1B, 0, 0, 0, 0, 0));
    s.options(kGood);
    s.pass(s.ctx.utils->SleepWhileBusy());
    s.pass(s.ctx.utils->WaitMediaReady(kMediaWaitMs, 0, 30002) == 1 ? 1 : 0);
}

// Reads n bytes, most significant first: 04 02 gives 0x0402. Nothing checks the index, so the
// caller must know that at + n lies inside the vector, and n must not exceed 4.
ui32 be(const std::vector<ui8>& v, ui32 at, ui32 n) {
    ui32 x = 0;
    for (ui32 i = 0; i < n; ++i) x = x << 8 | v[at + i];
    return x;
}

// Owned by changes() and filled by changesBody, so the data outlives an exception thrown half way.
// The flags are needed because a snapshot that was taken can still be empty.
struct Snapshots {
    std::vector<ui8> original, changed;
    bool haveOriginal = false, haveChanged = false;
};

// The checks of one attribute (value at v in both snapshots, `length` bytes); false for an
// identifier the walk does not expect.
bool checkAttribute(Steps& s, const Snapshots& sn, ui16 id, ui32 v, ui16 length, bool device) {
    const std::vector<ui8>& o = sn.original;
    const std::vector<ui8>& c = sn.changed;
    // Reduces a counter to 32 bits for comparison. Length 8 reads the lower half, v + 4 to v + 7;
    // length 2 reads just v and v + 1.
    auto low32 = [&](const std::vector<ui8>& x) { return length >= 8 ? be(x, v + 4, 4) : be(x, v, length < 4 ? length : 4); };
    auto two = [&](const char* first, const char* second, ui32 a, ui32 b) {
        log_msg(first, id);
        log_msg(second, a, b);
        s.fail();
    };
    auto three = [&](ui32 a, ui32 b, ui32 want) {
        log_msg(" - Attribute ID 0x%04X incorrect or changed", id);
        log_msg(" - Orig. value: 0x%08X, changed value: 0x%08X is not const/correct: 0x%08X", a, b, want);
        s.fail();
    };
    auto printable = [&] {
        for (const std::vector<ui8>* x : {&o, &c})
            for (ui32 i = 0; i < length; ++i)
                if (!s.ctx.utils->IsPrintable(static_cast<char>((*x)[v + i]))) {
                    log_msg(" - Attribute ID 0x%04X has non ASCII value", id);
                    s.fail();
                }
    };
    auto organization = [&] {
        for (const std::vector<ui8>* x : {&o, &c}) {
            const char* want = "MORVALE ";
            bool same = true;
            // The expected text is eight characters with a trailing blank. A shorter value may
            // match as far as it goes but is failed by the next line; in a longer one only the
            // first eight bytes count.
            for (ui32 i = 0; i < length && i < 8 && same; ++i) same = (*x)[v + i] == static_cast<ui8>(want[i]);
            if (length < 8) same = false;
            if (!same) {
                log_msg(" - Attribute ID 0x%04X has incorrect ASCII value", id);
                log_msg(" - Comparing string to: \"%s\"", want);
                s.fail();
            }
        }
    };
    // Equal in both and the original X, on the bytes given.
    auto constant = [&](ui32 at, ui32 n, ui32 want, const char* first, const char* second) {
        const ui32 a = be(o, v + at, n), b = be(c, v + at, n);
        if (a != b || a != want) two(first, second, a, want);
    };
    const char* kM1 = " - Attribute ID 0x%04X incorrect or changed";
    const char* kM3 = " - Attribute ID 0x%04X changed";
    const char* kConst = " - Orig. value: 0x%08X is not const/correct: 0x%08X";
    // The two tables are kept apart, so a medium attribute met during the device walk, or the
    // reverse, falls to default and is reported as unexpected.
    if (!device) {
        switch (id) {
            case 0x0400:
            case 0x0401:
            case 0x0406: printable(); return true;
            case 0x0402: constant(0, 4, 640, kM1, kConst); return true;
            case 0x0403: {
                const ui32 a = be(o, v, 4), b = be(c, v, 4);
                if (a != b || a != 127) three(a, b, 127);
                return true;
            }
            case 0x0404: organization(); return true;
            case 0x0405: constant(0, 1, 0x4B, kM1, kConst); return true;
            case 0x0407: constant(4, 4, 0, kM1, kConst); return true;
            case 0x0408: constant(0, 1, 0, kM1, kConst); return true;
            case 0x0409: constant(0, 2, 0, kM1, kConst); return true;
            default: return false;
        }
    }
    switch (id) {
        case 0x0000: {
            const ui32 a = low32(o), b = low32(c);
            // Writing uses up capacity, so this value has to fall strictly; an equal value fails
            // too.
            if (!(b < a)) two(" - Attribute ID 0x%04X did not change", " - Orig. value: 0x%08X >= changed value: 0x%08X", a, b);
            return true;
        }
        case 0x0001: constant(4, 4, 163840, kM3, kConst); return true;
        // An expected identifier whose value is not checked. Without this case the walk would end
        // here as unexpected.
        case 0x0002: return true;
        case 0x0003:
        case 0x0220:
        case 0x0221: {
            // Counts of loads and traffic, which must grow strictly because an unload and 10 MB in
            // each direction lie between the snapshots.
            const ui32 a = low32(o), b = low32(c);
            if (!(a < b))
                two(" - Attribute ID 0x%04X did not change appropriately", " - Orig. value: 0x%08X >= changed value: 0x%08X", a, b);
            return true;
        }
        case 0x0004: constant(4, 4, 0, kM3, kConst); return true;
        case 0x0005: organization(); return true;
        case 0x0006: constant(0, 1, 0x4B, kM1, kConst); return true;
        case 0x0007: constant(0, 2, 1, kM3, " - Orig. value: 0x%02X is not const/correct: 0x%02X"); return true;
        // VOLUME IDENTIFIER: ASCII, so printable text, as the other text attributes are checked.
        case 0x0008: printable(); return true;
        case 0x020A:
        case 0x020B:
        case 0x020C:
        case 0x020D: printable(); return true;
        case 0x0222:
        case 0x0223: {
            const ui32 a = low32(o), b = low32(c);
            if (a != b) two(kM3, " - Orig. value: 0x%08X != changed value: 0x%08X", a, b);
            return true;
        }
        case 0x0340:
        case 0x0341: {
            const bool medium = id == 0x0340;
            const ui32 width = medium ? 6 : 4;
            // Counters are packed without gaps, six bytes wide for 0x0340 and four for 0x0341. A
            // six-byte counter is compared by its low 32 bits: counter 2 begins at v + 12 and is
            // read from v + 14. A value too short for counter k ends the loop.
            for (ui32 k = 0; k < 15; ++k) {
                log_msg("%s", attr::CounterLine(medium, static_cast<int>(k)).c_str());
                if ((k + 1) * width > length) break;
                const ui32 at = v + k * width + (medium ? 2 : 0);
                attr::CheckUsageCounter(s, static_cast<int>(k), be(o, at, 4), be(c, at, 4));
            }
            return true;
        }
        default: return false;
    }
}

// The order of steps matters: the first snapshot follows the emptying of the tape and two unloads,
// the second follows the traffic and one more unload. Otherwise the strict comparisons in
// checkAttribute would have no change to see.
void changesBody(Steps& s, attrListSizer* sizer, bool device, Snapshots& sn) {
    const ui32 first = device ? 0x0000 : 0x0400;
    // These match the identifiers listed in checkAttribute, 19 for the device and 10 for the
    // medium. A new case there needs a higher count here, or the walk stops one entry early.
    const ui32 steps = device ? 19 : 10;
    s.options(kGood);
    set_fixed(0);
    log_msg(" - GET ORIG ATTRIBUTES VALUES");
    ui32 total = 0;
    announceAll(sizer, first, &total);
    log_msg(" - Make sure there is no data on this tape before we start");
    log_msg(" - Rewind to BOT");
    s.pass(rewind_tape(0));
    // A filemark written at the beginning of the tape puts everything recorded after it out of
    // reach, so the tape counts as empty.
    s.pass(write_fm(0, 0, 1));
    log_msg(" - Reset data on this tape before we start");
    log_msg(" - Unload media twice to force a starting point in attributes");
    unloadAndReload(s);
    unloadAndReload(s);
    sn.original = snapshot(s, first, total);
    sn.haveOriginal = true;
    dmarst("A");
    setfill_buf("W");
    fill_random(0, 0, 10485760);
    log_msg(" - Write %d MB's data to force changes in attributes", 10);
    for (int i = 0; i < 160; ++i) s.pass(write6(65536));
    s.options(kGood, 180);
    log_msg(" - Rewind to BOT");
    s.pass(rewind_tape(0));
    s.options(kGood);
    log_msg(" - Read %d MB's data to force changes in attributes", 10);
    for (int i = 0; i < 160; ++i) s.pass(read6(65536));
    log_msg(" - Unload media to force changes in attributes");
    unloadAndReload(s);
    log_msg(" - GET CHANGED ATTRIBUTES VALUES");
    announceAll(sizer, first, &total);
    sn.changed = snapshot(s, first, total);
    sn.haveChanged = true;

    // Both snapshots are read with the original's layout; a header or value that would lie past
    // either answer ends the walk as an unexpected attribute.
    ui32 at = 0;
    for (ui32 step = 0; step < steps; ++step) {
        // An entry needs five header bytes before its identifier and length can be read. Both size
        // checks rely on Unexpected not returning, since be() would otherwise index past the
        // vector.
        if (at + 5 > sn.original.size()) attr::Unexpected(s, at, kNoAttribute);
        const ui16 id = static_cast<ui16>(be(sn.original, at, 2));
        const ui16 length = static_cast<ui16>(be(sn.original, at + 3, 2));
        const ui32 v = at + 5;
        if (v + length > sn.original.size() || v + length > sn.changed.size()) attr::Unexpected(s, at, id);
        log_msg(" - Verifing attribute ID = 0x%04X", id);
        if (!checkAttribute(s, sn, id, v, length, device)) attr::Unexpected(s, at, id);
        // An entry of length 8 at offset 0 has its value at 5 and the next entry at 13.
        at = v + length;
    }
}

// Does the framing of RunFramed itself, because the failure path has to dump the snapshots.
// Returns 0 for a pass and 1 for a failure.
i16 changes(const SubTestContext& c, ui16 n, attrListSizer* sizer, bool device) {
    const SubTestLines lines = device ? VRK_PLAIN_LINES("device attribute") : VRK_PLAIN_LINES("medium attribute");
    Snapshots sn;
    LogSubTestBanner(n, lines.title);
    Steps s(c, lines);
    auto tail = [&] {
        // The snapshots first, for the report; then the dump of the last command.
        if (sn.haveOriginal)
            c.utils->DumpUserBuffer(sn.original.data(), device ? "Original Device Attributes" : "Original Medium Attributes",
                                    0, static_cast<ui32>(sn.original.size()));
        if (sn.haveChanged)
            c.utils->DumpUserBuffer(sn.changed.data(), device ? "Changed Device Attributes" : "Changed Medium Attributes", 0,
                                    static_cast<ui32>(sn.changed.size()));
        c.utils->DumpFailedTest();
        log_msg("%s", lines.fail);
        return static_cast<i16>(1);
    };
    try {
        changesBody(s, sizer, device, sn);
    } catch (StepFailed&) {
        return tail();
    } catch (CUserException* e) {
        // MFC throws this exception by pointer, and whoever catches it without rethrowing has to
        // delete it.
        e->Delete();
        return tail();
    }
    log_msg("%s", lines.pass);
    return 0;
}

}  // namespace

i16 ReadattribVolumeNumber(const SubTestContext& c, ui16 n) {
    return Guarded(c, n, VRK_SUB_TEST_LINES("volume number"), volumeBody);
}
i16 ReadattribPartitionNumber(const SubTestContext& c, ui16 n) {
    return Guarded(c, n, VRK_SUB_TEST_LINES("partition number"), partitionBody);
}
i16 ReadattribVolumeList(const SubTestContext& c, ui16 n) {
    return Guarded(c, n, VRK_PLAIN_LINES("serv. action vol. list"), [](Steps& s) { attr::VolumeListBody(s, kRead); });
}
i16 ReadattribPartitionList(const SubTestContext& c, ui16 n) {
    return Guarded(c, n, VRK_PLAIN_LINES("serv. action parition list"), partitionListBody);
}
i16 ReadattribAttributeList(const SubTestContext& c, ui16 n) {
    return Guarded(c, n, VRK_PLAIN_LINES("serv. action attribute list"), attributeListBody);
}
i16 ReadattribAttributeValues(const SubTestContext& c, ui16 n, attrListSizer* sizer) {
    return RunFramed(c, Frame::Guarded, n, VRK_PLAIN_LINES("serv. action attribute value"),
                     [sizer](Steps& s) { attributeValuesBody(s, sizer); });
}
i16 ReadattribUnsupported(const SubTestContext& c, ui16 n) {
    return Guarded(c, n, VRK_PLAIN_LINES("unsupported attribute"), [](Steps& s) { attr::UnsupportedAttributeBody(s, kRead); });
}
i16 ReadattribDeviceAttributes(const SubTestContext& c, ui16 n, attrListSizer* sizer) { return changes(c, n, sizer, true); }
i16 ReadattribMediumAttributes(const SubTestContext& c, ui16 n, attrListSizer* sizer) { return changes(c, n, sizer, false); }

}  // namespace p3
