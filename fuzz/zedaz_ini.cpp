// The harness's ini files: the file loaded into the ini image as a run loads it, every key of every
// section read through each typed getter (and written back through the matching setter on a copy,
// which must read back the same), the parameter loaders of every tester type over the image at a
// few adapter maxima, then the image saved, loaded and saved again: both saves give the same bytes
// and the reloaded image is the one saved.
//
// VRK_FUZZ_RECORD=<folder>: writes the seeds (the shipped sample suite as it is, and small files of
// the other tester types on its common section, written through the ini image) and ends.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "device/device.h"
#include "fuzz/support/fuzz_support.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/IniFile.h"

namespace {

// The adapter maxima the loaders clamp to: none, a small adapter, the usual one, the largest.
constexpr DWORD kMaxTransfers[] = {0, 0x10000, 0x100000, 0xFFFFFFFFu};

bool sameImage(const IniFile& a, const IniFile& b) {
    const auto& x = a.Sections();
    const auto& y = b.Sections();
    if (x.size() != y.size()) return false;
    for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
        if (i->first != j->first) return false;
        IniStringList ca, cb;
        i->second.GetComments(ca);
        j->second.GetComments(cb);
        if (ca != cb || i->second.Keys().size() != j->second.Keys().size()) return false;
        for (auto k = i->second.Keys().begin(), l = j->second.Keys().begin(); k != i->second.Keys().end(); ++k, ++l) {
            IniStringList va, vb;
            k->second.GetValues(va);
            l->second.GetValues(vb);
            k->second.GetComments(ca);
            l->second.GetComments(cb);
            if (k->first != l->first || va != vb || ca != cb) return false;
        }
    }
    return true;
}

// Every getter on one key, and each value written back through its setter into `copy`.
void readKey(const IniFile& ini, IniFile& copy, const CString& section, const CString& key) {
    IniStringList values;
    if (!ini.GetValues(section, key, values) || values.empty()) vrkfuzz::fail("a listed key without a value");
    CString text = "untouched";
    if (!ini.GetString(section, key, text) || text != values.front()) vrkfuzz::fail("the string is not the first value");
    BYTE flag = 7;
    if (!ini.GetBool(section, key, flag) || flag != (text == "T" ? 1 : 0)) vrkfuzz::fail("a flag other than \"T\"");
    LONG l = 0;
    DWORD u = 0;
    double d = 0;
    ini.GetLong(section, key, l);
    ini.GetInt(section, key, u);
    ini.GetDouble(section, key, d);
    IniStringList list;
    ini.GetList(section, key, list);
    std::vector<BYTE> binary;
    ini.GetBinary(section, key, binary);
    size_t digits = 0;
    for (const CString& v : values) digits += static_cast<size_t>(v.GetLength()) / 2;
    if (binary.size() != digits) vrkfuzz::fail("the binary value is not two digits a byte");
    IniStringList comments;
    ini.GetKeyComments(section, key, comments);
    if (!ini.HasKey(section, key)) vrkfuzz::fail("a listed key that is not there");

    // The setters: a list joins back into its text, numbers and bytes read back as written.
    copy.SetList(section, key, list);
    CString joined;
    if (!copy.GetString(section, key, joined) || joined != text) vrkfuzz::fail("a list does not join back");
    LONG l2 = 0;
    copy.SetLong(section, key, l);
    if (!copy.GetLong(section, key, l2) || l2 != l) vrkfuzz::fail("a signed number does not read back");
    DWORD u2 = 0;
    copy.SetInt(section, key, u);
    if (!copy.GetInt(section, key, u2) || u2 != u) vrkfuzz::fail("an unsigned number does not read back");
    copy.SetDouble(section, key, d);
    copy.SetBool(section, key, flag != 0);
    BYTE flag2 = 7;
    if (!copy.GetBool(section, key, flag2) || flag2 != flag) vrkfuzz::fail("a flag does not read back");
    copy.SetBinary(section, key, binary.data(), static_cast<DWORD>(binary.size()));
    std::vector<BYTE> binary2;
    if (!copy.GetBinary(section, key, binary2) || binary2 != binary) vrkfuzz::fail("bytes do not read back");
    copy.SetValues(section, key, values);
    copy.SetKeyComments(section, key, comments);
}

// The loaders as a run calls them, then the data patterns' and test modules' for every type.
void checkParameters() {
    LoadParameters();
    LoadPatternParameters();
    LoadTestParameters();
    if (OutputVerboseMode > 4) vrkfuzz::fail("a verbose mode above 4");
    if (ZEdazDebugLevel == 1 || ZEdazDebugLevel > 6) vrkfuzz::fail("a debug level that is not one");
    if (TargetType > 10) vrkfuzz::fail("a target type above 10");
    const DWORD m = GetMaxTransferLength();
    if (FixedWriteReadBlockSize != 0 && m >= FixedWriteReadBlockSize &&
        FixedWriteReadMaxBlockCount > m / FixedWriteReadBlockSize)
        vrkfuzz::fail("fixed blocks past the adapter's transfer");
    if (m >= VariableWriteReadMinBlockSize && VariableWriteReadMaxBlockSize > m)
        vrkfuzz::fail("variable blocks past the adapter's transfer");
    if (m >= ComTestMinBlockSize && (ComTestMaxBlockSize > m || (ComTestMaxBlockSize != 0 &&
                                                               ComTestFixedWriteMaxBlksPerCmd > m / ComTestMaxBlockSize)))
        vrkfuzz::fail("ComTest blocks past the adapter's transfer");
    if (m >= SiliTestMinBlockSize && SiliTestMaxBlockSize > m) vrkfuzz::fail("SILI blocks past the adapter's transfer");
}

void recordSeeds(const char* dir) {
    namespace fs = std::filesystem;
    fs::create_directories(dir);
    vrkfuzz::Session session;
    const std::string sample = std::string(VRK_FUZZ_SOURCE_ROOT) + "/data/HVRK/Sample.ini";
    IniFile ini;
    if (!ini.Load(sample.c_str())) vrkfuzz::fail("the shipped sample suite does not load");
    // The sample as it ships, then small files of the other tester types on its common section.
    std::error_code ec;
    fs::copy_file(sample, std::string(dir) + "/seed-sample", fs::copy_options::overwrite_existing, ec);
    if (ec) vrkfuzz::fail("cannot write a seed");
    IniFile common;
    const CString commonSection = "CommonValidator Parameters";
    IniStringList keys;
    ini.GetKeys(commonSection, keys);
    for (const CString& key : keys) {
        IniStringList values;
        ini.GetValues(commonSection, key, values);
        common.SetValues(commonSection, key, values);
    }
    // The other tester types' sections, with keys of each kind of value.
    struct Variant {
        const char* name;
        std::vector<std::pair<const char*, std::vector<std::pair<const char*, const char*>>>> sections;
    };
    const Variant variants[] = {
        {"scsival",
         {{"ScsiVal Test Execution Parameters", {{"MasterTestLoops", "2"}}},
          {"CommonScsi Parameters", {{"InitIID", "7"}, {"MiscGiveBusAReset", "T"}, {"BusMode", "differential"}}},
          {"ScsiVal Parameters", {{"DriveFixedBlockSize", "0x200"}, {"DriveVariableTestBytes", "128000"}}},
          {"ScsiVal Attention Test Parameters", {{"AttnFixedDataTable", "0,0"}, {"AttnCmndAbortMsg", "F"}}},
          {"ScsiVal Parity Test Parameters", {{"ParityDataOutVariableTable", "-1"}}}}},
        {"scsizedaz",
         {{"CommonScsi Parameters", {{"DriveTID", "3"}, {"PressAnyKeyToContinue", "F"}}},
          {"ScsiZedaz Parameters", {{"Offset", "31"}, {"Period", "010"}, {"Width", "2"}}}}},
        {"fibreval",
         {{"FibreVal Test Execution Parameters", {{"MasterTestLoops", "0"}}},
          {"CommonFibre Parameters",
           {{"InitIID", "125"}, {"FibreChip", "1"}, {"InitNodeNameHi", "0x20000000"}, {"TargetHardAddressing", "T"}}},
          {"FibreVal Parameters", {{"PDIScriptPath", "pdi\\"}, {"TapeRequiredPrompt", "T"}, {"GoldValidation", "F"}}},
          {"Zedaz Speed Test Parameters", {{"SpeedPassCount", "25"}}}}},
        {"fibrezedaz",
         {{"CommonFibre Parameters", {{"InitRcvDataSize", "2048"}, {"InitPort2NameHi", "1"}}},
          {"FibreZedaz Parameters", {{"DriveTID", "2"}}}}},
        {"sasval",
         {{"SasVal Test Execution Parameters", {{"MasterTestLoops", "1"}}},
          {"CommonFibre Parameters", {{"InitFrameTimeout", "3"}}},
          {"FibreVal Parameters", {{"OutputPdiTextOnError", "T"}}}}},
        {"saszedaz", {{"SasZedaz Parameters", {{"DriveTID", "0"}}}}},
        {"obsolete", {{"Zedaz General", {{"Anything", "1"}}}}},
    };
    for (const Variant& v : variants) {
        IniFile variant = common;
        for (const auto& [section, keys] : v.sections)
            for (const auto& [key, value] : keys) variant.SetString(section, key, value);
        variant.SetValues("CommonZedaz Parameters", "Loadbinbuf0", {"00FF10", "ab"});
        variant.SetBool("CommonZedaz Parameters", "DataPatternLoadbinbuf", true);
        variant.SetSectionComments("CommonZedaz Parameters", {"; comment lines", ";"});
        if (!variant.Save((std::string(dir) + "/seed-" + v.name).c_str())) vrkfuzz::fail("cannot write a seed");
    }
    std::exit(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("VRK_FUZZ_RECORD"); dir && *dir) recordSeeds(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vrkfuzz::Session session;
    const std::string path = vrkfuzz::scratchDir() + "/suite.ini";
    if (!vrkfuzz::writeFile(path, data, size)) return 0;
    const bool loaded = LoadIniFile(path.c_str());
    const IniFile& ini = TheIniFile;
    if (loaded == ini.Sections().empty()) vrkfuzz::fail("loaded without a section, or refused with one");

    IniFile copy = ini;
    IniStringList sections;
    ini.GetSections(sections);
    for (const CString& section : sections) {
        if (!ini.HasSection(section)) vrkfuzz::fail("a listed section that is not there");
        IniStringList keys, comments;
        if (!ini.GetKeys(section, keys)) vrkfuzz::fail("a listed section without its key list");
        ini.GetSectionComments(section, comments);
        for (const CString& key : keys) readKey(ini, copy, section, key);
    }
    // What was written back through the setters is the image again.
    if (!sameImage(copy, ini)) vrkfuzz::fail("the setters do not give the image back");
    IniFile merged;
    if (!merged.Merge(ini, true)) vrkfuzz::fail("a key without a value in a merge");

    for (int type = ScsiVal; type <= static_cast<int>(HBAZedaz); ++type) {
        SetTesterType(static_cast<DWORD>(type));
        SetDefaults();
        g_nMaxTransferLength = kMaxTransfers[type % 4];
        const int code = ValidateIniSections();
        if (code != 0 && (code < 29 || code > 36)) vrkfuzz::fail("an ini section check outside its codes");
        checkParameters();
    }
    SetTesterType(HBAZedaz);
    SetDefaults();

    // Saved, loaded and saved again: the same bytes, the same image.
    if (!loaded) return 0;
    const std::string saved = vrkfuzz::scratchDir() + "/saved.ini";
    const std::string resaved = vrkfuzz::scratchDir() + "/resaved.ini";
    if (!ini.Save(saved.c_str())) vrkfuzz::fail("a loaded image cannot be saved");
    IniFile again;
    if (!again.Load(saved.c_str())) vrkfuzz::fail("a saved image does not load");
    if (!sameImage(again, ini)) vrkfuzz::fail("a saved image loads as another image");
    if (!again.Save(resaved.c_str())) vrkfuzz::fail("a reloaded image cannot be saved");
    if (vrkfuzz::readFile(saved) != vrkfuzz::readFile(resaved)) vrkfuzz::fail("saving a reloaded image changes its bytes");
    return 0;
}
