// LUNs served by the virtual drive (sim/): the one place of the platform that reaches sim/.
//
// In code (tests):
//     auto drive = std::make_shared<sim::Drive>(profile);
//     stack->attachLun(port, {.target = 2, .backend = makeVirtualLun(drive)});
// From the platform settings: see configured.h ([virtual.NAME] sections).
#pragma once

#include <memory>

#include "platform/win32/storage/backend.h"
#include "platform/win32/types.h"
#include "sim/target.h"

namespace pf::win32::storage {

struct VirtualLunOptions {
    // Task files reach the drive's ATA side. Off: IOCTL_ATA_PASS_THROUGH fails with
    // ERROR_INVALID_FUNCTION, as for a unit without one.
    bool ata = false;
};

std::shared_ptr<LunBackend> makeVirtualLun(std::shared_ptr<sim::Target> target, VirtualLunOptions options = {});

// The virtual backend's one table: a transport outcome of the drive as a Windows error (0: delivered).
DWORD virtualTransportError(sim::Transport t);

// The storage bus type an adapter of a drive's host interface reports by default.
BYTE virtualBusType(sim::BusType b);

}  // namespace pf::win32::storage
