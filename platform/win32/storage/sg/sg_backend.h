// LUNs of the Linux SCSI generic driver (real hardware), through libsgutils2's pass-through
// interface. SCSI commands go to /dev/sgN as they are; ATA task files go as SAT ATA PASS-THROUGH(16)
// with the registers read back from the returned sense data.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/problem_lines.h"
#include "platform/win32/storage/backend.h"
#include "platform/win32/storage/sg/sg_sysfs.h"
#include "platform/win32/storage/stack.h"

namespace pf {
class Context;
}

namespace pf::win32::storage {

namespace sg {

// The backend's one table: native failures as Windows errors.
DWORD errorFromErrno(int err);         // an OS error of the open or of the request
DWORD errorFromHostStatus(int host);   // SCSI host status (DID_*) of a request that did not complete
DWORD errorFromPtResult(int doResult); // the result of the pass-through call itself (0: sent)
// A request carried out: 0 when the device answered (status and sense valid), else the error of the
// result category (SCSI_PT_RESULT_*) with its OS error or SCSI host status.
DWORD errorFromResult(int category, int osError, int hostStatus);

// SAT ATA PASS-THROUGH(16) of a task file, asking for the registers back (CK_COND).
std::array<BYTE, 16> satCdb(const AtaCommand& c);
// The registers of a SAT answer: from the ATA Status Return descriptor or the fixed-format sense
// fields. A GOOD answer without sense means the command ended without error.
bool satRegisters(const ScsiOutcome& answer, AtaOutcome* out);

std::shared_ptr<LunBackend> makeSgLun(const SgDevice& device);

}  // namespace sg

// The sg backend's registration: every SCSI generic device, one adapter per SCSI host, when the
// setting sg.enabled is on (configured.h).
void attachSgDevices(Stack& stack, pf::Context& ctx, pf::ProblemLines& problems);

}  // namespace pf::win32::storage
