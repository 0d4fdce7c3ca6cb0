#include "compliance/tests/native_a/writeattrib.h"

namespace attributes {

namespace {

void put32(Cdb& c, ui8 at, ui32 v) {
    for (int i = 0; i < 4; ++i) c[at + i] = static_cast<ui8>(v >> (24 - 8 * i));
}

// CHECK CONDITION for the command, then the sense with the field pointer (C/D, bit 7, byte) or,
// for the vendor-specific commands, SKSV clear. False when the field pointer is wrong (the caller
// names the reason); a wrong sense key or code fails the step.
bool rejectedAt(Steps& s, const Form& f, const Cdb& cdb, ui16 ascAscq, ui8 cd, ui16 fieldByte) {
    dmarst("A");
    s.options(kCheckCondition);
    s.pass(SendCdb(cdb));
    s.options(kGood);
    s.sense(0x05, ascAscq);
    if (f.noSksv) {
        s.noSksv();
        return true;
    }
    return s.ctx.senseCheck->ValidateKeySpecific(cd, 1, 7, fieldByte) == 0;
}

void numberBody(Steps& s, const Form& f, ui8 byte, const char* valueLine) {
    for (ui32 v = 0; v <= 255; ++v) {
        if (valueLine) log_msg(valueLine, v, v);
        if (v == 0) {
            log_msg(" - Test legal values elsewhere");
            continue;
        }
        Cdb cdb = f.row.cdb;
        cdb[byte] = static_cast<ui8>(v);
        s.hold(rejectedAt(s, f, cdb, 0x2400, 1, byte));
    }
}

}  // namespace

Cdb WriteCommand(const Form& f, ui32 listLength) {
    Cdb c = f.row.cdb;
    put32(c, f.lengthByte, listLength);
    return c;
}

Cdb ReadCommand(const Form& f, ui16 firstId, ui32 allocation) {
    Cdb c{f.row.cdb.length, {f.readOpcode}};
    c[f.readIdByte] = static_cast<ui8>(firstId >> 8);
    c[f.readIdByte + 1] = static_cast<ui8>(firstId);
    put32(c, f.readLengthByte, allocation);
    return c;
}

void VolumeNumberBody(Steps& s, const Form& f) { numberBody(s, f, f.volumeByte, kVolumeNumberLine); }
void PartitionNumberBody(Steps& s, const Form& f, const char* valueLine) { numberBody(s, f, f.partitionByte, valueLine); }

void ListLengthBody(Steps& s, const Form& f) { ListLengthBody(s, f, ListLengthForm{}); }

void ListLengthBody(Steps& s, const Form& f, const ListLengthForm& lf) {
    utilities* u = s.ctx.utils;
    constexpr ui16 kId = 0x0408;
    s.options(kGood);
    log_msg(" - Parameter list length = 0x0000 should be accepted");
    s.pass(SendCdb(f.row.cdb));
    dmarst("A");
    ui32 total = 0, first = 0x10000;
    ui16 count = 0;
    u->AccumulateAttribute(kId, &total, &count, &first);
    dmarst("A");
    s.pass(SendCdb(ReadCommand(f, kId, total)));
    log_msg(" - Copy read buffer to write buffer");
    const AttributeDesc* desc = u->GetAttributeDesc(kId);
    s.hold(desc != nullptr);
    const ui32 n = desc->length;
    copybuf("RW", 0, n + 9);
    // Every length shorter than the header and the first attribute cuts the list.
    for (ui32 length = lf.first; length <= n + 8; ++length) {
        log_msg(" - Param. list length = 0x%08X truncates", length);
        if (!lf.sataBridge) {
            s.hold(rejectedAt(s, f, WriteCommand(f, length), 0x1A00, 1, f.lengthByte));
            continue;
        }
        dmarst("A");
        s.options(kCheckCondition);
        s.pass(SendCdb(WriteCommand(f, length)));
        if (s.ctx.hostInterface == 1) continue;
        s.options(kGood);
        s.sense(0x05, (length & 1) ? 0x2400 : 0x1A00);
        s.noSksv();
    }
}

void OutOfOrderBody(Steps& s) {
    s.options(kGood);
    dmarst("A");
}

void UnsupportedBody(Steps& s, const Form& f) {
    utilities* u = s.ctx.utils;
    s.options(kGood);
    ui8 list[10] = {0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x80, 0x00, 0x01, 0x00};
    for (ui32 id = 0; id <= 0xFFFE; id += 2) {
        if (u->IsKnownAttribute(id)) continue;
        log_msg(" - Attribute %d (0x%04X) is unsupported", id, id);
        list[4] = static_cast<ui8>(id >> 8);
        list[5] = static_cast<ui8>(id);
        if (id > 0x7FF) list[6] = 0x00;
        log_msg(" - Setup attribute data into the write buffer");
        for (ui32 i = 0; i < sizeof list; ++i) put_byte("W", i, list[i]);
        if (rejectedAt(s, f, WriteCommand(f, sizeof list), 0x2600, 0, 4)) continue;
        log_msg(" - Unsupported attribute field in parameter list is after the header");
        s.fail(" - Bit and byte pointers not correct field in the parameter list");
    }
}

void ReadOnlyBody(Steps& s, const Form& f) { ReadOnlyBody(s, f, false); }

void ReadOnlyBody(Steps& s, const Form& f, bool evenTransfers) {
    utilities* u = s.ctx.utils;
    s.options(kGood);
    const bool counted = evenTransfers && s.ctx.hostInterface != 1;
    auto countIs = [&](ui32 expected) {
        if (!counted) return;
        log_msg(" - Device is force to round alloc. length");
        s.received(expected);
    };
    for (ui32 id = 0; id <= 0xFFFF; ++id) {
        if (!u->IsKnownAttribute(id)) continue;
        log_msg(" - Attribute %d(0x%04X) is read only, but lets try to write", id, id);
        const AttributeDesc* desc = u->GetAttributeDesc(id);
        s.hold(desc != nullptr);
        // The list of the attribute alone: the header, the attribute's header and its value.
        ui32 n = desc->length + 9u;
        const bool roundedUp = evenTransfers && (n & 1);
        if (roundedUp) {
            log_msg(" ---------------------- No Round -------------------------");
            dmarst("A");
            s.options(kGood);
            s.pass(SendCdb(ReadCommand(f, static_cast<ui16>(id), n)));
            countIs(n - 1);
            log_msg(" - Copy read buffer to write buffer");
            copybuf("RW", 0, n);
            dmarst("A");
            s.options(kCheckCondition);
            s.pass(SendCdb(WriteCommand(f, n)));
            s.options(kGood);
            s.sense(0x05, 0x1A00);
            s.noSksv();
            log_msg(" ---------------------- Round Up -------------------------");
            ++n;
        }
        dmarst("A");
        s.options(kGood);
        s.pass(SendCdb(ReadCommand(f, static_cast<ui16>(id), n)));
        if (roundedUp) countIs(n);
        log_msg(" - Copy read buffer to write buffer");
        copybuf("RW", 0, n);
        // The flags byte of the entry; 0x0408 points further in.
        const ui16 field = id == 0x0408 ? 9 : 6;
        if (!rejectedAt(s, f, WriteCommand(f, n), 0x2600, 0, field))
            s.fail(" - Bit and byte pointers not correct field in the parameter list");
    }
}

}  // namespace attributes

const attributes::Form kWriteAttributeForm{
    .row =
        {
            .cdb = Cdb{16, {0x8D}},
            .noLunBits = true,
            .lunLoop = false,
            .reserved = {{1, 0xFF}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {6, 0xFF}, {8, 0xFF}, {9, 0xFF}, {14, 0xFF},
                         {15, 0x3C}},
            .linked = {generic::Stub::D, 5},
            .flush = {generic::Flush::MustNot},
            .reservedTexts = {.fail = " - Failed validation of reserved fields test"},
        },
    .volumeByte = 5,
    .partitionByte = 7,
    .lengthByte = 10,
    .readOpcode = 0x8C,
    .readIdByte = 8,
    .readLengthByte = 10,
    .noSksv = false,
};

namespace {

const SubTestLines kVolume{"Validating volume number test", " - Passed validation of volume number test",
                           " - Failed validation of volume number test"};
const SubTestLines kPartition{"Validating partition number test", " - Passed validation of partition number test",
                              " - Failed validation of partition number test"};
const SubTestLines kLength{"Validating param. list length test", " - Passed validation param. list length test",
                           " - Failed validation param. list length test"};
const SubTestLines kOutOfOrder{"Validating param. list out-of-order test",
                               " - Passed validation param. list out-of-order test",
                               " - Failed validation param. list out-of-order test"};
const SubTestLines kUnsupported{"Validating unsupported attributes test",
                                " - Passed validation unsupported attributes test",
                                " - Failed validation unsupported attributes test"};
const SubTestLines kReadOnly{"Validating read only attributes test", " - Passed validation read only attributes test",
                             " - Failed validation read only attributes test"};

}  // namespace

const AttributeTest::SubTest<AttributeTest> AttributeTest::kRunOrder[11] = {
    &AttributeTest::ProperLun,       &AttributeTest::ReservedFields,        &AttributeTest::UnusedBits,
    &AttributeTest::FlagLink,        &AttributeTest::FlushData,             &AttributeTest::VolumeNumber,
    &AttributeTest::PartitionNumber, &AttributeTest::ListLength,            &AttributeTest::ListOutOfOrder,
    &AttributeTest::UnsupportedAttributes, &AttributeTest::ReadOnlyAttributes,
};

i16 AttributeTest::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 AttributeTest::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, form_.row, Frame::Guarded); }
i16 AttributeTest::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, form_.row, Frame::Guarded); }
i16 AttributeTest::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, form_.row, Frame::Guarded); }
i16 AttributeTest::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, form_.row, Frame::Guarded); }
i16 AttributeTest::FlushData(ui16 n) { return generic::FlushData(Context(), n, form_.row, Frame::Guarded); }
i16 AttributeTest::VolumeNumber(ui16 n) {
    return Guarded(n, kVolume, [this](Steps& s) { attributes::VolumeNumberBody(s, form_); });
}
i16 AttributeTest::PartitionNumber(ui16 n) {
    return Guarded(n, kPartition, [this](Steps& s) { attributes::PartitionNumberBody(s, form_); });
}
i16 AttributeTest::ListLength(ui16 n) {
    return Guarded(n, kLength, [this](Steps& s) { attributes::ListLengthBody(s, form_); });
}
i16 AttributeTest::ListOutOfOrder(ui16 n) { return Guarded(n, kOutOfOrder, attributes::OutOfOrderBody); }
i16 AttributeTest::UnsupportedAttributes(ui16 n) {
    return Guarded(n, kUnsupported, [this](Steps& s) { attributes::UnsupportedBody(s, form_); });
}
i16 AttributeTest::ReadOnlyAttributes(ui16 n) {
    return Guarded(n, kReadOnly, [this](Steps& s) { attributes::ReadOnlyBody(s, form_); });
}
