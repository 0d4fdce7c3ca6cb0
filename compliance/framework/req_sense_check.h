// The request-sense checker: fetches the drive's sense data and proves that it says exactly what a
// command's failure must say. Every check reads the simulated tester's sense buffer "S", which holds
// the sense bytes of the last CHECK CONDITION or of the last REQUEST SENSE.
//
// The checks return 0 (pass) or 1 (fail) and never raise: a mismatch, a tester error and a user
// abort all become 1 after their lines. They leave the tester's time-out at 60 s and GOOD expected.
// FetchSense has no handler of its own: what the tester raises reaches the caller.
#pragma once

#include "compliance/framework/zedaz_types.h"

class reqSenseCheck {
public:
    reqSenseCheck() = default;
    virtual ~reqSenseCheck() = default;

    // REQUEST SENSE with allocation length 30 under the options the caller set (answered from "S"
    // without a command when the tester has armed its simulated REQUEST SENSE). The tester result.
    virtual i16 FetchSense();
    // Error code 0x70 (0x71 deferred), segment 0, sense key, additional length, ASC (high byte of
    // ascAscq), ASCQ, sub-assembly code 0 and the reserved byte 29 = 0, in that order.
    virtual i16 CheckSenseFields(ui8 senseKey, ui16 ascAscq, i16 deferred);
    // Byte 15 = SKSV | C/D << 6 | BPV << 3 | bit pointer, bytes 16-17 = the field pointer.
    virtual i16 ValidateKeySpecific(ui8 cd, ui8 bpv, ui8 bitPointer, ui16 fieldPointer);
    // The information field (bytes 3-6) when VALID is set; *info is untouched otherwise.
    virtual i16 GetInfoBytes(ui32* info);

protected:
    // The general field check with the additional sense length a drive family reports.
    i16 CheckSenseFieldsWith(ui8 senseKey, ui16 ascAscq, i16 deferred, ui8 additionalLength);
};
