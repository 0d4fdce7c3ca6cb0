// The tape every test of the programs' layers against tgtd stands on: a private daemon (tgtd.h)
// with one blank tape target, and a storage stack of the test's own with that target logged in on
// an iSCSI adapter.
//
//     class MyPeer : public peer::TapePeerFixture {
//     protected:
//         MyPeer() : TapePeerFixture("iqn.2024-01.org.vrk:my-tape") {}
//         void SetUp() override {
//             TapePeerFixture::SetUp();
//             attachTarget();   // stack and session, installed as the current stack
//         }
//     };
#pragma once

#include <memory>
#include <string>

#include "platform/win32/storage/iscsi/iscsi_backend.h"
#include "platform/win32/storage/stack.h"
#include "tests/peer/tgtd.h"
#include "tests/support/fixtures.h"

namespace peer {

// The size of the blank tape of the target, in megabytes.
constexpr int kTapeMb = 16;

// Starts a daemon in `folder` with target 1 `iqn`, a blank tape as its LUN 1; fails the test (and
// returns null) when it cannot, tgtd missing included: the test set-up installs it.
std::unique_ptr<Tgtd> StartTapeTarget(const std::string& folder, const std::string& iqn);

// A storage stack with one iSCSI adapter, the target's LUNs attached to it and logged in (the
// session in *session), installed as the current stack; null (the test failed) when the target
// could not be attached.
std::shared_ptr<pf::win32::storage::Stack> AttachTapeTarget(const Tgtd& tgtd, const std::string& iqn,
                                                            std::shared_ptr<pf::win32::storage::IscsiSession>* session);

// A platform context on the real clock (the daemon answers in real time), the daemon with its
// target started by SetUp, everything torn down by TearDown (the daemon must be gone by then).
class TapePeerFixture : public vrktest::PlatformFixture {
protected:
    explicit TapePeerFixture(std::string iqn) : PlatformFixture(pf::ClockMode::Real), iqn_(std::move(iqn)) {}
    void SetUp() override;
    void TearDown() override;
    // The stack with the target on it, as AttachTapeTarget makes it.
    void attachTarget();

    const std::string& iqn() const { return iqn_; }

    std::unique_ptr<Tgtd> tgtd;
    std::shared_ptr<pf::win32::storage::Stack> stack;
    std::shared_ptr<pf::win32::storage::IscsiSession> session;

private:
    std::string iqn_;
};

}  // namespace peer
