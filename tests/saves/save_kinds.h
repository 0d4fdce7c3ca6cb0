// The kinds of save that vrk_save_child makes, each through the entry point the programs use, and
// the contents it writes: the same seed gives the same bytes, in the child and in the test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace savetest {

// Arguments of vrk_save_child:
//   vrk_save_child KIND PATH SEED [--marks] [--no-chown] [--no-fowner] [--user UID:GID:GROUP]
//                  [--source FILE] [--temp FOLDER]
// KIND is one of the names below. PATH is the file saved over (Kestrelix.config: the child works
// in PATH's folder, whose settings file the store saves; the registry: "registry.file"). --marks
// stops the child (SIGSTOP, for its tracer) just before the save and just after it. The child
// leaves the rights it was asked to give up before anything else: --no-chown and --no-fowner
// drop CAP_CHOWN or CAP_FOWNER; --user becomes that user, with that group and one more. --source
// is CopyFile's source; --temp the system's temporary folder (win32.tempPath). Exit 0 when the
// save says it saved, 3 when it says it failed (why on the standard error), 2 on bad arguments.
inline constexpr const char* kKinds[] = {"tape", "log", "config", "registry", "zip", "copy"};

// What a child's exit code says.
inline constexpr int kSaved = 0;
inline constexpr int kSaveFailed = 3;

// About 320 KB of a save's contents: a save takes many write calls.
inline constexpr size_t kContentBytes = 320 * 1024;

// `n` bytes that no other seed gives (xorshift32), for contents that nothing compresses or shares.
inline std::string seededBytes(uint32_t seed, size_t n) {
    std::string out(n, '\0');
    uint32_t x = 0x9E3779B9u ^ (seed * 0x85EBCA6Bu);
    for (char& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x >> 24);
    }
    return out;
}

// The same as printable text (log lines, settings texts): letters and digits only.
inline std::string seededText(uint32_t seed, size_t n) {
    static const char digits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string out = seededBytes(seed, n);
    for (char& c : out) c = digits[static_cast<unsigned char>(c) % (sizeof digits - 1)];
    return out;
}

}  // namespace savetest
