/*
 * Runs the LOG SELECT sub-tests: they move log pages away from their defaults, reset them by bus
 * reset, PCR or page control, then read back what must have changed and what must have stayed.
 * Steps carries the status expected of the next commands and collects the results, while
 * LogselForm supplies what depends on the drive. Refusals of PCR, SP and page control share
 * refusedSelect, which also checks the CDB field the sense data names. Non-default values have to
 * be written before each reset, or the read back would prove nothing.
 */
#include "compliance/tests/m2native/logsel.h"

#include <algorithm>

#include "compliance/tests/native_pages/log_blocks.h"
#include "platform/win32/timing.h"

namespace m2 {

// PCR set throughout, no parameter list.
const ProperLunRow kLogselLun{.cdb = Cdb{10, {0x4C, 0x02}}};
// The masks leave out the bits that carry meaning: in byte 1 SP, PCR and the LUN, in byte 2 the
// two page control bits at the top. Bytes 7 and 8 are absent because they hold the list length.
const generic::Row kLogselSataReserved{.cdb = Cdb{10, {0x4C, 0x02}},
                                       .reserved = {{1, 0x1C}, {2, 0x3F}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}}};

namespace {

// The default values of a page control read into the write buffer, then the page control they
// must now equal read under the hardware compare (which compares READ(6) only: the status counts).
void matchesDefaults(Steps& s, ui8 page, ui8 defaults, ui8 current, const char* what, ui16 length) {
    log_msg(" - Retrieve PC(0x%02X)'s def. %s parameters", page, what);
    dmarst("A");
    s.pass(log_sense(0, 0, defaults, page, 0, length));
    log_msg(" - Copy def. %s parameters to write buffer", what);
    copybuf("RW", 0, length);
    // Opened only once the defaults are in the write buffer, and closed on return, so it covers
    // just the second LOG SENSE.
    CompareScope compare(s.ctx);
    log_msg(" - Verifing PC(0x%02X)'s %s values were def'd", page, what);
    dmarst("A");
    s.pass(log_sense(0, 0, current, page, 0, length));
}

}  // namespace

void LogselHardResetWith(Steps& s, const LogselForm& form) {
    const ui16 length = form.pages->errors->length;
    utilities* u = s.ctx.utils;
    const ui32 initiator = get_g_info("iid");
    for (int pass = 0; pass < 2; ++pass) {
        s.options(kGood);
        log_msg(" - Attempt to reset all PC's to default values");
        // Repeated on the second pass because the bus reset of the first has put the values back
        // to their defaults.
        s.hold(form.pages->setNonDefault(*u) != 1);
        log_msg(" - Expect no sense to be generated for init. %d", initiator & 0xFF);
        s.options(kGood);
        s.sense(0x00, 0x0000);
        log_msg(" - A SCSI bus reset is a type of hard reset");
        bus_reset();
        Sleep(250);
        s.hold(u->WaitMediaReady(300000, 0, 1) != 1);
        // Page controls 2 and 3 return the default thresholds and cumulative values, 0 and 1 the
        // current ones, hence the pairs 2 with 0 and 3 with 1.
        for (ui8 page : {0x02, 0x03}) {
            matchesDefaults(s, page, 2, 0, "threshold", length);
            matchesDefaults(s, page, 3, 1, "cumulative", length);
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

namespace {

using logblocks::Values;

// LOG SELECT refused at a CDB field (05/24/00), after the buffer pointers are reset.
void refusedSelect(Steps& s, ui8 pcr, ui8 sp, ui8 pc, ui16 length, ui8 bit, ui16 field) {
    // Bit and field say where the sense data must point: 1 and 1 mean PCR, 0 and 1 mean SP, 7 and
    // 2 mean the top bit of the page control.
    logblocks::Rejected(
        s,
        [&] {
            dmarst("A");
            return log_select(pcr, sp, pc, length);
        },
        0x2400, logblocks::InCdb(bit, field));
}

// The line needs exactly one integer conversion, which takes the initiator.
void noSense(Steps& s, const char* line, ui32 initiator) {
    log_msg(line, initiator);
    s.options(kGood);
    s.sense(0x00, 0x0000);
}

void setAllNonDefault(Steps& s, const LogselForm& form) {
    s.options(kGood);
    s.hold(form.pages->setNonDefault(*s.ctx.utils) != 1);
}

// The current values of a page and kind against the pattern SetAllPcsNonDefault wrote.
void notDefaulted(Steps& s, ui8 page, Values kind, const logblocks::ErrorLayout& errors) {
    const bool threshold = kind == Values::Threshold;
    CString line;
    line.Format(" - Verifing PC(0x%02X)'s %s values were NOT def'd", page, threshold ? "threshold" : "cumulative");
    // This page control picks both the values read and the base of the expected pattern, so the
    // two cannot drift apart.
    const ui8 pc = threshold ? 0 : 1;
    logblocks::PatternComparison(s, page, pc, logblocks::ErrorPatternBase(page, pc), line, errors);
}

}  // namespace

void LogselPcrWith(Steps& s, const LogselForm& form) {
    s.options(kGood);
    const ui32 own = get_g_info("iid");
    // Doubles from 2 to 0x8000, setting one bit of the length at a time. The counter is 32 bits
    // wide so that the last doubling gives 0x10000 and ends the loop; in 16 bits it would wrap to
    // 0 and never stop.
    for (ui32 n = 2; n <= 0x8000; n <<= 1) {
        log_msg(" - Param list length set to 0x%04X, when PCR set", n);
        refusedSelect(s, 1, 0, 3, static_cast<ui16>(n), 1, 1);
    }
    setAllNonDefault(s, form);
    dmarst("A");
    log_msg(" - Attempt to reset all PC's to default values");
    s.options(kGood);
    // The length bytes stay zero, since a list sent along with PCR is refused, as the loop above
    // expects.
    s.pass(cdb10(0x4C, s.lun(0x02), 0, 0, 0, 0, 0, 0, 0, 0));
    noSense(s, form.pcrNoSenseLine, own);
    logblocks::AllDefaultComparisons(s, *form.pages->errors);
    logblocks::CompressionPageCheck(s, true);
}

void LogselSpBody(Steps& s) {
    for (ui32 n = 2; n <= 0x8000; n <<= 1) {
        log_msg(" - Param list length set to 0x%04X, when SP set", n);
        refusedSelect(s, 0, 1, 3, static_cast<ui16>(n), 0, 1);
    }
    // With no list and both bits set, the sense data must still point at bit 0, SP, and not at bit
    // 1, PCR.
    refusedSelect(s, 1, 1, 3, 0, 0, 1);
}

void LogselPcFieldWith(Steps& s, const LogselForm& form) {
    const logblocks::ErrorLayout& errors = *form.pages->errors;
    const ui32 own = get_g_info("iid");
    log_msg(" - Verify page control 0x00 and param list len check cond.");
    // A zero length is the trigger here: page controls 2 and 3 are accepted below with that same
    // length.
    refusedSelect(s, 0, 0, 0, 0, 7, 2);
    log_msg(" - Verify page control 0x01 and param list len check cond.");
    refusedSelect(s, 0, 0, 1, 0, 7, 2);

    setAllNonDefault(s, form);
    log_msg(" - Reset PC(0x02 & 0x03)'s threshold to def. val.");
    dmarst("A");
    s.options(kGood);
    s.pass(log_select(0, 0, 2, 0));
    noSense(s, " - Expect no sense to be generated for init. %d", own);
    for (ui8 page : {logblocks::kWriteErrors, logblocks::kReadErrors}) {
        logblocks::DefaultComparison(s, page, Values::Threshold, errors);
        notDefaulted(s, page, Values::Cumulative, errors);
    }
    logblocks::CompressionPageCheck(s, false);

    // The reset above left the thresholds at their defaults, so the pattern is written again;
    // otherwise the check that this reset keeps the thresholds would fail.
    setAllNonDefault(s, form);
    log_msg(" - Reset PC(0x02 & 0x03 & 0x32)'s cum. to def. val.");
    dmarst("A");
    s.options(kGood);
    s.pass(log_select(0, 0, 3, 0));
    noSense(s, " - Expect no sense to be generated for init. %d", own);
    for (ui8 page : {logblocks::kWriteErrors, logblocks::kReadErrors}) {
        logblocks::DefaultComparison(s, page, Values::Cumulative, errors);
        notDefaulted(s, page, Values::Threshold, errors);
    }
    logblocks::CompressionPageCheck(s, true);
}

void LogselListLengthWith(Steps& s, const LogselForm& form) {
    s.options(kGood);
    // The lengths that end on a boundary of several pages (sums of the pages' lengths): the drive
    // finds the data after the first page invalid.
    auto boundary = [&](ui32 n) { return std::find(form.boundaries.begin(), form.boundaries.end(), n) != form.boundaries.end(); };
    // The block for the page is built and put in the buffer once, then every length is tried
    // against it at all four page controls.
    for (ui8 page : {logblocks::kWriteErrors, logblocks::kReadErrors, logblocks::kCompression}) {
        const ui32 base = page == logblocks::kCompression ? logblocks::kCompressionBase
                                                          : logblocks::ErrorPatternBase(page, 0);
        const logblocks::Block block = logblocks::MakeBlock(*s.ctx.utils, page, base, -1, *form.pages->errors);
        logblocks::Put(*s.ctx.utils, block);
        // One page's length is never sent: below it, then above it.
        for (const auto& [from, to] : {std::pair<ui32, ui32>{0x02, block.length - 1u}, {block.length + 1u, 0xFF}}) {
            // For a block of 0x54 bytes the two ranges would be 0x02 to 0x53 and 0x55 to 0xFF.
            for (ui8 pc = 0; pc <= 3; ++pc) {
                for (ui32 n = from; n <= to; ++n) {
                    log_msg(" - Parameter list len 0x%04X should be rejected", n);
                    log_msg(" - The page code = 0x%02X", page);
                    log_msg(" - The parameter type is 0x%02X", pc);
                    dmarst("A");
                    s.options(kCheckCondition);
                    s.pass(log_select(0, 0, pc, static_cast<ui16>(n)));
                    // A boundary length counts only above this page's own length. Below it the
                    // list cuts the first page short, so the ordinary CDB error is expected even
                    // if the number is in the table.
                    if (n > block.length && boundary(n)) {
                        log_msg(" - This param. len. is multiple page boundary");
                        s.options(kGood);
                        s.pass(s.ctx.senseCheck->FetchSense());
                        s.hold(s.ctx.senseCheck->CheckSenseFields(0x05, 0x2600, 0) != 1);
                        // Skips the field pointer check, because this error lies in the parameter
                        // data and not in the CDB.
                        continue;
                    }
                    s.options(kGood);
                    s.pass(s.ctx.senseCheck->FetchSense());
                    s.hold(s.ctx.senseCheck->CheckSenseFields(0x05, 0x2400, 0) != 1);
                    // The pointer must name byte 7, where the list length field starts, even
                    // though lengths up to 0xFF sit wholly in byte 8.
                    s.hold(s.ctx.senseCheck->ValidateKeySpecific(1, 1, 7, 7) != 1);
                }
            }
        }
    }
}

}  // namespace m2
