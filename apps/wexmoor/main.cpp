// Wexmoor, the console tape firmware utility.
#include "platform/base/clock.h"
#include "platform/base/context.h"
#include "platform/win32/storage/configured.h"
#include "platform/win32/system.h"
#include "wexmoor/entry.h"
#include "wexmoor/wxstate.h"

int main(int argc, char** argv) {
    // SIGTERM, SIGHUP and SIGINT end the run as a user's quit does, through do_exit (the tapes
    // saved), at the program's next wait for a key or the clock; it has no loop to be asked. An
    // update that has begun writing a drive's firmware holds the stop until its own end. Taken
    // first, before the settings file is read (the platform's state comes from it), so that a stop
    // during a long read is taken too.
    pf::win32::endProgramOnSignals(wx_stop_noted, wx_stop_point);
    pf::win32::setModuleName("Wexmoor.exe");
    // The program's one thread waits through the platform clock (a virtual clock moves on when it waits).
    pf::ClockThreadScope registered(pf::clock().shared_from_this());
    // The devices the platform settings declare; closed (tape images saved) when the program ends.
    pf::win32::storage::startProgramStack();
    return wexmoor_main(argc, argv);
}
