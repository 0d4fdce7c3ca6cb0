// The settings records: one record per dialog and tool, holding the values the dialog shows when it
// opens next time. The settings store (SettingsStore.h) owns one of each, creates them with the
// defaults below and moves them to and from "Kestrelix.config".
//
// Stored forms: a tick box is the control number of the box when ticked and 0 when not (any nonzero
// value ticks it again); a radio group is the control number of the chosen button. The regression
// records keep their two tick states as 0 or 1.
//
// Numbers are public fields the dialogs read and assign directly; strings are assigned through the
// record's setters and read through getters that return a copy. The members are declared in memory
// order; Store and Load always walk the fields in file order (Exchange of each record), which differs
// from the declaration order in CWriteSettings, CInquirySettings, CSpaceSettings,
// CWriteFilemarksSettings and the two regression records.
#pragma once

#include "platform/afx/core/afxarchive.h"
#include "platform/afx/core/afxstr.h"
#include "platform/afx/core/afxtypes.h"

class CFont;
class CView;

// What every record offers the store.
class CSettingsRecord {
public:
    virtual ~CSettingsRecord() = default;
    // Write the fields in file order: 0 when written, nonzero (nothing written) on a loading stream.
    virtual int Store(CArchive& ar) = 0;
    // Read the fields in file order: 0 when read, nonzero (the record untouched) on a storing stream
    // or when no unread byte is left. A file that ends inside the record raises the archive's
    // end-of-file exception; the fields read before it keep their new values.
    virtual int Load(CArchive& ar) = 0;

protected:
    CSettingsRecord() = default;
    CSettingsRecord(const CSettingsRecord&) = default;
    CSettingsRecord& operator=(const CSettingsRecord&) = default;

    static bool CanStore(CArchive& ar) { return ar.IsStoring() != FALSE; }
    static bool CanLoad(CArchive& ar);
};

// Store and Load over the record's Exchange(f), which hands every field to f in file order.
template <class TRecord>
class CSettingsRecordT : public CSettingsRecord {
public:
    int Store(CArchive& ar) override {
        if (!CanStore(ar)) return 1;
        static_cast<TRecord*>(this)->Exchange([&ar](auto& field) { ar << field; });
        return 0;
    }
    int Load(CArchive& ar) override {
        if (!CanLoad(ar)) return 1;
        static_cast<TRecord*>(this)->Exchange([&ar](auto& field) { ar >> field; });
        return 0;
    }
};

#define SETTINGS_RECORD_FIELDS(cls) \
    friend class CSettingsRecordT<cls>; \
    template <class F>              \
    void Exchange(F&& f)

// 1. Firmware update (dialog 143). Also the firmware worker's parameter block.
class CFirmwareUpdateSettings : public CSettingsRecordT<CFirmwareUpdateSettings> {
public:
    CString GetImagePath() const { return m_strImagePath; }
    void SetImagePath(const CString& s) { m_strImagePath = s; }
    int GetReflashOption() const { return m_nReflashOption; }
    void SetReflashOption(int n) { m_nReflashOption = n; }
    int GetOverride() const { return m_nOverride; }
    void SetOverride(int n) { m_nOverride = n; }
    int GetProductClass() const { return m_nProductClass; }
    void SetProductClass(int n) { m_nProductClass = n; }

private:
    CString m_strImagePath;

public:
    int m_nReflashOption = 1139;  // 1139 "Control", 1140 "Control && Boot Monitor"
    int m_nOverride = 0;          // tick 1585 "Personality Override"
    int m_nProductClass = 1567;   // 1567 TQ drives, 1584 HVRK drives

private:
    SETTINGS_RECORD_FIELDS(CFirmwareUpdateSettings) {
        f(m_strImagePath);
        f(m_nReflashOption);
        f(m_nOverride);
        f(m_nProductClass);
    }
};

// 2. Write (dialog 136). Also the write worker's parameter block.
class CWriteSettings : public CSettingsRecordT<CWriteSettings> {
public:
    int m_nFixed = 0;           // tick 1022
    int m_nCompression = 1035;  // 1035 "On", 1036 "Off"
    int m_nPattern = 1032;      // 1028 incr. word, 1029 incr. byte, 1030 zeros, 1031 ones, 1032 random, 1033 file

    CString GetFileName() const { return m_strFileName; }
    void SetFileName(const CString& s) { m_strFileName = s; }

private:
    CString m_strFileName{"C:\\input.bin"};  // pattern file (edit 1148)

public:
    UINT m_nLoopCount = 1;            // edit 1038
    UINT m_nBlockLength = 65536;      // bytes (edit 1024)
    UINT m_nTransferLength = 65536;   // bytes or blocks (edit 1020)
    int m_nSeed = 0;                  // edit 1141

private:
    SETTINGS_RECORD_FIELDS(CWriteSettings) {
        f(m_nTransferLength);
        f(m_nBlockLength);
        f(m_nFixed);
        f(m_nCompression);
        f(m_nLoopCount);
        f(m_nPattern);
        f(m_nSeed);
        f(m_strFileName);
    }
};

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

// 19. Write Filemarks (dialog 161).
class CWriteFilemarksSettings : public CSettingsRecordT<CWriteFilemarksSettings> {
public:
    UINT m_nCount = 0;     // edit 1294
    int m_nImmediate = 0;  // tick 1293

private:
    SETTINGS_RECORD_FIELDS(CWriteFilemarksSettings) {
        f(m_nImmediate);
        f(m_nCount);
    }
};

// 20. 5163 CAM test (dialog 158). The path names a file of the folder that holds the converted files.
class CCamTestSettings : public CSettingsRecordT<CCamTestSettings> {
public:
    static constexpr const char* kDefaultFolder = "C:\\CAM\\Binary\\";

    UINT m_nBlockSize = 1024;  // edit 1272

    CString GetFolder() const { return m_strFolder; }
    void SetFolder(const CString& s) { m_strFolder = s; }

private:
    CString m_strFolder{kDefaultFolder};  // edit 1271

    SETTINGS_RECORD_FIELDS(CCamTestSettings) {
        f(m_nBlockSize);
        f(m_strFolder);
    }
};

// 21. Convert CAM files (dialog 159).
class CConvertCamFilesSettings : public CSettingsRecordT<CConvertCamFilesSettings> {
public:
    CString GetFolder() const { return m_strFolder; }
    void SetFolder(const CString& s) { m_strFolder = s; }

private:
    CString m_strFolder;  // edit 1278

    SETTINGS_RECORD_FIELDS(CConvertCamFilesSettings) { f(m_strFolder); }
};

// 22. Create CUP tape (dialog 147).
class CCreateCupTapeSettings : public CSettingsRecordT<CCreateCupTapeSettings> {
public:
    static constexpr const char* kDefaultImagePath = "C:\\firmware.image";

    CString GetImagePath() const { return m_strImagePath; }
    void SetImagePath(const CString& s) { m_strImagePath = s; }

private:
    CString m_strImagePath{kDefaultImagePath};  // edit 1104

public:
    int m_nCupOption = 1587;  // 1587 "Auto CUP tape [TQ160]", 1588 "CUP tape [TQ80]"

private:
    SETTINGS_RECORD_FIELDS(CCreateCupTapeSettings) {
        f(m_strImagePath);
        f(m_nCupOption);
    }
};

// 23. EV dump (dialog 172).
class CEvDumpSettings : public CSettingsRecordT<CEvDumpSettings> {
public:
    CString GetDumpFile() const { return m_strDumpFile; }
    void SetDumpFile(const CString& s) { m_strDumpFile = s; }

private:
    CString m_strDumpFile{"c:\\ev_dump.log"};  // edit 1375

    SETTINGS_RECORD_FIELDS(CEvDumpSettings) { f(m_strDumpFile); }
};

// 24. EV dump decrypt (dialog 174).
class CEvDumpDecryptSettings : public CSettingsRecordT<CEvDumpDecryptSettings> {
public:
    CString GetDumpFile() const { return m_strDumpFile; }
    void SetDumpFile(const CString& s) { m_strDumpFile = s; }
    CString GetOutputFile() const { return m_strOutputFile; }
    void SetOutputFile(const CString& s) { m_strOutputFile = s; }

private:
    CString m_strDumpFile{"c:\\ev_dump.log"};                // edit 1378
    CString m_strOutputFile{"c:\\ev_dump_decrypt.ram_fls"};  // edit 1382

    SETTINGS_RECORD_FIELDS(CEvDumpDecryptSettings) {
        f(m_strDumpFile);
        f(m_strOutputFile);
    }
};

// 25. Read Tape (dialog 154).
class CReadTapeSettings : public CSettingsRecordT<CReadTapeSettings> {
public:
    int m_nTapeFormat = 1166;  // 1165 TQ-80/TQ80+, 1166 TQ-160
    UINT m_nIterations = 1;    // edit 1168

private:
    SETTINGS_RECORD_FIELDS(CReadTapeSettings) {
        f(m_nTapeFormat);
        f(m_nIterations);
    }
};

// 26. Read A File (dialog 193).
class CReadAFileSettings : public CSettingsRecordT<CReadAFileSettings> {
public:
    CString GetFileName() const { return m_strFileName; }
    void SetFileName(const CString& s) { m_strFileName = s; }

private:
    CString m_strFileName;  // edit 1488

    SETTINGS_RECORD_FIELDS(CReadAFileSettings) { f(m_strFileName); }
};

// 27. Write Tape (dialog 153).
class CWriteTapeSettings : public CSettingsRecordT<CWriteTapeSettings> {
public:
    int m_nTapeFormat = 1159;  // 1158 TQ-80/TQ80+, 1159 TQ-160
    int m_nIterations = 1;     // edit 1161
    int m_nDataSource = 1389;  // 1389 "Random Data Pattern", 1390 "Data From File"

    CString GetInputFile() const { return m_strInputFile; }
    void SetInputFile(const CString& s) { m_strInputFile = s; }

private:
    CString m_strInputFile{"C:\\input.bin"};  // edit 1391

    SETTINGS_RECORD_FIELDS(CWriteTapeSettings) {
        f(m_nTapeFormat);
        f(m_nIterations);
        f(m_nDataSource);
        f(m_strInputFile);
    }
};

// 28. Write A File (dialog 192).
class CWriteAFileSettings : public CSettingsRecordT<CWriteAFileSettings> {
public:
    CString GetFileName() const { return m_strFileName; }
    void SetFileName(const CString& s) { m_strFileName = s; }

private:
    CString m_strFileName;  // edit 1486

    SETTINGS_RECORD_FIELDS(CWriteAFileSettings) { f(m_strFileName); }
};

// 29. Write/Read Tape (dialog 151).
class CWriteReadTapeSettings : public CSettingsRecordT<CWriteReadTapeSettings> {
public:
    int m_nTapeFormat = 1136;        // 1135 TQ-80/TQ-80+, 1136 TQ-160
    int m_nIterations = 1;           // edit 1154
    int m_nBlockCountChoice = 1280;  // 1280 "Write/Read Entire Tape", 1281 "Specify Number of Blocks"
    UINT m_nNumberOfBlocks = 1;      // edit 1282

private:
    SETTINGS_RECORD_FIELDS(CWriteReadTapeSettings) {
        f(m_nTapeFormat);
        f(m_nIterations);
        f(m_nBlockCountChoice);
        f(m_nNumberOfBlocks);
    }
};

// 30. Load/Unload test (dialog 179).
class CLoadUnloadTestSettings : public CSettingsRecordT<CLoadUnloadTestSettings> {
public:
    int m_nTapeFormat = 1564;  // 1564 TQ-80/TQ-80+, 1570 TQ-160
    UINT m_nIterations = 1;    // edit 1386
    int m_nTestOption = 1400;  // 1400, 1401 or 1402

private:
    SETTINGS_RECORD_FIELDS(CLoadUnloadTestSettings) {
        f(m_nTapeFormat);
        f(m_nIterations);
        f(m_nTestOption);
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

// 32. The log view's font.
//
// SetFontSize and SetFontFace belong to the window part of the shell, which defines them: each
// stores its value, makes a font of the stored face at the stored point size for the view's window,
// sets it on the view with a redraw and deletes the font the previous call of either had set
// (m_pFont). The main frame always follows SetFontFace with SetFontSize.
class CFontSettings : public CSettingsRecordT<CFontSettings> {
public:
    CFontSettings() = default;
    CFontSettings(const CFontSettings&) = delete;
    CFontSettings& operator=(const CFontSettings&) = delete;

    CString GetFontFace() const { return m_strFontFace; }
    int GetFontSize() const { return m_nFontSize; }
    void SetFontSize(int nPointSize, CView* pView);
    void SetFontFace(CString strFaceName, CView* pView);

private:
    CString m_strFontFace{"Courier New"};

public:
    int m_nFontSize = 11;  // points; the frame's commands keep it within 7 to 18

    CFont* m_pFont = nullptr;  // the font the last SetFontSize/SetFontFace set on the view

private:
    SETTINGS_RECORD_FIELDS(CFontSettings) {
        f(m_strFontFace);
        f(m_nFontSize);
    }
};

// 33, 34. The regression suite dialogs (220 and 221). The tick states are 0 or 1.
class CRegressionSettings : public CSettingsRecordT<CRegressionSettings> {
public:
    explicit CRegressionSettings(const char* pszDefaultFolder) : m_strValidationFolder(pszDefaultFolder) {}

    int GetSelection() const { return m_nSelection; }
    void SetSelection(int n) { m_nSelection = n; }
    int GetSubTestIndex() const { return m_nSubTestIndex; }
    void SetSubTestIndex(int n) { m_nSubTestIndex = n; }
    int GetPersonality() const { return m_nPersonality; }
    void SetPersonality(int n) { m_nPersonality = n; }
    int GetLoop() const { return m_nLoop; }
    void SetLoop(int n) { m_nLoop = n; }
    int GetVerbose() const { return m_nVerbose; }
    void SetVerbose(int n) { m_nVerbose = n; }
    CString GetValidationFolder() const { return m_strValidationFolder; }
    void SetValidationFolder(CString strFolder) { m_strValidationFolder = strFolder; }

    int m_nSelection = 0;     // test-selection list index
    int m_nSubTestIndex = 0;  // 0 runs all sub-tests
    int m_nPersonality = 0;   // personality list index
    int m_nLoop = 0;          // "Loop forever"
    int m_nVerbose = 0;       // "Verbose"

private:
    CString m_strValidationFolder;

    SETTINGS_RECORD_FIELDS(CRegressionSettings) {
        f(m_strValidationFolder);
        f(m_nVerbose);
        f(m_nLoop);
        f(m_nPersonality);
        f(m_nSubTestIndex);
        f(m_nSelection);
    }
};

// 33. TQ regression suite (dialog 220): folder edit 1549, index edit 1548, boxes 1705 and 1706.
class CTqRegressionSettings : public CRegressionSettings {
public:
    static constexpr const char* kDefaultValidationFolder = "C:\\Validation\\TQ";
    CTqRegressionSettings() : CRegressionSettings(kDefaultValidationFolder) {}
};

// 34. HVRK regression suite (dialog 221): folder edit 1548, index edit 1719, boxes 1723 and 1724.
class CHvrkRegressionSettings : public CRegressionSettings {
public:
    static constexpr const char* kDefaultValidationFolder = "C:\\Validation\\HVRK";
    CHvrkRegressionSettings() : CRegressionSettings(kDefaultValidationFolder) {}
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

#undef SETTINGS_RECORD_FIELDS
