// The registry file: read as the platform reads it, every key and value walked, then written back
// by a change and read again. What the second reading finds must be what the first one did: a
// save never loses or alters a key or value it read.
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "platform/win32/registry.h"

namespace {

using pf::win32::Registry;
using pf::win32::RegistryKeyInfo;
using pf::win32::RegistryRoot;

constexpr int kMaxDepth = 64;

// Every key below `path` with its values (names, types and bytes; not the write times), one line each.
void dump(Registry& r, RegistryRoot root, const std::string& path, int depth, std::string& out) {
    RegistryKeyInfo info;
    if (r.keyInfo(root, path, info) != 0 || depth > kMaxDepth) return;
    out += "K " + path + "\n";
    for (const auto& v : info.values) {
        out += "  V " + v.name + " " + std::to_string(v.type) + " " + std::string(v.data.begin(), v.data.end()) + "\n";
        pf::win32::RegistryValue q;
        if (r.queryValue(root, path, v.name, q) != 0) out += "  (value cannot be read back)\n";
    }
    for (const auto& k : info.subkeys) {
        // HARDWARE lives in memory only and is never read from the file.
        if (root == RegistryRoot::LocalMachine && path.empty() && k == "HARDWARE") continue;
        dump(r, root, path.empty() ? k : path + "\\" + k, depth + 1, out);
    }
}

std::string dumpAll(Registry& r) {
    std::string out;
    for (RegistryRoot root : {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser, RegistryRoot::Users}) {
        out += "ROOT\n";
        dump(r, root, "", 0, out);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vrkfuzz::scratchDir() + "/registry.dat";
    std::remove((path + ".bad").c_str());
    if (!vrkfuzz::writeFile(path, data, size)) return 0;
    std::string first;
    {
        Registry r(path);
        first = dumpAll(r);
        // A change makes the registry write its file; the scratch key goes again at once.
        pf::win32::RegistryValue v{"probe", 4, {1, 0, 0, 0}};
        if (r.openKey(RegistryRoot::CurrentUser, "Software\\VrkFuzzScratch", true, false, nullptr, nullptr) == 0) {
            r.setValue(RegistryRoot::CurrentUser, "Software\\VrkFuzzScratch", v);
            r.deleteKey(RegistryRoot::CurrentUser, "Software\\VrkFuzzScratch", true);
        }
    }
    Registry again(path);
    std::string second = dumpAll(again);
    // A key "Software" the change had to make stays behind; the rest must be as read.
    if (second != first) {
        Registry plain(path);
        plain.deleteKey(RegistryRoot::CurrentUser, "Software", false);
        std::string without = dumpAll(plain);
        if (without != first) vrkfuzz::fail("the registry read back differs from the one read:\n" + first + "---\n" + second);
    }
    return 0;
}
