#include "platform/win32/storage/sg/sg_backend.h"

#include <scsi/sg_pt.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "platform/base/context.h"
#include "platform/win32/errors.h"
#include "platform/win32/storage/settings_keys.h"

namespace pf::win32::storage {
namespace sg {

namespace {

// The longest time a request may take when the caller sets none.
constexpr int kNoTimeoutSeconds = 108000;

class SgLun : public LunBackend {
public:
    explicit SgLun(SgDevice d) : d_(std::move(d)) {}
    ~SgLun() override {
        if (fd_ >= 0) scsi_pt_close_device(fd_);
    }

    ScsiOutcome execute(const ScsiCommand& c) override {
        // The pass-through takes a length of type int; a longer one would go out without its data.
        if (c.direction != Direction::None && c.length > static_cast<DWORD>(INT_MAX))
            return ScsiOutcome::failed(ERROR_INVALID_PARAMETER);
        int fd = descriptor();
        if (fd < 0) return ScsiOutcome::failed(errorFromErrno(-fd));
        sg_pt_base* pt = construct_scsi_pt_obj();
        if (!pt) return ScsiOutcome::failed(ERROR_NOT_ENOUGH_MEMORY);
        ScsiOutcome o;
        set_scsi_pt_cdb(pt, c.cdb, c.cdbLength);
        set_scsi_pt_sense(pt, o.sense.data(), static_cast<int>(o.sense.size()));
        if (c.direction == Direction::In && c.length) set_scsi_pt_data_in(pt, c.data, static_cast<int>(c.length));
        if (c.direction == Direction::Out && c.length) set_scsi_pt_data_out(pt, c.data, static_cast<int>(c.length));
        int timeout = c.timeoutSeconds ? static_cast<int>(std::min<DWORD>(c.timeoutSeconds, kNoTimeoutSeconds))
                                       : kNoTimeoutSeconds;
        int done = do_scsi_pt(pt, fd, timeout, 0);
        if (DWORD e = errorFromPtResult(done)) {
            destruct_scsi_pt_obj(pt);
            return ScsiOutcome::failed(e);
        }
        if (DWORD e = errorFromResult(get_scsi_pt_result_category(pt), get_scsi_pt_os_err(pt),
                                      get_scsi_pt_transport_err(pt) & 0xFF)) {
            o = ScsiOutcome::failed(e);
        } else {
            o.status = static_cast<BYTE>(get_scsi_pt_status_response(pt));
            int sl = get_scsi_pt_sense_len(pt);
            o.senseLength = o.status ? static_cast<BYTE>(std::clamp(sl, 0, static_cast<int>(o.sense.size()))) : 0;
            int resid = std::clamp(get_scsi_pt_resid(pt), 0, static_cast<int>(c.length));
            o.transferred = c.direction == Direction::None ? 0 : c.length - static_cast<DWORD>(resid);
        }
        destruct_scsi_pt_obj(pt);
        return o;
    }

    AtaOutcome executeAta(const AtaCommand& c) override {
        std::array<BYTE, 16> cdb = satCdb(c);
        ScsiCommand s;
        s.cdb = cdb.data();
        s.cdbLength = 16;
        s.direction = c.direction;
        s.data = c.data;
        s.length = c.length;
        s.timeoutSeconds = c.timeoutSeconds;
        ScsiOutcome answer = execute(s);
        if (answer.error) return AtaOutcome::failed(answer.error);
        AtaOutcome o;
        // A unit that knows no ATA PASS-THROUGH refuses it as an invalid opcode or field.
        if (!satRegisters(answer, &o)) return AtaOutcome::failed(ERROR_INVALID_FUNCTION);
        o.transferred = answer.transferred;
        return o;
    }

    std::string describe() const override {
        return "sg " + d_.devicePath + " (" + std::to_string(d_.host) + ":" + std::to_string(d_.channel) + ":" +
               std::to_string(d_.target) + ":" + std::to_string(d_.lun) + ")";
    }

    std::optional<UnitIdentity> knownIdentity() const override {
        return makeIdentity(d_.type, false, d_.vendor, d_.model, d_.revision, d_.serialNumber);
    }

private:
    // The device opened on first use and kept (a negative errno when it cannot be opened).
    int descriptor() {
        std::lock_guard<std::mutex> g(m_);
        if (fd_ < 0) fd_ = scsi_pt_open_device(d_.devicePath.c_str(), false, 0);
        return fd_ < 0 ? (fd_ == -1 ? -EIO : fd_) : fd_;
    }

    SgDevice d_;
    std::mutex m_;
    int fd_ = -1;
};

}  // namespace

DWORD errorFromErrno(int err) {
    switch (err) {
        case 0: return 0;
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS: return ERROR_ACCESS_DENIED;
        case EBADF: return ERROR_INVALID_HANDLE;
        case EBUSY: return ERROR_SHARING_VIOLATION;
        case ENXIO:
        case ENODEV: return ERROR_DEVICE_NOT_CONNECTED;
        case EINVAL:
        case EFAULT:
        case EOVERFLOW:
        case E2BIG: return ERROR_INVALID_PARAMETER;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case EAGAIN: return ERROR_NOT_READY;
        case ETIMEDOUT:
        case EINTR:
        case EIO:
        default: return ERROR_IO_DEVICE;
    }
}

DWORD errorFromHostStatus(int host) {
    switch (host) {
        case 0x00: return 0;                           // DID_OK
        case 0x01: return ERROR_DEVICE_NOT_CONNECTED;  // DID_NO_CONNECT: selection failed
        case 0x02: return ERROR_NOT_READY;             // DID_BUS_BUSY
        case 0x03: return ERROR_IO_DEVICE;             // DID_TIME_OUT
        case 0x04: return ERROR_DEVICE_NOT_CONNECTED;  // DID_BAD_TARGET
        case 0x05: return ERROR_IO_DEVICE;             // DID_ABORT
        case 0x06: return ERROR_IO_DEVICE;             // DID_PARITY
        case 0x07: return ERROR_IO_DEVICE;             // DID_ERROR
        case 0x08: return ERROR_NOT_READY;             // DID_RESET
        case 0x0B: return ERROR_NOT_READY;             // DID_SOFT_ERROR
        case 0x0C: return ERROR_NOT_READY;             // DID_IMM_RETRY
        case 0x0D: return ERROR_NOT_READY;             // DID_REQUEUE
        case 0x0E: return ERROR_IO_DEVICE;             // DID_TRANSPORT_DISRUPTED: the link went while it ran
        case 0x0F: return ERROR_NOT_READY;             // DID_TRANSPORT_FAILFAST: the path is down for now
        default: return ERROR_IO_DEVICE;
    }
}

DWORD errorFromResult(int category, int osError, int hostStatus) {
    // A request the host failed is never taken for the device's answer, whatever number came with it.
    switch (category) {
        case SCSI_PT_RESULT_OS_ERR: {
            DWORD e = errorFromErrno(osError);
            return e ? e : ERROR_IO_DEVICE;
        }
        case SCSI_PT_RESULT_TRANSPORT_ERR: {
            DWORD e = errorFromHostStatus(hostStatus);
            return e ? e : ERROR_IO_DEVICE;  // a driver-byte failure (time-out, error) with host status 0
        }
        default: return 0;
    }
}

DWORD errorFromPtResult(int r) {
    if (r < 0) return errorFromErrno(-r);
    switch (r) {
        case SCSI_PT_DO_START_OK: return 0;
        case SCSI_PT_DO_BAD_PARAMS: return ERROR_INVALID_PARAMETER;
        case SCSI_PT_DO_TIMEOUT: return ERROR_IO_DEVICE;
        case SCSI_PT_DO_NOT_SUPPORTED: return ERROR_INVALID_FUNCTION;
        default: return ERROR_IO_DEVICE;
    }
}

std::array<BYTE, 16> satCdb(const AtaCommand& c) {
    // Protocols: 3 non-data, 4 PIO data-in, 5 PIO data-out.
    BYTE protocol = c.direction == Direction::In ? 4 : c.direction == Direction::Out ? 5 : 3;
    std::array<BYTE, 16> cdb{};
    cdb[0] = 0x85;
    cdb[1] = static_cast<BYTE>(protocol << 1 | (c.extended ? 1 : 0));
    cdb[2] = 0x20;  // CK_COND: the registers come back in the sense data
    if (c.direction != Direction::None)
        cdb[2] |= (c.direction == Direction::In ? 0x08 : 0) | 0x04 | 0x02;  // T_DIR, BYT_BLOK, length in COUNT
    const auto& cur = c.current;
    const auto& prev = c.previous;
    cdb[3] = c.extended ? prev[0] : 0;
    cdb[4] = cur[0];
    cdb[5] = c.extended ? prev[1] : 0;
    cdb[6] = cur[1];
    cdb[7] = c.extended ? prev[2] : 0;
    cdb[8] = cur[2];
    cdb[9] = c.extended ? prev[3] : 0;
    cdb[10] = cur[3];
    cdb[11] = c.extended ? prev[4] : 0;
    cdb[12] = cur[4];
    cdb[13] = cur[5];
    cdb[14] = cur[6];
    return cdb;
}

bool satRegisters(const ScsiOutcome& a, AtaOutcome* out) {
    out->current.fill(0);
    out->previous.fill(0);
    if (a.status == 0 && a.senseLength == 0) {
        out->current[6] = 0x50;  // DRDY | DSC: ended without error
        return true;
    }
    if (a.status != 0x02 || a.senseLength < 8) return false;
    const BYTE* s = a.sense.data();
    const BYTE code = s[0] & 0x7F;
    if (code == 0x72 || code == 0x73) {
        // The ATA Status Return descriptor says the command ran, whatever sense key the translation
        // chose for the device's error (an ID-not-found comes as ILLEGAL REQUEST, an uncorrectable
        // error as MEDIUM ERROR). Without it, ILLEGAL REQUEST means no ATA pass-through here.
        size_t end = std::min<size_t>(8u + s[7], a.senseLength);
        for (size_t at = 8; at + 1 < end; at += 2 + s[at + 1]) {
            const BYTE* d = s + at;
            if (d[0] != 0x09 || d[1] < 0x0C || at + 14 > end) continue;
            out->current = {d[3], d[5], d[7], d[9], d[11], d[12], d[13], 0};
            if (d[2] & 1) out->previous = {0, d[4], d[6], d[8], d[10], 0, 0, 0};
            return true;
        }
        return false;
    }
    if ((code == 0x70 || code == 0x71) && a.senseLength >= 12) {
        // Registers come with RECOVERED ERROR 00/1D (ATA pass-through information available), or with
        // ABORTED COMMAND when the device ended the command with an error. Another sense key carries
        // them only for a device error (ERR in the status field: an uncorrectable error comes as
        // MEDIUM ERROR), never ILLEGAL REQUEST, which is taken for a refused CDB.
        const BYTE key = s[2] & 0x0F;
        const bool deviceError = (s[4] & 0x01) != 0;
        if (key == 0x05 || (key != 0x01 && key != 0x0B && key != 0x00 && !deviceError)) return false;
        out->current = {s[3], s[6], s[9], s[10], s[11], s[5], s[4], 0};
        return true;
    }
    return false;
}

std::shared_ptr<LunBackend> makeSgLun(const SgDevice& device) { return std::make_shared<SgLun>(device); }

}  // namespace sg

void attachSgDevices(Stack& stack, pf::Context& ctx, pf::ProblemLines& problems) {
    const pf::Settings& s = ctx.settings();
    if (!s.getBool("sg.enabled", false)) return;
    const std::string root = s.getString("sg.sysfs", "/sys");
    std::map<int, int> ports;  // SCSI host -> port
    const std::vector<sg::SgDevice> devices = sg::scanSgDevices(root, s.getString("sg.dev", "/dev"));
    for (const sg::SgDevice& d : devices) {
        if (d.channel > 255 || d.target > 255 || d.lun > 255) continue;
        auto p = ports.find(d.host);
        if (p == ports.end()) {
            AdapterSpec a;
            if (auto h = sg::readSgHost(root, d.host)) {
                a.busType = h->busType;
                if (h->maxTransferLength) a.maxTransferLength = h->maxTransferLength;
                if (h->maxPhysicalPages) a.maxPhysicalPages = h->maxPhysicalPages;
                if (!h->driver.empty()) a.driver = h->driver;
            }
            // The host's channels are its buses. The adapter's own id is one no unit of the host
            // sits at (a SAS or FC host numbers its targets from 0, so a unit may sit at 7).
            int buses = 1;
            std::set<int> targets;
            for (const sg::SgDevice& o : devices) {
                if (o.host != d.host) continue;
                buses = std::max(buses, o.channel + 1);
                targets.insert(o.target);
            }
            a.buses = static_cast<UCHAR>(std::min(buses, 255));
            if (targets.count(a.initiatorId)) {
                for (int id = 255; id >= 0; --id) {
                    if (targets.count(id)) continue;
                    a.initiatorId = static_cast<UCHAR>(id);
                    break;
                }
            }
            std::string problem;
            a = adapterFromSettings(s, "sg", a, &problem);
            if (!problem.empty()) problems.add("sg: " + problem);
            p = ports.emplace(d.host, stack.addAdapter(a)).first;
        }
        if (p->second < 0) {
            problems.add("sg: " + d.devicePath + " not attached: the storage stack has no adapter left (" +
                         std::to_string(Stack::kMaxAdapters) + " at most)");
            continue;
        }
        LunSpec spec;
        spec.bus = static_cast<UCHAR>(d.channel);
        spec.target = static_cast<UCHAR>(d.target);
        spec.lun = static_cast<UCHAR>(d.lun);
        spec.claimed = s.getBool("sg.claimed", true);
        spec.backend = sg::makeSgLun(d);
        if (DWORD e = stack.attachLun(p->second, spec))
            problems.add("sg: " + d.devicePath + " not attached (error " + std::to_string(e) + ")");
    }
}

}  // namespace pf::win32::storage
