#include "log/log_buffer.h"
#include "tests/compliance/framework/framework_fixture.h"
#include "tests/device/device_fixture.h"

namespace vrktest {

struct LogCapture::Impl {
    bool owned = false;
    // The first line of the capture, and the lines the buffer had dropped then: a long run trims the
    // buffer's front, and the capture goes on from the lines still held.
    int first = 0;
    LONGLONG dropped = 0;

    void start() {
        first = g_pLogBuffer->GetLineCount();
        int at = 0;
        CString line;
        dropped = 0;
        g_pLogBuffer->GetLineFollowingTrims(at, dropped, line);
    }
};

LogCapture::LogCapture() : impl_(new Impl) {
    if (!g_pLogBuffer) {
        g_pLogBuffer = new CLogBuffer();
        impl_->owned = true;
    }
    impl_->start();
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
    int at = impl_->first;
    LONGLONG dropped = impl_->dropped;
    CString line;
    for (; g_pLogBuffer->GetLineFollowingTrims(at, dropped, line); ++at) out.push_back(line.str());
    return out;
}

namespace {
// A line without the time stamp it starts with (after a first "\n" that stays).
std::string withoutStamp(const std::string& line) {
    const size_t at = !line.empty() && line[0] == '\n' ? 1 : 0;
    if (!devicetest::stampAt(line, at)) return line;
    return line.substr(0, at) + line.substr(at + devicetest::kStampLength);
}
}  // namespace

std::vector<std::string> LogCapture::lines() const {
    std::vector<std::string> out;
    for (const auto& l : rawLines()) out.push_back(withoutStamp(l));
    return out;
}

void LogCapture::clear() { impl_->start(); }

}  // namespace vrktest
