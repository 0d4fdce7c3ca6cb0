// The READ BUFFER command object of the tester: descriptor and data reads of the drive's buffers
// (the teletype's answers, the dump buffers), and the echo buffer's descriptor.
#pragma once

#include "compliance/framework/zedaz_types.h"
#include "zedaz/CommonVal/CdbIssuer.h"

// The bytes the last READ BUFFER brought back.
extern ui32 ReadBufferBytesRead;

class ReadBufferCommand : public CdbIssuer {
public:
    ~ReadBufferCommand() override = default;

    // At offset 0 the read buffer is cleared over length + 8 bytes first. The status word.
    i16 IssueReadBuffer(ui32 length, ui8 mode, ui8 bufferId, ui32 offset, ui8 control);
    // The echo buffer's descriptor (allocation 252) read with GOOD status.
    bool ReadEchoBufferDescriptorOk();
    // Bytes 0-3 of the read buffer: a descriptor's offset boundary and capacity.
    ui32 GetReadBufferCapacity();
};
