// vrk_save_child: one save of one kind over one file, through the entry point the programs use, for
// the tests that end saves halfway (tests/saves/save_kinds.h says its arguments).
#include <grp.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "log/log_buffer.h"
#include "platform/afx/core/afxcontext.h"
#include "platform/base/context.h"
#include "platform/win32/files.h"
#include "platform/win32/registry.h"
#include "shell/SettingsStore.h"
#include "shell/kestrelix_doc.h"
#include "shell/settings/shell_dialogs.h"
#include "sim/drive.h"
#include "sim/tape_image.h"
#include "tests/saves/save_kinds.h"
#include "zedaz/CommonVal/DumpZipFile.h"

namespace {

using savetest::kSaved;
using savetest::kSaveFailed;

int usage(const char* why) {
    std::fprintf(stderr, "vrk_save_child: %s\n", why);
    return 2;
}

// Takes `capability` out of the process's effective and permitted sets (it has one thread).
bool dropCapability(int capability) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    auto& word = data[CAP_TO_INDEX(capability)];
    word.effective &= ~CAP_TO_MASK(capability);
    word.permitted &= ~CAP_TO_MASK(capability);
    word.inheritable &= ~CAP_TO_MASK(capability);
    return ::syscall(SYS_capset, &header, data) == 0;
}

// "UID:GID:GROUP": that user, its group, and one group more.
bool becomeUser(const std::string& ids) {
    unsigned uid = 0, gid = 0, group = 0;
    if (std::sscanf(ids.c_str(), "%u:%u:%u", &uid, &gid, &group) != 3) return false;
    const gid_t groups[1] = {static_cast<gid_t>(group)};
    return ::setgroups(1, groups) == 0 && ::setresgid(gid, gid, gid) == 0 && ::setresuid(uid, uid, uid) == 0;
}

// Where the tracer stops counting the child's calls as the save's: just before it and just after.
void stopForTheTracer() { ::raise(SIGSTOP); }

struct Options {
    std::string kind, path, source, temp, user;
    uint32_t seed = 0;
    bool marks = false, noChown = false, noFowner = false;
};

// The saves, each kind as its program makes it; `mark` runs just before the save and just after.
int saveTape(const Options& o, void (*mark)()) {
    sim::DriveOptions d;
    d.powerOnAttention = false;
    sim::Drive maker(sim::profileByName("VRK-M2"), d);
    auto c = maker.removeCartridge();
    const std::string data = savetest::seededBytes(o.seed, savetest::kContentBytes);
    constexpr size_t kBlock = 8192;
    for (size_t at = 0; at < data.size(); at += kBlock) {
        const auto* p = reinterpret_cast<const uint8_t*>(data.data() + at);
        if (!c->partition(0).appendBlock(p, kBlock, kBlock, c->store())) return usage("the tape takes no block");
    }
    // As a program keeps its cartridge in an image: the image's target, held locked.
    const std::string target = sim::imageTarget(o.path);
    std::string error;
    std::shared_ptr<sim::TapeImageLock> lock;
    if (std::filesystem::exists(target)) {
        if (sim::TapeImageLock::take(target, &lock, &error) != sim::TapeImageLock::Outcome::Locked) {
            std::fprintf(stderr, "vrk_save_child: %s\n", error.c_str());
            return kSaveFailed;
        }
    }
    mark();
    const bool saved = sim::saveTapeImage(*c, target, &error, lock.get());
    mark();
    if (!saved) std::fprintf(stderr, "vrk_save_child: %s\n", error.c_str());
    return saved ? kSaved : kSaveFailed;
}

int saveLog(const Options& o, void (*mark)()) {
    // A failure is said in a message box: the child says it on its standard error.
    afx::ScopedMessageBoxHandler boxes([](const char* text, UINT, UINT) {
        std::fprintf(stderr, "vrk_save_child: %s\n", text);
        return IDOK;
    });
    g_pLogBuffer = new CLogBuffer;
    const std::string text = savetest::seededText(o.seed, savetest::kContentBytes);
    constexpr size_t kLine = 80;
    for (size_t at = 0; at < text.size(); at += kLine)
        g_pLogBuffer->AppendLine(CString((text.substr(at, kLine) + "\n").c_str()), FALSE);
    auto doc = std::make_unique<CKestrelixDoc>();
    mark();
    const BOOL saved = doc->OnSaveDocument(o.path.c_str());
    mark();
    return saved ? kSaved : kSaveFailed;
}

int saveConfig(const Options& o, void (*mark)()) {
    // The store's file is the one in the folder the program starts in.
    const std::filesystem::path p(o.path);
    if (p.filename() != "Kestrelix.config") return usage("the settings file is named Kestrelix.config");
    if (::chdir(p.parent_path().c_str()) != 0) return usage("no such folder");
    CSettingsStore store;
    store.Load();
    // Texts of one length for every seed: the records then cover all the old file's bytes.
    const std::string text = savetest::seededText(o.seed, savetest::kContentBytes);
    const size_t each = text.size() / CCustomCdbSettings::kDataTexts;
    for (int i = 0; i < CCustomCdbSettings::kDataTexts; ++i)
        store.m_pCustomCdbSettings->SetDataText(i, CString(text.substr(i * each, each).c_str()));
    mark();
    store.Store();  // says nothing: the test reads what it left
    mark();
    return kSaved;
}

int saveRegistry(const Options& o, void (*mark)()) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\VrkSaves", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        std::fprintf(stderr, "vrk_save_child: the key cannot be made\n");
        return kSaveFailed;
    }
    // Written as hexadecimal text: about twice these bytes.
    const std::string data = savetest::seededBytes(o.seed, savetest::kContentBytes / 2);
    mark();
    const LONG set = RegSetValueExA(key, "Data", 0, REG_BINARY, reinterpret_cast<const BYTE*>(data.data()),
                                    static_cast<DWORD>(data.size()));
    mark();
    RegCloseKey(key);
    if (set != ERROR_SUCCESS) std::fprintf(stderr, "vrk_save_child: RegSetValueExA: %ld\n", static_cast<long>(set));
    return set == ERROR_SUCCESS ? kSaved : kSaveFailed;
}

int saveZip(const Options& o, void (*mark)()) {
    DumpZipFile zip;
    if (!zip.Open(o.path.c_str())) return usage("the zip file cannot be opened");
    const std::string data = savetest::seededBytes(o.seed, savetest::kContentBytes);
    ZipEntry e;
    e.SetFullName("dump.bin");
    e.SetMemoryData(data.data(), static_cast<DWORD>(data.size()));
    // A time of its own: the same seed gives the same zip file.
    SYSTEMTIME when{};
    when.wYear = 2024;
    when.wMonth = 5;
    when.wDay = 17;
    when.wHour = 12;
    e.SetTimeFields(when);
    mark();
    const bool saved = zip.AddFiles({e}, true, 1);
    mark();
    if (!saved) std::fprintf(stderr, "vrk_save_child: AddFiles failed\n");
    return saved ? kSaved : kSaveFailed;
}

int saveCopy(const Options& o, void (*mark)()) {
    if (o.source.empty()) return usage("a copy needs --source");
    mark();
    const BOOL copied = CopyFileA(o.source.c_str(), o.path.c_str(), FALSE);
    const DWORD error = GetLastError();
    mark();
    if (!copied) std::fprintf(stderr, "vrk_save_child: CopyFileA: error %lu\n", static_cast<unsigned long>(error));
    return copied ? kSaved : kSaveFailed;
}

void noMark() {}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage("KIND PATH SEED [options]");
    Options o;
    o.kind = argv[1];
    o.path = argv[2];
    o.seed = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10));
    for (int i = 4; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--marks") o.marks = true;
        else if (a == "--no-chown") o.noChown = true;
        else if (a == "--no-fowner") o.noFowner = true;
        else if (a == "--user" && more) o.user = argv[++i];
        else if (a == "--source" && more) o.source = argv[++i];
        else if (a == "--temp" && more) o.temp = argv[++i];
        else return usage(("what is " + a + "?").c_str());
    }
    // The rights go first: everything the child does, it does as the saver it stands for.
    if (o.noChown && !dropCapability(CAP_CHOWN)) return usage("CAP_CHOWN cannot be dropped");
    if (o.noFowner && !dropCapability(CAP_FOWNER)) return usage("CAP_FOWNER cannot be dropped");
    if (!o.user.empty() && !becomeUser(o.user)) return usage("cannot become that user");

    const std::string folder = std::filesystem::path(o.path).parent_path().string();
    // The registry lies where the kind says, and never in the user's configuration.
    std::string text = "drive.C = " + folder + "\nregistry.file = " +
                       (o.kind == "registry" ? o.path : std::string("/nonexistent-vrk-save-child/registry.dat")) +
                       "\n";
    if (!o.temp.empty()) text += "win32.tempPath = " + o.temp + "\n";
    auto clock = pf::Clock::makeVirtual();
    pf::ScopedContext context(pf::Context::make(pf::Settings::fromText(text, false), clock));
    pf::ClockThreadScope registered(clock);

    void (*mark)() = o.marks ? stopForTheTracer : noMark;
    if (o.kind == "tape") return saveTape(o, mark);
    if (o.kind == "log") return saveLog(o, mark);
    if (o.kind == "config") return saveConfig(o, mark);
    if (o.kind == "registry") return saveRegistry(o, mark);
    if (o.kind == "zip") return saveZip(o, mark);
    if (o.kind == "copy") return saveCopy(o, mark);
    return usage("no such kind");
}
