// Wexmoor.ini: the ini file read as the verbs read it (the header section and the device-section
// list, where a damaged file ends the program with its error), every key of every section read raw
// and processed, as fields and as a number, then the ini checker (the inick verb) over the whole.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "fuzz/wexmoor_common.h"
#include "wexmoor/profile.h"
#include "wexmoor/verbs.h"
#include "wexmoor/wxstate.h"

namespace {

// Every key of the current section, each read as the program's readers read values.
void readKeys() {
    char names[4096];
    int n = prof_getstring(nullptr, "", names, sizeof names);
    if (n < 0 || n >= static_cast<int>(sizeof names)) vrkfuzz::fail("the key list overran its buffer");
    for (const char* k = names; *k && k < names + n; k += std::strlen(k) + 1) {
        char value[INI_VALUE_MAX];
        if (prof_getstring(k, "", value, sizeof value) >= static_cast<int>(sizeof value))
            vrkfuzz::fail("a value longer than its buffer");
        char buf[INI_VALUE_MAX];
        char* fields[8];
        int notfit = 0;
        for (int raw : {PROF_PROCESSED, PROF_RAW}) {
            int count = prof_getfields(raw, k, fields, 8, buf, sizeof buf, &notfit);
            for (int i = 0; i < count; ++i)
                if (fields[i] < buf || fields[i] >= buf + sizeof buf) vrkfuzz::fail("a field outside its buffer");
            (void)prof_getfield(raw, k, "", value, sizeof value);
        }
        (void)prof_getint(k, 0);
        (void)prof_haskey(k);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vrkfuzz::Session session;
    vrkfuzz::WexmoorSession wexmoor;
    if (!wexmoor.loadShippedMessages()) vrkfuzz::fail("the shipped message file does not load");
    const std::string path = vrkfuzz::scratchDir() + "/Wexmoor.ini";
    if (!vrkfuzz::writeFile(path, data, size)) return 0;
    wexmoor.useIni(path);
    // Firmware files are looked for in the scratch folder only.
    wx.opt.has_p = true;
    std::snprintf(wx.opt.fwdir, sizeof wx.opt.fwdir, "%s", vrkfuzz::scratchDir().c_str());
    if (vrkfuzz::WexmoorSession::run([] { prof_preload(); }) >= 0) return 0;  // refused
    vrkfuzz::WexmoorSession::run([] {
        for (const char* section : {"Wexmoor", "autoupdate"}) {
            prof_section(section);
            readKeys();
        }
        for (devsection* s = devsections; s; s = s->next) {
            prof_section(s->name);
            readKeys();
        }
        prof_section(nullptr);
        inick(0, nullptr);
    });
    return 0;
}
