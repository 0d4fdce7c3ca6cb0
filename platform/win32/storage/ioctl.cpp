// The I/O controls of a port or class device handle.
#include <algorithm>
#include <cstring>
#include <tuple>
#include <type_traits>

#include "platform/win32/errors.h"
#include "platform/win32/storage/ntddscsi.h"
#include "platform/win32/storage/ntddstor.h"
#include "platform/win32/storage/stack_impl.h"

namespace pf::win32::storage {

namespace {

constexpr DWORD kPageSize = 4096;
// The longest time-out a pass-through request may ask for: 30 hours.
constexpr DWORD kMaxTimeoutSeconds = 108000;

// The unit a pass-through request goes to: a class device's own, or the one at the request's
// address behind a port.
struct Route {
    // Test this first: a claimed or gone unit found behind a port leaves lun set as well.
    DWORD error = 0;
    LunNode* lun = nullptr;
    std::shared_ptr<LunNode> held;  // a unit found behind a port, kept for the request
};

// Finds the unit behind a port handle. The stack's lock covers the lookup and the checks but not
// the command that follows, so held carries a reference that keeps the unit alive after the lock
// is released.
Route routeBehindPort(DeviceFile& f, UCHAR path, UCHAR target, UCHAR lun) {
    Route r;
    std::lock_guard<std::mutex> g(f.stack().impl().m);
    // The port number comes from the handle's adapter; the request supplies only path, target and
    // LUN.
    r.held = f.stack().impl().findLocked({static_cast<UCHAR>(f.adapter()->port), path, target, lun});
    r.lun = r.held.get();
    if (!r.lun) {
        r.error = ERROR_DEVICE_NOT_CONNECTED;  // nothing answers selection at that address
    } else if (r.lun->info.claimed) {
        // Tested before gone, so a claimed unit that has also left answers ERROR_INVALID_FUNCTION.
        r.error = ERROR_INVALID_FUNCTION;  // its class driver owns the unit
    } else if (r.lun->gone) {
        r.error = ERROR_DEVICE_NOT_CONNECTED;
    }
    return r;
}

// A class device's own unit lives as long as its handle, which the call holds: no reference taken.
inline Route route(DeviceFile& f, UCHAR path, UCHAR target, UCHAR lun) {
    // With a class device handle the address in the request is ignored.
    if (!f.lun()) return routeBehindPort(f, path, target, lun);
    Route r;
    r.lun = f.lun().get();
    if (r.lun->gone) r.error = ERROR_DEVICE_NOT_CONNECTED;
    return r;
}

// The adapter's limits on one data buffer: length, pages spanned and, for a direct request, the
// buffer's alignment.
inline DWORD checkTransfer(const AdapterSpec& a, const void* buffer, DWORD length, bool direct) {
    // A request without data passes whatever its buffer pointer is.
    if (length == 0) return 0;
    if (!buffer || length > a.maxTransferLength) return ERROR_INVALID_PARAMETER;
    uintptr_t addr = reinterpret_cast<uintptr_t>(buffer);
    if (a.maxPhysicalPages) {
        // Counts the pages touched, not just the length: 2 bytes starting at page offset 4095 give
        // (4095 + 2 + 4095) / 4096 = 2 pages. The 64-bit sum cannot wrap for a large length. A
        // page limit of 0 skips the test.
        uint64_t pages = ((addr % kPageSize) + uint64_t(length) + kPageSize - 1) / kPageSize;
        if (pages > a.maxPhysicalPages) return ERROR_INVALID_PARAMETER;
    }
    // The mask holds the address bits that must be zero; a mask of 3 asks for a multiple of 4.
    // Buffered requests are not held to it.
    if (direct && (addr & a.alignmentMask)) return ERROR_INVALID_PARAMETER;
    return 0;
}

// The direct requests carry a pointer to the caller's buffer, used in place.
template <class Req>
constexpr bool kDirect = std::is_same_v<Req, SCSI_PASS_THROUGH_DIRECT> || std::is_same_v<Req, ATA_PASS_THROUGH_DIRECT>;

// Where a request's data lies: at its DataBuffer pointer, or DataBufferOffset bytes after the start of
// the request in the caller's buffer (data-out in the input buffer, data-in in the output buffer).
template <class Req>
DWORD locateData(const Req& r, Direction dir, DWORD length, const void* in, DWORD inSize, void* out, DWORD outSize,
                 BYTE** data) {
    // The caller's data pointer stays null here, and neither the offset nor DataBuffer is looked
    // at.
    if (length == 0) return 0;
    if constexpr (kDirect<Req>) {
        *data = static_cast<BYTE*>(r.DataBuffer);
    } else {
        DWORD room = dir == Direction::In ? outSize : inSize;
        // The data may not overlap the request structure, and its end must lie within the buffer.
        // The sum is 64-bit because in 32 bits an offset of 0xFFFFFFF0 plus 0x20 bytes would wrap
        // to 0x10 and pass.
        if (r.DataBufferOffset < sizeof(Req) || uint64_t(r.DataBufferOffset) + length > room) return ERROR_INVALID_PARAMETER;
        BYTE* base = dir == Direction::In ? static_cast<BYTE*>(out) : const_cast<BYTE*>(static_cast<const BYTE*>(in));
        *data = base + r.DataBufferOffset;
    }
    // A direct request that announces data but carries a null pointer is refused here.
    return *data ? 0 : ERROR_INVALID_PARAMETER;
}

// The output a completed request fills: the request (and its sense), and the data of a buffered data-in.
template <class Req>
DWORD bytesReturned(const Req& r, Direction dir, DWORD filled) {
    if constexpr (!kDirect<Req>) {
        // DataTransferLength must already hold the count actually moved. With data at offset 80
        // and 512 bytes moved this gives 592, unless the sense area ends later. Direct data lies
        // in the caller's own buffer and is not counted.
        if (dir == Direction::In && r.DataTransferLength)
            filled = std::max<DWORD>(filled, static_cast<DWORD>(r.DataBufferOffset) + r.DataTransferLength);
    }
    return filled;
}

// Both forms of the SCSI request.
template <class Req>
DWORD scsiPassThrough(DeviceFile& f, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) {
    // Both buffers must hold a whole request, because the completed request is copied back over
    // the start of the output.
    if (!in || inSize < sizeof(Req) || !out || outSize < sizeof(Req)) return ERROR_INVALID_PARAMETER;
    Req r;
    // Working on a copy needs no alignment of the caller's buffer and allows input and output to
    // be the same memory.
    std::memcpy(&r, in, sizeof r);
    if (r.Length != sizeof(Req)) return ERROR_INVALID_PARAMETER;
    if (r.CdbLength == 0 || r.CdbLength > 16 || r.DataIn > SCSI_IOCTL_DATA_UNSPECIFIED) return ERROR_INVALID_PARAMETER;
    if (r.TimeOutValue > kMaxTimeoutSeconds) return ERROR_INVALID_PARAMETER;
    // The sense area must start past the request, or the final copy of the request would overwrite
    // it. A sense length of 0 makes the offset irrelevant.
    if (r.SenseInfoLength && (r.SenseInfoOffset < sizeof(Req) || uint64_t(r.SenseInfoOffset) + r.SenseInfoLength > outSize))
        return ERROR_INVALID_PARAMETER;

    Direction dir = r.DataIn == SCSI_IOCTL_DATA_IN ? Direction::In
                    : r.DataIn == SCSI_IOCTL_DATA_OUT ? Direction::Out
                                                       : Direction::None;
    // An unspecified direction counts as no data, whatever length the request gives.
    DWORD length = dir == Direction::None ? 0 : r.DataTransferLength;
    BYTE* data = nullptr;
    // Comes before routing, so a badly placed buffer is reported as ERROR_INVALID_PARAMETER even
    // when the unit is gone.
    if (DWORD e = locateData(r, dir, length, in, inSize, out, outSize, &data)) return e;

    // Must stay in scope to the end of the function: behind a port it holds the reference that
    // keeps the unit alive while the command runs.
    Route to = route(f, r.PathId, r.TargetId, r.Lun);
    if (to.error) return to.error;
    if (DWORD e = checkTransfer(to.lun->adapter->spec, data, length, kDirect<Req>)) return e;

    ScsiCommand c;
    c.cdb = r.Cdb;
    c.cdbLength = r.CdbLength;
    // A data direction with length 0 reaches the backend as None.
    c.direction = length ? dir : Direction::None;
    c.data = data;
    c.length = length;
    c.timeoutSeconds = r.TimeOutValue;
    c.initiator = to.lun->adapter->initiator;
    // The stack's lock is not held here, so a slow command does not keep other threads from it.
    ScsiOutcome o = to.lun->spec.backend->execute(c);
    // Returns before the output's request is rewritten; status, sense and count are not valid in
    // this case.
    if (o.error) return o.error;
    // The unit may have left while the command ran; its outcome is then dropped although the
    // backend delivered one.
    if (to.lun->gone) return ERROR_DEVICE_NOT_CONNECTED;

    r.ScsiStatus = o.status;
    // Never reports more than was asked for, whatever count the backend gives.
    r.DataTransferLength = length ? std::min(o.transferred, length) : 0;
    DWORD senseCopied = 0;
    // A command that ended GOOD costs no more here than the status test.
    if (o.status != 0) [[unlikely]] {
        // Status 0x02 is CHECK CONDITION. It is noted whether or not the caller left room for
        // sense data.
        if (o.status == 0x02) noteCheckCondition(*to.lun, o);
        if (r.SenseInfoLength && o.senseLength) {
            // The smaller of the two lengths wins: room for 18 bytes and 32 bytes of sense copy
            // 18.
            senseCopied = std::min<DWORD>(r.SenseInfoLength, o.senseLength);
            std::memcpy(static_cast<BYTE*>(out) + r.SenseInfoOffset, o.sense.data(), senseCopied);
        }
    }
    // Tells the caller how much sense is valid, 0 when none was copied. It fits a UCHAR because it
    // never exceeds the length requested.
    r.SenseInfoLength = static_cast<UCHAR>(senseCopied);
    // The request goes back last, once its result fields are final. With sense at offset 60 and 18
    // bytes copied, the filled length starts at 78, and buffered data-in can extend it.
    std::memcpy(out, &r, sizeof r);
    *returned = bytesReturned(r, dir, senseCopied ? r.SenseInfoOffset + senseCopied : sizeof(Req));
    return 0;
}

// Follows the same order as the SCSI form: check, locate the data, route, check the adapter's
// limits, execute, copy back. There is no sense area; the device's verdict comes back in the
// task-file registers.
template <class Req>
[[gnu::noinline]] DWORD ataPassThrough(DeviceFile& f, const void* in, DWORD inSize, void* out, DWORD outSize,
                                       DWORD* returned) {
    if (!in || inSize < sizeof(Req) || !out || outSize < sizeof(Req)) return ERROR_INVALID_PARAMETER;
    Req r;
    std::memcpy(&r, in, sizeof r);
    if (r.Length != sizeof(Req)) return ERROR_INVALID_PARAMETER;
    // Asking for both directions at once is refused; neither flag means a command without data.
    const bool dataIn = r.AtaFlags & ATA_FLAGS_DATA_IN, dataOut = r.AtaFlags & ATA_FLAGS_DATA_OUT;
    if ((dataIn && dataOut) || r.TimeOutValue > kMaxTimeoutSeconds) return ERROR_INVALID_PARAMETER;
    Direction dir = dataIn ? Direction::In : dataOut ? Direction::Out : Direction::None;
    DWORD length = dir == Direction::None ? 0 : r.DataTransferLength;
    BYTE* data = nullptr;
    if (DWORD e = locateData(r, dir, length, in, inSize, out, outSize, &data)) return e;

    Route to = route(f, r.PathId, r.TargetId, r.Lun);
    if (to.error) return to.error;
    if (DWORD e = checkTransfer(to.lun->adapter->spec, data, length, kDirect<Req>)) return e;

    AtaCommand c;
    std::memcpy(c.current.data(), r.CurrentTaskFile, 8);
    std::memcpy(c.previous.data(), r.PreviousTaskFile, 8);
    c.extended = (r.AtaFlags & ATA_FLAGS_48BIT_COMMAND) != 0;
    c.direction = length ? dir : Direction::None;
    c.data = data;
    c.length = length;
    c.timeoutSeconds = r.TimeOutValue;
    c.initiator = to.lun->adapter->initiator;
    AtaOutcome o = to.lun->spec.backend->executeAta(c);
    if (o.error) return o.error;
    if (to.lun->gone) return ERROR_DEVICE_NOT_CONNECTED;

    // A command the device ended in error still makes the call succeed; the caller finds that in
    // the returned status and error registers.
    std::memcpy(r.CurrentTaskFile, o.current.data(), 8);
    // For a command that is not 48-bit the caller's own previous registers go back unchanged.
    if (c.extended) std::memcpy(r.PreviousTaskFile, o.previous.data(), 8);
    r.DataTransferLength = length ? std::min(o.transferred, length) : 0;
    std::memcpy(out, &r, sizeof r);
    *returned = bytesReturned(r, dir, sizeof(Req));
    return 0;
}

// The device descriptor: the fixed part, the unit's INQUIRY data as its raw properties, then the
// NUL-terminated vendor, product, revision and serial number texts. `i` is a copy of the unit's
// info, taken with the stack's lock held.
std::vector<BYTE> deviceDescriptor(const LunNode& l, const LunInfo& i) {
    // Sized from the offset of the raw properties, not from sizeof, so tail padding of the
    // structure does not come between header and INQUIRY data.
    std::vector<BYTE> d(offsetof(STORAGE_DEVICE_DESCRIPTOR, RawDeviceProperties) + i.inquiry.size());
    STORAGE_DEVICE_DESCRIPTOR h{};
    h.Version = sizeof(STORAGE_DEVICE_DESCRIPTOR);
    h.DeviceType = i.inquiry[0] & 0x1F;
    h.DeviceTypeModifier = i.inquiry[1] & 0x7F;
    h.RemovableMedia = (i.inquiry[1] & 0x80) ? TRUE : FALSE;
    h.CommandQueueing = (i.inquiry[7] & 0x02) ? TRUE : FALSE;
    h.BusType = static_cast<STORAGE_BUS_TYPE>(l.adapter->spec.busType);
    h.RawPropertiesLength = static_cast<DWORD>(i.inquiry.size());
    std::memcpy(d.data() + offsetof(STORAGE_DEVICE_DESCRIPTOR, RawDeviceProperties), i.inquiry.data(), i.inquiry.size());
    // Appends one text with its NUL and returns the offset where it starts. Growing the vector may
    // move its storage, so the header is built in h and copied in at the end.
    auto text = [&](const std::string& s) {
        DWORD at = static_cast<DWORD>(d.size());
        d.insert(d.end(), s.begin(), s.end());
        d.push_back(0);
        return at;
    };
    // An offset left at 0 tells the reader that the text is absent; the serial number below
    // follows the same rule.
    if (l.spec.reportVendorId) h.VendorIdOffset = text(inquiryText(i.inquiry, 8, 8));
    h.ProductIdOffset = text(inquiryText(i.inquiry, 16, 16));
    h.ProductRevisionOffset = text(inquiryText(i.inquiry, 32, 4));
    if (!i.serialNumber.empty()) h.SerialNumberOffset = text(i.serialNumber);
    h.Size = static_cast<DWORD>(d.size());
    // Stops short of RawDeviceProperties, where the INQUIRY bytes already lie. It has to follow
    // the texts, whose offsets and total size it carries.
    std::memcpy(d.data(), &h, offsetof(STORAGE_DEVICE_DESCRIPTOR, RawDeviceProperties));
    return d;
}

STORAGE_ADAPTER_DESCRIPTOR adapterDescriptor(const AdapterSpec& a) {
    STORAGE_ADAPTER_DESCRIPTOR d{};
    d.Version = d.Size = sizeof d;
    d.MaximumTransferLength = a.maxTransferLength;
    d.MaximumPhysicalPages = a.maxPhysicalPages;
    d.AlignmentMask = a.alignmentMask;
    d.AdapterUsesPio = a.adapterUsesPio;
    d.AdapterScansDown = a.adapterScansDown;
    d.CommandQueueing = a.commandQueueing;
    d.AcceleratedTransfer = a.acceleratedTransfer;
    d.BusType = a.busType;
    d.BusMajorVersion = a.busMajorVersion;
    d.BusMinorVersion = a.busMinorVersion;
    return d;
}

// Answers a property query for the unit or its adapter. The device's state and the property are
// checked before the query type, so asking whether an unsupported property exists also fails.
[[gnu::noinline]] DWORD queryProperty(DeviceFile& f, const void* in, DWORD inSize, void* out, DWORD outSize,
                                      DWORD* returned) {
    if (f.lun() && f.lun()->gone) return ERROR_DEVICE_NOT_CONNECTED;
    if (f.lun() && !f.lun()->spec.answersStorageQuery) return ERROR_INVALID_FUNCTION;
    if (!in || inSize < offsetof(STORAGE_PROPERTY_QUERY, AdditionalParameters)) return ERROR_INVALID_PARAMETER;
    STORAGE_PROPERTY_QUERY q{};
    std::memcpy(&q, in, offsetof(STORAGE_PROPERTY_QUERY, AdditionalParameters));
    if (q.PropertyId != StorageDeviceProperty && q.PropertyId != StorageAdapterProperty) return ERROR_NOT_SUPPORTED;
    // A port answers for the adapter only; a class device for its unit and, passed down, its adapter.
    if (q.PropertyId == StorageDeviceProperty && !f.lun()) return ERROR_INVALID_FUNCTION;
    // Success alone is the answer; no output is needed, and the returned count stays 0.
    if (q.QueryType == PropertyExistsQuery) return 0;
    if (q.QueryType != PropertyStandardQuery) return ERROR_INVALID_PARAMETER;
    if (!out || outSize < sizeof(STORAGE_DESCRIPTOR_HEADER)) return ERROR_BAD_LENGTH;
    std::vector<BYTE> d;
    if (q.PropertyId == StorageDeviceProperty) {
        // A stale identity is refreshed before the stack's lock is taken below, and the device map
        // is rewritten only when the refresh returns true.
        if (f.lun()->identityStale.load(std::memory_order_relaxed) && refreshIdentities(f.stack(), {f.lun()}))
            f.stack().writeDeviceMap();
        LunInfo info;
        {
            std::lock_guard<std::mutex> g(f.stack().impl().m);
            // Copied under the lock, so the descriptor is built from one consistent state after
            // the lock is released.
            info = f.lun()->info;
        }
        d = deviceDescriptor(*f.lun(), info);
    } else {
        STORAGE_ADAPTER_DESCRIPTOR a = adapterDescriptor(f.adapter()->spec);
        d.assign(reinterpret_cast<BYTE*>(&a), reinterpret_cast<BYTE*>(&a) + sizeof a);
    }
    // A short buffer gets the beginning and the call succeeds. A caller can pass just the header,
    // read Size from it and ask again with enough room.
    DWORD n = std::min<DWORD>(outSize, static_cast<DWORD>(d.size()));
    std::memcpy(out, d.data(), n);
    *returned = n;
    return 0;
}

// Only a class device has one address to report; a port handle is refused.
[[gnu::noinline]] DWORD getAddress(DeviceFile& f, void* out, DWORD outSize, DWORD* returned) {
    if (!f.lun()) return ERROR_INVALID_FUNCTION;
    if (f.lun()->gone) return ERROR_DEVICE_NOT_CONNECTED;
    if (!out || outSize < sizeof(SCSI_ADDRESS)) return ERROR_INSUFFICIENT_BUFFER;
    const LunAddress& a = f.lun()->info.address;
    SCSI_ADDRESS s{sizeof(SCSI_ADDRESS), a.port, a.bus, a.target, a.lun};
    std::memcpy(out, &s, sizeof s);
    *returned = sizeof s;
    return 0;
}

[[gnu::noinline]] DWORD getCapabilities(DeviceFile& f, void* out, DWORD outSize, DWORD* returned) {
    if (f.lun() && f.lun()->gone) return ERROR_DEVICE_NOT_CONNECTED;
    if (!out || outSize < sizeof(IO_SCSI_CAPABILITIES)) return ERROR_INSUFFICIENT_BUFFER;
    // The limits come from the adapter, so port and class device handles get the same answer.
    const AdapterSpec& a = f.adapter()->spec;
    IO_SCSI_CAPABILITIES c{};
    c.Length = sizeof c;
    c.MaximumTransferLength = a.maxTransferLength;
    c.MaximumPhysicalPages = a.maxPhysicalPages;
    c.AlignmentMask = a.alignmentMask;
    c.TaggedQueuing = a.taggedQueuing;
    c.AdapterScansDown = a.adapterScansDown;
    c.AdapterUsesPio = a.adapterUsesPio;
    std::memcpy(out, &c, sizeof c);
    *returned = sizeof c;
    return 0;
}

// The bus table, then per bus a chain of entries in target and LUN order.
[[gnu::noinline]] DWORD getInquiryData(DeviceFile& f, void* out, DWORD outSize, DWORD* returned) {
    if (f.lun() && f.lun()->gone) return ERROR_DEVICE_NOT_CONNECTED;
    const AdapterNode& a = *f.adapter();
    // Done before the lock is taken and the units are copied, so the list below carries the
    // refreshed identities.
    if (refreshStaleUnits(f.stack(), &a)) f.stack().writeDeviceMap();
    std::vector<LunInfo> units;
    {
        std::lock_guard<std::mutex> g(f.stack().impl().m);
        for (auto& l : f.stack().impl().luns)
            if (l->adapter.get() == &a) units.push_back(l->info);
    }
    std::sort(units.begin(), units.end(), [](const LunInfo& x, const LunInfo& y) {
        return std::tie(x.address.bus, x.address.target, x.address.lun) <
               std::tie(y.address.bus, y.address.target, y.address.lun);
    });
    // Rounds up to a multiple of 8, keeping each entry aligned within the buffer: 50 becomes 56
    // and 48 stays 48.
    const DWORD entrySize = (offsetof(SCSI_INQUIRY_DATA, InquiryData) + INQUIRYDATABUFFERSIZE + 7) & ~7u;
    const DWORD header = (offsetof(SCSI_ADAPTER_BUS_INFO, BusData) + a.spec.buses * sizeof(SCSI_BUS_DATA) + 7) & ~7u;
    const DWORD need = header + static_cast<DWORD>(units.size()) * entrySize;
    // All or nothing: unlike a property query, a short buffer receives no partial list.
    if (!out || outSize < need) return ERROR_INSUFFICIENT_BUFFER;
    BYTE* b = static_cast<BYTE*>(out);
    // The zero fill also ends each chain, since the last entry's next offset is never written.
    std::memset(b, 0, need);
    b[0] = a.spec.buses;
    DWORD at = header;
    for (UCHAR bus = 0; bus < a.spec.buses; ++bus) {
        SCSI_BUS_DATA bd{};
        bd.InitiatorBusId = a.spec.initiatorId;
        SCSI_INQUIRY_DATA* prev = nullptr;
        for (const LunInfo& u : units) {
            if (u.address.bus != bus) continue;
            SCSI_INQUIRY_DATA e{};
            e.PathId = u.address.bus;
            e.TargetId = u.address.target;
            e.Lun = u.address.lun;
            e.DeviceClaimed = u.claimed ? TRUE : FALSE;
            e.InquiryDataLength = INQUIRYDATABUFFERSIZE;
            std::memcpy(b + at, &e, offsetof(SCSI_INQUIRY_DATA, InquiryData));
            std::memcpy(b + at + offsetof(SCSI_INQUIRY_DATA, InquiryData), u.inquiry.data(), INQUIRYDATABUFFERSIZE);
            // Links the chain backwards, because an entry's offset is known only when it is
            // placed. Offsets count from the start of the output: with a 16-byte header and
            // 48-byte entries on one bus, the bus points to 16, the first entry to 64, and the
            // second keeps 0.
            if (prev)
                std::memcpy(reinterpret_cast<BYTE*>(prev) + offsetof(SCSI_INQUIRY_DATA, NextInquiryDataOffset), &at,
                            sizeof at);
            else
                bd.InquiryDataOffset = at;
            prev = reinterpret_cast<SCSI_INQUIRY_DATA*>(b + at);
            ++bd.NumberOfLogicalUnits;
            at += entrySize;
        }
        // Written after the bus's units, when its first offset and unit count are known.
        std::memcpy(b + offsetof(SCSI_ADAPTER_BUS_INFO, BusData) + bus * sizeof(SCSI_BUS_DATA), &bd, sizeof bd);
    }
    *returned = need;
    return 0;
}

// The access a control code asks of the handle (bits 14 and 15 of the code).
bool accessAllows(const DeviceFile& f, DWORD code) {
    // For 0x4D014 the shift and mask give 3, so the handle needs both read and write access; 0
    // asks for neither.
    DWORD need = (code >> 14) & 3;
    if ((need & FILE_READ_ACCESS) && !f.canRead()) return false;
    if ((need & FILE_WRITE_ACCESS) && !f.canWrite()) return false;
    return true;
}

// The handlers of the rare controls are kept out of line: the dispatcher then needs no frame of its
// own on the way to a pass-through.
DWORD deviceIoControl(DeviceFile& f, DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                      DWORD* returned) {
    *returned = 0;
    // Runs before the code is recognised, so an unknown code that asks for missing access answers
    // ERROR_ACCESS_DENIED.
    if (!accessAllows(f, code)) return ERROR_ACCESS_DENIED;
    switch (code) {
        case IOCTL_SCSI_PASS_THROUGH_DIRECT:
            return scsiPassThrough<SCSI_PASS_THROUGH_DIRECT>(f, in, inSize, out, outSize, returned);
        case IOCTL_SCSI_PASS_THROUGH:
            return scsiPassThrough<SCSI_PASS_THROUGH>(f, in, inSize, out, outSize, returned);
        case IOCTL_ATA_PASS_THROUGH_DIRECT: return ataPassThrough<ATA_PASS_THROUGH_DIRECT>(f, in, inSize, out, outSize, returned);
        case IOCTL_ATA_PASS_THROUGH: return ataPassThrough<ATA_PASS_THROUGH_EX>(f, in, inSize, out, outSize, returned);
        case IOCTL_STORAGE_QUERY_PROPERTY: return queryProperty(f, in, inSize, out, outSize, returned);
        case IOCTL_SCSI_GET_ADDRESS: return getAddress(f, out, outSize, returned);
        case IOCTL_SCSI_GET_CAPABILITIES: return getCapabilities(f, out, outSize, returned);
        case IOCTL_SCSI_GET_INQUIRY_DATA: return getInquiryData(f, out, outSize, returned);
        default: return ERROR_INVALID_FUNCTION;
    }
}

}  // namespace

DWORD DeviceFile::ioControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned,
                            OVERLAPPED*) {
    DWORD got = 0;
    DWORD e = deviceIoControl(*this, code, in, inSize, out, outSize, &got);
    // The handlers write to a local count, which lets the caller pass null here; a failed call
    // reports 0 bytes. The work is finished on return, and the OVERLAPPED argument is not used.
    if (returned) *returned = e ? 0 : got;
    return e;
}

}  // namespace pf::win32::storage
