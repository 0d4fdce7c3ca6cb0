// The settings store and "Kestrelix.config": the file cases of a start-up (missing, empty, another
// version, short, cut inside a record, damaged lengths, longer than the records), the path rule and
// the locks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "shell/SettingsStore.h"
#include "shell/settings/engineering_tools.h"
#include "shell/settings/read_tools.h"
#include "shell/settings/shell_dialogs.h"
#include "shell/settings/suites.h"
#include "shell/settings/update_tools.h"
#include "shell/settings/write_tools.h"
#include "tests/shell/settings_samples.h"
#include "tests/support/file_owners.h"
#include "tests/support/fixtures.h"

using namespace settingstest;

namespace {

std::string currentDir() {
    char buf[4096];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

class SettingsFileTest : public vrktest::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        start_ = currentDir();
        ASSERT_EQ(::chdir(tmp().path().c_str()), 0);
    }
    void TearDown() override {
        EXPECT_EQ(::chdir(start_.c_str()), 0);
        PlatformFixture::TearDown();
    }

    std::string config(const std::string& folder = "") const {
        return (folder.empty() ? currentDir() : folder) + "/Kestrelix.config";
    }
    void writeConfig(const Bytes& b) {
        std::ofstream f(config(), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    std::optional<Bytes> readConfig(const std::string& folder = "") const { return readConfigFile(config(folder)); }
    static std::optional<Bytes> readConfigFile(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        if (!f) return std::nullopt;
        return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }

    std::string start_;
};

// The sample image with record n's bytes replaced.
Bytes imageWith(int n, const Bytes& record) {
    Bytes b = versionBytes();
    for (const auto& s : recordSamples()) {
        const Bytes& r = s.number == n ? record : s.bytes;
        b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

const Bytes& sampleOf(int n) { return recordSamples()[static_cast<size_t>(n - 1)].bytes; }
const Bytes& goldenOf(int n) { return goldenDefaults().records[static_cast<size_t>(n - 1)]; }
Bytes from(const Bytes& b, size_t at) { return Bytes(b.begin() + static_cast<long>(at), b.end()); }

// The file as it was before a load, and the content the store writes after that load (and an
// optional change in between): the file then holds the content over the old bytes.
struct FileCase {
    const char* name;
    std::optional<Bytes> before;
    Bytes written;
    std::function<void(CSettingsStore&)> check;
    std::function<void(CSettingsStore&)> change;
};

std::vector<FileCase> fileCases() {
    const Golden& g = goldenDefaults();
    const Bytes all = sampleImage();
    std::string longPath(300, 'x');
    for (size_t i = 0; i < longPath.size(); ++i) longPath[i] = static_cast<char>('a' + i % 26);
    Bytes longRecord1 = ByteWriter().u8(0xFF).u8(0x2C).u8(0x01).bytes();
    longRecord1.insert(longRecord1.end(), longPath.begin(), longPath.end());
    longRecord1 = concat({longRecord1, from(sampleOf(1), 1 + 13)});  // the sample's numbers after its path
    const Bytes huge8 = {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF};
    const Bytes hugeWide8 = {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF};
    const Bytes wide26 = {0xFF, 0xFE, 0xFF, 0x03, 'a', 0x00, 'b', 0x00, 'c', 0x00};

    return {
        {"no file: every default, and the next store writes the golden file", std::nullopt, g.whole(), {}, {}},
        {"empty file", Bytes{}, g.whole(), {}, {}},
        {"a single byte 10: nothing to read after it", Bytes{0x0A}, g.whole(), {}, {}},
        {"the version alone", versionBytes(), g.whole(), {}, {}},
        {"first byte 11: another program's file, every default", concat({Bytes{0x0B, 0, 0, 0}, from(all, 4)}),
         g.whole(), {}, {}},
        {"first byte 0 with 10 after it", concat({Bytes{0x00, 0x0A, 0, 0}, from(all, 4)}), g.whole(), {}, {}},
        {"only the first byte of the version is tested", concat({Bytes{0x0A, 0x01, 0xFF, 0x7F}, from(all, 4)}), all,
         {}, {}},
        {"the first three records only", sampleImage(3), concat({sampleImage(3), g.tail(4)}), {}, {}},
        {"ends inside a record's numbers: the fields read keep their values",
         concat({sampleImage(1), prefix(sampleOf(2), 8)}),
         concat({sampleImage(1), prefix(sampleOf(2), 8), from(goldenOf(2), 8), g.tail(3)}),
         [](CSettingsStore& s) {
             EXPECT_EQ(s.m_pWriteSettings->m_nTransferLength, 4096u);
             EXPECT_EQ(s.m_pWriteSettings->m_nBlockLength, 512u);
             EXPECT_EQ(s.m_pWriteSettings->m_nFixed, 0);
         },
         {}},
        {"ends inside a record's string", concat({sampleImage(19), prefix(sampleOf(20), 4), Bytes{0x0C, 'D', ':'}}),
         concat({sampleImage(19), prefix(sampleOf(20), 4), from(goldenOf(20), 4), g.tail(21)}),
         [](CSettingsStore& s) { EXPECT_EQ(s.m_pCamTestSettings->GetFolder(), CCamTestSettings::kDefaultFolder); },
         {}},
        {"a string length of 4 GB in a short file stops the load there",
         imageWith(8, concat({prefix(sampleOf(8), 8), huge8, from(sampleOf(8), 8 + 11)})),
         concat({sampleImage(7), prefix(sampleOf(8), 8), from(goldenOf(8), 8), g.tail(9)}), {}, {}},
        {"a 16-bit string length of 4 G characters likewise",
         imageWith(8, concat({prefix(sampleOf(8), 8), hugeWide8, from(sampleOf(8), 8 + 11)})),
         concat({sampleImage(7), prefix(sampleOf(8), 8), from(goldenOf(8), 8), g.tail(9)}), {}, {}},
        {"longer than the 35 records: the rest is never read and survives a shorter store",
         concat({all, Bytes(100, 0xEE)}), imageWith(26, goldenOf(26)), {},
         [](CSettingsStore& s) { s.m_pReadAFileSettings->SetFileName(""); }},
        {"a 300-character string has the three-byte length", imageWith(1, longRecord1), imageWith(1, longRecord1),
         [longPath](CSettingsStore& s) {
             EXPECT_EQ(s.m_pFirmwareUpdateSettings->GetImagePath(), longPath.c_str());
             EXPECT_EQ(s.m_pFirmwareUpdateSettings->m_nProductClass, 1584);
         },
         {}},
        {"a string in the 16-bit form is read and written back in the 8-bit form", imageWith(26, wide26),
         imageWith(26, ByteWriter().str("abc").bytes()),
         [](CSettingsStore& s) { EXPECT_EQ(s.m_pReadAFileSettings->GetFileName(), "abc"); }, {}},
    };
}

TEST_F(SettingsFileTest, StartUpFiles) {
    for (const FileCase& c : fileCases()) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(config());
        if (c.before) writeConfig(*c.before);

        CSettingsStore s;
        size_t largest = 0;
        {
            AllocationWatch watch;
            s.Load();
            largest = watch.largest();
        }
        // A crafted length must not make the load allocate what the length claims.
        EXPECT_LT(largest, size_t{1} << 20) << "largest allocation of the load";
        EXPECT_EQ(s.GetVersion(), 10);
        if (c.check) c.check(s);
        if (c.change) c.change(s);
        s.Store();

        Bytes expected = overwrite(c.before.value_or(Bytes{}), c.written);
        EXPECT_EQ(readConfig(), expected);
    }
}

TEST_F(SettingsFileTest, ValuesOfOneRunReachTheNext) {
    {
        CSettingsStore first;
        first.Load();
        Probe assign(Probe::assign);
        for (const auto& sample : recordSamples()) sample.fields(first, assign);
        first.Store();
    }
    EXPECT_EQ(readConfig(), sampleImage());

    CSettingsStore next;
    next.Load();
    for (const auto& sample : recordSamples()) {
        SCOPED_TRACE(sample.name);
        Probe check(Probe::check);
        sample.fields(next, check);
    }
}

TEST_F(SettingsFileTest, PathIsTheFolderCurrentWhenTheStoreIsMade) {
    std::string startFolder = currentDir();
    CSettingsStore s;
    EXPECT_EQ(s.GetFilePath(), CString((startFolder + "\\Kestrelix.config").c_str()));

    // A file dialog moves the current folder; the store stays with the start folder.
    std::filesystem::create_directory(startFolder + "/elsewhere");
    ASSERT_EQ(::chdir((startFolder + "/elsewhere").c_str()), 0);
    s.m_pEraseSettings->m_nImmediate = 1347;
    s.Store();
    EXPECT_FALSE(readConfig(startFolder + "/elsewhere"));
    ASSERT_TRUE(readConfig(startFolder));

    CSettingsStore other;  // made in the new folder: finds no file there
    other.Load();
    EXPECT_EQ(other.m_pEraseSettings->m_nImmediate, 0);
    s.m_pEraseSettings->m_nImmediate = 0;
    s.Load();
    EXPECT_EQ(s.m_pEraseSettings->m_nImmediate, 1347);
}

TEST_F(SettingsFileTest, StartFolderLongerThanFiveHundredBytes) {
    std::string deep = currentDir();
    for (char c : {'a', 'b', 'c'}) {
        deep += "/" + std::string(200, c);
        std::filesystem::create_directory(deep);
    }
    ASSERT_EQ(::chdir(deep.c_str()), 0);
    CSettingsStore s;
    EXPECT_EQ(s.GetFilePath(), CString((deep + "\\Kestrelix.config").c_str()));
    s.Store();
    EXPECT_EQ(readConfig(deep), goldenDefaults().whole());
}

TEST_F(SettingsFileTest, WriteFailureKeepsTheOldFileAndEndsTheStoreQuietly) {
    writeConfig(sampleImage());
    CSettingsStore s;
    s.Load();
    s.m_pInquirySettings->m_nMode = 1586;
    {
        // No write to a file gets through, as on a full disk.
        vrktest::FirstWrite fails;
        bool threw = false;
        try {
            s.Store();
        } catch (...) {
            threw = true;
        }
        fails.end();
        EXPECT_FALSE(threw);
        EXPECT_TRUE(fails.came());
    }
    EXPECT_EQ(readConfig(), sampleImage()) << "the old settings survive a failed write";
    EXPECT_EQ(vrktest::namesBeside(config()), std::vector<std::string>{})
        << "nothing is left beside the file";
    CFile again;
    EXPECT_TRUE(again.Open(config().c_str(), CFile::modeReadWrite | CFile::shareExclusive)) << "the file was closed";
    again.Close();

    // The next store, with room to write, replaces the file whole.
    s.Store();
    CSettingsStore after;
    after.Load();
    EXPECT_EQ(after.m_pInquirySettings->m_nMode, 1586);
}

// Where no settings file is yet, a store that fails makes none: the name never gives an empty or
// cut file, only the whole new one once a store succeeds.
TEST_F(SettingsFileTest, AFirstStoreThatFailsLeavesNoFileUnderTheName) {
    ASSERT_FALSE(std::filesystem::exists(config()));
    CSettingsStore s;
    s.Load();
    s.m_pInquirySettings->m_nMode = 1587;
    {
        vrktest::FirstWrite fails;
        s.Store();
        fails.end();
        EXPECT_TRUE(fails.came());
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(config())))
        << "a file of " << std::filesystem::file_size(config()) << " bytes under the name";
    EXPECT_EQ(vrktest::namesBeside(config()), std::vector<std::string>{});
    s.Store();
    CSettingsStore after;
    after.Load();
    EXPECT_EQ(after.m_pInquirySettings->m_nMode, 1587);
}

// The store's new file is a file of its own: a file or a link that has its name ("Kestrelix.config.new",
// one the user keeps, or one a store cut short left) is neither written, nor followed, nor removed.
TEST_F(SettingsFileTest, AFileOfTheNewFilesNameIsNeitherWrittenNorFollowedNorRemoved) {
    writeConfig(sampleImage());
    tmp().write("victim", "the user's own");
    std::filesystem::create_symlink(tmp().file("victim"), config() + ".new");
    for (const char* kind : {"a link to a file", "a file", "a link to /dev/full"}) {
        SCOPED_TRACE(kind);
        if (std::string(kind) == "a file") {
            std::filesystem::remove(config() + ".new");
            std::ofstream(config() + ".new") << "the user's own";
        } else if (std::string(kind) == "a link to /dev/full") {
            std::filesystem::remove(config() + ".new");
            std::filesystem::create_symlink("/dev/full", config() + ".new");
        }
        const auto type = std::filesystem::symlink_status(config() + ".new").type();
        CSettingsStore s;
        s.Load();
        s.m_pInquirySettings->m_nMode = 1586;
        s.Store();
        CSettingsStore after;
        after.Load();
        EXPECT_EQ(after.m_pInquirySettings->m_nMode, 1586);
        EXPECT_FALSE(std::filesystem::is_symlink(config()));
        EXPECT_EQ(type, std::filesystem::symlink_status(config() + ".new").type());
        EXPECT_EQ(vrktest::namesBeside(config()), std::vector<std::string>{"Kestrelix.config.new"});
        EXPECT_EQ(tmp().read("victim"), "the user's own");
        if (std::string(kind) == "a file") {
            EXPECT_EQ(tmp().read("Kestrelix.config.new"), "the user's own");
        }
    }
}

// A store keeps what the user gave the settings file: its mode, never wider while the new file is
// written, its owner and group as far as the program may give them, and a symbolic link to it,
// whose target is stored over. A second link parts: it keeps the settings stored before.
TEST_F(SettingsFileTest, AStoreKeepsTheFilesModeOwnerAndGroupAndPartsFromASecondLink) {
    if (!vrktest::mayGiveFilesAway()) GTEST_SKIP() << "files of other users can be made only as root";
    auto cases = vrktest::keptFileCases();
    cases.push_back({"read-only, a second link", 0444, true});
    cases.push_back({"named through a symbolic link", 0600, false, false, true});
    std::filesystem::create_directory(tmp().file("kept"));
    const std::string target = tmp().file("kept/Kestrelix.config");
    const std::string other = tmp().file("other.config");
    int mode = 1600;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        std::filesystem::remove(config());
        std::filesystem::remove(target);
        std::filesystem::remove(other);
        const std::string file = k.symbolicLink ? target : config();
        writeConfig(sampleImage());
        if (k.symbolicLink) {
            std::filesystem::rename(config(), target);
            std::filesystem::create_symlink(target, config());
        }
        const ino_t ino = vrktest::giveAway(file, k, other);
        CSettingsStore s;
        s.Load();
        s.m_pInquirySettings->m_nMode = ++mode;
        std::optional<vrktest::CaseRights> without(std::in_place, k);
        ASSERT_TRUE(without->active());
        {
            vrktest::FirstWrite first;
            s.Store();
            first.end();
            ASSERT_TRUE(first.came());
            vrktest::expectNoWiderThanTheFile(first.openFiles(tmp().path() + "/", file), k);
        }
        EXPECT_EQ(readConfigFile(file), sampleImage());
        s.Store();
        without.reset();
        CSettingsStore after;
        after.Load();
        EXPECT_EQ(after.m_pInquirySettings->m_nMode, mode);
        vrktest::expectKept(file, k, ino, other);
        if (k.secondLink) {
            EXPECT_EQ(readConfigFile(other), sampleImage());
        }
        EXPECT_EQ(k.symbolicLink, std::filesystem::is_symlink(config()));
        EXPECT_EQ(vrktest::namesBeside(file), std::vector<std::string>{});
        EXPECT_EQ(vrktest::namesBeside(config()), std::vector<std::string>{});
    }
}

TEST_F(SettingsFileTest, LockedFileIsNeitherReadNorWritten) {
    writeConfig(sampleImage());
    CFile holder;
    ASSERT_TRUE(holder.Open(config().c_str(), CFile::modeReadWrite | CFile::shareExclusive));

    CSettingsStore s;
    s.Load();
    EXPECT_EQ(s.m_pInquirySettings->m_nMode, 1563) << "defaults while another holds the file";
    s.m_pInquirySettings->m_nMode = 1586;
    s.Store();
    holder.Close();
    EXPECT_EQ(readConfig(), sampleImage()) << "the store gave up without writing";

    s.Store();
    CSettingsStore after;
    after.Load();
    EXPECT_EQ(after.m_pInquirySettings->m_nMode, 1586);
    // The file this run could not read is kept beside the new one.
    EXPECT_EQ(readConfigFile(config() + ".bak"), sampleImage());
}

TEST_F(SettingsFileTest, FileOfAnotherFormatIsKeptBeforeItIsOverwritten) {
    Bytes foreign = sampleImage();
    foreign[0] = 11;
    writeConfig(foreign);
    CSettingsStore s;
    s.Load();
    EXPECT_EQ(s.m_pInquirySettings->m_nMode, 1563);
    s.Store();
    EXPECT_EQ(readConfigFile(config() + ".bak"), foreign);
    EXPECT_EQ(readConfig(), overwrite(foreign, goldenDefaults().whole()));

    // A file that was read is not copied again.
    std::filesystem::remove(config() + ".bak");
    CSettingsStore next;
    next.Load();
    next.Store();
    EXPECT_FALSE(std::filesystem::exists(config() + ".bak"));
}

// A FIFO would hang the program before its window shows, a device read without end: what is no
// file keeps the defaults and is left as it is by the store, with no copy beside it.
TEST_F(SettingsFileTest, AFifoOrADeviceOfTheFilesNameIsNeitherReadNorReplaced) {
    for (const char* kind : {"fifo", "device", "folder"}) {
        SCOPED_TRACE(kind);
        std::filesystem::remove_all(config());
        if (std::string(kind) == "fifo") {
            ASSERT_EQ(0, ::mkfifo(config().c_str(), 0600));
        } else if (std::string(kind) == "device") {
            std::filesystem::create_symlink("/dev/zero", config());
        } else {
            std::filesystem::create_directory(config());
        }
        const auto type = std::filesystem::symlink_status(config()).type();
        CSettingsStore s;
        EXPECT_TRUE(vrktest::returnsWithoutAWriter(config(), [&] { s.Load(); }));
        EXPECT_EQ(s.m_pInquirySettings->m_nMode, 1563);  // the default
        const std::string problem = s.GetProblem().GetString();
        EXPECT_NE(problem.find(std::string("\"") + s.GetFilePath().GetString() + "\" is a "), std::string::npos)
            << problem;
        EXPECT_NE(problem.find(std::string(kind) == "fifo" ? "FIFO" : kind), std::string::npos) << problem;
        s.m_pInquirySettings->m_nMode = 1737;
        EXPECT_TRUE(vrktest::returnsWithoutAWriter(config(), [&] { s.Store(); }));
        EXPECT_EQ(type, std::filesystem::symlink_status(config()).type());
        EXPECT_FALSE(std::filesystem::exists(config() + ".bak"));
        EXPECT_FALSE(std::filesystem::exists(config() + ".new"));
    }
}

// A settings file takes some kilobytes, a few megabytes at most: a file of that name above 16 MiB
// (a disk image saved there by mistake, a sparse file of gigabytes) is no settings file. It is
// refused by its size as what is no file is: neither read, nor copied aside, nor replaced, and the
// problem names it with its size and the limit. A file of 16 MiB is still read.
TEST_F(SettingsFileTest, AFileLargerThanAnySettingsFileIsNeitherReadNorCopiedNorReplaced) {
    constexpr uint64_t kLimit = 16u << 20;
    const struct {
        const char* what;
        bool settingsFirst;  // the sample's records at its start (else zeros: another format)
        uint64_t size;
    } cases[] = {{"valid records, one byte past the limit", true, kLimit + 1},
                 {"zeros, one byte past the limit", false, kLimit + 1},
                 {"zeros, 64 MiB", false, uint64_t(64) << 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(config());
        writeConfig(c.settingsFirst ? sampleImage() : Bytes{0});
        std::filesystem::resize_file(config(), c.size);  // sparse: no disk
        CSettingsStore s;
        s.Load();
        EXPECT_EQ(s.m_pInquirySettings->m_nMode, 1563);  // the default
        EXPECT_EQ(std::string(s.GetProblem().GetString()),
                  "\"" + std::string(s.GetFilePath().GetString()) + "\" is too large (" + std::to_string(c.size) +
                      " bytes; at most 16777216): the settings are neither read from it nor saved to it");
        s.m_pInquirySettings->m_nMode = 1737;
        s.Store();
        EXPECT_EQ(std::filesystem::file_size(config()), c.size);
        EXPECT_FALSE(std::filesystem::exists(config() + ".bak"));
        EXPECT_FALSE(std::filesystem::exists(config() + ".new"));
    }
    // At the limit: read, and stored over as ever.
    std::filesystem::remove(config());
    writeConfig(sampleImage());
    std::filesystem::resize_file(config(), kLimit);
    CSettingsStore s;
    s.Load();
    EXPECT_EQ(s.m_pInquirySettings->m_nMode, 1737);
    EXPECT_TRUE(s.GetProblem().IsEmpty());
    s.Store();
    EXPECT_EQ(std::filesystem::file_size(config()), kLimit);
    EXPECT_FALSE(std::filesystem::exists(config() + ".bak"));
}

// Every string field at the longest an edit control takes (32,767 characters; a few edits take
// fewer), each a text of its own, makes the largest file the program writes, of megabytes: the next
// start reads it whole and saves it over as ever.
TEST_F(SettingsFileTest, EveryTextAtItsLongestReachesTheNextRun) {
    constexpr size_t kLongestText = 32767;
    constexpr int kTexts = 99;  // every string field but the font's face, which the font dialog sets
    // The sample's text, then printable Windows-1252 characters that differ from field to field.
    auto longest = [] {
        return [field = 0](const char* sample) mutable {
            std::string t = sample;
            ++field;
            while (t.size() < kLongestText) {
                const int c = static_cast<int>(t.size() * 7 + static_cast<size_t>(field)) % 190;
                t += static_cast<char>(c < 95 ? 0x20 + c : 0xA0 + (c - 95) % 96);
            }
            return t;
        };
    };
    {
        CSettingsStore first;
        first.Load();
        Probe assign(Probe::assign, longest());
        for (const auto& sample : recordSamples()) sample.fields(first, assign);
        ASSERT_EQ(kTexts, assign.strings());
        first.Store();
    }
    const uint64_t size = std::filesystem::file_size(config());
    EXPECT_GT(size, kTexts * kLongestText);
    EXPECT_LT(size, uint64_t(16) << 20) << "the largest file the store reads";
    EXPECT_FALSE(std::filesystem::exists(config() + ".bak"));
    const std::optional<Bytes> written = readConfig();

    CSettingsStore next;
    next.Load();
    EXPECT_TRUE(next.GetProblem().IsEmpty()) << next.GetProblem().GetString();
    Probe check(Probe::check, longest());
    for (const auto& sample : recordSamples()) {
        SCOPED_TRACE(sample.name);
        sample.fields(next, check);
    }
    EXPECT_EQ(kTexts, check.strings());
    // Saved again: the same file, no copy of it aside.
    next.Store();
    EXPECT_TRUE(readConfig() == written);
    EXPECT_FALSE(std::filesystem::exists(config() + ".bak"));
}

TEST_F(SettingsFileTest, FileOpenForReadingElsewhereIsStillRead) {
    writeConfig(sampleImage());
    CFile reader;
    ASSERT_TRUE(reader.Open(config().c_str(), CFile::modeRead | CFile::shareDenyNone));
    CSettingsStore s;
    s.Load();
    EXPECT_EQ(s.m_pInquirySettings->m_nMode, 1737);
}

TEST_F(SettingsFileTest, StoreIntoAFolderThatIsGoneDoesNothing) {
    std::string gone = currentDir() + "/gone";
    std::filesystem::create_directory(gone);
    ASSERT_EQ(::chdir(gone.c_str()), 0);
    CSettingsStore s;
    ASSERT_EQ(::chdir(".."), 0);
    std::filesystem::remove(gone);
    EXPECT_NO_THROW(s.Store());
    EXPECT_NO_THROW(s.Load());
    EXPECT_FALSE(std::filesystem::exists(gone));
}

// The program's store is a static object made before main, with no platform context installed.
TEST(SettingsGlobal, ExistsWithItsDefaultsBeforeAnythingRuns) {
    EXPECT_EQ(g_Settings.GetFilePath(), CString((currentDir() + "\\Kestrelix.config").c_str()));
    EXPECT_EQ(g_Settings.GetVersion(), 10);
    EXPECT_EQ(g_Settings.m_pModeSenseSettings->m_nAllocationLength, 16u);
    EXPECT_EQ(g_Settings.m_pTqRegressionSettings->GetValidationFolder(), CTqRegressionSettings::kDefaultValidationFolder);
    EXPECT_EQ(g_Settings.m_pHvrkRegressionSettings->GetValidationFolder(),
              CHvrkRegressionSettings::kDefaultValidationFolder);
}

}  // namespace
