// The frame every compliance sub-test runs in, and what its steps share.
//
// A sub-test logs its banner and title, runs its steps, and ends with its pass line (0) or, at the
// first failed step, with the dump of the last command and its failure line (1). Two frames exist
// around one body:
//
//   chained  a failed step ends the body with the failure tail; the user exception that a tester
//            operation the simulation lacks raises (another initiator, an identify-message LUN, a
//            linked command, a bus message) is not caught: it leaves RunSubTests for the runner.
//   guarded  both end in the failure tail.
//
// The body is a function of a `Steps`, which holds the test's context and ends the body when a step
// fails:
//
//   return Chained(n, kLines, [&](Steps& s) {
//       s.options(kGood);
//       s.pass(rewind_tape(0));                       // a result other than 0 ends the body
//       s.pass(cdb6(0x11, s.lun(0x03), 0, 0, 0, 0));  // byte 1: the LUN bits | code 3
//       if (s.position() != 5) s.fail(" - EOD should be at pos = 5");
//   });
//
// SubTestContext is what a body needs of its test: later layers that do not derive from one another
// build one from their own members and call the same bodies (generic_kinds.h).
#pragma once

#include <initializer_list>
#include <vector>

#include "compliance/framework/compliance_test.h"
#include "compliance/framework/req_sense_check.h"
#include "compliance/framework/timeout_watch.h"
#include "compliance/framework/utilities.h"
#include "compliance/framework/zedaz_interface.h"

// Expected statuses of SetCmdOptions.
constexpr ui8 kGood = 0x00;
constexpr ui8 kCheckCondition = 0x02;

struct SubTestContext {
    ComplianceTest* test = nullptr;
    utilities* utils = nullptr;
    reqSenseCheck* senseCheck = nullptr;
    ui8 lunBits = 0;
    ui32 hostInterface = 0;  // 0 SCSI, 1 SATA
    const char* xferMode = "DMARW";
    ui32 xferSize = 0;
    // The tester card's stand-ins the flag & link sub-tests call; null where the class has none.
    linkedOpsA* linkedA = nullptr;
    linkedOpsB* linkedB = nullptr;
    linkedOpsC* linkedC = nullptr;
    linkedOpsD* linkedD = nullptr;
    linkedOpsE* linkedE = nullptr;
    // The watchdog of the immediate-mode timings and the flag it sets; null where the class has none.
    timeoutWatch* watchdog = nullptr;
    ui8* watchdogExpired = nullptr;
};

// A sub-test's title, pass line and failure line. The failure line is formatted with one number
// (the reserved-fields walk gives its byte), which a line without a conversion ignores; an empty
// failure line leaves the failure with the dump alone.
struct SubTestLines {
    const char* title;
    const char* pass;
    const char* fail;
};

// The lines of a sub-test whose texts follow the common pattern: "Validating <what> test",
// " - Passed validation of <what> test", " - Failed validation of <what> test".
#define VRK_SUB_TEST_LINES(what) \
    SubTestLines { "Validating " what " test", " - Passed validation of " what " test", " - Failed validation of " what " test" }

// The same without the "of": " - Passed validation <what> test", " - Failed validation <what> test".
#define VRK_PLAIN_LINES(what) \
    SubTestLines { "Validating " what " test", " - Passed validation " what " test", " - Failed validation " what " test" }

enum class Frame { Chained, Guarded };

// What ends a body at a failed step (kept apart from the tester's user exception).
struct StepFailed {};

class Steps {
public:
    Steps(const SubTestContext& c, const SubTestLines& lines) : ctx(c), failureLine(lines.fail) {}
    // The steps keep a reference to the context: a temporary one would be gone at the first step.
    Steps(SubTestContext&&, const SubTestLines&) = delete;

    // SetCmdOptions("LOGC", "LOGC", arming, time-out, expected status, 0) of the following commands.
    void options(ui8 expectedStatus, ui16 timeoutSeconds = 60, i16 arming = 1) const;
    // A tester or utility result other than 0 ends the body (after the reason line, when given).
    // Inline, so that the analyser (and the reader) sees that a failed step does not go on.
    void pass(i16 result, const char* reason = nullptr) const {
        if (result != 0) fail(reason);
    }
    void hold(bool condition, const char* reason = nullptr) const {
        if (!condition) fail(reason);
    }
    // Logs the reason line (when given) and ends the body.
    [[noreturn]] void fail(const char* reason = nullptr) const;

    // The test's LUN bits with the command's own bits of byte 1.
    ui8 lun(ui8 ownBits = 0) const { return static_cast<ui8>(ctx.lunBits | ownBits); }

    // FetchSense must return 0 and CheckSenseFields pass for key / ASC << 8 | ASCQ.
    void sense(ui8 senseKey, ui16 ascAscq, i16 deferred = 0) const;
    // Sense-key specific: C/D 1, BPV 1, bit pointer `bit`, field pointer `byte`.
    void fieldPointer(ui8 byte, ui8 bit) const;
    // The vendor-specific commands' form: the SKSV bit (sense byte 15 bit 7) must be clear.
    void noSksv() const;
    // The information field of the sense buffer (GetInfoBytes must succeed), signed.
    i32 info() const;
    // READ POSITION's first block location (GetTapePosition must succeed).
    ui32 position() const;
    // A CDB refusal: the command (issued under CHECK CONDITION expected) must end so, with ILLEGAL
    // REQUEST 0x24/0x00 pointing at the field's byte and bit; GOOD is expected again afterwards.
    template <class Issue>
    void invalidField(Issue issue, ui8 byte, ui8 bit, ui16 timeoutSeconds = 60) const {
        options(kCheckCondition, timeoutSeconds);
        pass(issue());
        options(kGood, timeoutSeconds);
        sense(0x05, 0x2400);
        fieldPointer(byte, bit);
    }
    // The first bytes of "R" must be these (" - Validating byte #%d = 0x%02X" at the first other);
    // the compare may begin at a later byte (`from`) where the first ones are not looked at.
    void readBytes(std::initializer_list<ui8> expected) const;
    void readBytes(const std::vector<ui8>& expected, ui32 from = 0) const;
    // The tester's count of bytes read must be this (" - Receive %d bytes, and expected %d bytes",
    // or `line`, formatted with the count and the expected count twice).
    void received(ui32 expected, const char* line = " - Receive %d bytes, and expected %d bytes") const;
    // Steps whose tester exceptions fail the sub-test instead of leaving it (the guarded part of a
    // sub-test whose last steps lie outside its handler).
    template <class Part>
    void guard(Part part) const {
        try {
            part();
        } catch (CUserException* e) {
            e->Delete();
            throw StepFailed{};
        }
    }
    // The READ POSITION short form with the LUN bits (after dmarst "A"), then the count of blocks in
    // the drive's buffer (bytes 13 to 15).
    ui32 bufferedBlocks() const;

    const SubTestContext& ctx;
    // The line the failure tail logs; a body may change it (formatted with failureValue).
    CString failureLine;
    int failureValue = 0;
};

// The sub-test banner and the title line.
void LogSubTestBanner(ui16 number, const char* title);

// Runs body(Steps&) in a frame: the banner and the title, then the pass line and 0, or the dump of
// the last command, the failure line and 1.
template <class Body>
i16 RunFramed(const SubTestContext& c, Frame frame, ui16 number, const SubTestLines& lines, Body&& body) {
    LogSubTestBanner(number, lines.title);
    Steps s(c, lines);
    try {
        body(s);
    } catch (StepFailed&) {
        c.utils->DumpFailedTest();
        if (!s.failureLine.IsEmpty()) log_msg(s.failureLine, s.failureValue);
        return 1;
    } catch (CUserException* e) {
        if (frame == Frame::Chained) throw;
        e->Delete();
        c.utils->DumpFailedTest();
        if (!s.failureLine.IsEmpty()) log_msg(s.failureLine, s.failureValue);
        return 1;
    }
    if (lines.pass) log_msg("%s", lines.pass);
    return 0;
}

// The hardware compare of READ(6) for as long as it lives: "DMAHC" from construction, the test's own
// transfer mode again afterwards, also when a step failed (so that a later object never compares
// against a stale write buffer).
class CompareScope {
public:
    explicit CompareScope(const SubTestContext& c);
    ~CompareScope();
    CompareScope(const CompareScope&) = delete;
    CompareScope& operator=(const CompareScope&) = delete;

private:
    const SubTestContext& c_;
};

// A CDB as sub-tests keep it: its length (6, 10, 12 or 16) and bytes.
struct Cdb {
    ui8 length = 6;
    ui8 bytes[16] = {};

    ui8& operator[](int i) { return bytes[i]; }
    ui8 operator[](int i) const { return bytes[i]; }
    ui8& control() { return bytes[length - 1]; }
};

constexpr Cdb MakeCdb6(ui8 b0, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5) { return Cdb{6, {b0, b1, b2, b3, b4, b5}}; }

// Sends a CDB through cdb6, cdb10, cdb12 or cdb16 by its length.
i16 SendCdb(const Cdb& cdb);
