// The win32 layer's object in the platform context: everything this layer keeps beyond a single
// call (the storage stack's device namespace, the reported OS version, the registry, the version
// resources, the built-in modules, the error mode). Several contexts -- several stacks -- can live
// in one process; the Win32 functions act on the current one.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/kernel.h"
#include "platform/win32/types.h"

namespace pf {
class Context;
}

namespace pf::win32 {

class Registry;
struct OsVersion;
struct VersionInfo;
struct BuiltinModule;

// The result of opening a device: an object with one reference for the caller, or an error.
struct DeviceOpenResult {
    KernelObject* object = nullptr;
    DWORD error = 2;  // ERROR_FILE_NOT_FOUND

    static DeviceOpenResult ok(KernelObject* o) { return {o, 0}; }
    static DeviceOpenResult fail(DWORD e) { return {nullptr, e}; }
};

// What answers CreateFileA on device paths ("\\.\Scsi0:", "\\?\scsi#...#{guid}"). The storage stack
// installs its own; without one every device open fails with ERROR_FILE_NOT_FOUND.
// `deviceName` is the path without its "\\.\" or "\\?\" prefix.
class DeviceNamespace {
public:
    virtual ~DeviceNamespace() = default;
    virtual DeviceOpenResult open(std::string_view deviceName, DWORD access, DWORD share, DWORD creation,
                                  DWORD flags) = 0;
};

class State {
public:
    explicit State(pf::Context& ctx);
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    pf::Context& context() const { return ctx_; }

    std::shared_ptr<DeviceNamespace> deviceNamespace() const;
    void setDeviceNamespace(std::shared_ptr<DeviceNamespace> ns);

    // The version GetVersionEx reports: from the settings ("win32.os" and friends) unless set here.
    OsVersion osVersion() const;
    void setOsVersion(const OsVersion& v);

    // GetTickCount's count when the platform clock started (setting "win32.tickStart", default 0).
    int64_t tickStart() const { return tickStart_; }

    UINT errorMode() const;
    UINT exchangeErrorMode(UINT mode);

    // The registry of this context: HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER kept in the file of the
    // setting "registry.file"; HKEY_LOCAL_MACHINE\HARDWARE in memory.
    Registry& registry();
    std::shared_ptr<Registry> registryPtr();
    // Replaces the registry (tests point it at their own file).
    void setRegistry(std::shared_ptr<Registry> r);

    // Version resources of program files, by Windows file name (case-insensitive).
    void registerVersionInfo(const VersionInfo& info);
    bool findVersionInfo(std::string_view fileName, VersionInfo& out) const;
    // The running program's Windows file name ("Kestrelix.exe"), empty when none was set.
    std::string moduleName() const;
    void setModuleName(std::string windowsName);

    // Where the diagnostic output's lines go besides the standard error (a windowed program shows
    // them to its user); null: nowhere else.
    void setDiagnosticSink(std::function<void(const std::string&)> sink);
    std::function<void(const std::string&)> diagnosticSink() const;

    // Built-in modules answering LoadLibraryA.
    void registerModule(const BuiltinModule& m);
    bool findModule(std::string_view name, BuiltinModule& out) const;

private:
    pf::Context& ctx_;
    mutable std::mutex m_;
    std::shared_ptr<DeviceNamespace> devices_;
    std::unique_ptr<OsVersion> os_;  // null: from the settings
    int64_t tickStart_ = 0;
    UINT errorMode_ = 0;
    std::shared_ptr<Registry> registry_;
    std::vector<VersionInfo> versions_;
    std::string moduleName_;
    std::function<void(const std::string&)> diagnosticSink_;
    std::vector<BuiltinModule> modules_;
};

// The win32 layer object of the current context.
State& state();

}  // namespace pf::win32
