// The devices the program can address, found by walking the storage stack in two passes: the Plug and
// Play device interfaces of the tape, CD-ROM, disk and medium-changer classes, then the units of the
// SCSI ports ("\\.\Scsi0:" .. "\\.\Scsi19:") that no class driver claims.
#pragma once

#include "platform/afx/core/afx.h"
#include "platform/win32/windows.h"

// What the scan finds for one device. Only clones hold an open handle.
class CDeviceRecord : public CObject {
    DECLARE_DYNAMIC(CDeviceRecord)
public:
    CDeviceRecord();
    ~CDeviceRecord() override;

    HANDLE GetHandle() const { return m_hDevice; }
    void SetHandle(HANDLE h) { m_hDevice = h; }
    // Closes an open handle and marks the record closed.
    void CloseHandle();

    BYTE GetPort() const { return m_nPort; }
    BYTE GetPathId() const { return m_nPathId; }
    BYTE GetTargetId() const { return m_nTargetId; }
    BYTE GetLun() const { return m_nLun; }
    const CString& GetDeviceType() const { return m_strDeviceType; }
    const CString& GetProduct() const { return m_strProduct; }
    const CString& GetDevicePath() const { return m_strDevicePath; }
    const CString& GetRevision() const { return m_strRevision; }
    const CString& GetSerialNumber() const { return m_strSerialNumber; }
    // 1 to 8 as stored, anything else 0.
    int GetBusType() const;
    // "SCSI", "ATAPI", "ATA", "1394", "SSA", "FIBRE", "USB", "RAID", else empty.
    CString GetBusName() const;

    void SetPort(BYTE n) { m_nPort = n; }
    void SetPathId(BYTE n) { m_nPathId = n; }
    void SetTargetId(BYTE n) { m_nTargetId = n; }
    void SetLun(BYTE n) { m_nLun = n; }
    void SetBusType(int n) { m_nBusType = n; }
    void SetDeviceType(const CString& s) { m_strDeviceType = s; }
    void SetProduct(const CString& s) { m_strProduct = s; }
    void SetDevicePath(const CString& s) { m_strDevicePath = s; }
    void SetRevision(const CString& s) { m_strRevision = s; }
    void SetSerialNumber(const CString& s) { m_strSerialNumber = s; }

    // A copy whose handle is opened anew on the device path (read/write, shared read/write); a failed
    // open leaves it closed. The caller owns the clone.
    CDeviceRecord* Clone() const;

private:
    HANDLE m_hDevice = INVALID_HANDLE_VALUE;
    BYTE m_nPort = 0;
    BYTE m_nPathId = 0;
    BYTE m_nTargetId = 0;
    BYTE m_nLun = 0;
    CString m_strDeviceType;
    CString m_strProduct;
    CString m_strDevicePath;
    CString m_strRevision;
    CString m_strSerialNumber;
    int m_nBusType = 0;
};

// Opens a device path as every part of the device layer does: read and write access, shared read
// and write, OPEN_EXISTING, no flags.
HANDLE OpenDevicePath(LPCSTR path);

// A list of devices.
class CDeviceEnumerator {
public:
    virtual ~CDeviceEnumerator() = default;
    virtual CPtrArray& Scan() = 0;
    virtual BOOL ScanFoundAny() = 0;
    virtual int GetDeviceCount() = 0;
    virtual void Clear() = 0;

protected:
    int m_nDeviceCount = 0;  // records the last scan added
    CPtrArray m_List;        // CDeviceRecord*, owned
};

class CDeviceScanner : public CDeviceEnumerator {
public:
    CDeviceScanner() = default;
    ~CDeviceScanner() override;
    CDeviceScanner(const CDeviceScanner&) = delete;
    CDeviceScanner& operator=(const CDeviceScanner&) = delete;

    // Rebuilds the list: tape drives, CD-ROMs, disks, medium changers (each in setup order), then the
    // unclaimed units of ports 0 to 19. Never fails; the list may be empty.
    CPtrArray& Scan() override;
    BOOL ScanFoundAny() override;
    // The count of the last scan (kept by Clear).
    int GetDeviceCount() override { return m_nDeviceCount; }
    // Deletes every record and empties the list.
    void Clear() override;

    CDeviceRecord* GetRecord(INT_PTR i) const { return static_cast<CDeviceRecord*>(m_List.GetAt(i)); }

private:
    int ScanClassInterfaces(int nClass);
    int ScanPort(int nPort);
};
