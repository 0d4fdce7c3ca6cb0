// Steps that several command classes of this folder and of native_b share: rewinding, the
// incrementing word pattern, turning the drive's data compression off and setting the block length
// of the mode parameter block descriptor (both through MODE SENSE(6) into the read buffer, a copy
// to the write buffer and MODE SELECT(6) with the page-format bit), 64 KiB blocks and the sense
// checked after a command.
#pragma once

#include "compliance/tests/native_a/sub_test_frame.h"

// " - Rewind to BOT" and REWIND.
void RewindToBot(Steps& s);

// Bytes [0, length) of the write buffer: 32-bit big-endian words counting up from start.
void FillWordPattern(ui32 start, ui32 length);

// MODE SENSE(6) of the page (page control 0) into the read buffer, " - Copy these parameters to write
// buffer", and the bytes in the write buffer with the mode data length 0, for a MODE SELECT(6).
void ModePageToWriteBuffer(Steps& s, ui8 page, ui8 length);

// " - Get present compression state", the compression page (28 bytes) into the write buffer with
// its mode data length 0, offLine, DCE cleared and MODE SELECT(6) of the 28 bytes.
void CompressionOff(Steps& s, const char* offLine = " - Turn compression OFF");

// getLine, the header and block descriptor (12 bytes) into the write buffer with the mode data
// length 0, setLine (formatted with the length twice), the block length in bytes 9 to 11 and
// MODE SELECT(6) of the 12 bytes.
void SetBlockLength(Steps& s, ui32 length, const char* getLine = " - Get present value of block length",
                    const char* setLine = " - Setting block length = %d(0x%06X)");

// Variable-length mode and WRITE(6) of one 64 KiB block.
void Write64k(Steps& s);
// READ(6) of one 64 KiB block.
void Read64k(Steps& s);

// GOOD expected, then the sense fetched and checked (key, ASC << 8 | ASCQ, current).
void RequireSense(Steps& s, ui8 key, ui16 ascAscq);
