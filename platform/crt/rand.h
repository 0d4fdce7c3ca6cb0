// The MSVC run-time's pseudo-random generator, one state per thread: each draw replaces the state
// by state * 214013 + 2531011 (mod 2^32) and yields bits 16..30 of it (0..32767). A thread that
// never seeds starts from state 1 (first draw 41; after srand(0): 38, 7719, ...).
// The C library's rand() differs and is never used by the programs.
#pragma once

#include <cstddef>

namespace crt {

// RAND_MAX of this generator (the C library's macro of that name has another value).
inline constexpr int kRandMax = 0x7FFF;

int rand();
void srand(unsigned int seed);

// Writes `count` successive draws of this thread's generator as two bytes each, high byte first
// (out[2i] = draw >> 8, out[2i + 1] = draw & 0xFF), and leaves the state where `count` calls of
// rand() leave it: the same bytes as a rand() loop, at a fraction of its cost on a large buffer.
void randWords(unsigned char* out, size_t count);

// Writes `count` successive draws of this thread's generator as their low bytes (out[i] = draw & 0xFF,
// the bytes of a `rand() % 256` loop) and leaves the state where `count` calls of rand() leave it.
void randBytes(unsigned char* out, size_t count);

}  // namespace crt
