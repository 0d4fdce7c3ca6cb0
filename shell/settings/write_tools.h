// The settings records of the write tools: Write, Write Filemarks, Write Tape, Write A File and
// Write/Read Tape.
#pragma once

#include "shell/settings/record.h"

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
