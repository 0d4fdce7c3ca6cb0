#include "compliance/tests/m2native/logsel.h"

#include "platform/win32/timing.h"

namespace m2 {

// PCR set throughout, no parameter list.
const ProperLunRow kLogselLun{.cdb = Cdb{10, {0x4C, 0x02}}};
const generic::Row kLogselSataReserved{.cdb = Cdb{10, {0x4C, 0x02}},
                                       .reserved = {{1, 0x1C}, {2, 0x3F}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}}};

namespace {

// The default values of a page control read into the write buffer, then the page control they
// must now equal read under the hardware compare (which compares READ(6) only: the status counts).
void matchesDefaults(Steps& s, ui8 page, ui8 defaults, ui8 current, const char* what) {
    log_msg(" - Retrieve PC(0x%02X)'s def. %s parameters", page, what);
    dmarst("A");
    s.pass(log_sense(0, 0, defaults, page, 0, 64));
    log_msg(" - Copy def. %s parameters to write buffer", what);
    copybuf("RW", 0, 64);
    CompareScope compare(s.ctx);
    log_msg(" - Verifing PC(0x%02X)'s %s values were def'd", page, what);
    dmarst("A");
    s.pass(log_sense(0, 0, current, page, 0, 64));
}

}  // namespace

void LogselHardResetBody(Steps& s) {
    utilities* u = s.ctx.utils;
    const ui32 initiator = get_g_info("iid");
    for (int pass = 0; pass < 2; ++pass) {
        s.options(kGood);
        log_msg(" - Attempt to reset all PC's to default values");
        s.hold(u->SetAllPcsNonDefault() != 1);
        log_msg(" - Expect no sense to be generated for init. %d", initiator & 0xFF);
        s.options(kGood);
        s.sense(0x00, 0x0000);
        log_msg(" - A SCSI bus reset is a type of hard reset");
        bus_reset();
        Sleep(250);
        s.hold(u->WaitMediaReady(300000, 0, 1) != 1);
        for (ui8 page : {0x02, 0x03}) {
            matchesDefaults(s, page, 2, 0, "threshold");
            matchesDefaults(s, page, 3, 1, "cumulative");
        }
        CompressionStats stats{};
        s.hold(u->GetCompressionStats(&stats, 0) != 1);
        log_msg(" - Verify PC(0x32) was reset in previous attempt");
        for (ui32 counter : {stats.readRatio, stats.writeRatio, stats.mbytesToHost, stats.bytesToHost,
                             stats.mbytesReadFromTape, stats.bytesReadFromTape, stats.mbytesFromHost, stats.bytesFromHost,
                             stats.mbytesWrittenToTape, stats.bytesWrittenToTape})
            if (counter != 0) s.fail(" - PC(0x32) was NOT reset when it should have been");
    }
}

}  // namespace m2
