#include "platform/win32/modules.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>

#include "platform/base/context.h"
#include "platform/win32/errors.h"
#include "platform/win32/internal.h"
#include "platform/win32/kernel.h"
#include "platform/win32/state.h"
#include "platform/win32/system.h"

namespace pf::win32 {

namespace {

class ModuleObject : public KernelObject {
public:
    ModuleObject(BuiltinModule m, bool program) : KernelObject(ObjectKind::Module), module(std::move(m)), isProgram(program) {}
    const BuiltinModule module;
    const bool isProgram;
    int loads = 0;  // guarded by LoadedModules::m
};

// The modules loaded in one context.
struct LoadedModules {
    explicit LoadedModules(pf::Context&) {}
    std::mutex m;
    std::vector<HMODULE> loaded;
    HMODULE program = nullptr;
};

LoadedModules& loadedModules() { return pf::current().layer<LoadedModules>(); }

HMODULE programModule() {
    auto& lm = loadedModules();
    std::lock_guard<std::mutex> g(lm.m);
    if (!lm.program || !lookupHandle(lm.program))
        lm.program = static_cast<HMODULE>(publishHandle(makeRef<ModuleObject>(BuiltinModule{}, true)));
    return lm.program;
}

std::string hostExecutable() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    buf[n] = '\0';
    return buf;
}

}  // namespace

void registerModule(const BuiltinModule& m) { state().registerModule(m); }

LinkedModule::LinkedModule(BuiltinModule m) { detail::LinkedTable<BuiltinModule>::instance().add(std::move(m)); }

std::vector<BuiltinModule> linkedModules() { return detail::LinkedTable<BuiltinModule>::instance().all(); }

}  // namespace pf::win32

using namespace pf::win32;

HMODULE LoadLibraryA(LPCSTR lpLibFileName) {
    BuiltinModule m;
    if (!lpLibFileName || !state().findModule(lpLibFileName, m)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    auto& lm = loadedModules();
    std::lock_guard<std::mutex> g(lm.m);
    for (HMODULE h : lm.loaded) {
        auto o = handleObject<ModuleObject>(h);
        if (o && ::strcasecmp(o->module.name.c_str(), m.name.c_str()) == 0) {
            ++o->loads;
            return h;
        }
    }
    auto obj = makeRef<ModuleObject>(std::move(m), false);
    obj->loads = 1;
    auto h = static_cast<HMODULE>(publishHandle(std::move(obj)));
    lm.loaded.push_back(h);
    return h;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    auto o = handleObject<ModuleObject>(hModule ? hModule : programModule());
    if (!o) return nullptr;
    // Names below 0x10000 are ordinals: no built-in module exports by ordinal.
    if (reinterpret_cast<uintptr_t>(lpProcName) >= 0x10000) {
        for (const auto& e : o->module.exports)
            if (e.first == lpProcName) return e.second;
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE hLibModule) {
    auto o = handleObject<ModuleObject>(hLibModule);
    if (!o) return FALSE;
    if (o->isProgram) return TRUE;
    auto& lm = loadedModules();
    std::lock_guard<std::mutex> g(lm.m);
    if (--o->loads > 0) return TRUE;
    lm.loaded.erase(std::remove(lm.loaded.begin(), lm.loaded.end(), hLibModule), lm.loaded.end());
    o = Ref<ModuleObject>();
    closeHandleObject(hLibModule);
    return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR lpModuleName) {
    if (!lpModuleName) return programModule();
    BuiltinModule m;
    if (state().findModule(lpModuleName, m)) {
        auto& lm = loadedModules();
        std::lock_guard<std::mutex> g(lm.m);
        for (HMODULE h : lm.loaded) {
            auto o = handleObject<ModuleObject>(h);
            if (o && ::strcasecmp(o->module.name.c_str(), m.name.c_str()) == 0) return h;
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
    std::string name;
    if (!hModule || hModule == programModule()) {
        std::string exe = hostExecutable();
        std::string windowsName = state().moduleName();
        if (!windowsName.empty()) {
            auto slash = exe.find_last_of('/');
            std::string folder = slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
            name = folder + "/" + windowsName;
        } else {
            name = exe;
        }
    } else {
        auto o = handleObject<ModuleObject>(hModule);
        if (!o) return 0;
        name = o->module.name;
    }
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    DWORD len = static_cast<DWORD>(name.size());
    if (len >= nSize) {
        std::memcpy(lpFilename, name.data(), nSize - 1);
        lpFilename[nSize - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    std::memcpy(lpFilename, name.c_str(), len + 1);
    SetLastError(NO_ERROR);
    return len;
}
