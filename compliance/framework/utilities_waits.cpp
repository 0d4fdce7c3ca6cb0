// Drive-state waits of the utility object: ready without a medium, ready with a medium of a given
// kind (asking the operator for it), ready with a first-generation medium, holding a cleaning
// cartridge, and having rejected one. Each timed poll is bounded by the object's watchdog; the
// phase reads the watch's flag once when it ends to decide.
#include "compliance/framework/utilities.h"
#include "compliance/framework/utilities_internal.h"

using namespace zedaz::util;

namespace {

constexpr ui8 kStatusBusy = 0x08;
constexpr ui32 kCalibrationBoundMs = 300000;
constexpr ui32 kPollPauseMs = 1500;
constexpr ui32 kCalibrationPauseMs = 500;
// This is the sense key NOT READY. CheckSenseFields takes it together with the ASC in the high
// byte and the ASCQ in the low byte of one value, so 0x3A00 is ASC 0x3A with ASCQ 0x00, medium not
// present.
constexpr i16 kNotReady = 2;

const char kCleaningTitle[] = "This portion of the test requires re-inserting the following media...\n";
const char kInsertNow[] = "Please insert now, then proceed by clicking OK...waiting";

// A system failure (time-out, device gone) of the last command.
bool systemFailure() { return (get_f_status("IE") & 0x05) != 0; }

// A nonzero flag picks the text that opens with a blank line, zero picks the indented step. The
// text passes through %s, so a percent sign in it would be printed as it is.
void heading(i16 flag, const char* paragraph, const char* step) { log_msg("%s", flag ? paragraph : step); }

// line serves as the format string itself, so it must contain exactly one integer conversion,
// which receives the time-out converted to seconds.
void failWith(const char* line, ui32 timeoutMs) {
    log_msg(line, seconds(timeoutMs));
    stepFailed();
}

}  // namespace

const char utilities::kFollowing[] = "This portion of the test requires the following media...\n";
const char utilities::kSameMedia[] = "This portion of the test requires re-inserting the same media...\n";

// The four texts are, in order, the heading as a paragraph, the heading as a step, the success
// line and the failure line. The first two go to heading, the last two to guarded.
const utilities::WaitTexts utilities::kNonMediaTexts = {
    "\nWaiting for non-media access ready state", " - Waiting for non-media access ready state",
    " - Succeeded waiting for non-media access ready state", " - Failed waiting for non-media access ready state"};
const utilities::WaitTexts utilities::kMediaTexts = {
    "\nWaiting for media access ready state", " - Waiting for media access ready state",
    " - Succeeded waiting for media access ready state", " - Failed waiting for media access ready state"};

// Builds the log lines and the operator's box text from the same row so that the two agree. The
// tab arguments align the Media and State lines of the log; the box uses a single tab throughout.
// Titles must bring their own line break, since line() adds one to the other fields but not to the
// title.
utilities::MediaPrompt utilities::RowPrompt(const MediaRow& row, const char* logPrefix, const char* mediaTabs,
                                            const char* stateTabs) {
    MediaPrompt p;
    p.show = true;
    const CString prefix(logPrefix);
    auto line = [](const char* name, const char* tabs, const char* value) {
        CString s(name);
        s += tabs;
        s += value;
        s += '\n';
        return s;
    };
    p.logLines.push_back(prefix + row.title);
    p.logLines.push_back(prefix + line("Media:", mediaTabs, row.medium));
    p.logLines.push_back(prefix + line("Format:", "\t", row.format));
    p.logLines.push_back(prefix + line("State:", stateTabs, row.state));
    p.logLines.push_back(prefix + line("Labeled:", "\t", row.labeled));
    p.boxText = CString(row.title) + line("Media:", "\t", row.medium) + line("Format:", "\t", row.format) +
                line("State:", "\t", row.state) + line("Labeled:", "\t", row.labeled);
    // A second label is optional and null means none. Among the rows in this code kAnyOther is the
    // one that supplies it.
    if (row.labeled2) {
        p.logLines.push_back(prefix + line("Labeled:", "\t", row.labeled2));
        p.boxText += line("Labeled:", "\t", row.labeled2);
    }
    p.boxText += '\n';
    p.boxText += kInsertNow;
    return p;
}

utilities::MediaPrompt utilities::BasePrompt(ui32 media) {
    static const MediaRow kRows[] = {
        {10000, kFollowing, "VRKtape IV", "VRK1/TQ-80", "n/a", "\"VRKtape IV\""},
        {10001, kFollowing, "VRKtape IV", "VRK1/TQ-80", "WRITE PROTECTED", "\"VRKtape IV\""},
        {20001, kSameMedia, "Don't Care", "Don't Care", "n/a", "n/a"},
        {20002, kFollowing, "TQ1", "TQ-160", "n/a", "\"TQ160 Written\""},
        {20003, kFollowing, "TQ1", "TQ-160", "WRITE PROTECTED", "\"Write Protect\""},
        {20006, kFollowing, "TQ1", "VRK-M2", "WRITE PROTECTED", "\"Write Protect\""},
        {20007, kFollowing, "TQ1", "VRK-M2", "Degaused", "\"Degausable\""},
        {20008, kFollowing, "TQ1", "VRK-M2", "Degaused and WRITE PROTECTED", "\"Degausable\""},
        {20009, kFollowing, "TQ1", "VRK-M2", "WORM", "\"Glacet Media\""},
        {20010, kFollowing, "TQ1", "VRK-M2", "WORM", "\"TAMPERED WORM\""},
    };
    static const MediaRow kAnyOther = {0, kFollowing, "TQ1", "TQ-160/VRK-M2", "n/a",
                                       "\"TQ160 Written\" if testing a TQ-160, or",
                                       "\"VRK-M2 Written\" if testing a VRK-M2"};
    // These two values get a default-constructed prompt, without log lines or box text.
    if (media == 20000 || media == 20004) return {};
    if (media == 0) {
        MediaPrompt p;
        p.show = true;
        p.boxText = "This portion of the test requires media appropriate\n for the drive with the proper format\n\n";
        p.boxText += kInsertNow;
        return p;
    }
    // A medium that matches no row gets the general prompt: 10001 finds the second row, while
    // 20005 is not listed and ends with kAnyOther and its two alternative labels.
    for (const MediaRow& row : kRows)
        if (row.media == media) return RowPrompt(row, " - ");
    return RowPrompt(kAnyOther, " - ");
}

// The medium argument is ignored, but it has to stay in the signature so that the function can be
// passed as a PromptFor, like BasePrompt.
utilities::MediaPrompt utilities::Vrk1Prompt(ui32) {
    return RowPrompt({10000, kFollowing, "VRKtape IV", "VRK1/TQ-80", "n/a", "\"VRKtape IV\""}, "");
}

// 20000 selects the TQ1 cleaning cartridge and every other value the cloth one. This use of 20000
// differs from BasePrompt, where the same number yields an empty prompt.
utilities::MediaPrompt utilities::CleaningPrompt(ui32 cleaningMedia) {
    if (cleaningMedia == 20000)
        return RowPrompt({0, kCleaningTitle, "TQ1 Cleaning", "n/a", "n/a", "\"Abrasive Clean\""}, "");
    return RowPrompt({0, kCleaningTitle, "Cloth Cleaning", "n/a", "n/a", "\"Cloth Clean\""}, "");
}

void utilities::Prompt(const MediaPrompt& p) {
    for (const CString& line : p.logLines) zedaz::logText(line);
    PromptOperator(p.boxText, 0);
}

// Common first part of the waits: it outlasts a busy drive, then, as the style asks, checks that
// the target answers and waits for a running operation to finish. Each timed part gets the full
// timeoutMs, so with both the call can take about twice that long.
void utilities::WaitBusyPhases(ui32 timeoutMs, const WaitStyle& style) {
    ContinueSettings();
    test_unit_ready();
    ContinueSettings();
    {
        // The braces matter: busyExpired is settled when the phase ends, so it must be read after
        // the block and not inside it. The other timed polls follow the same pattern.
        WatchPhase phase(watch, timeoutMs, &busyExpired);
        // One command is sent ahead of the loop because the loop condition looks at the status of
        // the last command, which has to belong to this phase.
        test_unit_ready();
        // BUSY, or the LUN's not-ready error (the tester then also reports BUSY).
        while (get_f_status("TE") == kStatusBusy && !phase.expired()) test_unit_ready();
    }
    if (busyExpired) failWith(" - Drive is busy for longer than: %d s.", timeoutMs);
    if (style.targetMustAnswer && systemFailure()) {
        log_msg(" - The target is not responding on the bus");
        stepFailed();
    }
    if (style.operationInProgress) {
        {
            WatchPhase phase(watch, timeoutMs, &busyExpired);
            log_msg(" - Sleeping while operation in progress");
            for (;;) {
                LogSettings();
                mustPass(senseCheck->FetchSense());
                // CheckSenseFields returns 0 on a match, so a nonzero result means the drive has
                // stopped reporting 0x0016, operation in progress, and the wait is over.
                if (senseCheck->CheckSenseFields(0, 0x0016, 0) != 0) break;
                if (phase.expired()) break;
            }
            log_msg(" - OPERATION_IN_PROGRESS no longer being reported");
        }
        if (busyExpired) failWith(" - Drive is busy for longer than: %d s.", timeoutMs);
    }
}

void utilities::ClearUnitAttentions() {
    log_msg(" - Clear out any Unit Attentions");
    ContinueSettings();
    // Each TEST UNIT READY can report one pending unit attention, which clears it; three are sent
    // to drain several. Their results are deliberately dropped, since a failure is the expected
    // way to learn of an attention.
    for (int i = 0; i < 3; ++i) test_unit_ready();
}

i16 utilities::WaitNonMediaReady(ui32 timeoutMs, i16 headingFlag) {
    return WaitNonMediaReadyAs(timeoutMs, headingFlag, WaitStyle{});
}

// Brings the drive to the state without a medium. The order matters: a busy or calibrating drive
// is waited out first, then pending unit attentions are drained, so that the sense data read
// afterwards describes the medium and not an earlier event. An already empty drive skips the
// unload.
i16 utilities::WaitNonMediaReadyAs(ui32 timeoutMs, i16 headingFlag, const WaitStyle& style) {
    heading(headingFlag, kNonMediaTexts.paragraph, kNonMediaTexts.step);
    return guarded(
        this,
        [&] {
            const ui32 initiator = get_g_info("iid");
            WaitBusyPhases(timeoutMs, style);
            // A cartridge that is calibrating: wait until it is done (at most 300 s).
            {
                WatchPhase phase(watch, kCalibrationBoundMs, &busyExpired);
                log_msg(" - Is a tape calibrating?");
                for (;;) {
                    ContinueSettings();
                    test_unit_ready();
                    LogSettings();
                    mustPass(senseCheck->FetchSense());
                    // 0x0401 means the unit is in the process of becoming ready. Any other sense,
                    // including that of a ready drive, ends the calibration wait.
                    if (senseCheck->CheckSenseFields(kNotReady, 0x0401, 0) != 0) break;
                    if (phase.expired()) break;
                    pause(kCalibrationPauseMs);
                }
                log_msg(" - No tape is being calibrated");
            }
            if (busyExpired) failWith(" - Drive is calibrating for longer than: %d s.", timeoutMs);
            ClearUnitAttentions();
            log_msg(" - Setup default xfers for for initiator #%d", initiator);
            test_unit_ready();
            mustPass(senseCheck->FetchSense());
            // A cleaning cartridge must be recognised before the test for an empty drive. Its
            // sense differs from 0x3A00 as well, so it would otherwise be taken for an ordinary
            // medium and sent an unload.
            if (senseCheck->CheckSenseFields(kNotReady, 0x3003, 0) == 0) {
                log_msg(" - Cannot eject cleaning media. ");
                stepFailed();
            }
            if (senseCheck->CheckSenseFields(kNotReady, 0x3A00, 0) != 0) {
                // A medium is loaded: unload it and wait until the drive says it is gone.
                set_timeout(120);
                // An ordinary command error is tolerated here, because the poll below finds out
                // whether the medium has gone. A system failure ends the step, since polling could
                // not learn anything from a device that does not answer.
                if (cdb6(0x1B, 0, 0, 0, 0, 0) != 0 && systemFailure()) stepFailed();
                {
                    WatchPhase phase(watch, timeoutMs, &unloadExpired);
                    ContinueSettings();
                    for (;;) {
                        const i16 r = test_unit_ready();
                        const ui32 status = get_f_status("TE");
                        // Status 0 means the drive is still ready with its medium and 0x08 that it
                        // is busy, so both keep the loop going. CHECK CONDITION, 0x02, ends it,
                        // provided neither bit of 0x06 is set in the command's result.
                        if ((r & 0x06) == 0 && status != kStatusBusy && status != 0) break;
                        if (phase.expired()) break;
                        pause(kPollPauseMs);
                    }
                }
                if (unloadExpired) failWith(" - Timed out waiting for drive: %d s.", timeoutMs);
                // These extra commands use up conditions still pending after the unload; their
                // errors are ignored unless they are system failures.
                for (int i = 0; i < 4; ++i) {
                    test_unit_ready();
                    if (systemFailure()) stepFailed();
                }
            }
            LogSettings();
        },
        kNonMediaTexts.success, kNonMediaTexts.failure);
}

i16 utilities::WaitMediaReady(ui32 timeoutMs, i16 headingFlag, ui32 media) {
    return WaitMediaReadyAs(timeoutMs, headingFlag, media, WaitStyle{}, &utilities::BasePrompt, true, kMediaTexts);
}

i16 utilities::WaitVrk1MediaReady(ui32 timeoutMs, i16 headingFlag) {
    static const WaitTexts kTexts = {
        "\nWaiting for VRK1 media access ready state", " - Waiting for VRK1 media access ready state",
        " - Succeeded waiting for VRK1 media access ready state", " - Failed waiting for VRK1 media access ready state"};
    // The false switches off the density check, so the 10000 goes no further than the prompt
    // function.
    return WaitMediaReadyAs(timeoutMs, headingFlag, 10000, WaitStyle{}, &utilities::Vrk1Prompt, false, kTexts);
}

// Shared body of the media waits; callers supply the prompt function, the texts and whether the
// medium is verified. The operator is asked only when the drive is not ready, so a cartridge
// already loaded is used as it is, and with checkMedium set VerifyMediaDensity still decides
// whether it is the requested one.
i16 utilities::WaitMediaReadyAs(ui32 timeoutMs, i16 headingFlag, ui32 media, const WaitStyle& style,
                                PromptFor promptFor, bool checkMedium, const WaitTexts& texts) {
    heading(headingFlag, texts.paragraph, texts.step);
    return guarded(
        this,
        [&] {
            const ui32 initiator = get_g_info("iid");
            WaitStyle answering = style;
            // The caller's style is copied because it is const, and the answer check is switched
            // on whatever the caller chose. A silent target then fails here, before the operator
            // is asked for a cartridge.
            answering.targetMustAnswer = true;
            WaitBusyPhases(timeoutMs, answering);
            ClearUnitAttentions();
            log_msg(style.initiatorLine, initiator);
            test_unit_ready();
            // The result of the first command is dropped, so a last pending unit attention does
            // not count as a missing medium. The second result decides whether to prompt.
            if (test_unit_ready() != 0) {
                const MediaPrompt p = promptFor(media);
                if (p.show) Prompt(p);
                if (p.fails) stepFailed();
                {
                    WatchPhase phase(watch, timeoutMs, &readyExpired);
                    for (;;) {
                        if (test_unit_ready() == 0) break;
                        if (phase.expired()) break;
                        pause(kPollPauseMs);
                    }
                }
                if (readyExpired) failWith(" - Timed out waiting for drive: %d s.", timeoutMs);
            }
            if (checkMedium) mustPass(VerifyMediaDensity(timeoutMs, media));
            LogSettings();
        },
        texts.success, texts.failure);
}

// ---------------------------------------------------------------------------------------------
// Cleaning cartridges.

// The unit attentions of this initiator, and a drive that is ready with a data cartridge fails.
void utilities::CleaningPreamble(ui32 initiator) {
    log_msg(" - Clear out unit atten. for initiator #%d", initiator);
    test_unit_ready();
    log_msg(" - Setup default xfers for for initiator #%d", initiator);
    test_unit_ready();
    // Success here means a usable data medium is loaded, because a drive holding a cleaning
    // cartridge, or none, does not become ready. The two commands before it absorb this
    // initiator's unit attentions.
    if (test_unit_ready() == 0) {
        log_msg(" - The drive calibrated to a non-cleaning tape");
        stepFailed();
    }
}

i16 utilities::WaitCleaningTapeReady(ui32 timeoutMs, i16 headingFlag, ui32 cleaningMedia) {
    heading(headingFlag, "\nWaiting for cleaning tape ready state", " - Waiting for cleaning tape ready state");
    return guarded(
        this,
        [&] {
            const ui32 initiator = get_g_info("iid");
            WaitBusyPhases(timeoutMs, WaitStyle{});
            ClearUnitAttentions();
            CleaningPreamble(initiator);
            mustPass(senseCheck->FetchSense());
            // The prompt is skipped if the drive already reports 0x3003, cleaning cartridge
            // installed. The poll below runs in either case, so both paths end with the same
            // confirmation.
            if (senseCheck->CheckSenseFields(kNotReady, 0x3003, 0) != 0) Prompt(CleaningPrompt(cleaningMedia));
            log_msg(" - Wait for target to detect the cleaning media");
            {
                WatchPhase phase(watch, timeoutMs, &busyExpired);
                for (;;) {
                    pause(kPollPauseMs);
                    ContinueSettings();
                    test_unit_ready();
                    mustPass(senseCheck->FetchSense());
                    if (senseCheck->CheckSenseFields(kNotReady, 0x3003, 0) == 0) break;
                    if (phase.expired()) break;
                }
            }
            if (busyExpired) failWith(" - Drive never detected cleaning media: %d s.", timeoutMs);
            log_msg(" - Verifying cleaning media/unknown density");
            // checkMediumAndDensity is given just the expected values, so the mode data has to be
            // fetched immediately before it.
            mustPass(GetModePage6(0, 0, 255));
            checkMediumAndDensity(0x81, {0x00});
            LogSettings();
        },
        " - Succeeded waiting cleaning tape ready state", " - Failed waiting for cleaning tape ready state");
}

i16 utilities::WaitCleaningTapeRejected(ui32 timeoutMs, i16 headingFlag, ui32 cleaningMedia) {
    heading(headingFlag, "\nWaiting for cleaning tape rejected state", " - Waiting for cleaning tape rejected state");
    // Polls without pause until the sense data is NOT READY with the ASC/ASCQ, or the time runs out.
    auto waitForSense = [&](ui16 ascAscq) {
        {
            WatchPhase phase(watch, timeoutMs, &busyExpired);
            for (;;) {
                ContinueSettings();
                test_unit_ready();
                mustPass(senseCheck->FetchSense());
                if (senseCheck->CheckSenseFields(kNotReady, ascAscq, 0) == 0) break;
                if (phase.expired()) break;
            }
        }
        // Both waits in this method use this lambda and each starts its own phase with the full
        // time: a limit of 60000 ms allows up to about 120 s in total.
        if (busyExpired) failWith(" - Drive never detected cleaning media: %d s.", timeoutMs);
    };
    return guarded(
        this,
        [&] {
            const ui32 initiator = get_g_info("iid");
            WaitBusyPhases(timeoutMs, WaitStyle{});
            ClearUnitAttentions();
            CleaningPreamble(initiator);
            mustPass(senseCheck->FetchSense());
            // The operator is asked only if the drive is empty. This is the reverse of the test in
            // WaitCleaningTapeReady, which prompts unless a cleaning cartridge is reported.
            if (senseCheck->CheckSenseFields(kNotReady, 0x3A00, 0) == 0) Prompt(CleaningPrompt(cleaningMedia));
            log_msg(" - Wait for target to detect any type of media");
            // This state must be seen before waiting for 0x3A00. An empty drive reports 0x3A00
            // even before the cartridge goes in, so waiting for that alone could end at once
            // without any rejection having taken place.
            waitForSense(0x3000);  // incompatible medium installed
            log_msg(" - Clear out any Unit Attentions");
            ContinueSettings();
            for (int i = 0; i < 3; ++i) test_unit_ready();
            if (test_unit_ready() == 0) {
                log_msg(" - The drive calibrated to a non-cleaning tape");
                stepFailed();
            }
            mustPass(senseCheck->FetchSense());
            log_msg(" - Wait for target to reject this cleaning media");
            waitForSense(0x3A00);  // the cartridge was ejected
            LogSettings();
        },
        " - Succeeded waiting cleaning tape rejected state", " - Failed waiting for cleaning tape rejected state");
}
