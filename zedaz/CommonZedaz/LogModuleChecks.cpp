#include "zedaz/CommonZedaz/LogModuleChecks.h"

#include "zedaz/CommonVal/CdbIssuer.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

namespace logmodules {

bool ByteIs(DWORD offset, BYTE value) { return CdbIssuer().CheckReadByte(offset, value); }

bool ByteCheckFailed(Tester& tester, const char* source, LONG line, WORD dumpBytes) {
    CdbIssuer().ReportCommandErrorWithData(dumpBytes);
    return tester.ReportFailure(source, line, true);
}

bool CheckBytes(Tester& tester, const char* source, std::initializer_list<std::pair<DWORD, BYTE>> bytes,
                WORD dumpBytes) {
    for (const auto& [offset, value] : bytes)
        if (!ByteIs(offset, value)) return ByteCheckFailed(tester, source, __LINE__, dumpBytes);
    return true;
}

bool RejectionStep(Tester& tester, const char* source, bool select, const BYTE (&b)[9], int senseRow) {
    ScsiCommands commands;
    const bool checked = select ? commands.LogSelectCheck(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8])
                                : commands.LogSenseCheck(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8]);
    if (!checked) return tester.ReportFailure(source, __LINE__, true);
    if (!commands.RequestSense(1, senseRow, 1)) return tester.ReportFailure(source, __LINE__, true);
    return true;
}

bool WriteAndReadFixed(Tester& tester, const char* source, bool read) {
    ScsiCommands commands;
    if (!commands.RewindGood()) return tester.ReportFailure(source, __LINE__, true);
    if (!commands.SetBlockSizeAndCompression(DriveFixedBlockSize, 128)) return tester.ReportFailure(source, __LINE__, true);
    if (!tester.WriteFixedBlocks64K()) {
        tester.ReportFailure(source, __LINE__, false);
        tester.ReportError("Write Pass Failed");
        return false;
    }
    if (!commands.RewindGood()) return tester.ReportFailure(source, __LINE__, true);
    if (!read) return true;
    if (!tester.ReadFixedBlocks64K()) {
        tester.ReportFailure(source, __LINE__, false);
        tester.ReportError("Read Pass Failed");
        return false;
    }
    return true;
}

}  // namespace logmodules
