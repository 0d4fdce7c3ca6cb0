#include "platform/win32/storage/stack.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/base/context.h"
#include "platform/win32/errors.h"
#include "platform/win32/files.h"
#include "platform/win32/registry.h"
#include "platform/win32/storage/devguid.h"
#include "platform/win32/storage/stack_impl.h"

namespace pf::win32::storage {

namespace {

constexpr DWORD kMaximumAllowed = 0x02000000;
constexpr DWORD kScanTimeoutSeconds = 10;

bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string guidText(const GUID& g) {
    char b[40];
    std::snprintf(b, sizeof b, "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return b;
}

// A part of an instance id made from INQUIRY text: trailing blanks dropped, then anything but
// letters, digits and "-._" becomes '_', so that text from a drive never adds a path separator.
std::string idPart(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    for (char& c : t) {
        unsigned char u = static_cast<unsigned char>(c);
        c = (std::isalnum(u) || c == '-' || c == '.') ? static_cast<char>(std::toupper(u)) : '_';
    }
    return t;
}

const char* pnpTypeName(DeviceClass c) {
    switch (c) {
        case DeviceClass::Disk: return "DISK";
        case DeviceClass::Tape: return "SEQUENTIAL";
        case DeviceClass::CdRom: return "CDROM";
        case DeviceClass::Changer: return "CHANGER";
        case DeviceClass::Other: break;
    }
    return "OTHER";
}

const char* classDeviceStem(DeviceClass c) {
    switch (c) {
        case DeviceClass::Disk: return "PhysicalDrive";
        case DeviceClass::Tape: return "Tape";
        case DeviceClass::CdRom: return "CdRom";
        case DeviceClass::Changer: return "Changer";
        case DeviceClass::Other: break;
    }
    return "";
}

const GUID& setupClassGuid(DeviceClass c) {
    switch (c) {
        case DeviceClass::Disk: return GUID_DEVCLASS_DISKDRIVE;
        case DeviceClass::Tape: return GUID_DEVCLASS_TAPEDRIVE;
        case DeviceClass::CdRom: return GUID_DEVCLASS_CDROM;
        case DeviceClass::Changer: return GUID_DEVCLASS_MEDIUM_CHANGER;
        case DeviceClass::Other: break;
    }
    return GUID_DEVCLASS_SCSIADAPTER;
}

const GUID& interfaceClassGuid(DeviceClass c) {
    switch (c) {
        case DeviceClass::Disk: return GUID_DEVINTERFACE_DISK;
        case DeviceClass::Tape: return GUID_DEVINTERFACE_TAPE;
        case DeviceClass::CdRom: return GUID_DEVINTERFACE_CDROM;
        case DeviceClass::Changer: return GUID_DEVINTERFACE_MEDIUMCHANGER;
        case DeviceClass::Other: break;
    }
    return GUID_DEVINTERFACE_DISK;
}

// FNV-1a: a stable per-adapter part of the instance ids.
uint32_t hash32(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

bool descriptorSense(const ScsiOutcome& o) {
    const BYTE format = o.sense[0] & 0x7F;
    return format == 0x72 || format == 0x73;
}

// The sense key of fixed or descriptor sense data; -1 when the sense is too short to hold one.
int senseKey(const ScsiOutcome& o) {
    if (o.senseLength == 0) return -1;
    const DWORD at = descriptorSense(o) ? 1 : 2;
    return o.senseLength > at ? o.sense[at] & 0x0F : -1;
}

// ASC and ASCQ of fixed or descriptor sense data; false when it carries none.
bool senseCode(const ScsiOutcome& o, BYTE* asc, BYTE* ascq) {
    if (o.senseLength == 0) return false;
    const BYTE format = o.sense[0] & 0x7F;
    if ((format == 0x70 || format == 0x71) && o.senseLength >= 14) {
        *asc = o.sense[12], *ascq = o.sense[13];
        return true;
    }
    if (descriptorSense(o) && o.senseLength >= 4) {
        *asc = o.sense[2], *ascq = o.sense[3];
        return true;
    }
    return false;
}

bool isUnitAttention(const ScsiOutcome& o) { return o.status == 0x02 && senseKey(o) == 0x06; }

// One INQUIRY of the bus scan; a pending unit attention is reported once, as by any command, and
// the request is repeated.
ScsiOutcome scanInquiry(LunBackend& b, DWORD initiator, BYTE evpd, BYTE page, BYTE* buf, BYTE len) {
    const BYTE cdb[6] = {0x12, evpd, page, 0, len, 0};
    ScsiCommand c;
    c.cdb = cdb;
    c.cdbLength = 6;
    c.direction = Direction::In;
    c.data = buf;
    c.length = len;
    c.timeoutSeconds = kScanTimeoutSeconds;
    c.initiator = initiator;
    ScsiOutcome o = b.execute(c);
    if (!o.error && isUnitAttention(o)) o = b.execute(c);
    return o;
}

// What the bus scan reads of a unit: its standard INQUIRY data, then its serial number page (a
// unit that refuses INQUIRY gets the identity its backend knows, if any). 0, or why it could not
// be read. With `whole`, a serial number page that was not delivered fails the read too (a read
// again must not lose the serial number to a passing fault).
DWORD readIdentity(LunBackend& b, DWORD initiator, bool whole, UnitIdentity* id) {
    ScsiOutcome o = scanInquiry(b, initiator, 0, 0, id->inquiry.data(), 36);
    if (o.error) return o.error;
    id->serialNumber.clear();
    if (o.status == 0) {
        BYTE page[255] = {};
        ScsiOutcome s = scanInquiry(b, initiator, 1, 0x80, page, sizeof page);
        if (s.error && whole) return s.error;
        if (!s.error && s.status == 0 && s.transferred >= 4 && page[1] == 0x80) {
            size_t n = std::min<size_t>(page[3], s.transferred - 4);
            for (size_t i = 0; i < n && page[4 + i]; ++i) id->serialNumber += static_cast<char>(page[4 + i]);
        }
    } else if (auto known = b.knownIdentity(); known && o.status == 0x02) {
        *id = *known;
    } else {
        return o.status == 0x08 ? ERROR_NOT_READY : ERROR_IO_DEVICE;
    }
    if ((id->inquiry[0] >> 5) == 3) return ERROR_DEVICE_NOT_CONNECTED;  // no unit at this LUN
    return 0;
}

struct StackLayer {
    explicit StackLayer(pf::Context&) {}
    std::mutex m;
    std::shared_ptr<Stack> stack;
};

struct AccessBits {
    bool read, write, shareRead, shareWrite;
};

AccessBits accessBits(DWORD access, DWORD share) {
    AccessBits a;
    a.read = (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA | kMaximumAllowed)) != 0;
    a.write = (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA | kMaximumAllowed)) != 0;
    a.shareRead = (share & FILE_SHARE_READ) != 0;
    a.shareWrite = (share & FILE_SHARE_WRITE) != 0;
    return a;
}

// "Scsi12:" -> 12; -1 for anything else.
int portOfName(std::string_view n) {
    if (n.size() < 6 || !sameText(n.substr(0, 4), "scsi") || n.back() != ':') return -1;
    std::string_view digits = n.substr(4, n.size() - 5);
    if (digits.empty() || digits.size() > 3) return -1;
    int v = 0;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

DeviceClass deviceClassOf(BYTE peripheralType) {
    switch (peripheralType & 0x1F) {
        case 0x00:
        case 0x07:
        case 0x0E: return DeviceClass::Disk;
        case 0x01: return DeviceClass::Tape;
        case 0x04:
        case 0x05: return DeviceClass::CdRom;
        case 0x08: return DeviceClass::Changer;
        default: return DeviceClass::Other;
    }
}

const char* setupClassName(DeviceClass c) {
    switch (c) {
        case DeviceClass::Disk: return "DiskDrive";
        case DeviceClass::Tape: return "TapeDrive";
        case DeviceClass::CdRom: return "CDROM";
        case DeviceClass::Changer: return "MediumChanger";
        case DeviceClass::Other: break;
    }
    return "";
}

std::string inquiryText(const std::array<BYTE, 36>& inq, size_t from, size_t count) {
    std::string s;
    for (size_t i = from; i < from + count && i < inq.size(); ++i) s += inq[i] ? static_cast<char>(inq[i]) : ' ';
    return s;
}

AtaOutcome LunBackend::executeAta(const AtaCommand&) { return AtaOutcome::failed(ERROR_INVALID_FUNCTION); }

UnitIdentity makeIdentity(BYTE deviceType, bool removable, const std::string& vendor, const std::string& product,
                          const std::string& revision, const std::string& serialNumber) {
    UnitIdentity id;
    auto put = [&](size_t at, size_t width, const std::string& t) {
        for (size_t i = 0; i < width; ++i) id.inquiry[at + i] = i < t.size() ? static_cast<BYTE>(t[i]) : ' ';
    };
    id.inquiry[0] = deviceType;
    id.inquiry[1] = removable ? 0x80 : 0;
    id.inquiry[2] = 0x05;  // SPC-3
    id.inquiry[3] = 0x02;  // response data format
    id.inquiry[4] = 36 - 5;
    put(8, 8, vendor);
    put(16, 16, product);
    put(32, 4, revision);
    id.serialNumber = serialNumber;
    return id;
}

namespace {
uint32_t packed(const LunAddress& a) {
    return uint32_t(a.port) << 24 | uint32_t(a.bus) << 16 | uint32_t(a.target) << 8 | a.lun;
}
}  // namespace

std::shared_ptr<LunNode> Stack::Impl::findLocked(const LunAddress& a) const {
    auto it = byAddress.find(packed(a));
    return it == byAddress.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------------------------

Stack::Stack() : impl_(std::make_unique<Impl>()) {}
Stack::~Stack() { close(); }

void Stack::onClose(std::function<bool()> f) {
    std::lock_guard<std::mutex> g(impl_->m);
    impl_->closers.push_back(std::move(f));
}

bool Stack::close() {
    std::vector<std::function<bool()>> closers;
    {
        std::lock_guard<std::mutex> g(impl_->m);
        closers.swap(impl_->closers);
    }
    bool ok = true;
    for (auto& f : closers) ok = f() && ok;
    return ok;
}

std::shared_ptr<Stack> Stack::create() { return std::shared_ptr<Stack>(new Stack()); }

int Stack::addAdapter(const AdapterSpec& spec) {
    int port;
    {
        std::lock_guard<std::mutex> g(impl_->m);
        if (impl_->adapters.size() >= static_cast<size_t>(kMaxAdapters)) return -1;
        auto a = std::make_shared<AdapterNode>();
        a->port = port = static_cast<int>(impl_->adapters.size());
        a->spec = spec;
        if (a->spec.buses == 0) a->spec.buses = 1;
        a->initiator = spec.hostPort ? *spec.hostPort : static_cast<DWORD>(port);
        impl_->adapters.push_back(std::move(a));
    }
    writeDeviceMap();
    return port;
}

int Stack::adapterCount() const {
    std::lock_guard<std::mutex> g(impl_->m);
    return static_cast<int>(impl_->adapters.size());
}

std::optional<AdapterSpec> Stack::adapter(int port) const {
    std::lock_guard<std::mutex> g(impl_->m);
    if (port < 0 || port >= static_cast<int>(impl_->adapters.size())) return std::nullopt;
    return impl_->adapters[port]->spec;
}

DWORD Stack::attachLun(int port, LunSpec spec) {
    std::shared_ptr<AdapterNode> adapter;
    {
        std::lock_guard<std::mutex> g(impl_->m);
        if (port < 0 || port >= static_cast<int>(impl_->adapters.size()) || !spec.backend) return ERROR_INVALID_PARAMETER;
        adapter = impl_->adapters[port];
        if (spec.bus >= adapter->spec.buses) return ERROR_INVALID_PARAMETER;
        if (impl_->findLocked({static_cast<UCHAR>(port), spec.bus, spec.target, spec.lun})) return ERROR_INVALID_PARAMETER;
    }

    // The bus scan: standard INQUIRY data, then the unit serial number page.
    UnitIdentity id;
    if (DWORD e = readIdentity(*spec.backend, adapter->initiator, false, &id)) return e;
    const std::array<BYTE, 36>& inq = id.inquiry;

    auto node = std::make_shared<LunNode>();
    node->adapter = adapter;
    LunInfo& info = node->info;
    info.address = {static_cast<UCHAR>(port), spec.bus, spec.target, spec.lun};
    info.inquiry = inq;
    info.serialNumber = id.serialNumber;
    info.deviceClass = deviceClassOf(inq[0]);
    info.claimed = spec.claimed && info.deviceClass != DeviceClass::Other;
    info.backend = spec.backend->describe();
    node->spec = std::move(spec);
    {
        std::lock_guard<std::mutex> g(impl_->m);
        if (impl_->findLocked(info.address)) return ERROR_INVALID_PARAMETER;
        if (info.claimed) {
            // The class driver names its devices with the lowest free number.
            const std::string stem = classDeviceStem(info.deviceClass);
            node->nameNumber = impl_->names[stem].take();
            info.deviceName = stem + std::to_string(node->nameNumber);
            char addr[16];
            std::snprintf(addr, sizeof addr, "%02X%02X%02X", info.address.bus, info.address.target, info.address.lun);
            char adapterPart[16];
            std::snprintf(adapterPart, sizeof adapterPart, "%08X",
                          hash32("Scsi Port " + std::to_string(port) + " " + adapter->spec.driver));
            info.instanceId = std::string("SCSI\\") + pnpTypeName(info.deviceClass) + "&VEN_" +
                              idPart(inquiryText(inq, 8, 8)) + "&PROD_" + idPart(inquiryText(inq, 16, 16)) +
                              "&REV_" + idPart(inquiryText(inq, 32, 4)) + "\\5&" + adapterPart + "&0&" + addr;
            std::string p = info.instanceId;
            std::replace(p.begin(), p.end(), '\\', '#');
            const GUID& ifc = interfaceClassGuid(info.deviceClass);
            info.interfacePath = "\\\\?\\" + lower(p) + "#" + guidText(ifc);

            auto [known, made] = impl_->devnodeOf.emplace(info.instanceId, impl_->devnodes.size());
            if (made) {
                DevNode d;
                d.devInst = impl_->nextDevInst++;
                d.instanceId = info.instanceId;
                d.setupClass = setupClassGuid(info.deviceClass);
                d.interfaceClass = ifc;
                d.interfacePath = info.interfacePath;
                impl_->devnodes.push_back(d);
            }
            impl_->devnodes[known->second].lun = node;
        }
        impl_->luns.push_back(node);
        impl_->byAddress[packed(info.address)] = node;
    }
    writeDeviceMap();
    return 0;
}

std::optional<LunSpec> Stack::removeLun(const LunAddress& a) {
    std::shared_ptr<LunNode> node;
    {
        std::lock_guard<std::mutex> g(impl_->m);
        node = impl_->findLocked(a);
        if (!node) return std::nullopt;
        node->gone = true;
        impl_->luns.erase(std::find(impl_->luns.begin(), impl_->luns.end(), node));
        impl_->byAddress.erase(packed(a));
        if (node->nameNumber >= 0) impl_->names[classDeviceStem(node->info.deviceClass)].give(node->nameNumber);
    }
    writeDeviceMap();
    return node->spec;
}

std::vector<LunInfo> Stack::luns() const {
    std::lock_guard<std::mutex> g(impl_->m);
    std::vector<LunInfo> r;
    for (auto& l : impl_->luns) r.push_back(l->info);
    return r;
}

std::optional<LunInfo> Stack::lun(const LunAddress& a) const {
    std::lock_guard<std::mutex> g(impl_->m);
    auto l = impl_->findLocked(a);
    if (!l) return std::nullopt;
    return l->info;
}

void Stack::bindRegistry(std::shared_ptr<Registry> registry) {
    {
        std::lock_guard<std::mutex> g(impl_->mapMutex);
        impl_->registry = std::move(registry);
    }
    writeDeviceMap();
}

void Stack::writeDeviceMap() {
    refreshStaleUnits(*this);
    std::lock_guard<std::mutex> mg(impl_->mapMutex);
    if (!impl_->registry) return;
    std::vector<std::shared_ptr<AdapterNode>> adapters;
    std::vector<LunInfo> luns;
    {
        std::lock_guard<std::mutex> g(impl_->m);
        adapters = impl_->adapters;
        for (auto& l : impl_->luns) luns.push_back(l->info);
    }
    writeDeviceMapTo(*impl_->registry, adapters, luns);
}

void noteCheckCondition(LunNode& unit, const ScsiOutcome& o) {
    BYTE asc = 0, ascq = 0;
    if (senseKey(o) != 0x06 || !senseCode(o, &asc, &ascq)) return;
    if (asc == 0x29 || (asc == 0x3F && (ascq == 0x01 || ascq == 0x03)))
        unit.identityStale.store(true, std::memory_order_relaxed);
}

bool refreshIdentities(Stack& stack, const std::vector<std::shared_ptr<LunNode>>& units) {
    bool changed = false;
    for (const auto& l : units) {
        // Cleared first: a unit attention that passes while the unit is read marks it again.
        if (l->gone || !l->identityStale.exchange(false)) continue;
        UnitIdentity id;
        if (readIdentity(*l->spec.backend, l->adapter->initiator, true, &id) != 0) {
            l->identityStale.store(true);
            continue;
        }
        std::lock_guard<std::mutex> g(stack.impl().m);
        if (l->info.inquiry == id.inquiry && l->info.serialNumber == id.serialNumber) continue;
        l->info.inquiry = id.inquiry;
        l->info.serialNumber = std::move(id.serialNumber);
        changed = true;
    }
    return changed;
}

bool refreshStaleUnits(Stack& stack, const AdapterNode* adapter) {
    std::vector<std::shared_ptr<LunNode>> stale;
    {
        std::lock_guard<std::mutex> g(stack.impl().m);
        for (auto& l : stack.impl().luns)
            if ((!adapter || l->adapter.get() == adapter) && l->identityStale.load(std::memory_order_relaxed))
                stale.push_back(l);
    }
    return !stale.empty() && refreshIdentities(stack, stale);
}

DeviceOpenResult Stack::open(std::string_view name, DWORD access, DWORD share, DWORD creation, DWORD) {
    if (creation < CREATE_NEW || creation > TRUNCATE_EXISTING) return DeviceOpenResult::fail(ERROR_INVALID_PARAMETER);
    AccessBits a = accessBits(access, share);
    std::shared_ptr<AdapterNode> adapter;
    std::shared_ptr<LunNode> lun;
    std::lock_guard<std::mutex> g(impl_->m);
    int port = portOfName(name);
    if (port >= 0) {
        if (port >= static_cast<int>(impl_->adapters.size())) return DeviceOpenResult::fail(ERROR_FILE_NOT_FOUND);
        adapter = impl_->adapters[port];
    } else {
        for (auto& l : impl_->luns) {
            if (!l->info.claimed) continue;
            std::string_view path = l->info.interfacePath;
            path.remove_prefix(4);  // "\\?\"
            if (sameText(name, l->info.deviceName) || sameText(name, path)) {
                lun = l;
                adapter = l->adapter;
                break;
            }
        }
        if (!lun) return DeviceOpenResult::fail(ERROR_FILE_NOT_FOUND);
    }
    ShareState& s = lun ? lun->share : adapter->share;
    if (!s.admits(a.read, a.write, a.shareRead, a.shareWrite)) return DeviceOpenResult::fail(ERROR_SHARING_VIOLATION);
    s.add(a.read, a.write, a.shareRead, a.shareWrite, +1);
    return DeviceOpenResult::ok(new DeviceFile(shared_from_this(), adapter, lun, access, share));
}

// ---------------------------------------------------------------------------------------------

DeviceFile::DeviceFile(std::shared_ptr<Stack> stack, std::shared_ptr<AdapterNode> adapter, std::shared_ptr<LunNode> lun,
                       DWORD access, DWORD share)
    : KernelObject(ObjectKind::Device), stack_(std::move(stack)), adapter_(std::move(adapter)), lun_(std::move(lun)) {
    AccessBits a = accessBits(access, share);
    read_ = a.read;
    write_ = a.write;
    shareRead_ = a.shareRead;
    shareWrite_ = a.shareWrite;
}

DeviceFile::~DeviceFile() { release(); }

void DeviceFile::release() {
    std::lock_guard<std::mutex> g(stack_->impl().m);
    if (released_) return;
    released_ = true;
    ShareState& s = lun_ ? lun_->share : adapter_->share;
    s.add(read_, write_, shareRead_, shareWrite_, -1);
}

// ---------------------------------------------------------------------------------------------

void install(const std::shared_ptr<Stack>& stack) { install(stack, pf::current()); }

void install(const std::shared_ptr<Stack>& stack, pf::Context& ctx) {
    auto& layer = ctx.layer<StackLayer>();
    State& st = ctx.layer<State>();
    std::shared_ptr<Stack> old;
    {
        std::lock_guard<std::mutex> g(layer.m);
        old = std::exchange(layer.stack, stack);
    }
    if (old && old != stack) old->bindRegistry(nullptr);
    st.setDeviceNamespace(stack);
    if (stack)
        stack->bindRegistry(st.registryPtr());
    else if (old)
        writeDeviceMapTo(st.registry(), {}, {});  // no stack, no ports
}

std::shared_ptr<Stack> installedStack() { return installedStack(pf::current()); }

std::shared_ptr<Stack> installedStack(pf::Context& ctx) {
    auto& layer = ctx.layer<StackLayer>();
    std::lock_guard<std::mutex> g(layer.m);
    return layer.stack;
}

}  // namespace pf::win32::storage
