// The command layer's shared machinery: the per-opcode time-outs, the history of the last ten
// commands, the tags, the status check and the decoding of a failed command, the data dumps.
#include "zedaz/ScsiCommands.h"

#include <cstring>

#include "compliance/framework/zedaz_interface.h"
#include "zedaz/CommonVal/DriveIdentity.h"
#include "zedaz/CommonVal/SenseData.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/HarnessUtility.h"
#include "zedaz/LogFile.h"

namespace {

struct HistoryEntry {
    BYTE opcode = 0;
    WORD tag = 0;
    WORD value = 0;
    DWORD extra = 0;
};

constexpr WORD HistorySize = 10;

struct LayerState {
    // Every opcode has an entry: 0xFF takes the rule of the opcodes without one of their own.
    WORD timeouts[256] = {};
    BYTE selectedOpcode = 0;
    BYTE useImmediateOnce = 0;
    BYTE alternateEnabled = 0;
    WORD alternate = 0;
    WORD lastTimeoutSet = 0;
    HistoryEntry history[HistorySize];
    WORD historyIndex = 0;
    WORD historyCount = 0;
    WORD commandTag = 0;
    WORD savedTag = 0;
    BYTE tagPassing = 0;
    struct {
        WORD length = 0;
        DWORD words[18] = {};
    } responseFrame;
    BYTE responseFrameValid = 0;  // no tester of this program delivers a response frame
    struct {
        DWORD blockSize = 0;
        DWORD remainder = 0;
        DWORD lessRemainder = 0;
        BYTE compareOff = 0;
    } sasTransfer;
};

LayerState& layer() {
    static LayerState s;
    return s;
}

bool isScsiCard() { return IsScsiVal() || IsScsiZedaz(); }

// Hands the tag to the tester (its step-code entry).
void passTag(WORD tag) { set_step_code(isScsiCard() ? (0xFF00u | tag) : tag); }

// The tag less one: 0 becomes 0xFFFF (255 on the parallel-SCSI cards).
WORD tagBefore(WORD tag) {
    if (tag == 0) return isScsiCard() ? 255 : 0xFFFF;
    return static_cast<WORD>(tag - 1);
}

void cdbLogLine(const char* format, DWORD a, DWORD b = 0) {
    char line[200];
    FormatText(line, sizeof line, format, a, b);
    LogFile::WriteChannel(ChannelCdb, line);
}

void fetchAndPrintSense() {
    RequestSenseCommand sense;
    sense.FetchAndCheck(1, SenseNoSense, 1);
}

}  // namespace

void SetCommandTimeoutEntry(BYTE opcode, WORD seconds) { ScsiCommands::SetCommandTimeout(opcode, seconds); }

// ---- time-outs --------------------------------------------------------------------------------

WORD ScsiCommands::GetCommandTimeout(BYTE opcode) {
    auto atLeast = [](WORD v, WORD least) { return v < least ? least : v; };
    switch (opcode) {
        case 0x01:
        case 0x1B: return atLeast(InitRewindTimeout, 600);
        case 0x08:
        case 0x0A:
        case 0x10:
        case 0x13:
        case 0x1C:
        case 0x1D: return InitCmndTimeout;
        case 0x11:
        case 0x2B: return atLeast(InitSpaceTimeout, 1200);
        case 0x19: return 14400;
        default: return atLeast(InitImmediateCmndTimeout, 3);
    }
}

void ScsiCommands::InitAllCommandTimeouts() {
    for (int op = 0; op < 256; ++op) layer().timeouts[op] = GetCommandTimeout(static_cast<BYTE>(op));
}

WORD ScsiCommands::InitCommandTimeout(BYTE opcode) { return layer().timeouts[opcode] = GetCommandTimeout(opcode); }

void ScsiCommands::SetCommandTimeout(BYTE opcode, WORD seconds) {
    layer().timeouts[opcode] = seconds;
    SelectCommandTimeout(opcode);
}

void ScsiCommands::SelectCommandTimeout(BYTE opcode) {
    LayerState& s = layer();
    WORD seconds = s.timeouts[opcode];
    s.selectedOpcode = opcode;
    if (s.useImmediateOnce) {
        seconds = InitImmediateCmndTimeout;
        s.useImmediateOnce = 0;
    }
    SetTimeoutIfChanged(seconds);
}

bool ScsiCommands::StopCheckAndSelectTimeout(BYTE opcode) {
    if (OperatorStopped()) return false;
    SelectCommandTimeout(opcode);
    return true;
}

void ScsiCommands::SetTimeoutIfChanged(WORD seconds) {
    if (seconds == get_g_info("ioto")) return;
    layer().lastTimeoutSet = seconds;
    set_timeout(seconds);
}

void ScsiCommands::RestoreTimeoutAfterCommand() {
    if (IsScsiVal())
        set_timeout(240);
    else if (layer().alternateEnabled)
        set_timeout(layer().alternate);
}

void ScsiCommands::SetAlternateTimeout(BYTE enabled, WORD seconds) {
    layer().alternateEnabled = enabled;
    layer().alternate = seconds;
}

// ---- history ----------------------------------------------------------------------------------

bool ScsiCommands::RecordCommand(BYTE opcode, WORD tag, WORD value, DWORD extra) {
    LayerState& s = layer();
    if (s.historyCount != 0) AdvanceHistoryIndex();
    ++s.historyCount;
    s.history[s.historyIndex] = {opcode, tag, value, extra};
    s.commandTag = tag;
    return true;
}

void ScsiCommands::RecordLastCommand() {
    LayerState& s = layer();
    const BYTE opcode = last_cdb()[0];
    // A REQUEST SENSE answered from automatic sense, or by the host adapter's tester from the sense
    // of the CHECK CONDITION before it, never reached the drive.
    if (s.selectedOpcode == 0x03 && opcode != 0x03 && (IsAutoSenseProtocol() || IsHbaZedaz())) return;
    WORD tag = 0;
    WORD value = 0xFFFF;
    if (IsFibre() && s.responseFrameValid) {
        tag = static_cast<WORD>(s.responseFrame.words[4] >> 16);
        value = static_cast<WORD>(s.responseFrame.words[4]);
    }
    RecordCommand(opcode, tag, value, 0);
}

WORD ScsiCommands::HistoryIndexBack(WORD back) {
    const WORD index = layer().historyIndex;
    if (back == 0) return index;
    if (back <= index) return static_cast<WORD>(index - back);
    if (back <= HistorySize) return static_cast<WORD>(index + HistorySize - back);
    return 0;
}

WORD ScsiCommands::AdvanceHistoryIndex() {
    LayerState& s = layer();
    s.historyIndex = s.historyIndex >= HistorySize - 1 ? 0 : static_cast<WORD>(s.historyIndex + 1);
    return s.historyIndex;
}

BYTE ScsiCommands::HistoryOpcode(WORD back) { return layer().history[HistoryIndexBack(back)].opcode; }
WORD ScsiCommands::HistoryTag(WORD back) { return layer().history[HistoryIndexBack(back)].tag; }
WORD ScsiCommands::HistoryValue(WORD back) { return layer().history[HistoryIndexBack(back)].value; }
DWORD ScsiCommands::HistoryExtra(WORD back) { return layer().history[HistoryIndexBack(back)].extra; }
void ScsiCommands::SetHistoryValue(WORD value) { layer().history[layer().historyIndex].value = value; }
WORD ScsiCommands::HistoryCountSoFar() { return layer().historyCount; }

WORD ScsiCommands::HistoryTagForOpcode(BYTE opcode) {
    for (WORD n = 0; n < HistorySize; ++n)
        if (HistoryOpcode(n) == opcode) return HistoryTag(n);
    return 0;
}

DWORD ScsiCommands::HistoryExtraForOpcode(BYTE opcode) {
    for (WORD n = 0; n < HistorySize; ++n)
        if (HistoryOpcode(n) == opcode) return HistoryExtra(n);
    return 0;
}

void ScsiCommands::PrintCommandHistory() {
    static const char kHeader[] = "     Offset Opcode    Tag\r\n";
    PrintScreen("%s", kHeader);
    LogStandard(kHeader);
    for (WORD n = 0; n < HistorySize; ++n) {
        char line[100];
        FormatText(line, sizeof line, "     -%3d   0x%.2X   0x%.4X\r\n", n, HistoryOpcode(n), HistoryTag(n));
        PrintScreen("%s", line);
        LogStandard(line);
    }
}

// ---- tags ---------------------------------------------------------------------------------------

void ScsiCommands::SetCommandTag(WORD tag) {
    layer().commandTag = tag;
    passTag(tag);
}

void ScsiCommands::RestoreCommandTag() { passTag(layer().savedTag); }

void ScsiCommands::EnableTagPassing() {
    layer().tagPassing = 1;
    passTag(layer().commandTag);
}

void ScsiCommands::DisableTagPassing() { layer().tagPassing = 0; }

void ScsiCommands::NextCommandTag() {
    LayerState& s = layer();
    ++s.commandTag;
    if (isScsiCard() && s.commandTag > 254) s.commandTag = 0;
    if (s.tagPassing || !isScsiCard()) passTag(s.commandTag);
}

void ScsiCommands::SelectTagForMode(BYTE mode) {
    if (isScsiCard()) return;
    if (mode <= 3)
        layer().commandTag = layer().savedTag;
    else
        NextCommandTag();
    passTag(layer().commandTag);
}

void ScsiCommands::PreviousTagForMode(BYTE mode) {
    LayerState& s = layer();
    s.savedTag = s.commandTag;
    WORD from = s.commandTag;
    if (mode > 3) {
        NextCommandTag();
        from = s.commandTag;
    } else if (mode == 2 || mode == 3) {
        from = s.history[HistoryIndexBack(1)].tag;
    }
    s.commandTag = tagBefore(from);
    passTag(s.commandTag);
}

void ScsiCommands::ReuseLastTag() {
    if (isScsiCard()) return;
    if (!SupportsCommandQueuing() && !IsVrkP3) return;
    layer().commandTag = tagBefore(HistoryTag(0));
    passTag(layer().commandTag);
}

WORD ScsiCommands::GetCommandTag() { return layer().commandTag; }

// ---- status -------------------------------------------------------------------------------------

bool ScsiCommands::CheckCommandStatus(i16 word) {
    RecordLastCommand();
    if (get_f_status("TE") == 2 && IsAutoSenseProtocol()) RequestSenseCommand().CopyFromSenseBuffer();
    bool ok = true;
    if (word != 0) {
        DecodeCommandError(word);
        ok = false;
    }
    RestoreTimeoutAfterCommand();
    CdbIssuer().SetExpectedStatus(ExpectGood);
    return ok;
}

void ScsiCommands::DecodeCommandError(i16 result) {
    const ui16 word = static_cast<ui16>(result);
    const ui32 status = get_f_status("TE");
    CdbIssuer issuer;
    issuer.ReportCommandError(false);
    issuer.ReportUnexpectedStatus(result);

    if ((word & 0xFF) == 0xFF) {
        const ui32 system = get_f_status("IE");
        if (system == 0) return;
        char line[400];
        switch (system) {
            case 0xFF123001:
                FormatText(line, sizeof line, "ERROR: 0x%8X (Buffer Overrun Error. Buffer <= 0x%08X bytes)\r\n", system,
                           GetMaxTransferLength());
                break;
            case 0xFF123002:
                FormatText(line, sizeof line, "ERROR: 0x%8X (The device aborted this command)\r\n", system);
                break;
            case 0xFF123003:
                FormatText(line, sizeof line, "ERROR: 0x%8X (Semaphore was not available, driver failure)\r\n", system);
                break;
            case 0xAA02:
                FormatText(line, sizeof line,
                           "ERROR: 0x%8X (Zedaz Fixed Transfer Issue -- Code Problem or Buffer Size Problem)\r\n", system);
                break;
            case 0xFF00045D: FormatText(line, sizeof line, "ERROR: 0x%8X (SCSI IO Timeout Occurred)\r\n", system); break;
            default: {
                char text[256];
                HarnessUtility::GetSystemErrorText(system & 0xFFFFFF, text, sizeof text);
                FormatText(line, sizeof line, "ERROR (Microsoft O.S.): %d (0x%04X) (%s)\r\n", system & 0xFFFFFF,
                           system & 0xFFFFFF, text);
                break;
            }
        }
        LogFile::WriteChannel(ChannelCdb, line);
        return;
    }
    if (word & 0x04) return;  // the command object has reported the time-out
    if (word & 0x10) {
        if (!isScsiCard()) {
            LogStandard("Error Indicated in Response Information Code\r\n");
            PrintResponseFrame();
            return;
        }
    } else if (word & 0x20) {
        LogFile::WriteChannel(ChannelCdb, "Forced Z-Edaz Error (Probably). Number of Bytes Read Incorrect!\r\n");
        const DWORD read = GetBytesRead(0);
        if (!isScsiCard()) {
            cdbLogLine("Residual Invalid! Actual Bytes Read = %ld\r\n", read);
            PrintResponseFrame();
            return;
        }
        cdbLogLine("Insufficent Bytes Read! Actual Bytes Read = %ld\r\n", read);
    }
    if (word & 0x02) {
        const DWORD expected = issuer.ExpectedLength();
        if (expected != 0) {
            ShowDataCompareError(expected);
        } else {
            const DWORD read = GetBytesRead(0);
            if (read != expected) {
                char line[100];
                FormatText(line, sizeof line, "Get Bytes Read Wrong. Exp=%ld, Act=%ld\r\n", expected, read);
                LogStandard(line);
            }
            if (read != 0)
                ShowDataCompareError(read);
            else
                LogFile::WriteChannel(ChannelCdb,
                                      "Data Compare Error! Can't compare bytes since ReadCompareLength()=0!\r\n");
        }
        if (status == 2) fetchAndPrintSense();
        LogFile::WriteChannel(ChannelCdb, "Data Compare Error!\r\n");
        return;
    }
    if (status == 2 && get_f_status("IO") != 5) fetchAndPrintSense();
}

DWORD ScsiCommands::GetBytesRead(DWORD expected) {
    const DWORD n = get_f_stats("BR");
    if (expected == 0 || expected >= n) return n;
    const bool iuRule = ProtocolCurrent == 6 || (IsHbaZedaz() && TransportParallel && SupportsInformationUnits);
    if (!iuRule) return n;
    const DWORD pad = n - expected;
    if (pad <= 3) return expected;
    char line[200];
    FormatText(line, sizeof line, "IU Mode: Too Many Pad Bytes Returned. PadBytes=%ld, BytesRead=%ld, Expected=%ld\r\n",
               pad, n, expected);
    LogStandardStamped(line);
    return n;
}

bool ScsiCommands::CheckBytesRead(DWORD expected, DWORD block) {
    const DWORD read = GetBytesRead(expected);
    if (read == expected) return true;
    char line[200];
    FormatText(line, sizeof line, "\r\nBlock %d: Bytes Read=%d, Expected=%d\r\n", block, read, expected);
    LogStandard(line);
    PrintScreen("%s", line);
    if (IsSas()) {
        PrintScreen("===> Zedaz Monarch BUG: Ignoring Invalid Bytes Read Count!\r\n");
        return true;
    }
    return false;
}

void ScsiCommands::SetSasTransferMode(DWORD blockSize) {
    if (!IsSas()) return;
    auto& t = layer().sasTransfer;
    if (blockSize % 4 != 0) {
        xfermode("DMARW", 0);
        t.blockSize = blockSize;
        t.remainder = blockSize % 4;
        t.lessRemainder = blockSize - t.remainder;
        t.compareOff = 1;
    } else {
        xfermode("DMAHC", blockSize);
        t.blockSize = blockSize;
        t.remainder = 0;
        t.lessRemainder = blockSize;
        t.compareOff = 0;
    }
}

void ScsiCommands::DumpOnBoardBuffer(BYTE which, DWORD start, DWORD count) {
    const char* buffer = which ? "R" : "W";
    rptbuf(buffer, start, count);
    LogStandardPlain(which ? "\r\nON-BOARD READ BUFFER\r\n" : "\r\nON-BOARD WRITE BUFFER\r\n");
    LogStandardPlain("          0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F\r\n");
    for (DWORD i = 0; i < count; ++i) {
        char piece[40];
        if (i % 16 == 0) {
            FormatText(piece, sizeof piece, "\r\n%8X:   ", start + i);
            LogStandardPlain(piece);
        }
        FormatText(piece, sizeof piece, "%02X ", get_byte(buffer, start + i));
        LogStandardPlain(piece);
    }
    LogStandardPlain("\r\n");
}

void ScsiCommands::PrintResponseFrame() {
    const auto& f = layer().responseFrame;
    char line[100];
    FormatText(line, sizeof line, "\r\nResponse Frame (Length = %ld Bytes): \r\n", f.length);
    LogStandardPlain(line);
    FormatText(line, sizeof line, "  Response Header Data: Word 0=0x%.8lX\r\n", f.words[0]);
    LogStandardPlain(line);
    for (int w = 1; w <= 5; ++w) {
        FormatText(line, sizeof line, "                        Word%2d=0x%.8lX\r\n", w, f.words[w]);
        LogStandardPlain(line);
    }
    FormatText(line, sizeof line, " Response Payload Data: Word 6=0x%.8lX\r\n", f.words[6]);
    LogStandardPlain(line);
    for (int w = 7; w <= 17 && w < f.length / 4; ++w) {
        FormatText(line, sizeof line, "                        Word%2d=0x%.8lX\r\n", w, f.words[w]);
        LogStandardPlain(line);
    }
}

void ScsiCommands::ShowDataCompareError(DWORD bytesRead) {
    char line[100];
    FormatText(line, sizeof line, "Data compare error (BytesRead=%ld)\r\n", bytesRead);
    LogStandard(line);
    for (DWORD at = 0; at < bytesRead; at += 32) {
        const DWORD n = bytesRead - at < 32 ? bytesRead - at : 32;
        if (compwr(at, n) == 0) continue;
        const DWORD from = at < 16 ? at : at - 16;
        DumpOnBoardBuffer(0, from, 48);
        DumpOnBoardBuffer(1, from, 48);
        return;
    }
    if (compwr(0, 0) != 0) {
        // The simulated tester does not know the error address: asking for it is a script error.
        DWORD address = get_f_stats("EA");
        if (address > 15) address -= 16;
        DumpOnBoardBuffer(0, address, 48);
        DumpOnBoardBuffer(1, address, 48);
        return;
    }
    LogStandard("ShowDataCompareError: compwr(0,0) Couldn't find an error!\r\n");
    PrintScreen("\r\n");
}

// ---- accessors of the layer's own state ----------------------------------------------------------

WORD ScsiCommands::GetCommandTimeoutEntry(BYTE opcode) const { return layer().timeouts[opcode]; }
BYTE ScsiCommands::GetUseImmediateTimeoutOnce() const { return layer().useImmediateOnce; }
void ScsiCommands::SetUseImmediateTimeoutOnce(BYTE on) { layer().useImmediateOnce = on; }
void ScsiCommands::SetLastTimeoutSet(WORD seconds) { layer().lastTimeoutSet = seconds; }
BYTE ScsiCommands::GetSelectedOpcode() const { return layer().selectedOpcode; }
void ScsiCommands::SetSelectedOpcode(BYTE opcode) { layer().selectedOpcode = opcode; }
BYTE ScsiCommands::GetResponseFrameValid() const { return layer().responseFrameValid; }
