// A short name of its own for each number (letters and digits, base 62), for the files of many
// distinct keys and sections that the settings tests and benchmark write: distinct names stay as
// short as they can.
#pragma once

#include <cstdint>
#include <string>

namespace vrktest {

inline std::string shortName(uint64_t n) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string r;
    do {
        r += kDigits[n % 62];
        n /= 62;
    } while (n);
    return r;
}

}  // namespace vrktest
