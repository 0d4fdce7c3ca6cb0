/*
 * Starts a tgtd daemon with one blank tape, attaches it to a new storage stack and takes both down
 * after the test. SetUp starts just the daemon; a test calls attachTarget when it wants the login,
 * or first changes the daemon and installs a stack from settings. Failures are reported to gtest
 * where they happen and come back as null, which the fixture asserts on.
 */
#include "tests/peer/tape_peer.h"

#include <gtest/gtest.h>

#include "platform/win32/storage/storage.h"

namespace peer {

using namespace pf::win32::storage;

std::unique_ptr<Tgtd> StartTapeTarget(const std::string& folder, const std::string& iqn) {
    const std::string why = Tgtd::unavailableReason();
    if (!why.empty()) {
        ADD_FAILURE() << "tgtd cannot run: " << why << "; scripts/setup installs it";
        return nullptr;
    }
    auto tgtd = std::make_unique<Tgtd>(folder);
    std::string error;
    if (!tgtd->start(&error) || !tgtd->addTapeTarget(1, iqn, kTapeMb, &error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    return tgtd;
}

std::shared_ptr<Stack> AttachTapeTarget(const Tgtd& tgtd, const std::string& iqn,
                                        std::shared_ptr<IscsiSession>* session) {
    auto stack = Stack::create();
    AdapterSpec a;
    a.busType = BusTypeiScsi;
    const int port = stack->addAdapter(a);
    UCHAR next = 0;
    std::string failure;
    const DWORD error =
        attachIscsiTarget(*stack, port, {tgtd.portal(), iqn, {}, {}, {}}, true, &next, session, &failure);
    if (error != 0) {
        ADD_FAILURE() << "the target " << iqn << " was not attached: " << failure << " (error " << error << ")";
        return nullptr;
    }
    install(stack);
    return stack;
}

void TapePeerFixture::SetUp() {
    PlatformFixture::SetUp();
    tgtd = StartTapeTarget(tmp().path(), iqn_);
    ASSERT_TRUE(tgtd);
}

void TapePeerFixture::attachTarget() {
    ASSERT_TRUE(tgtd);
    stack = AttachTapeTarget(*tgtd, iqn_, &session);
    ASSERT_TRUE(stack);
}

void TapePeerFixture::TearDown() {
    // The installed reference, the session and the stack go before the daemon is stopped, so that
    // the logout still finds a daemon to answer it.
    pf::win32::storage::install(nullptr);
    session.reset();
    stack.reset();  // logs out
    if (tgtd) {
        EXPECT_TRUE(tgtd->stop()) << "tgtd is still running";
    }
    tgtd.reset();
    PlatformFixture::TearDown();
}

}  // namespace peer
