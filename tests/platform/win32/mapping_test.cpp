/*
 * Checks file mappings through the Win32 calls, on files that the tests write with tmp() and then
 * open below C:\. A test goes from file handle to mapping to view, and what it stores through a
 * view is read back from the file once the view and handles are gone. Failures are checked as a
 * null result together with the code from GetLastError, read right after the call that failed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32/windows.h"
#include "tests/support/fixtures.h"

namespace {

class Win32Mapping : public vrktest::PlatformFixture {
protected:
    // With the default creation a missing file is an error, not a new empty file. A share of 0
    // asks for the file exclusively.
    HANDLE open(const char* name, DWORD access, DWORD share, DWORD creation = OPEN_EXISTING) {
        return CreateFileA(name, access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
};

TEST_F(Win32Mapping, ReadOnlyViewsOutliveTheirHandles) {
    tmp().write("map.bin", "mapped contents");
    HANDLE f = open("C:\\map.bin", GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    HANDLE m = CreateFileMappingA(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
    // A failed mapping is null, whereas a failed CreateFileA is INVALID_HANDLE_VALUE; the two
    // checks cannot be swapped.
    ASSERT_NE(m, nullptr);
    auto* view = static_cast<const char*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    // Both handles go while the view is in use: the view itself keeps the mapped contents
    // reachable.
    EXPECT_TRUE(CloseHandle(m));
    EXPECT_TRUE(CloseHandle(f));
    // The length is given because the file holds 15 bytes and no closing NUL.
    EXPECT_EQ(std::string(view, 15), "mapped contents");
    // With the file's handle closed, an exclusive open is admitted again.
    HANDLE x = open("C:\\map.bin", GENERIC_READ | GENERIC_WRITE, 0);
    EXPECT_NE(x, INVALID_HANDLE_VALUE);
    CloseHandle(x);
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
}

TEST_F(Win32Mapping, AnEmptyFileCannotBeMapped) {
    HANDLE f = open("C:\\empty.bin", GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    // A maximum size of 0 means the file's own size, here 0 as well, so there is nothing to map.
    EXPECT_EQ(CreateFileMappingA(f, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
    CloseHandle(f);
}

TEST_F(Win32Mapping, WritableAndCopyOnWriteViews) {
    tmp().write("w.bin", "aaaaaaaa");
    HANDLE f = open("C:\\w.bin", GENERIC_READ | GENERIC_WRITE, 0);
    HANDLE m = CreateFileMappingA(f, nullptr, PAGE_READWRITE, 0, 0, nullptr);
    ASSERT_NE(m, nullptr);
    auto* v = static_cast<char*>(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(v, nullptr);
    std::memcpy(v + 2, "XY", 2);
    EXPECT_TRUE(FlushViewOfFile(v, 0));
    EXPECT_TRUE(UnmapViewOfFile(v));
    CloseHandle(m);
    CloseHandle(f);
    EXPECT_EQ(tmp().read("w.bin"), "aaXYaaaa");

    // Copy-on-write: the view changes, the file does not.
    f = open("C:\\w.bin", GENERIC_READ, 0);
    // PAGE_WRITECOPY asks only for read access to the file, so the GENERIC_READ handle is enough.
    m = CreateFileMappingA(f, nullptr, PAGE_WRITECOPY, 0, 0, nullptr);
    ASSERT_NE(m, nullptr);
    v = static_cast<char*>(MapViewOfFile(m, FILE_MAP_COPY, 0, 0, 0));
    ASSERT_NE(v, nullptr);
    v[0] = 'Z';
    EXPECT_EQ(v[0], 'Z');
    UnmapViewOfFile(v);
    // A read-only handle gives no writable mapping or view.
    EXPECT_EQ(CreateFileMappingA(f, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    HANDLE ro = CreateFileMappingA(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
    EXPECT_EQ(MapViewOfFile(ro, FILE_MAP_WRITE, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // Views begin at multiples of 64 KiB.
    EXPECT_EQ(MapViewOfFile(ro, FILE_MAP_READ, 0, 4096, 0), nullptr);
    // 4096 is a whole page but no multiple of 65536, so the offset is refused.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MAPPED_ALIGNMENT));
    CloseHandle(ro);
    CloseHandle(m);
    CloseHandle(f);
    EXPECT_EQ(tmp().read("w.bin"), "aaXYaaaa");
}

TEST_F(Win32Mapping, AWritableMappingGrowsTheFileAndMemoryMappingsNeedNoFile) {
    tmp().write("g.bin", "12");
    HANDLE f = open("C:\\g.bin", GENERIC_READ | GENERIC_WRITE, 0);
    // Creating the mapping grows the file from 2 to 10 bytes, before there is a view.
    HANDLE m = CreateFileMappingA(f, nullptr, PAGE_READWRITE, 0, 10, nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetFileSize(f, nullptr), 10u);
    auto* v = static_cast<char*>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 10));
    ASSERT_NE(v, nullptr);
    v[9] = '9';
    UnmapViewOfFile(v);
    CloseHandle(m);
    CloseHandle(f);
    // 2 old bytes, 7 zero bytes from the growth and the one stored at index 9 make 10.
    EXPECT_EQ(tmp().read("g.bin"), std::string("12") + std::string(7, '\0') + "9");

    // Without a file there is no size to take over, so it must be given.
    HANDLE mem = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
    ASSERT_NE(mem, nullptr);
    auto* p = static_cast<char*>(MapViewOfFile(mem, FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(p, nullptr);
    p[4095] = 1;
    EXPECT_EQ(MapViewOfFile(mem, FILE_MAP_READ, 0, 0, 8192), nullptr);  // more than the mapping holds
    UnmapViewOfFile(p);
    CloseHandle(mem);
}

}  // namespace
