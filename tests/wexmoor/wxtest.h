// A Wexmoor test: a private platform context with a console model, the program's state reset,
// a log file in the test's folder, and the end of the process turned into an exception.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/console.h"
#include "tests/support/fixtures.h"
#include "tests/wexmoor/wrapped_text.h"
#include "wexmoor/entry.h"
#include "wexmoor/errors.h"
#include "wexmoor/msgfile.h"
#include "wexmoor/output.h"
#include "wexmoor/port.h"
#include "wexmoor/wxstate.h"

namespace wxtest {

struct Exit {
    int code;
};

inline void throwExit(int code) { throw Exit{code}; }

class WexmoorTest : public vrktest::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        start();
    }
    void TearDown() override {
        wx_reset();
        PlatformFixture::TearDown();
    }
    // Rebuilds the context with more settings and starts the program's state again.
    void restart(const std::string& settings) {
        wx_reset();
        useSettings(settings);
        start();
    }
    void start() {
        wx_reset();
        pf::win32::console::attachModel(80, 25);
        wx.exit_hook = throwExit;
        wx.errname = WX_PROGNAME;
        port_os_version(&wx.os);
        log_set_name(logPath().c_str());
        log_open();
    }

    std::string logPath() { return tmp().file("test.log"); }
    std::string logText() { return tmp().read("test.log"); }
    // Whether the log holds the text, undoing only the wrapping of error texts (wrapped_text.h).
    bool logged(const std::string& text) { return holdsWrapped(logText(), text); }

    // The exit code the call ends the program with, or -1 when it returns.
    int exitCode(const std::function<void()>& f) {
        try {
            f();
        } catch (const Exit& e) {
            return e.code;
        }
        return -1;
    }

    // A message file holding the version entry and `body`.
    std::string messageFile(const std::string& body, const std::string& name = "Wexmoor.msg") {
        tmp().write(name, "20 \"1.08.24\"\n" + body);
        return tmp().file(name);
    }
    void loadMessages(const std::string& body) { msgfile_load(messageFile(body).c_str()); }
    void loadShippedMessages() { msgfile_load((vrktest::sourceRoot() + "/data/Wexmoor.msg").c_str()); }
};

// A mutable argument vector.
class Args {
public:
    Args(std::initializer_list<std::string> words) : words_(words) {
        for (auto& w : words_) ptrs_.push_back(w.data());
        ptrs_.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(words_.size()); }
    char** argv() { return ptrs_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> ptrs_;
};

}  // namespace wxtest
