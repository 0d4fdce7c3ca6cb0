// The harness's command line: an argument vector parsed as the harness parses it, with argument
// files ("@name") that may name each other and themselves, in plain bytes or UTF-16. The parse must
// end, leave the current folder as it found it, close every file it opened, and give an error text
// exactly when it refuses the line; the usage text is built after it.
//
// Input: parts separated by the byte 0x1E. The first part is the argument vector, one argument a
// line; the next ones are the argument files "a", "b", "c" and "d" of the current folder and "a"
// and "b" of its subfolder "sub" (a missing part: no such file). A name inside a file is resolved
// from the file's own folder, so "@a" in sub/b names sub/a.
//
// The target reads only its own files: an input whose arguments or files name anything outside
// the folder (a drive, a root, "..", a backslash, a slash other than the one after "sub") is passed.
#include <dirent.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "platform/win32/windows.h"
#include "zedaz/HarnessMain.h"

namespace fs = std::filesystem;

namespace {

constexpr char kSeparator = '\x1E';
constexpr size_t kMaxArguments = 16;
const char* const kFiles[] = {"a", "b", "c", "d", "sub/a", "sub/b"};

// The text the parser sees in a file: UTF-16 with its mark converted as the parser converts it.
std::string visibleText(const std::string& bytes) {
    if (bytes.size() < 3 || static_cast<uint8_t>(bytes[0]) != 0xFF || static_cast<uint8_t>(bytes[1]) != 0xFE)
        return bytes;
    std::u16string wide;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        wide.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    if (wide.empty()) return std::string();
    const auto* w = reinterpret_cast<LPCWSTR>(wide.data());
    const int n = static_cast<int>(wide.size());
    const int needed = WideCharToMultiByte(CP_ACP, 0, w, n, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return std::string();
    std::string out(static_cast<size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, w, n, out.data(), needed, nullptr, nullptr);
    return out;
}

// Whether a text, once its quotes are dropped, names only files of the folder and its "sub".
bool staysInside(const std::string& text) {
    std::string t;
    for (char c : text)
        if (c != '"') t += c;
    if (t.find("..") != std::string::npos || t.find_first_of(":\\~") != std::string::npos) return false;
    for (size_t at = t.find('/'); at != std::string::npos; at = t.find('/', at + 1))
        if (at < 3 || t.compare(at - 3, 3, "sub") != 0) return false;
    return true;
}

size_t openDescriptors() {
    size_t n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d)) ++n;
        ::closedir(d);
    }
    return n;
}

std::string currentFolder() {
    char buf[4096] = {};
    const DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    return n > 0 && n < sizeof buf ? std::string(buf) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == static_cast<uint8_t>(kSeparator))
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[i]);
    }
    if (parts.size() > 1 + std::size(kFiles)) return 0;
    std::vector<std::string> arguments{"Kestrelix"};
    std::string_view line(parts[0]);
    while (!line.empty()) {
        const size_t end = line.find('\n');
        arguments.emplace_back(line.substr(0, end));
        line = end == std::string_view::npos ? std::string_view() : line.substr(end + 1);
    }
    if (arguments.size() > 1 + kMaxArguments) return 0;
    for (const std::string& a : arguments)
        if (!staysInside(a)) return 0;
    for (size_t i = 1; i < parts.size(); ++i)
        if (!staysInside(visibleText(parts[i]))) return 0;

    vrkfuzz::Session session;
    const fs::path folder = fs::path(vrkfuzz::scratchDir()) / "args";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder / "sub", ec);
    for (size_t i = 1; i < parts.size(); ++i)
        if (!vrkfuzz::writeFile((folder / kFiles[i - 1]).string(), parts[i].data(), parts[i].size())) return 0;

    const std::string before = currentFolder();
    if (!SetCurrentDirectoryA(folder.string().c_str())) vrkfuzz::fail("the scratch folder cannot be made current");
    const std::string here = currentFolder();
    const size_t descriptors = openDescriptors();
    std::vector<const char*> argv;
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    {
        HarnessOptions options;
        const bool ok = options.Parse(static_cast<int>(argv.size()), argv.data(), true);
        if (ok != options.PendingError().IsEmpty()) vrkfuzz::fail("a refused line without an error, or the reverse");
        if (currentFolder() != here) vrkfuzz::fail("the parse left another folder current");
        if (openDescriptors() != descriptors) vrkfuzz::fail("the parse left a file open");
        (void)options.GetUsageText(CString());
    }
    SetCurrentDirectoryA(before.c_str());
    return 0;
}
