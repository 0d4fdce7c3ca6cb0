// The platform settings file: the text parsed as the programs read it, every key read through each
// typed getter, the clock and the Windows version taken from it, and the virtual drives of its
// [virtual.NAME] sections attached to a storage stack.
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/win32/state.h"
#include "platform/win32/storage/stack.h"
#include "platform/win32/storage/virtual/virtual_settings.h"
#include "platform/win32/system.h"

namespace fs = std::filesystem;

namespace {

// Drives cost a moment each; a file naming more says nothing new.
constexpr size_t kMaxDrives = 6;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = pf::Settings::fromText(text, false);
    for (const std::string& section : {"virtual", "iscsi", "sg", "clock", "drive", "win32", "registry", "sim"}) {
        for (const std::string& key : parsed->keysWithPrefix(section)) {
            (void)parsed->getString(key);
            (void)parsed->getInt(key, -1);
            (void)parsed->getDouble(key, -1);
            (void)parsed->getBool(key, false);
        }
        (void)parsed->subsections(section);
    }
    (void)pf::Context::clockFromSettings(*parsed);

    // Drive C: is a folder of its own, emptied for every input: the drives save their tapes into
    // their images when the stack closes, and one input's images must not reach the next.
    const fs::path driveC = fs::path(vrkfuzz::scratchDir()) / "C";
    std::error_code ec;
    fs::remove_all(driveC, ec);
    fs::create_directories(driveC, ec);
    vrkfuzz::Session session("drive.C = " + driveC.string() + "\n" + text);
    pf::Settings& s = session.context().settings();
    (void)pf::win32::state().osVersion();
    for (char letter = 'A'; letter <= 'Z'; ++letter) (void)pf::driveFolder(letter, s);

    // A tape image is read and written only inside that folder: a target must not touch the
    // host's files (a drive letter the text maps elsewhere, "..", a host path).
    auto names = s.subsections("virtual");
    if (names.size() > kMaxDrives) return 0;
    const std::string inside = fs::weakly_canonical(driveC, ec).string() + "/";
    for (const std::string& name : names) {
        const std::string key = "virtual." + name + ".image";
        auto image = s.get(key);
        if (!image) continue;
        const std::string where = fs::weakly_canonical(pf::mapPath(*image, s), ec).string();
        if (ec || where.rfind(inside, 0) != 0) s.erase(key);
    }
    vrkfuzz::InstalledStack stack;
    pf::ProblemLines problems;
    pf::win32::storage::attachVirtualDrives(*stack, session.context(), problems);
    for (const auto& lun : stack->luns()) {
        auto adapter = stack->adapter(lun.address.port);
        if (!adapter) vrkfuzz::fail("a unit on a port that does not exist");
        if (lun.address.target == adapter->initiatorId) vrkfuzz::fail("a unit at its adapter's own id");
    }
    return 0;
}
