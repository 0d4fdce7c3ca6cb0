/*
 * Holds one context's changeable Win32 settings and tables behind a single mutex, which accessors
 * take just long enough to copy a value out or put a new one in. Callers therefore get copies or
 * shared pointers and use them with the lock released. The OS version and the registry have
 * defaults drawn from the settings when asked for, and an explicit set takes their place. Version
 * resources and modules start from the linked tables and are looked up by the last component of a
 * path, ignoring case.
 */
#include "platform/win32/state.h"

#include "platform/base/context.h"
#include "platform/win32/internal.h"
#include "platform/win32/modules.h"
#include "platform/win32/registry.h"
#include "platform/win32/system.h"
#include "platform/win32/version.h"

namespace pf::win32 {

namespace {
using detail::sameName;

// The last component of a Windows or host path.
std::string_view baseName(std::string_view p) {
    auto slash = p.find_last_of("\\/");
    // "C:\dir\a.exe" has its last separator at 6, so substr(7) gives "a.exe"; a path ending in a
    // separator gives an empty name. The result points into the caller's text.
    return slash == std::string_view::npos ? p : p.substr(slash + 1);
}
}  // namespace

State::State(pf::Context& ctx)
    : ctx_(ctx),
      tickStart_(ctx.settings().getInt("win32.tickStart", 0)),
      versions_(linkedVersionResources()),
      modules_(linkedModules()) {}

// Defined here because the header only declares OsVersion, VersionInfo and BuiltinModule, and
// destroying the members needs their full types.
State::~State() = default;

std::shared_ptr<DeviceNamespace> State::deviceNamespace() const {
    std::lock_guard<std::mutex> g(m_);
    return devices_;
}

void State::setDeviceNamespace(std::shared_ptr<DeviceNamespace> ns) {
    std::lock_guard<std::mutex> g(m_);
    devices_ = std::move(ns);
}

OsVersion State::osVersion() const {
    {
        std::lock_guard<std::mutex> g(m_);
        if (os_) return *os_;
    }
    // Nothing is cached: os_ stays null until setOsVersion, so without an override the settings
    // are consulted on each call.
    return OsVersion::fromSettings(ctx_.settings());
}

void State::setOsVersion(const OsVersion& v) {
    std::lock_guard<std::mutex> g(m_);
    os_ = std::make_unique<OsVersion>(v);
}

UINT State::errorMode() const {
    std::lock_guard<std::mutex> g(m_);
    return errorMode_;
}

UINT State::exchangeErrorMode(UINT mode) {
    std::lock_guard<std::mutex> g(m_);
    UINT old = errorMode_;
    errorMode_ = mode;
    return old;
}

std::shared_ptr<Registry> State::registryPtr() {
    std::lock_guard<std::mutex> g(m_);
    // Made at first use and under the lock, so threads racing here share one registry. One
    // installed earlier through setRegistry keeps the default file from being opened here.
    if (!registry_) registry_ = std::make_shared<Registry>(Registry::defaultFilePath(ctx_.settings()));
    return registry_;
}

// The reference carries no ownership; code that may overlap a setRegistry call keeps the pointer
// from registryPtr instead.
Registry& State::registry() { return *registryPtr(); }

void State::setRegistry(std::shared_ptr<Registry> r) {
    std::lock_guard<std::mutex> g(m_);
    registry_ = std::move(r);
}

void State::registerVersionInfo(const VersionInfo& info) {
    std::lock_guard<std::mutex> g(m_);
    detail::putByName(versions_, info, [](const VersionInfo& v) -> const std::string& { return v.fileName; });
}

bool State::findVersionInfo(std::string_view fileName, VersionInfo& out) const {
    std::string_view base = baseName(fileName);
    std::lock_guard<std::mutex> g(m_);
    for (const auto& v : versions_) {
        if (sameName(v.fileName, base)) {
            out = v;
            return true;
        }
    }
    return false;
}

std::string State::moduleName() const {
    std::lock_guard<std::mutex> g(m_);
    return moduleName_;
}

void State::setModuleName(std::string windowsName) {
    std::lock_guard<std::mutex> g(m_);
    moduleName_ = std::move(windowsName);
}

void State::setDiagnosticSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> g(m_);
    diagnosticSink_ = std::move(sink);
}

std::function<void(const std::string&)> State::diagnosticSink() const {
    std::lock_guard<std::mutex> g(m_);
    // Returns a copy, so the caller runs the sink with the lock released and the sink may itself
    // call State.
    return diagnosticSink_;
}

void State::registerModule(const BuiltinModule& m) {
    std::lock_guard<std::mutex> g(m_);
    detail::putByName(modules_, m, [](const BuiltinModule& x) -> const std::string& { return x.name; });
}

bool State::findModule(std::string_view name, BuiltinModule& out) const {
    std::string_view base = baseName(name);
    std::lock_guard<std::mutex> g(m_);
    for (const auto& m : modules_) {
        std::string_view mn = m.name;
        // The full name is tried first. The size test below keeps a module named just ".dll" from
        // matching an empty name.
        bool match = sameName(mn, base);
        // "WNASPI32" names "WNASPI32.DLL" too.
        if (!match && mn.size() > 4 && sameName(mn.substr(mn.size() - 4), ".dll"))
            match = sameName(mn.substr(0, mn.size() - 4), base);
        if (match) {
            out = m;
            return true;
        }
    }
    return false;
}

State& state() { return pf::current().layer<State>(); }

}  // namespace pf::win32
