// The settings records of the shell's own command dialogs (shell/dialogs/).
#pragma once

#include "shell/settings/record.h"

// 3. Erase (dialog 165).
class CEraseSettings : public CSettingsRecordT<CEraseSettings> {
public:
    int m_nImmediate = 0;  // tick 1347

private:
    SETTINGS_RECORD_FIELDS(CEraseSettings) { f(m_nImmediate); }
};

// 4. Inquiry (dialog 144).
class CInquirySettings : public CSettingsRecordT<CInquirySettings> {
public:
    UINT m_nCmdDtCode = 0;  // CmdDt operation code
    int m_nMode = 1563;     // 1563 "Default Data", 1586 "CmdDt Bit", 1737 "EVPD Bit"
    UINT m_nEvpdPage = 0;   // EVPD page code

private:
    SETTINGS_RECORD_FIELDS(CInquirySettings) {
        f(m_nMode);
        f(m_nCmdDtCode);
        f(m_nEvpdPage);
    }
};

// 5. Locate (dialog 167).
class CLocateSettings : public CSettingsRecordT<CLocateSettings> {
public:
    UINT m_nBlockAddress = 0;
    BYTE m_byPartition = 0;
    int m_nImmediate = 0;  // tick 1349

private:
    SETTINGS_RECORD_FIELDS(CLocateSettings) {
        f(m_nBlockAddress);
        f(m_byPartition);
        f(m_nImmediate);
    }
};

// 6. Log Sense (dialog 163).
class CLogSenseSettings : public CSettingsRecordT<CLogSenseSettings> {
public:
    UINT m_nParameterPointer = 0;  // 16 bits used
    int m_nPageControl = 1310;     // 1309 threshold, 1310 cumulative, 1311 default threshold, 1312 default cumulative
    UINT m_nPageCode = 0;          // 8 bits used

private:
    SETTINGS_RECORD_FIELDS(CLogSenseSettings) {
        f(m_nParameterPointer);
        f(m_nPageControl);
        f(m_nPageCode);
    }
};

// 7. Mode Sense (dialog 164).
class CModeSenseSettings : public CSettingsRecordT<CModeSenseSettings> {
public:
    UINT m_nAllocationLength = 16;
    int m_nPageControl = 1328;  // 1328 current, 1329 changeable, 1330 default, 1331 saved
    int m_nPageCode = 1333;     // radios 1333 to 1342

private:
    SETTINGS_RECORD_FIELDS(CModeSenseSettings) {
        f(m_nAllocationLength);
        f(m_nPageControl);
        f(m_nPageCode);
    }
};

// 8. Read (dialog 142). The read worker's parameter block has these fields in this order.
class CReadSettings : public CSettingsRecordT<CReadSettings> {
public:
    int m_nFixed = 0;  // tick 1053
    int m_nSave = 0;   // tick 1069

    CString GetOutputFile() const { return m_strOutputFile; }
    void SetOutputFile(const CString& s) { m_strOutputFile = s; }
    CString GetPatternFile() const { return m_strPatternFile; }
    void SetPatternFile(const CString& s) { m_strPatternFile = s; }

private:
    CString m_strOutputFile{"C:\\output.bin"};

public:
    int m_nSili = 0;        // tick 1057
    int m_nVerify = 0;      // tick 1059
    int m_nPattern = 1065;  // 1061 incr. word, 1062 incr. byte, 1063 zeros, 1064 ones, 1065 random, 1066 file

private:
    CString m_strPatternFile{"C:\\input.bin"};

public:
    UINT m_nLoopCount = 1;
    UINT m_nBlockLength = 65536;
    UINT m_nTransferLength = 65536;
    UINT m_nSeed = 0;

private:
    SETTINGS_RECORD_FIELDS(CReadSettings) {
        f(m_nFixed);
        f(m_nSave);
        f(m_strOutputFile);
        f(m_nSili);
        f(m_nVerify);
        f(m_nPattern);
        f(m_strPatternFile);
        f(m_nLoopCount);
        f(m_nBlockLength);
        f(m_nTransferLength);
        f(m_nSeed);
    }
};

// 9. Read Buffer (dialog 148).
class CReadBufferSettings : public CSettingsRecordT<CReadBufferSettings> {
public:
    BYTE m_byMode = 0;
    BYTE m_byBufferId = 0;
    UINT m_nBufferOffset = 0;
    UINT m_nAllocationLength = 0;

private:
    SETTINGS_RECORD_FIELDS(CReadBufferSettings) {
        f(m_byMode);
        f(m_byBufferId);
        f(m_nBufferOffset);
        f(m_nAllocationLength);
    }
};

// 10. Read Position (dialog 168).
class CReadPositionSettings : public CSettingsRecordT<CReadPositionSettings> {
public:
    int m_nLongFormat = 0;  // tick 1355

private:
    SETTINGS_RECORD_FIELDS(CReadPositionSettings) { f(m_nLongFormat); }
};

// 11. Report Density Support (dialog 169).
class CReportDensitySupportSettings : public CSettingsRecordT<CReportDensitySupportSettings> {
public:
    UINT m_nAllocationLength = 160;
    int m_nMedia = 0;  // tick 1357

private:
    SETTINGS_RECORD_FIELDS(CReportDensitySupportSettings) {
        f(m_nAllocationLength);
        f(m_nMedia);
    }
};

// 12. Report Device Identifier (dialog 170).
class CReportDeviceIdentifierSettings : public CSettingsRecordT<CReportDeviceIdentifierSettings> {
public:
    UINT m_nAllocationLength = 68;

private:
    SETTINGS_RECORD_FIELDS(CReportDeviceIdentifierSettings) { f(m_nAllocationLength); }
};

// 13. Report LUNS (dialog 171).
class CReportLunsSettings : public CSettingsRecordT<CReportLunsSettings> {
public:
    UINT m_nAllocationLength = 24;

private:
    SETTINGS_RECORD_FIELDS(CReportLunsSettings) { f(m_nAllocationLength); }
};

// 14. Rewind (dialog 141).
class CRewindSettings : public CSettingsRecordT<CRewindSettings> {
public:
    int m_nImmediate = 0;  // tick 1047

private:
    SETTINGS_RECORD_FIELDS(CRewindSettings) { f(m_nImmediate); }
};

// 15. Send Diagnostics page 0x30 (dialog 134): the four hexadecimal texts as typed.
class CSendDiagPage30Settings : public CSettingsRecordT<CSendDiagPage30Settings> {
public:
    CString GetTestNumber() const { return m_strTestNumber; }
    void SetTestNumber(const CString& s) { m_strTestNumber = s; }
    CString GetTestPasses() const { return m_strTestPasses; }
    void SetTestPasses(const CString& s) { m_strTestPasses = s; }
    CString GetParameter1() const { return m_strParameter1; }
    void SetParameter1(const CString& s) { m_strParameter1 = s; }
    CString GetParameter2() const { return m_strParameter2; }
    void SetParameter2(const CString& s) { m_strParameter2 = s; }

private:
    CString m_strTestNumber{"0"};  // edit 911
    CString m_strTestPasses{"0"};  // edit 913
    CString m_strParameter1{"0"};  // edit 914
    CString m_strParameter2{"0"};  // edit 915

    SETTINGS_RECORD_FIELDS(CSendDiagPage30Settings) {
        f(m_strTestNumber);
        f(m_strTestPasses);
        f(m_strParameter1);
        f(m_strParameter2);
    }
};

// 16. Send Diagnostics page 0x98 (dialog 135). The byte width is one byte in the file.
class CSendDiagPage98Settings : public CSettingsRecordT<CSendDiagPage98Settings> {
public:
    UINT m_nParameterIndex = 0;  // edit 1015
    UINT m_nParameterValue = 0;  // edit 1017
    BYTE m_byByteWidth = 1;      // edit 1016

private:
    SETTINGS_RECORD_FIELDS(CSendDiagPage98Settings) {
        f(m_nParameterIndex);
        f(m_nParameterValue);
        f(m_byByteWidth);
    }
};

// 17. Send Diagnostics page 0x99 (dialog 130).
class CSendDiagPage99Settings : public CSettingsRecordT<CSendDiagPage99Settings> {
public:
    int m_nActionByte4 = 1735;  // radios 1731 to 1738
    int m_nActionByte5 = 902;   // radios 902 ("Reset Device") to 909

private:
    SETTINGS_RECORD_FIELDS(CSendDiagPage99Settings) {
        f(m_nActionByte4);
        f(m_nActionByte5);
    }
};

// 18. Space (dialog 162).
class CSpaceSettings : public CSettingsRecordT<CSpaceSettings> {
public:
    int m_nCount = 0;         // signed
    int m_nSpaceCode = 1300;  // 1300 blocks, 1301 filemarks, 1302 sequential filemarks, 1303 end of data

private:
    SETTINGS_RECORD_FIELDS(CSpaceSettings) {
        f(m_nSpaceCode);
        f(m_nCount);
    }
};

// 31. Custom CDB (dialog 155): the CDB and data-out bytes as typed.
class CCustomCdbSettings : public CSettingsRecordT<CCustomCdbSettings> {
public:
    static constexpr int kCdbTexts = 16;   // edits 1670 to 1685
    static constexpr int kDataTexts = 64;  // edits 1191 to 1254

    CCustomCdbSettings();

    // An index outside the list throws CInvalidArgException.
    CString GetCdbText(int i) const;
    void SetCdbText(int i, const CString& s);
    CString GetDataText(int i) const;
    void SetDataText(int i, const CString& s);

private:
    CString m_strCdb[kCdbTexts];

public:
    int m_nCdbLength = 1575;  // 1575 6, 1576 10, 1577 12, 1578 16 bytes

private:
    CString m_strData[kDataTexts];

public:
    int m_nDataPhase = 1260;          // 1260 none, 1261 in, 1262 out
    UINT m_nAllocationLength = 255;   // edit 1255
    UINT m_nTransferLength = 1;       // edit 1257
    int m_nTimeout = 1265;            // 1264 short, 1265 medium, 1266 long

private:
    SETTINGS_RECORD_FIELDS(CCustomCdbSettings) {
        for (auto& s : m_strCdb) f(s);
        f(m_nCdbLength);
        for (auto& s : m_strData) f(s);
        f(m_nDataPhase);
        f(m_nAllocationLength);
        f(m_nTransferLength);
        f(m_nTimeout);
    }
};

// 35. Tape Alert Flags (dialog 234).
class CTapeAlertFlagsSettings : public CSettingsRecordT<CTapeAlertFlagsSettings> {
public:
    int m_nAction = 1563;   // 1563 set all supported, 1584 set one flag, 1747 remove one flag
    int m_nSetFlag = 1;     // edit 1548
    int m_nRemoveFlag = 1;  // edit 1549

private:
    SETTINGS_RECORD_FIELDS(CTapeAlertFlagsSettings) {
        f(m_nAction);
        f(m_nSetFlag);
        f(m_nRemoveFlag);
    }
};
