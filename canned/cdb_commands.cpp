// The command classes' constructors: opcode, CDB length and fields, buffer, direction and name.
#include "canned/cdb.h"

namespace {

// The 24-bit two's-complement form of a signed count (SPACE).
DWORD Count24(LONG n) { return static_cast<DWORD>(n) & 0xFFFFFF; }

// A buffer the size of the sixteen-bit length in CDB bytes 7 and 8.
DWORD Length78(const CCdb& c) { return c.GetCdbBE(7, 2); }

}  // namespace

CInquiryCdb::CInquiryCdb() : CCdb(6) {
    SetAt(0, 0x12);
    SetAt(4, 0x38);
    AllocateBuffer(80, 56);
    m_nDirection = CDB_DATA_IN;
    m_strName = "Inquiry";
}
CInquiryCdb::CInquiryCdb(const CInquiryCdb& o) : CCdb(o) { CopyOwnedBuffer(o, false); }

CRequestSenseCdb::CRequestSenseCdb() : CCdb(6) {
    SetAt(0, 0x03);
    SetAt(4, 0x20);
    AllocateBuffer(32);
    m_nDirection = CDB_DATA_IN;
    m_strName = "Request Sense";
}
CRequestSenseCdb::CRequestSenseCdb(const CRequestSenseCdb& o) : CCdb(o) { CopyOwnedBuffer(o, false); }

CEraseCdb::CEraseCdb(int a, int b) : CCdb(6) {
    SetAt(0, 0x19);
    SetAt(1, static_cast<BYTE>(a + b));
    m_strName = "Erase";
}

CTestUnitReadyCdb::CTestUnitReadyCdb() : CCdb(6) { m_strName = "Test Unit Ready"; }

CRewindCdb::CRewindCdb() : CCdb(6) {
    SetAt(0, 0x01);
    m_strName = "Rewind";
}

CModeSense6Cdb::CModeSense6Cdb(int nPageCode, int bWithDescriptor) : CCdb(6) {
    m_nDescriptorLength = bWithDescriptor ? 8 : 0;
    SetAt(0, 0x1A);
    SetAt(1, bWithDescriptor ? 0x00 : 0x08);
    SetAt(2, static_cast<BYTE>(nPageCode));
    SetAt(4, ModeSense6Length(nPageCode, m_nDescriptorLength));
    AllocateBuffer(GetAt(4));
    m_nDirection = CDB_DATA_IN;
    m_strName = "Mode Sense 6";
}
CModeSense6Cdb::CModeSense6Cdb(const CModeSense6Cdb& o) : CCdb(o), m_nDescriptorLength(o.m_nDescriptorLength) {
    CopyOwnedBuffer(o, false);
}

CModeSense10Cdb::CModeSense10Cdb(int nPageCode, int bWithDescriptor) : CCdb(10) {
    m_nDescriptorLength = bWithDescriptor ? 8 : 0;
    SetAt(0, 0x5A);
    SetAt(1, bWithDescriptor ? 0x00 : 0x08);
    SetAt(2, static_cast<BYTE>(nPageCode));
    BYTE b7 = 0, b8 = 0;
    ModeSense10Length(nPageCode, m_nDescriptorLength, &b7, &b8);
    SetAt(7, b7);
    SetAt(8, b8);
    AllocateBuffer(Length78(*this));
    m_nDirection = CDB_DATA_IN;
    m_strName = "Mode Sense 10";
}
CModeSense10Cdb::CModeSense10Cdb(const CModeSense10Cdb& o) : CCdb(o), m_nDescriptorLength(o.m_nDescriptorLength) {
    CopyOwnedBuffer(o, false);
}

CModeSelect6Cdb::CModeSelect6Cdb(int nPageCode, int n) : CCdb(6) {
    m_nDescriptorLength = n;
    SetAt(0, 0x15);
    SetAt(1, 0x10);
    SetAt(4, ModeSelect6Length(nPageCode, n));
    AllocateBuffer(GetAt(4));
    SetDataByte(2, 0x10);  // list header 00 00 10 00: buffered mode
    m_nDirection = CDB_DATA_OUT;
    m_strName = "Mode Select 6";
}
CModeSelect6Cdb::CModeSelect6Cdb(const CModeSelect6Cdb& o) : CCdb(o), m_nDescriptorLength(o.m_nDescriptorLength) {
    CopyOwnedBuffer(o, false);
}

CModeSelect10Cdb::CModeSelect10Cdb(int nPageCode, int n) : CCdb(10) {
    m_nDescriptorLength = n;
    SetAt(0, 0x55);
    SetAt(1, 0x10);
    BYTE b7 = 0, b8 = 0;
    ModeSelect10Length(nPageCode, n, &b7, &b8);
    SetAt(7, b7);
    SetAt(8, b8);
    AllocateBuffer(Length78(*this));
    SetDataByte(3, 0x10);  // list header 00 00 00 10: buffered mode
    m_nDirection = CDB_DATA_OUT;
    m_strName = "Mode Select 10";
}
CModeSelect10Cdb::CModeSelect10Cdb(const CModeSelect10Cdb& o) : CCdb(o), m_nDescriptorLength(o.m_nDescriptorLength) {
    CopyOwnedBuffer(o, false);
}

CLogSenseCdb::CLogSenseCdb(int nPageCode, int nPageControl) : CCdb(10) {
    SetAt(0, 0x4D);
    switch (nPageCode) {
        case 0x00:
        case 0x02:
        case 0x03:
        case 0x07:
        case 0x30:
        case 0x31:
        case 0x32:
        case 0x33:
        case 0x39:
        case 0x3B:
        case 0x3C:
        case 0x3E:
            SetAt(2, static_cast<BYTE>(nPageControl + nPageCode));
            SetAt(8, nPageCode == 0x32 ? 0x50 : 0xFF);
            break;
        default: break;
    }
    AllocateBuffer(GetAt(8));
    m_nDirection = CDB_DATA_IN;
    m_strName = "Log Sense";
}
CLogSenseCdb::CLogSenseCdb(const CLogSenseCdb& o) : CCdb(o) { CopyOwnedBuffer(o, false); }

CLogSelectCdb::CLogSelectCdb(int bReset) : CCdb(10) {
    SetAt(0, 0x4C);
    if (bReset == 1) {
        SetAt(1, 0x02);
        SetAt(2, 0xC0);
    }
    AllocateBuffer(255, 0);
    m_nDirection = CDB_DATA_OUT;
    m_strName = "Log Select";
}
CLogSelectCdb::CLogSelectCdb(const CLogSelectCdb& o) : CCdb(o) { CopyOwnedBuffer(o, false); }

CReadBlockLimitsCdb::CReadBlockLimitsCdb() : CCdb(6) {
    SetAt(0, 0x05);
    AllocateBuffer(6);
    m_nDirection = CDB_DATA_IN;
}
CReadBlockLimitsCdb::CReadBlockLimitsCdb(const CReadBlockLimitsCdb& o) : CCdb(o) { CopyOwnedBuffer(o, false); }

CWrite6Cdb::CWrite6Cdb(int nFixed) : CCdb(6) {
    SetAt(0, 0x0A);
    SetAt(1, nFixed == 0 || nFixed == 1 ? static_cast<BYTE>(nFixed) : 0);
    m_nDirection = CDB_DATA_OUT;
    m_strName = "Write 6";
}

CRead6Cdb::CRead6Cdb(int nFlags) : CCdb(6) {
    SetAt(0, 0x08);
    SetAt(1, static_cast<BYTE>(nFlags));
    m_nDirection = CDB_DATA_IN;
    m_strName = "Read 6";
}

CWriteFileMarksCdb::CWriteFileMarksCdb(int bImmediate, DWORD nCount) : CCdb(6) {
    SetAt(0, 0x10);
    SetCount(bImmediate, nCount);
    m_strName = "Write File Marks";
}

CSpaceCdb::CSpaceCdb(int nCode, LONG nCount) : CCdb(6) {
    SetAt(0, 0x11);
    SetCount(nCode, nCount);
    m_strName = "Space";
}

CReadPositionCdb::CReadPositionCdb() : CCdb(10) {
    SetAt(0, 0x34);
    AllocateBuffer(20);
    m_nDirection = CDB_DATA_IN;
    m_strName = "Read Position";
}
CReadPositionCdb::CReadPositionCdb(const CReadPositionCdb& o) : CCdb(o) { CopyOwnedBuffer(o, false); }

CLocateCdb::CLocateCdb(int nByte1, DWORD nBlock) : CCdb(10) {
    SetAt(0, 0x2B);
    SetBlock(nByte1, nBlock);
    m_strName = "Locate";
}

CReportLunsCdb::CReportLunsCdb() : CCdb(12) {
    SetAt(0, 0xA0);
    SetAt(9, 0x10);
    AllocateBuffer(16);
    m_nDirection = CDB_DATA_IN;
    m_strName = "ReportLuns";
}
CReportLunsCdb::CReportLunsCdb(const CReportLunsCdb& o) : CCdb(o) {
    CopyOwnedBuffer(o, false);
    CopyNameDirectionLength(o);
}

CPreventMediaRemovalCdb::CPreventMediaRemovalCdb(int bPrevent) : CCdb(6) {
    SetAt(0, 0x1E);
    if (bPrevent) SetAt(4, 1);
    m_strName = "PreventMediaRemoval";
}
CPreventMediaRemovalCdb::CPreventMediaRemovalCdb(const CPreventMediaRemovalCdb& o) : CCdb(o) {
    CopyNameDirectionLength(o);
}

CReportDeviceIdCdb::CReportDeviceIdCdb() : CCdb(12) {
    SetAt(0, 0xA3);
    SetAt(1, 0x05);
    SetAt(9, 0x44);
    AllocateBuffer(68);
    m_nDirection = CDB_DATA_IN;
    m_strName = "ReportDeviceId";
}
CReportDeviceIdCdb::CReportDeviceIdCdb(const CReportDeviceIdCdb& o) : CCdb(o) {
    CopyOwnedBuffer(o, false);
    CopyNameDirectionLength(o);
}

CSetDeviceIdCdb::CSetDeviceIdCdb(DWORD nValue) : CCdb(12) {
    SetAt(0, 0xA4);
    SetAt(1, 0x06);
    SetAt(9, 0x40);
    AllocateBuffer(64);
    SetDataBE(0, 4, nValue);
    m_nDirection = CDB_DATA_OUT;
    m_strName = "SetDeviceId";
}
CSetDeviceIdCdb::CSetDeviceIdCdb(const CSetDeviceIdCdb& o) : CCdb(o) {
    CopyOwnedBuffer(o, true);
    CopyNameDirectionLength(o);
}

CReportDensitySupportCdb::CReportDensitySupportCdb(int bMedia) : CCdb(10) {
    SetAt(0, 0x44);
    SetAt(1, static_cast<BYTE>(bMedia));
    SetCdbBE(7, 2, 0x0038);  // the 4-byte header and one 52-byte descriptor
    AllocateBuffer(56);
    m_nDirection = CDB_DATA_IN;
    m_strName = "ReportDensitySupport";
}
CReportDensitySupportCdb::CReportDensitySupportCdb(const CReportDensitySupportCdb& o) : CCdb(o) {
    CopyOwnedBuffer(o, false);
    CopyNameDirectionLength(o);
}

CReserveUnitCdb::CReserveUnitCdb(int bThirdParty, int nDeviceId) : CCdb(6) {
    SetAt(0, 0x16);
    SetThirdParty(bThirdParty, nDeviceId);
    m_strName = "Reserve Unit";
}

CReleaseUnitCdb::CReleaseUnitCdb(int bThirdParty, int nDeviceId) : CCdb(6) {
    SetAt(0, 0x17);
    SetThirdParty(bThirdParty, nDeviceId);
    m_strName = "Release Unit";
}

CReserveUnit10Cdb::CReserveUnit10Cdb(int bThirdParty, int nDeviceId) : CCdb(10) {
    SetAt(0, 0x56);
    SetThirdParty(bThirdParty, nDeviceId);
    m_strName = "Reserve Unit(10 Byte)";
}

CReleaseUnit10Cdb::CReleaseUnit10Cdb(int bThirdParty, int nDeviceId) : CCdb(10) {
    SetAt(0, 0x57);
    SetThirdParty(bThirdParty, nDeviceId);
    m_strName = "Release Unit(10 Byte)";
}

CPersistentReserveInCdb::CPersistentReserveInCdb(int nServiceAction, DWORD nAllocationLength) : CCdb(10) {
    SetAt(0, 0x5E);
    SetServiceAction(nServiceAction);
    SetCdbBE(7, 2, nAllocationLength);
    AllocateBuffer(nAllocationLength & 0xFFFF);
    m_nDirection = CDB_DATA_IN;
    m_strName = "PersistentReserveIn";
}
CPersistentReserveInCdb::CPersistentReserveInCdb(const CPersistentReserveInCdb& o) : CCdb(o) {
    CopyOwnedBuffer(o, false);
    CopyNameDirectionLength(o);
}

CPersistentReserveOutCdb::CPersistentReserveOutCdb(int nServiceAction, int nType) : CCdb(10) {
    SetAt(0, 0x5F);
    SetAt(1, static_cast<BYTE>(nServiceAction & 0x1F));
    SetType(nType);
    SetAt(8, 0x18);
    AllocateBuffer(24);
    m_nDirection = CDB_DATA_OUT;
    m_strName = "PersistentReserveOut";
}
CPersistentReserveOutCdb::CPersistentReserveOutCdb(const CPersistentReserveOutCdb& o) : CCdb(o) {
    CopyOwnedBuffer(o, true);
    CopyNameDirectionLength(o);
}

CSendDiagnosticCdb::CSendDiagnosticCdb(int nByte1) : CCdb(6) {
    SetAt(0, 0x1D);
    SetAt(1, static_cast<BYTE>(nByte1));
    m_strName = "SendDiagnostic";
}

CReceiveDiagnosticCdb::CReceiveDiagnosticCdb() : CCdb(6) {
    SetAt(0, 0x1C);
    SetAt(4, 6);
    AllocateBuffer(6);
    m_nDirection = CDB_DATA_IN;
    m_strName = "ReceiveDiagnostic";
}
CReceiveDiagnosticCdb::CReceiveDiagnosticCdb(const CReceiveDiagnosticCdb& o) : CCdb(o) { CopyOwnedBuffer(o, false); }

CLoadUnloadCdb::CLoadUnloadCdb() : CCdb(6) {
    SetAt(0, 0x1B);
    m_strName = "Load-Unload";
}

// --- CDB setters --------------------------------------------------------------------------------

void CWriteFileMarksCdb::SetCount(int nByte1, DWORD nCount) {
    SetAt(1, static_cast<BYTE>(nByte1));
    SetCdbBE(2, 3, nCount);
}

void CSpaceCdb::SetCount(int nCode, LONG nCount) {
    SetAt(1, static_cast<BYTE>(nCode));
    SetCdbBE(2, 3, Count24(nCount));
}

void CLocateCdb::SetBlock(int nByte1, DWORD nBlock) {
    SetAt(1, static_cast<BYTE>(nByte1));
    SetCdbBE(3, 4, nBlock);
}

namespace {

// Byte 1 of RESERVE(6) and RELEASE(6): 3RDPTY in bit 4, the device id in bits 1-3.
void SetThirdParty6(CCdb& cdb, int bThirdParty, int nDeviceId) {
    cdb.SetAt(1, static_cast<BYTE>((bThirdParty << 4) | (nDeviceId << 1)));
}

// RESERVE(10) and RELEASE(10): 3RDPTY in byte 1 bit 4, the device id in byte 3.
void SetThirdParty10(CCdb& cdb, int bThirdParty, int nDeviceId) {
    cdb.SetAt(1, static_cast<BYTE>(bThirdParty << 4));
    cdb.SetAt(3, static_cast<BYTE>(nDeviceId));
}

}  // namespace

void CReserveUnitCdb::SetThirdParty(int bThirdParty, int nDeviceId) { SetThirdParty6(*this, bThirdParty, nDeviceId); }

void CReleaseUnitCdb::SetThirdParty(int bThirdParty, int nDeviceId) { SetThirdParty6(*this, bThirdParty, nDeviceId); }

void CReserveUnit10Cdb::SetThirdParty(int bThirdParty, int nDeviceId) { SetThirdParty10(*this, bThirdParty, nDeviceId); }

void CReleaseUnit10Cdb::SetThirdParty(int bThirdParty, int nDeviceId) { SetThirdParty10(*this, bThirdParty, nDeviceId); }

void CPersistentReserveInCdb::SetServiceAction(int nAction) { SetAt(1, static_cast<BYTE>(nAction & 0x1F)); }

void CPersistentReserveOutCdb::SetType(int nType) { SetAt(2, static_cast<BYTE>(nType & 0x0F)); }
