// NativeTest: the common shape of the native-personality command test classes and of every layer
// that derives from them.
//
// A command class derives from NativeTest (generation 2, and generation-3-only classes) or from its
// generation-2 class (generation 3). It names the helper objects its constructor makes, in their
// order, and its sub-tests are virtual members `i16 Name(ui16 number)` declared in slot order; its
// RunSubTests hands a table of them (table[n - 1] is run number n) to RunNative:
//
//   class TurVrk2Morvale : public NativeTest {
//   public:
//       TurVrk2Morvale() : TurVrk2Morvale(0) {}
//       explicit TurVrk2Morvale(ui8 lun) : NativeTest(lun, {Helper::LinkedB, Helper::LinkedA}) {}
//       i16 RunSubTests(ui16* index) override { return RunNative(kTable, index, false); }
//       CString PrintHeader() override { return NativeHeader("turVrk2.exe", 2); }
//       const char* GetValidationFileName() override { return "turVrk2Morvale.val"; }
//       virtual i16 ProperLun(ui16 n);   // slot 1
//       ...
//   };
//
// The members are open to the family layers, which replace `utils` and `senseCheck` by their own
// subclasses (delete the object, store the new one).
#pragma once

#include <initializer_list>

#include "compliance/framework/compliance_test.h"
#include "compliance/framework/req_sense_check.h"
#include "compliance/framework/timeout_watch.h"
#include "compliance/framework/utilities.h"
#include "compliance/tests/native_a/sub_test_frame.h"

// The helper objects after `utils` and `senseCheck`, in the order a class makes them.
enum class Helper : ui8 { LinkedA, LinkedB, LinkedC, LinkedD, LinkedE, Watchdog };

class NativeTest : public ComplianceTest {
public:
    // Makes `utils`, `senseCheck`, then the helpers in the order given; an allocation that yields
    // nothing leaves its member null.
    NativeTest(ui8 lunBits, std::initializer_list<Helper> helpers);
    // Deletes the non-null helpers in the order they were made (`utils` and `senseCheck` first).
    ~NativeTest() override;
    NativeTest(const NativeTest&) = delete;
    NativeTest& operator=(const NativeTest&) = delete;

    utilities* utils = nullptr;
    reqSenseCheck* senseCheck = nullptr;
    linkedOpsA* linkedA = nullptr;
    linkedOpsB* linkedB = nullptr;
    linkedOpsC* linkedC = nullptr;
    linkedOpsD* linkedD = nullptr;
    linkedOpsE* linkedE = nullptr;
    timeoutWatch* watchdog = nullptr;
    ui8 watchdogExpired = 0;  // the flag the watchdog sets when its time runs out

    // What a sub-test body needs of this test.
    SubTestContext Context();

    static constexpr ui32 kMediaWaitMs = 300000;
    static constexpr ui32 kWrittenMedia = 1;  // the media kind of the written-tape prompt

protected:
    // RunSubTests of every native class: the media wait, then the table (skipping excluded
    // sub-tests in a run of all when useSkipTable is set: generation 3).
    template <class T, size_t N>
    i16 RunNative(const SubTest<T> (&table)[N], ui16* index, bool useSkipTable, ui32 media = kWrittenMedia) {
        if (utils->WaitMediaReady(kMediaWaitMs, 1, media) == 1) return 1;
        return RunSubTestTable(table, index, useSkipTable);
    }

    // The banner: five lines logged, the middle three returned (each with a line feed). The program
    // name is the banner's ("turVrk3.exe"); configuredFor 2 or 3 names the personality line.
    CString NativeHeader(const char* program, int configuredFor);
    // The same banner with a configuration line of the layer's own ("Configured for:  ...").
    CString NativeHeader(const char* program, const char* configuredLine);
    // The banner around a test line of the layer's own ("Test:   ...,     v/1.0").
    CString Banner(const CString& testLine, const char* configuredLine);
    // GetExclusionFile of generation 3: stores "Vrk3Morvale.exc" and the key, returns the pair.
    ExclusionInfo Gen3Exclusion(const char* key);

    // A sub-test in the chained or the guarded frame (sub_test_frame.h).
    template <class Body>
    i16 Chained(ui16 number, const SubTestLines& lines, Body&& body) {
        return RunFramed(Context(), Frame::Chained, number, lines, body);
    }
    template <class Body>
    i16 Guarded(ui16 number, const SubTestLines& lines, Body&& body) {
        return RunFramed(Context(), Frame::Guarded, number, lines, body);
    }

private:
    Helper made_[8] = {};
    int madeCount_ = 0;
};

constexpr const char* kExclusionFileName = "Vrk3Morvale.exc";
