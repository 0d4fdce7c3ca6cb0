#include "tests/compliance/framework/framework_fixture.h"

#include "platform/afx/core/afx.h"

namespace vrktest {

std::string LogCapture::text() const {
    std::string all;
    for (const auto& l : lines()) all += l;
    return all;
}

int LogCapture::count(const std::string& piece) const {
    int n = 0;
    for (const auto& l : lines())
        if (l.find(piece) != std::string::npos) ++n;
    return n;
}

void FrameworkFixture::SetUp() {
    PlatformFixture::SetUp();
    log_ = std::make_unique<LogCapture>();
    sim_init();
    sim_state().fill_buf = 0;
    stop_timer();
}

void FrameworkFixture::TearDown() {
    stop_timer();
    log_.reset();
    PlatformFixture::TearDown();
}

void FrameworkFixture::expectScriptError(const std::function<void()>& fn, const std::string& prototype) {
    log().clear();
    bool raised = false;
    try {
        fn();
    } catch (CUserException* e) {
        e->Delete();
        raised = true;
    }
    EXPECT_TRUE(raised) << "no user exception for " << prototype;
    EXPECT_TRUE(log().contains(prototype)) << "log: " << log().text();
}

}  // namespace vrktest
