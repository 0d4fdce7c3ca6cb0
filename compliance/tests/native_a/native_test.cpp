#include "compliance/tests/native_a/native_test.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <new>

namespace {

// A member made with the program's ordinary allocation, or null when there is no memory for it.
template <class T>
T* make() {
    return new (std::nothrow) T;
}

}  // namespace

NativeTest::NativeTest(ui8 lunBits, std::initializer_list<Helper> helpers) : ComplianceTest(lunBits) {
    utils = make<utilities>();
    senseCheck = make<reqSenseCheck>();
    for (Helper h : helpers) {
        if (madeCount_ == static_cast<int>(std::size(made_))) break;
        // A helper named twice is made once (and so deleted once).
        if (std::find(made_, made_ + madeCount_, h) != made_ + madeCount_) continue;
        made_[madeCount_++] = h;
        switch (h) {
            case Helper::LinkedA: linkedA = make<linkedOpsA>(); break;
            case Helper::LinkedB: linkedB = make<linkedOpsB>(); break;
            case Helper::LinkedC: linkedC = make<linkedOpsC>(); break;
            case Helper::LinkedD: linkedD = make<linkedOpsD>(); break;
            case Helper::LinkedE: linkedE = make<linkedOpsE>(); break;
            case Helper::Watchdog: watchdog = make<timeoutWatch>(); break;
        }
    }
}

NativeTest::~NativeTest() {
    delete utils;
    delete senseCheck;
    for (int i = 0; i < madeCount_; ++i) {
        switch (made_[i]) {
            case Helper::LinkedA: delete std::exchange(linkedA, nullptr); break;
            case Helper::LinkedB: delete std::exchange(linkedB, nullptr); break;
            case Helper::LinkedC: delete std::exchange(linkedC, nullptr); break;
            case Helper::LinkedD: delete std::exchange(linkedD, nullptr); break;
            case Helper::LinkedE: delete std::exchange(linkedE, nullptr); break;
            // The watchdog's thread is joined here, before the flag it writes goes away.
            case Helper::Watchdog: delete std::exchange(watchdog, nullptr); break;
        }
    }
}

SubTestContext NativeTest::Context() {
    SubTestContext c;
    c.test = this;
    c.utils = utils;
    c.senseCheck = senseCheck;
    c.lunBits = lunBits;
    c.hostInterface = hostInterface;
    c.xferMode = xferMode;
    c.xferSize = xferSize;
    c.linkedA = linkedA;
    c.linkedB = linkedB;
    c.linkedC = linkedC;
    c.linkedD = linkedD;
    c.linkedE = linkedE;
    c.watchdog = watchdog;
    c.watchdogExpired = &watchdogExpired;
    return c;
}

CString NativeTest::NativeHeader(const char* program, int configuredFor) {
    return NativeHeader(program, configuredFor == 2 ? "Configured for:  VRK2 Morvale SA drive personality"
                                                    : "Configured for:  VRK3 Morvale SA drive personality");
}

CString NativeTest::NativeHeader(const char* program, const char* configuredLine) {
    CString test;
    test.Format("Test:   %s,     v/%2.1f", program, 1.2);
    return Banner(test, configuredLine);
}

CString NativeTest::Banner(const CString& testLine, const char* configuredLine) {
    CString result;
    CString line = testLine;
    log_msg("\n************************************************");
    log_msg("%s", line);
    result += line + "\n";
    line.Format("Validation file: %s", GetValidationFileName());
    log_msg("%s", line);
    result += line + "\n";
    line = configuredLine;
    log_msg("%s", line);
    result += line + "\n";
    log_msg("************************************************");
    return result;
}

ExclusionInfo NativeTest::Gen3Exclusion(const char* key) {
    exclusion.fileName = kExclusionFileName;
    exclusion.testKey = key;
    return exclusion;
}
