// The device layer and the compliance framework over drive answers from the input: a log buffer, a
// storage stack whose units come from a UnitSource, and the current device made as the connection
// dialog makes it (scan, clone, adapter query).
#pragma once

#include <memory>

#include "device/device.h"
#include "platform/afx/core/afxexcept.h"
#include "fuzz/support/fuzz_support.h"

namespace vrkfuzz {

// The program's log and its device globals for one input; everything is put back at the end.
class KestrelixSession {
public:
    KestrelixSession();
    ~KestrelixSession();
    KestrelixSession(const KestrelixSession&) = delete;
    KestrelixSession& operator=(const KestrelixSession&) = delete;
};

// Attaches units to a stack: `count` units from the source, on one adapter, at targets 0, 1, ...;
// bit k of `unclaimed` leaves unit k to the port. Returns the number attached.
int attachUnits(pf::win32::storage::Stack& stack, UnitSource& units, int count, unsigned unclaimed = 0,
                pf::win32::storage::AdapterSpec adapter = {});

// The first device a scan finds made the current device (g_pCurrentDevice); false when none.
bool connectFirstDevice();

// The compliance framework's simulated tester made ready for a run on the current device.
void startTester();

// Runs f; a CUserException, how the framework ends a failed check, ends only f.
template <class F>
void guard(F f) {
    try {
        f();
    } catch (CUserException* e) {
        e->Delete();
    }
}

}  // namespace vrkfuzz
