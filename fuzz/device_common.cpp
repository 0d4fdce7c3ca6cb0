/*
 * Keeps the globals that one input's run shares: the session creates the log, units go onto the
 * stack, and a scan then picks the current device. The session's destructor frees that device, so
 * connect only while a session lives.
 */
#include "fuzz/device_common.h"

#include "compliance/framework/zedaz_interface.h"
#include "device/pass_through.h"
#include "log/log_buffer.h"

namespace vrkfuzz {

using namespace pf::win32::storage;

KestrelixSession::KestrelixSession() {
    g_pLogBuffer = new CLogBuffer();
    g_bUserAbort = 0;
    g_nMaxTransferLength = kDefaultMaxTransferLength;
}

KestrelixSession::~KestrelixSession() {
    stop_timer();
    // The device goes before the log buffer, which therefore still exists while the device is
    // destroyed.
    delete g_pCurrentDevice;
    g_pCurrentDevice = nullptr;
    delete g_pLogBuffer;
    g_pLogBuffer = nullptr;
    g_bUserAbort = 0;
    g_nMaxTransferLength = kDefaultMaxTransferLength;
}

int attachUnits(Stack& stack, UnitSource& units, int count, unsigned unclaimed, AdapterSpec adapter) {
    int port = stack.addAdapter(adapter);
    int attached = 0;
    for (int i = 0; i < count; ++i) {
        LunSpec spec;
        spec.target = static_cast<UCHAR>(i);
        // With `unclaimed` 2, unit 0 is claimed and unit 1 is not.
        spec.claimed = !(unclaimed >> i & 1);
        spec.backend = units.unit(i);
        if (stack.attachLun(port, spec) == 0) ++attached;
    }
    return attached;
}

bool connectFirstDevice() {
    CDeviceScanner scanner;
    CPtrArray& list = scanner.Scan();
    if (list.GetSize() == 0) return false;
    // An empty scan has already returned, leaving any earlier device current.
    delete g_pCurrentDevice;
    g_pCurrentDevice = new CScsiDevice(scanner.GetRecord(0)->Clone());
    AdapterProperties p{};
    g_pCurrentDevice->QueryAdapter(&p);
    return true;
}

void startTester() {
    sim_init();
    sim_state().verbose = false;
}

}  // namespace vrkfuzz
