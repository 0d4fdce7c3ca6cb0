/*
 * Checks that ShellExecuteA hands addresses and files to the opener program named in the settings.
 * The fixture writes small shell scripts as openers; they append their arguments to opened.log,
 * which the tests compare with what should have been passed. The result is checked as a number,
 * above 32 for success and an error value otherwise.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/win32/windows.h"
#include "tests/support/fixtures.h"

namespace {

// The desktop opener is a script that records its arguments, one per line.
class Win32Shell : public vrktest::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        makeScript("opener.sh", 0);
        makeScript("failing.sh", 3);
        useSettings("desktop.opener = \"" + tmp().file("opener.sh") + "\" --new-window\n");
    }
    // The exit status is a parameter so that a script can record its arguments and still report
    // failure.
    void makeScript(const std::string& name, int status) {
        tmp().write(name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + tmp().file("opened.log") +
                              "'; done\nexit " + std::to_string(status) + "\n");
        ::chmod(tmp().file(name).c_str(), 0755);
    }
    // A missing log reads as empty, which here means that no opener has run.
    std::string opened() { return std::filesystem::exists(tmp().file("opened.log")) ? tmp().read("opened.log") : ""; }
    static INT_PTR code(HINSTANCE h) { return reinterpret_cast<INT_PTR>(h); }
};

TEST_F(Win32Shell, OpensAddressesAndFilesWithTheDesktopOpener) {
    HWND owner = FindWindowA(nullptr, "Microsoft Internet Explorer");
    EXPECT_EQ(owner, nullptr);
    EXPECT_GT(code(ShellExecuteA(owner, "open", "http://intranet.example/zentoro/", nullptr, nullptr, SW_SHOWNORMAL)),
              32);
    EXPECT_EQ(opened(), "--new-window\nhttp://intranet.example/zentoro/\n");

    ASSERT_TRUE(CreateDirectoryA("C:\\KXLogs", nullptr));
    tmp().write("KXLogs/HBAZedaz.log", "log");
    // The scripts append, so the log of the first call has to go before the next one is checked.
    std::filesystem::remove(tmp().file("opened.log"));
    // The path is given in lower case, yet the opener must get the spelling that the file has on
    // disk.
    EXPECT_GT(code(ShellExecuteA(nullptr, "open", "c:\\kxlogs\\hbazedaz.log", nullptr, nullptr, SW_SHOWNORMAL)), 32);
    // A file is handed over by its absolute host path.
    EXPECT_EQ(opened(), "--new-window\n" + tmp().file("KXLogs/HBAZedaz.log") + "\n");
}

TEST_F(Win32Shell, ArgumentsAreNeverSeenByAShell) {
    std::string marker = tmp().file("pwned");
    std::string address = "http://x.example/?a=1;touch " + marker + "&b=$(touch " + marker + ")";
    EXPECT_GT(code(ShellExecuteA(nullptr, nullptr, address.c_str(), nullptr, nullptr, SW_SHOW)), 32);
    // The whole address arrives as one argument, on one line; a shell would have split it at the
    // semicolon and run touch.
    EXPECT_EQ(opened(), "--new-window\n" + address + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(Win32Shell, FailuresGiveWindowsErrorValuesBelow33) {
    EXPECT_EQ(code(ShellExecuteA(nullptr, "open", "C:\\missing.log", nullptr, nullptr, SW_SHOWNORMAL)), SE_ERR_FNF);
    EXPECT_EQ(opened(), "");  // the opener never ran
    EXPECT_EQ(code(ShellExecuteA(nullptr, "print", "http://x.example/", nullptr, nullptr, SW_SHOWNORMAL)), SE_ERR_NOASSOC);
    useSettings("desktop.opener = " + tmp().file("failing.sh") + "\n");
    EXPECT_EQ(code(ShellExecuteA(nullptr, "open", "http://x.example/", nullptr, nullptr, SW_SHOWNORMAL)), SE_ERR_NOASSOC);
    // The opener did run, and its exit status of 3 made the call fail. The log holds this line
    // alone, so the refused "print" started nothing either.
    EXPECT_EQ(opened(), "http://x.example/\n");
    useSettings("desktop.opener = " + tmp().file("no-such-opener") + "\n");
    EXPECT_EQ(code(ShellExecuteA(nullptr, "open", "http://x.example/", nullptr, nullptr, SW_SHOWNORMAL)), SE_ERR_NOASSOC);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_ASSOCIATION));
}

}  // namespace
