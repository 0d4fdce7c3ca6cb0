// The tapes of the settings' virtual drives, through the device layer: the blank cartridge's
// capacity and early warning, and tape images that keep what was written across an unload and the
// end of the stack.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/win32/storage/configured.h"
#include "platform/win32/timing.h"
#include "sim/tape_image.h"
#include "tests/platform/storage/storage_fixture.h"

namespace storagetest {
namespace {

using namespace pf::win32::storage;

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

using Names = std::vector<std::string>;
using vrktest::namesBeside;
using vrktest::namesIn;

// What the attach of drive n says when it makes its image new.img.
const std::string madeNew =
    "virtual drive n: tape image \"C:\\new.img\" not found; a blank cartridge is loaded and saved there";

// The new file of a save of the image `name` (ASCII) in `folder`, with the tag `tag` (8 hex digits):
// "<image>.<tag>.tmp" where the folder takes a name that long, else the short form: the name cut 21
// bytes before its end, "~", the CRC-32 of the name in 8 hex digits, the tag, ".tmp".
std::string saveFile(const std::string& folder, const std::string& name, const std::string& tag) {
    if (name.size() + 13 <= static_cast<size_t>(::pathconf(folder.c_str(), _PC_NAME_MAX)))
        return name + "." + tag + ".tmp";
    char check[9];
    std::snprintf(check, sizeof check, "%08lx",
                  crc32_z(0, reinterpret_cast<const Bytef*>(name.data()), name.size()));
    return name.substr(0, name.size() - 21) + "~" + check + tag + ".tmp";
}

// The objects of partition 0 of the image at `path` (-1: it does not load).
int savedObjects(const std::string& path) {
    std::string error;
    auto c = sim::loadTapeImage(path, nullptr, &error);
    return c ? static_cast<int>(c->partition(0).size()) : -1;
}

// A pipe whose ends a process closes as it goes; what is still open closes with it.
struct Pipe {
    Pipe() {
        if (::pipe(fd) != 0) fd[0] = fd[1] = -1;
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void closeRead() { closeEnd(0); }
    void closeWrite() { closeEnd(1); }
    void closeEnd(int i) {
        if (fd[i] >= 0) ::close(fd[i]);
        fd[i] = -1;
    }
    // Waits until the writing ends are all closed.
    void awaitClose() const {
        char c;
        while (::read(fd[0], &c, 1) > 0) {
        }
    }
    int fd[2];
};

// Block i of a test: its index in the first bytes, then bytes that differ from block to block.
std::vector<BYTE> block(uint32_t length, uint32_t i) {
    std::vector<BYTE> b(length);
    uint32_t x = 0x9E3779B9u * (i + 1);
    for (uint32_t k = 0; k < length; ++k) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b[k] = static_cast<BYTE>(x);
    }
    for (int k = 0; k < 4 && k < static_cast<int>(length); ++k) b[k] = static_cast<BYTE>(i >> (24 - 8 * k));
    return b;
}

// The settings' one tape drive, opened as the programs open it.
class Tape {
public:
    Tape() : h_(openDevice("\\\\.\\Tape0")) {
        EXPECT_NE(INVALID_HANDLE_VALUE, h_);
        // The power-on unit attention and the medium's arrival are taken first.
        for (int i = 0; i < 3 && tur().status != 0; ++i) {
        }
    }
    ~Tape() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    CdbResult tur() { return sendCdb(h_, {0x00, 0, 0, 0, 0, 0}); }
    CdbResult write(const std::vector<BYTE>& b) {
        const DWORD n = static_cast<DWORD>(b.size());
        return sendCdb(h_, {0x0A, 0, BYTE(n >> 16), BYTE(n >> 8), BYTE(n), 0}, SCSI_IOCTL_DATA_OUT,
                       const_cast<BYTE*>(b.data()), n);
    }
    CdbResult read(std::vector<BYTE>& b, DWORD n) {
        b.assign(n, 0);
        CdbResult r = sendCdb(h_, {0x08, 0, BYTE(n >> 16), BYTE(n >> 8), BYTE(n), 0}, SCSI_IOCTL_DATA_IN, b.data(), n);
        b.resize(r.transferred);
        return r;
    }
    CdbResult rewind() { return sendCdb(h_, {0x01, 0, 0, 0, 0, 0}, SCSI_IOCTL_DATA_UNSPECIFIED, nullptr, 0, 0, 0, 0, 600); }
    CdbResult writeFilemarks(BYTE n) { return sendCdb(h_, {0x10, 0, 0, 0, n, 0}); }
    // LOAD UNLOAD: an unload, with the cartridge held in the drive or ejected.
    CdbResult unload(bool hold) {
        return sendCdb(h_, {0x1B, 0, 0, 0, BYTE(hold ? 0x08 : 0x00), 0}, SCSI_IOCTL_DATA_UNSPECIFIED, nullptr, 0, 0, 0,
                       0, 600);
    }
    CdbResult load() {
        return sendCdb(h_, {0x1B, 0, 0, 0, 0x01, 0}, SCSI_IOCTL_DATA_UNSPECIFIED, nullptr, 0, 0, 0, 0, 600);
    }

private:
    HANDLE h_;
};

// The files this process writes grow no larger than a limit while it lasts: a write past it fails
// (EFBIG), as on a file system that takes no more.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        if (::getrlimit(RLIMIT_FSIZE, &old_) != 0) return;
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        if (!set_) return;
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool set() const { return set_; }

private:
    rlimit old_{};
    void (*signal_)(int) = SIG_DFL;
    bool set_ = false;
};

BYTE senseKey(const CdbResult& r) { return r.sense[2] & 0x0F; }
bool eom(const CdbResult& r) { return (r.sense[2] & 0x40) != 0; }

class VirtualTape : public vrktest::PlatformFixture {
protected:
    void TearDown() override {
        pf::win32::storage::install(nullptr);
        PlatformFixture::TearDown();
    }
    // The stack of the settings, installed; the previous one is closed and gone first.
    ConfiguredStack& start(const std::string& settings) {
        stop();
        useSettings(settings);
        cs_ = installConfiguredStack();
        return cs_;
    }
    // The end of the stack, as at the end of a program.
    void stop() {
        pf::win32::storage::install(nullptr);
        cs_ = {};
    }
    // Writes blocks 0 .. n-1 of `length` bytes and a filemark.
    void writeBlocks(Tape& t, uint32_t n, uint32_t length, uint32_t first = 0) {
        for (uint32_t i = first; i < first + n; ++i) ASSERT_EQ(0, t.write(block(length, i)).status) << i;
        ASSERT_EQ(0, t.writeFilemarks(1).status);
    }
    // Reads blocks 0 .. n-1 back from BOP, then expects the filemark.
    void expectBlocks(Tape& t, uint32_t n, uint32_t length) {
        ASSERT_EQ(0, t.rewind().status);
        std::vector<BYTE> b;
        for (uint32_t i = 0; i < n; ++i) {
            ASSERT_EQ(0, t.read(b, length).status) << i;
            ASSERT_EQ(block(length, i), b) << i;
        }
        CdbResult fm = t.read(b, length);
        EXPECT_EQ(2, fm.status);
        EXPECT_NE(0, fm.sense[2] & 0x80) << "the filemark follows the blocks";
    }
    // Writes n blocks and a filemark, which an unload saves to the image at `file`, then loads the
    // tape again and writes one block and a filemark from BOP, which the end of the stack saves.
    void saveAtAnUnloadAndTheEnd(const std::string& file, uint32_t n) {
        {
            Tape t;
            writeBlocks(t, n, 3000);
            ASSERT_EQ(0, t.unload(/*hold=*/true).status);
            EXPECT_EQ(static_cast<int>(n) + 1, savedObjects(file)) << "the blocks and a filemark";
            ASSERT_EQ(0, t.load().status);
            ASSERT_EQ(0, t.rewind().status);
            writeBlocks(t, 1, 500);
        }
        stop();
        EXPECT_EQ(2, savedObjects(file)) << "the block and its filemark, saved at the end";
    }
    std::string image() { return tmp().file("tape.img"); }

    ConfiguredStack cs_;
};

TEST_F(VirtualTape, CapacityAndEarlyWarningShapeTheBlankCartridge) {
    // 3 MiB with early warning 1 MiB before the end: 64 KiB blocks reach early warning with block 33
    // (past 2 MiB) and the physical end after 48.
    start("[virtual.t]\ncapacity = 3M\nearly-warning = 1024K\n");
    ASSERT_TRUE(cs_.problems.empty()) << cs_.problems[0];
    Tape t;
    int earlyAt = -1, endAt = -1;
    for (int i = 1; i <= 60 && endAt < 0; ++i) {
        CdbResult r = t.write(block(65536, i));
        ASSERT_EQ(0u, r.error);
        if (r.status == 0) continue;
        ASSERT_EQ(2, r.status);
        ASSERT_TRUE(eom(r)) << i;
        if (senseKey(r) == 0x00 && earlyAt < 0) earlyAt = i;
        if (senseKey(r) == 0x0D) endAt = i;
    }
    EXPECT_EQ(33, earlyAt);
    EXPECT_EQ(49, endAt);

    // The default (a section with no keys is a drive of the default profile): 64 MiB, early warning
    // 2 MiB before its end; nothing near 3 MiB.
    start("[virtual.t]\n");
    Tape d;
    for (int i = 1; i <= 60; ++i) ASSERT_EQ(0, d.write(block(65536, i)).status) << i;
}

TEST_F(VirtualTape, AutoReloadBringsAnUnloadedCartridgeBackAndCalibrates) {
    // Without the key the cartridge stays out: NOT READY, medium not present, a minute later too.
    start("[virtual.t]\n");
    {
        Tape t;
        ASSERT_EQ(0, t.unload(false).status);
        ::Sleep(60000);
        const CdbResult r = t.tur();
        ASSERT_EQ(2, r.status);
        EXPECT_EQ(0x02, senseKey(r));
        EXPECT_EQ(0x3A, r.sense[12]);
    }
    // With it the cartridge is back after a moment, threads and calibrates (NOT READY, becoming
    // ready), then tells its arrival once and is ready, its blocks still there.
    start("[virtual.t]\nauto-reload = yes\n");
    ASSERT_TRUE(cs_.problems.empty()) << cs_.problems[0];
    Tape t;
    writeBlocks(t, 3, 4096);
    ASSERT_EQ(0, t.unload(false).status);
    CdbResult r = t.tur();
    ASSERT_EQ(2, r.status);
    EXPECT_EQ(0x3A, r.sense[12]);
    ::Sleep(6000);
    r = t.tur();
    ASSERT_EQ(2, r.status);
    EXPECT_EQ(0x02, senseKey(r));
    EXPECT_EQ(0x04, r.sense[12]);
    EXPECT_EQ(0x01, r.sense[13]);
    ::Sleep(60000);
    r = t.tur();
    ASSERT_EQ(2, r.status);
    EXPECT_EQ(0x06, senseKey(r));
    EXPECT_EQ(0x28, r.sense[12]);
    EXPECT_EQ(0, t.tur().status);
    expectBlocks(t, 3, 4096);
}

TEST_F(VirtualTape, WhatWasWrittenIsThereAfterTheStackEndsAndComesBack) {
    start("[virtual.t]\nimage = C:\\tape.img\n");
    ASSERT_EQ(1u, cs_.problems.size());
    EXPECT_NE(std::string::npos, cs_.problems[0].find("not found; a blank cartridge is loaded and saved there"));
    {
        Tape t;
        writeBlocks(t, 5, 20000);
    }
    {
        // The blank cartridge is there from the start (the program holds the image); what was
        // written since is saved only by an unload or at the end.
        std::string error;
        auto saved = sim::loadTapeImage(image(), nullptr, &error);
        ASSERT_TRUE(saved) << error;
        EXPECT_EQ(0u, saved->partition(0).size()) << "nothing is saved before an unload or the end";
    }
    stop();
    ASSERT_TRUE(std::filesystem::exists(image()));

    // Found again whatever the case of its name.
    start("[virtual.t]\nimage = C:\\TAPE.IMG\n");
    EXPECT_TRUE(cs_.problems.empty());
    {
        Tape t;
        expectBlocks(t, 5, 20000);
        // Written on again: the image follows.
        writeBlocks(t, 2, 100, 5);
    }
    stop();
    start("[virtual.t]\nimage = C:\\Tape.Img\n");
    Tape again;
    expectBlocks(again, 5, 20000);
    std::vector<BYTE> b;
    ASSERT_EQ(0, again.read(b, 100).status);
    EXPECT_EQ(block(100, 5), b);
}

TEST_F(VirtualTape, AnUnloadSavesTheTape) {
    start("[virtual.t]\nimage = C:\\tape.img\n");
    {
        Tape t;
        writeBlocks(t, 3, 4096);
        ASSERT_EQ(0, t.unload(/*hold=*/true).status);
    }
    std::string error;
    auto saved = sim::loadTapeImage(image(), nullptr, &error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(4u, saved->partition(0).size()) << "three blocks and a filemark";
    // Loaded again and written on, then ejected: saved again.
    stop();
    start("[virtual.t]\nimage = C:\\tape.img\n");
    Tape u;
    ASSERT_EQ(0, u.rewind().status);
    writeBlocks(u, 1, 512);
    ASSERT_EQ(0, u.unload(/*hold=*/false).status);
    saved = sim::loadTapeImage(image(), nullptr, &error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(2u, saved->partition(0).size()) << "the new block and its filemark";
}

TEST_F(VirtualTape, AReadOnlyImageIsNeverChanged) {
    start("[virtual.t]\nimage = C:\\tape.img\n");
    {
        Tape t;
        writeBlocks(t, 2, 3000);
    }
    stop();
    const std::string before = slurp(image());
    ASSERT_FALSE(before.empty());
    start("[virtual.t]\nimage = C:\\tape.img\nimage-readonly = yes\n");
    EXPECT_TRUE(cs_.problems.empty());
    {
        Tape t;
        expectBlocks(t, 2, 3000);
        writeBlocks(t, 4, 700, 2);  // the drive may write its tape in memory
        ASSERT_EQ(0, t.unload(/*hold=*/false).status);
    }
    stop();
    EXPECT_EQ(before, slurp(image()));
    // A missing read-only image is not made either.
    start("[virtual.t]\nimage = C:\\other.img\nimage-readonly = yes\n");
    ASSERT_EQ(1u, cs_.problems.size());
    EXPECT_NE(std::string::npos, cs_.problems[0].find("not found; a blank cartridge is loaded")) << cs_.problems[0];
    EXPECT_EQ(std::string::npos, cs_.problems[0].find("saved there")) << cs_.problems[0];
    stop();
    EXPECT_FALSE(std::filesystem::exists(tmp().file("other.img")));
}

TEST_F(VirtualTape, AFailedSaveIsReportedAndLeavesTheImageAsItWas) {
    start("[virtual.t]\nimage = C:\\tape.img\n");
    {
        Tape t;
        writeBlocks(t, 1, 3000);
    }
    stop();
    const std::string before = slurp(image());
    start("[virtual.t]\nimage = C:\\tape.img\n");
    testing::internal::CaptureStderr();
    {
        Tape t;
        writeBlocks(t, 3, 5000, 1);
        // A file system that takes no more than 8 KiB of the save's new file.
        FileSizeLimit limit(8192);
        ASSERT_TRUE(limit.set()) << std::strerror(errno);
        EXPECT_EQ(0, t.unload(/*hold=*/false).status);
    }
    stop();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string::npos, said.find(image())) << "the image is named once: " << said;
    EXPECT_NE(std::string::npos,
              said.find("virtual drive t: the tape was not saved to \"C:\\tape.img\" (write "
                        "failed: File too large); the file keeps what it held"))
        << said;
    EXPECT_EQ(before, slurp(image()));
    EXPECT_EQ(Names{}, namesBeside(image()));
}

// An image of any name its folder takes is made, saved over at an unload and at the end, and
// loaded again: each save's new file fits beside it (the folder takes 255 bytes a name; the long
// form of the new file takes 13 more than the image's). Nothing else stays in the folder.
TEST_F(VirtualTape, AnImageOfAnyNameItsFolderTakesIsMadeSavedAndLoadedAgain) {
    std::filesystem::create_directory(tmp().file("tapes"));
    for (size_t length : {8, 242, 243, 245, 251, 252, 255}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'k') + ".img";
        const std::string file = tmp().file("tapes/" + name);
        const std::string setting = "[virtual.t]\nimage = C:\\tapes\\" + name + "\n";
        testing::internal::CaptureStderr();
        start(setting);
        EXPECT_EQ(Names{"virtual drive t: tape image \"C:\\tapes\\" + name +
                        "\" not found; a blank cartridge is loaded and saved there"},
                  cs_.problems);
        ASSERT_NO_FATAL_FAILURE(saveAtAnUnloadAndTheEnd(file, 3));
        start(setting);
        EXPECT_EQ(Names{}, cs_.problems);
        {
            Tape t;
            expectBlocks(t, 1, 500);
        }
        stop();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::string::npos, said.find("not saved")) << said;
        EXPECT_EQ(Names{name}, namesIn(tmp().file("tapes")));
        std::filesystem::remove(file);
    }
    // A name the folder does not take: the tape is kept in memory, and nothing is left there.
    const std::string name = std::string(252, 'k') + ".img";
    start("[virtual.t]\nimage = C:\\tapes\\" + name + "\n");
    EXPECT_EQ(Names{"virtual drive t: tape image \"C:\\tapes\\" + name +
                    "\" not found; a blank cartridge is loaded and kept in memory only (cannot create: "
                    "File name too long)"},
              cs_.problems);
    stop();
    EXPECT_EQ(Names{}, namesIn(tmp().file("tapes")));
}

TEST_F(VirtualTape, AnImageThatAnotherProgramHoldsKeepsThatDriveOutAndSaysSo) {
    // The first program: its drive holds the image (a new one is saved blank at once to be held).
    start("[virtual.t]\nimage = C:\\tape.img\n");
    {
        Tape t;
        writeBlocks(t, 2, 4000);
    }
    // A second program on the same image: that drive stays out, the others come.
    auto second = pf::Context::make(
        pf::Settings::fromText("drive.C = " + tmp().path() + "\n[virtual.a]\nimage = C:\\TAPE.img\n[virtual.b]\n"),
        pf::Clock::makeVirtual());
    ConfiguredStack other = buildConfiguredStack(*second);
    EXPECT_EQ(std::vector<std::string>{"virtual drive a: another program holds the tape image \"C:\\TAPE.img\"; "
                                       "the drive is not attached"},
              other.problems);
    EXPECT_EQ(1u, other.stack->luns().size());
    other.stack->close();
    // The first one saves as ever; once it has ended, the image is free.
    stop();
    ConfiguredStack after = buildConfiguredStack(*second);
    EXPECT_TRUE(after.problems.empty()) << after.problems.front();
    EXPECT_EQ(2u, after.stack->luns().size());
    after.stack->close();
    // One program naming one image for two drives: the second one stays out.
    start("[virtual.t]\nimage = C:\\tape.img\n[virtual.u]\nimage = C:\\tape.img\n");
    EXPECT_EQ(std::vector<std::string>{"virtual drive u: tape image \"C:\\tape.img\" is the image of virtual drive t "
                                       "already; the drive is not attached"},
              cs_.problems);
    EXPECT_EQ(1u, cs_.stack->luns().size());
    stop();
}

// A save replaces only the file the program holds: once another program has put its own file in the
// image's place, each save is refused with a word and the tape stays in the drive.
TEST_F(VirtualTape, NoSaveTakesThePlaceOfAFileThatAnotherProgramPutThere) {
    start("[virtual.t]\nimage = C:\\tape.img\n");
    tmp().write("theirs.img", "another program's image");
    ASSERT_EQ(0, std::rename(tmp().file("theirs.img").c_str(), image().c_str()));
    testing::internal::CaptureStderr();
    {
        Tape t;
        writeBlocks(t, 2, 3000);
        EXPECT_EQ(0, t.unload(/*hold=*/true).status);
        EXPECT_EQ(0, t.load().status) << "the tape stayed in the drive";
        expectBlocks(t, 2, 3000);
    }
    stop();
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string refused =
        "virtual drive t: the tape was not saved to \"C:\\tape.img\" (it is no longer the file "
        "this program holds); another program replaced or removed it";
    const size_t first = said.find(refused);
    EXPECT_NE(std::string::npos, first) << said;
    EXPECT_NE(std::string::npos, said.find(refused, first + 1)) << "the unload and the end: " << said;
    EXPECT_EQ("another program's image", slurp(image()));
    EXPECT_EQ(Names{}, namesBeside(image()));
}

// An image named through a symbolic link: the target is held, loaded and saved over, and the link
// stays a link, also one whose target the attach makes.
TEST_F(VirtualTape, AnImageNamedThroughALinkIsHeldAndSavedAtItsTarget) {
    namespace fs = std::filesystem;
    fs::create_directory(tmp().file("tapes"));
    const std::string one = tmp().file("tapes/one.img"), two = tmp().file("tapes/two.img");
    {
        sim::Drive maker(sim::profileByName("VRK-M2"));
        std::string error;
        ASSERT_TRUE(sim::saveTapeImage(*maker.removeCartridge(), one, &error)) << error;
    }
    fs::create_symlink("tapes/one.img", tmp().file("one.img"));  // relative to the link's folder
    fs::create_symlink(two, tmp().file("two.img"));
    for (const std::string& target : {two, one}) {
        SCOPED_TRACE(target);
        const bool made = !fs::exists(target);
        start(target == one ? "[virtual.t]\nimage = C:\\one.img\n" : "[virtual.t]\nimage = C:\\two.img\n");
        EXPECT_EQ(made ? 1u : 0u, cs_.problems.size());
        if (made) {
            EXPECT_NE(std::string::npos,
                      cs_.problems[0].find("not found; a blank cartridge is loaded and saved there"));
        }
        std::shared_ptr<sim::TapeImageLock> other;
        std::string error;
        EXPECT_EQ(sim::TapeImageLock::Outcome::Held, sim::TapeImageLock::take(target, &other, &error));
        {
            Tape t;
            writeBlocks(t, 3, 2000);
        }
        stop();
        auto saved = sim::loadTapeImage(target, nullptr, &error);
        ASSERT_TRUE(saved) << error;
        EXPECT_EQ(4u, saved->partition(0).size()) << "three blocks and a filemark";
        EXPECT_TRUE(fs::is_symlink(tmp().file(target == one ? "one.img" : "two.img")));
        EXPECT_EQ(Names{}, namesBeside(target));
    }
    // A loop of links leads nowhere: that drive stays out, and the links stay as they are.
    fs::create_symlink("loop.img", tmp().file("loop.img"));
    start("[virtual.t]\nimage = C:\\loop.img\n");
    EXPECT_EQ(
        std::vector<std::string>{
            "virtual drive t: tape image \"C:\\loop.img\": cannot open: Too many levels of "
            "symbolic links; the drive is not attached"},
        cs_.problems);
    EXPECT_TRUE(fs::is_symlink(tmp().file("loop.img")));
}

// A new image that cannot be made is said so once, at the attach: the drive keeps its tape in memory
// and no save tries the image again.
TEST_F(VirtualTape, ANewImageThatCannotBeMadeIsSaidSoOnceAndTheTapeKeptInMemory) {
    testing::internal::CaptureStderr();
    start("[virtual.t]\nimage = C:\\nofolder\\new.img\n");
    EXPECT_EQ(
        std::vector<std::string>{
            "virtual drive t: tape image \"C:\\nofolder\\new.img\" not found; a blank "
            "cartridge is loaded and kept in memory only (cannot create: No such file or "
            "directory)"},
        cs_.problems);
    {
        Tape t;
        writeBlocks(t, 2, 1000);
        expectBlocks(t, 2, 1000);
        EXPECT_EQ(0, t.unload(/*hold=*/false).status);
    }
    stop();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string::npos, said.find("new.img")) << said;
    EXPECT_FALSE(std::filesystem::exists(tmp().file("nofolder")));
}

// What an interrupted save left beside the image goes when the drive is attached, in each form a
// save writes: its own new file (the short form beside a name that leaves no room for the long
// one), and the one file of earlier programs' saves.
TEST_F(VirtualTape, WhatAnInterruptedSaveLeftIsRemovedWhenTheDriveIsAttached) {
    const std::string tapes = tmp().file("tapes");
    std::filesystem::create_directory(tapes);
    for (const std::string& name : {std::string("tape.img"), std::string(241, 'k') + ".img"}) {
        SCOPED_TRACE(name.size());
        const std::string setting = "[virtual.t]\nimage = C:\\tapes\\" + name + "\n";
        const std::string file = tapes + "/" + name;
        start(setting);
        stop();
        const std::string whole = slurp(file);
        const Names left{saveFile(tapes, name, "0badc0de"), name + ".tmp"};
        for (const std::string& other : left) tmp().write("tapes/" + other, std::string(300000, '\xAB'));
        Names all = left;
        all.push_back(name);
        std::sort(all.begin(), all.end());
        // Read-only, the image is not the program's to hold: nothing beside it is touched.
        start(setting + "image-readonly = yes\n");
        EXPECT_EQ(all, namesIn(tapes));
        start(setting);
        EXPECT_EQ(Names{}, cs_.problems);
        EXPECT_EQ(Names{name}, namesIn(tapes));
        EXPECT_EQ(whole, slurp(file));
        stop();
        // What an interrupted making of a new image left goes once the image is made.
        std::filesystem::remove(file);
        tmp().write("tapes/" + saveFile(tapes, name, "7e57f11e"), "a blank cartridge, half written");
        start(setting);
        EXPECT_EQ(Names{"virtual drive t: tape image \"C:\\tapes\\" + name +
                        "\" not found; a blank cartridge is loaded and saved there"},
                  cs_.problems);
        EXPECT_EQ(Names{name}, namesIn(tapes));
        stop();
        std::filesystem::remove(file);
    }
}

// What programs that lost the making of an image left beside it, or are writing there still (a
// program's new file is locked while it writes it): the holder's attach removes what is left, never
// what another program writes, and none of it keeps the holder's saves out.
TEST_F(VirtualTape, ALosersFileBesideTheImageNeverKeepsTheHoldersSaveOut) {
    const std::string tapes = tmp().file("tapes");
    std::filesystem::create_directory(tapes);
    for (const std::string& name : {std::string("new.img"), std::string(241, 'k') + ".img"}) {
        SCOPED_TRACE(name.size());
        // Written by other programs that are making the image now: the new one's form, and the one
        // file of earlier programs.
        const Names writing{saveFile(tapes, name, "1234abcd"), name + ".tmp"};
        std::vector<int> locks;
        for (const std::string& other : writing) {
            tmp().write("tapes/" + other, "a loser's first save");
            locks.push_back(::open((tapes + "/" + other).c_str(), O_RDONLY));
            ASSERT_GE(locks.back(), 0);
            ASSERT_EQ(0, ::flock(locks.back(), LOCK_EX));
        }
        // Left by a loser that was killed while it wrote.
        tmp().write("tapes/" + saveFile(tapes, name, "0badc0de"), std::string(300000, '\xAB'));
        testing::internal::CaptureStderr();
        start("[virtual.n]\nimage = C:\\tapes\\" + name + "\n");
        EXPECT_EQ(Names{"virtual drive n: tape image \"C:\\tapes\\" + name +
                        "\" not found; a blank cartridge is loaded and saved there"},
                  cs_.problems);
        Names all = writing;
        all.push_back(name);
        std::sort(all.begin(), all.end());
        EXPECT_EQ(all, namesIn(tapes));
        ASSERT_NO_FATAL_FAILURE(saveAtAnUnloadAndTheEnd(tapes + "/" + name, 2));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::string::npos, said.find("not saved")) << said;
        EXPECT_EQ(all, namesIn(tapes));
        for (const std::string& other : writing)
            EXPECT_EQ("a loser's first save", tmp().read("tapes/" + other));
        for (int fd : locks) ::close(fd);
        std::filesystem::remove_all(tapes);
        std::filesystem::create_directory(tapes);
    }
}

// Programs that all find no image make it at once (forked here, each one attaching as a program
// starts): one makes it and holds it, and its saves go on whatever the others do; each other one is
// told that another program holds the image, its drive kept out. Nothing the others wrote stays.
TEST_F(VirtualTape, OfProgramsMakingOneNewImageAtOnceOneHoldsItAndTheOthersAreToldSo) {
    constexpr int kPrograms = 8, kRounds = 20;
    const std::string settings = "[virtual.n]\nimage = C:\\new.img\n";
    const std::string path = tmp().file("new.img");
    // What a program ends with: 0 it made and holds the image and saved to it, 1 it was told the
    // image is held; anything else is written to the test's output.
    enum { Holder = 0, ToldHeld = 1, Other = 2, NotSaved = 3 };  // NotSaved: the holder's tape
    const Names made{madeNew};
    const Names held{"virtual drive n: another program holds the tape image \"C:\\new.img\"; the drive "
                     "is not attached"};
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        Pipe go, attached, end;
        std::vector<pid_t> programs;
        for (int i = 0; i < kPrograms; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::alarm(120);  // a guard only: a program that never ends fails the test
                go.closeWrite();
                attached.closeRead();
                end.closeWrite();
                go.awaitClose();  // all start at once
                start(settings);
                const Names said = cs_.problems;
                const size_t units = cs_.stack->luns().size();
                int code = Other;
                if (said == held && units == 0) {
                    code = ToldHeld;
                } else if (said == made && units == 1) {
                    // The holder saves while the others may still be making their new files.
                    Tape t;
                    for (uint32_t b = 0; b < 2; ++b) t.write(block(1000, b));
                    t.writeFilemarks(1);
                    code = Holder;
                    for (int save = 0; save < 3 && code == Holder; ++save) {
                        const bool saved = t.unload(/*hold=*/true).status == 0 && savedObjects(path) == 3;
                        if (!saved || t.load().status != 0) code = NotSaved;
                    }
                }
                if (code == Other)
                    for (const std::string& p : said)
                        std::fprintf(stderr, "round %d: %s\n", round, p.c_str());
                attached.closeWrite();
                end.awaitClose();  // the holder holds the image until all have attached
                if (code == Holder && !cs_.stack->close()) code = NotSaved;
                ::_exit(code);
            }
            if (pid < 0) {
                ADD_FAILURE() << "fork: " << std::strerror(errno);
                break;
            }
            programs.push_back(pid);
        }
        go.closeRead();
        attached.closeWrite();
        end.closeRead();
        go.closeWrite();
        attached.awaitClose();
        end.closeWrite();
        int holders = 0, toldHeld = 0;
        for (pid_t pid : programs) {
            int status = 0;
            if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
                ADD_FAILURE() << "a program ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
                continue;
            }
            const int code = WEXITSTATUS(status);
            EXPECT_TRUE(code == Holder || code == ToldHeld)
                << (code == NotSaved ? "the holder's tape was not saved" : "it said more");
            holders += code == Holder;
            toldHeld += code == ToldHeld;
        }
        EXPECT_EQ(1, holders);
        EXPECT_EQ(kPrograms - 1, toldHeld);
        EXPECT_EQ(3, savedObjects(path)) << "the holder's tape";
        EXPECT_EQ(Names{}, namesBeside(path)) << "nothing that the others wrote stays";
        ASSERT_TRUE(std::filesystem::remove(path));
    }
}

TEST_F(VirtualTape, ADamagedImageKeepsItsDriveOutAndIsLeftAlone) {
    start("[virtual.a]\nimage = C:\\tape.img\n");
    {
        Tape t;
        writeBlocks(t, 4, 9000);
    }
    stop();
    const std::string whole = slurp(image());
    const std::string damaged = whole.substr(0, whole.size() / 2);
    tmp().write("tape.img", damaged);
    start("[virtual.a]\nimage = C:\\tape.img\n[virtual.b]\n");
    ASSERT_EQ(1u, cs_.problems.size());
    // The image is named once, as the settings name it.
    EXPECT_EQ(0u, cs_.problems[0].find("virtual drive a: tape image \"C:\\tape.img\": truncated: ")) << cs_.problems[0];
    EXPECT_EQ(std::string::npos, cs_.problems[0].find(image())) << cs_.problems[0];
    EXPECT_NE(std::string::npos, cs_.problems[0].find("; the drive is not attached")) << cs_.problems[0];
    ASSERT_EQ(1u, cs_.stack->luns().size()) << "drive b only";
    stop();
    EXPECT_EQ(damaged, slurp(image())) << "nothing is saved over a damaged image";
}

}  // namespace
}  // namespace storagetest
