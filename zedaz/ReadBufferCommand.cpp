#include "zedaz/ReadBufferCommand.h"

#include "compliance/framework/zedaz_interface.h"

ui32 ReadBufferBytesRead;

i16 ReadBufferCommand::IssueReadBuffer(ui32 length, ui8 mode, ui8 bufferId, ui32 offset, ui8 control) {
    if (offset == 0) {
        dmarst("A");
        setfill_buf("R");
        fillbyte(0, 0, length + 8);
    }
    const ui8 c[16] = {0x3C,
                       mode,
                       bufferId,
                       byteOf(offset, 16),
                       byteOf(offset, 8),
                       byteOf(offset, 0),
                       byteOf(length, 16),
                       byteOf(length, 8),
                       byteOf(length, 0),
                       control};
    PrepareCdb(c);
    const i16 r = cdb10(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9]);
    LogCdb(false);
    ReportCommandTimeout(r, 0xFF);
    ReadBufferBytesRead = BytesRead();
    return r;
}

bool ReadBufferCommand::ReadEchoBufferDescriptorOk() {
    const i16 r = IssueReadBuffer(0xFC, 0x0A, 0, 0, 0);
    return (static_cast<ui16>(r) & 0xFFFC) == 0 && ActualStatus() == 0;
}

ui32 ReadBufferCommand::GetReadBufferCapacity() { return get_long("R", 0); }
