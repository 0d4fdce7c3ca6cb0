/*
 * Puts a getrandom() of its own before the C library's and feeds it from a queue in file-wide
 * state, which the constructor fills, the destructor clears and one mutex guards. As the objects
 * hold nothing themselves, a second one alive at the same time would replace the first one's
 * queue.
 */
#include "tests/support/scripted_random.h"

#include <sys/random.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

namespace {

std::mutex g_lock;
std::vector<uint32_t> g_values;
size_t g_next = 0;
bool g_on = false;

}  // namespace

namespace vrktest {

ScriptedRandom::ScriptedRandom(std::vector<uint32_t> values) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_values = std::move(values);
    g_next = 0;
    g_on = true;
}

ScriptedRandom::~ScriptedRandom() {
    std::lock_guard<std::mutex> hold(g_lock);
    g_on = false;
    g_values.clear();
}

size_t ScriptedRandom::given() const {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_next;
}

}  // namespace vrktest

// Stands in for the C library's: the executable's own definition is the one every call binds to.
extern "C" ssize_t getrandom(void* buf, size_t length, unsigned int flags) {
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (g_on && length == sizeof(uint32_t) && g_next < g_values.size()) {
            std::memcpy(buf, &g_values[g_next++], sizeof(uint32_t));
            return static_cast<ssize_t>(length);
        }
    }
    // The raw system call, as getrandom() here would call itself.
    return ::syscall(SYS_getrandom, buf, length, flags);
}
