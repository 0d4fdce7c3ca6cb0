/*
 * Checks VirtualAlloc and VirtualFree through the life of a region: reserve, commit, decommit,
 * commit again and release. The tests write a pattern or read for zeros to see which pages a call
 * touched, and use unaligned addresses to pin down the rounding to 4096-byte pages. The last test
 * runs a table of refused calls against one live region and then shows that the region still
 * works.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "platform/win32/windows.h"
#include "tests/support/fixtures.h"

namespace {

// 1 MiB, a multiple of both the 4096-byte page and the 65536-byte granularity, so the end of the
// region is also a page boundary.
constexpr SIZE_T kRegion = 1 << 20;

bool allZero(const char* p, size_t n) {
    return std::all_of(p, p + n, [](char c) { return c == 0; });
}

class Win32VirtualMemory : public vrktest::PlatformFixture {};

TEST_F(Win32VirtualMemory, CommittedPagesAreZeroAndDecommittedOnesComeBackZero) {
    auto* p = static_cast<char*>(VirtualAlloc(nullptr, kRegion, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 65536, 0u) << "a region starts on the allocation granularity";
    EXPECT_TRUE(allZero(p, kRegion));
    // A nonzero fill, so that zeros read later can only come from fresh pages.
    std::memset(p, 0x5A, kRegion);

    // Committing pages that are committed keeps what they hold.
    EXPECT_EQ(VirtualAlloc(p + 100, 10, MEM_COMMIT, PAGE_READWRITE), p);
    // The 10 bytes at p + 100 lie in the first page, so the call returned that page's start, p,
    // and left the pattern alone.
    EXPECT_EQ(p[0], 0x5A);
    EXPECT_EQ(p[kRegion - 1], 0x5A);

    // The whole region decommitted and committed again: zero pages.
    ASSERT_TRUE(VirtualFree(p, kRegion, MEM_DECOMMIT));
    // Decommitted pages must be committed again before they are read; touching them earlier would
    // fault.
    ASSERT_EQ(VirtualAlloc(p, kRegion, MEM_COMMIT, PAGE_READWRITE), p);
    EXPECT_TRUE(allZero(p, kRegion));

    // A part of it: the whole pages that hold the range, and nothing else.
    std::memset(p, 0x5A, kRegion);
    // The range covers bytes 8193 to 12288 and so touches two pages, 8192 to 16383. Both are
    // dropped whole, while bytes 8191 and 16384 on either side keep the pattern.
    ASSERT_TRUE(VirtualFree(p + 8192 + 1, 4096, MEM_DECOMMIT));
    // Commits the whole region, not just the gap: the two dropped pages come back as zeros and the
    // others keep their contents.
    ASSERT_NE(VirtualAlloc(p, kRegion, MEM_COMMIT, PAGE_READWRITE), nullptr);
    EXPECT_EQ(p[8191], 0x5A);
    EXPECT_TRUE(allZero(p + 8192, 8192));
    EXPECT_EQ(p[16384], 0x5A);

    EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
}

TEST_F(Win32VirtualMemory, AReservationIsCommittedByPart) {
    auto* p = static_cast<char*>(VirtualAlloc(nullptr, kRegion, MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE(p, nullptr);
    // Bytes 4103 and 4104 lie in the second page, so that one page is committed and its start is
    // returned. The checks below stay inside it, because the rest is only reserved and can't be
    // accessed.
    EXPECT_EQ(VirtualAlloc(p + 4096 + 7, 2, MEM_COMMIT, PAGE_READWRITE), p + 4096);
    EXPECT_TRUE(allZero(p + 4096, 4096));
    p[4096] = 1;
    EXPECT_EQ(p[4096], 1);
    EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
}

TEST_F(Win32VirtualMemory, RefusesWhatWindowsRefuses) {
    auto* p = static_cast<char*>(VirtualAlloc(nullptr, kRegion, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(p, nullptr);
    struct Case {
        const char* what;
        std::function<bool()> call;  // true when the call succeeded
        DWORD error;
    };
    // The range cases overstep by little: the decommit runs one page past the end, and the
    // two-byte commit starts on the last byte and runs one byte past it. The lambdas put each call
    // off until the loop has cleared the last error.
    const Case cases[] = {
        {"release with a size", [&] { return VirtualFree(p, kRegion, MEM_RELEASE) != FALSE; }, ERROR_INVALID_PARAMETER},
        {"release inside the region", [&] { return VirtualFree(p + 4096, 0, MEM_RELEASE) != FALSE; },
         ERROR_INVALID_ADDRESS},
        {"decommit past the region's end",
         [&] { return VirtualFree(p + kRegion - 4096, 8192, MEM_DECOMMIT) != FALSE; }, ERROR_INVALID_ADDRESS},
        {"an unknown free type", [&] { return VirtualFree(p, 0, 0x1234) != FALSE; }, ERROR_INVALID_PARAMETER},
        {"commit past the region's end",
         [&] { return VirtualAlloc(p + kRegion - 1, 2, MEM_COMMIT, PAGE_READWRITE) != nullptr; },
         ERROR_INVALID_ADDRESS},
        {"commit outside every region",
         [&] { return VirtualAlloc(p + kRegion + 65536, 2, MEM_COMMIT, PAGE_READWRITE) != nullptr; },
         ERROR_INVALID_ADDRESS},
        {"an unknown protection",
         [] { return VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, 0x7777) != nullptr; },
         ERROR_INVALID_PARAMETER},
        {"a size of 0", [] { return VirtualAlloc(nullptr, 0, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE) != nullptr; },
         ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        // Cleared before each call, so that an error left by the previous case can't pass for this
        // one's.
        SetLastError(0);
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    // The region is still whole: it holds what was written and is released once.
    p[0] = 7;
    EXPECT_EQ(p[0], 7);
    EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
    // The first release ended the region, so the same address now belongs to none and is refused.
    EXPECT_FALSE(VirtualFree(p, 0, MEM_RELEASE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
}

}  // namespace
