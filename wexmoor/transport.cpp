#include "wexmoor/transport.h"

#include <strings.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "platform/win32/storage/storage.h"
#include "platform/win32/windows.h"
#include "wexmoor/entry.h"
#include "wexmoor/output.h"
#include "wexmoor/port.h"
#include "wexmoor/profile.h"

namespace {

struct transportstate {
    HKEY mapkey = nullptr;
    int ports = 0;
};
transportstate& ts() {
    static transportstate s;
    return s;
}

// The request and its sense buffer, laid out with this build's structure: Length is the size of the
// build's SCSI_PASS_THROUGH_DIRECT and the sense bytes follow it.
struct sptd_block {
    SCSI_PASS_THROUGH_DIRECT sptd;
    uint8_t sense[18];
};

// A data buffer on the boundary the adapter asks of direct transfers, used in place of a caller's
// buffer that is not on it. It starts on a page, so it also spans the fewest pages. No adapter asks
// for more than 64 KiB: a larger mask in its descriptor is no boundary a buffer could be put on
// (the next power of two of 0xFFFFFFFF is 4 GiB), and the adapter refuses the transfer instead.
class aligned_buffer {
public:
    static constexpr size_t kMaxAlignment = 0x10000;
    aligned_buffer(size_t size, uint32_t mask) : align_(4096) {
        while (align_ <= mask && align_ < kMaxAlignment) align_ <<= 1;
        p_ = static_cast<uint8_t*>(::operator new(size ? size : 1, std::align_val_t(align_), std::nothrow));
    }
    ~aligned_buffer() { ::operator delete(p_, std::align_val_t(align_)); }
    aligned_buffer(const aligned_buffer&) = delete;
    aligned_buffer& operator=(const aligned_buffer&) = delete;
    uint8_t* get() const { return p_; }

private:
    size_t align_;
    uint8_t* p_;
};

std::string system_text(uint32_t code) {
    std::string t;
    port_system_message(code, t);
    std::string out;
    for (char c : t) {
        if (c == '\r') continue;
        out += c == '\n' ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

void fail_os(uint32_t code) {
    wx_lastfail.lastclass = ERRCLASS_OSERROR;
    wx_lastfail.oserror = code;
    log_printf("OSERROR: %u # %s\n", code, system_text(code));
    port_set_last_error(code);
}

// The reply length an opcode's data announces, and the allocation length of its CDB; false for
// opcodes whose reply is not known.
bool reply_lengths(const uint8_t* cdb, const uint8_t* data, uint32_t got, uint32_t* reply, uint32_t* alloc) {
    auto at = [&](uint32_t i) -> uint32_t { return i < got ? data[i] : 0; };
    switch (cdb[0]) {
        case 0x03: *reply = at(7) + 8; *alloc = cdb[4]; return true;
        case 0x05: *reply = 6; *alloc = 6; return true;
        case 0x12:
            *reply = (cdb[1] & 0x01) ? at(3) + 4 : at(4) + 5;
            *alloc = cdb[4];
            return true;
        case 0x1A: *reply = at(0) + 1; *alloc = cdb[4]; return true;
        case 0x1C: *reply = 16; *alloc = (uint32_t(cdb[3]) << 8) | cdb[4]; return true;
        case 0x34: *reply = (cdb[1] & 0x02) ? 32 : 20; *alloc = *reply; return true;
        case 0x4D: *reply = ((at(2) << 8) | at(3)) + 4; *alloc = (uint32_t(cdb[7]) << 8) | cdb[8]; return true;
        case 0x5A: *reply = ((at(0) << 8) | at(1)) + 2; *alloc = (uint32_t(cdb[7]) << 8) | cdb[8]; return true;
        case 0xB8:
            *reply = ((at(5) << 16) | (at(6) << 8) | at(7)) + 8;
            *alloc = (uint32_t(cdb[7]) << 16) | (uint32_t(cdb[8]) << 8) | cdb[9];
            return true;
        default: return false;
    }
}

void log_lines(const char* tag, const uint8_t* p, uint32_t n, bool chars) {
    for (uint32_t i = 0; i < n; i += 16) {
        int k = static_cast<int>(n - i < 16 ? n - i : 16);
        log_printf("%s%s\n", tag, hex_text(p + i, k, chars));
    }
}

bool is_dout_logged(uint8_t op) {
    switch (op) {
        case 0x15: case 0x18: case 0x1D: case 0x39: case 0x3A: case 0x4C: case 0x55: return true;
        default: return false;
    }
}

bool needs_tur_on_ide(const uint8_t* cdb) {
    switch (cdb[0]) {
        case 0x01: case 0x10: case 0x11: case 0x19: case 0x1D: case 0x2B: return true;
        case 0x1B: return (cdb[4] & 0x01) != 0;
        default: return false;
    }
}

// The vendor and product text compared at open: vendor, a blank, product; 25 characters.
std::string vendor_product(const uint8_t* inq, int len) {
    std::string s;
    auto put = [&](int from, int count) {
        for (int i = from; i < from + count; ++i) {
            int c = i < len ? inq[i] : ' ';
            s += (c < 32 || c > 126) ? ' ' : static_cast<char>(c);
        }
    };
    put(8, 8);
    s += ' ';
    put(16, 16);
    return s;
}

}  // namespace

std::string scsidev_address(const scsidev* d) {
    if (d->flags & SDF_ASPI) return msg_format(0x4450, d->adapter, d->target, d->lun);
    return msg_format(0x4451, d->adapter, d->bus, d->target, d->lun);
}

std::string inquiry_text(const scsidev* d, int from, int count) {
    std::string s;
    for (int i = from; i < from + count && i < d->inqlen && i < SCSIDEV_INQUIRY_MAX; ++i) {
        int c = d->inquiry[i];
        s += (c < 32 || c > 126) ? ' ' : static_cast<char>(c);
    }
    return s;
}

std::string scsidev_ident(const scsidev* d) {
    std::string s;
    for (int i = 8; i < 36; ++i) {
        if (i == 16 || i == 32) s += ' ';
        int c = i < d->inqlen ? d->inquiry[i] : ' ';
        s += (c < 32 || c > 126) ? ' ' : static_cast<char>(c);
    }
    return s;
}

int scsidev_pdt(const scsidev* d) { return d->inquiry[0] & 0x1F; }

int cdb_length(uint8_t opcode) {
    static const int k_lengths[8] = {6, 10, 10, 6, 16, 12, 6, 10};
    return k_lengths[opcode >> 5];
}

std::string hex_text(const uint8_t* p, int n, bool chars) {
    int max = chars ? 16 : 23;
    if (n > max) n = max;
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += wx_format("%02X", p[i]);
    }
    if (chars) {
        while (s.size() < 51) s += ' ';
        s += '"';
        for (int i = 0; i < n; ++i) s += (p[i] < 32 || p[i] > 126) ? '.' : static_cast<char>(p[i]);
        s += '"';
    }
    return s;
}

std::string hex_dump(const uint8_t* p, int n) {
    std::string s;
    for (int i = 0; i < n; i += 16) s += wx_format("%4x: %s\n", i, hex_text(p + i, n - i < 16 ? n - i : 16, true));
    return s;
}

int scsihook() {
    if (wx.simulation) return 0;
    auto& s = ts();
    if (s.mapkey) RegCloseKey(s.mapkey);
    s.mapkey = nullptr;
    s.ports = 0;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\Scsi", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        s.mapkey = key;
        char name[256];
        for (DWORD i = 0;; ++i) {
            DWORD n = sizeof name;
            if (RegEnumKeyExA(key, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            if (strncasecmp(name, "Scsi Port", 9) != 0) continue;
            ++s.ports;
        }
    }
    if (s.ports == 0) return error_msg(0x8115, std::string(busfilter_text(wx.busfilter)));
    return 0;
}

int scsihook_ports() { return ts().ports; }
void* scsihook_mapkey() { return ts().mapkey; }

int scsi_execute(scsidev* d, int dir, const uint8_t* cdb, void* data, uint32_t len, int seconds) {
    sptd_block b;
    std::memset(&b, 0, sizeof b);
    b.sptd.Length = sizeof(SCSI_PASS_THROUGH_DIRECT);
    b.sptd.PathId = static_cast<UCHAR>(d->bus);
    b.sptd.TargetId = static_cast<UCHAR>(d->target);
    b.sptd.Lun = static_cast<UCHAR>(d->lun);
    b.sptd.CdbLength = static_cast<UCHAR>(cdb_length(cdb[0]));
    b.sptd.SenseInfoLength = sizeof b.sense;
    b.sptd.DataIn = dir == DIR_IN ? SCSI_IOCTL_DATA_IN : dir == DIR_OUT ? SCSI_IOCTL_DATA_OUT : SCSI_IOCTL_DATA_UNSPECIFIED;
    b.sptd.DataTransferLength = dir == DIR_NONE ? 0 : len;
    b.sptd.TimeOutValue = static_cast<ULONG>(seconds);
    b.sptd.DataBuffer = dir == DIR_NONE ? nullptr : data;
    std::unique_ptr<aligned_buffer> bounce;
    if (dir != DIR_NONE && len && (reinterpret_cast<uintptr_t>(data) & d->alignmask)) {
        bounce = std::make_unique<aligned_buffer>(len, d->alignmask);
        if (!bounce->get()) {
            fail_os(ERROR_NOT_ENOUGH_MEMORY);
            return -1;
        }
        if (dir == DIR_OUT) std::memcpy(bounce->get(), data, len);
        b.sptd.DataBuffer = bounce->get();
    }
    b.sptd.SenseInfoOffset = offsetof(sptd_block, sense);
    std::memcpy(b.sptd.Cdb, cdb, static_cast<size_t>(b.sptd.CdbLength));

    DWORD returned = 0;
    if (!DeviceIoControl(static_cast<HANDLE>(d->handle), IOCTL_SCSI_PASS_THROUGH_DIRECT, &b, sizeof b, &b, sizeof b,
                         &returned, nullptr)) {
        fail_os(GetLastError());
        return -1;
    }
    if (bounce && dir == DIR_IN) std::memcpy(data, bounce->get(), len);
    int status = b.sptd.ScsiStatus;
    if (status == 0) return 0;
    wx_lastfail.lastclass = ERRCLASS_STAT;
    wx_lastfail.scsistat = static_cast<uint32_t>(status);
    wx_lastfail.senselen = 0;
    std::memset(wx_lastfail.sense, 0, sizeof wx_lastfail.sense);
    log_printf("STAT: %02x # %s\n", status, scsi_status_name(status));
    if (status != 2) return -1;
    std::memcpy(wx_lastfail.sense, b.sense, sizeof b.sense);
    wx_lastfail.senselen = 18;
    int shown = b.sense[7] + 8;
    if (shown > 18) shown = 18;
    std::string bytes = hex_text(b.sense, shown, false);
    if (b.sense[7] > 10)
        log_printf("SENSE: %s # NOTE: %d additional unrequested bytes were available\n", bytes, b.sense[7] - 10);
    else
        log_printf("SENSE: %s\n", bytes);
    if (b.sense[2] == 0 && b.sense[12] == 0 && b.sense[13] == 0) {
        log_printf("# SENSE: NOTE: NO-SENSE treated as GOOD\n");
        return 0;
    }
    return -1;
}

int cdbio(scsidev* d, int dir, const uint8_t* cdb, void* data, uint32_t len, int seconds) {
    if (wx.simulation) return 0;
    if (len == 0) dir = DIR_NONE;
    log_printf("CDB: %s # %s %s\n", hex_text(cdb, cdb_length(cdb[0]), false), scsidev_address(d), cdb_name(cdb[0]));
    if (dir == DIR_OUT && is_dout_logged(cdb[0])) log_lines("DOUT: ", static_cast<const uint8_t*>(data), len, false);
    if (scsi_execute(d, dir, cdb, data, len, seconds) != 0) return -1;
    if ((d->flags & SDF_IDE) && needs_tur_on_ide(cdb) && scsicmd_tur(d) != 0) return -1;
    uint32_t reply, alloc;
    if (dir == DIR_IN && reply_lengths(cdb, static_cast<const uint8_t*>(data), len, &reply, &alloc)) {
        uint32_t shown = reply;
        if (shown > alloc) shown = alloc;
        if (shown > len) shown = len;
        log_lines("DIN:  ", static_cast<const uint8_t*>(data), shown, cdb[0] == 0x12);
        if (reply > shown) log_printf("# DIN: NOTE: %d additional unrequested bytes available\n", reply - shown);
    }
    log_printf("STAT: %02x # %s\n", 0, scsi_status_name(0));
    return 0;
}

int scsicmd_nodata(scsidev* d, const uint8_t* cdb6, int seconds) { return cdbio(d, DIR_NONE, cdb6, nullptr, 0, seconds); }

int scsicmd_tur(scsidev* d) {
    static const uint8_t k_tur[6] = {0x00, 0, 0, 0, 0, 0};
    return scsicmd_nodata(d, k_tur, 60);
}

int scsicmd_inquiry(scsidev* d, int page, uint8_t* buf, int len) {
    std::memset(buf, 0, static_cast<size_t>(len));
    buf[0] = 0x1F;
    if (len > 254) len = 254;
    bool vpd = (page & VPD_PAGE) != 0;
    if (vpd && (d->flags & SDF_NOVPD)) {
        // Drives of this kind hang on a VPD request: answer for them, as ILLEGAL REQUEST in the CDB.
        static const uint8_t k_sense[18] = {0x70, 0, 0x05, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0x24};
        wx_lastfail.lastclass = ERRCLASS_STAT;
        wx_lastfail.scsistat = 2;
        std::memcpy(wx_lastfail.sense, k_sense, sizeof k_sense);
        wx_lastfail.senselen = 18;
        return -1;
    }
    uint8_t cdb[6] = {0x12, static_cast<uint8_t>(vpd ? 0x01 : 0x00), static_cast<uint8_t>(vpd ? page & 0xFF : 0), 0,
                      static_cast<uint8_t>(len), 0};
    if (cdbio(d, DIR_IN, cdb, buf, static_cast<uint32_t>(len), 10) != 0) return -1;
    int n = vpd ? buf[3] + 4 : buf[4] + 5;
    return n < len ? n : len;
}

int scsicmd_writebuffer(scsidev* d, int mode, uint32_t adrs, const void* data, uint32_t len, int seconds) {
    log_printf("WriteBuffer(mode=0x%x, adrs=0x%08lx, length=0x%lx)\n", mode, adrs, len);
    uint8_t cdb[10] = {0x3B,
                       static_cast<uint8_t>(mode & 0xFF),
                       static_cast<uint8_t>(adrs >> 24),
                       static_cast<uint8_t>(adrs >> 16),
                       static_cast<uint8_t>(adrs >> 8),
                       static_cast<uint8_t>(adrs),
                       static_cast<uint8_t>(len >> 16),
                       static_cast<uint8_t>(len >> 8),
                       static_cast<uint8_t>(len),
                       static_cast<uint8_t>((mode & 0x100) ? 0x80 : 0)};
    return cdbio(d, DIR_OUT, cdb, const_cast<void*>(data), len, seconds);
}

int scsidev_report_inaccessible(const scsidev* d) {
    std::string saved = format_error_from(static_cast<uint32_t>(d->saved_class), d->saved, d->saved_errno,
                                          d->saved_oserror);
    std::string text;
    switch (d->inaccessible) {
        case INACC_NONAME: text = msg_format(0x8270, d->path); break;
        case INACC_COMMAND: text = msg_format(0x8276, d->path); break;
        default: text = msg_format(0x8272, d->path); break;
    }
    if (!saved.empty()) text += ": " + saved;
    return error_report_text(ERR_PREFIX | EXIT_WX_ERROR, text);
}

int scsidev_open(int flags, scsidev* d) {
    if (wx.simulation) return 0;
    if (d->inaccessible && !(flags & OPEN_ANYWAY)) return scsidev_report_inaccessible(d);
    if (!d->handle) {
        DWORD share = (d->flags & SDF_CLAIMED) ? 0 : (FILE_SHARE_READ | FILE_SHARE_WRITE);
        HANDLE h = CreateFileA(d->path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return error_report_msg(ERR_PREFIX | ERRCLASS_OSERROR | EXIT_WX_ERROR, 0x8272, d->path);
        d->handle = h;
        d->owns_handle = true;
    }
    uint8_t inq[256];
    int n = scsicmd_inquiry(d, 0, inq, 255);
    if (n < 0) {
        std::string why = lastfail_text();
        scsidev_close(d);
        return error_report_text(ERR_PREFIX | EXIT_WX_ERROR, msg_format(0x8310) + (why.empty() ? "" : ": " + why));
    }
    std::string now = vendor_product(inq, n);
    std::string before = vendor_product(d->inquiry, d->inqlen);
    if (now != before) {
        scsidev_close(d);
        return error_msg(0x8320, now, before);
    }
    return 0;
}

void scsidev_close(scsidev* d) {
    if (!d->handle || !d->owns_handle) return;
    int e = errno;
    uint32_t last = port_last_error();
    CloseHandle(static_cast<HANDLE>(d->handle));
    d->handle = nullptr;
    d->owns_handle = false;
    errno = e;
    port_set_last_error(last);
}

std::string lastfail_text() { return format_error(ERRCLASS_LAST); }

bool lastfail_sense(int key, int asc) {
    if (wx_lastfail.lastclass != ERRCLASS_STAT || wx_lastfail.scsistat != 2) return false;
    if ((wx_lastfail.sense[2] & 0x0F) != key) return false;
    return asc < 0 || wx_lastfail.sense[12] == asc;
}

void transport_reset() {
    auto& s = ts();
    if (s.mapkey) RegCloseKey(s.mapkey);
    s = transportstate{};
}
