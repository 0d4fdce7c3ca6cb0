// The virtual drive: random CDBs, parameter lists and ATA task files sent to a drive of a chosen
// profile through the storage stack's pass-through requests, as the programs send them. The drive
// must never crash or hang, and every answer must be well formed: a known status, sense only with
// CHECK CONDITION, fixed format and never more than the room given, and no more data moved than was
// asked.
//
// Input: a byte choosing the product, a byte choosing personality, interface and whether a
// cartridge is loaded, then requests until the input ends, each:
//   u8 kind (0 SCSI direct, 1 SCSI buffered, 2 and 3 ATA direct), u8 CDB length, 16 CDB bytes (the
//   current and previous task files for ATA), u8 direction, u24 length
//   (at most kMaxTransfer), u8 time-out, then for data-out the parameter list (zeros when short).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "platform/win32/storage/storage.h"
#include "platform/win32/storage/virtual/virtual_lun.h"
#include "platform/win32/windows.h"
#include "sim/drive.h"
#include "sim/profile.h"

namespace {

using namespace pf::win32::storage;

constexpr uint32_t kMaxTransfer = 0x40000;
constexpr int kMaxRequests = 48;
constexpr UCHAR kSenseRoom = 96;

const sim::Personality kPersonalities[] = {sim::Personality::Morvale, sim::Personality::Krt, sim::Personality::Krtx,
                                           sim::Personality::Vq, sim::Personality::Brix};
const sim::BusType kBuses[] = {sim::BusType::Scsi, sim::BusType::Sata, sim::BusType::Fc, sim::BusType::Sas};

bool knownStatus(UCHAR s) {
    switch (s) {
        case 0x00: case 0x02: case 0x04: case 0x08: case 0x10: case 0x18: case 0x28: return true;
        default: return false;
    }
}

struct Request {
    uint8_t kind;
    uint8_t cdbLength;
    uint8_t cdb[16];
    uint8_t direction;
    uint32_t length;
    uint8_t timeout;
};

// Checks the answer fields of a SCSI pass-through request (direct or buffered: same layout up front).
template <class T>
void checkScsi(const T& req, const Request& r, DWORD outSize) {
    if (!knownStatus(req.ScsiStatus)) vrkfuzz::fail("unknown SCSI status " + std::to_string(req.ScsiStatus));
    if (req.SenseInfoLength > kSenseRoom) vrkfuzz::fail("more sense than the room given");
    if ((req.ScsiStatus == 0x02) != (req.SenseInfoLength > 0))
        vrkfuzz::fail("sense without CHECK CONDITION, or CHECK CONDITION without sense");
    if (req.DataTransferLength > r.length) vrkfuzz::fail("more data moved than the request asked for");
    if (req.SenseInfoLength > 0 && req.SenseInfoOffset + req.SenseInfoLength > outSize)
        vrkfuzz::fail("sense outside the output buffer");
}

// Fixed format (its length is the profile's: the KRT personality sends 44 bytes whatever byte 7 says).
void checkSense(const uint8_t* sense, UCHAR length) {
    if (length == 0) return;
    const uint8_t code = sense[0] & 0x7F;
    if (code != 0x70 && code != 0x71) vrkfuzz::fail("sense that is not fixed format");
}

void send(HANDLE h, const Request& r, const std::vector<uint8_t>& out) {
    std::vector<uint8_t> data(std::max<uint32_t>(r.length, 1));
    if (r.direction == SCSI_IOCTL_DATA_OUT && !out.empty())
        std::memcpy(data.data(), out.data(), std::min<size_t>(out.size(), r.length));
    DWORD returned = 0;
    switch (r.kind & 3) {
        case 0: {
            struct {
                SCSI_PASS_THROUGH_DIRECT sptd;
                uint8_t sense[kSenseRoom];
            } b{};
            b.sptd.Length = sizeof b.sptd;
            b.sptd.CdbLength = r.cdbLength;
            b.sptd.SenseInfoLength = kSenseRoom;
            b.sptd.DataIn = r.direction;
            b.sptd.DataTransferLength = r.length;
            b.sptd.TimeOutValue = r.timeout;
            b.sptd.DataBuffer = data.data();
            b.sptd.SenseInfoOffset = offsetof(decltype(b), sense);
            std::memcpy(b.sptd.Cdb, r.cdb, 16);
            if (DeviceIoControl(h, IOCTL_SCSI_PASS_THROUGH_DIRECT, &b, sizeof b, &b, sizeof b, &returned, nullptr)) {
                checkScsi(b.sptd, r, sizeof b);
                checkSense(b.sense, b.sptd.SenseInfoLength);
            }
            break;
        }
        case 1: {
            std::vector<uint8_t> buf(sizeof(SCSI_PASS_THROUGH) + kSenseRoom + r.length);
            auto* spt = reinterpret_cast<SCSI_PASS_THROUGH*>(buf.data());
            spt->Length = sizeof *spt;
            spt->CdbLength = r.cdbLength;
            spt->SenseInfoLength = kSenseRoom;
            spt->DataIn = r.direction;
            spt->DataTransferLength = r.length;
            spt->TimeOutValue = r.timeout;
            spt->SenseInfoOffset = sizeof *spt;
            spt->DataBufferOffset = sizeof *spt + kSenseRoom;
            std::memcpy(spt->Cdb, r.cdb, 16);
            if (r.direction == SCSI_IOCTL_DATA_OUT) std::memcpy(buf.data() + spt->DataBufferOffset, data.data(), r.length);
            const DWORD size = static_cast<DWORD>(buf.size());
            if (DeviceIoControl(h, IOCTL_SCSI_PASS_THROUGH, buf.data(), size, buf.data(), size, &returned, nullptr)) {
                SCSI_PASS_THROUGH answer;
                std::memcpy(&answer, buf.data(), sizeof answer);
                checkScsi(answer, r, size);
                checkSense(buf.data() + sizeof *spt, answer.SenseInfoLength);
            }
            break;
        }
        default: {
            ATA_PASS_THROUGH_DIRECT a{};
            a.Length = sizeof a;
            a.AtaFlags = static_cast<USHORT>((r.direction == SCSI_IOCTL_DATA_IN ? ATA_FLAGS_DATA_IN : 0) |
                                             (r.direction == SCSI_IOCTL_DATA_OUT ? ATA_FLAGS_DATA_OUT : 0) |
                                             (r.cdb[15] & 1 ? ATA_FLAGS_48BIT_COMMAND : 0));
            a.DataTransferLength = r.length;
            a.TimeOutValue = r.timeout;
            a.DataBuffer = data.data();
            std::memcpy(a.CurrentTaskFile, r.cdb, 8);
            std::memcpy(a.PreviousTaskFile, r.cdb + 8, 8);
            if (DeviceIoControl(h, IOCTL_ATA_PASS_THROUGH_DIRECT, &a, sizeof a, &a, sizeof a, &returned, nullptr) &&
                a.DataTransferLength > r.length)
                vrkfuzz::fail("an ATA request moved more data than it asked for");
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    vrkfuzz::Input in(data, size);
    static const std::vector<std::string> products = sim::profileNames();
    const std::string product = products[in.u8() % products.size()];
    const uint8_t setup = in.u8();
    const sim::BusType bus = kBuses[(setup >> 3) % 4];

    vrkfuzz::Session session;
    sim::DriveOptions o;
    o.powerOnAttention = setup & 0x40;
    o.loadCartridge = !(setup & 0x80);
    auto drive = std::make_shared<sim::Drive>(sim::makeProfile(product, kPersonalities[setup % 5], bus), o);
    vrkfuzz::InstalledStack stack;
    AdapterSpec adapter;
    adapter.busType = virtualBusType(bus);
    adapter.maxTransferLength = kMaxTransfer;
    int port = stack->addAdapter(adapter);
    VirtualLunOptions vo;
    vo.ata = bus == sim::BusType::Sata;
    LunSpec spec;
    spec.target = 1;
    spec.backend = makeVirtualLun(drive, vo);
    if (stack->attachLun(port, spec) != 0) return 0;
    const LunInfo lun = stack->luns().front();
    HANDLE device = CreateFileA(lun.interfacePath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) vrkfuzz::fail("the drive's device cannot be opened");

    for (int i = 0; i < kMaxRequests && !in.empty(); ++i) {
        Request r{};
        r.kind = in.u8();
        r.cdbLength = static_cast<uint8_t>(in.u8() % 17);
        for (auto& b : r.cdb) b = in.u8();
        r.direction = static_cast<uint8_t>(in.u8() % 3);
        r.length = (static_cast<uint32_t>(in.u8()) << 16 | in.u16()) % (kMaxTransfer + 1);
        r.timeout = in.u8();
        std::vector<uint8_t> out;
        if (r.direction == SCSI_IOCTL_DATA_OUT) out = in.bytes(r.length);
        send(device, r, out);
    }
    CloseHandle(device);
    return 0;
}
