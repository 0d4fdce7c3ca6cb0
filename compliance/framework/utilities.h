// The test utility object: every compliance command test owns one `utilities` for what is more than
// one command: waiting until the drive reaches a state, mode and log pages, the medium check,
// persistent-reservation sequences and command acceptance, operator prompts, the failure dump,
// medium attributes, TapeAlert settings and serial-over-SCSI console commands. Its commands go
// through the simulated tester library; only the failure dump reads the current device itself.
//
// The operations are virtual, in a fixed order, so that drive-family layers replace some of them
// (utilities_family.h); operations call each other through the virtual table, so a replacement is
// used everywhere. Results: 0 passed, 1 failed. An operation that issues commands runs its steps
// under one handler of the user exception: a command that does not end as expected, a value that
// does not match and a Stop Test all end there; most handlers dump the last command
// (DumpFailedTest), log the operation's failure line and return 1. The operations marked "raises"
// leave the user exception to the calling sub-test.
//
// Every poll of a drive state is bounded by the object's watchdog, so a drive that never changes
// ends the wait with its time-out message instead of holding the test for ever.
#pragma once

#include <vector>

#include "compliance/framework/req_sense_check.h"
#include "compliance/framework/timeout_watch.h"
#include "compliance/framework/zedaz_types.h"
#include "platform/afx/core/afxstr.h"
#include "platform/afx/core/afxtypes.h"

// Compression statistics of the data-compression log page; each bytes field holds the part below one
// megabyte of the amount whose whole megabytes are in the field before it.
struct CompressionStats {
    ui32 readRatio;  // hundredths
    ui32 writeRatio;
    ui32 mbytesToHost;
    ui32 bytesToHost;
    ui32 mbytesReadFromTape;
    ui32 bytesReadFromTape;
    ui32 mbytesFromHost;
    ui32 bytesFromHost;
    ui32 mbytesWrittenToTape;
    ui32 bytesWrittenToTape;
};

// PERSISTENT RESERVE IN, READ KEYS: room for the header and 16 keys.
struct PersResKeyList {
    static constexpr int kMaxKeys = 16;
    ui32 generation;
    ui32 additionalLength;
    struct Key {
        ui32 high;
        ui32 low;
    } keys[kMaxKeys];
};

// PERSISTENT RESERVE IN, READ RESERVATION.
struct PersResReservation {
    ui32 generation;
    ui32 additionalLength;
    ui32 keyHigh;
    ui32 keyLow;
    ui32 scopeAddress;
    ui8 reserved;      // response byte 20
    ui8 scopeAndType;  // response byte 21
    ui16 extent;       // response bytes 22-23
};

// One medium auxiliary memory attribute the drive family supports.
struct AttributeDesc {
    ui16 id;
    ui8 header;  // bit 7 READ ONLY, bits 0-1 FORMAT (0 binary, 1 ASCII, 2 text)
    ui16 length;
    const ui8* defaultValue;  // `length` zero bytes
};

// The medium auxiliary memory attributes every drive of the family reports: 28 entries in ascending
// identifier order, then an end entry with identifier 0xFFFF that no lookup reaches.
constexpr int kAttributeCount = 28;
extern const AttributeDesc attributeTable[kAttributeCount + 1];

class utilities {
public:
    utilities();
    // Deletes the watchdog, the linked-command stub and the sense checker, in that order.
    virtual ~utilities();
    utilities(const utilities&) = delete;
    utilities& operator=(const utilities&) = delete;

    // The fixed test reservation key (high and low halves) of PersResClearAll, CheckCmdUnderRes and
    // the persistent-reservation tests.
    static constexpr ui32 kTestKeyHigh = 0x4B584D31;
    static constexpr ui32 kTestKeyLow = 0x7E5A0C93;

    // Sense arming, command time-out and expected status of the following commands; the mode words
    // ("LOGC", "CONT") and the sixth word mean nothing to the simulated tester.
    virtual void SetCmdOptions(const char* mode, const char* mode2, i16 senseArming, ui16 timeoutSeconds,
                               ui8 expectedStatus, ui32 sixth);
    // Drive-state waits: T in milliseconds; a non-zero heading starts a new paragraph.
    virtual i16 WaitNonMediaReady(ui32 timeoutMs, i16 heading);
    virtual i16 WaitMediaReady(ui32 timeoutMs, i16 heading, ui32 media);
    virtual i16 WaitVrk1MediaReady(ui32 timeoutMs, i16 heading);
    virtual i16 WaitCleaningTapeReady(ui32 timeoutMs, i16 heading, ui32 cleaningMedia);
    virtual i16 WaitCleaningTapeRejected(ui32 timeoutMs, i16 heading, ui32 cleaningMedia);
    // Raises: the bus state is not offered by the simulated tester.
    virtual i16 ValidateBusFree();
    virtual i16 UnsupportedOp8(ui32 a, ui32 b, ui32 c, ui32 d);  // raises
    virtual i16 UnsupportedOp9(ui32 a, ui32 b, ui32 c, ui32 d);  // raises
    // Raises: a pass-through sends no SCSI message.
    virtual i16 SendScsiMsg(ui16 count, ui16 reserved, ui8 message);
    // Passes when TEST UNIT READY ends in CHECK CONDITION.
    virtual i16 ValidateMediaUnloaded();
    virtual i16 NoOp12(ui16 width);                       // 0
    virtual i16 UnsupportedOp13(ui8 offset, ui8 period);  // raises
    virtual i16 NoOp14(ui32 a, ui32 b, ui32 c, ui32 d);   // 0
    virtual i16 SetSyncWide(ui32 a, ui32 b, ui32 c, ui32 d);  // raises
    virtual i16 NoOp16();                                 // 0
    // READ POSITION: the first block location.
    virtual i16 GetTapePosition(ui32* position);
    virtual i16 GetCompressionStats(CompressionStats* stats, i16 check);
    // Polls TEST UNIT READY while the target answers BUSY.
    virtual i16 SleepWhileBusy();
    // One log parameter in the format of its page.
    virtual void BuildLogParam(ui16 code, ui8 control, ui32 value, ui8* out, ui8 page);
    virtual void PutBytes(char letter, ui16 count, const ui8* data);
    virtual i16 SetAllPcsNonDefault();
    // MODE SENSE into the read buffer; pc already in bits 6-7.
    virtual i16 GetModePage6(ui8 pc, ui8 page, ui8 length);
    virtual i16 GetModePage10(ui8 pc, ui8 page, ui16 length);
    virtual i16 VerifyMediaDensity(ui32 timeoutMs, ui32 media);
    virtual i16 PersResOut(ui8 serviceAction, ui8 scope, ui8 type);
    virtual void PreparePersResOutList(ui32 keyHigh, ui32 keyLow, ui32 saKeyHigh, ui32 saKeyLow, ui8 aptpl);
    virtual i16 PersResInReadKeys(PersResKeyList* list);
    virtual i16 PersResInReadRes(PersResReservation* record);
    virtual i16 ValidateRejectionState(ui8 initiator, ui16 ignored, int personality, int commandSet);
    virtual i16 ValidateAcceptanceState(ui8 holder, ui8 issuer, int personality, int commandSet);
    virtual i16 PersResClearAll();
    virtual i16 CheckCmdUnderRes(ui8 opcode, i16 expectConflict);
    virtual i16 UnsupportedOp34();  // raises
    // Logs the request and result texts of the current device's last command, unchanged.
    virtual void DumpFailedTest();
    // Rings the bell and shows a modal message box; the button that closed it.
    virtual int PromptOperator(CString text, UINT type);
    virtual i16 MoveMedium(ui16 source, ui16 destination);
    // Sets (1) or clears the PER bit of the read-write error recovery page under LUN 0.
    virtual i16 ChangeLun(i16 per);
    // Whether a drive of the personality must accept the opcode in the command set (1, 2 generation
    // 3; 3 VRK-M2 SCSI; 4 VRK-M2 SATA).
    virtual bool ExpectAccepted(ui16 opcode, int personality, int commandSet);
    // Adds every known attribute from id to the end of the table to a running list length and count;
    // a caller starts with 0, 0 and *first = 0x10000.
    virtual ui32 AccumulateAttribute(ui32 id, ui32* total, ui16* count, ui32* first);
    virtual ui32 NextAttributeId(ui32 id);
    virtual const AttributeDesc* GetAttributeDesc(ui32 id);
    virtual bool IsKnownAttribute(ui32 id);
    virtual void DumpUserBuffer(const ui8* data, CString title, ui32 start, ui32 end);
    virtual bool IsPrintable(char c);
    // The header of the index-th attribute (0 = first) of a READ ATTRIBUTE list of listSize bytes, or
    // null when the walk leaves the list (the lengths in it come from the drive).
    virtual const ui8* FindAttribute(ui16 index, const ui8* list, ui32 listSize);
    virtual i16 ChangeTapeAlertFlag(ui8 per, ui8 dexcpt, ui8 test, ui8 mrie, ui32 flag, ui8 expectedStatus);
    // One serial-over-SCSI console command and its answer; the second word is not used.
    virtual i16 SendSosCommand(CString command, i16 unused = 1);
    // Polls TEST UNIT READY while OPERATION IN PROGRESS is reported.
    virtual i16 SleepWhileBusySata();

    // Removes the repair code through vendor diagnostic page 0x99 (the KRT personality tests, before
    // each run).
    i16 RemoveRepairCode();

    // The compression statistics as ten values, in the order of CompressionStats.
    i16 GetCompressionStats(ui32 (&values)[10], i16 check);
    // The index-th attribute of a list whose size the caller does not give: the walk stays inside the
    // length the list's own header states, and inside the simulated tester's buffer that holds it.
    const ui8* FindAttribute(ui16 index, const ui8* list);
    // ChangeLun under the name of what it does.
    i16 SetPerBit(i16 per) { return ChangeLun(per); }

    // The log settings and the continue settings that every operation uses.
    void LogSettings() { SetCmdOptions("LOGC", "LOGC", 1, 60, 0, 0); }
    void ContinueSettings() { SetCmdOptions("CONT", "CONT", 0, 60, 0, 0); }

    timeoutWatch* watch;
    linkedOpsA* linkedOps;
    reqSenseCheck* senseCheck;
    ui8 readyExpired;
    ui8 unloadExpired;
    ui8 busFreeExpired;
    ui8 busyExpired;

protected:
    // The longest SleepWhileBusy and SleepWhileBusySata wait, and the calibration bound of
    // WaitNonMediaReady.
    static constexpr ui32 kLongestBusyMs = 300000;

    // What a wait shows the operator for a media selector.
    struct MediaPrompt {
        bool show = false;   // false: no prompt, the wait polls straight away
        bool fails = false;  // a selector the family does not know: the wait fails after the box
        std::vector<CString> logLines;  // logged as they stand
        CString boxText;
    };
    // The title lines of the prompts.
    static const char kFollowing[];
    static const char kSameMedia[];
    // One row of a prompt table: the title line and the four details.
    struct MediaRow {
        ui32 media;
        const char* title;
        const char* medium;
        const char* format;
        const char* state;
        const char* labeled;
        const char* labeled2 = nullptr;  // a second "Labeled" line
    };
    // The log lines begin with logPrefix (" - " or nothing); mediaTabs and stateTabs follow "Media:"
    // and "State:" in the log; the box has one tab after each name.
    static MediaPrompt RowPrompt(const MediaRow& row, const char* logPrefix, const char* mediaTabs = "\t",
                                 const char* stateTabs = "\t");
    using PromptFor = MediaPrompt (*)(ui32 media);
    // The prompts of WaitMediaReady, of the first-generation wait (one medium, logged without the
    // step prefix) and of the cleaning waits (20000 the abrasive cartridge, any other the cloth one).
    static MediaPrompt BasePrompt(ui32 media);
    static MediaPrompt Vrk1Prompt(ui32 media);
    static MediaPrompt CleaningPrompt(ui32 cleaningMedia);

    struct WaitTexts {
        const char* paragraph;  // the heading that starts a new paragraph
        const char* step;       // the heading as a step of the sub-test
        const char* success;
        const char* failure;
    };
    struct WaitStyle {
        bool operationInProgress = true;
        const char* initiatorLine = " - Setup default xfers for for initiator #%d";
        // The media waits give up at once on a target that did not answer the busy poll (instead of
        // asking the operator for a medium).
        bool targetMustAnswer = false;
    };
    static const WaitTexts kNonMediaTexts;
    static const WaitTexts kMediaTexts;

    // Steps of every wait: the first TEST UNIT READY, the busy phase and, when the style asks for
    // it, the operation-in-progress phase; then the unit attentions. They raise on failure.
    void WaitBusyPhases(ui32 timeoutMs, const WaitStyle& style);
    void ClearUnitAttentions();
    i16 WaitNonMediaReadyAs(ui32 timeoutMs, i16 heading, const WaitStyle& style);
    // The media waits; checkMedium false leaves out VerifyMediaDensity (the first-generation wait).
    i16 WaitMediaReadyAs(ui32 timeoutMs, i16 heading, ui32 media, const WaitStyle& style, PromptFor promptFor,
                         bool checkMedium, const WaitTexts& texts);
    // The first steps of the cleaning waits after the unit attentions: a drive that is ready with a
    // data cartridge fails.
    void CleaningPreamble(ui32 initiator);
    // Shows a prompt: its log lines, then the box.
    void Prompt(const MediaPrompt& p);
    // LOG SELECT of a page built in caller memory, under page control pc.
    void WriteLogPage(ui8 pc, const ui8* data, ui16 length);
    i16 SetPcsNonDefault(bool compressionPage);
};
