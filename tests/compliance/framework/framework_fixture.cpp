/*
 * Builds each test's surroundings in order: the platform context, the log capture, then the
 * tester's state, which lives in a shared sim_state() and so has to be reset between tests. The
 * text searches go through lines(), so they see no time stamps and nothing from before the last
 * clear().
 */
#include "tests/compliance/framework/framework_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/afx/core/afx.h"
#include "platform/crt/rand.h"
#include "platform/win32/virtual_memory.h"

namespace vrktest {

std::string LogCapture::text() const {
    std::string all;
    for (const auto& l : lines()) all += l;
    return all;
}

int LogCapture::count(const std::string& piece) const {
    int n = 0;
    // A line holding the piece twice still counts once.
    for (const auto& l : lines())
        if (l.find(piece) != std::string::npos) ++n;
    return n;
}

void freshTester() {
    stop_timer();
    SimCardState& s = sim_state();
    // The card's buffers are committed pages: decommitted and committed again they are zero pages,
    // at the cost of the pages the last user wrote; the pages nobody touched cost nothing.
    for (ui8* base : {s.wrt_base, s.rd_base}) {
        // Decommitting keeps the address range reserved, so the commit can ask for the same base
        // and pointers to the buffers stay valid.
        if (!VirtualFree(base, ZEDAZ_BUFFER_SIZE, MEM_DECOMMIT) ||
            VirtualAlloc(base, ZEDAZ_BUFFER_SIZE, MEM_COMMIT, PAGE_READWRITE) != base) {
            std::fprintf(stderr, "freshTester: the tester's buffers cannot be renewed (error %lu)\n",
                         static_cast<unsigned long>(GetLastError()));
            std::abort();
        }
    }
    std::memset(s.sense_buf, 0, ZEDAZ_SENSE_SIZE);
    s.fill_buf = 0;
    s.oneshot_len = 0;
    s.oneshot_dir = 0;
    std::memset(s.last_cdb, 0, sizeof s.last_cdb);
    s.timer->countUp = true;
    s.timer->set(0);
    crt::srand(1);
    sim_init();
}

void FrameworkFixture::SetUp() {
    PlatformFixture::SetUp();
    log_ = std::make_unique<LogCapture>();
    freshTester();
}

void FrameworkFixture::TearDown() {
    stop_timer();
    log_.reset();
    PlatformFixture::TearDown();
}

void FrameworkFixture::expectScriptError(const std::function<void()>& fn, const std::string& prototype) {
    // Without this, a prototype logged by an earlier call would satisfy the check below.
    log().clear();
    bool raised = false;
    try {
        fn();
    } catch (CUserException* e) {
        // MFC exceptions are thrown by pointer, so the catcher has to release them.
        e->Delete();
        raised = true;
    }
    EXPECT_TRUE(raised) << "no user exception for " << prototype;
    EXPECT_TRUE(log().contains(prototype)) << "log: " << log().text();
}

}  // namespace vrktest
