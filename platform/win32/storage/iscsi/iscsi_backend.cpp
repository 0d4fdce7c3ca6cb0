/*
 * Connects to iSCSI targets through libiscsi and offers their LUNs to a storage stack as LUN
 * backends. One session object holds a single libiscsi context per target, and the backends made
 * for that target's LUNs share it, so a mutex lets one command through at a time. A command first
 * checks that the connection still lives, logs in again if it does not, and is then driven to its
 * end by a poll loop on the calling thread. Failures on the way become Win32 error codes, with
 * words for logins and LUN discovery. At start-up the settings are read, each complete target is
 * logged in to, its LUNs are listed, and each one found gets a target id on one shared adapter.
 */
#include "platform/win32/storage/iscsi/iscsi_backend.h"

#include <iscsi/iscsi.h>
#include <iscsi/scsi-lowlevel.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/base/context.h"
#include "platform/win32/errors.h"
#include "platform/win32/storage/ntddstor.h"
#include "platform/win32/storage/settings_keys.h"
#include "platform/win32/system.h"

namespace pf::win32::storage {

namespace iscsi {

// Covers the outcomes where no usable SCSI status came back. A status from the device itself, such
// as CHECK CONDITION, does not pass through here: sendLocked hands it on in the ScsiOutcome.
DWORD errorFromTaskStatus(int status) {
    switch (status) {
        case SCSI_STATUS_CANCELLED:  // cancelled by us when the time-out ran out
        case SCSI_STATUS_TIMEOUT:
        case SCSI_STATUS_ERROR:      // the connection failed while the command ran
            return ERROR_IO_DEVICE;
        case SCSI_STATUS_REDIRECT: return ERROR_NOT_READY;
        default: return ERROR_IO_DEVICE;
    }
}

namespace {

std::string hexStatus(int status) {
    char b[8];
    // The mask keeps the result to four digits, so with the terminator it needs five of the eight
    // bytes even for a negative or oversized status.
    std::snprintf(b, sizeof b, "%04X", static_cast<unsigned>(status) & 0xFFFF);
    return std::string("(status 0x") + b + ")";
}

}  // namespace

// The high byte of the status is the class and the low byte the detail: 513 is 0x0201, so class 2,
// detail 1, a failed authentication. The error code matters beyond the text, since loginLocked
// adds the CHAP user to the message when it sees ERROR_ACCESS_DENIED.
Failure fromLoginStatus(int status) {
    switch (status >> 8) {
        case 0x02:  // initiator error
            switch (status & 0xFF) {
                case 0x01: return {ERROR_ACCESS_DENIED, "login refused: authentication failed"};
                case 0x02: return {ERROR_ACCESS_DENIED, "login refused: not authorized"};
                case 0x03: return {ERROR_DEVICE_NOT_CONNECTED, "target not found"};
                case 0x04: return {ERROR_DEVICE_NOT_CONNECTED, "target removed"};
                default: return {ERROR_INVALID_PARAMETER, "login refused " + hexStatus(status)};
            }
        case 0x03:  // target error: unavailable for now, out of resources
            return {ERROR_NOT_READY, "target not available now " + hexStatus(status)};
        case 0x01:  // redirection
            return {ERROR_NOT_READY, "target moved elsewhere " + hexStatus(status)};
        default: return {ERROR_DEVICE_NOT_CONNECTED, "login failed " + hexStatus(status)};
    }
}

// libiscsi reports a rejected login as "... Status: <text>(<status>)"; anything else is a connection
// that failed during the login.
Failure fromLoginFailure(const std::string& text) {
    auto open = text.rfind('(');
    auto close = text.rfind(')');
    // The number counts as a status only if its closing parenthesis is the very last character and
    // there is something between the two. "Status: refused(513)" qualifies; the same text with
    // words after it is passed on as plain text below.
    if (text.find("Status:") != std::string::npos && open != std::string::npos && close == text.size() - 1 &&
        close > open + 1) {
        char* end = nullptr;
        long v = std::strtol(text.c_str() + open + 1, &end, 10);
        // The parse must stop exactly at the closing parenthesis, so "(513 x)" or "(abc)" is not
        // taken for a status.
        if (end == text.c_str() + close) return fromLoginStatus(static_cast<int>(v));
    }
    // Trailing white space, such as a line end, is cut because the text is later joined into a
    // longer message.
    std::string said = text;
    while (!said.empty() && std::isspace(static_cast<unsigned char>(said.back()))) said.pop_back();
    return {ERROR_DEVICE_NOT_CONNECTED, said.empty() ? "login failed" : "login failed: " + said};
}

// Takes an errno value, with 0 meaning that the connection failed without a socket error being
// seen. The result always carries a non-zero error, which loginLocked relies on to tell failure
// from success.
Failure fromConnectFailure(int socketError) {
    switch (socketError) {
        case ECONNREFUSED: return {ERROR_DEVICE_NOT_CONNECTED, "connection refused"};
        case ETIMEDOUT: return {ERROR_DEVICE_NOT_CONNECTED, "no answer from the portal (connection timed out)"};
        case 0: return {ERROR_DEVICE_NOT_CONNECTED, "connection failed"};
        default: return {ERROR_DEVICE_NOT_CONNECTED, "connection failed: " + std::string(std::strerror(socketError))};
    }
}

// Parses a REPORT LUNS answer: an 8-byte header whose first four bytes give the list's length,
// big-endian, then 8 bytes per LUN. An empty result always comes with a reason in none, if the
// caller passed one; a non-empty result leaves none untouched.
std::vector<int> lunsOfReport(const BYTE* data, size_t received, Failure* none) {
    auto noLun = [none](DWORD error, std::string what) -> std::vector<int> {
        if (none) *none = {error, std::move(what)};
        return {};
    };
    if (received == 0) return noLun(ERROR_IO_DEVICE, "REPORT LUNS answered without data");
    if (received < 8)
        return noLun(ERROR_IO_DEVICE, "REPORT LUNS answered " + std::to_string(received) +
                                          " bytes, less than the 8 of its header");
    const size_t listed = size_t(data[0]) << 24 | size_t(data[1]) << 16 | size_t(data[2]) << 8 | data[3];
    // A target that lists nothing is told apart from an answer cut short: this is
    // ERROR_DEVICE_NOT_CONNECTED, the short ones are ERROR_IO_DEVICE.
    if (listed < 8) return noLun(ERROR_DEVICE_NOT_CONNECTED, "REPORT LUNS lists no LUN");
    // The list may be longer than what arrived. With 8192 bytes listed and 4096 received, parsing
    // ends at 4096 and yields the first 511 entries at most.
    const size_t end = std::min<size_t>(8 + listed, received);
    if (end < 16)
        return noLun(ERROR_IO_DEVICE, "REPORT LUNS answered " + std::to_string(received) +
                                          " bytes, not one LUN of the " + std::to_string(listed) +
                                          " bytes it lists");
    std::vector<int> luns;
    // The condition demands a whole entry, so a partial one at the end is ignored.
    for (size_t at = 8; at + 8 <= end; at += 8) {
        // The top two bits of an entry choose its addressing method: 0 is peripheral, 1 is flat.
        // Entries of the other two methods are skipped, as their remaining bits do not hold a
        // plain LUN number.
        const BYTE method = data[at] >> 6;
        if (method != 0 && method != 1) continue;
        // Six bits of the first byte and all of the second form the number: 0x41 0x02 has method 1
        // and gives 1 * 256 + 2 = LUN 258.
        const int lun = (data[at] & 0x3F) << 8 | data[at + 1];
        // A target that lists a LUN twice has one device there, not two.
        if (std::find(luns.begin(), luns.end(), lun) == luns.end()) luns.push_back(lun);
    }
    if (luns.empty())
        return noLun(ERROR_DEVICE_NOT_CONNECTED, "REPORT LUNS lists no LUN in peripheral or flat addressing");
    return luns;
}

// Turns the count of bytes not transferred into the count that was: 4096 asked with a residual of
// 512 gives 3584. A residual above the length returns false and leaves *moved as it was, because
// the subtraction would wrap to a huge value.
bool movedByResidual(size_t length, size_t residual, DWORD* moved) {
    if (residual > length) return false;
    *moved = static_cast<DWORD>(length - residual);
    return true;
}

}  // namespace iscsi

namespace {

using Clock = std::chrono::steady_clock;

std::string hexByte(BYTE b) {
    char t[8];
    std::snprintf(t, sizeof t, "0x%02X", static_cast<unsigned>(b));
    return t;
}

// How long a connection and a login may take.
constexpr int kConnectSeconds = 10;

// Lives on the stack of the function that waits for it, while libiscsi holds its address. That
// function must not return before the callback has run or the context is destroyed. The fields
// need no lock: the callback runs inside libiscsi calls made by the waiting thread.
struct Pending {
    bool done = false;
    int status = 0;
};

void completed(iscsi_context*, int status, void*, void* priv) {
    auto* p = static_cast<Pending*>(priv);
    p->done = true;
    p->status = status;
}

// Ties one LUN number to a shared session. The shared pointer keeps the session, and so the
// connection, alive until the last backend using it is gone.
class IscsiLun : public LunBackend {
public:
    IscsiLun(std::shared_ptr<IscsiSession> s, int lun) : s_(std::move(s)), lun_(lun) {}
    ScsiOutcome execute(const ScsiCommand& c) override { return s_->execute(lun_, c); }
    std::string describe() const override { return "iscsi " + s_->describe() + " LUN " + std::to_string(lun_); }

private:
    std::shared_ptr<IscsiSession> s_;
    int lun_;
};

}  // namespace

IscsiSession::IscsiSession(IscsiTargetSpec spec) : spec_(std::move(spec)) {}

IscsiSession::~IscsiSession() {
    std::lock_guard<std::mutex> g(m_);
    // Logout needs an answer from the target, so it is tried only on a live connection and with a
    // 2-second limit; after a login the context has no time-out, and the destructor could
    // otherwise wait without end.
    if (ctx_ && aliveLocked()) {
        iscsi_set_timeout(ctx_, 2);
        iscsi_logout_sync(ctx_);
    }
    dropLocked();
}

int IscsiSession::reconnects() const {
    std::lock_guard<std::mutex> g(m_);
    // logins_ counts successful logins, and the first is no reconnect: three logins give 2, and a
    // session that never logged in gives 0 rather than -1.
    return std::max(0, logins_ - 1);
}

// Takes no lock, and must not: sendLocked calls it with m_ held, and std::mutex cannot be locked
// twice by one thread. The spec is not changed after construction.
std::string IscsiSession::describe() const { return spec_.portal + " " + spec_.targetName; }

DWORD IscsiSession::login() {
    std::lock_guard<std::mutex> g(m_);
    return loginLocked();
}

// Like the other methods ending in Locked, it expects the caller to hold m_. Calling it again
// without a context does nothing, so error paths may overlap.
void IscsiSession::dropLocked() {
    if (ctx_) iscsi_destroy_context(ctx_);
    ctx_ = nullptr;
}

std::string IscsiSession::lastFailure() const {
    std::lock_guard<std::mutex> g(m_);
    return lastFailure_;
}

// libiscsi's own connect reports every failure alike; connecting here sees the socket's error. A
// failed connection drops the context while the callback's state still exists.
iscsi::Failure IscsiSession::connectLocked() {
    Pending p;
    if (iscsi_connect_async(ctx_, spec_.portal.c_str(), completed, &p) != 0) {
        dropLocked();
        return {ERROR_DEVICE_NOT_CONNECTED, "portal address not valid or host not known"};
    }
    // The deadline is fixed before the loop, so wake-ups along the way do not extend it.
    const auto deadline = Clock::now() + std::chrono::seconds(kConnectSeconds);
    int socketError = 0;
    while (!p.done) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            socketError = ETIMEDOUT;
            break;
        }
        // The descriptor and the wanted events are asked for anew on each pass, since both can
        // change as libiscsi moves through the connection.
        pollfd pf{iscsi_get_fd(ctx_), static_cast<short>(iscsi_which_events(ctx_)), 0};
        int n = ::poll(&pf, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (n < 0 && errno != EINTR) {
            socketError = errno;
            break;
        }
        // Only a connection that failed is asked (asking clears the error libiscsi looks at).
        if (n > 0 && (pf.revents & (POLLERR | POLLHUP))) {
            int e = 0;
            socklen_t length = sizeof e;
            if (::getsockopt(pf.fd, SOL_SOCKET, SO_ERROR, &e, &length) == 0 && e) socketError = e;
        }
        // A poll that ran out or was interrupted still gives libiscsi a turn, with no events,
        // because revents means nothing unless poll returned a positive count. The callback that
        // sets p.done is run from in here.
        if (iscsi_service(ctx_, n > 0 ? pf.revents : 0) < 0) break;
    }
    if (p.done && p.status == SCSI_STATUS_GOOD) return {};
    dropLocked();
    return iscsi::fromConnectFailure(socketError);
}

// Builds a fresh context, connects and logs in. On success ctx_ is logged in and lastFailure_ is
// empty; when connecting or logging in fails, ctx_ is null and lastFailure_ holds the reason.
// execute calls this instead of login() because it already holds m_.
DWORD IscsiSession::loginLocked() {
    dropLocked();
    ctx_ = iscsi_create_context(spec_.initiatorName.empty() ? kDefaultInitiatorName : spec_.initiatorName.c_str());
    if (!ctx_) return ERROR_NOT_ENOUGH_MEMORY;
    iscsi_set_targetname(ctx_, spec_.targetName.c_str());
    iscsi_set_session_type(ctx_, ISCSI_SESSION_NORMAL);
    iscsi_set_header_digest(ctx_, ISCSI_HEADER_DIGEST_NONE);
    // Reconnecting is ours to do (once, before a command), never libiscsi's behind a command.
    iscsi_set_noautoreconnect(ctx_, 1);
    // Bounds the synchronous login below; connectLocked keeps a deadline of its own.
    iscsi_set_timeout(ctx_, kConnectSeconds);
    if (!spec_.user.empty()) iscsi_set_initiator_username_pwd(ctx_, spec_.user.c_str(), spec_.secret.c_str());
    iscsi::Failure f = connectLocked();
    if (!f.error && iscsi_login_sync(ctx_) != 0) {
        // The error text belongs to the context, so it is copied into the Failure before
        // dropLocked destroys that context.
        f = iscsi::fromLoginFailure(iscsi_get_error(ctx_));
        if (f.error == ERROR_ACCESS_DENIED)
            f.what += spec_.user.empty() ? " (no CHAP user set)" : " for CHAP user \"" + spec_.user + "\"";
    }
    if (f.error) {
        dropLocked();
        // The words come from libiscsi in part: the secret never goes out with them.
        const std::string& secret = spec_.secret;
        // The search resumes after the eight asterisks just written. A two-letter secret found at
        // 5 continues at 13, so a secret made of asterisks cannot match its own replacement and
        // loop forever.
        for (size_t at = 0; !secret.empty() && (at = f.what.find(secret, at)) != std::string::npos; at += 8)
            f.what.replace(at, secret.size(), "********");
        lastFailure_ = f.what;
        return f.error;
    }
    iscsi_set_timeout(ctx_, 0);  // commands keep their own time-outs
    lastFailure_.clear();
    ++logins_;
    return 0;
}

// A session whose connection the target closed (it went away or restarted) shows as readable or
// hung up before anything was sent.
bool IscsiSession::aliveLocked() {
    if (!ctx_ || !iscsi_is_logged_in(ctx_)) return false;
    const int fd = iscsi_get_fd(ctx_);
    pollfd p{fd, static_cast<short>(POLLIN | POLLRDHUP), 0};
    int n = ::poll(&p, 1, 0);
    // A poll broken off by a signal says nothing about the connection, so the session is kept.
    if (n < 0) return errno == EINTR;
    if (n == 0) return true;
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL | POLLRDHUP)) return false;
    // Readable: the end of the stream, or something the target sent on its own (a NOP-In).
    char b;
    // MSG_PEEK leaves the byte in the socket. Taking it out would shift the stream under libiscsi,
    // which reads the same data in the call below.
    ssize_t k = ::recv(fd, &b, 1, MSG_PEEK | MSG_DONTWAIT);
    if (k == 0 || (k < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return false;
    // Lets libiscsi consume what arrived before a new command is sent. The login is checked again
    // because handling that data may have ended the session.
    return iscsi_service(ctx_, p.revents) >= 0 && iscsi_is_logged_in(ctx_);
}

ScsiOutcome IscsiSession::execute(int lun, const ScsiCommand& c) {
    // libiscsi takes the expected length as an int; a longer one would turn negative.
    if (c.direction != Direction::None && c.length > static_cast<DWORD>(INT_MAX))
        return ScsiOutcome::failed(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> g(m_);
    // The one place where a lost session is renewed, before anything is sent. A command that fails
    // in sendLocked is not repeated here, since the target may already have carried it out; the
    // next command finds no context and logs in.
    if (!aliveLocked()) {
        if (DWORD e = loginLocked()) return ScsiOutcome::failed(e);
    }
    return sendLocked(lun, c);
}

// Sends one command and waits for its end. Needs m_ held and a logged-in context. The task is
// freed on each path out, and after a transport failure the context is gone too, while p and the
// caller's buffer are still valid for any late callback.
ScsiOutcome IscsiSession::sendLocked(int lun, const ScsiCommand& c) {
    const int dir = c.direction == Direction::In ? SCSI_XFER_READ
                    : c.direction == Direction::Out ? SCSI_XFER_WRITE
                                                    : SCSI_XFER_NONE;
    const int length = dir == SCSI_XFER_NONE ? 0 : static_cast<int>(c.length);
    // Shorter commands leave the rest zero: a 6-byte one is followed by ten zero bytes.
    unsigned char cdb[16] = {};
    std::memcpy(cdb, c.cdb, std::min<size_t>(c.cdbLength, 16));
    scsi_task* task = scsi_create_task(c.cdbLength, cdb, dir, length);
    if (!task) return ScsiOutcome::failed(ERROR_NOT_ENOUGH_MEMORY);
    // Data-in lands in the caller's buffer; the task's own data then holds only the sense.
    if (dir == SCSI_XFER_READ && length) scsi_task_add_data_in_buffer(task, length, c.data);
    iscsi_data out{static_cast<size_t>(length), c.data};
    Pending p;
    if (iscsi_scsi_command_async(ctx_, lun, task, completed, dir == SCSI_XFER_WRITE ? &out : nullptr, &p) != 0) {
        scsi_free_scsi_task(task);
        dropLocked();
        return ScsiOutcome::failed(ERROR_IO_DEVICE);
    }
    // A time-out of 0 means no limit: the loop then runs until the command completes or the
    // connection fails.
    const bool timed = c.timeoutSeconds != 0;
    const auto deadline = Clock::now() + std::chrono::seconds(c.timeoutSeconds);
    bool lost = false;
    while (!p.done) {
        int waitMs = 1000;
        if (timed) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                lost = true;
                break;
            }
            // Waits come in slices of a second at most; 2500 ms left gives waits of about 1000,
            // 1000 and 500 ms, so libiscsi is serviced regularly even when the socket is silent.
            waitMs = static_cast<int>(std::min<long long>(left, 1000));
        }
        pollfd pf{iscsi_get_fd(ctx_), static_cast<short>(iscsi_which_events(ctx_)), 0};
        int n = ::poll(&pf, 1, waitMs);
        if (n < 0 && errno != EINTR) {
            lost = true;
            break;
        }
        if (iscsi_service(ctx_, n > 0 ? pf.revents : 0) < 0) {
            lost = true;
            break;
        }
    }
    if (lost && !p.done) iscsi_scsi_cancel_task(ctx_, task);  // calls back with SCSI_STATUS_CANCELLED
    ScsiOutcome o;
    // A lost connection outweighs a completed callback: even if p.done was set in the same pass,
    // the command is reported as failed.
    if (lost || !p.done || p.status == SCSI_STATUS_CANCELLED || p.status == SCSI_STATUS_ERROR ||
        p.status == SCSI_STATUS_TIMEOUT || p.status == SCSI_STATUS_REDIRECT) {
        o = ScsiOutcome::failed(lost ? ERROR_IO_DEVICE : iscsi::errorFromTaskStatus(p.status));
        // Whatever the target still does with the command, this session no longer knows; drop it.
        // Dropping calls back a command libiscsi still held, after which its task is ours to free.
        dropLocked();
        if (p.done) scsi_free_scsi_task(task);
        return o;
    }
    // From here on the target has answered. A status other than GOOD is not a transport failure,
    // so it goes back in o.status and the session stays up.
    o.status = static_cast<BYTE>(p.status);
    if (p.status == SCSI_STATUS_CHECK_CONDITION && task->datain.size > 2) {
        // The response's sense data: a two-byte length, then the sense bytes.
        size_t n = std::min<size_t>(size_t(task->datain.data[0]) << 8 | task->datain.data[1], task->datain.size - 2);
        o.senseLength = static_cast<BYTE>(std::min(n, o.sense.size()));
        std::memcpy(o.sense.data(), task->datain.data + 2, o.senseLength);
    }
    // Without an underflow the full requested length counts as transferred.
    DWORD moved = static_cast<DWORD>(length);
    if (task->residual_status == SCSI_RESIDUAL_UNDERFLOW &&
        !iscsi::movedByResidual(static_cast<size_t>(length), task->residual, &moved)) {
        // More left over than was asked for: nothing in the buffer can be trusted.
        pf::win32::diagnostic("iscsi " + describe() + " LUN " + std::to_string(lun) + ": command " +
                              hexByte(cdb[0]) + " failed: the target reports a residual of " +
                              std::to_string(task->residual) + " bytes on a transfer of " +
                              std::to_string(length));
        scsi_free_scsi_task(task);
        return ScsiOutcome::failed(ERROR_IO_DEVICE);
    }
    o.transferred = moved;
    scsi_free_scsi_task(task);
    return o;
}

// Lists the target's LUNs by sending REPORT LUNS to LUN 0 through execute, so it takes m_ itself
// and must not be called with it held. *error is always written; why is optional.
std::vector<int> IscsiSession::reportLuns(DWORD* error, std::string* why) {
    std::vector<BYTE> buf(4096);
    // The allocation length in bytes 6 to 9 is 0x1000, the 4096 bytes of buf, and must change
    // along with it. After the 8-byte header that leaves room for 511 LUNs.
    const BYTE cdb[12] = {0xA0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0};
    ScsiCommand c;
    c.cdb = cdb;
    c.cdbLength = 12;
    c.direction = Direction::In;
    c.data = buf.data();
    c.length = static_cast<DWORD>(buf.size());
    c.timeoutSeconds = 10;
    ScsiOutcome o = execute(0, c);
    if (o.error == 0 && o.status == SCSI_STATUS_CHECK_CONDITION) o = execute(0, c);  // a unit attention first
    *error = o.error ? o.error : o.status ? ERROR_IO_DEVICE : 0;
    if (*error) {
        if (why) *why = "REPORT LUNS failed";
        return {};
    }
    iscsi::Failure none;
    // The count actually transferred bounds the parse. The buffer starts out zeroed, and reading
    // past the answer would turn those zeros into a LUN 0 that the target never listed.
    std::vector<int> luns = iscsi::lunsOfReport(buf.data(), o.transferred, &none);
    *error = none.error;
    if (why) *why = none.what;
    return luns;
}

std::shared_ptr<LunBackend> makeIscsiLun(std::shared_ptr<IscsiSession> session, int lun) {
    return std::make_shared<IscsiLun>(std::move(session), lun);
}

// Logs in, lists the LUNs and attaches each one. A LUN that fails does not stop the rest; the
// first such error is returned and its text kept, so an error can come back with other LUNs
// attached. *nextTarget runs on between calls, and *out is set only once the LUNs were listed.
DWORD attachIscsiTarget(Stack& stack, int port, const IscsiTargetSpec& spec, bool claimed, UCHAR* nextTarget,
                        std::shared_ptr<IscsiSession>* out, std::string* failure) {
    auto session = std::make_shared<IscsiSession>(spec);
    if (DWORD e = session->login()) {
        if (failure) *failure = session->lastFailure();
        return e;
    }
    DWORD e = 0;
    std::string why;
    std::vector<int> luns = session->reportLuns(&e, &why);
    if (e) {
        if (failure) *failure = why;
        return e;
    }
    auto adapter = stack.adapter(port);
    for (int lun : luns) {
        // With the next id at 6 and the adapter's own at 7, two LUNs get 6 and 8.
        if (adapter && *nextTarget == adapter->initiatorId) ++*nextTarget;  // the adapter's own id
        LunSpec s;
        // The id is used up even if attaching fails below.
        s.target = (*nextTarget)++;
        s.claimed = claimed;
        s.backend = makeIscsiLun(session, lun);
        if (DWORD a = stack.attachLun(port, s)) {
            if (!e && failure) *failure = "LUN " + std::to_string(lun) + " not attached";
            e = e ? e : a;
        }
    }
    if (out) *out = session;
    return e;
}

void attachIscsiTargets(Stack& stack, pf::Context& ctx, pf::ProblemLines& problems) {
    const pf::Settings& s = ctx.settings();
    // One adapter serves all targets. It is added when the first target with a portal and a name
    // turns up, with that target's settings, and next keeps counting across targets so that their
    // ids on it do not collide.
    int port = -1;
    UCHAR next = 0;
    for (const std::string& name : s.subsections("iscsi")) {
        const std::string prefix = "iscsi." + name;
        IscsiTargetSpec spec;
        spec.portal = s.getString(prefix + ".portal");
        spec.targetName = s.getString(prefix + ".target");
        spec.initiatorName = s.getString(prefix + ".initiator");
        spec.user = s.getString(prefix + ".user");
        spec.secret = s.getString(prefix + ".secret");
        const std::string what = "iscsi target " + name + " (" + spec.portal + " " + spec.targetName + "): ";
        // An incomplete section is reported and skipped before an adapter is added, so settings
        // with no usable target add none.
        if (spec.portal.empty() || spec.targetName.empty()) {
            problems.add(what + "portal and target are needed");
            continue;
        }
        // Adds the standard iSCSI port when none is given: "nas" becomes "nas:3260". The text in
        // what was built earlier and shows the portal as it was set.
        if (spec.portal.find(':') == std::string::npos) spec.portal += ":3260";
        if (port < 0) {
            AdapterSpec a;
            a.busType = BusTypeiScsi;
            a.driver = "iscsiprt";
            std::string problem;
            port = stack.addAdapter(adapterFromSettings(s, prefix, a, &problem));
            if (!problem.empty()) problems.add(what + problem);
            // Without an adapter no later target could be attached either, so the whole walk ends
            // here, not just this target.
            if (port < 0) {
                problems.add(what + "not attached: the storage stack has no adapter left (" +
                             std::to_string(Stack::kMaxAdapters) + " at most)");
                return;
            }
        }
        std::string failure;
        // No session is asked back: the attached backends keep it alive. A target that fails is
        // reported, and the loop goes on to the next.
        if (DWORD e = attachIscsiTarget(stack, port, spec, s.getBool(prefix + ".claimed", true), &next, nullptr, &failure))
            problems.add(what + failure + " (error " + std::to_string(e) + ")");
    }
}

}  // namespace pf::win32::storage
