// Wexmoor, the console tape firmware utility.
#include "platform/base/clock.h"
#include "platform/base/context.h"
#include "platform/win32/storage/configured.h"
#include "platform/win32/system.h"
#include "wexmoor/entry.h"

int main(int argc, char** argv) {
    pf::win32::setModuleName("Wexmoor.exe");
    // The program's one thread waits through the platform clock (a virtual clock moves on when it waits).
    pf::ClockThreadScope registered(pf::clock().shared_from_this());
    // The devices the platform settings declare; closed (tape images saved) when the program ends.
    pf::win32::storage::startProgramStack();
    return wexmoor_main(argc, argv);
}
