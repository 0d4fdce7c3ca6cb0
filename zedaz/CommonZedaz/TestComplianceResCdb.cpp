#include "zedaz/CommonZedaz/TestComplianceResCdb.h"

#include <vector>

#include "zedaz/CommonVal/CdbIssuer.h"
#include "zedaz/CommonVal/SenseData.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/CommonZedaz/ModuleSequences.h"
#include "zedaz/CommonZedaz/ReservedBitRuns.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

namespace {

const char* const Source = "CommonZedaz\\TestComplianceResCdb";

bool send(ScsiCommands& c, const std::vector<ui8>& b) {
    switch (b.size()) {
        case 6: return c.IssueCdb6Check(b[0], b[1], b[2], b[3], b[4], b[5]);
        case 10: return c.IssueCdb10Check(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9]);
        case 12: return c.IssueCdb12Check(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11]);
        case 16:
            return c.IssueCdb16Check(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12],
                                     b[13], b[14], b[15]);
        default: return false;
    }
}

}  // namespace

const TestComplianceResCdb::ReservedFields TestComplianceResCdb::Commands[CommandCount] = {
    {0x19, 0, 6, {0xFFFFFC00, 0x000000FF, 0, 0}},                   // ERASE(6)
    {0x12, 0, 6, {0x0000FC00, 0, 0, 0}},                            // INQUIRY
    {0x1B, 0, 6, {0xFFFFFE00, 0x000000F0, 0, 0}},                   // LOAD UNLOAD
    {0x2B, 0, 10, {0x00FFF800, 0xFF000000, 0, 0}},                  // LOCATE(10)
    {0x4C, 0, 10, {0xFF3FFC00, 0x00FFFFFF, 0, 0}},                  // LOG SELECT
    {0x4D, 0, 10, {0xFF00FC00, 0x000000FF, 0, 0}},                  // LOG SENSE
    {0x15, 0, 6, {0xFFFFEE00, 0, 0, 0}},                            // MODE SELECT(6)
    {0x55, 0, 10, {0xFFFFEE00, 0x00FFFFFF, 0, 0}},                  // MODE SELECT(10)
    {0x5E, 0, 10, {0xFFFFE000, 0x00FFFFFF, 0, 0}},                  // PERSISTENT RESERVE IN
    {0x5F, 0, 10, {0xFF00E000, 0x00FFFFFF, 0, 0}},                  // PERSISTENT RESERVE OUT
    {0x1E, 0, 6, {0xFFFFFF00, 0x000000FE, 0, 0}},                   // PREVENT ALLOW MEDIUM REMOVAL
    {0x08, 0, 6, {0x0000FC00, 0, 0, 0}},                            // READ(6)
    {0x8C, 0, 16, {0x0000E000, 0x00FF0000, 0, 0x00FF0000}},         // READ ATTRIBUTE
    {0x05, 0, 6, {0xFFFFFF00, 0x000000FF, 0, 0}},                   // READ BLOCK LIMITS
    {0x3C, 0, 10, {0x0000E000, 0, 0, 0}},                           // READ BUFFER
    {0x34, 0, 10, {0xFFFFE000, 0x00FFFFFF, 0, 0}},                  // READ POSITION
    {0x1C, 0, 6, {0x0000FE00, 0, 0, 0}},                            // RECEIVE DIAGNOSTIC RESULTS
    {0x57, 0, 10, {0x00000D00, 0x00FFFFFF, 0, 0}},                  // RELEASE(10)
    {0x17, 0, 6, {0xFFFF0100, 0x000000FF, 0, 0}},                   // RELEASE(6)
    {0x44, 0, 10, {0xFFFFFC00, 0x00FFFFFF, 0, 0}},                  // REPORT DENSITY SUPPORT
    {0xA3, 0x05, 12, {0xFFFF0000, 0x0000FFFF, 0x00FF0000, 0}},      // REPORT DEVICE IDENTIFIER
    {0xA0, 0, 12, {0xFF00FF00, 0x0000FFFF, 0x00FF0000, 0}},         // REPORT LUNS
    {0xA3, 0x0C, 12, {0x00F80000, 0, 0x00FF0000, 0}},               // REPORT SUPPORTED OPERATION CODES
    {0xA3, 0x0D, 12, {0xFFFF0000, 0x0000FFFF, 0x00FF0000, 0}},      // REPORT SUPPORTED TASK MANAGEMENT FUNCTIONS
    {0xA3, 0x0F, 12, {0xFFFF0000, 0x0000FFFF, 0x00FF0000, 0}},      // REPORT TIMESTAMP
    {0x03, 0, 6, {0xFFFFFE00, 0, 0, 0}},                            // REQUEST SENSE
    {0x56, 0, 10, {0x00000D00, 0x00FFFFFF, 0, 0}},                  // RESERVE(10)
    {0x16, 0, 6, {0xFFFF0100, 0x000000FF, 0, 0}},                   // RESERVE(6)
    {0x01, 0, 6, {0xFFFFFE00, 0x000000FF, 0, 0}},                   // REWIND
    {0x1D, 0, 6, {0x00FF0000, 0, 0, 0}},                            // SEND DIAGNOSTIC
    {0xA4, 0x06, 12, {0xFFFF0000, 0x0000FFFF, 0x00FF0000, 0}},      // SET DEVICE IDENTIFIER
    {0xA4, 0x0F, 12, {0xFFFF0000, 0x0000FFFF, 0x00FF0000, 0}},      // SET TIMESTAMP
    {0x11, 0, 6, {0x0000F000, 0, 0, 0}},                            // SPACE(6)
    {0x00, 0, 6, {0xFFFFFF00, 0x000000FF, 0, 0}},                   // TEST UNIT READY
    {0x13, 0, 6, {0x0000F800, 0, 0, 0}},                            // VERIFY(6)
    {0x0A, 0, 6, {0x0000FE00, 0, 0, 0}},                            // WRITE(6)
    {0x8D, 0, 16, {0xFFFFFF00, 0x00FF00FF, 0x0000FFFF, 0x00FF0000}}, // WRITE ATTRIBUTE
    {0x3B, 0, 10, {0x0000E000, 0, 0, 0}},                           // WRITE BUFFER
    {0x10, 0, 6, {0x0000FC00, 0, 0, 0}},                            // WRITE FILEMARKS(6)
};

TestComplianceResCdb::TestComplianceResCdb(Tester& tester) {
    ModuleTester = &tester;
    subtestCount_ = CommandCount;
}

bool TestComplianceResCdb::Setup() {
    const DWORD n = static_cast<DWORD>(SubtestCount());
    return !ModuleTester->SkipIfNoTape(n) && !ModuleTester->SkipFor220Or320Products(n);
}

bool TestComplianceResCdb::RunSubtest(int index) {
    if (!PrepareSubtest()) return false;
    if (index < 0 || index >= CommandCount) return true;
    const ReservedFields& c = Commands[index];
    return VerifyCdbResFields(c.opcode, c.serviceAction, c.length, c.mask[0], c.mask[1], c.mask[2], c.mask[3], true);
}

bool TestComplianceResCdb::VerifyCdbResFields(BYTE opcode, BYTE serviceAction, int length, DWORD mask0, DWORD mask1,
                                              DWORD mask2, DWORD mask3, bool skipByte1HighBits) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    std::vector<ui8> cdb(static_cast<size_t>(length > 0 ? length : 1), 0);
    cdb[0] = opcode;
    const ReservedBitRuns runs(mask0, mask1, mask2, mask3);
    for (DWORD r = 0; r < runs.Count && r < runs.Entries.size(); ++r) {
        const ReservedBitRuns::Run& run = runs.Entries[r];
        for (DWORD n = run.Start; n < run.Start + run.Length; ++n) {
            const DWORD byte = n / 8;
            const DWORD bit = n % 8;
            if (byte == 0 || byte >= cdb.size()) continue;
            for (size_t i = 1; i < cdb.size(); ++i) cdb[i] = 0;
            cdb[byte] = static_cast<ui8>(1u << bit);
            if (skipByte1HighBits && (cdb[1] == 0x20 || cdb[1] == 0x40 || cdb[1] == 0x80)) continue;
            if (length == 12 && (opcode == 0xA3 || opcode == 0xA4)) cdb[1] = serviceAction;
            if (!send(commands, cdb)) {
                LogStandard("VerifyCdbResFields Failed: Expected Check Condition\r\n");
                ModuleLog("SCSI_OP_CODE = 0x%.2X\r\n", opcode);
                ModuleLog("Reserved Byte : Bit Set = 0x%.2X : 0x%.2X\r\n", byte, bit);
                CdbIssuer().ReportCommandError(false);
                LogStandard("Error Info for VerifyCdbResFields:");
                return tester.ReportFailure(Source, __LINE__, true);
            }
            if (!commands.RequestSense(1, SenseInvalidCdb, 1)) return tester.ReportFailure(Source, __LINE__, true);
        }
    }
    return true;
}
