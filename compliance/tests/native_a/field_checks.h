// Checks that the command classes of this folder repeat: a CDB field the drive must refuse, and
// the number of bytes the last command read.
#pragma once

#include "compliance/tests/native_a/sub_test_frame.h"

// ILLEGAL REQUEST (ASC/ASCQ 24/00 unless given) for the command that `issue` sends under CHECK
// CONDITION expected, with the sense-key specific pointer on the CDB's byte and bit; GOOD is
// expected again afterwards.
template <class Issue>
void Refused(const Steps& s, Issue issue, ui8 byte, ui8 bit, ui16 ascAscq = 0x2400, ui16 timeoutSeconds = 60) {
    s.options(kCheckCondition, timeoutSeconds);
    s.pass(issue());
    s.options(kGood, timeoutSeconds);
    s.sense(0x05, ascAscq);
    s.fieldPointer(byte, bit);
}

// The bytes the last command read must be `expected`, else `line` (formatted with the count, then
// the expected count twice: lines that show it in hexadecimal too) ends the body.
void ExpectReceived(const Steps& s, ui32 expected, const char* line = " - Receive %d bytes, and expected %d bytes");
