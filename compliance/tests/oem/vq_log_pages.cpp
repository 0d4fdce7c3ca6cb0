#include "compliance/tests/oem/vq_log_pages.h"

namespace oem::vq {

namespace {

logblocks::ErrorLayout makeErrors() {
    logblocks::ErrorLayout e{
        .codes = {}, .starts = {}, .length = 176, .tested = 19, .everyWalkBothPages = true, .codeBits = 1};
    auto add = [&](ui16 first, ui16 last) {
        for (ui32 c = first; c <= last; ++c) e.codes.push_back(static_cast<ui16>(c));
    };
    add(0x0000, 0x0006);
    add(0x8000, 0x8005);
    add(0x9000, 0x9003);
    add(0xA000, 0xA003);
    ui32 at = 4;
    for (ui16 code : e.codes) {
        e.starts.push_back(static_cast<ui8>(at));
        at += code == 0x0005 ? 12 : 8;
    }
    return e;
}

}  // namespace

const logblocks::ErrorLayout kErrors = makeErrors();

i16 SetAllPcsNonDefault(utilities& u) {
    using namespace logblocks;
    static const char* const kPcLines[4] = {
        " - Set PC(0x%02X)'s threshold parameter's non-zero", " - Set PC(0x%02X)'s cumulative parameter's non-zero",
        " - Set PC(0x%02X)'s def. threshold parameter's non-zero",
        " - Set PC(0x%02X)'s def. cumulative parameter's non-zero"};
    log_msg("Setting all PC's to non-default values");
    auto write = [&](const Block& b, ui8 pc) {
        u.PutBytes('W', b.length, b.bytes);
        dmarst("A");
        return log_select(0, 0, pc, b.length) == 0;
    };
    bool written = true;
    try {
        u.SetCmdOptions("LOGC", "LOGC", 1, 60, 0, 0);
        set_fixed(0);
        for (ui8 page : {kWriteErrors, kReadErrors}) {
            for (ui8 pc = 0; pc < 4 && written; ++pc) {
                log_msg(kPcLines[pc], page);
                written = write(MakeBlock(u, page, ErrorPatternBase(page, pc), -1, kErrors), pc);
            }
        }
        if (written) {
            log_msg(kPcLines[0], kCompression);
            written = write(MakeBlock(u, kCompression, kCompressionBase), 0);
        }
    } catch (CUserException* e) {
        e->Delete();
        written = false;
    }
    if (!written) {
        u.DumpFailedTest();
        log_msg(" - Failed setting all PC's to non-default values");
        return 1;
    }
    log_msg(" - PC(0x%02X)'s cum. param. = thres. param.", kCompression);
    log_msg(" - PC(0x%02X)'s def. thres param = thres. param.", kCompression);
    log_msg(" - PC(0x%02X)'s def. cum param = thres. param.", kCompression);
    log_msg(" - Passed setting all PC's to non-default values");
    return 0;
}

const logsel::Pages kPages{&kErrors, SetAllPcsNonDefault};

}  // namespace oem::vq
