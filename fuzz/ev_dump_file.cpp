// EV dump files as EV Dump Decrypt splits them: the input decoded, output 1 up to and including the
// first zero byte, output 2 from there up to and including the second; nothing else.
//
// Input: the dump file.
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "log/log_buffer.h"
#include "tools/ev_dump_decrypt.h"
#include "tools/ev_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vrkfuzz::Session session;
    CLogBuffer log;
    g_pLogBuffer = &log;
    const std::string base = vrkfuzz::scratchDir() + "/ev";
    if (!vrkfuzz::writeFile(base + ".log", data, size)) vrkfuzz::fail("cannot write the dump");
    EvDumpDecryptParams params;
    params.m_strDumpFile = (base + ".log").c_str();
    params.m_strOutputFile = (base + ".ram_fls").c_str();
    if (!EvDumpDecryptThread(&params, TRUE)) vrkfuzz::fail("the files could not be opened");

    std::string plain;
    for (size_t i = 0; i < size; ++i) plain.push_back(static_cast<char>(static_cast<uint8_t>(data[i] - kEvEncryptionConstant)));
    const size_t first = plain.find('\0');
    const std::string fls = first == std::string::npos ? plain : plain.substr(0, first + 1);
    std::string ram;
    if (first != std::string::npos) {
        const size_t second = plain.find('\0', first + 1);
        ram = plain.substr(first + 1, second == std::string::npos ? std::string::npos : second - first);
    }
    if (vrkfuzz::readFile(base + ".fls") != fls) vrkfuzz::fail("output 1 is not the input up to its first zero byte");
    if (vrkfuzz::readFile(base + ".ram") != ram) vrkfuzz::fail("output 2 is not the input up to its second zero byte");
    g_pLogBuffer = nullptr;
    return 0;
}
