#include "platform/crt/rand.h"

#include <cstdint>

namespace crt {

namespace {
thread_local uint32_t tlState = 1;
}

int rand() {
    tlState = tlState * 214013u + 2531011u;
    return static_cast<int>((tlState >> 16) & 0x7FFF);
}

void srand(unsigned int seed) { tlState = seed; }

}  // namespace crt
