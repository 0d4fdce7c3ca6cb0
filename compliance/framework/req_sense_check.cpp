#include "compliance/framework/req_sense_check.h"

#include "compliance/framework/zedaz_interface.h"

namespace {

ui8 senseByte(ui32 offset) { return get_byte("S", offset); }

// A failed check after a command that ended in a system error (a time-out) says so first.
void noteIoTimeout() {
    if (get_f_status("IE") & 0x05) log_msg(" - I/O Timeout occurred waiting for SCSI device");
}

// Runs a check's comparisons under the user-exception handler: a raised exception counts as a
// mismatch. Returns 0 when `check` passed, else the time-out note, the failure line and 1.
template <class Check>
i16 guarded(Check check, const char* failureLine) {
    bool ok = false;
    try {
        ok = check();
    } catch (CUserException* e) {
        e->Delete();
    }
    if (ok) return 0;
    noteIoTimeout();
    log_msg("%s", failureLine);
    return 1;
}

// One compared field: its two lines on a mismatch.
bool field(ui8 found, ui8 expected, const char* expectedLine, const char* foundLine) {
    if (found == expected) return true;
    log_msg(expectedLine, expected);
    log_msg(foundLine, found);
    return false;
}

}  // namespace

i16 reqSenseCheck::FetchSense() {
    log_msg(" - Retrieve the targets' sense data");
    return cdb6(0x03, 0, 0, 0, 30, 0);
}

i16 reqSenseCheck::CheckSenseFields(ui8 senseKey, ui16 ascAscq, i16 deferred) {
    return CheckSenseFieldsWith(senseKey, ascAscq, deferred, 0x16);
}

i16 reqSenseCheck::CheckSenseFieldsWith(ui8 senseKey, ui16 ascAscq, i16 deferred, ui8 additionalLength) {
    const ui8 asc = static_cast<ui8>(ascAscq >> 8);
    const ui8 ascq = static_cast<ui8>(ascAscq);
    log_msg(" - Validating general request sense data fields");
    log_msg(" - Verifing SC=0x%02X, ASC=0x%02X, ASCQ=0x%02X", senseKey, asc, ascq);
    set_timeout(60);
    set_exp_status(0);
    i16 r = guarded(
        [&] {
            const ui8 errorCode = deferred ? 0x71 : 0x70;
            return field(senseByte(0) & 0x7F, errorCode, " - Failed validation of error code = 0x%02X",
                         " - error code found to be = 0x%02X") &&
                   field(senseByte(1), 0, " - Failed validation of segment number = 0x%02X",
                         " - Segment number found to be = 0x%02X") &&
                   field(senseByte(2) & 0x0F, senseKey, " - Failed validation of SC = 0x%02X",
                         " - SC found to be = 0x%02X") &&
                   field(senseByte(7), additionalLength, " - Failed validation of additional sense length = 0x%02X",
                         " - Additional sense length found to be = 0x%02X") &&
                   field(senseByte(12), asc, " - Failed validation of ASC = 0x%02X", " - ASC found to be = 0x%02X") &&
                   field(senseByte(13), ascq, " - Failed validation of ASCQ = 0x%02X", " - ASCQ found to be = 0x%02X") &&
                   field(senseByte(14), 0, " - Failed validation of sub-assembly code = 0x%02X",
                         " - Sub-assembly code found to be = 0x%02X") &&
                   field(senseByte(29), 0, " - Failed validation of reserved field, byte 0x1D = 0x%02X",
                         " - Reserved field found to be = 0x%02X");
        },
        " - Failed validation of general request sense data fields");
    if (r == 0) log_msg(" - Passed validation of general request sense data fields");
    return r;
}

i16 reqSenseCheck::ValidateKeySpecific(ui8 cd, ui8 bpv, ui8 bitPointer, ui16 fieldPointer) {
    log_msg(" - Validating sense key specific fields");
    set_timeout(60);
    set_exp_status(0);
    i16 r = guarded(
        [&] {
            const ui8 expected[3] = {static_cast<ui8>(0x80 | (cd << 6) | (bpv << 3) | bitPointer),
                                     static_cast<ui8>(fieldPointer >> 8), static_cast<ui8>(fieldPointer)};
            for (ui32 i = 0; i < 3; ++i) {
                const ui8 actual = senseByte(15 + i);
                if (actual != expected[i]) {
                    log_msg(" - Sense data byte 0x%02X expected = 0x%02X, actual = 0x%02X", 15 + i, expected[i], actual);
                    return false;
                }
            }
            return true;
        },
        " - Failed validation sense key specific fields");
    if (r == 0) log_msg(" - Passed validation sense key specific fields");
    return r;
}

i16 reqSenseCheck::GetInfoBytes(ui32* info) {
    log_msg(" - Retrieving information bytes");
    set_timeout(60);
    set_exp_status(0);
    i16 r = guarded(
        [&] {
            if (!(senseByte(0) & 0x80)) {
                log_msg(" - The Valid bit in req. sense is not set ");
                return false;
            }
            const ui32 value = get_long("S", 3);
            if (info) *info = value;
            log_msg(" - Req. sense info bytes = 0x%08X", value);
            return true;
        },
        " - Failed retrieving information bytes");
    if (r == 0) log_msg(" - Passed retrieving information bytes");
    return r;
}
