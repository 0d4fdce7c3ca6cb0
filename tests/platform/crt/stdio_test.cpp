#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/crt/crt.h"
#include "platform/win32/windows.h"
#include "tests/support/fixtures.h"

namespace {

class CrtStdio : public vrktest::PlatformFixture {
protected:
    std::string readText(const char* path, const char* mode = "r") {
        FILE* f = crt::fopen(path, mode);
        EXPECT_NE(f, nullptr);
        if (!f) return "";
        std::string out;
        int c;
        while ((c = crt::fgetc(f)) != EOF) out += static_cast<char>(c);
        EXPECT_TRUE(crt::feof(f));
        crt::fclose(f);
        return out;
    }
};

TEST_F(CrtStdio, TextModeRoundTrip) {
    FILE* f = crt::fopen("C:\\Logs.txt", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_GE(crt::fputs("first line\nsecond\n", f), 0);
    EXPECT_EQ(crt::fputc('\n', f), '\n');
    const char raw[] = "tail";
    EXPECT_EQ(crt::fwrite(raw, 1, 4, f), 4u);
    EXPECT_EQ(crt::fclose(f), 0);
    EXPECT_EQ(tmp().read("Logs.txt"), "first line\r\nsecond\r\n\r\ntail");

    f = crt::fopen("c:/LOGS.TXT", "rt");
    ASSERT_NE(f, nullptr);
    char line[64];
    ASSERT_NE(crt::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "first line\n");
    EXPECT_EQ(crt::ftell(f), 12);  // bytes of the file, "\r\n" counted twice
    ASSERT_NE(crt::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "second\n");
    ASSERT_NE(crt::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "\n");
    ASSERT_NE(crt::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "tail");
    EXPECT_EQ(crt::fgets(line, sizeof line, f), nullptr);
    EXPECT_TRUE(crt::feof(f));
    EXPECT_EQ(crt::fseek(f, 12, SEEK_SET), 0);
    ASSERT_NE(crt::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "second\n");
    crt::rewind(f);
    EXPECT_EQ(crt::fgetc(f), 'f');
    crt::fclose(f);

    // Binary mode keeps the bytes as they are.
    EXPECT_EQ(readText("C:\\Logs.txt", "rb"), "first line\r\nsecond\r\n\r\ntail");
    f = crt::fopen("C:\\bin.dat", "wb");
    crt::fputs("a\nb", f);
    crt::fclose(f);
    EXPECT_EQ(tmp().read("bin.dat"), "a\nb");
}

TEST_F(CrtStdio, TextReadsEndAtCtrlZAndKeepLoneCarriageReturns) {
    tmp().write("z.txt", std::string("x\r\ny\x1Az\r\n"));
    EXPECT_EQ(readText("C:\\z.txt"), "x\ny");
    EXPECT_EQ(readText("C:\\z.txt", "rb"), std::string("x\r\ny\x1Az\r\n"));
    tmp().write("cr.txt", "a\rb\r\r\nc\r");
    EXPECT_EQ(readText("C:\\cr.txt"), "a\rb\r\nc\r");
    // A "\r\n" split by the read-ahead is still one line end.
    std::string big(4095, 'q');
    tmp().write("big.txt", big + "\r\nend");
    EXPECT_EQ(readText("C:\\big.txt"), big + "\nend");
    // Reading a block at once.
    FILE* f = crt::fopen("C:\\big.txt", "r");
    std::string all(5000, '\0');
    size_t n = crt::fread(all.data(), 1, all.size(), f);
    EXPECT_EQ(n, big.size() + 4);
    EXPECT_EQ(all.substr(4090, 9), "qqqqq\nend");
    EXPECT_EQ(crt::ftell(f), static_cast<int32_t>(big.size() + 5));
    crt::fclose(f);
}

TEST_F(CrtStdio, AppendModesAndReadWriteStreams) {
    FILE* f = crt::fopen("C:\\a.txt", "a");
    crt::fputs("one\n", f);
    crt::fclose(f);
    f = crt::fopen("C:\\a.txt", "a");
    crt::fputs("two\n", f);
    crt::fclose(f);
    EXPECT_EQ(tmp().read("a.txt"), "one\r\ntwo\r\n");
    // "a+" drops a Ctrl-Z that ends the file.
    tmp().write("e.txt", "old\r\n\x1A");
    f = crt::fopen("C:\\e.txt", "a+");
    ASSERT_NE(f, nullptr);
    crt::fputs("new\n", f);
    crt::fclose(f);
    EXPECT_EQ(tmp().read("e.txt"), "old\r\nnew\r\n");

    f = crt::fopen("C:\\rw.txt", "w+");
    crt::fputs("abc\ndef\n", f);
    EXPECT_EQ(crt::ftell(f), 10);
    EXPECT_EQ(crt::fseek(f, 0, SEEK_SET), 0);
    char line[16];
    crt::fgets(line, sizeof line, f);
    EXPECT_STREQ(line, "abc\n");
    EXPECT_EQ(crt::fseek(f, 0, SEEK_CUR), 0);
    crt::fputs("XY", f);
    crt::fclose(f);
    EXPECT_EQ(tmp().read("rw.txt"), "abc\r\nXYf\r\n");
}

TEST_F(CrtStdio, OpensFollowSharingAndReportErrno) {
    errno = 0;
    EXPECT_EQ(crt::fopen("C:\\missing.txt", "r"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(crt::fopen("C:\\x.txt", "q"), nullptr);
    EXPECT_EQ(errno, EINVAL);
    tmp().write("held.txt", "h");
    HANDLE h = CreateFileA("C:\\held.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(crt::fopen("C:\\held.txt", "r"), nullptr);
    EXPECT_EQ(errno, EACCES);
    CloseHandle(h);
    FILE* f = crt::fopen("C:\\held.txt", "r");
    ASSERT_NE(f, nullptr);
    // The run-time shares reading and writing: a second stream opens.
    FILE* g = crt::fopen("C:\\held.txt", "a");
    EXPECT_NE(g, nullptr);
    crt::fclose(g);
    crt::fclose(f);
    EXPECT_EQ(crt::fopen("C:\\held.txt", "wx"), nullptr);
    EXPECT_EQ(errno, EEXIST);

    tmp().write("other.txt", "o");
    EXPECT_EQ(crt::rename("C:\\held.txt", "C:\\other.txt"), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(crt::rename("C:\\held.txt", "C:\\moved.txt"), 0);
    EXPECT_EQ(tmp().read("moved.txt"), "h");
    EXPECT_EQ(crt::remove("C:\\moved.txt"), 0);
    EXPECT_EQ(crt::remove("C:\\moved.txt"), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(CrtStdio, AStreamOverAWindowsHandle) {
    HANDLE h = CreateFileA("C:\\h.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    FILE* f = crt::fopenHandle(h, "w");
    ASSERT_NE(f, nullptr);
    crt::fputs("via handle\n", f);
    EXPECT_EQ(crt::fclose(f), 0);  // closes the handle too
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(tmp().read("h.txt"), "via handle\r\n");
}

}  // namespace
