// LUNs of iSCSI targets, through libiscsi. One session per target; each LUN of the target becomes a
// target (with LUN 0) of one adapter, so that CDBs never carry a LUN of their own.
//
// Commands run with the caller's time-out (a command that outlives it fails with ERROR_IO_DEVICE and
// the session is dropped). A session found dropped before a command is logged in again once, and
// the command then goes out on the new session; a drop during a command fails that command with
// ERROR_IO_DEVICE and the next command logs in again. A command whose answer reports a residual
// larger than its transfer fails with ERROR_IO_DEVICE, and the diagnostic output names the
// residual. A target that cannot be reached fails with ERROR_DEVICE_NOT_CONNECTED. ATA task files are refused (ERROR_INVALID_FUNCTION). What a failed
// login met (connection refused, target not found, login refused) is kept in words; a target of the
// settings that cannot be attached, or whose REPORT LUNS gives no LUN, is reported with them.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/problem_lines.h"
#include "platform/win32/storage/backend.h"
#include "platform/win32/storage/stack.h"

struct iscsi_context;

namespace pf {
class Context;
}

namespace pf::win32::storage {

inline constexpr const char* kDefaultInitiatorName = "iqn.2004-04.org.vrk:platform";

struct IscsiTargetSpec {
    std::string portal;      // "host:port"
    std::string targetName;  // IQN
    std::string initiatorName;  // initiator IQN; empty: kDefaultInitiatorName
    std::string user;        // CHAP user; empty: no CHAP
    std::string secret;      // CHAP secret; never logged
};

namespace iscsi {
// What failed, in words for the diagnostic output (never the CHAP secret), with the Windows error
// the programs see.
struct Failure {
    DWORD error = 0;
    std::string what;
};
// The backend's one table: libiscsi's outcomes and the iSCSI login status as Windows errors.
DWORD errorFromTaskStatus(int status);        // SCSI_STATUS_CANCELLED/ERROR/TIMEOUT ...
Failure fromLoginStatus(int status);           // login status class and detail (0x0201 ...)
Failure fromLoginFailure(const std::string& libiscsiError);  // a login libiscsi reports as failed
Failure fromConnectFailure(int socketError);   // the connection's errno (0: unknown)

// The LUNs of a REPORT LUNS answer, of which `received` bytes came: each LUN once, in the order the
// target lists them (peripheral and flat addressing; other methods are left out). An answer that
// gives none sets *none: ERROR_IO_DEVICE when it holds no LUN list (no data, a residual as large as
// the transfer, a cut header or list), ERROR_DEVICE_NOT_CONNECTED when its list names no LUN that
// can be used; `what` says which.
std::vector<int> lunsOfReport(const BYTE* data, size_t received, Failure* none = nullptr);
// The bytes a data transfer of `length` moved when the target reports an underflow `residual`;
// false when the residual exceeds the length (the answer cannot be right).
bool movedByResidual(size_t length, size_t residual, DWORD* moved);
}  // namespace iscsi

// One login to one iSCSI target.
class IscsiSession {
public:
    explicit IscsiSession(IscsiTargetSpec spec);
    ~IscsiSession();
    IscsiSession(const IscsiSession&) = delete;
    IscsiSession& operator=(const IscsiSession&) = delete;

    // Connects and logs in (again); 0 or a Windows error.
    DWORD login();
    // What the last failed login met ("connection refused", "target not found" ...); never the secret.
    std::string lastFailure() const;
    // The LUNs the target reports (REPORT LUNS), or an error, with *why in words; a target that
    // reports none is an error too (lunsOfReport).
    std::vector<int> reportLuns(DWORD* error, std::string* why = nullptr);
    ScsiOutcome execute(int lun, const ScsiCommand& cmd);

    // Logins after the first one.
    int reconnects() const;
    // Portal and target name (never the secret).
    std::string describe() const;

private:
    DWORD loginLocked();
    iscsi::Failure connectLocked();
    void dropLocked();
    bool aliveLocked();
    ScsiOutcome sendLocked(int lun, const ScsiCommand& cmd);

    const IscsiTargetSpec spec_;
    mutable std::mutex m_;
    iscsi_context* ctx_ = nullptr;
    int logins_ = 0;
    std::string lastFailure_;
};

std::shared_ptr<LunBackend> makeIscsiLun(std::shared_ptr<IscsiSession> session, int lun);

// Logs in to a target and attaches each of its LUNs as a target of adapter `port`, from *nextTarget
// on (advanced past the ones used; the adapter's own id is never used). Returns 0 or the error of the
// login or of REPORT LUNS (one that gives no LUN among them); *failure then says in words what failed.
DWORD attachIscsiTarget(Stack& stack, int port, const IscsiTargetSpec& spec, bool claimed, UCHAR* nextTarget,
                        std::shared_ptr<IscsiSession>* session = nullptr, std::string* failure = nullptr);

// The iscsi backend's registration: the targets of the [iscsi.NAME] sections (configured.h).
void attachIscsiTargets(Stack& stack, pf::Context& ctx, pf::ProblemLines& problems);

}  // namespace pf::win32::storage
