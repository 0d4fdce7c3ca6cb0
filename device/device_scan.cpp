#include "device/device_scan.h"

#include <cstring>
#include <vector>

#include "platform/win32/storage/storage.h"

IMPLEMENT_DYNAMIC(CDeviceRecord, CObject)

namespace {

constexpr int kScsiPortsScanned = 20;
constexpr DWORD kDescriptorBufferSize = 1024;
constexpr DWORD kInquiryBufferSize = 4096;
constexpr int kDeviceIdLength = 200;
const char kUnknownSerial[] = "??????????";

struct DeviceClassEntry {
    const char* name;  // setup class name, also the device type given
    const GUID* interfaceClass;
};

const DeviceClassEntry kClasses[] = {
    {"TapeDrive", &GUID_DEVINTERFACE_TAPE},
    {"CDROM", &GUID_DEVINTERFACE_CDROM},
    {"DiskDrive", &GUID_DEVINTERFACE_DISK},
    {"MediumChanger", &GUID_DEVINTERFACE_MEDIUMCHANGER},
};

// Text of at most `maxChars` characters at `offset` of a buffer of `size` bytes, ending at a NUL or
// the buffer's end. An offset of 0 or outside the buffer means "none".
bool TextAt(const BYTE* buffer, DWORD size, DWORD offset, int maxChars, CString& out) {
    if (offset == 0 || offset >= size) return false;
    const char* p = reinterpret_cast<const char*>(buffer + offset);
    int room = static_cast<int>(size - offset);
    int n = 0;
    while (n < maxChars && n < room && p[n] != '\0') ++n;
    out = CString(p, n);
    return true;
}

// `n` bytes of INQUIRY data up to the first NUL, with trailing blanks removed.
CString InquiryText(const BYTE* p, int n) {
    int len = 0;
    while (len < n && p[len] != 0) ++len;
    CString s(reinterpret_cast<const char*>(p), len);
    s.TrimRight(' ');
    return s;
}

const char* DeviceTypeOfInquiry(BYTE byte0) {
    switch (byte0) {
    case 0: return "DiskDrive";
    case 1: return "TapeDrive";
    case 5: return "CDROM";
    default: return "Unknown";
    }
}

}  // namespace

HANDLE OpenDevicePath(LPCSTR path) {
    return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                       nullptr);
}

// --- CDeviceRecord -----------------------------------------------------------------------------

CDeviceRecord::CDeviceRecord() : m_strDeviceType("?"), m_strRevision("?"), m_strSerialNumber("?") {}

CDeviceRecord::~CDeviceRecord() { CloseHandle(); }

void CDeviceRecord::CloseHandle() {
    if (m_hDevice != INVALID_HANDLE_VALUE) {
        ::CloseHandle(m_hDevice);
        m_hDevice = INVALID_HANDLE_VALUE;
    }
}

int CDeviceRecord::GetBusType() const { return (m_nBusType >= 1 && m_nBusType <= 8) ? m_nBusType : 0; }

CString CDeviceRecord::GetBusName() const {
    static const char* const kNames[] = {"", "SCSI", "ATAPI", "ATA", "1394", "SSA", "FIBRE", "USB", "RAID"};
    return CString(kNames[GetBusType()]);
}

CDeviceRecord* CDeviceRecord::Clone() const {
    CDeviceRecord* p = new CDeviceRecord;
    p->m_nPort = m_nPort;
    p->m_nPathId = m_nPathId;
    p->m_nTargetId = m_nTargetId;
    p->m_nLun = m_nLun;
    p->m_strDeviceType = m_strDeviceType;
    p->m_strProduct = m_strProduct;
    p->m_strDevicePath = m_strDevicePath;
    p->m_strRevision = m_strRevision;
    p->m_strSerialNumber = m_strSerialNumber;
    p->m_nBusType = m_nBusType;
    p->m_hDevice = OpenDevicePath(m_strDevicePath);
    return p;
}

// --- CDeviceScanner ----------------------------------------------------------------------------

// A class derived from this one has been destroyed when this runs: this class's own Clear is meant.
CDeviceScanner::~CDeviceScanner() { CDeviceScanner::Clear(); }

void CDeviceScanner::Clear() {
    for (INT_PTR i = 0; i < m_List.GetSize(); ++i) delete static_cast<CDeviceRecord*>(m_List.GetAt(i));
    m_List.RemoveAll();
}

BOOL CDeviceScanner::ScanFoundAny() { return Scan().GetSize() != 0; }

CPtrArray& CDeviceScanner::Scan() {
    if (!m_List.IsEmpty()) Clear();
    int count = 0;
    for (int c = 0; c < static_cast<int>(std::size(kClasses)); ++c) count += ScanClassInterfaces(c);
    for (int port = 0; port < kScsiPortsScanned; ++port) count += ScanPort(port);
    m_nDeviceCount = count;
    return m_List;
}

// Pass 1: the device interfaces of one class; every failing call skips only the item it concerns.
int CDeviceScanner::ScanClassInterfaces(int nClass) {
    const DeviceClassEntry& cls = kClasses[nClass];
    GUID classGuid{};
    DWORD required = 0;
    if (!SetupDiClassGuidsFromNameExA(cls.name, &classGuid, 1, &required, nullptr, nullptr)) return 0;
    HDEVINFO devices = SetupDiGetClassDevsExA(&classGuid, nullptr, nullptr, DIGCF_PRESENT, nullptr, nullptr, nullptr);
    if (devices == INVALID_HANDLE_VALUE) return 0;

    int count = 0;
    SP_DEVINFO_DATA devInfo{};
    devInfo.cbSize = sizeof(devInfo);
    for (DWORD d = 0; SetupDiEnumDeviceInfo(devices, d, &devInfo); ++d) {
        char instanceId[kDeviceIdLength] = {};
        if (CM_Get_Device_IDA(devInfo.DevInst, instanceId, kDeviceIdLength, 0) != CR_SUCCESS) continue;
        HDEVINFO interfaces =
            SetupDiGetClassDevsExA(cls.interfaceClass, instanceId, nullptr, DIGCF_DEVICEINTERFACE, nullptr, nullptr, nullptr);
        if (interfaces == INVALID_HANDLE_VALUE) continue;

        SP_DEVICE_INTERFACE_DATA ifData{};
        ifData.cbSize = sizeof(ifData);
        for (DWORD i = 0; SetupDiEnumDeviceInterfaces(interfaces, nullptr, cls.interfaceClass, i, &ifData); ++i) {
            DWORD detailSize = 0;
            if (SetupDiGetDeviceInterfaceDetailA(interfaces, &ifData, nullptr, 0, &detailSize, nullptr)) continue;
            if (detailSize <= offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath)) continue;
            std::vector<BYTE> detailBytes(detailSize);
            auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(detailBytes.data());
            detail->cbSize = 5;  // the size field by the 32-bit rules: the DWORD and one character
            if (!SetupDiGetDeviceInterfaceDetailA(interfaces, &ifData, detail, detailSize, nullptr, nullptr)) continue;
            detailBytes.back() = 0;
            CString devicePath(detail->DevicePath);

            HANDLE h = OpenDevicePath(devicePath);
            if (h == INVALID_HANDLE_VALUE) continue;

            SCSI_ADDRESS address{};
            address.Length = sizeof(SCSI_ADDRESS);
            DWORD returned = 0;
            if (!DeviceIoControl(h, IOCTL_SCSI_GET_ADDRESS, nullptr, 0, &address, sizeof(address), &returned, nullptr)) {
                address.PortNumber = address.PathId = address.TargetId = address.Lun = 0;
            }

            STORAGE_PROPERTY_QUERY query{};
            query.PropertyId = StorageDeviceProperty;
            query.QueryType = PropertyStandardQuery;
            BYTE descriptorBytes[kDescriptorBufferSize] = {};
            auto* descriptor = reinterpret_cast<PSTORAGE_DEVICE_DESCRIPTOR>(descriptorBytes);
            descriptor->Version = sizeof(STORAGE_DEVICE_DESCRIPTOR);
            descriptor->Size = kDescriptorBufferSize;
            returned = 0;
            if (!DeviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof(query), descriptorBytes,
                                 kDescriptorBufferSize, &returned, nullptr)) {
                ::CloseHandle(h);
                continue;
            }
            DWORD valid = returned < kDescriptorBufferSize ? returned : kDescriptorBufferSize;

            auto* rec = new CDeviceRecord;
            rec->SetPort(address.PortNumber);
            rec->SetPathId(address.PathId);
            rec->SetTargetId(address.TargetId);
            rec->SetLun(address.Lun);
            rec->SetDeviceType(cls.name);
            rec->SetBusType(static_cast<int>(descriptor->BusType));

            CString product, text;
            if (TextAt(descriptorBytes, valid, descriptor->VendorIdOffset, 8, text)) {
                text.TrimRight(' ');
                product = text + " ";
            }
            if (TextAt(descriptorBytes, valid, descriptor->ProductIdOffset, 15, text)) {
                text.TrimRight(' ');
                product += text;
            }
            rec->SetProduct(product);
            rec->SetRevision(TextAt(descriptorBytes, valid, descriptor->ProductRevisionOffset, 4, text) ? text : CString());
            CString serial(kUnknownSerial);
            if (TextAt(descriptorBytes, valid, descriptor->SerialNumberOffset, kDescriptorBufferSize, text)) serial = text;
            serial.TrimRight(' ');
            rec->SetSerialNumber(serial);
            rec->SetDevicePath(devicePath);

            m_List.Add(rec);
            ++count;
            ::CloseHandle(h);
        }
        SetupDiDestroyDeviceInfoList(interfaces);
    }
    SetupDiDestroyDeviceInfoList(devices);
    return count;
}

// Pass 2: the unclaimed units on the first bus of one SCSI port.
int CDeviceScanner::ScanPort(int nPort) {
    CString portName;
    portName.Format("\\\\.\\Scsi%d:", nPort);
    HANDLE h = OpenDevicePath(portName);
    if (h == INVALID_HANDLE_VALUE) return 0;

    std::vector<BYTE> buffer(kInquiryBufferSize, 0);
    DWORD returned = 0;
    if (!DeviceIoControl(h, IOCTL_SCSI_GET_INQUIRY_DATA, nullptr, 0, buffer.data(), kInquiryBufferSize, &returned,
                         nullptr)) {
        ::CloseHandle(h);
        return 0;
    }

    constexpr DWORD kEntryHeader = offsetof(SCSI_INQUIRY_DATA, InquiryData);
    constexpr DWORD kInquiryBytesUsed = 31;  // bytes 0 to 30
    int count = 0;
    const auto* bus = reinterpret_cast<const SCSI_ADAPTER_BUS_INFO*>(buffer.data());
    DWORD offset = bus->BusData[0].InquiryDataOffset;
    // An entry lies wholly inside the buffer; a chain that does not move forward ends the walk.
    for (int guard = 0; offset != 0 && guard < static_cast<int>(kInquiryBufferSize / kEntryHeader); ++guard) {
        if (offset > kInquiryBufferSize - kEntryHeader - kInquiryBytesUsed) break;
        SCSI_INQUIRY_DATA entry;
        std::memcpy(&entry, buffer.data() + offset, kEntryHeader);
        const BYTE* inquiry = buffer.data() + offset + kEntryHeader;
        if (!entry.DeviceClaimed) {
            auto* rec = new CDeviceRecord;
            rec->SetPort(static_cast<BYTE>(nPort));
            rec->SetPathId(entry.PathId);
            rec->SetTargetId(entry.TargetId);
            rec->SetLun(entry.Lun);
            rec->SetBusType(0);
            rec->SetDeviceType(DeviceTypeOfInquiry(inquiry[0]));
            rec->SetProduct(InquiryText(inquiry + 8, 8) + " " + InquiryText(inquiry + 16, 15));
            rec->SetRevision(CString());
            rec->SetSerialNumber(kUnknownSerial);
            rec->SetDevicePath(portName);
            m_List.Add(rec);
            ++count;
        }
        if (entry.NextInquiryDataOffset != 0 && entry.NextInquiryDataOffset <= offset) break;
        offset = entry.NextInquiryDataOffset;
    }
    ::CloseHandle(h);
    return count;
}
