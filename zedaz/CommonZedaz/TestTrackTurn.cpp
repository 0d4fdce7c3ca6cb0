/*
 * Finds the last envelope that fits on a chosen track, measures how many extra stripes it takes
 * before spilling onto the next, and then writes and reads back around that corner. findCorner
 * supplies the object number and stripe count; CornerScenario and RandomCornerWrites use them
 * through WriteReadVerify and ReadBack. Stretching and hole injection are drive settings that
 * outlast a command, so each step sets what it needs first and the subtests restore them at the
 * end. Two further subtests check appends after injected errors and small blocks under several
 * burst sizes.
 */
#include "zedaz/CommonZedaz/TestTrackTurn.h"

#include <vector>

#include "compliance/framework/zedaz_interface.h"
#include "platform/crt/rand.h"
#include "zedaz/CommonVal/CdbIssuer.h"
#include "zedaz/CommonVal/DriveIdentity.h"
#include "zedaz/CommonVal/HarnessCommands.h"
#include "zedaz/CommonVal/SenseData.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/CommonZedaz/ModuleSequences.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

// The second word of the blocks from WritePattern and WriteReadVerify. Both raise it before
// writing, so data left at the same object number by an earlier write cannot pass the compare.
DWORD PatternTag = 0xFACE0000;

namespace {

const char* const Source = "CommonZedaz\\TestTrackTurn";
// The fixed block size that FindEndOfTrack sets, so one block is one envelope and a WRITE of four
// moves 0x80000 bytes.
constexpr DWORD Envelope = 0x20000;
// Counted in envelopes, 40 MiB in all. FindEndOfTrack steps back this far from the position where
// the track change was noticed, and the random writes start this far before the corner.
constexpr DWORD BackOff = 320;
DWORD TrackProgressInterval = 50000;

void showWritePass(DWORD blocks, DWORD count, const char* ending) {
    PrintScreen("    Wr Pass = %08ld: Blk_Num = %08ld: Curr_Blks = 0x%08lx%s", DWORD(0), blocks, count, ending);
}

// Object number and tag are what tell one envelope from another. ReadBack puts the same two words
// into the buffer before each read, so an envelope found at the wrong object, or left from an
// older write, miscompares.
void putEnvelopeWords(DWORD object, DWORD tag) {
    put_long("W", 0, object);
    put_long("W", 4, tag);
}

// A WRITE that did not end GOOD: the end of the medium ends the operation without a word of its
// own; any other sense is reported with the command and a failure line. Always false.
bool writeFailed(Tester& tester, ScsiCommands& commands, LONG line) {
    CdbIssuer issuer;
    // Has to come before REQUEST SENSE, which would otherwise be the latest command when the
    // failure is reported.
    issuer.RememberCommand();
    RequestSenseCommand sense;
    if (!commands.RequestSense(0, 0, 0)) return tester.ReportFailure(Source, line, false);
    // Only the report is left out; callers still see false and end their operation.
    if (sense.GetEndOfMedium()) return false;
    issuer.ReportCommandError(true);
    sense.PrintSense();
    tester.ReportFailure(Source, line, false);
    PrintScreen("\r\n");
    return false;
}

// One way of overwriting the last envelope of a track with a stretched one. CornerScenario
// interprets the values.
struct Scenario {
    const char* title;
    // Envelopes to write from the corner on; -1 sets no count and writes until the drive reports
    // the next track.
    LONG count;
    // True leaves out the flush between envelopes, so they can gather in the drive's buffer.
    bool streaming;
    // 0 wants the write to end on the same track, 1 on the next. 2 compares with the same track
    // but tolerates any number of misses.
    int expectation;
    int stripes;  // added to the rollover stripes
    const char* failure;
};

const char* const TwoShort = "Write Pass failed - WriteReadVerify failed at OneStripeShort";
const char* const RollOver = "Write Pass failed - WriteReadVerify failed at RollOverStripe";
const char* const OneFurther = "Write Pass failed - WriteReadVerify failed at OneStripeFurther";
const char* const TwoFurther = "Write Pass failed - WriteReadVerify failed at TwoStripesFurther";

// The measured stripe count is the largest that still fits, so one more is the first expected to
// spill. Single envelopes close to that edge may fall either way and carry expectation 2; three
// stripes more must roll over. Where a second envelope or a stream follows, the end is expected on
// the next track whatever the stretch.
const Scenario Scenarios[13] = {
    {"\n    One Envelope pushing into rollover - TwoStripesShort\r\n", 1, false, 0, -1, TwoShort},
    {"\n    One Envelope pushing into rollover - OneStripeShort\r\n", 1, false, 2, 0, TwoShort},
    {"\n    One Env stretching to rollover - RollOverStripe\r\n", 1, false, 2, 1, RollOver},
    {"\n    One Env strectching to rollover - OneStripeFurther\r\n", 1, false, 2, 2, OneFurther},
    {"\n    One Env strectching to rollover - TwoStripesFurther\r\n", 1, false, 1, 3, TwoFurther},
    {"\n    One Env stretching to rollover w/appended env - TwoStripeSShort\r\n", 2, false, 1, -1, TwoShort},
    {"\n    One Env stretching to rollover w/appended env - OneStripeShort\r\n", 2, false, 1, 0, TwoShort},
    {"\n    One Env stretching to rollover w/appended env - RollOverStripe\r\n", 2, false, 1, 1, RollOver},
    {"\n    One Env stretching to rollover w/appended env - OneStripeFurther\r\n", 2, false, 1, 2, OneFurther},
    {"\n    One Env stretching to rollover & streaming env - TwoStripesShort\r\n", -1, true, 1, -1, TwoShort},
    {"\n    One Env stretching to rollover & streaming env - OneStripeShort\r\n", -1, true, 1, 0, TwoShort},
    {"\n    One Env stretching to rollover & streaming env - RollOverStripe\r\n", -1, true, 1, 1, RollOver},
    {"\n    One Env stretching to rollover & streaming env - OneStripeFurther\r\n", -1, true, 1, 2, OneFurther},
};

// The console commands go through the write buffer: its first bytes, which the envelopes carry,
// come back afterwards, so that envelopes written before and after compare alike.
class WriteBufferHead {
public:
    WriteBufferHead() {
        for (ui32 i = 0; i < Size; ++i) bytes_[i] = get_byte("W", i);
    }
    // Runs at the closing brace of the block that holds the object, so the callers keep that block
    // around the console command alone and the bytes are back before the next envelope is written.
    ~WriteBufferHead() {
        for (ui32 i = 0; i < Size; ++i) put_byte("W", i, bytes_[i]);
    }
    // A copy would put the saved bytes back a second time, over whatever the buffer held by then.
    WriteBufferHead(const WriteBufferHead&) = delete;
    WriteBufferHead& operator=(const WriteBufferHead&) = delete;

private:
    static constexpr ui32 Size = 128;
    ui8 bytes_[Size];
};

}  // namespace

TestTrackTurn::TestTrackTurn(Tester& tester) {
    ModuleTester = &tester;
    subtestCount_ = 4;
}

bool TestTrackTurn::RunSubtest(int index) {
    if (!PrepareSubtest()) return false;
    switch (index) {
        case 0:
        case 1: {
            const bool passed = index == 0 ? TrackTurnSubtest() : RandomCornerSubtest();
            // A failed subtest leaves the drive's settings as a passing one does: later tests must
            // not write stretched envelopes or holes.
            if (!passed) restoreSettings(index == 1);
            return passed;
        }
        case 2: return AppendErrorSubtest();
        case 3: return WriteParametersToLog();
        default: return true;
    }
}

bool TestTrackTurn::Setup() {
    Tester& tester = *ModuleTester;
    const DWORD n = static_cast<DWORD>(SubtestCount());
    if (tester.SkipIfNoTape(n) || tester.SkipFor600Products(n) || tester.SkipFor220Or320Products(n)) return false;
    const DWORD adapter = GetMaxTransferLength();
    // WriteUntilTrack sends four envelopes of 128 KB in one command, which takes a 512 KB
    // transfer.
    if (adapter < 0x80000) {
        ModuleLogAndShow("***** Skipping this test: HBA Max Xfer Size (0x%.8X) < 512K !!!!\r\n", adapter);
        return false;
    }
    // The module follows the track the drive reports in sense byte 37; a drive whose sense data
    // end before it cannot be tested here.
    ScsiCommands commands;
    if (!commands.RequestSense(0, 0, 0) || get_f_stats("BR") < 38) {
        ModuleLogAndShow("***** Skipping this test: no current track in sense data\r\n");
        return false;
    }
    return true;
}

// Works on a copy, so the configured values stay untouched and each subtest arrives at the same
// result.
TrackTurnSettings TestTrackTurn::NormaliseSettings() {
    TrackTurnSettings s{TrackTurnTestPassCount, TrackTurnTestStartingTrack, TrackTurnTestNumberOfTurns,
                        TrackTurnTestDoEndOfOddTracks != 0, TrackTurnTestDoEndOfEvenTracks != 0};
    if (!s.odd && !s.even) {
        PrintScreen("OK, we'll assume you do not know what you are doing and we'll test odds");
        s.odd = true;
    }
    const bool oddStart = s.startingTrack % 2 == 1;
    // The starting track must have a parity that is under test. With odd tracks only, a start of 4
    // becomes 5; the subtests then step by 2, which keeps the parity.
    if ((oddStart && !s.odd && s.even) || (!oddStart && !s.even && s.odd)) {
        ++s.startingTrack;
        PrintScreen("Do you have a problem with \"left\" and \"right\" also? I'm bumping the starting turn.");
    }
    return s;
}

// Reports nothing itself, so that the caller can log the failure with its own line.
bool TestTrackTurn::setSetting(int setting, DWORD value) {
    ScsiCommands commands;
    const ui8 length = ModeSelectCommand().PrepareVendorSetting(static_cast<VendorSetting>(setting), value);
    return commands.ModeSelect6Good(0x10, 0, 0, length, 0);
}

bool TestTrackTurn::restoreSettings(bool cleanSense) {
    Tester& tester = *ModuleTester;
    if (!setSetting(static_cast<int>(VendorSetting::InjectWrHoles), 0) ||
        !setSetting(static_cast<int>(VendorSetting::EnvExtension), 0) ||
        !setSetting(static_cast<int>(VendorSetting::DisRqsPktData), 1))
        return tester.ReportFailure(Source, __LINE__, true);
    if (cleanSense && !setSetting(static_cast<int>(VendorSetting::EnaCleanSense), 1))
        return tester.ReportFailure(Source, __LINE__, true);
    return true;
}

// A failed REQUEST SENSE gives -1, which looks like just another track in a comparison, so callers
// test ok first.
LONG TestTrackTurn::senseTrack(bool& ok) {
    ScsiCommands commands;
    ok = commands.RequestSense(0, 0, 0);
    return ok ? RequestSenseCommand().GetSenseTrack() : -1;
}

// Writes from wherever the tape stands, so the caller rewinds first. The track is asked for after
// every eighth command, that is every 32 envelopes or 4 MiB, and the result therefore lies
// somewhat past the real corner. It gives -1 on failure, operator stop or end of medium.
LONG TestTrackTurn::WriteUntilTrack(DWORD track) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    xfermode("DMAHC", 0x20000);
    tester.BeginWritePass(1);
    set_timeout(InitCmndTimeout);
    if (!tester.FillWriteBuffer(1)) return -1;
    tester.ResetBufferOffset();
    if (OperatorStopped()) return -1;
    auto line = [&](LONG at) {
        tester.ReportFailure(Source, at, false);
        return -1;
    };
    DWORD blocks = 0;
    int since = 0;
    showWritePass(0, 4, "\r");
    for (;;) {
        tester.ReserveBufferSpace(0x80000);
        if (!commands.Write6FixedAny(4)) return line(__LINE__);
        if (get_f_status("TE") != 0) {
            writeFailed(tester, commands, __LINE__);
            return -1;
        }
        blocks += 4;
        if (blocks % TrackProgressInterval == 0) showWritePass(blocks, 4, "\r");
        tester.AdvanceBufferOffset(0x80000);
        if (++since == 8) {
            bool ok = false;
            const LONG now = senseTrack(ok);
            if (!ok) return line(__LINE__);
            if (now == static_cast<LONG>(track) + 1) {
                xfermode("DMARW", 0x20000);
                if (!commands.ReadPositionGood()) return line(__LINE__);
                showWritePass(DrivePosition.lastBlock, 4, "\r\n\r\n");
                tester.EndPass();
                return static_cast<LONG>(DrivePosition.lastBlock);
            }
            // A track beyond the next one means the corner was passed without being seen, and no
            // position near it can be given.
            if (now > static_cast<LONG>(track) + 1) return line(__LINE__);
            since = 0;
        } else if (OperatorStopped()) {
            return -1;
        }
    }
}

// Writes at the current position: object goes only into the data, so the caller must already have
// located there. The result is the track the drive reports once the envelope is on the medium, or
// -1 for an error, an operator stop or the end of the medium.
LONG TestTrackTurn::WriteEnvelope(DWORD object, DWORD tag, bool announce) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    xfermode("DMARW", 0x20000);
    tester.BeginWritePass(1);
    set_timeout(InitCmndTimeout);
    tester.ResetBufferOffset();
    if (OperatorStopped()) return -1;
    auto line = [&](LONG at) {
        tester.ReportFailure(Source, at, false);
        return -1;
    };
    tester.ReserveBufferSpace(Envelope);
    putEnvelopeWords(object, tag);
    dmarst("A");
    if (announce) PrintScreen("    Writing Single Envelope at Object = %08ld\r", object);
    if (!commands.Write6FixedAny(1)) return line(__LINE__);
    bool ok = false;
    if (get_f_status("TE") == 0) {
        // WRITE FILEMARKS with a count of 0 writes no mark but flushes the drive's buffer. Without
        // it the track in the sense data could be the one from before this envelope reached the
        // tape.
        if (!commands.WriteFilemarksGood(0, 0, 0, 0, 0)) {
            line(__LINE__);
            tester.ReportError("WritePattern(): Write Filemarks command failed(1)\r\n");
            return -1;
        }
        const LONG track = senseTrack(ok);
        return ok ? track : line(__LINE__);
    }
    writeFailed(tester, commands, __LINE__);
    return -1;
}

// Expects the rest of the write buffer to be as it was when the envelopes were written, since only
// the two leading words are renewed for each read.
bool TestTrackTurn::ReadBack(DWORD count, DWORD first, DWORD tag) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    set_timeout(InitCmndTimeout);
    tester.ResetBufferOffset();
    if (!commands.Locate10BlockGood(first)) return tester.ReportFailure(Source, __LINE__, false);
    for (DWORD i = 0; i < count; ++i) {
        if (OperatorStopped()) return false;
        tester.ReserveBufferSpace(Envelope);
        putEnvelopeWords(first + i, tag);
        dmarst("A");
        // A miscompare fails the read too; the command layer has shown the differing bytes.
        if (!commands.Read6FixedGood(1)) {
            PrintScreen("\r\n");
            return tester.ReportFailure(Source, __LINE__, false);
        }
        tester.AdvanceBufferOffset(Envelope);
    }
    tester.EndPass();
    return true;
}

bool TestTrackTurn::WritePattern(DWORD blocks, DWORD length) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    ++PatternTag;
    xfermode("DMAHC", 0x20000);
    tester.BeginWritePass(1);
    set_timeout(InitCmndTimeout);
    tester.ResetBufferOffset();
    if (!commands.Locate10BlockGood(0)) return tester.ReportFailure(Source, __LINE__, false);
    if (OperatorStopped()) return false;
    const DWORD bytes = blocks * length;
    tester.ReserveBufferSpace(bytes);
    std::vector<ui8> ramp(bytes);
    // The lengths passed in are multiples of 256, so the ramp starts at 0 in each block and the
    // blocks differ only in the two words written over their heads.
    for (DWORD k = 0; k < bytes; ++k) ramp[k] = static_cast<ui8>(k % 256);
    write_buf(0, bytes, ramp.data());
    for (DWORD i = 0; i < blocks; ++i) {
        put_long("W", i * length, i);
        put_long("W", i * length + 4, PatternTag);
    }
    dmarst("A");
    if (!commands.Write6FixedAny(blocks)) return tester.ReportFailure(Source, __LINE__, false);
    if (get_f_status("TE") != 0) return writeFailed(tester, commands, __LINE__);
    if (!commands.WriteFilemarksGood(0, 0, 0, 0, 0)) {
        tester.ReportFailure(Source, __LINE__, false);
        tester.ReportError("WritePattern(): Write Filemarks command failed(1)\r\n");
        return false;
    }
    return ReadBack(blocks, 0, PatternTag);
}

// Closes in on the corner in two stages: a fast run into the next track, then single flushed
// envelopes from 320 before it. If the run ends at 10,000, the single writes start at 9,680;
// should 9,700 be the first to end off the track, 9,699 is written again and returned.
LONG TestTrackTurn::FindEndOfTrack(DWORD track) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    xfermode("DMARW", 0x20000);
    TrackProgressInterval = TransportSas ? 10000 : 50000;
    tester.LogDisconnectModeFor(1);
    char text[100];
    FormatText(text, sizeof text, "    Write to end of track: %ld\r\n", track);
    LogStandard(text);
    tester.LogDataPattern();
    auto line = [&](LONG at) {
        tester.ReportFailure(Source, at, false);
        return -1;
    };
    // Fixed blocks of one envelope each make object numbers and envelope counts the same unit for
    // the routines that follow.
    if (!commands.SetBlockSizeAndCompression(Envelope, 0)) return line(__LINE__);
    buffer_hook("A");
    end_run_hook();

    const LONG last = WriteUntilTrack(track);
    if (last < 0) {
        tester.ReportError("Write Pass failed");
        return -1;
    }
    DWORD object = static_cast<DWORD>(last) - BackOff;
    if (!commands.Locate10BlockGood(object)) return line(__LINE__);
    // Each envelope lands right after the one before, until one crosses into the next track.
    LONG s = WriteEnvelope(object, 0, true);
    while (s == static_cast<LONG>(track)) s = WriteEnvelope(++object, 0, true);
    if (s < 0) return line(__LINE__);
    // Object is now the first envelope that ended off the track. Its predecessor is written again
    // as the last data on the tape, to confirm that it still ends on the track.
    if (!commands.Locate10BlockGood(object - 1)) return line(__LINE__);
    s = WriteEnvelope(object - 1, 0, true);
    if (s < 0) return line(__LINE__);
    xfermode("DMARW", 0x20000);
    // If the repeated envelope lands elsewhere this time, the corner is not reproducible and the
    // search counts as failed.
    return s == static_cast<LONG>(track) ? static_cast<LONG>(object - 1) : -1;
}

// A binary search for the largest stretch that keeps the envelope on its track. If 70 stripes fit,
// it tries 64, 96, 80, 72, 68, 70 and 71 and returns 70. The steps add up to at most 127, reached
// when every trial fits; errors return the same value, so 127 means that no rollover was found.
BYTE TestTrackTurn::FindRolloverStripes(DWORD object, DWORD track) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    PrintScreen("    Insert extra stripes to stretch envelope up to roll over\r\n");
    PrintScreen("        Number of extra stripes = %03ld\r", DWORD(64));
    auto line = [&](LONG at) {
        tester.ReportFailure(Source, at, true);
        return BYTE(127);
    };
    const int extension = static_cast<int>(VendorSetting::EnvExtension);
    if (!setSetting(extension, 64)) return line(__LINE__);
    DWORD stripes = 64, step = 64;
    for (;;) {
        // Each trial overwrites the same envelope, and the previous write left the tape behind it.
        if (!commands.Locate10BlockGood(object)) return line(__LINE__);
        const LONG s = WriteEnvelope(object, 0, false);
        if (s < 0) return line(__LINE__);
        const DWORD half = step / 2;
        if (s == static_cast<LONG>(track)) {
            if (step == 1) break;
            stripes += half;
        } else {
            if (step == 1) {
                // The result stays at 1 even when one stripe already spills, so 1 does not prove
                // that a stretch fits; findCorner treats it as no room.
                if (stripes > 1) --stripes;
                break;
            }
            stripes -= half;
        }
        PrintScreen("        Number of extra stripes = %03ld\r", stripes);
        if (!setSetting(extension, stripes)) return line(__LINE__);
        step = half;
    }
    PrintScreen("\n");
    // The drive is left with the last stretch tried, which may be one more than the result, so
    // users of the count set the extension themselves.
    return static_cast<BYTE>(stripes);
}

// Locates to first, writes up to count envelopes and reads back as many as were written. The next
// track ends the writing early, so a count is an upper limit and the number read can be smaller.
bool TestTrackTurn::WriteReadVerify(LONG count, bool streaming, DWORD first, DWORD track) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    ++PatternTag;
    xfermode("DMAHC", 0x20000);
    tester.BeginWritePass(1);
    set_timeout(InitCmndTimeout);
    tester.ResetBufferOffset();
    if (!commands.Locate10BlockGood(first)) return tester.ReportFailure(Source, __LINE__, false);
    auto flush = [&] {
        if (commands.WriteFilemarksGood(0, 0, 0, 0, 0)) return true;
        tester.ReportFailure(Source, __LINE__, false);
        tester.ReportError("WritePattern(): Write Filemarks command failed(1)\r\n");
        return false;
    };
    LONG i = 0;
    for (;;) {
        if (OperatorStopped()) return false;
        tester.ReserveBufferSpace(Envelope);
        putEnvelopeWords(first + static_cast<DWORD>(i), PatternTag);
        dmarst("A");
        if (!commands.Write6FixedAny(1)) return tester.ReportFailure(Source, __LINE__, false);
        if (get_f_status("TE") != 0) return writeFailed(tester, commands, __LINE__);
        ++i;
        // The running number is at least 1 here, so a count of -1 never matches and the track
        // check below ends the loop.
        if (i == count) break;
        // Flushing after each envelope makes the next one a separate append on the medium instead
        // of part of a stream.
        if (!streaming && !flush()) return false;
        tester.AdvanceBufferOffset(Envelope);
        bool ok = false;
        const LONG now = senseTrack(ok);
        if (!ok) return tester.ReportFailure(Source, __LINE__, false);
        if (now == static_cast<LONG>(track) + 1) break;
    }
    // The last envelopes may still be in the drive's buffer; they have to be on tape before they
    // are read back.
    if (!flush()) return false;
    return ReadBack(static_cast<DWORD>(i), first, PatternTag);
}

// Each iteration first rewrites the corner with a plain envelope, then overwrites it with the
// stretched sequence and notes the track on which that ends. The plain write gives the iterations
// the same start and proves that the object still lies on the expected track.
bool TestTrackTurn::CornerScenario(int iterations, LONG count, bool streaming, DWORD object, DWORD track,
                                   int expectation, BYTE stripes) {
    Tester& tester = *ModuleTester;
    const int extension = static_cast<int>(VendorSetting::EnvExtension);
    // These count hits and misses against the expected track, which for expectation 1 is the next
    // one.
    DWORD same = 0, diff = 0;
    for (int it = 0; it < iterations; ++it) {
        if (!setSetting(extension, 0)) return tester.ReportFailure(Source, __LINE__, true);
        if (!WriteReadVerify(1, false, object, track)) return false;
        bool ok = false;
        LONG now = senseTrack(ok);
        if (!ok) return tester.ReportFailure(Source, __LINE__, false);
        if (now != static_cast<LONG>(track)) {
            tester.ReportError("\nWrite Pass failed - Did not locate to proper track (Bad sense data?)");
            return false;
        }
        if (!setSetting(extension, stripes)) return tester.ReportFailure(Source, __LINE__, true);
        if (!WriteReadVerify(count, streaming, object, track)) return false;
        now = senseTrack(ok);
        if (!ok) return tester.ReportFailure(Source, __LINE__, false);
        const LONG expected = static_cast<LONG>(track) + (expectation == 1 ? 1 : 0);
        if (now == expected) {
            ++same;
        } else {
            ++diff;
            // With 10 iterations the limit is 10 / 4 = 2, so one miss is tolerated and the second
            // fails the scenario.
            if (diff >= static_cast<DWORD>(iterations / 4) && expectation != 2) {
                tester.ReportError("\nWrite Pass failed - Not enough operations rolled over to next track");
                return false;
            }
        }
        PrintScreen("        Iteration = %03ld  Ending Track: Same Track =%03ld  Diff Track =%03ld\r",
                    static_cast<DWORD>(it), same, diff);
    }
    return true;
}

// Appends runs of random length with write holes injected until one ends on the next track, 100
// times over from the same first object. Hole injection is still on at return; findCorner switches
// it off before the next search and restoreSettings at the end of the subtest.
bool TestTrackTurn::RandomCornerWrites(DWORD first, DWORD track, DWORD seed) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    PrintScreen("        Set extra stripes = 0\n");
    if (!setSetting(static_cast<int>(VendorSetting::EnvExtension), 0) ||
        !setSetting(static_cast<int>(VendorSetting::InjectWrHoles), 1))
        return tester.ReportFailure(Source, __LINE__, true);
    // The callers pass their pass number, so a given pass repeats its run lengths while different
    // passes use different ones.
    SeedModuleRandom(seed);
    for (DWORD it = 0; it < 100; ++it) {
        PrintScreen("        Iteration = %08ld of %08ld\r", it, DWORD(100));
        if (!WriteReadVerify(1, false, first, track)) return false;
        if (!commands.Locate10BlockGood(first)) return tester.ReportFailure(Source, __LINE__, true);
        DWORD e = first;
        LONG now = 0;
        do {
            // The run is g + 1 envelopes, 1 to 16,384, so it is never empty.
            const DWORD g = static_cast<DWORD>(crt::rand()) % 16384;
            if (!WriteReadVerify(static_cast<LONG>(g + 1), true, e, track)) {
                tester.ReportError("Write Pass failed - WriteReadVerify failed at OneStripeShort");
                return false;
            }
            bool ok = false;
            now = senseTrack(ok);
            if (!ok) return tester.ReportFailure(Source, __LINE__, false);
            // The next run appends right behind this one: from e = 1000 with g = 4, objects 1000
            // to 1004 are written and the next run starts at 1005.
            e += g + 1;
        } while (now != static_cast<LONG>(track) + 1);
    }
    return true;
}

// Gives the corner as two values that belong together: the object number of the last envelope on
// the track and the stretch it still takes. When the object changes, the stripes have to be
// measured again.
bool TestTrackTurn::findCorner(DWORD track, DWORD& last, BYTE& stripes) {
    Tester& tester = *ModuleTester;
    PrintScreen("\n    Find last envelope in Track %ld\r\n", track);
    // Holes or a stretch left over from the previous turn would change how much tape an envelope
    // takes and so move the corner that is being searched.
    if (!setSetting(static_cast<int>(VendorSetting::InjectWrHoles), 0) ||
        !setSetting(static_cast<int>(VendorSetting::EnvExtension), 0))
        return tester.ReportFailure(Source, __LINE__, true);
    const LONG found = FindEndOfTrack(track);
    if (found < 0) return tester.ReportFailure(Source, __LINE__, false);
    last = static_cast<DWORD>(found);
    PrintScreen("    Last Object before rollover = %08ld\n", last);
    stripes = FindRolloverStripes(last, track);
    if (stripes == 127) {
        tester.ReportError("Write Pass failed - Couldn't force rollover");
        return false;
    }
    if (stripes <= 1) {
        // No room left on the track for a stretch: one envelope earlier has a whole envelope's.
        --last;
        stripes = FindRolloverStripes(last, track);
        // One envelope earlier, a stretch well inside the search range is expected. A result near
        // either end means that the measurement did not find a usable corner.
        if (stripes < 24 || stripes > 104) {
            tester.ReportError("Write Pass failed - Couldn't force rollover on amended results");
            return false;
        }
    }
    return true;
}

bool TestTrackTurn::TrackTurnSubtest() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    const TrackTurnSettings s = NormaliseSettings();
    const DWORD passes = s.passes == 0 ? 0xFFFFFFFF : s.passes;
    // With both parities under test the turns take consecutive tracks; with one they skip every
    // other track.
    const DWORD next = s.odd && s.even ? 1 : 2;
    if (!setSetting(static_cast<int>(VendorSetting::DisRqsPktData), 0)) return tester.ReportFailure(Source, __LINE__, true);
    for (DWORD pass = 0; pass <= passes; ++pass) {
        if (!commands.RewindGood()) return tester.ReportFailure(Source, __LINE__, false);
        DWORD track = s.startingTrack;
        for (DWORD turn = 0; turn < s.turns; ++turn) {
            DWORD last = 0;
            BYTE stripes = 0;
            if (!findCorner(track, last, stripes)) return false;
            for (const Scenario& sc : Scenarios) {
                PrintScreen("%s", sc.title);
                // A measured count of 70 gives stretches from 69 to 73 over the table.
                const BYTE with = static_cast<BYTE>(stripes + sc.stripes);
                if (!CornerScenario(10, sc.count, sc.streaming, last, track, sc.expectation, with)) {
                    tester.ReportError(sc.failure);
                    return false;
                }
            }
            PrintScreen("\n    Random Write sequences w/ Write Hole Injection around the corner\r\n");
            if (!RandomCornerWrites(last - BackOff, track, pass)) {
                tester.ReportError("Random Corner Test Failed");
                return false;
            }
            // The next search writes forward from the current position, so it has to begin at BOT
            // again.
            if (!commands.RewindGood()) return tester.ReportFailure(Source, __LINE__, false);
            track += next;
        }
        if (pass == 0xFFFFFFFF) break;
    }
    return restoreSettings(false);
}

// Uses the same corner search and random writes as the first subtest, without the scenario table,
// and also sets EnaCleanSense when it restores the drive.
bool TestTrackTurn::RandomCornerSubtest() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    const TrackTurnSettings s = NormaliseSettings();
    const DWORD passes = s.passes == 0 ? 0xFFFFFFFF : s.passes;
    const DWORD next = s.odd && s.even ? 1 : 2;
    if (!setSetting(static_cast<int>(VendorSetting::DisRqsPktData), 0)) return tester.ReportFailure(Source, __LINE__, true);
    for (DWORD pass = 0; pass < passes; ++pass) {
        if (!commands.RewindGood()) return tester.ReportFailure(Source, __LINE__, false);
        DWORD track = s.startingTrack;
        for (DWORD turn = 0; turn < s.turns; ++turn) {
            DWORD last = 0;
            BYTE stripes = 0;
            if (!findCorner(track, last, stripes)) return false;
            if (!RandomCornerWrites(last - BackOff, track, pass)) {
                tester.ReportError("Random Corner Test Failed");
                return false;
            }
            if (!commands.RewindGood()) return tester.ReportFailure(Source, __LINE__, false);
            track += next;
        }
    }
    return restoreSettings(true);
}

// For holes and then clogs, tries each length from 1 up to the offset for offsets 1 to 13: 91
// pairs, 182 rounds in a pass. A round writes envelope 0, arms the error before envelope 1, issues
// the command again with kind 2 before envelope 2, and reads the three back.
bool TestTrackTurn::AppendErrorSubtest() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    const TrackTurnSettings s = NormaliseSettings();
    const DWORD passes = s.passes == 0 ? 0xFFFFFFFF : s.passes;
    auto line = [&](LONG at) { return tester.ReportFailure(Source, at, false); };
    for (DWORD pass = 0; pass <= passes; ++pass) {
        for (int kind = 0; kind <= 1; ++kind) {
            for (LONG offset = 1; offset <= 13; ++offset) {
                for (LONG length = 1; length <= offset; ++length) {
                    if (!commands.RewindGood()) return line(__LINE__);
                    PrintScreen(kind == 0 ? "\n    Append Err Test Holes Offset = %ld Length = %ld\r"
                                          : "\n    Append Err Test Clogs Offset = %ld Length = %ld\r",
                                offset, length);
                    // Distinct for each pair, as a length stays below 256: offset 3 with length 2
                    // gives 770. Envelopes left from the previous pair therefore cannot match.
                    const DWORD tag = static_cast<DWORD>(length + 256 * offset);
                    if (WriteEnvelope(0, tag, false) < 0) return line(__LINE__);
                    {
                        WriteBufferHead keep;
                        if (!commands.SetAppendErr(kind, offset, length)) return line(__LINE__);
                    }
                    if (WriteEnvelope(1, tag, false) < 0) return line(__LINE__);
                    {
                        WriteBufferHead keep;
                        if (!commands.SetAppendErr(2, offset, length)) return line(__LINE__);
                    }
                    if (WriteEnvelope(2, tag, false) < 0) return line(__LINE__);
                    if (!commands.RewindGood()) return line(__LINE__);
                    if (!ReadBack(3, 0, tag)) return line(__LINE__);
                    if (!commands.RewindGood()) return line(__LINE__);
                }
            }
        }
        if (pass == 0xFFFFFFFF) break;
    }
    return true;
}

// Despite its name this writes and reads data: nine block sizes, 256 to 65,536 bytes, each under
// five burst sizes, 45 combinations in a pass.
bool TestTrackTurn::WriteParametersToLog() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    const TrackTurnSettings s = NormaliseSettings();
    const DWORD passes = s.passes == 0 ? 0xFFFFFFFF : s.passes;
    static const DWORD Bursts[] = {65536, 32768, 16384, 8192, 4096};
    for (DWORD pass = 0; pass <= passes; ++pass) {
        if (!commands.SetBlockMode(1)) return tester.ReportFailure(Source, __LINE__, false);
        for (DWORD b = 256; b <= 65536; b *= 2) {
            for (DWORD c : Bursts) {
                // The burst size in the disconnect-reconnect page counts units of 512 bytes, so
                // 4096 bytes are sent as 8.
                ModeSelectCommand().PrepareBlockDescriptorAndBurst(b, c / 512);
                // 28 bytes are the 4-byte parameter header, the 8-byte block descriptor and the
                // 16-byte page.
                if (!commands.ModeSelect6Good(0x10, 0, 0, 28, 0)) {
                    tester.ReportError("WriteParametersToLog: Mode Select failed");
                    return false;
                }
                // One block more than the burst holds makes each transfer longer than one burst:
                // 17 blocks of 256 bytes for a burst of 4096, and a single block when the block
                // alone is larger.
                if (!WritePattern(c / b + 1, b)) {
                    tester.ReportError("WriteParametersToLog: WriteReadVerify failed");
                    return false;
                }
            }
        }
        if (pass == 0xFFFFFFFF) break;
    }
    return true;
}
