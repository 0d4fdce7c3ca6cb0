#include "platform/win32/storage/configured.h"

#include "platform/base/context.h"
#include "platform/win32/storage/iscsi/iscsi_backend.h"
#include "platform/win32/storage/sg/sg_backend.h"
#include "platform/win32/storage/virtual/virtual_settings.h"

namespace pf::win32::storage {

namespace {

// Each backend's one registration point; ports are numbered in this order.
struct Backend {
    const char* name;
    void (*attach)(Stack&, pf::Context&, std::vector<std::string>&);
};
const Backend kBackends[] = {
    {"virtual", attachVirtualDrives},
    {"iscsi", attachIscsiTargets},
    {"sg", attachSgDevices},
};

}  // namespace

ConfiguredStack buildConfiguredStack(pf::Context& ctx) {
    ConfiguredStack r;
    r.stack = Stack::create();
    for (const Backend& b : kBackends) b.attach(*r.stack, ctx, r.problems);
    return r;
}

ConfiguredStack installConfiguredStack(pf::Context& ctx) {
    ConfiguredStack r = buildConfiguredStack(ctx);
    install(r.stack, ctx);
    return r;
}

ConfiguredStack installConfiguredStack() { return installConfiguredStack(pf::current()); }

}  // namespace pf::win32::storage
