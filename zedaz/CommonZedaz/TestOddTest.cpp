#include "zedaz/CommonZedaz/TestOddTest.h"

#include "compliance/framework/zedaz_interface.h"
#include "zedaz/CommonVal/CdbIssuer.h"
#include "zedaz/CommonVal/HarnessCommands.h"
#include "zedaz/CommonVal/SenseData.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/CommonZedaz/ModuleSequences.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

DWORD OddBlockNumber = 0;
DWORD OddTransferCount = 0;
OddSenseRecord OddSense;
BYTE OddPage02[20] = {};
WORD OddDefaultBurst = 0;
DWORD OddFixedSize = 0;
BYTE OddLargeBlocks = 0;
BYTE OddMaxBlocks = 0;
DWORD OddWritePasses = 0;

namespace {

const char* const Source = "CommonZedaz\\TestOddTest";

// Blocks whose data lie within the first 128 KiB of the buffers are checked and stamped there.
constexpr DWORD StampWindow = 0x20000;
constexpr DWORD PlainBufferSize = 0x20000;

DWORD bufferSize() { return get_g_info("bufsz"); }
DWORD minBlock() { return DriveBlockLimits.minimum; }
DWORD maxBlock() { return DriveBlockLimits.maximum; }
DWORD passesOf(DWORD count) { return count == 0 ? 0xFFFFFFFF : count; }

// The fixed write of a pattern failed: the logged report and the tester's error report.
bool writeFailed(Tester& tester, LONG line, const char* text) {
    tester.ReportFailure(Source, line, false);
    tester.ReportError(text);
    return false;
}

}  // namespace

TestOddTest::TestOddTest(Tester& tester) {
    ModuleTester = &tester;
    subtestCount_ = 5;
}

DWORD TestOddTest::factor() const { return OddTestFactor; }

bool TestOddTest::RunSubtest(int index) {
    if (!PrepareSubtest()) return false;
    if (ModuleTester->SkipForSasPerIni(1)) return true;
    OddMaxBlocks = 0;
    OddFixedSize = 0;
    switch (index) {
        case 0: return Patterns();
        case 1: return VariableSizes();
        case 2: return BurstSizes();
        case 3: return LargeVariableBlocks();
        case 4: return BasicFixedBlocks();
        default: return true;
    }
}

// ---- mode pages and positioning --------------------------------------------------------------------

bool TestOddTest::GetModePage02() {
    ScsiCommands commands;
    dmarst("R");
    setfill_buf("R");
    if (!commands.ModeSense6Good(0x08, 0x82, 0, 20, 0)) {
        LogStandard("GetModePage02(): ModeSense failed\r\n");
        return false;
    }
    for (DWORD i = 2; i < 20; ++i) OddPage02[i] = get_byte("R", i);
    OddDefaultBurst = static_cast<WORD>(OddPage02[14] << 8 | OddPage02[15]);
    return true;
}

bool TestOddTest::SetMaxBurstSize(WORD burst) {
    ScsiCommands commands;
    OddPage02[14] = static_cast<BYTE>(burst >> 8);
    OddPage02[15] = static_cast<BYTE>(burst);
    dmarst("W");
    for (DWORD i = 0; i < 20; ++i) put_byte("W", i, OddPage02[i]);
    if (!commands.ModeSelect6Good(0x10, 0, 0, 20, 0)) {
        LogStandard("SetMaxBurstSize(): ModeSelect failed\r\n");
        return false;
    }
    return true;
}

// The select carries as many bytes as the sense returned: the rest of the allocation would be
// stale bytes of the buffer.
bool TestOddTest::DisableCompression() {
    ScsiCommands commands;
    dmarst("A");
    if (!commands.ModeSense6Good(0x08, 0x8F, 0, 40, 0)) {
        LogStandard("DisableCompression(): ModeSense failed\r\n");
        return false;
    }
    DWORD length = CdbIssuer().BytesRead();
    if (length > 40) length = 40;
    for (DWORD i = 0; i < length; ++i) put_byte("W", i, get_byte("R", i));
    put_byte("W", 0, 0);
    put_byte("W", 6, get_byte("W", 6) & 0x7F);
    if (!commands.ModeSelect6Good(0x10, 0, 0, static_cast<ui8>(length), 0)) {
        LogStandard("DisableCompression(): ModeSelect failed\r\n");
        return false;
    }
    return true;
}

bool TestOddTest::Rwind() {
    ScsiCommands commands;
    if (!commands.RewindGood()) {
        LogStandard("Rwind(): Rewind failed\r\n");
        return false;
    }
    OddBlockNumber = 0;
    return true;
}

bool TestOddTest::SetFixedSize(DWORD size) {
    if (size == OddFixedSize) return true;
    OddFixedSize = size;
    if (!ScsiCommands().SetBlockSize(size)) {
        LogStandard("SetFixedSize(): ModeSelect failed\r\n");
        return false;
    }
    return true;
}

// ---- writing ---------------------------------------------------------------------------------------

bool TestOddTest::FixedWritePattern(DWORD size) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    for (DWORD k = 0; k < 4; ++k) {
        const DWORD s = size + k * factor();
        if (s != OddFixedSize && !SetFixedSize(s)) return tester.ReportFailure(Source, __LINE__, true);
        dmarst("W");
        setfill_buf("W");
        filli(0x80, 0, bufferSize());
        for (DWORD i = 1; i <= 5; ++i) {
            dmarst("W");
            for (DWORD j = 0; j < i; ++j) put_byte("W", (j * s) % StampWindow, static_cast<BYTE>(OddBlockNumber++));
            if (!commands.Write6FixedGood(i))
                return writeFailed(tester, __LINE__, "FixedWritePattern(): Write command failed\r\n");
        }
    }
    return true;
}

bool TestOddTest::VariableWritePattern(DWORD size) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    dmarst("W");
    setfill_buf("W");
    filli(0x80, 0, size + 4);
    for (DWORD k = 0; k < 4; ++k) {
        const DWORD s = size - k * factor();
        for (int i = 0; i < 5; ++i) {
            dmarst("W");
            put_byte("W", 0, static_cast<BYTE>(OddBlockNumber++));
            if (!commands.Write6VariableGood(s))
                return writeFailed(tester, __LINE__, "VariableWritePattern(): Write command failed\r\n");
        }
    }
    return true;
}

bool TestOddTest::VariableOnlyWritePattern(DWORD size) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    dmarst("W");
    setfill_buf("W");
    filli(0x80, 0, size + 3 * factor() + 4);
    for (DWORD k = 0; k < 4; ++k) {
        const DWORD s = size + k * factor();
        for (int i = 0; i < 15; ++i) {
            dmarst("W");
            put_byte("W", 0, static_cast<BYTE>(OddBlockNumber++));
            if (!commands.Write6VariableGood(s))
                return writeFailed(tester, __LINE__, "VariableOnlyWritePattern(): Write command failed\r\n");
        }
    }
    return true;
}

bool TestOddTest::WritePattern() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    const DWORD f = factor();
    LogStandard("  WritePattern\r\n");
    if (!Rwind()) return tester.ReportFailure(Source, __LINE__, true);
    OddBlockNumber = 0;
    if (OddTestVariableModeOnly) {
        for (DWORD s : {minBlock(), DWORD(512), DWORD(16384)})
            if (!VariableOnlyWritePattern(s)) return false;
        if (OddLargeBlocks && !VariableOnlyWritePattern(131072)) return false;
        if (OddMaxBlocks && !VariableOnlyWritePattern(maxBlock() - 3 * f)) return false;
        if (!commands.WriteFilemarksGood(0, 0, 0, 1, 0))
            return writeFailed(tester, __LINE__, "WritePattern(): Write Filemarks command failed(2)\r\n");
        ++OddBlockNumber;
    } else {
        for (DWORD s : {minBlock(), DWORD(512), DWORD(16384)})
            if (!FixedWritePattern(s)) return false;
        if (OddLargeBlocks && !FixedWritePattern(131072)) return false;
        if (OddMaxBlocks && !FixedWritePattern(maxBlock() - 3 * f)) return false;
        if (!commands.WriteFilemarksGood(0, 0, 0, 1, 0))
            return writeFailed(tester, __LINE__, "WritePattern(): Write Filemarks command failed(1)\r\n");
        ++OddBlockNumber;
        if (OddMaxBlocks && !VariableWritePattern(maxBlock())) return false;
        if (OddLargeBlocks && !VariableWritePattern(131072 + 3 * f)) return false;
        for (DWORD s : {DWORD(16384), DWORD(512), minBlock()})
            if (!VariableWritePattern(s + 3 * f)) return false;
    }
    if (!Rwind()) return tester.ReportFailure(Source, __LINE__, true);
    return true;
}

// ---- reading ---------------------------------------------------------------------------------------

bool TestOddTest::FixedRead(DWORD size, DWORD count, int mode) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    if (size != OddFixedSize && !SetFixedSize(size)) return tester.ReportFailure(Source, __LINE__, true);
    dmarst("R");
    bool sent = false;
    if (mode == 0)
        sent = commands.Read6FixedGood(count);
    else if (mode == 2)
        sent = commands.Read6FixedCheck(count);
    else
        return false;
    if (!sent) return tester.ReportFailure(Source, __LINE__, true);
    OddTransferCount = CdbIssuer().BytesRead();
    if (mode == 2) {
        CdbIssuer().RememberCommand();
        if (!commands.RequestSense(0, 0, 0)) return tester.ReportFailure(Source, __LINE__, true);
        RequestSenseCommand sense;
        OddSense.key = sense.GetSenseKey();
        OddSense.asc = sense.GetAsc();
        OddSense.ascq = sense.GetAscq();
        OddSense.information = sense.GetInformation();
        OddSense.ili = sense.GetIncorrectLength();
        count = count + (OddSense.key == 0 ? 1 : 0) - OddSense.information;
    }
    if (static_cast<unsigned long long>(size) * count > StampWindow - 1) {
        OddBlockNumber += count;
    } else {
        for (DWORD i = 0; i < count; ++i) {
            const BYTE expected = static_cast<BYTE>(OddBlockNumber);
            const BYTE actual = get_byte("R", i * size);
            if (!SupportsInformationUnits && actual != expected) {
                char line[200];
                FormatText(line, sizeof line,
                           "FixedRead(size:%ld,count:%ld): BlockNumber miscompare Addr:%ld, Act:%ld Exp:%ld\r\n", size,
                           count, i * size, actual, expected);
                tester.ReportError(line);
                return false;
            }
            ++OddBlockNumber;
        }
    }
    char line[100];
    FormatText(line, sizeof line, "  FixedRead(): BlockNumber %ld\r\n", OddBlockNumber);
    LogFile::WriteLevel2(line);
    return true;
}

bool TestOddTest::ReadPattern() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    const DWORD f = factor();
    LogStandard("  ReadPattern\r\n");
    if (!Rwind()) return false;
    OddBlockNumber = 0;
    auto fixedSection = [&](DWORD s) {
        for (DWORD k = 0; k < 4; ++k)
            if (!FixedRead(s + k * f, 15, 0)) return false;
        return true;
    };
    for (DWORD s : {minBlock(), DWORD(512), DWORD(16384)})
        if (!fixedSection(s)) return false;
    if (OddLargeBlocks && !fixedSection(131072)) return false;
    if (OddMaxBlocks && !fixedSection(maxBlock() - 3 * f)) return false;
    if (!commands.Space6Good(0x01, 0, 0, 1, 0)) {
        tester.ReportFailure(Source, __LINE__, false);
        tester.ReportError("ReadPattern(): Space command failed\r\n");
        return false;
    }
    ++OddBlockNumber;
    auto variableSection = [&](DWORD top) {
        for (DWORD k = 0; k < 4; ++k)
            if (!FixedRead(top - k * f, 5, 0)) return false;
        return true;
    };
    if (OddMaxBlocks && !variableSection(maxBlock())) return false;
    if (OddLargeBlocks && !variableSection(131072 + 3 * f)) return false;
    for (DWORD s : {DWORD(16384), DWORD(512), minBlock()})
        if (!variableSection(s + 3 * f)) return false;
    return true;
}

bool TestOddTest::ReadPatternILI() {
    Tester& tester = *ModuleTester;
    const DWORD f = factor();
    const DWORD m = minBlock();
    LogStandard("  ReadPatternILI\r\n");
    OddLargeBlocks = 0;
    OddMaxBlocks = 0;
    if (!Rwind()) return tester.ReportFailure(Source, __LINE__, true);
    OddBlockNumber = 0;
    struct Step {
        DWORD size, asked, residue, transfer;
    };
    const Step steps[] = {
        {m, 20, 5, 16 * m},
        {m + f, 25, 11, 15 * (m + f)},
        {m + 2 * f, 15, 1, 15 * (m + 2 * f)},
        {m + 3 * f, 10000, 9986, 15 * (m + 3 * f)},
        {512, 15, 1, 7680},
        {512 + f, 15, 1, 15 * (512 + f)},
        {512 + 2 * f, 15, 1, 15 * (512 + 2 * f)},
        {512 + 3 * f, 15, 1, 15 * (512 + 3 * f)},
    };
    for (const Step& s : steps) {
        if (!FixedRead(s.size, s.asked, 2)) return false;
        if (!ValidateSense(0, 0, 0, s.residue, s.transfer, 1)) return tester.ReportFailure(Source, __LINE__, false);
    }
    return true;
}

bool TestOddTest::ValidateSense(BYTE key, BYTE asc, BYTE ascq, DWORD residue, DWORD transferSize, BYTE ili) {
    Tester& tester = *ModuleTester;
    char expectation[200];
    FormatText(expectation, sizeof expectation,
               "ValidateSense Expect: Key=%d ASC=%d ASCQ=%d Residual=%ld XferSize=%ld ILI=%d\r\n", key, asc, ascq,
               residue, transferSize, ili);
    auto mismatch = [&]() {
        CdbIssuer().ReportCommandError(true);
        RequestSenseCommand().PrintSense();
        return false;
    };
    if (key != OddSense.key || asc != OddSense.asc || ascq != OddSense.ascq) {
        tester.ReportError(expectation);
        return mismatch();
    }
    // The transfer size is not compared: this tester does not keep the count of a read that ends
    // with CHECK CONDITION.
    if (residue != OddSense.information) {
        LogStandard(expectation);
        char line[200];
        FormatText(line, sizeof line, "ValidateSense(): Residual mismatch, Expected: 0x%lx, Actual: 0x%lx\r\n", residue,
                   OddSense.information);
        tester.ReportError(line);
        return mismatch();
    }
    if ((ili != 0) != (OddSense.ili != 0)) {
        LogStandard(expectation);
        tester.ReportError(ili ? "ValidateSense(): Expected ILI but didn't get it\r\n"
                               : "ValidateSense(): Expected no ILI but got it\r\n");
        return mismatch();
    }
    return true;
}

// ---- variable blocks around powers of two --------------------------------------------------------

bool TestOddTest::variableBlocks(int kind, bool read) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    DWORD e = kind == 0 ? 8 : kind == 1 ? 4096 : 131072;
    const int rounds = kind == 0 ? 9 : kind == 1 ? 5 : (read ? 5 : 7);
    dmarst("A");
    tester.ResetBufferOffset();
    if (read) xfermode("DMAHC", PlainBufferSize);
    for (int round = 0; round < rounds; ++round) {
        for (DWORD j = e - 4; j <= e + 4; ++j) {
            tester.ReserveBufferSpace(j);
            if (!read) {
                if (!commands.Write6VariableGood(j)) {
                    tester.ReportFailure(Source, __LINE__, false);
                    tester.ReportError("WriteVariable(): Write command failed\r\n");
                    return false;
                }
            } else {
                if (!commands.Read6VariableGood(j, 0)) {
                    tester.ReportFailure(Source, __LINE__, false);
                    tester.ReportError("ReadVariable(): Read command failed\r\n");
                    return false;
                }
                const DWORD got = CdbIssuer().BytesRead();
                if (got != j) {
                    CdbIssuer().ReportCommandError(false);
                    ModuleLog("Unexpected bytes read Expected:0x%lx Actual:0x%lx\r\n", j, got);
                    commands.RequestSense(1, SenseNoSense, 1);
                    return tester.ReportFailure(Source, __LINE__, true);
                }
            }
            tester.AdvanceBufferOffset(j);
        }
        e *= 2;
        if (kind == 2) {
            if (e == bufferSize()) e -= 4;
            if (bufferSize() < e) break;
        }
    }
    if (read) xfermode("DMARW", PlainBufferSize);
    return true;
}

bool TestOddTest::WriteVariable(int kind) { return variableBlocks(kind, false); }
bool TestOddTest::ReadVariable(int kind) { return variableBlocks(kind, true); }

bool TestOddTest::VariablePass(int kind) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    tester.SetTransferParameters(31, 10, 1, 0);
    set_timeout(InitCmndTimeout);
    if (!commands.SetBlockSizeAndCompression(0, 0)) return tester.ReportFailure(Source, __LINE__, true);
    OddFixedSize = 0;
    if (!Rwind()) return tester.ReportFailure(Source, __LINE__, true);
    OddBlockNumber = 0;
    if (!WriteVariable(kind)) return false;
    if (!Rwind()) return tester.ReportFailure(Source, __LINE__, true);
    if (!ReadVariable(kind)) return false;
    if (!Rwind()) return tester.ReportFailure(Source, __LINE__, true);
    return true;
}

bool TestOddTest::BurstVariablePass(WORD burst) {
    Tester& tester = *ModuleTester;
    if (!ScsiCommands().InquiryGood(0, 0, 64)) return tester.ReportFailure(Source, __LINE__, true);
    ModuleLogAndShow("    Maximum Burst Size: %ld\r\n", static_cast<DWORD>(burst));
    if (!SetMaxBurstSize(burst)) return tester.ReportFailure(Source, __LINE__, true);
    return VariablePass(1);
}

// ---- the subtests ----------------------------------------------------------------------------------

bool TestOddTest::Patterns() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    OddMaxBlocks = 0;
    OddLargeBlocks = bufferSize() / 0x2000C >= 5 ? 1 : 0;
    if (!commands.InquiryGood(0, 0, 64)) return tester.ReportFailure(Source, __LINE__, true);
    xfermode("DMARW", PlainBufferSize);
    if (!DisableCompression()) return tester.ReportFailure(Source, __LINE__, true);
    if (!GetModePage02()) return tester.ReportFailure(Source, __LINE__, true);

    static const BYTE partitionList[6] = {0, 4, 10, 16, 20, 20};
    const BYTE additional = tester.GetNumberOfAdditionalPartitions();
    if (additional == 255) return false;
    const BYTE partitions = tester.CountTestPartitions(additional, partitionList);
    if (partitions == 255) return false;

    struct Phase {
        WORD burst;
        const char* label;
    };
    const Phase phases[] = {{OddDefaultBurst, "    Burst size default  "},
                            {8, "    Burst size 4K       "},
                            {0, "    Burst size unlimited"}};
    const DWORD passes = passesOf(OddTestPassCount);
    for (int i = 0; i < partitions; ++i) {
        if (!tester.LocateToPartition(additional != 0 ? 1 : 0, partitionList, i)) return false;
        for (DWORD pass = 1; pass <= passes; ++pass) {
            ModuleLogAndShow("    Test pass %ld\r\n", pass);
            OddWritePasses = 0;
            for (const Phase& phase : phases) {
                if (!SetMaxBurstSize(phase.burst)) return false;
                ModuleLogAndShow("%s\r\n", phase.label);
                tester.SetTransferParameters(31, 10, 1, 0);
                if (OddWritePasses < OddTestWritePasses) {
                    if (!WritePattern()) return false;
                    ++OddWritePasses;
                }
                if (!OddTestVariableModeOnly && (!ReadPattern() || !ReadPatternILI())) return false;
            }
            if (!commands.RewindGood()) {
                LogStandard("Rwind(): Rewind failed\r\n");
                return tester.ReportFailure(Source, __LINE__, true);
            }
            OddBlockNumber = 0;
            if (pass == 0xFFFFFFFF) break;
        }
        if (!Rwind() || !SetMaxBurstSize(OddDefaultBurst)) return tester.ReportFailure(Source, __LINE__, true);
    }
    return true;
}

bool TestOddTest::VariableSizes() {
    Tester& tester = *ModuleTester;
    OddLargeBlocks = 1;
    OddMaxBlocks = 0;
    xfermode("DMARW", PlainBufferSize);
    if (!ScsiCommands().InquiryGood(0, 0, 64)) return tester.ReportFailure(Source, __LINE__, true);
    const DWORD passes = passesOf(OddTestVariablePassCount);
    for (DWORD pass = 1; pass <= passes; ++pass) {
        ModuleLogAndShow("    Test pass %ld\r\n", pass);
        if (!VariablePass(0)) return tester.ReportFailure(Source, __LINE__, false);
        if (pass == 0xFFFFFFFF) break;
    }
    return true;
}

bool TestOddTest::BurstSizes() {
    Tester& tester = *ModuleTester;
    OddLargeBlocks = 1;
    OddMaxBlocks = 0;
    if (!GetModePage02()) return tester.ReportFailure(Source, __LINE__, true);
    const struct {
        BYTE on;
        WORD burst;
    } switches[] = {{OddTestVariableBurstSizeUnlimited, 0}, {OddTestVariableBurstSize4K, 8},
                    {OddTestVariableBurstSize8K, 16},       {OddTestVariableBurstSize16K, 32},
                    {OddTestVariableBurstSize32K, 64},      {OddTestVariableBurstSize64K, 128},
                    {OddTestVariableBurstSize128K, 256}};
    const DWORD passes = passesOf(OddTestVariablePassCount);
    for (DWORD pass = 1; pass <= passes; ++pass) {
        ModuleLogAndShow("    Test pass %ld\r\n", pass);
        if (!BurstVariablePass(OddDefaultBurst)) return tester.ReportFailure(Source, __LINE__, false);
        for (const auto& s : switches)
            if (s.on && !BurstVariablePass(s.burst)) return tester.ReportFailure(Source, __LINE__, false);
        if (pass == 0xFFFFFFFF) break;
    }
    if (!SetMaxBurstSize(OddDefaultBurst)) return tester.ReportFailure(Source, __LINE__, true);
    return true;
}

bool TestOddTest::LargeVariableBlocks() {
    Tester& tester = *ModuleTester;
    OddLargeBlocks = 1;
    OddMaxBlocks = 0;
    if (!ScsiCommands().InquiryGood(0, 0, 64)) return tester.ReportFailure(Source, __LINE__, true);
    if (!GetModePage02()) return tester.ReportFailure(Source, __LINE__, true);
    if (!SetMaxBurstSize(OddDefaultBurst)) return tester.ReportFailure(Source, __LINE__, true);
    const DWORD passes = passesOf(OddTestVariablePassCount);
    for (DWORD pass = 1; pass <= passes; ++pass) {
        ModuleLogAndShow("    Test pass %ld\r\n", pass);
        if (!VariablePass(2)) return tester.ReportFailure(Source, __LINE__, false);
        if (pass == 0xFFFFFFFF) break;
    }
    return true;
}

bool TestOddTest::BasicFixedBlocks() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    if (!commands.TestUnitReadyGood()) return tester.ReportFailure(Source, __LINE__, true);
    if (!commands.InquiryGood(0, 0, 64)) return tester.ReportFailure(Source, __LINE__, true);
    xfermode("DMARW", PlainBufferSize);
    if (!DisableCompression()) return tester.ReportFailure(Source, __LINE__, true);
    if (!GetModePage02()) return tester.ReportFailure(Source, __LINE__, true);
    if (!SetMaxBurstSize(8)) return false;
    if (!Rwind()) return tester.ReportFailure(Source, __LINE__, true);
    if (!SetFixedSize(512)) return tester.ReportFailure(Source, __LINE__, true);
    auto failed = [&](LONG line, const char* text) {
        tester.ReportFailure(Source, line, false);
        tester.ReportError(text);
        return tester.ReportFailure(Source, line, true);
    };
    for (int i = 0; i < 2; ++i)
        if (!commands.Write6FixedGood(9)) return failed(__LINE__, "Write command failed\r\n");
    if (!Rwind()) return tester.ReportFailure(Source, __LINE__, true);
    for (int i = 0; i < 2; ++i)
        if (!commands.Read6FixedGood(9)) return failed(__LINE__, "Read command failed\r\n");
    return true;
}
