// Wexmoor, the console tape firmware utility.
#include "platform/win32/system.h"
#include "wexmoor/entry.h"

int main(int argc, char** argv) {
    pf::win32::setModuleName("Wexmoor.exe");
    return wexmoor_main(argc, argv);
}
