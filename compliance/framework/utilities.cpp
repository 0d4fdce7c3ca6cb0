// The utility object itself: its companions, the command options, the busy sleeps, the short state
// checks, the operator prompt, the failure and buffer dumps and the device operations.
#include "compliance/framework/utilities.h"

#include <cstdio>

#include "compliance/framework/utilities_internal.h"
#include "compliance/framework/zedaz_device.h"
#include "platform/afx/core/afxmsgbox.h"
#include "platform/win32/timing.h"

using namespace zedaz::util;

namespace zedaz::util {
void pause(ui32 ms) { Sleep(ms); }
}  // namespace zedaz::util

namespace {

// Status bytes that end a sleep while busy: GOOD, CHECK CONDITION, CONDITION MET, INTERMEDIATE,
// INTERMEDIATE-CONDITION MET, RESERVATION CONFLICT, TASK SET FULL.
bool endsBusySleep(ui32 status) {
    switch (status) {
        case 0x00: case 0x02: case 0x04: case 0x10: case 0x14: case 0x18: case 0x28: return true;
        default: return false;
    }
}

constexpr ui8 kStatusBusy = 0x08;
// The system's not-ready error: the LUN is resetting or away for a moment.
constexpr ui32 kSystemNotReady = 0xFF000015;
// A console answer longer than this many 8 KiB reads is taken as a console that never ends.
constexpr int kMaxSosReads = 512;

}  // namespace

utilities::utilities()
    : watch(nullptr),
      linkedOps(nullptr),
      senseCheck(nullptr),
      readyExpired(0),
      unloadExpired(0),
      busFreeExpired(0),
      busyExpired(0) {
    watch = new timeoutWatch;
    linkedOps = new linkedOpsA;
    senseCheck = new reqSenseCheck;
}

utilities::~utilities() {
    // The watch first: its thread is joined before the flags it may write go away.
    delete watch;
    delete linkedOps;
    delete senseCheck;
}

void utilities::SetCmdOptions(const char*, const char*, i16 senseArming, ui16 timeoutSeconds, ui8 expectedStatus,
                              ui32) {
    set_sense_arming(senseArming);
    set_timeout(timeoutSeconds);
    set_exp_status(expectedStatus);
}

// BUSY is expected, and the tester then reports GOOD, BUSY and the LUN's not-ready error alike as
// expected: the status byte of each poll tells them apart. BUSY (also after the not-ready error)
// keeps the sleep going; any other system failure fails it.
i16 utilities::SleepWhileBusy() {
    log_msg(" - Sleeping while target is busy");
    return guarded(
        this,
        [&] {
            SetCmdOptions("LOGC", "CONT", 1, 60, kStatusBusy, 0);
            {
                WatchPhase phase(watch, kLongestBusyMs, &busyExpired);
                for (;;) {
                    const i16 r = test_unit_ready();
                    const ui32 systemError = get_f_status("IE");
                    if (systemError != 0 && systemError != kSystemNotReady) stepFailed();
                    const ui32 status = get_f_status("TE");
                    if (status != kStatusBusy && (r == 0 || endsBusySleep(status))) break;
                    if (phase.expired()) break;
                }
            }
            if (busyExpired) {
                log_msg(" - Drive is busy for longer than: %d s.", seconds(kLongestBusyMs));
                stepFailed();
            }
            LogSettings();
        },
        " - Passed sleeping while target is busy", " - Failed sleeping while target is busy");
}

i16 utilities::SleepWhileBusySata() {
    log_msg(" - Sleeping while target is busy in SATA environment");
    return guarded(
        this,
        [&] {
            LogSettings();
            {
                WatchPhase phase(watch, kLongestBusyMs, &busyExpired);
                for (;;) {
                    if (test_unit_ready() == 0) break;
                    // The sense data the command left in the sense buffer; no REQUEST SENSE is sent.
                    if (senseCheck->CheckSenseFields(0, 0x0016, 0) != 0) {
                        log_msg(" - OPERATION_IN_PROGRESS no longer being reported");
                        break;
                    }
                    if (phase.expired()) break;
                }
            }
            if (busyExpired) {
                log_msg(" - Drive is busy for longer than: %d s.", seconds(kLongestBusyMs));
                stepFailed();
            }
            LogSettings();
        },
        " - Passed sleeping while target is busy in SATA environment",
        " - Failed sleeping while target is busy in SATA environment");
}

i16 utilities::ValidateMediaUnloaded() {
    log_msg(" - Validating media unloaded");
    return guarded(
        this,
        [&] {
            SetCmdOptions("LOGC", "LOGC", 1, 120, 2, 0);
            log_msg(" - Verify the media is unloaded");
            mustPass(test_unit_ready());
        },
        " - Passed validation of media unloaded", " - Failed validation of media unloaded");
}

i16 utilities::ValidateBusFree() {
    log_msg(" - Validating bus free state.");
    LogSettings();
    // Left running: it sets busFreeExpired after 250 ms, and ends when the watch is next started,
    // cancelled or destroyed.
    watch->Start(250, &busFreeExpired);
    get_bus_state();
}

i16 utilities::UnsupportedOp8(ui32, ui32, ui32, ui32) { AfxThrowUserException(); }
i16 utilities::UnsupportedOp9(ui32, ui32, ui32, ui32) { AfxThrowUserException(); }
i16 utilities::SendScsiMsg(ui16, ui16, ui8) { AfxThrowUserException(); }
i16 utilities::NoOp12(ui16) { return 0; }
i16 utilities::UnsupportedOp13(ui8, ui8) { AfxThrowUserException(); }
i16 utilities::NoOp14(ui32, ui32, ui32, ui32) { return 0; }
i16 utilities::SetSyncWide(ui32, ui32, ui32, ui32) { AfxThrowUserException(); }
i16 utilities::NoOp16() { return 0; }
i16 utilities::UnsupportedOp34() { AfxThrowUserException(); }

// ---------------------------------------------------------------------------------------------
// Operator prompts, dumps and device operations.

void utilities::DumpFailedTest() {
    log_msg(" ---------------- Processing Failed Test --------------------");
    log_msg(" - The following is a dump of the last command...");
    // The device's texts may hold anything the drive sent: logged as they are, never as a format.
    const CString request = zedaz::device::requestText();
    const CString result = zedaz::device::resultText();
    if (!request.IsEmpty()) zedaz::logWhole(request);
    if (!result.IsEmpty()) zedaz::logWhole(result);
}

int utilities::PromptOperator(CString text, UINT type) {
    std::fputc('\a', stdout);
    std::fflush(stdout);
    return AfxMessageBox(text, type);
}

void utilities::DumpUserBuffer(const ui8* data, CString title, ui32 start, ui32 end) {
    log_msg("Dumping user buffer \"%s\"", title);
    start &= ~0xFu;
    end &= ~0xFu;
    log_msg("          0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F        ASCII");
    log_msg(" ");
    if (!data) return;
    for (ui32 offset = start; offset < end; offset += 16) {
        CString line;
        line.Format("%06X:  ", offset);
        CString hex;
        for (ui32 i = 0; i < 16; ++i) {
            hex.Format("%02X ", data[offset + i]);
            line += hex;
        }
        line += ' ';
        for (ui32 i = 0; i < 16; ++i) {
            const ui8 c = data[offset + i];
            line += (c < 0x20 || c > 0x7E) ? '.' : static_cast<char>(c);
        }
        zedaz::logText(line);
    }
}

bool utilities::IsPrintable(char c) {
    const auto v = static_cast<signed char>(c);
    return v >= 32 && v <= 126;
}

i16 utilities::MoveMedium(ui16 source, ui16 destination) {
    log_msg(" - Moving media from %d(0x%04X) to %d(0x%04X)", source, source, destination, destination);
    return guarded(
        this,
        [&] {
            LogSettings();
            mustPass(cdb12(0xA5, 0, 0, 0, static_cast<ui8>(source >> 8), static_cast<ui8>(source),
                           static_cast<ui8>(destination >> 8), static_cast<ui8>(destination), 0, 0, 0, 0));
        },
        " - Succeeded moving media", " - Failed moving media");
}

// The PER bit may only be changed under LUN 0: the tester is switched there and back (the simulated
// tester offers LUN 0 only, so switching back to another LUN fails the operation).
i16 utilities::ChangeLun(i16 per) {
    try {
        LogSettings();
        dmarst("A");
        const ui32 present = get_g_info("lun");
        log_msg(" - Changing the LUN from %d to %d", present, 0);
        log_msg(" - Setting the PER bit only allowed under LUN=0");
        lun(0);
        mustPass(GetModePage6(0, 0x01, 24));
        log_msg(" - Copy page data to the Z-Edaz write buffer");
        copybuf("RW", 0, 24);
        put_byte("W", 0, 0);
        ui8 recovery = get_byte("W", 14);
        recovery = per == 1 ? static_cast<ui8>(recovery | 0x04) : static_cast<ui8>(recovery & ~0x04);
        put_byte("W", 14, recovery);
        mustPass(cdb6(0x15, 0x10, 0, 0, 24, 0));
        log_msg(" - Changing the LUN from %d back to %d", 0, present);
        lun(static_cast<ui8>(present));
    } catch (CUserException* e) {
        e->Delete();
        return 1;
    }
    return 0;
}

i16 utilities::SendSosCommand(CString command, i16) {
    log_msg(" - Sending SOS command: \"%s\"", command);
    LogSettings();
    return guarded(
        this,
        [&] {
            if (command.IsEmpty()) {
                log_msg(" - The command is empty, nothing to send");
                stepFailed();
            }
            command.TrimLeft(' ');
            const ui32 length = static_cast<ui32>(command.GetLength());
            // At least one terminating zero: the next multiple of 4 above the length.
            const ui32 n = (length / 4 + 1) * 4;
            mustHold(n < sim_state().bufsz);
            log_msg(" - Command issued after processing: \"%s\"", command);
            LogSettings();
            dmarst("A");
            log_msg(" - Copy the SOS command to the write buffer");
            for (ui32 i = 0; i < n; ++i) put_byte("W", i, 0);
            for (ui32 i = 0; i < length; ++i) put_byte("W", i, static_cast<ui8>(command[static_cast<int>(i)]));
            mustPass(cdb10(0x3B, 0x02, 0x11, 0, 0, 0, static_cast<ui8>(n >> 16), static_cast<ui8>(n >> 8),
                           static_cast<ui8>(n), 0));
            mustPass(cdb10(0x3C, 0x03, 0x36, 0, 0, 0, 0, 0x20, 0, 0));
            // A descriptor of capacity 0: the answer waits in buffer 0x37, read until the drive has no
            // more (a read that does not end GOOD ends the answer).
            if (get_byte("R", 1) == 0 && get_byte("R", 2) == 0 && get_byte("R", 3) == 0) {
                dmarst("R");
                ContinueSettings();
                int reads = 0;
                while (cdb10(0x3C, 0x02, 0x37, 0, 0, 0, 0, 0x20, 0, 0) == 0) {
                    if (++reads >= kMaxSosReads) {
                        log_msg(" - The console answer did not end after %d reads", reads);
                        stepFailed();
                    }
                }
            }
            LogSettings();
        },
        " - Passed sending Serial-Over-SCSI (SOS)", " - Failed sending Serial-Over-SCSI (SOS)", Dump::No);
}

i16 utilities::RemoveRepairCode() {
    log_msg(" - Remove Repair code via Send Diag. command");
    log_msg(" - Prepare page 0x99 to send to target");
    try {
        // Vendor diagnostic page 0x99, page length 18, function 8: remove the repair code.
        const ui8 page[22] = {0x99, 0, 0, 0x12, 0x08};
        const auto send = [&] {
            PutBytes('W', sizeof page, page);
            dmarst("A");
            return cdb6(0x1D, 0x10, 0, 0, 22, 0);
        };
        log_msg(" - Command should be accepted, removes the repair code");
        LogSettings();
        i16 result = send();
        // A unit attention (a reset that the test before this one left) only reports the event:
        // the drive did not act on the page, so it goes once more.
        if (result != 0 && (get_byte("S", 2) & 0x0F) == 0x06) {
            log_msg(" - Unit attention reported, send the page again");
            result = send();
        }
        mustPass(result);
        log_msg(" - Verify the repair code was removed");
        LogSettings();
        mustPass(cdb6(0x1D, 0x04, 0, 0, 0, 0));
    } catch (CUserException* e) {
        e->Delete();
        return 1;
    }
    return 0;
}
