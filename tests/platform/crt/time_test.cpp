#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/crt/crt.h"
#include "platform/win32/windows.h"
#include "tests/support/fixtures.h"

namespace {

// Local time is the host's: the tests fix it to UTC.
class CrtTime : public vrktest::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
    }
};

// The virtual clock starts at 2026-01-05 09:00:00 UTC, a Monday.
constexpr time_t kStart = 1767603600;

TEST_F(CrtTime, TimeAndCalendarFieldsFollowThePlatformClock) {
    time_t t = 0;
    EXPECT_EQ(crt::time(&t), kStart);
    EXPECT_EQ(t, kStart);
    Sleep(5500);
    t = crt::time(nullptr);
    EXPECT_EQ(t, kStart + 5);
    struct tm* g = crt::gmtime(&t);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->tm_year, 126);
    EXPECT_EQ(g->tm_mon, 0);
    EXPECT_EQ(g->tm_mday, 5);
    EXPECT_EQ(g->tm_hour, 9);
    EXPECT_EQ(g->tm_sec, 5);
    EXPECT_EQ(g->tm_wday, 1);
    struct tm copy = *g;
    EXPECT_EQ(crt::mktime(&copy), t);
    EXPECT_STREQ(crt::asctime(g), "Mon Jan 05 09:00:05 2026\n");
    EXPECT_STREQ(crt::ctime(&t), "Mon Jan 05 09:00:05 2026\n");
    time_t before = -1;
    EXPECT_EQ(crt::localtime(&before), nullptr);
    EXPECT_EQ(sizeof(crt::clock()), 4u) << "clock_t is a 32-bit Windows long";
    int32_t c0 = crt::clock();
    Sleep(1500);
    EXPECT_EQ(crt::clock() - c0, 1500);
    EXPECT_DOUBLE_EQ(crt::difftime(t + 90, t), 90.0);
}

TEST_F(CrtTime, StrftimeWritesTheMsvcForms) {
    Sleep(3 * 3600 * 1000 + 7 * 1000);  // 12:00:07
    time_t t = crt::time(nullptr);
    struct tm lt = *crt::localtime(&t);
    char buf[80];
    auto fmt = [&](const char* f) {
        size_t n = crt::strftime(buf, sizeof buf, f, &lt);
        EXPECT_EQ(n, std::string(buf).size());
        return std::string(buf);
    };
    EXPECT_EQ(fmt("%m/%d/%Y  %I:%M  %p"), "01/05/2026  12:00  PM");
    EXPECT_EQ(fmt("%Y/%m/%d %H:%M:%S"), "2026/01/05 12:00:07");
    EXPECT_EQ(fmt("%c"), "01/05/26 12:00:07");
    EXPECT_EQ(fmt("%x %X"), "01/05/26 12:00:07");
    EXPECT_EQ(fmt("%#d.%#m.%y"), "5.1.26");
    EXPECT_EQ(fmt("%#x"), "Monday, January 05, 2026");
    EXPECT_EQ(fmt("%a %b %%"), "Mon Jan %");
    char tiny[5];
    EXPECT_EQ(crt::strftime(tiny, sizeof tiny, "%Y/%m", &lt), 0u);  // does not fit
}

}  // namespace
