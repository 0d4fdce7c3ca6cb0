// The canned tests' SCSI command objects: one class per command the tests send, all derived from
// CCdb, which holds the CDB bytes (the byte array itself), the data buffer and the outcome of the
// last failed send (status, 32 sense bytes, sense text, INFORMATION). A test builds the object with
// the command's few arguments, adjusts it with the setters, sends it with CTestBuffer::ExecuteCdb
// (canned/test_support.h) and reads the reply and the outcome from it.
//
// Every offset a reader or setter takes is checked against the data buffer it works on: a reply
// field that lies beyond the object's data length reads 0, and a write beyond it is not made.
#pragma once

#include <vector>

#include "device/scsi_device.h"
#include "device/sense.h"
#include "platform/afx/core/afx.h"
#include "platform/win32/windows.h"

class CTestBuffer;

// The command object's direction field (informative only: the sender picks the data phase by
// opcode). Not the transport's numbering.
constexpr int CDB_DATA_IN = 0;
constexpr int CDB_DATA_OUT = 1;
constexpr int CDB_NO_DATA = 2;

constexpr int CDB_SENSE_LENGTH = 32;

class CSenseData {
public:
    CSenseData() = default;
    CSenseData(const CSenseData&) = default;
    CSenseData& operator=(const CSenseData&) = default;

    CString GetText() const { return m_Text.GetText(); }
    void SetText(const CString& text) { m_Text = CCommandText(text); }
    // The device's result text as it stands; it is written when read.
    void SetText(const CCommandText& text) { m_Text = text; }
    void CopyBytes(const CSenseData& other);
    void ClearBytes();
    ParsedSense Parsed() const { return ParseSense(m_Bytes, sizeof m_Bytes); }

    BYTE m_Bytes[CDB_SENSE_LENGTH] = {};
    CCommandText m_Text;
};

class CCdb : public CByteArray {
public:
    CCdb();
    // Takes the CDB bytes; the other fields keep the base defaults (the classes that own a buffer
    // and a few others copy more, see their copy constructors).
    CCdb(const CCdb& other);
    CCdb& operator=(const CCdb&) = delete;
    virtual ~CCdb() = default;

    // Every CDB byte of the other object over its CDB length, and direction, buffer pointer, data
    // length, status, name and information value equal.
    BOOL IsEqual(const CCdb& other) const;
    // The sense text followed by a newline.
    CString GetSenseTextLine() const;
    // The same text, under the name the reports and compression tests use for the record's sense.
    CString GetSenseText() const { return GetSenseTextLine(); }
    CString GetName() const { return m_strName; }

    BYTE* GetCdb() { return GetData(); }
    const BYTE* GetCdb() const { return GetData(); }
    int GetCdbLength() const { return static_cast<int>(GetSize()); }
    BYTE GetOpcode() const { return GetSize() > 0 ? GetAt(0) : 0; }

    // The data buffer and its length.
    BYTE* GetBuffer() const { return m_pData; }
    DWORD GetDataLength() const { return m_nDataLength; }
    // Aims the object at a buffer of the caller's (not owned).
    void SetBuffer(BYTE* pData, DWORD nLength);

    // Byte i of the data buffer, 0 outside it; big-endian fields likewise (a field that does not
    // lie wholly inside the data length reads 0).
    BYTE DataByte(DWORD i) const;
    DWORD DataBE(DWORD offset, int nBytes) const;
    // Writes into the data buffer when the byte lies inside it.
    void SetDataByte(DWORD i, BYTE value);
    void SetDataBE(DWORD offset, int nBytes, DWORD value);

    // Bytes 0-3 of the data buffer: the tag the write setters stamp.
    DWORD GetDataTag() const { return DataBE(0, 4); }

    // CDB fields (big-endian), written into the object's own CDB.
    void SetCdbBE(int offset, int nBytes, DWORD value);
    DWORD GetCdbBE(int offset, int nBytes) const;

    int m_nDirection = CDB_NO_DATA;
    BYTE* m_pData = nullptr;
    DWORD m_nDataLength = 0;
    BYTE m_nStatus = 0;          // of the last failed send; cleared by every send
    CSenseData m_Sense;          // of the last failed send
    LONG m_nInformation = 0;     // sense bytes 3-6 after a failure: the residue of tape commands
    LONG m_nTimeout = 3600;      // printed by DumpCdbResult; the sender never uses it
    CString m_strName = "Base Cdb";

protected:
    explicit CCdb(int nCdbLength);
    // A zero-filled buffer of n bytes that the object owns (freed with it); the data length
    // becomes n. A length of 0 leaves no buffer.
    void AllocateBuffer(DWORD n);
    void AllocateBuffer(DWORD nBytes, DWORD nDataLength);
    // The copy constructors of the owning classes: a new buffer of the same length.
    void CopyOwnedBuffer(const CCdb& other, bool withContents);
    void CopyNameDirectionLength(const CCdb& other);

    std::vector<BYTE> m_Owned;
};

// --- the command classes --------------------------------------------------------------------------

class CInquiryCdb : public CCdb {
public:
    CInquiryCdb();
    CInquiryCdb(const CInquiryCdb& other);
};

class CRequestSenseCdb : public CCdb {
public:
    CRequestSenseCdb();
    CRequestSenseCdb(const CRequestSenseCdb& other);
};

class CEraseCdb : public CCdb {
public:
    // byte 1 = a + b (LONG is bit 0, IMMED bit 1)
    CEraseCdb(int a, int b);
    CEraseCdb(const CEraseCdb& other) = default;
};

class CTestUnitReadyCdb : public CCdb {
public:
    CTestUnitReadyCdb();
    CTestUnitReadyCdb(const CTestUnitReadyCdb& other) = default;
};

class CRewindCdb : public CCdb {
public:
    CRewindCdb();
    CRewindCdb(const CRewindCdb& other) = default;
};

class CModeSense6Cdb : public CCdb {
public:
    // With the descriptor flag set the drive is asked for its block descriptor (8 bytes), else DBD.
    CModeSense6Cdb(int nPageCode, int bWithDescriptor);
    CModeSense6Cdb(const CModeSense6Cdb& other);
    // Byte 2 of the data-compression page (DCE and DCC) is 0xC0.
    BOOL IsCompressionOn() const;

    int m_nDescriptorLength = 0;
};

class CModeSense10Cdb : public CCdb {
public:
    CModeSense10Cdb(int nPageCode, int bWithDescriptor);
    CModeSense10Cdb(const CModeSense10Cdb& other);
    BOOL IsCompressionOn() const;

    int m_nDescriptorLength = 0;
};

class CModeSelect6Cdb : public CCdb {
public:
    // n: the block-descriptor length of the list.
    CModeSelect6Cdb(int nPageCode, int n);
    CModeSelect6Cdb(const CModeSelect6Cdb& other);

    // Reply bytes 2 up to the parameter list length - 1 into the list at the same offsets.
    void CopyModeData(const CModeSense6Cdb& reply);
    void BufferModeOn() { SetDataByte(2, 0x10); }
    void BufferModeOff() { SetDataByte(2, 0x00); }
    void CompressionOn();
    void CompressionOff();
    // The block length of the block descriptor (list bytes 9-11); a message box when there is no
    // descriptor (nothing changes) or the length is odd (written all the same).
    void SetFixedBlockLength(DWORD nLength);
    void RawErrorRatesOn() { SetRawErrorRates('1'); }
    void RawErrorRatesOff() { SetRawErrorRates('0'); }

    int m_nDescriptorLength = 0;

private:
    void SetRawErrorRates(char digit);
};

class CModeSelect10Cdb : public CCdb {
public:
    CModeSelect10Cdb(int nPageCode, int n);
    CModeSelect10Cdb(const CModeSelect10Cdb& other);

    void CopyModeData(const CModeSense10Cdb& reply);
    void BufferModeOn() { SetDataByte(3, 0x10); }
    void BufferModeOff() { SetDataByte(3, 0x00); }
    void CompressionOn();
    void CompressionOff();

    int m_nDescriptorLength = 0;
};

class CLogSenseCdb : public CCdb {
public:
    CLogSenseCdb(int nPageCode, int nPageControl);
    CLogSenseCdb(const CLogSenseCdb& other);

    // Parameter n (by position, from 0) as an unsigned big-endian number of its length; 0 when the
    // walk passes the page's end or the reply.
    ULONGLONG GetParameterValue(int n) const;
    // Page 0x32: selector 0 bytes 8-9, 1 bytes 14-15, 2 to 5 the 32-bit value at 20, 36, 52, 68
    // times 0x100000 plus the 32-bit value 8 bytes further on; else 0.
    LONGLONG GetCompressionCounter(int nSelector) const;
    DWORD GetLongAt36() const { return DataBE(36, 4); }
    CString WriteErrorSummary();
    CString ReadErrorSummary();
    CString RawWriteErrorRate();
    CString RawReadErrorRate(int bLoose);

    double m_dWriteFigure = 0.0;
    double m_dReadFigure = 0.0;
};

class CLogSelectCdb : public CCdb {
public:
    // Flag 1: PCR with page control 3 (reset the counters); no parameter list.
    explicit CLogSelectCdb(int bReset);
    CLogSelectCdb(const CLogSelectCdb& other);
};

class CReadBlockLimitsCdb : public CCdb {
public:
    CReadBlockLimitsCdb();
    CReadBlockLimitsCdb(const CReadBlockLimitsCdb& other);
    DWORD GetMaxBlockLength() const { return DataBE(1, 3); }
    DWORD GetMinBlockLength() const { return DataBE(4, 2); }
    BYTE GetGranularity() const { return DataByte(0); }
};

class CWrite6Cdb : public CCdb {
public:
    // byte 1 = the argument when it is 0 or 1, else 0.
    explicit CWrite6Cdb(int nFixed);
    CWrite6Cdb(const CWrite6Cdb& other) = default;

    // One variable record of `length` bytes from `pBuffer` whose bytes 0-3 become the tag.
    void SetVariable(BYTE* pBuffer, DWORD nLength, DWORD nTag);
    // `count` fixed blocks of `size` bytes, block i stamped with first + i.
    void SetFixed(BYTE* pBuffer, DWORD nCount, DWORD nSize, DWORD nFirst);
    void SetFixedFromBuffer(CTestBuffer& buffer, DWORD nCount, DWORD nSize, DWORD nFirst);
};

class CRead6Cdb : public CCdb {
public:
    // byte 1 = the flags (bit 0 fixed, bit 1 SILI).
    explicit CRead6Cdb(int nFlags);
    CRead6Cdb(const CRead6Cdb& other) = default;

    void SetVariable(BYTE* pBuffer, DWORD nLength);
    void SetFixed(BYTE* pBuffer, DWORD nCount, DWORD nSize);
    // The sum of the 32-bit values at offsets 0, stride, 2 x stride ... (count of them) minus
    // expected: 0 when the blocks carry the numbers they were stamped with.
    LONG CompareChecksum(DWORD nCount, DWORD nStride, DWORD nExpected) const;
};

class CWriteFileMarksCdb : public CCdb {
public:
    CWriteFileMarksCdb(int bImmediate, DWORD nCount);
    CWriteFileMarksCdb(const CWriteFileMarksCdb& other) = default;
    void SetCount(int nByte1, DWORD nCount);
};

class CSpaceCdb : public CCdb {
public:
    // code: 0 blocks, 1 filemarks, 2 sequential filemarks, 3 end of data; count signed, 24 bits.
    CSpaceCdb(int nCode, LONG nCount);
    CSpaceCdb(const CSpaceCdb& other) = default;
    void SetCount(int nCode, LONG nCount);
};

class CReadPositionCdb : public CCdb {
public:
    CReadPositionCdb();
    CReadPositionCdb(const CReadPositionCdb& other);
    // Reply bytes 4-7, the first block location.
    DWORD GetFirstBlock() const { return DataBE(4, 4); }
};

// READ POSITION reply bytes 4-7 of any command object.
DWORD GetFirstBlockLocation(const CCdb& cdb);
// Bytes 0-3 of any command object's data buffer.
DWORD GetDataTag(const CCdb& cdb);

class CLocateCdb : public CCdb {
public:
    CLocateCdb(int nByte1, DWORD nBlock);
    CLocateCdb(const CLocateCdb& other) = default;
    void SetBlock(int nByte1, DWORD nBlock);
};

class CReportLunsCdb : public CCdb {
public:
    CReportLunsCdb();
    CReportLunsCdb(const CReportLunsCdb& other);
    // CDB bytes 6-9 = n, a new buffer of n bytes (none for 0); data length n.
    void SetAllocationLength(DWORD n);
};

class CPreventMediaRemovalCdb : public CCdb {
public:
    explicit CPreventMediaRemovalCdb(int bPrevent);
    CPreventMediaRemovalCdb(const CPreventMediaRemovalCdb& other);
};

class CReportDeviceIdCdb : public CCdb {
public:
    CReportDeviceIdCdb();
    CReportDeviceIdCdb(const CReportDeviceIdCdb& other);
    void SetAllocationLength(DWORD n);
    CString GetIdentifierText() const;
    void CopyIdentifier(CByteArray& identifier) const;
};

class CSetDeviceIdCdb : public CCdb {
public:
    explicit CSetDeviceIdCdb(DWORD nValue);
    CSetDeviceIdCdb(const CSetDeviceIdCdb& other);
    void SetParameterLength(DWORD n);
    // 0 (nothing changed) for a text longer than 64 characters.
    int SetIdentifierText(const CString& text);
};

class CReportDensitySupportCdb : public CCdb {
public:
    explicit CReportDensitySupportCdb(int bMedia);
    CReportDensitySupportCdb(const CReportDensitySupportCdb& other);
    int GetDescriptorCount() const;
    void SetDescriptorCount(int n);
    DWORD GetBitsPerMm(int n) const;
    double GetMediaWidth(int n) const;
    DWORD GetTracks(int n) const;
    DWORD GetCapacity(int n) const;
    CString GetAssigningOrganization(int n) const;
    CString GetDensityName(int n) const;
    CString GetDescription(int n) const;

private:
    CString DescriptorText(int n, DWORD first, DWORD count) const;
};

class CReserveUnitCdb : public CCdb {
public:
    CReserveUnitCdb(int bThirdParty, int nDeviceId);
    CReserveUnitCdb(const CReserveUnitCdb& other) = default;
    void SetThirdParty(int bThirdParty, int nDeviceId);
};

class CReleaseUnitCdb : public CCdb {
public:
    CReleaseUnitCdb(int bThirdParty, int nDeviceId);
    CReleaseUnitCdb(const CReleaseUnitCdb& other) = default;
    void SetThirdParty(int bThirdParty, int nDeviceId);
};

class CReserveUnit10Cdb : public CCdb {
public:
    CReserveUnit10Cdb(int bThirdParty, int nDeviceId);
    CReserveUnit10Cdb(const CReserveUnit10Cdb& other) = default;
    void SetThirdParty(int bThirdParty, int nDeviceId);
};

class CReleaseUnit10Cdb : public CCdb {
public:
    CReleaseUnit10Cdb(int bThirdParty, int nDeviceId);
    CReleaseUnit10Cdb(const CReleaseUnit10Cdb& other) = default;
    void SetThirdParty(int bThirdParty, int nDeviceId);
};

class CPersistentReserveInCdb : public CCdb {
public:
    CPersistentReserveInCdb(int nServiceAction, DWORD nAllocationLength);
    CPersistentReserveInCdb(const CPersistentReserveInCdb& other);
    void SetServiceAction(int nAction);
    // READ KEYS: the low half of key n; -1 when the additional length does not hold it.
    LONG GetKey(int n) const;
    // READ RESERVATION (sets CDB byte 1 to 1): the low half of descriptor n's key, or -1.
    LONG GetReservationKey(int n);
    // READ RESERVATION: the type of descriptor n, or 0xFF.
    BYTE GetReservationType(int n);
};

class CPersistentReserveOutCdb : public CCdb {
public:
    CPersistentReserveOutCdb(int nServiceAction, int nType);
    CPersistentReserveOutCdb(const CPersistentReserveOutCdb& other);
    void SetType(int nType);
    void SetKeys(DWORD nKey, DWORD nServiceActionKey);
};

class CSendDiagnosticCdb : public CCdb {
public:
    explicit CSendDiagnosticCdb(int nByte1);
    CSendDiagnosticCdb(const CSendDiagnosticCdb& other) = default;
};

class CReceiveDiagnosticCdb : public CCdb {
public:
    CReceiveDiagnosticCdb();
    CReceiveDiagnosticCdb(const CReceiveDiagnosticCdb& other);
};

class CLoadUnloadCdb : public CCdb {
public:
    CLoadUnloadCdb();
    CLoadUnloadCdb(const CLoadUnloadCdb& other) = default;
};

// --- page lengths -------------------------------------------------------------------------------

// The allocation and parameter-list lengths by page code (d the object's block-descriptor length,
// n the Mode Select argument), each stored modulo 256 in its CDB byte. The ten-byte forms give
// their two CDB bytes (7 and 8).
BYTE ModeSense6Length(int nPageCode, int d);
void ModeSense10Length(int nPageCode, int d, BYTE* pByte7, BYTE* pByte8);
BYTE ModeSelect6Length(int nPageCode, int n);
void ModeSelect10Length(int nPageCode, int n, BYTE* pByte7, BYTE* pByte8);

// --- accounts -------------------------------------------------------------------------------------

// The CDB, status, sense text, residue, time-out and up to 64 data bytes of a command object.
CString DumpCdbResult(const CCdb& cdb);
// The CDB, status and residue.
CString DumpCdbStatus(const CCdb& cdb);
// The same texts into the log buffer, time-stamped.
void LogCdbResult(const CCdb& cdb);
void LogCdbSenseText(const CSenseData& sense);
