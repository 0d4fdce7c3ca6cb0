#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/crt/crt.h"
#include "platform/win32/windows.h"
#include "tests/support/fixtures.h"

namespace {

class CrtDirect : public vrktest::PlatformFixture {};

TEST_F(CrtDirect, FoldersAccessAndCurrentFolder) {
    EXPECT_EQ(_mkdir("C:\\KXLogs"), 0);
    EXPECT_EQ(_mkdir("C:\\KXLogs"), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(_mkdir("C:\\no\\deeper"), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(_access("C:\\KXLogs", 0), 0);
    EXPECT_EQ(_access("C:\\nothing", 0), -1);
    EXPECT_EQ(errno, ENOENT);
    tmp().write("ro.txt", "r");
    SetFileAttributesA("C:\\ro.txt", FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(_access("C:\\ro.txt", 4), 0);
    EXPECT_EQ(_access("C:\\ro.txt", 2), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(_access("C:\\ro.txt", 1), -1);
    EXPECT_EQ(errno, EINVAL);
    SetFileAttributesA("C:\\ro.txt", FILE_ATTRIBUTE_NORMAL);

    char saved[512];
    ASSERT_NE(_getcwd(saved, sizeof saved), nullptr);
    EXPECT_EQ(_chdir("c:\\kxlogs"), 0);
    char cwd[512];
    EXPECT_STREQ(_getcwd(cwd, sizeof cwd), tmp().file("KXLogs").c_str());
    EXPECT_EQ(_getcwd(cwd, 3), nullptr);
    EXPECT_EQ(errno, ERANGE);
    std::unique_ptr<char, decltype(&std::free)> owned(_getcwd(nullptr, 0), &std::free);
    EXPECT_STREQ(owned.get(), tmp().file("KXLogs").c_str());
    EXPECT_EQ(_chdir(saved), 0);
    tmp().write("KXLogs/f", "");
    EXPECT_EQ(_rmdir("C:\\KXLogs"), -1);
    EXPECT_EQ(errno, ENOTEMPTY);
    EXPECT_EQ(_unlink("C:\\KXLogs\\f"), 0);
    EXPECT_EQ(_rmdir("C:\\KXLogs"), 0);
}

TEST_F(CrtDirect, FindFirstAndNext) {
    tmp().write("one.ini", "12345");
    tmp().write("Two.INI", "");
    tmp().write("three.txt", "");
    struct _finddata_t d;
    intptr_t h = _findfirst("C:\\*.ini", &d);
    ASSERT_NE(h, -1);
    std::vector<std::string> names{d.name};
    EXPECT_EQ(d.size, 5u);
    EXPECT_EQ(d.attrib & _A_SUBDIR, 0u);
    EXPECT_GT(d.time_write, 0);
    while (_findnext(h, &d) == 0) names.push_back(d.name);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(_findclose(h), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"one.ini", "Two.INI"}));
    EXPECT_EQ(_findfirst("C:\\*.none", &d), -1);
    EXPECT_EQ(errno, ENOENT);
}

class ScriptedKeys : public crt::KeySource {
public:
    explicit ScriptedKeys(std::string k) : keys_(std::move(k)) {}
    bool keyPending() override { return !keys_.empty(); }
    int readKey() override {
        int k = static_cast<unsigned char>(keys_.front());
        keys_.erase(0, 1);
        return k;
    }

private:
    std::string keys_;
};

TEST_F(CrtDirect, ConsoleKeysComeFromTheContextsKeySource) {
    // No console: nothing is pending, and a read answers Enter at once.
    EXPECT_EQ(_kbhit(), 0);
    EXPECT_EQ(_getch(), '\r');
    crt::setKeySource(std::make_shared<ScriptedKeys>("yq"));
    EXPECT_EQ(_kbhit(), 1);
    EXPECT_EQ(_getch(), 'y');
    EXPECT_EQ(_ungetch('n'), 'n');
    EXPECT_EQ(_ungetch('m'), EOF);
    EXPECT_EQ(_getch(), 'n');
    EXPECT_EQ(_getch(), 'q');
    EXPECT_EQ(_kbhit(), 0);
}

}  // namespace
