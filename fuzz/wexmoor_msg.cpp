// Wexmoor.msg: the message file read and checked as Wexmoor reads it at start (a damaged file ends
// the program with its error), then every text resolved through its links, walked in file order,
// and formatted with the arguments the program passes for its number.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "fuzz/wexmoor_common.h"
#include "platform/crt/printf.h"
#include "wexmoor/msgfile.h"
#include "wexmoor/msgtable.h"

namespace {

// The arguments of a declaration ("is": an integer, then a text), as the program's values might be.
std::vector<crt::FormatArg> argumentsOf(const char* kinds) {
    static const char* const kTexts[] = {"VRK-M2", "C:\\firmware\\VRKM2430.IMG", ""};
    static const int32_t kInts[] = {7, -1, 0x7FFFFFFF};
    std::vector<crt::FormatArg> args;
    for (size_t i = 0; kinds && kinds[i]; ++i) {
        if (kinds[i] == 's')
            args.push_back(crt::FormatArg::ofStr(kTexts[i % 3]));
        else
            args.push_back(crt::FormatArg::ofInt(kInts[i % 3], 4));
    }
    return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vrkfuzz::Session session;
    vrkfuzz::WexmoorSession wexmoor;
    const std::string path = vrkfuzz::scratchDir() + "/Wexmoor.msg";
    if (!vrkfuzz::writeFile(path, data, size)) return 0;
    if (vrkfuzz::WexmoorSession::run([&] { msgfile_load(path.c_str()); }) >= 0) return 0;  // refused
    vrkfuzz::WexmoorSession::run([] {
        for (const msgentry& e : msgfile_entries()) {
            size_t dropped = 0;
            std::string text = msg_resolve(e, &dropped);
            if (text.size() >= MSG_TEXT_MAX) vrkfuzz::fail("a resolved text longer than the text buffer");
            const char* found = msg_find(e.number);
            // Texts of the other languages are never used as formats.
            const msgsig* sig = e.number >> 20 ? nullptr : msgsig_find(e.number);
            if (found && sig && sig->args) {
                auto args = argumentsOf(sig->args);
                (void)crt::vformat(found, args.data(), args.size());
            }
        }
        uint32_t number = 0;
        for (int i = 0; i < 100000 && msg_next(0xFFFFFFFF, &number); ++i) {
        }
    });
    return 0;
}
