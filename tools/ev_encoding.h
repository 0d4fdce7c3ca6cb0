// The form in which the EV dump keeps the drive's event-log data on the PC, shared by the dump and
// its decrypt.
//
// Each kept byte is stored as (byte + kEvEncryptionConstant) modulo 256. This is a reversible
// encoding, not protection: anyone with the decrypt, which ships beside the dump, reads the file.
#pragma once

#include <vector>

#include "platform/afx/core/afx.h"

inline constexpr BYTE kEvEncryptionConstant = 0x2D;

// The end of a section: the 60th 'M' in a row within one piece.
inline constexpr int kEvEndMarkRun = 60;

// One piece of EV data in its encoded form, appended to `out`. 'M' bytes in a row are counted
// within the piece only; a byte of 0x80 or above is dropped; the 60th 'M' in a row is replaced by
// an encoded line feed and zero byte and ends the piece. True when that end mark was met.
bool EncodeEvPiece(const BYTE* data, UINT count, std::vector<BYTE>& out);
