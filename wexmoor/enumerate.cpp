#include "wexmoor/enumerate.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <deque>

#include "platform/win32/storage/storage.h"
#include "platform/win32/windows.h"
#include "wexmoor/entry.h"
#include "wexmoor/output.h"
#include "wexmoor/port.h"
#include "wexmoor/profile.h"
#include "wexmoor/transport.h"
#include "wexmoor/updatealg.h"
#include "wexmoor/wildcard.h"

scsidev* devlist = nullptr;
int devlist_count = 0;
int devlist_changers = 0;

namespace {

struct enumstate {
    std::deque<scsidev> store;  // the listed copies
    int filter = BUS_SCSI | BUS_ATAPI;
};
enumstate& es() {
    static enumstate s;
    return s;
}

// The vendor fields accepted as tape vendors (a prefix of INQUIRY bytes 8-15, case ignored).
const char* const k_manufacturers[] = {"FENNICK", "HABREL", "DORWICK", "ULMAVINE", "TANDBERG", "QZR",
                                       "VOLTRINE", "MORVALE", "EXABYTE", "VQ",      "KRT"};

struct tclass {
    int number;
    const char* name;
    const char* pattern;  // matched against the pattern subject
};

// The vendor field is 8 characters, the product follows it at once.
const tclass tclass_table[] = {
    {1, "Travan ", "Tape:{HABREL  {TRV,TRAVAN},DORWICK {TRV,STT},TANDBERG{TR,NS}}*"},
    {2, "DAT ", "{Tape,Changer}:{DORWICK {SDT,DDS},FENNICK {DAT,DDS},KRT     {DDS,C15}}*"},
    {3, "AIT ", "Tape:DORWICK {SDX,AIT}*"},
    {4, "Mammoth ", "Tape:{EXABYTE {EXB-8900,Mammoth2},KRT     VXA}*"},
    {5, "VRK ", "Tape:{MORVALE {VRK,UltraVRK,HVRK},VOLTRINEVRK,KRT     TQ160}*"},
    {6, "Ultrium ", "Tape:{KRT     ,VQ      ,DORWICK }{ULT,Ult}*"},
    {7, "QZR Library ", "Changer:{QZR     ,MORVALE Stackwell,KRT     {SL24,SL48,SL500}}*"},
    {8, "VQ Library ", "Changer:{VQ      {TL2000,TL4000},KRT     MSL}*"},
    {9, "KRT Library ", "Changer:KRT     {ESL,EML}*"},
};

// Drives that hang on a VPD request: the oldest Travan-class families of two makers and one
// 4/8 GB drive.
const char* const k_novpd_pattern =
    "Tape:{HABREL  TRAVAN ?0,DORWICK TRV?000,DORWICK STT?000,TANDBERGTR4 4/8GB}*";

void show(int flags, const std::string& text) {
    if (flags & SE_SCREEN)
        out_write(text);
    else
        log_write(text);
}

std::string chars_of(const uint8_t* p, int from, int count) {
    std::string s;
    for (int i = from; i < from + count; ++i) s += static_cast<char>(p[i]);
    return s;
}

// "%-28.28s" of INQUIRY bytes 8-35: the text up to a zero byte, padded with blanks.
std::string inquiry28(const scsidev* d) {
    std::string s;
    for (int i = 8; i < 36 && d->inquiry[i]; ++i) s += static_cast<char>(d->inquiry[i]);
    s.resize(28, ' ');
    return s;
}

std::string hexstr(const uint8_t* p, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += wx_format("%02X", p[i]);
    return s;
}

// Data bytes as text, to the end or the first zero byte.
std::string text_of(const uint8_t* p, int from, int n) {
    std::string s;
    for (int i = from; i < n && p[i]; ++i) s += static_cast<char>(p[i]);
    return s;
}

const char* k_insufficient = ": Device returned insufficent data (possible bad Page or Offset)\n";

// One attempt of a section's key: logged, and the match (true) or mismatch.
bool scsienum_trace(const char* section, const char* key, const char* value, const std::string* data, int result) {
    std::string head = wx_format("scsienum_device: [%s] %s=\"%s\"", section, key, value);
    if (!data) {
        log_write(head + k_insufficient);
        return false;
    }
    if (result < 0) {
        log_write(head + wx_format(": %s\n", format_error(ERRCLASS_MYERROR)));
        return false;
    }
    log_write(head + wx_format(", Data=\"%s\": M%satch\n", *data, result > 0 ? "" : "ism"));
    return result > 0;
}

// "page:" with a page number below 256.
int read_page_prefix(const char** cursor) {
    const char* p = *cursor;
    std::string num;
    while (*p && *p != ':' && *p != ' ' && *p != '\t') num += *p++;
    while (*p == ' ' || *p == '\t') ++p;
    int32_t v;
    if (*p != ':' || !parse_integer(num.c_str(), &v) || v < 0 || v > 255) return -1;
    *cursor = p + 1;
    return v;
}

// The OEM code of VPD page 0xC0 (empty for an inaccessible device); false when the page could
// not be read or ends before the code.
bool read_oem(scsidev* d, std::string& oem) {
    oem.clear();
    if (d->inaccessible) {
        d->oem[0] = '\0';
        return true;
    }
    int from = 0;
    int n = scsidev_read_oem(d, &from);
    oem = d->oem;
    return n > from;
}

// The optional checks of a section whose InquiryStd matched: each key present must match.
bool extra_keys_match(scsidev* d, const devsection* sec) {
    char value[INI_VALUE_MAX];
    static const char* const k_keys[] = {"InquiryStdAscii", "InquiryStdHex", "VpdAscii", "VpdHex", "InquiryCFR_OEM"};
    for (int k = 0; k < 5; ++k) {
        const char* key = k_keys[k];
        if (!prof_haskey(key)) continue;
        prof_getfield(PROF_RAW, key, "", value, sizeof value);
        const char* p = value;
        bool hex = k == 1 || k == 3;
        bool ok;
        if (k == 4) {
            std::string oem;
            if (!read_oem(d, oem))
                ok = scsienum_trace(sec->name, key, value, nullptr, 0);
            else
                ok = scsienum_trace(sec->name, key, value, &oem, match_simple(value, oem.c_str()));
        } else if (k <= 1) {
            int off = read_number_prefix(&p);
            if (off < 0 || off >= d->inqlen) {
                ok = scsienum_trace(sec->name, key, value, nullptr, 0);
            } else {
                std::string data = hex ? hexstr(d->inquiry, d->inqlen).substr(static_cast<size_t>(2 * off))
                                       : text_of(d->inquiry, off, d->inqlen);
                ok = scsienum_trace(sec->name, key, value, &data, hex ? match_nocase(p, data.c_str()) : match_simple(p, data.c_str()));
            }
        } else {
            int pg = read_page_prefix(&p);
            int off = pg < 0 ? -1 : read_number_prefix(&p);
            uint8_t page[256];
            int n = (off < 0 || d->inaccessible) ? -1 : scsicmd_inquiry(d, VPD_PAGE | pg, page, 254);
            if (n < 0 || off >= n) {
                ok = scsienum_trace(sec->name, key, value, nullptr, 0);
            } else {
                std::string data = hex ? hexstr(page, n).substr(static_cast<size_t>(2 * off)) : text_of(page, off, n);
                ok = scsienum_trace(sec->name, key, value, &data, hex ? match_nocase(p, data.c_str()) : match_simple(p, data.c_str()));
            }
        }
        if (!ok) return false;
    }
    return true;
}

// The firmware state of a device whose section was chosen (the section is current).
void classify_versions(scsidev* d) {
    char alg[INI_VALUE_MAX], v[INI_VALUE_MAX];
    prof_getfield(PROF_RAW, "UpdateAlgorithm", "", alg, sizeof alg);
    d->alg = updatealg_lookup(alg);
    d->state = FW_IGNORED;
    if (prof_getfield(PROF_RAW, "AutoFileVersion", "", v, sizeof v) == 0) return;
    std::snprintf(d->autover, sizeof d->autover, "%.8s", v);
    bool forced = false;
    if (prof_haskey("ReplaceVersion")) {
        prof_getfield(PROF_RAW, "ReplaceVersion", "", v, sizeof v);
        std::string ver = d->enumver;
        forced = scsienum_trace(d->section->name, "ReplaceVersion", v, &ver, match_simple(v, ver.c_str()));
    }
    prof_getfield(PROF_PROCESSED, "CompareControl", "0123", v, sizeof v);
    std::snprintf(d->cmpcontrol, sizeof d->cmpcontrol, "%.4s", v);
    int cmp = autoupdate_compare(d);
    if (wx.opt.force) cmp = -1;
    if (!forced && cmp >= 0) {
        d->state = cmp == 0 ? FW_CURRENT : FW_NEWER;
    } else if (!prof_haskey("AutoFileName")) {
        d->state = FW_NEEDSALTERNATE;
    } else if (d->alg && updatealg_needs_dos(d->alg)) {
        d->state = FW_NEEDSDOS;
    } else {
        d->state = FW_OUTOFDATE;
    }
}

// The serial number of VPD page 0x80: up to 16 characters, blanks for others than 32-126, trimmed.
void read_serial(scsidev* d) {
    uint8_t page[256];
    int n = scsicmd_inquiry(d, VPD_PAGE | 0x80, page, 254);
    if (n <= 4) return;
    int count = page[3];
    if (count > 16) count = 16;
    if (count > n - 4) count = n - 4;
    std::string s;
    for (int i = 0; i < count; ++i) {
        int c = page[4 + i];
        s += (c < 32 || c > 126) ? ' ' : static_cast<char>(c);
    }
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    s = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    std::snprintf(d->serial, sizeof d->serial, "%.24s", s.c_str());
}

void set_versions(scsidev* d) {
    std::string v = chars_of(d->inquiry, 32, 4);
    std::snprintf(d->enumver, sizeof d->enumver, "%s", v.c_str());
    std::snprintf(d->curver, sizeof d->curver, "%s", v.c_str());
}

// A copy of a record for the list, with its own name and path.
scsidev* scsidev_dup(const scsidev* d) {
    auto& s = es();
    s.store.push_back(*d);
    scsidev* c = &s.store.back();
    c->next = nullptr;
    c->handle = nullptr;  // the enumeration's handles are its own
    c->owns_handle = false;
    return c;
}

scsidev* list_append(const scsidev* d) {
    scsidev* c = scsidev_dup(d);
    c->number = devlist_count++;
    scsidev** tail = &devlist;
    while (*tail) tail = &(*tail)->next;
    *tail = c;
    return c;
}

const char* bus_name(int busclass) { return busclass == BUSCLASS_ATAPI ? "ATAPI/IDE" : "SCSI/FC"; }

// The number at the end of a key name ("Scsi Port 3" gives 3), or -1.
int trailing_number(const char* name) {
    const char* e = name + std::strlen(name);
    const char* p = e;
    while (p > name && std::isdigit(static_cast<unsigned char>(p[-1]))) --p;
    return p == e ? -1 : std::atoi(p);
}

bool reg_string(HKEY root, const std::string& sub, const char* value, std::string& out) {
    HKEY k;
    if (!root || RegOpenKeyExA(root, sub.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    char buf[256];
    DWORD type = 0, size = sizeof buf - 1;
    LONG r = RegQueryValueExA(k, value, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(k);
    if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
    buf[size] = '\0';
    out = buf;
    return true;
}

// The adapter's own id on a bus: the number of the first "Initiator Id" sub-key, or -1.
int initiator_id(HKEY root, int port, int bus) {
    HKEY k;
    std::string sub = wx_format("Scsi Port %d\\Scsi Bus %d", port, bus);
    if (!root || RegOpenKeyExA(root, sub.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return -1;
    int id = -1;
    char name[256];
    for (DWORD i = 0; id < 0; ++i) {
        DWORD n = sizeof name;
        if (RegEnumKeyExA(k, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (strncasecmp(name, "Initiator Id", 12) == 0) id = trailing_number(name);
    }
    RegCloseKey(k);
    return id;
}

const char* storage_bus_name(int t) {
    static const char* const k_names[] = {"UNKNOWN", "SCSI", "ATAPI", "ATA", "1394", "SSA", "FIBRE", "USB", "RAID"};
    return t >= 0 && t <= 8 ? k_names[t] : "UNDEFINED";
}

// The adapter's bus class, alignment and maximum transfer, from its descriptor or capabilities.
void adapter_limits(HANDLE h, int* busclass, uint32_t* mask, uint32_t* maxxfer) {
    STORAGE_PROPERTY_QUERY q{};
    q.PropertyId = StorageAdapterProperty;
    q.QueryType = PropertyStandardQuery;
    STORAGE_ADAPTER_DESCRIPTOR a{};
    DWORD got = 0;
    int64_t max;
    if (DeviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &q, sizeof q, &a, sizeof a, &got, nullptr)) {
        log_printf(
            "%s: STORAGE_ADAPTER_DESCRIPTOR: bufsize %d, bytesreturned %d\n  Version=%d Size=%d\n"
            "  MaximumTransferLength=%d MaximumPhysicalPages=%d AlignmentMask=0x%x\n"
            "  AdapterUsesPio=%d AdapterScansDown=%d CommandQueueing=%d AcceleratedTransfer=%d\n"
            "  BusType=%d:%s BusMajorVersion=%d BusMinorVersion=%d\n",
            "scsienumerate", static_cast<int>(sizeof a), got, a.Version, a.Size, a.MaximumTransferLength,
            a.MaximumPhysicalPages, a.AlignmentMask, a.AdapterUsesPio, a.AdapterScansDown, a.CommandQueueing,
            a.AcceleratedTransfer, a.BusType, storage_bus_name(a.BusType), a.BusMajorVersion, a.BusMinorVersion);
        *busclass = a.BusType == BusTypeAta ? BUSCLASS_ATAPI : BUSCLASS_SCSI;
        *mask = a.AlignmentMask;
        max = static_cast<int32_t>(a.MaximumTransferLength);
    } else {
        log_printf("%s: IOCTL_STORAGE_QUERY_PROPERTY: %s\n", "scsienumerate", format_error(ERRCLASS_OSERROR));
        IO_SCSI_CAPABILITIES c{};
        if (!DeviceIoControl(h, IOCTL_SCSI_GET_CAPABILITIES, nullptr, 0, &c, sizeof c, &got, nullptr)) {
            log_printf("%s: IOCTL_SCSI_GET_CAPABILITIES: %s\n", "scsienumerate", format_error(ERRCLASS_OSERROR));
            return;
        }
        log_printf(
            "%s: IO_SCSI_CAPABILITIES: bufsize %d, bytesreturned=%d\n  Length=%d MaximumTransferLength=%d "
            "MaximumPhysicalPages=%d\n  SupportedAsynchronousEvents=%d AlignmentMask=%d\n"
            "  TaggedQueuing=%d AdapterScansDown=%d AdapterUsesPio=%d\n",
            "scsienumerate", static_cast<int>(sizeof c), got, c.Length, c.MaximumTransferLength, c.MaximumPhysicalPages,
            c.SupportedAsynchronousEvents, c.AlignmentMask, c.TaggedQueuing, c.AdapterScansDown, c.AdapterUsesPio);
        *mask = c.AlignmentMask;
        max = static_cast<int32_t>(c.MaximumTransferLength);
    }
    *maxxfer = max < 1 ? 0x7FFFFFFFu : static_cast<uint32_t>(max);
}

// The port's units; the answer buffer grows when the port holds more units than it takes.
std::vector<uint8_t> port_inquiry_data(HANDLE h) {
    std::vector<uint8_t> buf(2048);
    for (;;) {
        DWORD got = 0;
        if (DeviceIoControl(h, IOCTL_SCSI_GET_INQUIRY_DATA, nullptr, 0, buf.data(), static_cast<DWORD>(buf.size()),
                            &got, nullptr)) {
            log_printf("%s: IOCTL_SCSI_GET_INQUIRY_DATA: bufsize %d, %d bytes\n", "scsienumerate",
                       static_cast<int>(buf.size()), got);
            buf.resize(got < buf.size() ? got : buf.size());
            return buf;
        }
        DWORD e = GetLastError();
        if ((e != ERROR_INSUFFICIENT_BUFFER && e != ERROR_MORE_DATA) || buf.size() >= 0x100000) {
            log_printf("%s: IOCTL_SCSI_GET_INQUIRY_DATA: %s\n", "scsienumerate", format_error(ERRCLASS_OSERROR));
            return {};
        }
        buf.resize(buf.size() * 2);
    }
}

void log_units(const std::vector<inqdata_bus>& buses) {
    log_printf("  Bus TID LUN Claimed Inquiry Header          String\n");
    log_printf("  --- --- --- ------- ----------------------- ----------------------------\n");
    for (const auto& b : buses)
        for (const auto& u : b.units) {
            uint8_t inq[36] = {};
            // A port may list a unit without INQUIRY bytes: nothing is copied then.
            std::copy_n(u.inquiry.begin(), std::min<size_t>(u.inquiry.size(), sizeof inq), inq);
            std::string s;
            for (int i = 8; i < 36 && inq[i]; ++i) s += static_cast<char>(inq[i]);
            log_printf("  %3d %3d %3d   %-3s   %s %-28.28s %s\n", u.bus, u.target, u.lun, u.claimed ? "Yes" : "No",
                       hex_text(inq, 8, false), s, device_type_builtin_name(inq[0]));
        }
}

void enumerate_port(int flags, HKEY map, const char* keyname) {
    int port = trailing_number(keyname);
    if (port < 0) return;
    std::string driver;
    reg_string(map, keyname, "Driver", driver);
    int busclass = strcasecmp(driver.c_str(), "atapi") == 0 ? BUSCLASS_ATAPI : BUSCLASS_SCSI;
    std::string path = wx_format("\\\\.\\Scsi%d:", port);
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        log_printf("%s: \"%s\": CreateFile: %s\n", "scsienumerate", path, format_error(ERRCLASS_OSERROR));
        return;
    }
    uint32_t mask = 0, maxxfer = 0x7FFFFFFF;
    adapter_limits(h, &busclass, &mask, &maxxfer);
    if (!(es().filter & busclass)) {
        log_printf("%s: \"%s\": %s: Wrong bus: Controller skipped\n", "scsienumerate", path, bus_name(busclass));
        CloseHandle(h);
        return;
    }
    std::vector<uint8_t> data = port_inquiry_data(h);
    std::vector<inqdata_bus> buses = parse_inquiry_data(data.data(), static_cast<uint32_t>(data.size()));
    log_units(buses);
    for (size_t b = 0; b < buses.size(); ++b) {
        int bus = static_cast<int>(b);
        show(flags, msg_format(0x4442, port, bus, driver));
        int initiator = initiator_id(map, port, bus);
        scsidev hba;
        hba.flags = SDF_PASSTHRU;
        hba.adapter = port;
        hba.bus = bus;
        hba.target = initiator;
        hba.busclass = busclass;
        hba.name = hba.path = wx_format("HBA:%d.%d/%d.%d", port, bus, initiator, 0);
        hba.inquiry[0] = 0x1F;
        for (int i = 0; i < 28; ++i)
            hba.inquiry[8 + i] = static_cast<uint8_t>(static_cast<size_t>(i) < driver.size() ? driver[static_cast<size_t>(i)] : ' ');
        hba.inqlen = 36;
        bool hba_shown = initiator < 0;
        for (const inqdata_unit& u : buses[b].units) {
            if (wx.opt.lun0only && u.lun != 0) continue;
            if (!hba_shown && u.target >= initiator) {
                scsienum_device(flags | SE_NOCLASSIFY, &hba);
                hba_shown = true;
            }
            scsidev d;
            d.flags = SDF_PASSTHRU | (u.claimed ? SDF_CLAIMED : 0);
            d.adapter = port;
            d.bus = u.bus;
            d.target = u.target;
            d.lun = u.lun;
            d.busclass = busclass;
            d.handle = h;
            d.alignmask = mask;
            d.maxxfer = maxxfer;
            std::copy(u.inquiry.begin(), u.inquiry.end(), d.inquiry);
            d.inqlen = static_cast<int>(u.inquiry.size());
            d.name = wx_format("%s:%d.%d/%d.%d", device_type_builtin_name(d.inquiry[0]), port, u.bus, u.target, u.lun);
            d.path = path;
            scsienum_portdevice(flags, &d);
        }
        if (!hba_shown) scsienum_device(flags | SE_NOCLASSIFY, &hba);
    }
    CloseHandle(h);
}

void enumerate_simulated(int flags) {
    int counters[32] = {};
    for (devsection* sec = devsections; sec; sec = sec->next) {
        scsidev d;
        int n = compile_inquiry_pattern(sec->inquirystd, d.inquiry, sizeof d.inquiry);
        if (n < 0) continue;
        d.inqlen = 8 + n;
        int pdt = d.inquiry[0] & 0x1F;
        d.name = d.path = wx_format("%s%d", device_type_builtin_name(pdt), counters[pdt]++);
        d.target = sec->index;
        d.busclass = es().filter;
        std::snprintf(d.serial, sizeof d.serial, "%.24s", sec->name);
        d.section = sec;
        scsienum_device(flags | SE_OWNSECTION, &d);
    }
}

// Drops devices outside -t and -s, counts the rest and, with SE_LIST_ORDERED, puts changers last.
void filter_and_order(int flags) {
    std::vector<scsidev*> kept, changers;
    for (scsidev* d = devlist; d; d = d->next) {
        if (wx.opt.has_t && wx.opt.target >= 0 && d->number != wx.opt.target) continue;  // -1: all
        if (wx.opt.has_s && match_simple(wx.opt.serial, d->serial) <= 0) continue;
        if ((flags & SE_LIST_ORDERED) && scsidev_pdt(d) == 8)
            changers.push_back(d);
        else
            kept.push_back(d);
    }
    for (scsidev* c : changers) kept.push_back(c);
    devlist = nullptr;
    scsidev** tail = &devlist;
    devlist_count = 0;
    devlist_changers = 0;
    for (scsidev* d : kept) {
        d->next = nullptr;
        *tail = d;
        tail = &d->next;
        ++devlist_count;
        if (scsidev_pdt(d) == 8) ++devlist_changers;
    }
}

}  // namespace

int scsidev_read_oem(scsidev* d, int* offset) {
    uint8_t page[256];
    int n = scsicmd_inquiry(d, VPD_PAGE | 0xC0, page, 254);
    std::string oem;
    if (offset) *offset = 0;
    if (n > 0) {
        // Three characters: at byte 36 of a long page, 18 of a short one, else 20.
        int from = page[3] >= 92 ? 36 : page[3] < 19 ? 18 : 20;
        if (offset) *offset = from;
        for (int i = from; i < from + 3 && i < n && std::isalnum(page[i]); ++i) oem += static_cast<char>(page[i]);
    }
    std::snprintf(d->oem, sizeof d->oem, "%s", oem.c_str());
    return n;
}

std::string pattern_subject(const scsidev* d) {
    int pdt = scsidev_pdt(d);
    if (pdt != 1 && pdt != 8) return std::string();
    return std::string(device_type_builtin_name(pdt)) + ":" + inquiry28(d);
}

std::vector<inqdata_bus> parse_inquiry_data(const uint8_t* buf, uint32_t n) {
    std::vector<inqdata_bus> out;
    const uint32_t entry_head = offsetof(SCSI_INQUIRY_DATA, InquiryData);
    if (!buf || n < offsetof(SCSI_ADAPTER_BUS_INFO, BusData)) return out;
    auto u32 = [&](uint32_t at) {
        uint32_t v;
        std::memcpy(&v, buf + at, sizeof v);
        return v;
    };
    uint32_t buses = buf[0];
    uint32_t table_end = offsetof(SCSI_ADAPTER_BUS_INFO, BusData) + buses * sizeof(SCSI_BUS_DATA);
    if (table_end > n) buses = (n - offsetof(SCSI_ADAPTER_BUS_INFO, BusData)) / sizeof(SCSI_BUS_DATA);
    for (uint32_t b = 0; b < buses; ++b) {
        uint32_t at = offsetof(SCSI_ADAPTER_BUS_INFO, BusData) + b * sizeof(SCSI_BUS_DATA);
        inqdata_bus bus;
        bus.initiator = buf[at + offsetof(SCSI_BUS_DATA, InitiatorBusId)];
        uint32_t units = buf[at + offsetof(SCSI_BUS_DATA, NumberOfLogicalUnits)];
        uint32_t off = u32(at + offsetof(SCSI_BUS_DATA, InquiryDataOffset));
        uint32_t last = 0;
        // The chain, never more entries than the bus says it has, each wholly inside the answer.
        for (uint32_t k = 0; k < units && off != 0; ++k) {
            if (off <= last || off < table_end || off > n || n - off < entry_head) break;
            uint32_t len = u32(off + offsetof(SCSI_INQUIRY_DATA, InquiryDataLength));
            if (len > n - off - entry_head) len = n - off - entry_head;
            if (len > SCSIDEV_INQUIRY_MAX) len = SCSIDEV_INQUIRY_MAX;
            inqdata_unit u;
            u.bus = buf[off + offsetof(SCSI_INQUIRY_DATA, PathId)];
            u.target = buf[off + offsetof(SCSI_INQUIRY_DATA, TargetId)];
            u.lun = buf[off + offsetof(SCSI_INQUIRY_DATA, Lun)];
            u.claimed = buf[off + offsetof(SCSI_INQUIRY_DATA, DeviceClaimed)] != 0;
            u.inquiry.assign(buf + off + entry_head, buf + off + entry_head + len);
            bus.units.push_back(std::move(u));
            last = off;
            off = u32(off + offsetof(SCSI_INQUIRY_DATA, NextInquiryDataOffset));
        }
        out.push_back(std::move(bus));
    }
    return out;
}

void scsidev_save_inaccessible(scsidev* d, int code) {
    d->inaccessible = code;
    d->saved = wx_lastfail;
    d->saved_errno = port_crt_errno();
    d->saved_oserror = port_last_error();
    if (code == INACC_OPEN || code == INACC_INUSE)
        d->saved_class = ERRCLASS_OSERROR;
    else if (code == INACC_COMMAND)
        d->saved_class = ERRCLASS_LAST;
    else
        d->saved_class = 0;
    log_printf("%s: Inaccessible %d\n", "scsidev_save_inaccessible", code);
}

scsidev* scsienum_portdevice(int flags, scsidev* d) {
    if (!(d->flags & SDF_CLAIMED)) return scsienum_device(flags, d);
    std::string sub = wx_format("Scsi Port %d\\Scsi Bus %d\\Target Id %d\\Logical Unit Id %d", d->adapter, d->bus,
                                d->target, d->lun);
    std::string devname;
    if (!reg_string(static_cast<HKEY>(scsihook_mapkey()), sub, "DeviceName", devname)) {
        d->path = "DeviceNameUnknown";
        d->handle = nullptr;
        scsidev_save_inaccessible(d, INACC_NONAME);
        return scsienum_device(flags, d);
    }
    d->path = "\\\\.\\" + devname;
    HANDLE h = CreateFileA(d->path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD e = GetLastError();
        log_printf("%s: \"%s\": CreateFile: %s\n", "scsienum_portdevice", d->path, format_error(ERRCLASS_OSERROR));
        d->handle = nullptr;
        scsidev_save_inaccessible(d, (e == ERROR_SHARING_VIOLATION || e == ERROR_BUSY) ? INACC_INUSE : INACC_OPEN);
        return scsienum_device(flags, d);
    }
    d->handle = h;
    DWORD got = 0;
    IO_SCSI_CAPABILITIES c{};
    if (!DeviceIoControl(h, IOCTL_SCSI_GET_CAPABILITIES, nullptr, 0, &c, sizeof c, &got, nullptr))
        log_printf("%s: IOCTL_SCSI_GET_CAPABILITIES: %s\n", "scsienum_portdevice", format_error(ERRCLASS_OSERROR));
    SCSI_ADDRESS a{};
    if (DeviceIoControl(h, IOCTL_SCSI_GET_ADDRESS, nullptr, 0, &a, sizeof a, &got, nullptr)) {
        d->adapter = a.PortNumber;
        d->bus = a.PathId;
        d->target = a.TargetId;
        d->lun = a.Lun;
    } else {
        log_printf("%s: IOCTL_SCSI_GET_ADDRESS: %s\n", "scsienum_portdevice", format_error(ERRCLASS_OSERROR));
    }
    scsidev* listed = scsienum_device(flags, d);
    CloseHandle(h);
    d->handle = nullptr;
    return listed;
}

scsidev* scsienum_device(int flags, scsidev* d) {
    d->state = FW_UNCLASSIFIED;
    std::string addr = scsidev_address(d);
    log_printf("%s: \"%s\" %s: %s [%-28.28s]\n", "scsienum_device", d->path, addr, hex_text(d->inquiry, 8, false),
               inquiry28(d));
    if (!(es().filter & d->busclass)) {
        log_printf("%s: \"%s\" %s: %s: Wrong bus: Device skipped\n", "scsienum_device", d->path, addr,
                   bus_name(d->busclass));
        return nullptr;
    }
    int pdt = scsidev_pdt(d);
    bool classify = !(flags & SE_NOCLASSIFY) && (pdt == 1 || pdt == 8) && d->inquiry[4] > 30;
    if (classify) {
        if (!(flags & SE_OWNSECTION) && !d->inaccessible) {
            uint8_t inq[256];
            int n = scsicmd_inquiry(d, 0, inq, 255);
            if (n < 0) {
                scsidev_save_inaccessible(d, INACC_COMMAND);
            } else if (n > 35) {
                std::memcpy(d->inquiry, inq, static_cast<size_t>(n));
                d->inqlen = n;
            }
        }
        std::string subject = pattern_subject(d);
        if (match_simple(k_novpd_pattern, subject.c_str()) > 0) d->flags |= SDF_NOVPD;
        set_versions(d);
        if (!d->inaccessible) read_serial(d);

        const char* previous = prof_section(nullptr);
        devsection* own = d->section;
        devsection* chosen = nullptr;
        int matched = 0;
        for (devsection* sec = devsections; sec && !chosen; sec = sec->next) {
            prof_section(sec->name);
            int r = match_simple(sec->inquirystd, subject.c_str());
            if (wx.opt.verbose || r > 0) scsienum_trace(sec->name, "InquiryStd", sec->inquirystd, &subject, r);
            if (r <= 0) continue;
            if (matched++ == 0) d->tclass = get_tclassp(d);
            if (flags & SE_OWNSECTION) {
                if (sec == own) chosen = sec;
                continue;
            }
            if (extra_keys_match(d, sec)) chosen = sec;
        }
        d->section = chosen;
        if (chosen)
            classify_versions(d);
        else
            d->state = FW_UNRECOGNIZED;
        // A device that cannot be reached cannot be updated, whatever its section says.
        if (matched && d->inaccessible) d->state = d->inaccessible == INACC_INUSE ? FW_INUSE : FW_INACCESSIBLE;
        prof_section(previous);
    }
    log_printf("%s: \"%s\" %s S/N \"%s\": Fwstate %d: %s\n", "scsienum_device", d->path, addr, d->serial, d->state,
               fwstate_name(d->state));
    show(flags, msg_format(0x4454, addr));
    std::string type = (flags & SE_NOCLASSIFY) ? std::string(msg_text(0x4460)) : std::string(device_type_name(pdt));
    if (!(flags & SE_NOCLASSIFY) && d->inquiry[4] <= 3)
        show(flags, msg_format(0x4456, inquiry_text(d, 8, 8), inquiry_text(d, 16, 16), inquiry_text(d, 32, 4), type));
    else
        show(flags, msg_format(0x4458, inquiry_text(d, 8, 8), inquiry_text(d, 16, 16), inquiry_text(d, 32, 4), type));
    show(flags, "\n");
    if ((flags & SE_LISTFLAGS) && d->state != FW_UNCLASSIFIED && d->state != FW_IGNORED) return list_append(d);
    return nullptr;
}

int scsienumerate(int flags) {
    auto& s = es();
    s.store.clear();
    devlist = nullptr;
    devlist_count = devlist_changers = 0;
    s.filter = wx.busfilter & (BUS_SCSI | BUS_ATAPI);
    if (!s.filter) s.filter = BUS_SCSI | BUS_ATAPI;
    if (wx.simulation || (flags & SE_SIMULATED)) {
        enumerate_simulated(flags & ~SE_SIMULATED);
    } else {
        if (scsihook() != 0) return -1;
        if (flags & (SE_LIST_ORDERED | SE_LIST)) out_msg(0x5210, std::string(busfilter_text(wx.busfilter)));
        if (flags & SE_SCREEN) out_msg(0x4410, scsihook_ports());
        if (flags & SE_SCREEN) out_msg(0x4421);
        HKEY map = static_cast<HKEY>(scsihook_mapkey());
        std::vector<std::string> ports;
        char name[256];
        for (DWORD i = 0; map; ++i) {
            DWORD n = sizeof name;
            if (RegEnumKeyExA(map, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            if (strncasecmp(name, "Scsi Port", 9) == 0) ports.push_back(name);
        }
        for (const std::string& p : ports) enumerate_port(flags, map, p.c_str());
    }
    filter_and_order(flags);
    return devlist_count;
}

int autoupdate_compare(scsidev* d) {
    for (int i = 0; i < 4; ++i) {
        bool own = std::strlen(d->autover) <= static_cast<size_t>(i) || d->autover[i] == '?';
        d->newver[i] = own ? d->curver[i] : d->autover[i];
    }
    d->newver[4] = '\0';
    std::string places;
    for (const char* p = d->cmpcontrol; *p; ++p)
        if (*p >= '0' && *p <= '3') places += *p;
    if (places.empty()) places = "0123";
    int result = 0;
    for (char p : places) {
        int i = p - '0';
        int cur = std::toupper(static_cast<unsigned char>(d->curver[i]));
        int nw = std::toupper(static_cast<unsigned char>(d->newver[i]));
        if (cur != nw) {
            result = nw < cur ? 1 : -1;
            break;
        }
    }
    log_printf("%s: curver=%s newver=%s autover=%s cmpcontrol=%s cmpstat=%d\n", "autoupdate_compare", d->curver,
               d->newver, d->autover, d->cmpcontrol, result);
    return result;
}

const char* get_tclassp(const scsidev* d) {
    const char* why = nullptr;
    int pdt = scsidev_pdt(d);
    std::string subject = pattern_subject(d);
    const char* found = nullptr;
    if (d->inquiry[4] <= 30) {
        why = "Device name unavaliable";
    } else if (pdt != 1 && pdt != 8) {
        why = "Not a tape device";
    } else {
        bool maker = false;
        for (const char* m : k_manufacturers)
            if (strncasecmp(reinterpret_cast<const char*>(d->inquiry + 8), m, std::strlen(m)) == 0) maker = true;
        if (!maker) {
            why = "Unrecognized manufacturer";
        } else {
            for (const tclass& t : tclass_table) {
                int r = match_simple(t.pattern, subject.c_str());
                if (r < 0) {
                    log_printf("%s: tclass %d: \"%s\": %s\n", "get_tclassp", t.number, t.pattern,
                               format_error(ERRCLASS_MYERROR));
                    continue;
                }
                if (r > 0) {
                    found = t.name;
                    break;
                }
            }
            if (!found) why = "Unrecognized model";
        }
    }
    if (why) log_printf("%s: pdt=0x%02x [%-28.28s]: %s\n", "get_tclassp", d->inquiry[0], inquiry28(d), why);
    return found;
}

scsidev* scsidev_lookup(int adapter, int bus, int target, int lun) {
    for (scsidev* d = devlist; d; d = d->next)
        if (d->adapter == adapter && d->bus == bus && d->target == target && d->lun == lun) return d;
    return nullptr;
}

void enumerate_reset() {
    es() = enumstate{};
    devlist = nullptr;
    devlist_count = devlist_changers = 0;
}
