/*
 * Runs write, read and optional verify passes in variable-block mode, rewinding before each so
 * that they start at the same block. Subtest1 checks the configured start length, sets the mode
 * and drives the passes; ReadPass and VerifyPass are one routine, lengthPass, told apart by a
 * flag. The count returned by the latest write pass bounds the checking passes after it, so passes
 * beyond the write-pass limit check the same blocks again. Requested length and expected residue
 * move in step through a sweep that wraps to the start length.
 */
#include "zedaz/CommonZedaz/TestResidual.h"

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

namespace {

const char* const Source = "CommonZedaz\\TestResidual";

}  // namespace

TestResidual::TestResidual(Tester& tester) {
    ModuleTester = &tester;
    subtestCount_ = 1;
}

bool TestResidual::RunSubtest(int index) {
    if (!PrepareSubtest()) return false;
    bool passed = true;
    // A SAS skip counts as a pass, and so does any index other than 0.
    if (!ModuleTester->SkipForSasPerIni(1) && index == 0) passed = Subtest1();
    end_run_hook();
    return passed;
}

bool TestResidual::Subtest1() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    ResidualProgressInterval = 50000;
    const DWORD start = ResidualStartingBlockSizeOnRead;
    // The length sweep begins here and wraps back to this value, so it has to be a length the
    // drive accepts.
    if (start < DriveBlockLimits.minimum || start > DriveBlockLimits.maximum) {
        ModuleLog("StartingBlockSize=%ld, Expected %ld..%ld\r\n", start, DriveBlockLimits.minimum, DriveBlockLimits.maximum);
        tester.ReportError("Invalid StartingBlockSizeOnRead");
        return false;
    }
    LogPassCount(ResidualPassCount);
    const DWORD limit = LogTotalBlockCount(ResidualTotalBlockCount);
    ModuleLog("    Block Size: %ld\r\n", ResidualBlockSize);
    ModuleLog("    Starting Block Size On Read: %ld\r\n", start);
    tester.LogDataPattern();

    if (SkipForBlockSizeOverAdapter(ResidualBlockSize)) return true;
    // Block size 0 selects variable-block mode, where a command's transfer length is a byte count.
    // A read can then ask for a length other than the block's, which the residue checks need.
    if (!commands.SetBlockSizeAndCompression(0, 0)) return tester.ReportFailure(Source, __LINE__, false);
    if (!commands.TestUnitReadyGood()) return tester.ReportFailure(Source, __LINE__, false);
    if (!commands.TestUnitReadyGood()) return tester.ReportFailure(Source, __LINE__, false);
    set_fixed(0);
    buffer_hook("A");
    end_run_hook();

    // A configured count of 0 becomes the largest DWORD. The loop leaves explicitly at that value,
    // because incrementing it would wrap to 0 and the condition would hold for ever.
    const DWORD passes = ResidualPassCount == 0 ? 0xFFFFFFFF : ResidualPassCount;
    // With no write passes configured, the checking passes take the tape to hold the full limit.
    // After an operator stop WritePass gives 0, which is no failure: the checking passes then have
    // nothing to do.
    LONG written = static_cast<LONG>(limit);
    for (DWORD pass = 1; pass <= passes; ++pass) {
        if (!commands.RewindGood()) return tester.ReportFailure(Source, __LINE__, false);
        if (pass <= ResidualWritePasses) {
            written = WritePass(pass, limit);
            if (written < 0) {
                tester.ReportError("Write Pass failed");
                return false;
            }
        }
        if (!commands.RewindGood()) return tester.ReportFailure(Source, __LINE__, false);
        if (!ReadPass(pass, static_cast<DWORD>(written))) {
            tester.ReportError("Read pass failed");
            return false;
        }
        if (ResidualVerifyPass) {
            if (!commands.RewindGood()) return tester.ReportFailure(Source, __LINE__, false);
            if (!VerifyPass(pass, static_cast<DWORD>(written))) {
                tester.ReportError("Verify pass failed");
                return false;
            }
        }
        if (pass == 0xFFFFFFFF) break;
    }
    return true;
}

LONG TestResidual::WritePass(DWORD pass, DWORD limit) {
    Tester& tester = *ModuleTester;
    set_timeout(InitCmndTimeout);
    xfermode("DMARW", 0x20000);
    if (!tester.FillWriteBuffer(static_cast<WORD>(Fillpr0))) return -1;
    tester.ResetBufferOffset();
    const DWORD size = ResidualBlockSize;
    ShowPassProgress("Wr Pass", pass, 0, size, "\r");
    return VariableWritePass(tester, Source, pass, limit, ResidualProgressInterval, [size] { return size; });
}

bool TestResidual::ReadPass(DWORD pass, DWORD count) { return lengthPass(pass, count, false); }
bool TestResidual::VerifyPass(DWORD pass, DWORD count) { return lengthPass(pass, count, true); }

// Block k is requested with the k-th length of the sweep, and residual is always length minus
// block. With 1000-byte blocks and a start of 998, the first four requests expect residues -2, -1,
// 0 and 1; the third matches the block and must end GOOD, the others must raise the
// incorrect-length indication.
bool TestResidual::lengthPass(DWORD pass, DWORD count, bool verify) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    const char* label = verify ? "Vr Pass" : "Rd Pass";
    const DWORD top = verify ? DriveBlockLimits.maximum : GetMaxTransferLength();
    set_timeout(InitCmndTimeout);
    if (!tester.FillWriteBuffer(static_cast<WORD>(Fillpr0))) return false;
    tester.ResetBufferOffset();
    const DWORD start = ResidualStartingBlockSizeOnRead;
    const DWORD block = ResidualBlockSize;
    DWORD length = start;
    LONG residual = static_cast<LONG>(length) - static_cast<LONG>(block);
    ShowPassProgress(label, pass, 0, length, "\r");

    DWORD k = 0;
    // Every failure: its line, the failure report and the progress line.
    auto fail = [&](LONG line) {
        tester.ReportFailure(Source, line, false);
        ShowPassProgress(label, pass, k, length, "\r\n");
        return false;
    };
    for (; k < count; ++k) {
        if (OperatorStopped()) return fail(__LINE__);
        tester.ReserveBufferSpace(length);
        const bool sent = verify ? commands.Verify6VariableAny(length) : commands.Read6VariableAny(length, 0);
        if (!sent) return fail(__LINE__);
        // Taken before any REQUEST SENSE, which moves bytes of its own and would replace the
        // count.
        const DWORD moved = get_f_stats("BR");
        CdbIssuer issuer;
        if (get_f_status("TE") != 0) {
            issuer.RememberCommand();
            RequestSenseCommand sense;
            if (!commands.RequestSense(0, 0, 0)) return fail(__LINE__);
            if (!sense.GetIncorrectLength()) {
                if (sense.CheckSense(SENSE_END_OF_DATA, 0)) {
                    ShowPassProgress(label, pass, k, length, "\r\n");
                    return true;  // the end of data ends the pass early
                }
                issuer.ReportCommandError(true);
                sense.PrintSense();
                ModuleLog("Expected ILI but didn't get it on block %08ld\r\n", k);
                return fail(__LINE__);
            }
            // The field is compared as a signed number: a request two bytes short of the block
            // reports 0xFFFFFFFE, which is -2.
            const LONG field = static_cast<LONG>(sense.GetInformation());
            if (field != residual) {
                issuer.ReportCommandError(true);
                sense.PrintSense();
                ModuleLog("Expected residual of 0x%08lx, but got 0x%08lx on block %08ld\r\n", residual, field, k);
                return fail(__LINE__);
            }
            if (k % ResidualProgressInterval == 0) ShowPassProgress(label, pass, k, length, "\r");
        } else if (length != block) {
            issuer.ReportCommandError(false);
            ModuleLog(verify ? "Verify error on block %08ld. Expected ILI, but got good status\r\n"
                           : "Read error on block %08ld. Expected ILI, but got good status\r\n",
                    k);
            return fail(__LINE__);
        }

        if (!verify) {
            const DWORD expected = length < block ? length : block;
            if (ResidualCheckBytesRead) {
                DWORD m = moved;
                // Information units carry whole words: the pad bytes of a short read do not count.
                if (length < block && SupportsInformationUnits) {
                    // Indexed by length modulo 4. A 998-byte request has remainder 2, so 2 pad
                    // bytes come off a count of 1000. The guard below stops at zero instead of
                    // wrapping when fewer bytes than the padding were moved.
                    static const DWORD pad[4] = {0, 3, 2, 1};
                    m -= pad[length % 4] <= m ? pad[length % 4] : m;
                }
                if (m != expected) {
                    ModuleLog("Expected Bytes Read Count of 0x%08lx, but got 0x%08lx on block %08ld\r\n", expected, m, k);
                    return fail(__LINE__);
                }
            } else {
                ModuleLog("\r\nBlock: %08ld Block Size: 0x%08lx\r\n  Get_f_stats(BR): 0x%08lx\r\n", k, length, moved);
                ModuleLog("  Get_g_stats(BR): 0x%08lx\r\n", moved);
                if (moved != 0) {
                    // With the byte check switched off, the count is only logged, and a mismatch
                    // does not fail the pass. The upper bound leaves room for up to three pad
                    // bytes on a short read.
                    const DWORD high = length < block ? (SupportsInformationUnits ? length + 3 : length) : block;
                    LogStandard(chk_br(expected, high) ? "  Bytes read NOT as expected\r\n"
                                                       : "  Bytes read as expected\r\n");
                }
            }
        }

        ++residual;
        ++length;
        if (length > top) {
            length = start;
            residual = static_cast<LONG>(length) - static_cast<LONG>(block);
        }
        tester.AdvanceBufferOffset(length);
    }
    ShowPassProgress(label, pass, k, length, "\r\n");
    return true;
}
