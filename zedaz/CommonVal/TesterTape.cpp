// The tester's tape helpers: the ready loop every module and the set-up rely on, unit-attention and
// reset checks, the medium prompt, partitions, variable and fixed write and read passes, the check
// of read data, the write buffer's data pattern, TapeAlert and LUN probes.
#include <cstdio>
#include <cstring>

#include "compliance/framework/zedaz_interface.h"
#include "platform/win32/timing.h"
#include "zedaz/CommonVal/DriveIdentity.h"
#include "zedaz/CommonVal/HarnessCommands.h"
#include "zedaz/CommonVal/SenseData.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

BYTE MediumPresent;
BYTE VariableBlocksWritten;
DWORD VariableBlocksMin;
DWORD VariableBlocksMax;
BYTE ReadPrepared;
BYTE RewindPrepared;
BYTE OptimizedPrepared;

namespace {

ScsiCommands Commands;

bool senseIs(const SenseCode& code) { return RequestSenseCommand().CheckSense(code, 0); }
BYTE senseKey() { return ParseSenseCopy().key; }
void printSense() { RequestSenseCommand().PrintSense(); }
ui32 lastStatus() { return get_f_status("TE"); }

// A LUN probe addresses LUNs beyond 255 no more: a drive that answers for every LUN ends it.
constexpr DWORD LunProbeLimit = 256;

}  // namespace

// ---- the ready loop ----------------------------------------------------------------------------------

bool Tester::LoopUntilGoodStatus(bool setBlockSize, BYTE fixed) {
    xfermode("DMARW", 0);
    if (!Commands.PersistentReserveInAny(0, 0, 0, 0, 0, 0, 0, 0, 0)) return failAt(__LINE__);
    if (!Commands.RequestSense(0, 0, 0)) return failAt(__LINE__);
    for (int rounds = 0; senseKey() == SK_UNIT_ATTENTION; ++rounds) {
        if (rounds >= 20) {
            printSense();
            ReportError("Can't Clear UA during LoopUntilGoodStatus (Sense Data Issue?)!");
            return false;
        }
        if (!Commands.PersistentReserveInAny(0, 0, 0, 0, 0, 0, 0, 0, 0)) return failAt(__LINE__);
        if (!Commands.RequestSense(0, 0, 0)) return failAt(__LINE__);
    }

    // REPORT SUPPORTED OPERATION CODES: a reservation of another initiator shows as a conflict.
    if (!Commands.MaintenanceInAny(0x0C, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0)) return failAt(__LINE__);
    if (lastStatus() == 0x18) {
        const ui32 initiator = get_g_info("iid");
        const bool cleared = ClearReservations();
        // A tester card may have switched initiators to clear them; the host adapter never does
        // (and its tester cannot switch back), so there is nothing to restore.
        if (!IsHbaZedaz()) iid(0, initiator);
        if (!cleared) return false;
        if (!Commands.MaintenanceInAny(0x0C, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0)) return failAt(__LINE__);
        if (lastStatus() == 0x18) {
            ReportError("Reservation Conflict during LoopUntilGoodStatus!");
            return false;
        }
    }

    if (!Commands.TestUnitReadyAny()) return failAt(__LINE__);
    if (!Commands.RequestSense(0, 0, 0)) return failAt(__LINE__);
    if (!AskUserToLoadTape || DumpOnly || CodeImageMode) {
        if (senseIs(SENSE_MEDIUM_NOT_PRESENT) || (TargetType == 5 && senseIs(SENSE_NOT_READY_CAUSE_NOT_REPORTABLE)) ||
            (TargetType == 6 && senseIs(SENSE_NOT_SELF_CONFIGURED)) ||
            (TargetType == 7 && senseIs(SENSE_INITIALIZING_COMMAND_REQUIRED))) {
            MediumPresent = 0;
            return true;
        }
    }

    if (!Commands.TestUnitReadyAny()) return failAt(__LINE__);
    const ui16 timeout = static_cast<ui16>(InitDriveReadyTimeout);
    set_timer(timeout);
    start_timer("D");
    int loads = 0;
    while (lastStatus() != 0) {
        if (!Commands.RequestSense(0, 0, 0)) {
            stop_timer();
            return failAt(__LINE__);
        }
        if (senseIs(SENSE_MEDIUM_NOT_PRESENT)) {
            if (!WaitForMedia(1)) {
                stop_timer();
                return false;
            }
            set_timer(timeout);
            start_timer("D");
        } else if (TargetType == 8 && senseIs(SENSE_INITIALIZING_COMMAND_REQUIRED) && loads < 10) {
            ++loads;
            ScsiCommands::SelectCommandTimeout(0x1B);
            CdbIssuer issuer;
            const i16 r = cdb6(0x1B, 0, 0, 0, 0x01, 0);
            issuer.LogCdb(false);
            issuer.ReportCommandTimeout(r, 0xFF);
            if (!ScsiCommands::CheckCommandStatus(r)) {
                stop_timer();
                return failAt(__LINE__);
            }
        } else if (!senseIs(SENSE_NO_SENSE) && !senseIs(SENSE_NOT_READY_CAUSE_NOT_REPORTABLE) &&
                   !senseIs(SENSE_BECOMING_READY) && !senseIs(SENSE_OPERATION_IN_PROGRESS) &&
                   !senseIs(SENSE_NOT_SELF_CONFIGURED) && !senseIs(SENSE_NOT_READY_TO_READY)) {
            stop_timer();
            // A dump can still be taken from a drive in an odd state.
            if (DumpOnly) return true;
            LogStandard("Unexpected Sense Data, Waiting for Ready\r\n");
            printSense();
            return failAt(__LINE__);
        }
        Sleep(MiscCmndFrequencyWaitingForReady);
        if (!Commands.TestUnitReadyAny()) {
            stop_timer();
            return failAt(__LINE__);
        }
        if (lastStatus() != 0 && read_timer() == 0) {
            stop_timer();
            Commands.RequestSense(0, 0, 0);
            LogStandard("Drive Ready Timeout Expired\r\n");
            printSense();
            return failAt(__LINE__);
        }
    }
    stop_timer();
    MediumPresent = 1;
    if (DumpOnly || !setBlockSize) return true;
    if (!Commands.SetBlockSizeAndBurst(fixed == 1 ? DriveFixedBlockSize : 0, 128)) return failAt(__LINE__);
    return true;
}

bool Tester::ClearUnitAttention() {
    for (int tries = 0; tries < 1000; ++tries) {
        if (!Commands.TestUnitReadyAny()) return failAt(__LINE__);
        const ui32 status = lastStatus();
        if (status == 0) return true;
        if (status == 2) {
            if (!Commands.RequestSense(0, 0, 0)) return failAt(__LINE__);
            Sleep(MiscCmndFrequencyWaitingForReady);
        } else if (status == 8) {
            Sleep(MiscCmndFrequencyWaitingForReady);
        } else if (status == 0xFF) {
            PrintScreen("No selection\r\n");
            return false;
        } else {
            PrintScreen("Cannot handle this status 0x%.X\r\n", status);
            return false;
        }
    }
    PrintScreen("Unable to clear Unit Attention-- exiting!\r\n");
    LogStandard("Unable to clear Unit Attention-- exiting!\r\n");
    return false;
}

bool Tester::WaitForMedia(BYTE noMedium) {
    if (noMedium == 1)
        PrintScreen("%s", IsHbaZedaz() ? "No media present, please insert media.  Press Stop Test to Quit.\r\n\r\n"
                                       : "No media present, please insert media.  Press Ctrl-C to Quit.\r\n\r\n");
    else
        PrintScreen("%s", IsHbaZedaz() ? "    Please load another tape.  Press Stop Test to Quit.\r\n\r\n"
                                       : "\r\n    Please load another tape.  Press Ctrl-C to Quit.\r\n");
    for (;;) {
        Sleep(1000);
        if (IsStopRequested()) return false;
        if (!Commands.TestUnitReadyAny()) return failAt(__LINE__);
        if (!Commands.RequestSense(0, 0, 0)) return failAt(__LINE__);
        if (senseKey() == 6) return true;
    }
}

bool Tester::CheckMicrocodeChangedUA(bool expected) {
    if (!Commands.RequestSense(0, 0, 0)) return failAt(__LINE__);
    while (senseKey() == 6) {
        if (senseIs(SENSE_MICROCODE_CHANGED)) {
            if (expected) return true;
            LogStandard("Drive Incorrectly Returned Microcode Changed UA!\r\n");
            return false;
        }
        if (!Commands.TestUnitReadyAny()) return failAt(__LINE__);
        if (!Commands.RequestSense(0, 0, 0)) return failAt(__LINE__);
    }
    if (!expected) return true;
    LogStandard("Drive did not return UA for Microcode Changed!\r\n");
    return false;
}

bool Tester::CheckResetSense() {
    for (const SenseCode& reset :
         {SENSE_RESET_OCCURRED, SENSE_DEVICE_RESET, SENSE_POWER_ON, SENSE_BUS_RESET, SENSE_INTERNAL_RESET})
        if (senseIs(reset)) return true;
    printSense();
    char line[200];
    FormatText(line, sizeof line,
               "Expected SenseKey: 0x%X ASC: 0x%.2X and ASCQ: 0x%.2X, 0x%.2X, 0x%.2X, 0x%.2X\r\n", 6, 0x29, 0, 1, 2,
               4);
    LogFile::WriteChannel(ChannelCdb, line);
    ReportError("Invalid Sense Data after Reset");
    return false;
}

bool Tester::CheckResetUnitAttentions() {
    if (!Commands.TestUnitReadyCheck()) return failAt(__LINE__);
    if (!Commands.RequestSense(0, 0, 0)) return failAt(__LINE__);
    if (!CheckResetSense()) return false;
    if (!MediumPresent) return true;
    if (!Commands.TestUnitReadyAny()) return failAt(__LINE__);
    if (!Commands.RequestSense(0, 0, 0)) return failAt(__LINE__);
    for (int rounds = 0; senseKey() == SK_NOT_READY && rounds < 10; ++rounds) {
        Sleep(250);
        if (!Commands.TestUnitReadyAny()) return failAt(__LINE__);
        if (!Commands.RequestSense(0, 0, 0)) return failAt(__LINE__);
    }
    if (RequestSenseCommand().CheckSense(SENSE_NOT_READY_TO_READY, 1)) return true;
    ReportError("Expected 2nd UA after Reset (ASC=28, ASCQ=00)");
    return false;
}

bool Tester::LogicalUnitResetAndCheck(const ui8* c) {
    if (!LogicalUnitReset(3, 4)) {
        LogStandard("Logical Unit Reset failed");
        return false;
    }
    if (!Commands.IssueCdb16Check(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11], c[12],
                                  c[13], c[14], c[15]))
        return failAt(__LINE__);
    if (!Commands.RequestSense(0, 0, 0)) return failAt(__LINE__);
    if (!RequestSenseCommand().CheckSense(SENSE_DEVICE_RESET, 1)) return failAt(__LINE__);
    return true;
}

// ---- partitions ----------------------------------------------------------------------------------------

BYTE Tester::GetNumberOfAdditionalPartitions() {
    if (!Commands.ModeSense6Good(0x08, 0x11, 0, 0xFF, 0)) {
        LogStandard("GetNumberOfAdditionalPartitions: ModeSense failed\r\n");
        ReportFailure(TesterSource, __LINE__, false);
        return 255;
    }
    return ModeSenseCommand().GetAdditionalPartitions();
}

BYTE Tester::CountTestPartitions(BYTE additional, const BYTE* list) {
    if (additional == 0 || additional < list[1]) return 1;
    for (BYTE k = 2; k <= 5; ++k)
        if (additional < list[k]) return k;
    char line[100];
    FormatText(line, sizeof line, "Unexpected AdditionalPartitionsDefined 0x%.2x \r\n", additional);
    LogStandard(line);
    ReportFailure(TesterSource, __LINE__, false);
    return 255;
}

bool Tester::LocateToPartition(BYTE enabled, const BYTE* list, int index) {
    if (enabled == 0) return true;
    if (!Commands.Locate10Good(0x02, 0, 0, 0, 0, 0, 0, list[index], 0)) {
        LogStandard("Locate to Partition failed\r\n");
        return ReportFailure(TesterSource, __LINE__, false);
    }
    char line[100];
    FormatText(line, sizeof line, "Running Test on Partition %d\r\n", list[index]);
    PrintScreen("%s", line);
    LogStandard(line);
    return true;
}

// ---- variable and fixed passes -------------------------------------------------------------------------

namespace {

void showProgress(DWORD block, DWORD size, bool lineEnd) {
    PrintScreen("    Wr Pass: ");
    PrintScreen("Blk_Num = %08ld: ", block);
    PrintScreen(lineEnd ? "Blk_Siz = 0x%08lx\r\n" : "Blk_Siz = 0x%08lx\r", size);
}

}  // namespace

bool Tester::WriteVariableBlocks(DWORD first, DWORD limit, bool stamp) {
    char line[100];
    FormatText(line, sizeof line, "Write Variables Blocks, Size=%ld..%ld\r\n", first, limit);
    LogFile::WriteLevel3(line);
    if (!Commands.RewindGood()) return failAt(__LINE__);
    dmarst("A");
    setfill_buf("W");
    filli(0, 0, limit + 8);
    xfermode("DMAHC", limit);
    if (SkipSasDataCompare()) {
        xfermode("DMARW", 0x20000);
        PrintScreen("SAS Limitation:  Turning off Data compare\r\n");
    }
    const bool multipleOf4 = UseSasMultipleOf4();
    if (multipleOf4) first = RoundUpToMultipleOf4(first);
    DWORD size = first;
    DWORD block = 0;
    const DWORD every = IsHbaZedaz() ? 10000 : 100;
    for (; size < limit; ++block) {
        dmarst("A");
        if (block % every == 0) showProgress(block, size, false);
        if (stamp && !WriteBlockStamp(block, size)) return failAt(__LINE__);
        if (!Commands.Write6VariableGood(size)) {
            showProgress(block, size, true);
            FormatText(line, sizeof line, "Write Failed, BlkNum: %ld, ByteCnt:%ld\r\n", block, size);
            LogStandard(line);
            return failAt(__LINE__);
        }
        size += multipleOf4 ? 4 : 1;
    }
    showProgress(block, size, true);
    RememberVariableBlocks(first, limit);
    return true;
}

bool Tester::WriteBlockStamp(DWORD number, DWORD size) {
    if (size >= 8) return CdbIssuer().PutLongPair(0, number, size);
    const ui8 stamp[8] = {0, static_cast<ui8>(number), 0, static_cast<ui8>(size), 0, 0, 0x45, 0x67};
    return put_obb_block(0, 8, stamp);
}

bool Tester::WroteVariableBlocksPreviously(DWORD first, DWORD limit, bool exact) {
    if (!VariableBlocksWritten) return false;
    if (exact ? VariableBlocksMin != first : VariableBlocksMin > first) return false;
    if (limit > VariableBlocksMax) return false;
    char line[100];
    FormatText(line, sizeof line, "Wrote Variables Blocks Previously, Size=%ld..%ld\r\n", first, limit);
    LogFile::WriteLevel3(line);
    return true;
}

void Tester::RememberVariableBlocks(DWORD first, DWORD limit) {
    VariableBlocksWritten = 1;
    VariableBlocksMin = first;
    VariableBlocksMax = limit;
}

namespace {

// 65536 fixed blocks, in pieces the adapter can carry where the tester sends them itself.
bool fixedBlocks64K(bool write, bool inPieces) {
    constexpr DWORD total = 0x10000;
    if (!inPieces) return write ? Commands.Write6FixedGood(total) : Commands.Read6FixedGood(total);
    const DWORD blockSize = CdbIssuer().BlockSize();
    // A piece must also fit the tester's buffer, which takes less than its whole size in one
    // transfer: an adapter that carries 16 MiB would otherwise have every piece refused.
    DWORD bytes = GetMaxTransferLength();
    const DWORD room = get_g_info("bufsz") - 1;
    if (bytes > room) bytes = room;
    DWORD piece = blockSize ? bytes / blockSize : 0;
    if (piece == 0) piece = 1;
    for (DWORD done = 0; done < total; done += piece) {
        const DWORD n = total - done < piece ? total - done : piece;
        dmarst("A");
        if (!(write ? Commands.Write6FixedGood(n) : Commands.Read6FixedGood(n))) return false;
    }
    return true;
}

}  // namespace

bool Tester::WriteFixedBlocks64K() {
    if (!fixedBlocks64K(true, IsHbaZedaz() || IsSasZedaz())) return failAt(__LINE__);
    return true;
}

bool Tester::ReadFixedBlocks64K() {
    if (!fixedBlocks64K(false, IsHbaZedaz())) return failAt(__LINE__);
    return true;
}

bool Tester::PrepareFor(int kind) {
    const char* text = nullptr;
    if (kind == 1 || kind == 4 || kind == 6)
        text = IsScsi() ? "Prepare for rewind commands\r\n" : nullptr;
    else if (kind == 2)
        text = "Prepare for optimized commands\r\n";
    else if (kind == 0 || kind == 3 || kind == 5)
        text = "Prepare for read commands\r\n";
    if (text) {
        PrintScreen("%s", text);
        LogStandard(text);
    }
    if (!Commands.RewindGood()) return failAt(__LINE__);
    if (kind == 3 || kind == 4) {
        for (int i = 0; i < 5; ++i)
            if (!Commands.Write6VariableGood(512)) return failAt(__LINE__);
        return true;
    }
    for (DWORD size : {DWORD(512), DWORD(512), DWORD(0x800000)})
        if (!Commands.Write6VariableGood(size)) return failAt(__LINE__);
    return true;
}

bool Tester::PrepareOnce(int kind) {
    if (kind > 6 || kind < 0) return true;
    if (kind == 1 || kind == 4 || kind == 6) {
        if (!IsScsi()) return PrepareFor(kind);
        if (RewindPrepared) return true;
        RewindPrepared = 1;
        return PrepareFor(kind);
    }
    if (kind == 2) {
        if (!OptimizedPrepared) {
            OptimizedPrepared = 1;
            if (!PrepareFor(kind)) return false;
        }
        if (!Commands.RewindGood()) return failAt(__LINE__);
        return true;
    }
    if (ReadPrepared) return true;
    ReadPrepared = 1;
    if (!PrepareFor(kind)) return false;
    if (!Commands.RewindGood()) return failAt(__LINE__);
    return true;
}

bool Tester::RewindAndReadBlock(DWORD number, DWORD length) {
    if (!Commands.RewindGood()) return failAt(__LINE__);
    dmarst("A");
    if (!Commands.Read6VariableGood(length, 0)) return failAt(__LINE__);
    if (!ScsiCommands::CheckBytesRead(length, number)) return failAt(__LINE__);
    return true;
}

bool Tester::CheckReadData(DWORD start, DWORD bytesRead, DWORD number, bool checkAfter) {
    char line[200];
    if (compwr(start, bytesRead) != 0) {
        ScsiCommands::ShowDataCompareError(bytesRead);
        FormatText(line, sizeof line, "Data Compare error on Block #: %ld, Bytes Read: %ld\r\n", number, bytesRead);
        ReportError(line);
        return false;
    }
    if (!checkAfter) return true;
    DWORD kept = get_long("R", bytesRead);
    if (IsFibre()) {
        // Only the pad bytes up to the next multiple of 4 count.
        switch (bytesRead % 4) {
            case 0: kept = 0; break;
            case 1: kept &= 0xFFFFFF00u; break;
            case 2: kept &= 0xFFFF0000u; break;
            default: kept &= 0xFF000000u; break;
        }
    }
    if (kept == 0) return true;
    const DWORD from = bytesRead < 16 ? bytesRead : bytesRead - 16;
    ScsiCommands::DumpOnBoardBuffer(0, from, 48);
    ScsiCommands::DumpOnBoardBuffer(1, from, 48);
    FormatText(line, sizeof line,
               IsFibre() ? "Pad Bytes Non-zero, Block # %ld, Bytes Read: %ld\r\n"
                         : "Too much data sent back on Block # %ld, Bytes Read: %ld\r\n",
               number, bytesRead);
    ReportError(line);
    return false;
}

// ---- the data pattern ------------------------------------------------------------------------------------

bool Tester::FillWriteBuffer(WORD seed) {
    setfill_buf("W");
    char line[200];
    auto rejected = [&](const char* text) {
        LogStandard(text);
        return false;
    };
    if (DataPatternFill8b) {
        fill8b(static_cast<ui8>(Fill8b0), static_cast<ui8>(Fill8b1), static_cast<ui8>(Fill8b2),
               static_cast<ui8>(Fill8b3), static_cast<ui8>(Fill8b4), static_cast<ui8>(Fill8b5),
               static_cast<ui8>(Fill8b6), static_cast<ui8>(Fill8b7));
    } else if (DataPatternFillbcb) {
        if (fillbcb(static_cast<ui8>(Fillbcb0), Fillbcb1, Fillbcb2, Fillbcb3) != 0) {
            FormatText(line, sizeof line, "\r\nInvalid parameter passed to fillbcb(%d,%ld,%ld,%ld)\r\n", Fillbcb0,
                       Fillbcb1, Fillbcb2, Fillbcb3);
            return rejected(line);
        }
    } else if (DataPatternFillbcdw) {
        if (fillbcdw(Fillbcdw0, Fillbcdw1, Fillbcdw2, Fillbcdw3) != 0) {
            FormatText(line, sizeof line, "\r\nInvalid parameter passed to fillbcdw(%d,%ld,%ld,%ld)\r\n", Fillbcdw0,
                       Fillbcdw1, Fillbcdw2, Fillbcdw3);
            return rejected(line);
        }
    } else if (DataPatternFillbcw) {
        if (fillbcw(static_cast<ui16>(Fillbcw0), Fillbcw1, Fillbcw2, Fillbcw3) != 0) {
            FormatText(line, sizeof line, "\r\nInvalid parameter passed to fillbcw(%d,%ld,%ld,%ld)\r\n", Fillbcw0,
                       Fillbcw1, Fillbcw2, Fillbcw3);
            return rejected(line);
        }
    } else if (DataPatternFillbyte) {
        if (fillbyte(static_cast<ui8>(Fillbyte0), Fillbyte1, Fillbyte2) != 0) {
            FormatText(line, sizeof line, "\r\nInvalid parameter passed to fillbyte(%d,%ld,%ld)\r\n", Fillbyte0,
                       Fillbyte1, Fillbyte2);
            return rejected(line);
        }
    } else if (DataPatternFilld) {
        if (filld(static_cast<ui8>(Filld0), Filld1, Filld2) != 0) {
            FormatText(line, sizeof line, "\r\nInvalid parameter passed to filld(%d,%ld,%ld)\r\n", Filld0, Filld1,
                       Filld2);
            return rejected(line);
        }
    } else if (DataPatternFilli) {
        if (filli(static_cast<ui8>(Filli0), Filli1, Filli2) != 0) {
            FormatText(line, sizeof line, "\r\nInvalid parameter passed to filli(%d,%ld,%ld)\r\n", Filli0, Filli1,
                       Filli2);
            return rejected(line);
        }
    } else if (DataPatternFillk) {
        if (fillk(Fillk0.GetString(), Fillk1, Fillk2) != 0) {
            FormatText(line, sizeof line, "\r\nInvalid parameter passed to fillk(%s,%ld,%ld)\r\n", Fillk0.GetString(),
                       Fillk1, Fillk2);
            return rejected(line);
        }
    } else if (DataPatternFillpr) {
        if (fillpr(static_cast<i16>(seed), Fillpr1, Fillpr2) != 0) {
            FormatText(line, sizeof line, "\r\nInvalid parameter passed to fillpr(%d,%ld,%ld)\r\n", seed, Fillpr1,
                       Fillpr2);
            return rejected(line);
        }
    } else if (DataPatternLoadbinbuf) {
        if (loadbinbuf(Loadbinbuf0.GetString(), Loadbinbuf1, Loadbinbuf2, Loadbinbuf3) == 0)
            return rejected("\r\nInvalid parameter passed to loadbinbuf\r\n");
    }
    fillpr(static_cast<i16>(seed), 10, 1);
    dmarst("A");
    return true;
}

bool Tester::FillWriteBufferDefaultSeed() { return FillWriteBuffer(static_cast<WORD>(Fillpr0)); }

void Tester::LogDataPattern() {
    char line[200];
    if (DataPatternFill8b)
        FormatText(line, sizeof line, "    Pattern: fill8b %d %d %d %d %d %d %d %d\r\n", Fill8b0, Fill8b1, Fill8b2,
                   Fill8b3, Fill8b4, Fill8b5, Fill8b6, Fill8b7);
    else if (DataPatternFillbcb)
        FormatText(line, sizeof line, "    Pattern: fillbcb %d %d %d %d \r\n", Fillbcb0, Fillbcb1, Fillbcb2, Fillbcb3);
    else if (DataPatternFillbcdw)
        FormatText(line, sizeof line, "    Pattern: fillbcdw %d %d %d %d \r\n", Fillbcdw0, Fillbcdw1, Fillbcdw2,
                   Fillbcdw3);
    else if (DataPatternFillbcw)
        FormatText(line, sizeof line, "    Pattern: fillbcw %d %d %d %d \r\n", Fillbcw0, Fillbcw1, Fillbcw2, Fillbcw3);
    else if (DataPatternFillbyte)
        FormatText(line, sizeof line, "    Pattern: fillbyte %d %d %d \r\n", Fillbyte0, Fillbyte1, Fillbyte2);
    else if (DataPatternFilld)
        FormatText(line, sizeof line, "    Pattern: filld %d %d %d \r\n", Filld0, Filld1, Filld2);
    else if (DataPatternFilli)
        FormatText(line, sizeof line, "    Pattern: filli %d %d %d \r\n", Filli0, Filli1, Filli2);
    else if (DataPatternFillk)
        FormatText(line, sizeof line, "    Pattern: fillk %s %d %d \r\n", Fillk0.GetString(), Fillk1, Fillk2);
    else if (DataPatternFillpr)
        FormatText(line, sizeof line, "    Pattern: fillpr %d %d %d \r\n", Fillpr0, Fillpr1, Fillpr2);
    else if (DataPatternLoadbinbuf) {
        FormatText(line, sizeof line, "    Pattern: loadbinbuf %s ", Loadbinbuf0.GetString());
        LogStandard(line);
        FormatText(line, sizeof line, "%d %d %d \r\n", Loadbinbuf1, Loadbinbuf2, Loadbinbuf3);
        LogStandard(line);
        LogStandard("\r\n");
        return;
    } else
        return;
    LogStandard(line);
}

// ---- TapeAlert and LUN probes ------------------------------------------------------------------------------

bool Tester::CheckTapeAlertFlag(DWORD flag) {
    char title[100];
    FormatText(title, sizeof title, "Checking Tape Alert Flag %ld\r\n", flag);
    dmarst("R");
    if (!Commands.LogSenseGood(0, 0x2E, 0, 0, 0, 0, 0x01, 0x40, 0)) return failAt(__LINE__);
    const ui32 at = 5 * flag - 1;
    const struct {
        ui32 offset;
        ui8 expected;
        const char* format;
    } checks[] = {
        {at, 0, "1st Byte of Parameter Code Incorrect; Expected: 0x%.2x Received: 0x%.2x  \r\n"},
        {at + 1, static_cast<ui8>(flag), "2nd Byte of Parameter Code Incorrect; Expected: 0x%.2x Received: 0x%.2x  \r\n"},
        {at + 2, 0x40, "Control Byte Incorrect; Expected: 0x%.2x Received: 0x%.2x  \r\n"},
        {at + 3, 1, "Parameter Length Byte Incorrect; Expected: 0x%.2x Received: 0x%.2x  \r\n"},
        {at + 4, 1, "Tape Alert Flag Value Incorrect; Expected: 0x%.2x Received: 0x%.2x  \r\n"},
    };
    for (const auto& c : checks) {
        const ui8 received = get_byte("R", c.offset);
        if (received == c.expected) continue;
        CdbIssuer().ReportCommandErrorWithData(0x140);
        LogStandard(title);
        char line[200];
        FormatText(line, sizeof line, c.format, c.expected, received);
        ReportError(line);
        return false;
    }
    return true;
}

namespace {

// INQUIRY byte 0 of the addressed LUN; false when the INQUIRY failed.
bool probeLun(DWORD number, BYTE& peripheral) {
    CdbIssuer().SetLunByte(static_cast<ui8>(number));
    dmarst("R");
    const bool ok = Commands.InquiryGood(0, 0, 8);
    peripheral = get_byte("R", 0);
    return ok;
}

}  // namespace

DWORD Tester::FindUnsupportedLun(DWORD start) {
    const DWORD last = IsScsi() ? 7 : 255;
    DWORD number = start;
    for (DWORD probes = 0; probes < LunProbeLimit; ++probes) {
        number = number >= last ? 1 : number + 1;
        BYTE peripheral = 0;
        if (!probeLun(number, peripheral)) {
            CdbIssuer().SetLunByte(0);
            ReportFailure(TesterSource, __LINE__, false);
            return 0;
        }
        if (peripheral == 0x7F) {
            CdbIssuer().SetLunByte(0);
            return number;
        }
    }
    CdbIssuer().SetLunByte(0);
    return 0;
}

DWORD Tester::FirstUnsupportedLun() {
    DWORD found = 8;
    for (DWORD number = 1; number <= 7; ++number) {
        BYTE peripheral = 0;
        if (probeLun(number, peripheral) && peripheral == 0x7F) {
            found = number;
            break;
        }
    }
    CdbIssuer().SetLunByte(0);
    return found;
}

bool Tester::CheckLunInquiry(DWORD lunHigh, DWORD lunLow, DWORD secondHigh, DWORD secondLow) {
    const DWORD lunWord = lunHigh << 16 | lunLow;
    const DWORD second = secondHigh << 16 | secondLow;
    CdbIssuer().SetLun(lunWord, second);
    dmarst("R");
    if (!Commands.InquiryGood(0, 0, 2)) return failAt(__LINE__);
    return CheckInquiryByte0(lunWord, second);
}
