// The test program's allocation functions, which note the largest single request while tracking is
// on (settings_samples.h, AllocationWatch).
#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/shell/settings_samples.h"

namespace {
std::atomic<bool> g_tracking{false};
std::atomic<size_t> g_largest{0};
}  // namespace

void* operator new(size_t n) {
    if (g_tracking.load(std::memory_order_relaxed)) {
        size_t cur = g_largest.load(std::memory_order_relaxed);
        while (n > cur && !g_largest.compare_exchange_weak(cur, n)) {
        }
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace settingstest {

AllocationWatch::AllocationWatch() {
    g_largest = 0;
    g_tracking = true;
}
AllocationWatch::~AllocationWatch() { g_tracking = false; }
size_t AllocationWatch::largest() const { return g_largest.load(); }

}  // namespace settingstest
