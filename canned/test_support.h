// What every canned test runs with: the run's context (log settings, 64 KB data area, level), the
// result record each PFT/DVT test prints at its end, a small byte block for record contents, and
// the canned tests' exception class. The data area object is also the tests' one road to the drive:
// ExecuteCdb and FetchSenseData send command objects (canned/cdb.h) through the current device, and
// the two inquiry helpers read the product identification and the unit serial number.
#pragma once

#include "canned/cdb.h"
#include "platform/afx/core/afx.h"

class CTestLog {
public:
    CTestLog() = default;

    // The text and a newline into the log buffer, time-stamped; the level is not looked at.
    void LogLine(const CString& text, int nLevel = 0);
    // LogLine when the verbosity is at least the level.
    void LogAtLevel(const CString& text, int nLevel);
    // The same for a formatted text (the data tests' per-record lines): appended when the level
    // is at most the verbosity.
    void LogTextAtLevel(const CString& text, int nLevel) { LogAtLevel(text, nLevel); }

    CString m_strText1;
    CString m_strText2;
    int m_nVerbosity = 0;  // compared with each test's thresholds before its detailed lines
    int m_nValue = 1;
};

class CTestBuffer {
public:
    static constexpr DWORD kSize = 0x10000;

    CTestBuffer();

    // The 64 KB data area (whatever size is asked for: callers pass 0x100000).
    BYTE* GetData(DWORD nSize);

    // Sends the command object through the current device: the data phase, time-out and force-log
    // by opcode, always quiet. 1 when it succeeded; else the object's outcome is filled and 0.
    int ExecuteCdb(CCdb& cdb);
    // The outcome of a failed command: status, sense bytes, INFORMATION and the result text.
    void FetchSenseData(CCdb& cdb);
    // The product identification (bytes 16-31 of the standard INQUIRY data without trailing
    // blanks), "VRK1+" for a "VRK1" whose byte 52 is 0xFF. The result code is not looked at.
    CString GetInquiryProductId();
    // Bytes 4-13 of the unit serial number page. The result code is not looked at.
    CString GetUnitSerialNumber();

    int m_nValue = 0;
    CByteArray m_Data;
};

class CTestContext {
public:
    CTestContext() = default;

    CTestLog* m_pLog = nullptr;
    CTestBuffer* m_pBuffer = nullptr;
    int m_nLevel = 0;  // the step groups a test runs
};

class CTestResult {
public:
    CTestResult() = default;
    // A copy starts empty: nothing of the source is taken.
    CTestResult(const CTestResult&) {}
    CTestResult& operator=(const CTestResult&) = delete;

    int m_nValue1 = 0;
    int m_nValue2 = 0;
    int m_nValue3 = 0;
    CString m_strTester;
    CString m_strDriveId;
    CString m_strTestId;
    CString m_strCartridgeId;
    short m_bPassed = 0;
    // The failed step's text as a fixed field (at most 255 characters and the terminating zero),
    // where the reports test keeps it.
    char m_szText[256] = {};
    CString m_strStepText;
    CString m_strCdb;
    CString m_strSense;
    CString m_strErrorMessage;
    CString m_strOther;
    // The raw error rates of the closing log pages (bad blocks / total blocks), where a test stores
    // them.
    double m_dRawWriteErrorRate = 0.0;
    double m_dRawReadErrorRate = 0.0;
};

class CTestData {
public:
    // An array of nLength bytes, copied from pSource when one is given (zeros otherwise).
    CTestData(const BYTE* pSource, int nLength);

    // At least n bytes, and the first n equal the given ones.
    BOOL StartsWith(const BYTE* pBytes, int n) const;
    // The same 32-bit big-endian value at offsets 0, stride, 2 x stride ... (count times); a stamp
    // past the array's end raises CInvalidArgException.
    void StampRecords(int nCount, int nStride, DWORD nValue);

    BYTE m_bFlag1 = 0;
    BYTE m_bFlag2 = 0;
    DWORD m_nValue = 0;
    CByteArray m_Bytes;
};

class CTestIFException : public CException {
    DECLARE_DYNAMIC(CTestIFException)
public:
    using CException::CException;
};

// The text and a newline into the log buffer, time-stamped; the level is not looked at.
void AppendLogLine(const CString& text, int nLevel = 0);
// "Tester: ", "Drive ID: ", "Test ID: ", "Cartridge ID: ", "CDB: " and "Error msg: " lines.
void PrintTestResult(const CTestResult& result);
// The product of the current device's record (empty without a device).
CString GetConnectedProduct();
