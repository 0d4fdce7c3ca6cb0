// The track turn module ("TrackTurn", four subtests): exercises a drive at the turn from one track
// to the next. It writes 128 KiB envelopes in fixed-block mode until the drive's sense data say
// that it moved to the next track, finds the last object that still lands on the track and, with
// the drive's vendor setting "EnvExtension", how many extra stripes stretch one envelope over the
// turn, then writes around that corner in fixed scenarios and random sequences and reads all back
// with compare. Subtest 3 injects append errors through the drive's console; subtest 4 sweeps
// block lengths and burst sizes.
#pragma once

#include "zedaz/CommonZedaz/TestModule.h"

struct TrackTurnSettings {
    DWORD passes;
    DWORD startingTrack;
    DWORD turns;
    bool odd;
    bool even;
};

// Tags the envelopes of one write: counts on from 0xFACE0000 for the life of the program.
extern DWORD PatternTag;

class TestTrackTurn : public TestModule {
public:
    explicit TestTrackTurn(Tester& tester);
    ~TestTrackTurn() override = default;

    bool RunSubtest(int index) override;
    CString GetName() override { return "TrackTurn"; }
    bool Setup() override;

    TrackTurnSettings NormaliseSettings();
    bool TrackTurnSubtest();
    bool RandomCornerSubtest();
    bool AppendErrorSubtest();
    bool WriteParametersToLog();

    // The last block location once the drive reports track + 1, or -1.
    LONG WriteUntilTrack(DWORD track);
    // The sense track after the envelope, or -1.
    LONG WriteEnvelope(DWORD object, DWORD tag, bool announce);
    bool ReadBack(DWORD count, DWORD first, DWORD tag);
    bool WritePattern(DWORD blocks, DWORD length);
    // The last object that lands on the track, or -1.
    LONG FindEndOfTrack(DWORD track);
    // The most extra stripes with which the envelope at `object` stays on the track; 127 on a
    // failure.
    BYTE FindRolloverStripes(DWORD object, DWORD track);
    // count -1: until the drive reaches track + 1.
    bool WriteReadVerify(LONG count, bool streaming, DWORD first, DWORD track);
    bool CornerScenario(int iterations, LONG count, bool streaming, DWORD object, DWORD track, int expectation,
                        BYTE stripes);
    bool RandomCornerWrites(DWORD first, DWORD track, DWORD seed);

private:
    // The corner of one turn: the last object on the track and its rollover stripes.
    bool findCorner(DWORD track, DWORD& last, BYTE& stripes);
    bool setSetting(int setting, DWORD value);
    bool restoreSettings(bool cleanSense);
    LONG senseTrack(bool& ok);
};
