#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/crt/crt.h"

namespace {

TEST(CrtRand, FollowsTheMsvcSequencePerThread) {
    // Each check runs on a fresh thread: the state is per thread, and starts at 1.
    std::thread([] {
        EXPECT_EQ(crt::rand(), 41);
        EXPECT_EQ(crt::rand(), 18467);
        EXPECT_EQ(crt::rand(), 6334);
        crt::srand(0);
        EXPECT_EQ(crt::rand(), 38);
        EXPECT_EQ(crt::rand(), 7719);
        crt::srand(1);
        EXPECT_EQ(crt::rand(), 41);
        crt::srand(1);
        std::thread([] { EXPECT_EQ(crt::rand(), 41); }).join();  // another thread: untouched by ours
        for (int i = 0; i < 1000; ++i) {
            int r = crt::rand();
            ASSERT_GE(r, 0);
            ASSERT_LE(r, crt::kRandMax);
        }
    }).join();
}

TEST(CrtRand, WordsAreTheDrawsOfRandHighByteFirst) {
    // Counts below, at and around the generator's groups of draws, from several states.
    for (unsigned seed : {0u, 1u, 9u, 0xFFFFFFFFu}) {
        for (size_t count : {0, 1, 7, 8, 9, 15, 16, 17, 1000, 32768}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << count << " words");
            crt::srand(seed);
            std::vector<unsigned char> expected(2 * count + 3, 0xEE);
            for (size_t i = 0; i < count; ++i) {
                const int r = crt::rand();
                expected[2 * i] = static_cast<unsigned char>(r >> 8);
                expected[2 * i + 1] = static_cast<unsigned char>(r & 0xFF);
            }
            const int after = crt::rand();
            crt::srand(seed);
            std::vector<unsigned char> words(2 * count + 3, 0xEE);
            crt::randWords(words.data(), count);
            ASSERT_EQ(words, expected);     // and nothing written past the words
            EXPECT_EQ(crt::rand(), after);  // the state moved on by as many draws
        }
    }
    // A thread that never seeded starts from state 1.
    std::thread([] {
        unsigned char w[2] = {};
        crt::randWords(w, 1);
        EXPECT_EQ(w[0], 0x00);
        EXPECT_EQ(w[1], 41);
    }).join();
}

TEST(CrtRand, BytesAreTheLowBytesOfTheDrawsOfRand) {
    // Counts below, at and around one and two of the generator's groups of draws, from several states.
    for (unsigned seed : {0u, 1u, 9u, 0xFFFFFFFFu}) {
        for (size_t count : {0, 1, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33, 1000, 65531}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << count << " bytes");
            crt::srand(seed);
            std::vector<unsigned char> expected(count + 3, 0xEE);
            for (size_t i = 0; i < count; ++i) expected[i] = static_cast<unsigned char>(crt::rand() % 256);
            const int after = crt::rand();
            crt::srand(seed);
            std::vector<unsigned char> bytes(count + 3, 0xEE);
            crt::randBytes(bytes.data(), count);
            ASSERT_EQ(bytes, expected);     // and nothing written past the bytes
            EXPECT_EQ(crt::rand(), after);  // the state moved on by as many draws
        }
    }
    // Draws in bulk and one at a time follow one sequence, whatever their order.
    crt::srand(5);
    std::vector<unsigned char> mixed(40);
    crt::randBytes(mixed.data(), 13);
    mixed[13] = static_cast<unsigned char>(crt::rand());
    crt::randBytes(mixed.data() + 14, 26);
    crt::srand(5);
    for (size_t i = 0; i < mixed.size(); ++i) EXPECT_EQ(mixed[i], crt::rand() & 0xFF) << i;
    // A thread that never seeded starts from state 1.
    std::thread([] {
        unsigned char b[1] = {};
        crt::randBytes(b, 1);
        EXPECT_EQ(b[0], 41);
    }).join();
}

struct LongCase {
    const char* text;
    int base;
    int32_t value;
    int consumed;  // characters taken
    int error;     // errno afterwards (0: untouched)
};

void PrintTo(const LongCase& c, std::ostream* os) { *os << "'" << c.text << "' base " << c.base; }

class CrtStrtol : public ::testing::TestWithParam<LongCase> {};

TEST_P(CrtStrtol, Reads32BitLongs) {
    const LongCase& c = GetParam();
    errno = 0;
    char* end = nullptr;
    EXPECT_EQ(crt::strtol(c.text, &end, c.base), c.value);
    EXPECT_EQ(end - c.text, c.consumed);
    EXPECT_EQ(errno, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CrtStrtol,
    ::testing::Values(LongCase{"0x1F", 0, 31, 4, 0}, LongCase{"017", 0, 15, 3, 0}, LongCase{"17", 0, 17, 2, 0},
                      LongCase{"  -42xyz", 10, -42, 5, 0}, LongCase{"+7", 10, 7, 2, 0},
                      LongCase{"ff", 16, 255, 2, 0}, LongCase{"0XfF", 16, 255, 4, 0},
                      LongCase{"0x", 16, 0, 1, 0},  // the "0" is the number
                      LongCase{"08", 0, 0, 1, 0},   // octal stops at 8
                      LongCase{"", 10, 0, 0, 0}, LongCase{"-", 10, 0, 0, 0}, LongCase{"z", 36, 35, 1, 0},
                      LongCase{"2147483647", 10, INT32_MAX, 10, 0},
                      LongCase{"2147483648", 10, INT32_MAX, 10, ERANGE},
                      LongCase{"-2147483648", 10, INT32_MIN, 11, 0},
                      LongCase{"-2147483649", 10, INT32_MIN, 11, ERANGE},
                      LongCase{"0x7FFFFFFF00", 0, INT32_MAX, 12, ERANGE}, LongCase{"12", 1, 0, 0, EINVAL}));

TEST(CrtConvert, UnsignedAtoiAtolAtof) {
    errno = 0;
    EXPECT_EQ(crt::strtoul("-1", nullptr, 10), 4294967295u);
    EXPECT_EQ(crt::strtoul("4294967295", nullptr, 10), 4294967295u);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(crt::strtoul("0xFFFFFFFF", nullptr, 0), 0xFFFFFFFFu);
    EXPECT_EQ(crt::strtoul("4294967296", nullptr, 10), 4294967295u);
    EXPECT_EQ(errno, ERANGE);
    errno = 0;
    EXPECT_EQ(crt::strtoul("-4294967296", nullptr, 10), 4294967295u);
    EXPECT_EQ(errno, ERANGE);
    EXPECT_EQ(crt::strtoul("", nullptr, 16), 0u);  // an empty text is 0
    EXPECT_EQ(crt::_strtoui64("18446744073709551615", nullptr, 10), UINT64_MAX);
    EXPECT_EQ(crt::_strtoi64("-9223372036854775808", nullptr, 10), INT64_MIN);

    EXPECT_EQ(crt::atoi("123abc"), 123);
    EXPECT_EQ(crt::atoi("  -77"), -77);
    EXPECT_EQ(crt::atoi("99999999999"), INT32_MAX);
    EXPECT_EQ(crt::atoi("x"), 0);
    EXPECT_EQ(crt::atol("-2147483648"), INT32_MIN);
    EXPECT_EQ(crt::_atoi64("12345678901"), 12345678901LL);
    EXPECT_DOUBLE_EQ(crt::atof("3.25"), 3.25);
    EXPECT_DOUBLE_EQ(crt::atof(" -0.5x"), -0.5);
    EXPECT_DOUBLE_EQ(crt::atof("1.5e3"), 1500.0);
    char* end = nullptr;
    EXPECT_DOUBLE_EQ(crt::strtod("12.5%", &end), 12.5);
    EXPECT_STREQ(end, "%");
}

TEST(CrtConvert, IntegersToTextAndCaseInsensitiveStrings) {
    char buf[72];
    EXPECT_STREQ(_itoa(-255, buf, 10), "-255");
    EXPECT_STREQ(_itoa(-1, buf, 16), "ffffffff");  // other radices show the bits
    EXPECT_STREQ(_ltoa(255, buf, 2), "11111111");
    EXPECT_STREQ(_ultoa(4294967295u, buf, 10), "4294967295");
    EXPECT_STREQ(_i64toa(INT64_MIN, buf, 10), "-9223372036854775808");
    EXPECT_STREQ(_ui64toa(0xABCull, buf, 16), "abc");
    EXPECT_STREQ(_itoa(0, buf, 10), "0");

    EXPECT_EQ(_stricmp("Kestrelix.EXE", "kestrelix.exe"), 0);
    EXPECT_LT(_stricmp("a", "B"), 0);
    EXPECT_LT(_stricmp("_", "A"), 0);  // compared in lower case, as MSVC does
    EXPECT_GT(_stricmp("abc", "ab"), 0);
    EXPECT_EQ(_strnicmp("abcX", "ABCy", 3), 0);
    EXPECT_NE(_strnicmp("abcX", "ABCy", 4), 0);
    char s[] = "Tape Drive 1";
    EXPECT_STREQ(_strupr(s), "TAPE DRIVE 1");
    EXPECT_STREQ(_strlwr(s), "tape drive 1");
    char* d = _strdup("copy");
    EXPECT_STREQ(d, "copy");
    std::free(d);
}

}  // namespace
