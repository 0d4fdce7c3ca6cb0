// Random bytes a test chooses: the names that programs make from random digits, made known in
// advance, so that a test can take every one of them first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vrktest {

// While it lives, each getrandom() call of this process for 4 bytes gives the next of `values`;
// once they are used up, and for other sizes, the system's random bytes, as at any other time. A
// program that links this file gets its random bytes through it (its getrandom stands in for the C
// library's).
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::vector<uint32_t> values);
    ~ScriptedRandom();
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;
    // How many of the values were given.
    size_t given() const;
};

}  // namespace vrktest
