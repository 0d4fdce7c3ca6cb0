// Kestrelix.config: the settings store loads the file as the program does at start, stores it as
// at its end, and loads and stores once more. A file the store wrote must read back as it was
// written, and a file of another format is kept beside the new one (Kestrelix.config.bak).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "shell/SettingsStore.h"

namespace {

std::string configPath() { return vrkfuzz::scratchDir() + "/Kestrelix.config"; }

// The store keeps its file in the folder that is current when it is made.
std::unique_ptr<CSettingsStore> makeStore() {
    char here[4096];
    if (!::getcwd(here, sizeof here) || ::chdir(vrkfuzz::scratchDir().c_str()) != 0)
        vrkfuzz::fail("cannot enter the scratch folder");
    auto store = std::make_unique<CSettingsStore>();
    if (::chdir(here) != 0) vrkfuzz::fail("cannot go back to the working folder");
    return store;
}

// One start and end of the program: the records loaded from the file and stored back.
std::string loadAndStore() {
    auto store = makeStore();
    CSettingsStore& s = *store;
    s.Load();
    s.Store();
    return vrkfuzz::readFile(configPath());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vrkfuzz::Session session;
    std::remove((configPath() + ".bak").c_str());
    std::remove((configPath() + ".new").c_str());
    if (!vrkfuzz::writeFile(configPath(), data, size)) return 0;
    std::string first = loadAndStore();
    if (size > 0 && data[0] != CSettingsStore::kVersion) {
        std::string kept = vrkfuzz::readFile(configPath() + ".bak");
        if (kept != std::string(reinterpret_cast<const char*>(data), size))
            vrkfuzz::fail("a settings file of another format was overwritten without its copy");
    }
    std::string second = loadAndStore();
    if (second != first) vrkfuzz::fail("the settings the store wrote read back differently");
    return 0;
}
