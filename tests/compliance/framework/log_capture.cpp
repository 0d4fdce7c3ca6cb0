#include <regex>

#include "shell/log_buffer.h"
#include "tests/compliance/framework/framework_fixture.h"

namespace vrktest {

struct LogCapture::Impl {
    bool owned = false;
    int first = 0;  // the first line of the capture
};

LogCapture::LogCapture() : impl_(new Impl) {
    if (!g_pLogBuffer) {
        g_pLogBuffer = new CLogBuffer();
        impl_->owned = true;
    }
    impl_->first = g_pLogBuffer->GetLineCount();
}

LogCapture::~LogCapture() {
    if (impl_->owned) {
        delete g_pLogBuffer;
        g_pLogBuffer = nullptr;
    }
    delete impl_;
}

std::vector<std::string> LogCapture::rawLines() const {
    std::vector<std::string> out;
    const int n = g_pLogBuffer->GetLineCount();
    for (int i = impl_->first; i < n; ++i) out.push_back(g_pLogBuffer->GetLine(i).str());
    return out;
}

std::vector<std::string> LogCapture::lines() const {
    static const std::regex kStamp(R"(^(\n?)\d\d/\d\d/\d\d \d\d:\d\d:\d\d - )");
    std::vector<std::string> out;
    for (const auto& l : rawLines())
        out.push_back(std::regex_replace(l, kStamp, "$1", std::regex_constants::format_first_only));
    return out;
}

void LogCapture::clear() { impl_->first = g_pLogBuffer->GetLineCount(); }

}  // namespace vrktest
