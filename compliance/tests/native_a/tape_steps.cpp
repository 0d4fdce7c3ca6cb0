/*
 * Small steps that issue a SCSI command or prepare its data, and report failures through the Steps
 * object. Both MODE SELECT steps first read the drive's current parameters and then patch single
 * bytes, so the other settings go back as they were.
 */
#include "compliance/tests/native_a/tape_steps.h"

void RewindToBot(Steps& s) {
    log_msg(" - Rewind to BOT");
    s.pass(rewind_tape(0));
}

void FillWordPattern(ui32 start, ui32 length) { fill_blk_word32(start, 4, 0, length); }

void ModePageToWriteBuffer(Steps& s, ui8 page, ui8 length) {
    dmarst("A");
    s.pass(s.ctx.utils->GetModePage6(0x00, page, length));
    log_msg(" - Copy these parameters to write buffer");
    copybuf("RW", 0, length);
    put_byte("W", 0, 0);
}

void CompressionOff(Steps& s, const char* offLine) {
    log_msg(" - Get present compression state");
    ModePageToWriteBuffer(s, 0x0F, 28);
    log_msg("%s", offLine);
    // Byte 14 is byte 2 of the page, behind 4 header and 8 block descriptor bytes.
    put_byte("W", 14, get_byte("W", 14) & 0x7F);  // DCE
    s.pass(cdb6(0x15, s.lun(0x10), 0, 0, 28, 0));
}

void SetBlockLength(Steps& s, ui32 length, const char* getLine, const char* setLine) {
    log_msg("%s", getLine);
    ModePageToWriteBuffer(s, 0x00, 12);
    log_msg(setLine, length, length);
    put_byte("W", 9, length >> 16 & 0xFF);
    put_byte("W", 10, length >> 8 & 0xFF);
    put_byte("W", 11, length & 0xFF);
    s.pass(cdb6(0x15, s.lun(0x10), 0, 0, 12, 0));
}

void Write64k(Steps& s) {
    set_fixed(0);
    s.pass(cdb6(0x0A, 0, 0x01, 0, 0, 0));
}

// Unlike Write64k this leaves the transfer mode as the caller set it.
void Read64k(Steps& s) { s.pass(cdb6(0x08, 0, 0x01, 0, 0, 0)); }

void RequireSense(Steps& s, ui8 key, ui16 ascAscq) {
    s.options(kGood);
    s.sense(key, ascAscq);
}
