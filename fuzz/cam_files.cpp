// CAM test-vector files as Convert CAM Files turns them into binaries: the worker runs on a folder
// holding the input under a name from the input, and writes the file's binary into "Binary". The
// binary holds one byte per group of three characters of each line, less the file's last byte.
//
// Input: a name (a length byte and its bytes, made a plain file name), then the file.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <sys/stat.h>

#include "fuzz/support/fuzz_support.h"
#include "log/log_buffer.h"
#include "tools/convert_cam_files.h"

namespace {

// A plain name of the folder: letters, digits, '.', '_' and '-', never "." or "..".
std::string plainName(const std::string& raw) {
    std::string n;
    for (unsigned char c : raw) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-') n.push_back(char(c));
        else if (c >= 'A' && c <= 'Z') n.push_back(char(c - 'A' + 'a'));  // one name whatever the case
    }
    if (n.empty() || n == "." || n == ".." || n == "binary") n = "vectors.hex";
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vrkfuzz::Session session;
    CLogBuffer log;
    g_pLogBuffer = &log;
    vrkfuzz::Input in(data, size);
    const std::string name = plainName(in.text(32));
    const std::vector<uint8_t> file = in.rest();

    const std::string folder = vrkfuzz::scratchDir() + "/cam";
    ::mkdir(folder.c_str(), 0700);
    const std::string input = folder + "/" + name;
    const std::string output = folder + "/Binary/" + std::string(CamBinaryName(CString(name.c_str())).GetString());
    ::unlink(output.c_str());
    if (!vrkfuzz::writeFile(input, file.data(), file.size())) vrkfuzz::fail("cannot write the input");

    char here[4096];
    if (!::getcwd(here, sizeof here)) vrkfuzz::fail("no working folder");
    ConvertCamFilesThread(new CString(input.c_str()));  // the worker leaves its folder current
    if (::chdir(here) != 0) vrkfuzz::fail("cannot go back to the working folder");

    struct stat st {};
    if (::stat(output.c_str(), &st) != 0) vrkfuzz::fail("no binary file made");
    // At most one byte per three characters of a line, rounded up: never more than the file held.
    if (static_cast<size_t>(st.st_size) > file.size()) vrkfuzz::fail("a binary longer than its text");
    ::unlink(input.c_str());
    ::unlink(output.c_str());
    g_pLogBuffer = nullptr;
    return 0;
}
