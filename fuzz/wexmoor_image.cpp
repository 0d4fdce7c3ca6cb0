// Firmware image files as Wexmoor reads them: raw, Intel HEX (".hex") or behind the data header
// (".frm"), checked by `download` against each update algorithm's rules the way the update verbs
// check an image before they touch a drive, and read record by record by the HEX reader.
//
// Input: a byte choosing the update algorithm, a byte choosing the file's form, then the file.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "fuzz/wexmoor_common.h"
#include "wexmoor/updatealg.h"

namespace {

const char* const kForms[] = {".hex", ".frm", ".img", ".bin"};

size_t algorithmCount() {
    size_t n = 0;
    for (const updatealg* a = updatealg_table(); a->name; ++a) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    vrkfuzz::Session session;
    vrkfuzz::WexmoorSession wexmoor;
    if (!wexmoor.loadShippedMessages()) vrkfuzz::fail("the shipped message file does not load");
    static const size_t algorithms = algorithmCount();
    const updatealg* a = updatealg_table() + data[0] % algorithms;
    const std::string path = vrkfuzz::scratchDir() + "/IMAGE" + kForms[data[1] % std::size(kForms)];
    if (!vrkfuzz::writeFile(path, data + 2, size - 2)) return 0;

    vrkfuzz::WexmoorSession::run([&] {
        long n = download(nullptr, DNLCMD_CHECKIMAGE, a, path.c_str(), 0, 0, -1);
        if (n > static_cast<long>(size)) vrkfuzz::fail("an image larger than its file");
    });
    vrkfuzz::WexmoorSession::run([&] {
        if (FILE* f = ihex_open(path.c_str())) {
            std::vector<uint8_t> buf(4096);
            long total = 0;
            for (;;) {
                long got = image_read(f, true, buf.data(), static_cast<long>(buf.size()));
                if (got <= 0) break;
                total += got;
                // Every data byte comes from two digits of a record of the file.
                if (total > static_cast<long>(size)) vrkfuzz::fail("the HEX reader gave more bytes than its file holds");
            }
            ihex_close();
        }
    });
    return 0;
}
