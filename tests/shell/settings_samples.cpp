/*
 * Supplies the settings tests with file bytes put together independently of the records' own
 * Store, and with the helpers that run Store and Load in memory. Each sample pairs a function that
 * names a record's fields with the bytes those values must have in the file; a Probe passed to
 * that function either assigns the values or checks them. The defaults come from a hex text file
 * in the source tree, split into the version and one block per record. Samples and defaults are
 * built once, on first use, and then shared as constants, so a test that needs a variation changes
 * its own copy.
 */
#include "tests/shell/settings_samples.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "shell/settings/engineering_tools.h"
#include "shell/settings/font.h"
#include "shell/settings/read_tools.h"
#include "shell/settings/shell_dialogs.h"
#include "shell/settings/suites.h"
#include "shell/settings/update_tools.h"
#include "shell/settings/write_tools.h"
#include "tests/support/fixtures.h"

namespace settingstest {

// Appends four bytes, lowest first, whatever the byte order of the machine: 0x1234 becomes 34 12
// 00 00. The wide parameter also takes unsigned 32-bit values.
ByteWriter& ByteWriter::i32(long long v) {
    // The conversion wraps modulo 2^32, so -1 becomes FFFFFFFF and is written as FF FF FF FF.
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b_.push_back(static_cast<BYTE>(u >> (8 * i)));
    return *this;
}

// Keeps just the low eight bits; used for the fields that take a single byte in the file.
ByteWriter& ByteWriter::u8(int v) {
    b_.push_back(static_cast<BYTE>(v));
    return *this;
}

// Writes one length byte and then the characters, with no terminating zero: "1A" becomes 02 31 41,
// and an empty string is the single byte 00.
ByteWriter& ByteWriter::str(const std::string& s) {
    // From 255 characters on, CArchive writes a longer length prefix that begins with FF, which
    // this writer does not produce.
    EXPECT_LT(s.size(), 255u);
    b_.push_back(static_cast<BYTE>(s.size()));
    b_.insert(b_.end(), s.begin(), s.end());
    return *this;
}

// Adds the bytes as they are, without a length in front.
ByteWriter& ByteWriter::raw(const Bytes& b) {
    b_.insert(b_.end(), b.begin(), b.end());
    return *this;
}

// Handles one string field in either mode. Strings are reached through a getter and a setter, so
// the caller passes both, and the mode decides which one is called.
void Probe::str(const std::function<CString()>& get, const std::function<void(const CString&)>& set,
                const char* value) {
    // Counted before the modes part, so the number in a message is the field's place, from 1, in
    // the order the sample function names the strings. That need not be the order in the file.
    ++strings_;
    if (!text_) {
        if (mode_ == assign) set(CString(value));
        else EXPECT_STREQ(get(), value);
        // Without a text function the sample value is used literally.
        return;
    }
    // The text function replaces the sample value in both modes. An assigning and a later checking
    // probe therefore agree only if it gives the same text for the same value.
    const std::string text = text_(value);
    if (mode_ == assign) {
        set(CString(text.c_str()));
        return;
    }
    // Long texts are not printed whole: their lengths and the first difference say enough.
    const std::string got = get().GetString();
    // With both ends given, the comparison stops at the end of the shorter text: "abc" against
    // "abcd" gives offset 3, and the lengths in the message explain the rest.
    const auto at = std::mismatch(got.begin(), got.end(), text.begin(), text.end());
    EXPECT_TRUE(got == text) << "string field " << strings_ << " (sample \"" << value << "\"): " << got.size()
                             << " characters, expected " << text.size() << ", first difference at "
                             << (at.first - got.begin());
}

namespace {

// Binds a string field's getter and setter of one record for Probe::str.
#define STR(rec, name, value) \
    p.str([&] { return (rec)->Get##name(); }, [&](const CString& v) { (rec)->Set##name(v); }, value)

// Two upper-case digits with a leading zero, so 10 gives "0A". The callers pass values from 0x80
// to 0xCF; a value above FF would give more than two digits.
std::string hex2(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", v);
    return buf;
}

// Builds the samples in ascending record number, which sampleImage() relies on. In each entry the
// function may name the fields in an order of its own, but the bytes must follow the file's order.
// A field added to a record has to be added to both.
std::vector<RecordSample> makeSamples() {
    using W = ByteWriter;
    std::vector<RecordSample> v;
    v.push_back({1, "CFirmwareUpdateSettings",
                 [](CSettingsStore& s, Probe& p) {
                     // The record is taken from the store passed in, so the same function can fill
                     // one store and check another.
                     auto* r = s.m_pFirmwareUpdateSettings;
                     STR(r, ImagePath, "D:\\fw\\vrk.img");
                     p.num(r->m_nReflashOption, 1140);
                     p.num(r->m_nOverride, 1585);
                     p.num(r->m_nProductClass, 1584);
                 },
                 W().str("D:\\fw\\vrk.img").i32(1140).i32(1585).i32(1584).bytes()});
    // Naming order and file order differ here: the file starts with the transfer length 4096 and
    // the block length 512, and the file name comes last although it is named fourth.
    v.push_back({2, "CWriteSettings",
                 [](CSettingsStore& s, Probe& p) {
                     auto* r = s.m_pWriteSettings;
                     p.num(r->m_nFixed, 1022);
                     p.num(r->m_nCompression, 1036);
                     p.num(r->m_nPattern, 1033);
                     STR(r, FileName, "D:\\pat.dat");
                     p.num(r->m_nLoopCount, 7);
                     p.num(r->m_nBlockLength, 512);
                     p.num(r->m_nTransferLength, 4096);
                     p.num(r->m_nSeed, 999);
                 },
                 W().i32(4096).i32(512).i32(1022).i32(1036).i32(7).i32(1033).i32(999).str("D:\\pat.dat").bytes()});
    v.push_back({3, "CEraseSettings", [](CSettingsStore& s, Probe& p) { p.num(s.m_pEraseSettings->m_nImmediate, 1347); },
                 W().i32(1347).bytes()});
    v.push_back({4, "CInquirySettings",
                 [](CSettingsStore& s, Probe& p) {
                     auto* r = s.m_pInquirySettings;
                     p.num(r->m_nCmdDtCode, 0x12);
                     p.num(r->m_nMode, 1737);
                     p.num(r->m_nEvpdPage, 0x80);
                 },
                 W().i32(1737).i32(0x12).i32(0x80).bytes()});
    // The address has four different bytes, so a wrong byte order would show: it is stored as 78
    // 56 34 12. The partition takes one byte, which makes the record 9 bytes long.
    v.push_back({5, "CLocateSettings",
                 [](CSettingsStore& s, Probe& p) {
                     auto* r = s.m_pLocateSettings;
                     p.num(r->m_nBlockAddress, 0x12345678);
                     p.num(r->m_byPartition, 3);
                     p.num(r->m_nImmediate, 1349);
                 },
                 W().i32(0x12345678).u8(3).i32(1349).bytes()});
    v.push_back({6, "CLogSenseSettings",
                 [](CSettingsStore& s, Probe& p) {
                     auto* r = s.m_pLogSenseSettings;
                     p.num(r->m_nParameterPointer, 0x1234);
                     p.num(r->m_nPageControl, 1312);
                     p.num(r->m_nPageCode, 0x2E);
                 },
                 W().i32(0x1234).i32(1312).i32(0x2E).bytes()});
    v.push_back({7, "CModeSenseSettings",
                 [](CSettingsStore& s, Probe& p) {
                     auto* r = s.m_pModeSenseSettings;
                     p.num(r->m_nAllocationLength, 200);
                     p.num(r->m_nPageControl, 1331);
                     p.num(r->m_nPageCode, 1342);
                 },
                 W().i32(200).i32(1331).i32(1342).bytes()});
    // Two strings stand between the numbers, so a wrong length in either would shift everything
    // after it.
    v.push_back({8, "CReadSettings",
                 [](CSettingsStore& s, Probe& p) {
                     auto* r = s.m_pReadSettings;
                     p.num(r->m_nFixed, 1053);
                     p.num(r->m_nSave, 1069);
                     STR(r, OutputFile, "D:\\out.bin");
                     p.num(r->m_nSili, 1057);
                     p.num(r->m_nVerify, 1059);
                     p.num(r->m_nPattern, 1066);
                     STR(r, PatternFile, "D:\\pat.bin");
                     p.num(r->m_nLoopCount, 3);
                     p.num(r->m_nBlockLength, 512);
                     p.num(r->m_nTransferLength, 4);
                     p.num(r->m_nSeed, 5);
                 },
                 W().i32(1053).i32(1069).str("D:\\out.bin").i32(1057).i32(1059).i32(1066).str("D:\\pat.bin").i32(3)
                     .i32(512).i32(4).i32(5).bytes()});
    // Mixed widths, 10 bytes in all: 02, 36, then 00 00 16 00 for the offset and 00 20 00 00 for
    // the length.
    v.push_back({9, "CReadBufferSettings",
                 [](CSettingsStore& s, Probe& p) {
                     auto* r = s.m_pReadBufferSettings;
                     p.num(r->m_byMode, 2);
                     p.num(r->m_byBufferId, 0x36);
                     p.num(r->m_nBufferOffset, 0x160000);
                     p.num(r->m_nAllocationLength, 8192);
                 },
                 W().u8(2).u8(0x36).i32(0x160000).i32(8192).bytes()});
    v.push_back({10, "CReadPositionSettings",
                 [](CSettingsStore& s, Probe& p) { p.num(s.m_pReadPositionSettings->m_nLongFormat, 1355); },
                 W().i32(1355).bytes()});
    v.push_back({11, "CReportDensitySupportSettings",
                 [](CSettingsStore& s, Probe& p) {
                     p.num(s.m_pReportDensitySupportSettings->m_nAllocationLength, 56);
                     p.num(s.m_pReportDensitySupportSettings->m_nMedia, 1357);
                 },
                 W().i32(56).i32(1357).bytes()});
    v.push_back({12, "CReportDeviceIdentifierSettings",
                 [](CSettingsStore& s, Probe& p) { p.num(s.m_pReportDeviceIdentifierSettings->m_nAllocationLength, 300); },
                 W().i32(300).bytes()});
    v.push_back({13, "CReportLunsSettings",
                 [](CSettingsStore& s, Probe& p) { p.num(s.m_pReportLunsSettings->m_nAllocationLength, 1000); },
                 W().i32(1000).bytes()});
    v.push_back({14, "CRewindSettings", [](CSettingsStore& s, Probe& p) { p.num(s.m_pRewindSettings->m_nImmediate, 1047); },
                 W().i32(1047).bytes()});
    // The numbers of this record are kept as text. The empty first parameter still takes its
    // length byte, so the record is 3 + 1 + 1 + 1 + 9 = 15 bytes: "2" is 01 32, and "FFFFFFFF" is
    // 08 and eight characters.
    v.push_back({15, "CSendDiagPage30Settings",
                 [](CSettingsStore& s, Probe& p) {
                     auto* r = s.m_pSendDiagPage30Settings;
                     STR(r, TestNumber, "1A");
                     STR(r, TestPasses, "2");
                     STR(r, Parameter1, "");
                     STR(r, Parameter2, "FFFFFFFF");
                 },
                 W().str("1A").str("2").str("").str("FFFFFFFF").bytes()});
    // The value is stored in four bytes although the width field says 2; the width itself is a
    // single byte at the end.
    v.push_back({16, "CSendDiagPage98Settings",
                 [](CSettingsStore& s, Probe& p) {
                     auto* r = s.m_pSendDiagPage98Settings;
                     p.num(r->m_nParameterIndex, 7);
                     p.num(r->m_nParameterValue, 0x1234);
                     p.num(r->m_byByteWidth, 2);
                 },
                 W().i32(7).i32(0x1234).u8(2).bytes()});
    v.push_back({17, "CSendDiagPage99Settings",
                 [](CSettingsStore& s, Probe& p) {
                     p.num(s.m_pSendDiagPage99Settings->m_nActionByte4, 1738);
                     p.num(s.m_pSendDiagPage99Settings->m_nActionByte5, 909);
                 },
                 W().i32(1738).i32(909).bytes()});
    // The negative count shows that the sign survives the file: it is stored as FF FF FF FF, after
    // the space code.
    v.push_back({18, "CSpaceSettings",
                 [](CSettingsStore& s, Probe& p) {
                     p.num(s.m_pSpaceSettings->m_nCount, -1);
                     p.num(s.m_pSpaceSettings->m_nSpaceCode, 1301);
                 },
                 W().i32(1301).i32(-1).bytes()});
    v.push_back({19, "CWriteFilemarksSettings",
                 [](CSettingsStore& s, Probe& p) {
                     p.num(s.m_pWriteFilemarksSettings->m_nCount, 5);
                     p.num(s.m_pWriteFilemarksSettings->m_nImmediate, 1293);
                 },
                 W().i32(1293).i32(5).bytes()});
    v.push_back({20, "CCamTestSettings",
                 [](CSettingsStore& s, Probe& p) {
                     p.num(s.m_pCamTestSettings->m_nBlockSize, 2048);
                     STR(s.m_pCamTestSettings, Folder, "D:\\cam\\x.bin");
                 },
                 W().i32(2048).str("D:\\cam\\x.bin").bytes()});
    v.push_back({21, "CConvertCamFilesSettings",
                 [](CSettingsStore& s, Probe& p) { STR(s.m_pConvertCamFilesSettings, Folder, "D:\\hex\\a.hex"); },
                 W().str("D:\\hex\\a.hex").bytes()});
    v.push_back({22, "CCreateCupTapeSettings",
                 [](CSettingsStore& s, Probe& p) {
                     STR(s.m_pCreateCupTapeSettings, ImagePath, "D:\\cup.image");
                     p.num(s.m_pCreateCupTapeSettings->m_nCupOption, 1588);
                 },
                 W().str("D:\\cup.image").i32(1588).bytes()});
    v.push_back({23, "CEvDumpSettings", [](CSettingsStore& s, Probe& p) { STR(s.m_pEvDumpSettings, DumpFile, "D:\\ev.log"); },
                 W().str("D:\\ev.log").bytes()});
    v.push_back({24, "CEvDumpDecryptSettings",
                 [](CSettingsStore& s, Probe& p) {
                     STR(s.m_pEvDumpDecryptSettings, DumpFile, "D:\\ev.log");
                     STR(s.m_pEvDumpDecryptSettings, OutputFile, "D:\\ev.out");
                 },
                 W().str("D:\\ev.log").str("D:\\ev.out").bytes()});
    v.push_back({25, "CReadTapeSettings",
                 [](CSettingsStore& s, Probe& p) {
                     p.num(s.m_pReadTapeSettings->m_nTapeFormat, 1165);
                     p.num(s.m_pReadTapeSettings->m_nIterations, 4);
                 },
                 W().i32(1165).i32(4).bytes()});
    v.push_back({26, "CReadAFileSettings",
                 [](CSettingsStore& s, Probe& p) { STR(s.m_pReadAFileSettings, FileName, "D:\\in.dat"); },
                 W().str("D:\\in.dat").bytes()});
    // 60000 does not fit a signed 16-bit number, so a field narrowed to that size would not give
    // it back. The file holds 60 EA 00 00.
    v.push_back({27, "CWriteTapeSettings",
                 [](CSettingsStore& s, Probe& p) {
                     auto* r = s.m_pWriteTapeSettings;
                     p.num(r->m_nTapeFormat, 1158);
                     p.num(r->m_nIterations, 60000);
                     p.num(r->m_nDataSource, 1390);
                     STR(r, InputFile, "D:\\src.bin");
                 },
                 W().i32(1158).i32(60000).i32(1390).str("D:\\src.bin").bytes()});
    v.push_back({28, "CWriteAFileSettings",
                 [](CSettingsStore& s, Probe& p) { STR(s.m_pWriteAFileSettings, FileName, "D:\\src2.bin"); },
                 W().str("D:\\src2.bin").bytes()});
    v.push_back({29, "CWriteReadTapeSettings",
                 [](CSettingsStore& s, Probe& p) {
                     auto* r = s.m_pWriteReadTapeSettings;
                     p.num(r->m_nTapeFormat, 1135);
                     p.num(r->m_nIterations, 2);
                     p.num(r->m_nBlockCountChoice, 1281);
                     p.num(r->m_nNumberOfBlocks, 1000);
                 },
                 W().i32(1135).i32(2).i32(1281).i32(1000).bytes()});
    v.push_back({30, "CLoadUnloadTestSettings",
                 [](CSettingsStore& s, Probe& p) {
                     auto* r = s.m_pLoadUnloadTestSettings;
                     p.num(r->m_nTapeFormat, 1570);
                     p.num(r->m_nIterations, 9);
                     p.num(r->m_nTestOption, 1402);
                 },
                 W().i32(1570).i32(9).i32(1402).bytes()});
    {
        // The expected bytes are built with loops: 16 CDB texts, the CDB length, 64 data texts and
        // four numbers. Each text takes 3 bytes, so the record has 48 + 4 + 192 + 16 = 260 bytes.
        ByteWriter w;
        // The texts run from C0 to CF here and from 80 to BF below. No two are equal, so a text
        // stored at another index, or in the other list, is noticed.
        for (int i = 0; i < 16; ++i) w.str(hex2(0xC0 + i));
        w.i32(1578);
        for (int i = 0; i < 64; ++i) w.str(hex2(0x80 + i));
        w.i32(1262).i32(300).i32(70).i32(1266);
        v.push_back({31, "CCustomCdbSettings",
                     [](CSettingsStore& s, Probe& p) {
                         auto* r = s.m_pCustomCdbSettings;
                         for (int i = 0; i < 16; ++i) {
                             std::string t = hex2(0xC0 + i);
                             // STR fits accessors without an index, so the probe is called
                             // directly. The lambdas refer to the loop variable, which is fine
                             // because the probe calls them before it returns.
                             p.str([&] { return r->GetCdbText(i); }, [&](const CString& x) { r->SetCdbText(i, x); },
                                   t.c_str());
                         }
                         p.num(r->m_nCdbLength, 1578);
                         for (int i = 0; i < 64; ++i) {
                             std::string t = hex2(0x80 + i);
                             p.str([&] { return r->GetDataText(i); }, [&](const CString& x) { r->SetDataText(i, x); },
                                   t.c_str());
                         }
                         p.num(r->m_nDataPhase, 1262);
                         p.num(r->m_nAllocationLength, 300);
                         p.num(r->m_nTransferLength, 70);
                         p.num(r->m_nTimeout, 1266);
                     },
                     w.bytes()});
    }
    // The face is set only through the view's operation; its file form is checked on its own.
    v.push_back({32, "CFontSettings", [](CSettingsStore& s, Probe& p) { p.num(s.m_pFontSettings->m_nFontSize, 9); },
                 W().str("Courier New").i32(9).bytes()});
    // The file holds the folder first and then the numbers in the reverse of the order named here:
    // verbose, loop, personality, subtest index, selection.
    v.push_back({33, "CTqRegressionSettings",
                 [](CSettingsStore& s, Probe& p) {
                     auto* r = s.m_pTqRegressionSettings;
                     p.num(r->m_nSelection, 34);
                     p.num(r->m_nSubTestIndex, 17);
                     p.num(r->m_nPersonality, 2);
                     p.num(r->m_nLoop, 1);
                     p.num(r->m_nVerbose, 1);
                     STR(r, ValidationFolder, "D:\\vals");
                 },
                 W().str("D:\\vals").i32(1).i32(1).i32(2).i32(17).i32(34).bytes()});
    // Same layout as record 33. Loop is 1 and verbose is 0 here, so the order of these two
    // neighbours shows: the file has 0 first, then 1.
    v.push_back({34, "CHvrkRegressionSettings",
                 [](CSettingsStore& s, Probe& p) {
                     auto* r = s.m_pHvrkRegressionSettings;
                     p.num(r->m_nSelection, 36);
                     p.num(r->m_nSubTestIndex, 5);
                     p.num(r->m_nPersonality, 1);
                     p.num(r->m_nLoop, 1);
                     p.num(r->m_nVerbose, 0);
                     STR(r, ValidationFolder, "E:\\hvrk vals");
                 },
                 W().str("E:\\hvrk vals").i32(0).i32(1).i32(1).i32(5).i32(36).bytes()});
    v.push_back({35, "CTapeAlertFlagsSettings",
                 [](CSettingsStore& s, Probe& p) {
                     auto* r = s.m_pTapeAlertFlagsSettings;
                     p.num(r->m_nAction, 1747);
                     p.num(r->m_nSetFlag, 20);
                     p.num(r->m_nRemoveFlag, 7);
                 },
                 W().i32(1747).i32(20).i32(7).bytes()});
    return v;
}

#undef STR

// Splits the hex text into the version and the records. Bytes ahead of the first numbered heading
// belong to the version; those after "# n" belong to record n. A line that starts with "#" but has
// no number is a plain remark and does not change the target.
void parseHex(const std::string& text, Golden& g) {
    Bytes* cur = &g.version;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        size_t hash = line.find('#');
        if (hash == 0) {
            // "# <n> ..." starts record n.
            int n = 0;
            // The number must be 1 or more, since it is turned into an index by subtracting 1.
            if (std::sscanf(line.c_str(), "# %d", &n) == 1 && n >= 1) {
                // Headings have to come in ascending order: resizing for "# 3" after "# 5" would
                // drop records 4 and 5. A skipped number leaves an empty record.
                g.records.resize(static_cast<size_t>(n));
                // Resizing can move the records in memory, so the pointer is taken again after it.
                cur = &g.records[static_cast<size_t>(n - 1)];
            }
            continue;
        }
        // A later "#" starts a remark at the end of the line. Without one, find() gives npos and
        // substr() takes the whole line.
        std::istringstream words(line.substr(0, hash));
        // Each word is read in base 16, so "0A" gives 10. std::stoi throws on a word that does not
        // start with a hex number.
        std::string w;
        while (words >> w) cur->push_back(static_cast<BYTE>(std::stoi(w, nullptr, 16)));
    }
}

}  // namespace

const std::vector<RecordSample>& recordSamples() {
    // Built at the first call and kept until the program ends, so callers may hold references into
    // the list.
    static const std::vector<RecordSample> samples = makeSamples();
    return samples;
}

// The number 10 as four bytes, lowest first, which is how a settings file begins.
Bytes versionBytes() { return {0x0A, 0x00, 0x00, 0x00}; }

// Gives the file image of the version followed by the sample records numbered up to count: 0 gives
// the four version bytes alone, 35 the full set.
Bytes sampleImage(int count) {
    Bytes b = versionBytes();
    for (const auto& s : recordSamples())
        if (s.number <= count) b.insert(b.end(), s.bytes.begin(), s.bytes.end());
    return b;
}

// The parts go in file order: the version, then the records from number 1 on.
Bytes Golden::whole() const { return concat({version, tail(1)}); }

// Counts from 1 like the record numbers, so from must be at least 1. With 35 records, tail(35) is
// the last one alone and tail(36) is empty.
Bytes Golden::tail(int from) const {
    Bytes b;
    for (size_t i = static_cast<size_t>(from - 1); i < records.size(); ++i) b.insert(b.end(), records[i].begin(), records[i].end());
    return b;
}

// If the hex file cannot be opened, the result has no version and no records. Tests that index the
// records therefore first assert that there are 35.
const Golden& goldenDefaults() {
    static const Golden g = [] {
        Golden r;
        std::ifstream f(vrktest::sourceRoot() + "/tests/shell/data/Kestrelix.config.defaults.hex");
        std::stringstream ss;
        ss << f.rdbuf();
        parseHex(ss.str(), r);
        return r;
    }();
    return g;
}

// Models new content written over the start of a longer file that is not cut off: 9 9 over 1 2 3 4
// 5 gives 9 9 3 4 5. When the new content is at least as long, nothing of the old remains.
Bytes overwrite(const Bytes& old, const Bytes& fresh) {
    Bytes b = fresh;
    if (old.size() > fresh.size()) b.insert(b.end(), old.begin() + static_cast<long>(fresh.size()), old.end());
    return b;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const auto& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// A length beyond the end gives all the bytes, so callers need not check the size first.
Bytes prefix(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(std::min(n, b.size()))); }

// Runs the record's own Store into memory and returns the bytes. A result other than 0 is reported
// as a test failure here, so this is for stores meant to succeed.
Bytes storeRecord(CSettingsRecord& record) {
    CMemFile f;
    {
        // The archive buffers what it is given and flushes when it is destroyed at the end of this
        // block. Reading Data() before that could miss bytes.
        CArchive ar(&f, CArchive::store);
        EXPECT_EQ(record.Store(ar), 0);
    }
    return f.Data();
}

// Hands back the result of Load unjudged, because tests also use it for loads that must fail, such
// as one from an empty list of bytes.
int loadRecord(CSettingsRecord& record, const Bytes& bytes) {
    // The file works directly on the caller's bytes, without a copy. CMemFile asks for a writable
    // pointer, but a loading archive just reads from it.
    CMemFile f(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CArchive ar(&f, CArchive::load);
    return record.Load(ar);
}

}  // namespace settingstest
